#pragma once

#include "engine/RunState.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// The electrode line of the echo file for electrode e (1-based): its number, TAB, the x of
/// its node ("####0.00"), TAB, the depth of its node ("###0.00"). No line end.
std::string EchoElectrodeLine(const RunState& s, std::int32_t e);

/// The quadrupole line of the echo file for datum i with geometric factor K, as apparent
/// resistivities: the datum number, the group and position of its four electrodes, K x the
/// datum, K x its response of every iteration 1 .. `ContatoreIterazioni` and its error
/// sqrt(1 / `Pesi`(i)) x K, all separated by TABs. No line end.
std::string EchoQuadrupoleLine(const RunState& s, std::int32_t i, double K);

/// The whole text of the echo file, CR LF line ends, as ScriviEco writes it.
std::string EchoText(const RunState& s);

/// Writes the echo file at `path` whole: the electrodes with their positions and every datum
/// with its field value, its model value of every iteration so far and its error. The file is
/// written beside `path` and renamed over it, so a failure leaves the previous file as it
/// was. A file that cannot be written, or one marked read-only, raises the cannot-open error
/// naming it.
void ScriviEco(const RunState& s, const std::string& path);

} // namespace resivo
