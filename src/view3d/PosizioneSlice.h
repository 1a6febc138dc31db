#pragma once

#include "view3d/ScenaEvs.h"

#include <functional>
#include <vector>

namespace resivo
{

/// What the placement asks of other parts of the viewer.
struct PassiGenera
{
    /// Re-places the map of a loaded project (only when one must be re-placed).
    std::function<void()> RiscalaMappa;
    /// The perspective set-up, called when the perspective projection is chosen.
    std::function<void()> ImpostaProspettiva;
};

/// Places every slice from the section list (GeneraSlice): the origin from row 1's X1, Y1,
/// Z1; each slice's corners from columns 1 to 7 and its outline along the stored column tops
/// and bottoms; the scene bounds, box, axis extents and centre. `numColonne3D` ends at the
/// last slice's column count. A slice of one column gets no column step and the others are
/// still placed. Any other failure ends it quietly where it occurred; an empty list changes
/// nothing.
void GeneraSlice(SliceStore& store, const CellaGriglia& cella, AssiEvs& assi, VistaEvs& vista,
                 Proiezione modo, std::int16_t& numColonne3D, const PassiGenera& passi = {});

/// Turns every slice's corners and outline to the view (RuotaSlices); the turned corners
/// widen the scene bounds. A failure ends it quietly.
void RuotaSlices(SliceStore& store, VistaEvs& vista);

/// The pixels of slice s's turned outline, points 1..n of the result (ProiettaContorniSlice);
/// all (0, 0) with neither the orthogonal nor the perspective projection.
std::vector<PuntoPixel> ProiettaContorniSlice(const SliceStore& store, std::int16_t s,
                                              const VistaEvs& vista, Proiezione modo);

/// Which parts of a slice the quick drawing shows.
struct MostraSlice
{
    std::int16_t MostraCornice = 0;
    std::int16_t MostraContorno = 1;
};

/// The wire frame of slice s (DisegnaSlice): its corner frame (green, or dark blue in
/// perspective) when MostraCornice is 1 and its outline (green) when MostraContorno is 1.
/// Nothing with neither projection. A failure ends it quietly.
void DisegnaSlice(Picture& treDpic, const SliceStore& store, std::int16_t s, const VistaEvs& vista,
                  Proiezione modo, const MostraSlice& mostra = {});

/// The wire frame of every shown slice (DisegnaSlices); the picture is not cleared.
void DisegnaSlices(Picture& treDpic, const SliceStore& store, const CellaGriglia& cella,
                   const VistaEvs& vista, Proiezione modo, const MostraSlice& mostra = {});

} // namespace resivo
