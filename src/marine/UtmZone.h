#pragma once

#include "marine/MarineScene.h"
#include "marine/MarineState.h"
#include "platform/Prompts.h"

#include <cstdint>

namespace resivo
{

/// UTM zone of a longitude [degrees]: Int((lon + 180) / 6) + 1 in single precision; a value
/// beyond +-180 is read as degrees and minutes run together (915.5 is 9 degrees 15 minutes).
/// 180 gives 61. Raises the overflow error when the zone does not fit 16 bits.
std::int16_t SelezionaZonaUTM(float longitude);

/// The zone that reading a file gives the converter before its analysis. Geographic input:
/// the zone of the first datum with a position (the longitude taken in the converter's
/// format; ZonaUTM kept when no datum has one). UTM input (PosizioniUTM): ZonaUTM. Sets
/// ZonaUTM to the zone as the converter holds it, the converter's zone and InfoLbl.
void ZonaLettura(MarineState& state);

/// "Set UTM Zone": asks "UTM Zone n. " / "Set Universal Transverse Mercator Zone" proposing
/// ZonaUTM. Cancel, an empty answer or one beyond 16 bits changes nothing and returns false.
/// Otherwise the zone goes to the converter (clamped to 1..60), ZonaUTM and InfoLbl take it
/// as the converter holds it, and the analysis runs again from latitude and longitude;
/// returns true.
bool ImpostaZonaUTM(MarineState& state, MarineScene& scene, Prompts& prompts);

} // namespace resivo
