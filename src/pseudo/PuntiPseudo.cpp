/*
 * Turns a data set's measurements into the points of a pseudosection. CreaDatiPseudoSezione runs
 * Build, which orders the measurements once, selects the stretch of the requested array type, and
 * derives points, colour limits and depth levels from it. PrimoPuntoPseudo and UltimoPuntoPseudo
 * carry that selection between the steps, and point i belongs to measurement i and quadrupole i.
 * The steps depend on their order: selection needs measurements grouped by type, level finding
 * needs them grouped by depth, and limits and levels read the points already filled.
 */
#include "pseudo/PuntiPseudo.h"

#include "common/BoundedArray.h"
#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/Statistics.h"
#include "dataset/ArrayTypes.h"
#include "dataset/RecordSort.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace resivo
{

namespace
{

// The three Wenner-type codes form one family wherever measurements are grouped by type.
std::int16_t Family(std::int16_t code)
{
    if (code == kArrayWenner || code == kArrayWennerSchlumberger || code == kArrayNestedDipoles)
    {
        return kArrayWenner;
    }
    return code;
}

// Two pseudo-depths belong to one level when they differ by less than 0.005 spacings; both
// sides of the comparison are singles.
bool SameDepth(float z1, float z2, float passoMedio)
{
    // The subtraction is done in double and narrowed afterwards. With a mean spacing of 2 the
    // tolerance is 0.01, so 1.000 and 1.008 share a level while 1.000 and 1.012 do not. With a
    // spacing of 0 even equal depths count as different, because the comparison is strict.
    const float difference = static_cast<float>(std::fabs(static_cast<double>(z1) - z2));
    const float tolerance = static_cast<float>(0.005 * passoMedio);
    return difference < tolerance;
}

// A measurement is spread over four parallel arrays under one index. All four must move together,
// or values end up paired with another measurement's electrodes or raw records.
void SwapMeasurements(DataSet& ds, std::int32_t i, std::int32_t j)
{
    ScambiaMisureRec(ds.Misure.At(i), ds.Misure.At(j));
    ScambiaQuadripoli(ds.Quadripoli.At(i), ds.Quadripoli.At(j));
    std::swap(ds.RecordPro.At(i), ds.RecordPro.At(j));
    std::swap(ds.RecordStandard.At(i), ds.RecordStandard.At(j));
}

// Pass 1: each run of one type family sorted by depth (surface) or by aperture (cross-hole).
void SortRunsByDepth(DataSet& ds)
{
    const std::int32_t n = ds.NumMisure;
    // The key must match the field that the sort chosen in sortRun works on, as it serves to check
    // that sort's last pair.
    const auto key = [&ds](std::int32_t i)
    { return ds.DatiCrossHole ? static_cast<float>(ds.Misure(i).DipoloA) : ds.Misure(i).ZPseudo; };
    const auto sortRun = [&](std::int32_t lo, std::int32_t hi)
    {
        if (ds.DatiCrossHole)
        {
            OrdinaMisurePerDipolo(ds, lo, hi);
        }
        else
        {
            OrdinaMisurePerZPseudo(ds, lo, hi);
        }
        // After the sort only the last two entries are compared, and they are exchanged once if
        // they stand in the wrong order. The test hi > lo keeps a run of one measurement from
        // reaching into the run before it.
        if (hi > lo && key(hi) < key(hi - 1))
        {
            SwapMeasurements(ds, hi, hi - 1);
        }
    };
    std::int32_t first = 1;
    for (std::int32_t j = 2; j <= n; ++j)
    {
        // Runs are split by family, not by exact code, so neighbouring Wenner-type measurements
        // are sorted by depth as one run.
        if (Family(ds.Quadripoli(j).TipoArray) != Family(ds.Quadripoli(first).TipoArray))
        {
            sortRun(first, j - 1);
            first = j;
        }
    }
    // The loop closes a run only when the next one starts, so the final run is sorted here. With n
    // = 0 there is nothing to sort.
    if (n >= 1)
    {
        sortRun(first, n);
    }
}

// Pass 2: each run of one family and one depth (surface) or aperture (cross-hole) sorted by
// abscissa. The last measurement joins its run when it matches its predecessor.
void SortRunsByAbscissa(DataSet& ds)
{
    const std::int32_t n = ds.NumMisure;
    const auto together = [&ds](std::int32_t j, std::int32_t reference)
    {
        if (Family(ds.Quadripoli(j).TipoArray) != Family(ds.Quadripoli(reference).TipoArray))
        {
            return false;
        }
        if (ds.DatiCrossHole)
        {
            return ds.Misure(j).DipoloA == ds.Misure(reference).DipoloA;
        }
        return SameDepth(ds.Misure(j).ZPseudo, ds.Misure(reference).ZPseudo, ds.PassoMedio);
    };
    std::int32_t first = 1;
    for (std::int32_t j = 2; j <= n; ++j)
    {
        // Depths are compared with the first of the run, so small differences cannot add up along
        // it; only the final measurement is compared with its predecessor. With spacing 1 and
        // depths 0.500, 0.504 and 0.506, the third starts a new run, as 0.006 exceeds 0.005. If it
        // is the last measurement it joins instead, being 0.002 from 0.504.
        const bool joins = j < n ? together(j, first) : together(j, j - 1);
        if (!joins)
        {
            OrdinaMisurePerXPseudo(ds, first, j - 1);
            first = j;
        }
    }
    if (n >= 1)
    {
        OrdinaMisurePerXPseudo(ds, first, n);
    }
}

// Sorts by type, then by depth, then by abscissa. Each pass works only inside the runs left by the
// one before, so the passes cannot be exchanged.
void OrderMeasurements(DataSet& ds)
{
    const std::int32_t n = ds.NumMisure;
    bool mixed = false;
    for (std::int32_t j = 2; j <= n && !mixed; ++j)
    {
        // Exact codes are compared here, not families, so a change between two Wenner-type codes
        // is enough to call the sort by type.
        mixed = ds.Quadripoli(j).TipoArray != ds.Quadripoli(j - 1).TipoArray;
    }
    if (mixed && !OrdinaPerTipoArray(ds, n))
    {
        Raise(ErrorKind::InvalidArgument, "array-type code outside 0 to 9");
    }
    SortRunsByDepth(ds);
    SortRunsByAbscissa(ds);
    // Set only after both passes, so a fault on the way leaves the data marked as unordered and
    // the next build sorts again.
    ds.DatiOrdinati = true;
    if (n >= 1)
    {
        ds.TipoArrayDati = ds.Quadripoli(1).TipoArray;
    }
}

// Finds the first unbroken stretch of the requested family and stores its ends, both inclusive.
// Later steps loop over these two indices, so the measurements must already be grouped by type.
void SelectRun(DataSet& ds)
{
    const std::int16_t requested = Family(ds.TipoArrayRichiesto());
    const std::int32_t n = ds.NumMisure;
    std::int32_t first = 1;
    while (first <= n && Family(ds.Quadripoli(first).TipoArray) != requested)
    {
        ++first;
    }
    // When the requested family does not occur, the whole data set is shown. With no measurements
    // this gives 1 to 0, an empty range over which the later loops do nothing.
    if (first > n)
    {
        ds.PrimoPuntoPseudo = 1;
        ds.UltimoPuntoPseudo = n;
        return;
    }
    std::int32_t last = first;
    while (last < n && Family(ds.Quadripoli(last + 1).TipoArray) == requested)
    {
        ++last;
    }
    ds.PrimoPuntoPseudo = first;
    ds.UltimoPuntoPseudo = last;
}

// Appends a value to a list array whose element 0 counts its entries, growing it as needed.
template <class T> void Append(Array1<T>& list, T value)
{
    const auto count = static_cast<std::ptrdiff_t>(list(0)) + 1;
    if (count > list.Upper())
    {
        // Growing to twice the new count keeps reallocations rare: a full list with upper bound 5
        // that receives its sixth entry gets upper bound 12.
        list.RedimPreserve(0, 2 * count);
    }
    list(count) = value;
    list(0) = static_cast<T>(count);
}

// Searches entries 1 to the count in element 0. Values are compared exactly, so two orders that
// differ in the last bit are listed separately.
template <class T> bool Holds(const Array1<T>& list, T value)
{
    const auto count = static_cast<std::ptrdiff_t>(list(0));
    for (std::ptrdiff_t k = 1; k <= count; ++k)
    {
        if (list(k) == value)
        {
            return true;
        }
    }
    return false;
}

// Collects the distinct apertures and orders of the selected run in order of first appearance,
// both as arrays and as texts separated by spaces.
void ListAperturesAndOrders(DataSet& ds)
{
    // Starting room is five entries per electrode, for example 240 for 48 electrodes, and at least
    // 1 when there are no electrodes. Append enlarges it if needed.
    const std::int32_t capacity = std::max<std::int32_t>(5 * ds.NumElettrodi, 1);
    ds.AperturePseudo.Redim(0, capacity);
    ds.OrdiniPseudo.Redim(0, capacity);
    std::string apertures;
    std::string orders;
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        const DatiMisura& m = ds.Misure(i);
        if (!Holds(ds.AperturePseudo, m.DipoloA))
        {
            apertures += " " + std::to_string(m.DipoloA);
            Append(ds.AperturePseudo, m.DipoloA);
        }
        if (!Holds(ds.OrdiniPseudo, m.Livello))
        {
            orders += " " + FormatPattern(m.Livello, "##.##");
            Append(ds.OrdiniPseudo, m.Livello);
        }
    }
    // Each entry was written with a space before it, and the first space is dropped here. The
    // empty case is kept apart because substr(1) throws on an empty string.
    ds.ListaDipoliA = apertures.empty() ? apertures : apertures.substr(1);
    ds.ListaLivelliN = orders.empty() ? orders : orders.substr(1);
}

// The value of the chosen quantity, or nothing when a divisor is 0 (the point keeps its
// earlier value).
std::optional<double> QuantityValue(const std::string& code, const DatiQuadripolo& q,
                                    const DatiMisura& m)
{
    // A lambda, so that the division runs only after the test for I = 0 further down.
    const auto resistance = [&m]() { return Divide(m.V, m.I); };
    if (code == "A")
        return q.A;
    if (code == "B")
        return q.B;
    if (code == "M")
        return q.M;
    if (code == "N")
        return q.N;
    if (code == "I")
        return m.I;
    if (code == "V")
        return m.V;
    if (code == "Q")
        return m.Q;
    if (code == "SP")
        return m.SP;
    // The chargeability goes by "MM" because "M" already names the electrode.
    if (code == "MM")
        return m.M;
    if (code == "M1")
        return m.M1;
    if (code == "M2")
        return m.M2;
    if (code == "M3")
        return m.M3;
    // These codes share the test for zero current, ABSRHO included. With V = 2, I = 0.5 and M =
    // 10, "IP" gives 4 * 10 / 100 = 0.4.
    if (code == "VI" || code == "IP" || code == "IP1" || code == "IP2" || code == "IP3" ||
        code == "ABSRHO")
    {
        if (m.I == 0.0f)
        {
            return std::nullopt;
        }
        if (code == "VI")
            return resistance();
        if (code == "IP")
            return resistance() * m.M / 100.0;
        if (code == "IP1")
            return resistance() * m.M1 / 100.0;
        if (code == "IP2")
            return resistance() * m.M2 / 100.0;
        if (code == "IP3")
            return resistance() * m.M3 / 100.0;
        return std::fabs(m.Rho);
    }
    if (code == "COND")
    {
        if (m.Rho == 0.0f)
        {
            return std::nullopt;
        }
        return Divide(1.0, m.Rho);
    }
    // An empty or unknown code falls through to the resistivity.
    return m.Rho;
}

// Copies each selected measurement and its quadrupole into the point of the same index. Points
// outside the selection are not touched.
void FillPoints(DataSet& ds)
{
    const std::string code(TrimSpaces(ds.CodiceGrandezzaPseudo));
    // A chosen quantity also switches the display to the parameter scale; without one the
    // displayed quantity stays as it was.
    if (!code.empty())
    {
        ds.GrandezzaVisualizzata = kQuantityParameter;
    }
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        const DatiQuadripolo& q = ds.Quadripoli(i);
        const DatiMisura& m = ds.Misure(i);
        // The checks come before the point is written, so a value that is not finite ends the
        // build with this point unchanged and the earlier ones already filled.
        CheckFinite(m.V, "V");
        CheckFinite(m.I, "I");
        CheckFinite(m.Rho, "Rho");
        PuntoPseudo& p = ds.PuntiPseudo(i);
        if (const auto value = QuantityValue(code, q, m))
        {
            p.Valore = ToSingle(*value);
        }
        p.X = m.XPseudo;
        p.Z = m.ZPseudo;
        p.Rho = m.Rho;
        p.IPUsato = m.IPUsato;
        p.Caricabilita = m.M;
        p.ElettrodoA = q.A;
        p.ElettrodoB = q.B;
        p.ElettrodoM = q.M;
        p.ElettrodoN = q.N;
        p.V = m.V;
        p.I = m.I;
        p.K = q.K;
        p.TipoArray = q.TipoArray;
        // The names cross over here: the point's Livello takes the aperture DipoloA, and its a
        // takes the measurement's Livello. FindLevels stores them in that sense.
        p.Livello = m.DipoloA;
        p.a = m.Livello;
        p.Q = m.Q;
        p.SP = m.SP;
        p.Escluso = m.Escluso;
        p.M1 = m.M1;
        p.M2 = m.M2;
        p.M3 = m.M3;
    }
}

