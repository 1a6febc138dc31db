#include "view3d/SliceStore.h"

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

bool RaccogliSliceFinestre(SliceStore& store, const std::vector<Aggiornamento3D*>& windows)
{
    for (Aggiornamento3D* window : windows)
    {
        window->AggiornaParametri3D(store);
    }
    if (store.NumSlice < 1)
    {
        return false;
    }
    DimensionaStorePerFinestre(store);
    store.NumSlice = 0;
    for (Aggiornamento3D* window : windows)
    {
        window->AggiornaDati3D(store);
    }
    return true;
}

} // namespace resivo
