#pragma once

#include "view3d/ScenaEvs.h"

#include <cstdint>

namespace resivo
{

/// The corner table of the scene box: entry (k, j) for corner k = 1..8 is its neighbour
/// along X (j = 1), Y (2), Z (3) and the opposite corner (4).
using TabellaConnessioni = Array2<std::int16_t>;

/// The projection of the box and of what is drawn on it: orthogonal with the orthogonal
/// option, in perspective otherwise.
ParametriProiezione ParametriScatola(const VistaEvs& vista, Proiezione modo);

/// Turns the eight box corners to the view (RuotaAssi) and picks the far corner (smallest
/// turned Y, the lower number on a tie) and the near one opposite it. A failure ends it
/// quietly.
void RuotaAssi(AssiEvs& assi, const VistaEvs& vista, const TabellaConnessioni& connessioni);

/// The three box faces that meet at the far corner, as three closed five-point polylines in
/// dark red (DisegnaAssiDietro). A failure ends it quietly.
void DisegnaAssiDietro(Picture& treDpic, const AssiEvs& assi, const VistaEvs& vista,
                       Proiezione modo, const TabellaConnessioni& connessioni);

/// The three box edges at the near corner, as one seven-point polyline in dark green
/// (DisegnaAssiAvanti). A failure ends it quietly.
void DisegnaAssiAvanti(Picture& treDpic, const AssiEvs& assi, const VistaEvs& vista,
                       Proiezione modo, const TabellaConnessioni& connessioni);

} // namespace resivo