// A running maximum and minimum that start from fixed values, so that a maximum is never
// below its start and a minimum never above it.
struct Range
{
    float Upper;
    float Lower;

    void Take(float v)
    {
        if (v > Upper)
        {
            Upper = v;
        }
        if (v < Lower)
        {
            Lower = v;
        }
    }
};

// Derives colour limits and value ranges from the filled points. Resistivity is kept as a
// logarithm, the other quantities as they are.
void SetLimits(DataSet& ds, bool base10)
{
    // The ranges start inverted so that the first ordinary value sets both ends: a logarithm of
    // 2.3 turns -10 and 10 into 2.3 and 2.3. Without points they stay inverted.
    Range rho{-10.0f, 10.0f};
    Range ip{-10.0f, 10.0f};
    Range m{-10.0f, 10.0f};
    Range value{-1000.0f, 1000.0f};
    float largest = -std::numeric_limits<float>::infinity();
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        const PuntoPseudo& p = ds.PuntiPseudo(i);
        // Where LogScala gives no logarithm, 0 enters the range instead.
        rho.Take(static_cast<float>(LogScala(p.Rho, base10).value_or(0.0)));
        ip.Take(p.IPUsato);
        m.Take(p.Caricabilita);
        value.Take(p.Valore);
        largest = std::max(largest, p.Valore);
    }
    ds.LimitiScala(kQuantityResistivity) =
        ds.IntervalloValori(kQuantityResistivity) = {rho.Upper, rho.Lower};
    ds.LimitiScala(kQuantityNormalisedIP) =
        ds.IntervalloValori(kQuantityNormalisedIP) = {ip.Upper, ip.Lower};
    ds.LimitiScala(kQuantityChargeability) =
        ds.IntervalloValori(kQuantityChargeability) = {m.Upper, m.Lower};
    ds.IntervalloValori(kQuantityParameter) = {value.Upper, value.Lower};
    const bool anyPoint = ds.UltimoPuntoPseudo >= ds.PrimoPuntoPseudo;
    // The colour limit takes the true largest value, while the range above cannot fall below its
    // start. If every value is -2000, the range's upper end is -1000 and the limit's is -2000.
    ds.LimitiScala(kQuantityParameter) = {anyPoint ? largest : value.Upper, value.Lower};
}

