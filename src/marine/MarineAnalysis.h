#pragma once

#include "marine/MarineScene.h"
#include "marine/MarineState.h"

namespace resivo
{

/// Geometric factor [m] of current electrodes at a, b and potential electrodes at m, n along
/// a line: 6.2832 / (1/AM - 1/AN - 1/BM + 1/BN), the sum kept in single precision after each
/// term. A zero distance drops its term; 0 when the sum is 0 or the factor is not finite.
float FattoreGeometricoLinea(float a, float b, float m, float n);

/// Turns the data read into what the rest of the program uses: the geometric factor of each
/// channel from the cable, every apparent resistivity (where both currents are non-zero),
/// UTM and geographic positions through ConvertitoreGeo in its zone, the depth, resistivity
/// and position extremes, the treatment of data without a position by the bad-GPS option,
/// the track points, the distances along the track, then the scene set-up and the label
/// resets. A value that is not finite is stored as 0 (a position then counts as none).
/// With no data nothing changes and no scene method is called. Leaves PosizioniUTM true.
void AnalisiFile(MarineState& state, MarineScene& scene);

} // namespace resivo
