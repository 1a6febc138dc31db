#pragma once

#include "pseudo/PseudoToolWindow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace resivo
{

/// The values of a list answer: " " & Trim(answer) & " " cut at every blank, each piece read
/// for its leading number, so that two neighbouring blanks give a 0 between them.
std::vector<double> ValoriLista(const std::string& answer);

/// "Data Interpolation": lays the measurements of the requested array type on a grid of
/// levels by electrode columns, gives every empty cell the quadrupole of that type, fills it
/// by inverse distance from the measured cells, and replaces the data set with the cells that
/// fit the electrode line and one roll-along window (asked, with the base length and, for
/// `modo` other than 1, the level count; `modo` 1 defines new levels from a count or from
/// lists of apertures and orders). Then the analysis, the strip, and the section grid of the
/// cells (plane 0 the logarithm of Rho). A measured cell keeps its values and its skip marks;
/// an interpolated one gets Q 1. Any failure (Cancel, no rules for the type, no measured
/// resistivity, an empty result, a geometric factor of 0, a value beyond single precision)
/// ends the command before the data set is replaced.
void CreaPseudoSezioneInterpolata(PseudoToolWindow& window, std::int16_t modo);

} // namespace resivo