// Numbers the depth levels from 1 along the selected run, gives each point its level, and takes
// the median resistivity of each level.
void FindLevels(DataSet& ds)
{
    std::int32_t level = 0;
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        PuntoPseudo& p = ds.PuntiPseudo(i);
        // Each point is compared with its immediate predecessor, and the level's row keeps depth,
        // aperture and order of its first point.
        if (i == ds.PrimoPuntoPseudo || !SameDepth(p.Z, ds.PuntiPseudo(i - 1).Z, ds.PassoMedio))
        {
            ++level;
            if (level > ds.ProfonditaLivelli.Upper(0))
            {
                ds.ProfonditaLivelli.RedimPreserve(0, 2 * level, 0, 4);
            }
            ds.ProfonditaLivelli(level, 1) = p.Z;
            ds.ProfonditaLivelli(level, 2) = p.Livello;
            ds.ProfonditaLivelli(level, 3) = p.a;
        }
        p.IndiceLivello = ToInt16(level);
    }
    ds.NumLivelli = ToInt16(level);
    ds.MedianeLivelli.Redim(1, level);
    std::int32_t first = ds.PrimoPuntoPseudo;
    while (first <= ds.UltimoPuntoPseudo)
    {
        const std::int16_t k = ds.PuntiPseudo(first).IndiceLivello;
        std::int32_t last = first;
        // Level numbers never decrease along the run, so the points of one level are contiguous
        // and this scan finds them all.
        while (last < ds.UltimoPuntoPseudo && ds.PuntiPseudo(last + 1).IndiceLivello == k)
        {
            ++last;
        }
        Array1<float> values(first, last);
        for (std::int32_t i = first; i <= last; ++i)
        {
            values(i) = ds.PuntiPseudo(i).Rho;
        }
        ds.MedianeLivelli(k) = Mediana(values, first, last, 2);
        first = last + 1;
    }
}

