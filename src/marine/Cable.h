#pragma once

#include "marine/MarineState.h"
#include "platform/Prompts.h"

#include <string>

namespace resivo
{

/// Takes the cable geometry from datum 1 (E1..E11 from XPotenziale 1..11, C1 from XA, C2 from
/// XB), writes StringaCavo and centres the positions. With no datum held it raises the
/// subscript error and changes nothing.
void CreaCavoDaMisure(MarineState& state);

/// The configuration text of a geometry: " C1 ", " C2 ", " E1 " ... " E11 ", each followed by
/// its position in the signed form, the whole trimmed ("C1  0 C2  5 E1  10 ...").
std::string CableText(const CablePositions& posizioniCavo);

/// PosizioniCavoCentrate(k) = PosizioniCavo(k) - (PosizioniCavo(1) + PosizioniCavo(2)) x 0.5,
/// k = 1..13.
void CentreCable(MarineState& state);

/// Asks "Set String" / "Cable Configuration" proposing StringaCavo and takes the answer:
/// fields 2 and 4 are C1 and C2, fields 6, 8, ..., 26 E1..E11 (labels are not read, a
/// missing field is 0); StringaCavo becomes the answer, trimmed, and the positions are
/// centred again. Returns false, changing nothing, on an empty answer or Cancel and when a
/// position does not fit a single; true otherwise, also for the proposed text typed back,
/// after which the caller analyses and redraws.
bool ModificaCavo(MarineState& state, Prompts& prompts);

} // namespace resivo
