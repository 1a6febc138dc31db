#pragma once

#include "common/ColourTable.h"
#include "plot/ScalaColori.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace resivo
{

/// The colour scales of a data-set window, ScaleColori(0..5).
using ScaleColoriArray = std::array<ScalaColori, TabellaColori::kScales>;

/// InizializzaColori: scale s (0..5) takes entries 1..256 of row s of the colour tables as
/// its palette of 256 colours, and s as its Index.
void InizializzaColori(ScaleColoriArray& scaleColori, const TabellaColori& tabella);

} // namespace resivo

namespace resivo
{

/// Entries 1..256 of `scale` averaged in 8 bands of 32: each component summed over the band
/// and divided by 32, the remainder dropped. Element 0 is unused (0), elements 1..256 the
/// colours, ready for SetColours.
std::vector<std::int32_t> MediaOttoBande(const ScalaColori& scale);

/// Entries 1..256 of `scale` in reverse order (element 0 unused), ready for SetColours.
std::vector<std::int32_t> PaletteInvertita(const ScalaColori& scale);

/// Writes entries 1..256 of `scale` to `path`, one packed colour per line as a print item
/// (sign or blank, digits, one blank) and CR LF. The file is written beside the target and
/// renamed over it, so a failure keeps the old file; it raises the cannot-open error.
void ScriviPalette(const ScalaColori& scale, const std::string& path);

} // namespace resivo
