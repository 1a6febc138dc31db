#pragma once

#include "common/BoundedArray.h"
#include "platform/Picture.h"
#include "view3d/Routine3D.h"
#include "view3d/ScenaEvs.h"
#include "view3d/VistaEvs.h"

#include <cstdint>

namespace resivo
{

/// One point of the map plane: world X, Y and Z, and the pixel colour as its RGB number
/// (red + 256 green + 65536 blue), all doubles in this order.
struct PuntoMappa
{
    double X = 0;
    double Y = 0;
    double Z = 0;
    double Colore = 0;
};

/// The map points of the 3D viewer, from the map analysis or from a 3D project file.
struct MappaEvs
{
    /// Number of map points; points 1..NumPuntiMappa are used, index 0 exists unused.
    std::int32_t NumPuntiMappa = 0;
    /// The points in world coordinates.
    Array1<PuntoMappa> PuntiMappa{0, 0};
    /// The points relative to the scene origin, ready for rotation; V holds the colour.
    Array1<SlicePoint> PuntiMappaScena{0, 0};
    /// Elevation of the map plane.
    float QuotaMappa = 0;
    /// 1 when the points came from a 3D project file: every placement then re-scales them.
    std::int16_t MappaInProgetto = 0;
    /// Running index over the points, left one past the last point handled.
    std::int32_t IndicePuntoMappa = 0;
};

/// Sizes both point arrays for n points (indices 0..n), cleared, and sets NumPuntiMappa to n.
/// A negative n raises the invalid-argument error and changes nothing.
void DimensionaPuntiMappa(MappaEvs& mappa, std::int32_t n);

/// Recomputes PuntiMappaScena from PuntiMappa and the scene origin (RiscalaMappa): world minus
/// origin in single precision, V the colour. A value beyond the float range raises the
/// overflow error, leaving the points before it re-scaled.
void RiscalaMappa(MappaEvs& mappa, const AssiEvs& assi);

/// Paints every map point as one pixel of its colour (DisegnaMappa): turned to the view and
/// projected orthogonally with the orthogonal option, in perspective otherwise. A point that
/// cannot be projected raises the overflow error, leaving the points before it painted.
void DisegnaMappa(Picture& treDpic, const MappaEvs& mappa, const VistaEvs& vista, Proiezione modo);

} // namespace resivo
