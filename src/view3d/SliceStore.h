#pragma once

#include "common/BoundedArray.h"

#include <cstdint>
#include <string>
#include <vector>

namespace resivo
{

/// A point of the slice store: X, Y, Z single; V double, used only by an outline's element 0.
struct NodoSlice
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    double V = 0.0;
};

/// The two ends of a slice's survey line in plan, start first.
struct EstremiProfilo
{
    double Y1 = 0.0;
    double X1 = 0.0;
    double Y2 = 0.0;
    double X2 = 0.0;
};

/// The slices of the 3D viewer, one store for the program. Slices are numbered
/// 1..NumSlice; index 0 of every per-slice array exists and is not a slice. nx and ny below
/// are the column and row extents of the last re-dimensioning.
struct SliceStore
{
    /// Number of slices held; 0 = empty.
    std::int16_t NumSlice = 0;
    /// Largest column and row counts offered by the data-set windows (or read from a 3D
    /// project file); they only grow until Svuota.
    std::int16_t NumColonneSlice = 0;
    std::int16_t NumRigheSlice = 0;
    /// (slice, row -1..ny, column 0..nx): rows 1..ny the node values, exactly 0 meaning no
    /// value (resistivity as its logarithm); row 0 the top Z of each column, row -1 the
    /// bottom Z.
    Array3<float> ValoriSlice{0, 0, -1, 0, 0, 0};
    /// (slice, 0..4): element 0 the header (X columns, Y rows, Z quantity code); 1..4 the
    /// corners: top of the first column, top of the last, bottom of the last, bottom of the
    /// first.
    Array2<NodoSlice> VerticiSlice{0, 0, 0, 4};
    /// The corners turned to the current view, shaped like VerticiSlice.
    Array2<NodoSlice> VerticiSliceRuotati{0, 0, 0, 4};
    /// (slice, 0..2nx + 1): points 1..nx the column tops from the first column, nx + 1..2nx
    /// the bottoms back from the last, 2nx + 1 closing; element 0's V is the point count.
    Array2<NodoSlice> ContornoSlice{0, 0, 0, 1};
    /// The outline turned to the current view, shaped like ContornoSlice.
    Array2<NodoSlice> ContornoSliceRuotato{0, 0, 0, 1};
    /// (0..NumSlice): the EVS file's path or the data name of the window that offered it.
    Array1<std::string> NomiSlice{0, 0};
    /// (0..NumSlice): the line ends of each slice offered by a data-set window.
    Array1<EstremiProfilo> EstremiSlice{0, 0};
};

/// Re-dimensions the whole store, clearing it, for NumSlice slices offered by the data-set
/// windows: ValoriSlice columns 0..NumColonneSlice + 1 and rows -1..NumRigheSlice, outlines
/// 0..2 NumColonneSlice + 1, corners 0..4, names and line ends 0..NumSlice. The counts stay.
void DimensionaStorePerFinestre(SliceStore& store);

/// Empties the store as the viewer's unload does: the three counts become 0; the arrays
/// keep their contents until the next re-dimensioning.
void Svuota(SliceStore& store);

/// Appends slice `k` of `from` to `store` as slice NumSlice + 1: the store's extents grow to
/// hold it (never shrink), every slice already held keeps its values, corners, outline, name
/// and line ends, and the new slice takes all of `from`'s. The turned copies are sized anew.
void AccodaSlice(SliceStore& store, const SliceStore& from, std::int16_t k);

/// The refresh that the 3D viewer asks of every loaded window when it collects slices. The
/// main, configuration, coordinate and viewer windows keep the empty defaults; a data-set
/// window whose section is shown counts itself in the first pass and writes its slice in the
/// second.
class Aggiornamento3D
{
public:
    virtual ~Aggiornamento3D() = default;
    /// First pass: count the slice offered and widen NumColonneSlice and NumRigheSlice.
    virtual void AggiornaParametri3D(SliceStore& store) { (void)store; }
    /// Second pass: write slice NumSlice + 1 into the dimensioned store and count it.
    virtual void AggiornaDati3D(SliceStore& store) { (void)store; }
};

/// Collects the slices of the windows, in the order given: AggiornaParametri3D on every
/// window; when slices are then offered (NumSlice above 0), DimensionaStorePerFinestre,
/// NumSlice back to 0 and AggiornaDati3D on every window in the same order. Returns whether
/// slices were offered; without any the store is left as the first pass left it. An error
/// raised by a window passes through.
bool RaccogliSliceFinestre(SliceStore& store, const std::vector<Aggiornamento3D*>& windows);

} // namespace resivo
