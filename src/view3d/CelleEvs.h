#pragma once

#include "common/ColourTable.h"
#include "view3d/ScenaEvs.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace resivo
{

/// What the cell builder reads besides the store and the section list.
struct OpzioniMesh
{
    /// Columns trimmed per row from each side (0 rectangles, 0.5 to 2 trapezia).
    float RiduzioneTrapezio = 0;
    /// The time-lapse display: other slices show their change against the reference.
    bool ModoTimeLapse = false;
    std::int16_t SliceRiferimento = 0;
    /// The shared logarithm switch: base-10 when true.
    bool InterruttoreLog = false;
};

/// What the cell builder writes besides the mesh.
struct UsciteMesh
{
    /// The quantity code from slice 1's header.
    std::int16_t& Grandezza3D;
    /// The counts of the slice processed last.
    std::int16_t& NumColonne3D;
    std::int16_t& NumRighe3D;
    /// Per-slice colour limits (0..NumSlice), filled from the range while slice 1's are 0.
    Array1<float>& ColMinSlice;
    Array1<float>& ColMaxSlice;
    /// Gives the colour scale its linear limits (colmin, colmax) when the limits are filled.
    std::function<void(double colmin, double colmax)> ImpostaLimitiLSC;
};

/// The first and last column of row k's cells for nx columns and f columns trimmed per row,
/// to the nearest column, halves to even; the time-lapse display drops one more at the end.
std::pair<std::int16_t, std::int16_t> ColonneRiga(int k, std::int16_t nx, float f, bool timeLapse);

/// Cuts every cell of the mesh that a shown slice's plane crosses inside the slice's extent in
/// plan into two cells at the crossing (corners and values interpolated along the cell), so
/// that each cell lies wholly on one side of every other section and far-to-near painting
/// puts each part in front or behind as it lies. Cells are vertical quadrilaterals whose
/// vertices 1 and 4, and 2 and 3, stand one above the other.
void DividiCelleIncrociate(MeshEvs& mesh, const SliceStore& store, const CellaGriglia& cella);

/// Builds the cell mesh of the shown slices (CreaFourArrayRaw2): per slice, rows 1..ny - 1
/// and the columns of each row's trapezium, a cell wherever its four nodes hold a value,
/// steps (C2 - C1) / nx along the top and (bottom - top) / ny down each column. A shown
/// slice with no column or row adds no cell and the build goes on. NumeroQuadrilateri is the
/// number of cells built; a failure keeps the cells built so far and leaves the colour
/// limits alone. Cells where another shown slice crosses them are then cut there
/// (DividiCelleIncrociate).
void CreaFourArrayRaw2(MeshEvs& mesh, const SliceStore& store, const CellaGriglia& cella,
                       const OpzioniMesh& opzioni, UsciteMesh uscite);

/// The colour limits of the time-lapse display from a mesh built with it: one signed scale
/// for every slice, from minus to plus the largest change in percent among the cells (1 %
/// when nothing changed), so that the reference, which shows 0, takes the scale's middle and
/// every difference shares one scale. `sliceRiferimento` is not used.
void LimitiTimeLapse(const MeshEvs& mesh, std::int16_t sliceRiferimento, Array1<float>& colMin,
                     Array1<float>& colMax);

/// Turns every cell of FourArray to the view into FourArrayRuotato (RuotaFourArray). A
/// failure ends it quietly at that vertex.
void RuotaFourArray(MeshEvs& mesh, const VistaEvs& vista);

/// The pixels of FourArrayRuotato's cells (ProiettaFourArray), orthogonal or perspective;
/// every pixel (0, 0) with neither projection. A failure ends it quietly at that vertex.
void ProiettaFourArray(MeshEvs& mesh, const VistaEvs& vista, Proiezione modo);

/// What the shaded drawing reads besides the mesh.
struct ColoriSezioni
{
    const TabellaColori& Tabella;
    std::int16_t ScalaColoriCorrente = 0;
    const Array1<float>& ColMinSlice;
    const Array1<float>& ColMaxSlice;
};

/// Paints the cells far to near (DisegnaSezioni): four quarter polygons per cell meeting at
/// its rounded pixel centre, each in the colour of its value on its slice's limits, darkened
/// to between 0.3 and 1 by how squarely it faces the viewer. With `contourchk` 1 the contour
/// step is the mesh's range / 15; a step not above 0 clears the box (to 0) and, when it was
/// ticked, runs `contourchkClick` (which redraws) before the drawing goes on. Contours of a
/// cell are dark blue, drawn after it. A failure passes to the caller, leaving what was drawn.
void DisegnaSezioni(Picture& treDpic, MeshEvs& mesh, const VistaEvs& vista, Proiezione modo,
                    const ColoriSezioni& colori, std::int16_t& contourchk,
                    const std::function<void()>& contourchkClick);

} // namespace resivo
