#pragma once

#include "view3d/ScatolaEvs.h"

#include <array>

namespace resivo
{

/// The north arrow: 18 points of a flat arrow with the letter N in the scene's horizontal
/// plane, in scene coordinates, turned and in pixels; entry 0 unused.
struct NordEvs
{
    std::array<SlicePoint, 19> NordG{};
    std::array<SlicePoint, 19> NordGRuotato{};
    std::array<PuntoPixel, 19> NordGPixel{};
    /// The arrow's own centre of rotation: the middle of its X and Y ranges, and Z 0.
    float CentroNordX = 0;
    float CentroNordY = 0;
    float CentroNordZ = 0;
};

/// The arrow's model points 1..18 (X, Y; entry 0 unused): the outline 1..8, tip at Y 4, then
/// the letter N, 9..18.
extern const std::array<std::array<int, 2>, 19> kModelloNord;

/// Sizes the arrow from AmpiezzaX, AmpiezzaY and DimensioneScena and places it left of and
/// beyond the scene, tip towards growing Y (GeneraNordG). An overflow leaves the remaining
/// points as the model has them.
void GeneraNordG(NordEvs& nord, const VistaEvs& vista);

/// Turns the arrow with the view about its own centre (RuotaNordG). A failure ends it quietly.
void RuotaNordG(NordEvs& nord, const VistaEvs& vista);

/// The turned arrow in pixels through the unzoomed window, always orthogonally, so zoom, pan
/// and perspective leave it alone (ProiettaNordG). A failure ends it quietly.
void ProiettaNordG(NordEvs& nord, const VistaEvs& vista);

/// Turns, projects and draws the arrow as one dark-blue polyline of 18 points (DisegnaNordG).
/// A failure leaves it undrawn.
void DisegnaNordG(Picture& treDpic, NordEvs& nord, const VistaEvs& vista);

/// The world coordinates " (x;y;z) " of box corner k (1..8) in "###0.#".
std::string EtichettaAngolo(const AssiEvs& assi, std::int16_t k);

/// Writes the world coordinates of the box corners on the outline of the projected box, each
/// outside the box: right of its corner unless that runs into the box, above it in the upper
/// half of the outline (DisegnaLBL_Convex). Needs RuotaAssi for the current view. A corner
/// that cannot be projected or placed gets no label; the others are written.
void DisegnaLBL_Convex(Picture& treDpic, const AssiEvs& assi, const VistaEvs& vista,
                       Proiezione modo);

} // namespace resivo
