/*
 * Reduces a data set to counts, value ranges and a fingerprint, so that its states before and
 * after an edit can be compared and put into words. ContaDati does the pass over the measurements;
 * TestoQP and ImprontaModifiche start from its result. TestoModificaDati sees only two such
 * results, not the data set, so a caller has to take the first one before the edit runs. The data
 * set is read here and not changed.
 */
#include "dataset/DataChange.h"

#include "common/NumberText.h"

#include <algorithm>
#include <bit>

namespace resivo
{

namespace
{

/// FNV-1a over 64 bits, fed one value at a time.
class Impronta
{
public:
    // Takes the eight bytes lowest first by shifting, so the result does not depend on the
    // machine's byte order. The order of calls matters: the same values added in another order
    // give another hash.
    void Add(std::uint64_t value)
    {
        for (int byte = 0; byte < 8; ++byte)
        {
            hash_ ^= (value >> (8 * byte)) & 0xFFu;
            hash_ *= 0x100000001B3ull;
        }
    }
    // Hashes the bits, not the numeric value: 0.0 and -0.0 count as different, and a NaN with
    // unchanged bits counts as unchanged.
    void Add(float value) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }
    void Add(std::int32_t value)
    {
        // Going through the unsigned 32-bit type avoids sign extension: -1 enters as 0xFFFFFFFF
        // with four zero bytes above it.
        Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)));
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

std::string Range(float least, float greatest)
{
    constexpr std::string_view kPattern = "#######0.0#";
    return FormatPattern(least, kPattern) + " to " + FormatPattern(greatest, kPattern);
}

} // namespace

ConteggioDati ContaDati(const DataSet& ds)
{
    ConteggioDati c;
    Impronta impronta;
    bool anyRho = false;
    bool anyIP = false;
    // The shortest of the three bounds wins: NumMisure 10 with arrays that end at 8 gives Dati 8.
    const std::int32_t last = static_cast<std::int32_t>(std::min<std::ptrdiff_t>(
        {static_cast<std::ptrdiff_t>(ds.NumMisure), ds.Misure.Upper(), ds.Quadripoli.Upper()}));
    impronta.Add(ds.NumMisure);
    // The records' own prints are summed: the pseudosections sort the records by array type
    // and position, which changes no datum.
    std::uint64_t records = 0;
    for (std::int32_t i = 1; i <= last; ++i)
    {
        const DatiMisura& m = ds.Misure.At(i);
        const DatiQuadripolo& q = ds.Quadripoli.At(i);
        ++c.Dati;
        Impronta record;
        for (const std::int32_t e :
             {std::int32_t{q.A}, std::int32_t{q.B}, std::int32_t{q.M}, std::int32_t{q.N}})
        {
            record.Add(e);
        }
        for (const float v : {m.V, m.I, m.Rho, m.Q, m.M, m.M1, m.M2, m.M3, m.IPUsato})
        {
            record.Add(v);
        }
        record.Add(std::int32_t{m.Escluso});
        // The sum wraps modulo 2^64 and is the same in any record order. Unlike XOR, it does not
        // let two identical records cancel each other.
        records += record.Value();
        // A skipped datum is already counted and fingerprinted here, so skipping one changes the
        // fingerprint; it only stays out of the ranges below.
        if (m.Escluso != 0)
        {
            ++c.Esclusi;
            continue;
        }
        if (m.Rho > 0.0f)
        {
            // The first accepted value replaces the initial 0, which would otherwise remain the
            // minimum for good.
            c.RhoMinima = anyRho ? std::min(c.RhoMinima, m.Rho) : m.Rho;
            c.RhoMassima = anyRho ? std::max(c.RhoMassima, m.Rho) : m.Rho;
            anyRho = true;
        }
        // Zero and negative IP values count too, so the range needs its own flag and has no sign
        // test.
        c.IPMinimo = anyIP ? std::min(c.IPMinimo, m.IPUsato) : m.IPUsato;
        c.IPMassimo = anyIP ? std::max(c.IPMassimo, m.IPUsato) : m.IPUsato;
        anyIP = true;
    }
    impronta.Add(records);
    c.Impronta = impronta.Value();
    return c;
}

std::uint64_t ImprontaModifiche(const DataSet& ds)
{
    Impronta impronta;
    impronta.Add(ContaDati(ds).Impronta);
    // Electrodes are hashed in index order, unlike the records: exchanging the X of two electrodes
    // changes the result.
    for (std::ptrdiff_t e = ds.Elettrodi.Lower(); e <= ds.Elettrodi.Upper(); ++e)
    {
        const DatiElettrodo& el = ds.Elettrodi.At(e);
        for (const double v : {el.X, el.Y})
        {
            impronta.Add(std::bit_cast<std::uint64_t>(v));
        }
        for (const float v : {el.Z, el.ZTerreno})
        {
            impronta.Add(v);
        }
    }
    return impronta.Value();
}

std::string TestoQP(const DataSet& ds)
{
    const ConteggioDati c = ContaDati(ds);
    std::string text = "QP. " + std::to_string(ds.NumMisure);
    if (c.Esclusi > 0)
    {
        text += "  Skip. " + std::to_string(c.Esclusi);
    }
    return text;
}

std::string TestoModificaDati(std::string_view command, const ConteggioDati& before,
                              const ConteggioDati& after)
{
    if (before.Impronta == after.Impronta && before.Dati == after.Dati)
    {
        return {};
    }
    std::string text = std::string(command) + ": data " + std::to_string(before.Dati) +
                       " before, " + std::to_string(after.Dati) + " after";
    if (before.Esclusi != 0 || after.Esclusi != 0)
    {
        text += "; skipped " + std::to_string(before.Esclusi) + " before, " +
                std::to_string(after.Esclusi) + " after";
    }
    text += "; apparent resistivity " + Range(before.RhoMinima, before.RhoMassima) + " before, " +
            Range(after.RhoMinima, after.RhoMassima) + " after";
    // Compares the unrounded limits; an IP edit that leaves both limits alone is reported without
    // this part.
    if (before.IPMinimo != after.IPMinimo || before.IPMassimo != after.IPMassimo)
    {
        text += "; IP in use " + Range(before.IPMinimo, before.IPMassimo) + " before, " +
                Range(after.IPMinimo, after.IPMassimo) + " after";
    }
    return text;
}

} // namespace resivo
