#include "dataset/RecordSort.h"

#include "common/Heapsort.h"
#include "dataset/ArrayTypes.h"

#include <array>
#include <utility>
#include <vector>

namespace resivo
{

namespace
{

struct Datum
{
    DatiMisura misura;
    DatiQuadripolo quadripolo;
};

template <class KeyOf>
void SortRange(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli, std::int32_t lo,
               std::int32_t hi, KeyOf key)
{
    if (hi <= lo)
    {
        return;
    }
    // Both ends in both arrays, checked before any record moves.
    (void)misure.At(lo), (void)misure.At(hi);
    (void)quadripoli.At(lo), (void)quadripoli.At(hi);

    std::vector<Datum> range;
    range.reserve(static_cast<std::size_t>(hi - lo) + 1);
    for (std::int32_t i = lo; i <= hi; ++i)
    {
        range.push_back({misure(i), quadripoli(i)});
    }
    HeapsortSteps(range, key);
    for (std::int32_t i = lo; i <= hi; ++i)
    {
        const Datum& d = range[static_cast<std::size_t>(i - lo)];
        CopiaMisura(misure(i), d.misura);
        CopiaQuadripolo(quadripoli(i), d.quadripolo);
    }
}

} // namespace

void OrdinaMisurePerZPseudo(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli,
                            std::int32_t lo, std::int32_t hi)
{
    SortRange(misure, quadripoli, lo, hi, [](const Datum& d) { return d.misura.ZPseudo; });
}

void OrdinaMisurePerXPseudo(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli,
                            std::int32_t lo, std::int32_t hi)
{
    SortRange(misure, quadripoli, lo, hi, [](const Datum& d) { return d.misura.XPseudo; });
}

void OrdinaMisurePerDipolo(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli,
                           std::int32_t lo, std::int32_t hi)
{
    SortRange(misure, quadripoli, lo, hi, [](const Datum& d) { return d.misura.DipoloA; });
}

bool OrdinaPerTipoArray(Array1<DatiQuadripolo>& quadripoli, Array1<DatiMisura>& misure,
                        std::int32_t n)
{
    if (n < 1)
    {
        return true;
    }
    if (!quadripoli.Contains({1}) || !quadripoli.Contains({n}) || !misure.Contains({1}) ||
        !misure.Contains({n}))
    {
        return false;
    }
    // Indices are 32-bit, so any data set the arrays can hold is grouped.
    std::array<std::vector<std::int32_t>, kHighestArrayCode + 1> lists;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const std::int16_t code = quadripoli(i).TipoArray;
        if (code < 0 || code > kHighestArrayCode)
        {
            return false;
        }
        lists[static_cast<std::size_t>(code)].push_back(i);
    }
    std::vector<DatiQuadripolo> quadripoliCopy;
    std::vector<DatiMisura> misureCopy;
    quadripoliCopy.reserve(static_cast<std::size_t>(n));
    misureCopy.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i)
    {
        quadripoliCopy.push_back(quadripoli(i));
        misureCopy.push_back(misure(i));
    }
    std::int32_t k = 0;
    for (const auto& list : lists)
    {
        for (const std::int32_t i : list)
        {
            ++k;
            CopiaQuadripolo(quadripoli(k), quadripoliCopy[static_cast<std::size_t>(i - 1)]);
            CopiaMisura(misure(k), misureCopy[static_cast<std::size_t>(i - 1)]);
        }
    }
    return true;
}

void ScambiaQuadripoli(DatiQuadripolo& a, DatiQuadripolo& b)
{
    std::swap(a, b);
}

void ScambiaMisureRec(DatiMisura& a, DatiMisura& b)
{
    std::swap(a, b);
}

void ScambiaElettrodi(DatiElettrodo& a, DatiElettrodo& b)
{
    std::swap(a, b);
}

void CopiaQuadripolo(DatiQuadripolo& destination, const DatiQuadripolo& source)
{
    destination = source;
}

void CopiaMisura(DatiMisura& destination, const DatiMisura& source)
{
    destination = source;
}

} // namespace resivo
