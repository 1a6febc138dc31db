/*
 * Sizes, empties and fills the store of slices that the 3D viewer draws. Slices arrive in two
 * ways: RaccogliSliceFinestre asks the windows twice, first for counts and then for data, while
 * AccodaSlice adds a single slice taken from another store. Both rely on NumSlice as the number of
 * the last slice written, with index 0 left out of the count.
 */
#include "view3d/SliceStore.h"

#include <algorithm>
#include <utility>

namespace resivo
{

void DimensionaStorePerFinestre(SliceStore& store)
{
    const int slices = store.NumSlice;
    const int nx = store.NumColonneSlice;
    const int ny = store.NumRigheSlice;
    store.ValoriSlice.Redim(0, slices, -1, ny, 0, nx + 1);
    store.VerticiSlice.Redim(0, slices, 0, 4);
    store.VerticiSliceRuotati.Redim(0, slices, 0, 4);
    // With 3 columns the outline runs 0..7: the header, 3 tops, 3 bottoms and the closing point.
    store.ContornoSlice.Redim(0, slices, 0, 2 * nx + 1);
    store.ContornoSliceRuotato.Redim(0, slices, 0, 2 * nx + 1);
    store.NomiSlice.Redim(0, slices);
    store.EstremiSlice.Redim(0, slices);
}

void Svuota(SliceStore& store)
{
    store.NumSlice = 0;
    store.NumColonneSlice = 0;
    store.NumRigheSlice = 0;
}

void AccodaSlice(SliceStore& store, const SliceStore& from, std::int16_t k)
{
    const int n = store.NumSlice;
    const int s = n + 1;
    // An emptied store still has its old arrays, so their extents count only while slices are
    // held; otherwise a past large slice would size the new store.
    const auto upper = [](const auto& array, int dim, int slices)
    { return slices > 0 ? static_cast<int>(array.Upper(dim)) : 0; };
    const int righe =
        std::max(upper(store.ValoriSlice, 1, n), static_cast<int>(from.ValoriSlice.Upper(1)));
    const int colonne =
        std::max(upper(store.ValoriSlice, 2, n), static_cast<int>(from.ValoriSlice.Upper(2)));
    const int punti =
        std::max(upper(store.ContornoSlice, 1, n), static_cast<int>(from.ContornoSlice.Upper(1)));

    // Everything is built in a separate store and moved in at the end, so an error while copying
    // leaves the caller's store as it was.
    SliceStore work;
    work.NumSlice = static_cast<std::int16_t>(s);
    work.NumColonneSlice = std::max(store.NumColonneSlice, from.NumColonneSlice);
    work.NumRigheSlice = std::max(store.NumRigheSlice, from.NumRigheSlice);
    work.ValoriSlice.Redim(0, s, -1, righe, 0, colonne);
    work.VerticiSlice.Redim(0, s, 0, 4);
    work.VerticiSliceRuotati.Redim(0, s, 0, 4);
    work.ContornoSlice.Redim(0, s, 0, punti);
    work.ContornoSliceRuotato.Redim(0, s, 0, punti);
    work.NomiSlice.Redim(0, s);
    work.EstremiSlice.Redim(0, s);
    const auto copia = [&work](const SliceStore& source, int da, int a)
    {
        const int r = static_cast<int>(source.ValoriSlice.Upper(1));
        const int c = static_cast<int>(source.ValoriSlice.Upper(2));
        // The bounds are the source's own; cells of the larger target beyond them keep their
        // cleared value.
        for (int riga = -1; riga <= r; ++riga)
        {
            for (int colonna = 0; colonna <= c; ++colonna)
            {
                work.ValoriSlice(a, riga, colonna) = source.ValoriSlice.At(da, riga, colonna);
            }
        }
        for (int v = 0; v <= 4; ++v)
        {
            work.VerticiSlice(a, v) = source.VerticiSlice.At(da, v);
        }
        for (int p = 0; p <= static_cast<int>(source.ContornoSlice.Upper(1)); ++p)
        {
            work.ContornoSlice(a, p) = source.ContornoSlice.At(da, p);
        }
        // Names and line ends may be dimensioned for fewer slices than the values, so a missing
        // entry stays blank.
        if (source.NomiSlice.Contains({da}))
        {
            work.NomiSlice(a) = source.NomiSlice.At(da);
        }
        if (source.EstremiSlice.Contains({da}))
        {
            work.EstremiSlice(a) = source.EstremiSlice.At(da);
        }
    };
    for (int old = 1; old <= n; ++old)
    {
        copia(store, old, old);
    }
    copia(from, k, s);
    store = std::move(work);
}

bool RaccogliSliceFinestre(SliceStore& store, const std::vector<Aggiornamento3D*>& windows)
{
    for (Aggiornamento3D* window : windows)
    {
        window->AggiornaParametri3D(store);
    }
    // The counts are not zeroed on entry, so slices already counted in the store also pass this
    // test.
    if (store.NumSlice < 1)
    {
        return false;
    }
    DimensionaStorePerFinestre(store);
    // The first pass left the total here; the second needs it as a running index. Two offered
    // slices size the arrays 0..2, then are written as 1 and 2.
    store.NumSlice = 0;
    for (Aggiornamento3D* window : windows)
    {
        window->AggiornaDati3D(store);
    }
    return true;
}

} // namespace resivo