// Places the bottom of each electrode's column below it by the depth of the last level: Z = 100
// and a depth of 12.5 give ZB = 87.5. The flag set at the end stops later builds from replacing
// these values.
void SetElectrodeBottoms(DataSet& ds)
{
    const float depth = ds.ProfonditaLivelli.At(ds.NumLivelli, 1);
    for (std::int32_t e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        DatiElettrodo& el = ds.Elettrodi.At(e);
        el.ZB = ToSingle(static_cast<double>(el.Z) - depth);
    }
    const float zb = ds.Elettrodi.At(ds.PrimoElettrodo).ZB;
    ds.LimitiDati(11) = zb;
    ds.LimitiDati(12) = zb;
    ds.QuotaFondoImpostata = true;
}

// Runs the whole build; a fault in a step leaves the results of the earlier steps in place.
void Build(DataSet& ds, bool base10)
{
    const std::int32_t n = ds.NumMisure;
    // Checked before anything is resized, since the later steps index both arrays up to n.
    if (n < 0 || n > ds.Quadripoli.Upper() || n > ds.Misure.Upper())
    {
        Raise(ErrorKind::SubscriptOutOfRange,
              "NumMisure " + std::to_string(n) + " beyond the measurement arrays");
    }
    // Existing points are preserved because a point without a computable quantity keeps its
    // earlier Valore.
    ds.PuntiPseudo.RedimPreserve(0, n);
    // Cross-hole data have no depth levels of their own: the earlier ones stay.
    if (!ds.DatiCrossHole)
    {
        ds.ProfonditaLivelli.Redim(0, 16 * static_cast<std::int32_t>(ds.NumElettrodi), 0, 4);
    }
    // A general request takes the type of whichever measurement stands first at this moment, which
    // is before any sorting.
    if (ds.TipoArrayRichiesto() == kArrayGeneral && n >= 1)
    {
        ds.TipoArrayRichiesto() = ds.Quadripoli(1).TipoArray;
    }
    if (!ds.DatiOrdinati)
    {
        OrderMeasurements(ds);
    }
    SelectRun(ds);
    ListAperturesAndOrders(ds);
    // Cells are half a spacing wide, with two columns per electrode: spacing 5 and 48 electrodes
    // give 96 columns of 2.5.
    ds.DimCellaX = ds.PassoMedio / 2;
    ds.NumColonnePseudo = MulInt16(2, ds.NumElettrodi);
    FillPoints(ds);
    SetLimits(ds, base10);
    if (!ds.DatiCrossHole)
    {
        FindLevels(ds);
    }
    if (!ds.QuotaFondoImpostata)
    {
        SetElectrodeBottoms(ds);
    }
}

} // namespace

