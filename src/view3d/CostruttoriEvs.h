#pragma once

#include "view3d/CelleEvs.h"
#include "view3d/ImmagineEvs.h"

namespace resivo
{

/// Builds the mesh treating each stored value as a cell rather than a node (CreaFourArray):
/// every slice, shown or not, rows 1..ny and the trapezium's columns, a cell wherever its own
/// value is not 0, its vertex values weighted means of the values around each vertex. No
/// slice number is set and the time-lapse display is ignored. Fills the per-slice colour
/// limits from the range while slice 1's are both 0. A failure keeps the cells built so far.
void CreaFourArray(MeshEvs& mesh, const SliceStore& store, float riduzioneTrapezio,
                   Array1<float>& colMinSlice, Array1<float>& colMaxSlice);

/// Builds the shown slices' mesh from node values, as the redraw's builder does with the
/// time-lapse display off but without slice numbers (CreaFourArrayRaw); with the display on
/// it then appends every cell of slice 0, the difference slice, moved by -1 in Y. The colour
/// limits are not touched. A failure keeps the cells built so far.
void CreaFourArrayRaw(MeshEvs& mesh, const SliceStore& store, const CellaGriglia& cella,
                      const OpzioniMesh& opzioni);

/// The whole picture in one pass (DisegnaImmagine), each cell painted as four triangles that
/// meet at its pixel centre, each in the colour of its mean value and shaded between 0.5 and
/// 1; a cell whose mean exceeds 9990 is one unshaded triangle of its corners 1, 2 and 3. A
/// failure passes to the caller, leaving what was drawn.
void DisegnaImmagine(ImmagineEvs& immagine);

} // namespace resivo
