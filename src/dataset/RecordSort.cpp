/*
 * Reorders measurements while keeping each one together with its quadrupole and raw Syscal
 * records. The three sorts differ only in the key they hand to SortRange, which orders light key
 * and position pairs first and then moves the records through Take and Put. Grouping by array type
 * instead collects the indices per code, copies all records out and writes them back in list
 * order. Both ways check the array bounds before the first record is moved, so a range that does
 * not fit leaves the data unchanged.
 */
#include "dataset/RecordSort.h"

#include "common/Error.h"
#include "common/Heapsort.h"
#include "dataset/ArrayTypes.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace resivo
{

namespace
{

// One measurement with everything that belongs to it.
struct Datum
{
    DatiMisura misura;
    DatiQuadripolo quadripolo;
    SyscalBinRecPro pro;
    SyscalBinRec standard;
};

// Both pointers are set, so the DataSet forms also require the raw record arrays to cover the
// range.
RecordRiders RidersOf(DataSet& ds)
{
    return {&ds.RecordPro, &ds.RecordStandard};
}

// A null rider counts as covering. Testing the two ends is enough because an array's index range
// has no gaps.
template <class T> bool Covers(const Array1<T>* array, std::int32_t lo, std::int32_t hi)
{
    return array == nullptr || (array->Contains({lo}) && array->Contains({hi}));
}

bool AllCover(const Array1<DatiMisura>& misure, const Array1<DatiQuadripolo>& quadripoli,
              const RecordRiders& riders, std::int32_t lo, std::int32_t hi)
{
    return Covers(&misure, lo, hi) && Covers(&quadripoli, lo, hi) &&
           Covers(riders.RecordPro, lo, hi) && Covers(riders.RecordStandard, lo, hi);
}

// Misura and quadripolo are copied, but rider records are moved out, so entry i must be refilled
// by a later Put. A null rider leaves a default record in the Datum, which Put ignores when given
// the same riders.
Datum Take(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli,
           const RecordRiders& riders, std::int32_t i)
{
    Datum d{misure(i), quadripoli(i), {}, {}};
    if (riders.RecordPro != nullptr)
    {
        d.pro = std::move((*riders.RecordPro)(i));
    }
    if (riders.RecordStandard != nullptr)
    {
        d.standard = std::move((*riders.RecordStandard)(i));
    }
    return d;
}

void Put(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli, const RecordRiders& riders,
         std::int32_t i, Datum& d)
{
    CopiaMisura(misure(i), d.misura);
    CopiaQuadripolo(quadripoli(i), d.quadripolo);
    if (riders.RecordPro != nullptr)
    {
        (*riders.RecordPro)(i) = std::move(d.pro);
    }
    if (riders.RecordStandard != nullptr)
    {
        (*riders.RecordStandard)(i) = std::move(d.standard);
    }
}

// The key function may read only the misura part of the Datum, because nothing else is filled in
// while the keys are collected.
template <class KeyOf>
void SortRange(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli,
               const RecordRiders& riders, std::int32_t lo, std::int32_t hi, KeyOf key)
{
    if (hi <= lo)
    {
        return;
    }
    // Both ends in every array, checked before any record moves.
    if (!AllCover(misure, quadripoli, riders, lo, hi))
    {
        (void)misure.At(lo), (void)misure.At(hi);
        (void)quadripoli.At(lo), (void)quadripoli.At(hi);
        Raise(ErrorKind::SubscriptOutOfRange, "records " + std::to_string(lo) + " to " +
                                                  std::to_string(hi) +
                                                  " lie outside the raw record arrays");
    }

    // The heapsort's steps depend on the keys alone: sorting each key with its record's
    // position gives the records' order, and each record then moves once, along the cycles
    // of that order, instead of at every step of the sort.
    using Key = decltype(key(std::declval<const Datum&>()));
    // A key with the index its record had before the sort.
    struct Keyed
    {
        Key key;
        std::int32_t from;
    };
    const std::size_t n = static_cast<std::size_t>(hi - lo) + 1;
    std::vector<Keyed> order;
    order.reserve(n);
    {
        // One probe serves the whole loop, which avoids copying quadrupoles and raw records just
        // to read a key.
        Datum probe;
        for (std::int32_t i = lo; i <= hi; ++i)
        {
            probe.misura = misure(i);
            order.push_back({key(probe), i});
        }
    }
    // Equal keys end up in the order these heapsort steps give them, so another algorithm could
    // change the resulting record order.
    HeapsortSteps(order, [](const Keyed& k) { return k.key; });
    // Position lo + t takes the record at order[t].from.
    std::vector<bool> placed(n, false);
    // Each pass follows one cycle. With lo = 1 and keys 30, 10, 20, the from values are 2, 3, 1:
    // record 1 is held, record 2 goes to place 1, record 3 to place 2, and the held one to place
    // 3.
    for (std::size_t t = 0; t < n; ++t)
    {
        // Skips places filled by an earlier cycle and records already where they belong.
        if (placed[t] || order[t].from == lo + static_cast<std::int32_t>(t))
        {
            placed[t] = true;
            continue;
        }
        const std::int32_t start = lo + static_cast<std::int32_t>(t);
        // The first place of the cycle is about to be overwritten, so its record waits here until
        // the cycle closes.
        Datum held = Take(misure, quadripoli, riders, start);
        std::size_t at = t;
        while (true)
        {
            placed[at] = true;
            const std::int32_t from = order[at].from;
            const std::int32_t to = lo + static_cast<std::int32_t>(at);
            // The record wanted here is the one held since the start; its old place has already
            // been overwritten, so it must come from held.
            if (from == start)
            {
                Put(misure, quadripoli, riders, to, held);
                break;
            }
            Datum moved = Take(misure, quadripoli, riders, from);
            Put(misure, quadripoli, riders, to, moved);
            // The place just emptied is the next one to fill.
            at = static_cast<std::size_t>(from - lo);
        }
    }
}

float ZPseudoOf(const Datum& d)
{
    return d.misura.ZPseudo;
}

float XPseudoOf(const Datum& d)
{
    return d.misura.XPseudo;
}

std::int16_t DipoloOf(const Datum& d)
{
    return d.misura.DipoloA;
}

} // namespace

void OrdinaMisurePerZPseudo(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli,
                            std::int32_t lo, std::int32_t hi, RecordRiders riders)
{
    SortRange(misure, quadripoli, riders, lo, hi, ZPseudoOf);
}

void OrdinaMisurePerZPseudo(DataSet& ds, std::int32_t lo, std::int32_t hi)
{
    SortRange(ds.Misure, ds.Quadripoli, RidersOf(ds), lo, hi, ZPseudoOf);
}

void OrdinaMisurePerXPseudo(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli,
                            std::int32_t lo, std::int32_t hi, RecordRiders riders)
{
    SortRange(misure, quadripoli, riders, lo, hi, XPseudoOf);
}

void OrdinaMisurePerXPseudo(DataSet& ds, std::int32_t lo, std::int32_t hi)
{
    SortRange(ds.Misure, ds.Quadripoli, RidersOf(ds), lo, hi, XPseudoOf);
}

void OrdinaMisurePerDipolo(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli,
                           std::int32_t lo, std::int32_t hi, RecordRiders riders)
{
    SortRange(misure, quadripoli, riders, lo, hi, DipoloOf);
}

void OrdinaMisurePerDipolo(DataSet& ds, std::int32_t lo, std::int32_t hi)
{
    SortRange(ds.Misure, ds.Quadripoli, RidersOf(ds), lo, hi, DipoloOf);
}

bool OrdinaPerTipoArray(Array1<DatiQuadripolo>& quadripoli, Array1<DatiMisura>& misure,
                        std::int32_t n, RecordRiders riders)
{
    if (n < 1)
    {
        return true;
    }
    // Checked before anything is taken, so returning false leaves every array as it was.
    if (!AllCover(misure, quadripoli, riders, 1, n))
    {
        return false;
    }
    // Indices are 32-bit, so any data set the arrays can hold is grouped.
    std::array<std::vector<std::int32_t>, kHighestArrayCode + 1> lists;
    // Walking upwards keeps the original order within a code. Codes 2, 0, 2 give list 0 = {2} and
    // list 2 = {1, 3}, so the new order is 2, 1, 3.
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const std::int16_t code = quadripoli(i).TipoArray;
        // This test guards the index into lists, and it runs for all records before the first Take
        // moves a raw record out.
        if (code < 0 || code > kHighestArrayCode)
        {
            return false;
        }
        lists[static_cast<std::size_t>(code)].push_back(i);
    }
    // A full copy is needed because writing place k could otherwise overwrite a record that a
    // later list still refers to.
    std::vector<Datum> copies;
    copies.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i)
    {
        copies.push_back(Take(misure, quadripoli, riders, i));
    }
    std::int32_t k = 0;
    for (const auto& list : lists)
    {
        for (const std::int32_t i : list)
        {
            ++k;
            // Record numbers start at 1 and copies at 0, hence i - 1. Each index sits in exactly
            // one list, so k ends at n and every emptied entry is refilled.
            Put(misure, quadripoli, riders, k, copies[static_cast<std::size_t>(i - 1)]);
        }
    }
    return true;
}

bool OrdinaPerTipoArray(DataSet& ds, std::int32_t n)
{
    // Quadripoli comes before Misure here, the reverse of the sort functions.
    return OrdinaPerTipoArray(ds.Quadripoli, ds.Misure, n, RidersOf(ds));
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
