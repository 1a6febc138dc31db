/*
 * Changes the settings and the electrode order on which the pseudosection depends. The scale
 * factor, the logarithm switch and the proportional scales are plain state changes, and only the
 * last lays the window out again. The electrode sort works in stages: check every number, sort by
 * X, map old numbers to new positions, then rewrite the quadrupoles and the electrodes.
 */
#include "pseudo/PseudoSettings.h"

#include "common/NumberText.h"
#include "common/Numeric.h"
#include "dataset/RecordSort.h"

#include <cmath>
#include <limits>
#include <vector>

namespace resivo
{

void ImpostaZPS(SectionWindow& window)
{
    DataSet& ds = window.Data();
    const std::string answer = window.Ask().InputBox("Set Z Scale factor", "Level vs. Depth",
                                                     PlainText(ds.FattoreZPseudo));
    if (answer.empty())
    {
        return;
    }
    const double value = LeadingNumber(answer);
    // Tested before the cast, which is undefined for a double outside the range of a float.
    if (std::abs(value) > std::numeric_limits<float>::max())
    {
        return;
    }
    ds.FattoreZPseudo = value > 0.0 ? static_cast<float>(value) : 1.0f;
}

bool OrdinaElettrodiPerPosizione(DataSet& ds)
{
    const int primo = ds.PrimoElettrodo;
    const int ultimo = ds.UltimoElettrodo;
    if (primo < ds.Elettrodi.Lower() || ultimo > ds.Elettrodi.Upper() ||
        ds.NumMisure > ds.Quadripoli.Upper())
    {
        return false;
    }
    // Every number is checked before anything moves, so a bad one leaves the data as it was.
    for (int i = primo; i <= ultimo; ++i)
    {
        if (ds.Elettrodi(i).Numero > ultimo)
        {
            return false;
        }
    }
    for (std::int32_t q = 1; q <= ds.NumMisure; ++q)
    {
        const DatiQuadripolo& r = ds.Quadripoli(q);
        for (std::int16_t e : {r.A, r.B, r.M, r.N})
        {
            if (e > ultimo)
            {
                return false;
            }
        }
    }
    // Adjacent swaps with a strict comparison keep electrodes of equal X in their order; one pass
    // per electrode is enough to finish the sort.
    for (int pass = primo; pass <= ultimo; ++pass)
    {
        for (int j = primo; j <= ultimo - 1; ++j)
        {
            if (ds.Elettrodi(j).X > ds.Elettrodi(j + 1).X)
            {
                ScambiaElettrodi(ds.Elettrodi(j), ds.Elettrodi(j + 1));
            }
        }
    }
    // A number below PrimoElettrodo is not on the map and keeps its value.
    std::vector<std::int16_t> mappa(static_cast<std::size_t>(std::max(ultimo, 0)) + 1);
    // Starts as the identity, so a number that no electrode carries maps to itself.
    for (std::size_t n = 0; n < mappa.size(); ++n)
    {
        mappa[n] = static_cast<std::int16_t>(n);
    }
    // Reads the old Numero at each sorted position. If positions 1, 2, 3 carry 1, 3, 2, then
    // mappa[3] is 2, and a quadrupole's A of 3 becomes 2.
    for (int i = primo; i <= ultimo; ++i)
    {
        const std::int16_t numero = ds.Elettrodi(i).Numero;
        if (numero >= 0)
        {
            mappa[static_cast<std::size_t>(numero)] = static_cast<std::int16_t>(i);
        }
    }
    for (std::int32_t q = 1; q <= ds.NumMisure; ++q)
    {
        DatiQuadripolo& r = ds.Quadripoli(q);
        for (std::int16_t* e : {&r.A, &r.B, &r.M, &r.N})
        {
            if (*e > 0)
            {
                *e = mappa[static_cast<std::size_t>(*e)];
            }
        }
    }
    // Renumbering has to wait until the map is built, because the map reads the old numbers.
    for (int i = primo; i <= ultimo; ++i)
    {
        ds.Elettrodi(i).Numero = static_cast<std::int16_t>(i);
    }
    ds.DatiPseudoPronti = false;
    ds.PseudoInterattivaVisibile = false;
    ds.DatiOrdinati = false;
    return true;
}

void LogLog(bool& interruttoreLog)
{
    interruttoreLog = !interruttoreLog;
}

void ImpostaXZProporzionali(SectionWindow& window)
{
    DataSet& ds = window.Data();
    // Flipped before the layout call so that the window is arranged with the new setting.
    ds.ScaleProporzionali = !ds.ScaleProporzionali;
    window.RidisponiFinestra();
}

} // namespace resivo