// Codes outside the listed ones become the general type, which Build later replaces with the type
// of the first measurement.
void ImpostaArray(DataSet& ds, std::int16_t code)
{
    switch (code)
    {
    case kArrayPolePole:
    case kArrayDipoleDipole:
    case kArrayPoleDipole:
    case kArrayWenner:
    case kArrayWennerSchlumberger:
    case kArrayNestedDipoles:
        ds.TipoArrayRichiesto() = code;
        break;
    default:
        ds.TipoArrayRichiesto() = kArrayGeneral;
        break;
    }
}

bool CreaDatiPseudoSezione(DataSet& ds, bool base10)
{
    // A failed build must not leave an earlier build's flag claiming ready points.
    ds.DatiPseudoPronti = false;
    try
    {
        Build(ds, base10);
    }
    catch (const RuntimeError&)
    {
        // Only RuntimeError is turned into false; other exceptions reach the caller, with the flag
        // still false.
        return false;
    }
    ds.DatiPseudoPronti = true;
    return true;
}

// Stops at the first V that is not 0. A data set without measurements also counts as having no
// values, and the double bound keeps a NumMisure larger than the array from reading past its end.
bool DatiSenzaValori(const DataSet& ds)
{
    for (std::int32_t i = 1; i <= ds.NumMisure && i <= ds.Misure.Upper(); ++i)
    {
        if (ds.Misure.At(i).V != 0.0f)
        {
            return false;
        }
    }
    return true;
}

void ScambiaPuntiPseudo(PuntoPseudo& a, PuntoPseudo& b)
{
    PuntoPseudo temporary = a;
    a = b;
    b = temporary;
}

} // namespace resivo
