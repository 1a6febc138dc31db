#pragma once

#include "engine/RunState.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace resivo
{

/// Reads the control file at `path` into the run state. A bad code letter or a bad electrode
/// in a data line sets `ParolaErrore` (2, 3 or 4) and stops the reading, keeping what was
/// read. A file that cannot be read, ends before a required item (an inversion needs one data
/// line at least), or holds a value the engine cannot work with raises RuntimeError naming
/// the file, the line and the item expected.
void LeggiCTL(RunState& s, const std::string& path);

/// Code number of a code letter: its position in `AlfabetoCodici` minus 1 (case-sensitive);
/// -1 for a letter outside the alphabet. Only the first character counts.
std::int16_t IndiceCodice(std::string_view letter);

/// Field n (1-based) of a data line as a number (0 when there is none). An empty separator
/// is chosen per line (";", TAB, character 0, blank); runs of separators count as one.
double SeparaCampi(std::string_view line, std::string_view separator, int n);

} // namespace resivo
