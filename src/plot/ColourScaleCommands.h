#pragma once

#include "common/ColourTable.h"
#include "plot/ScalaColori.h"

#include <array>

namespace resivo
{

/// The colour scales of a data-set window, ScaleColori(0..5).
using ScaleColoriArray = std::array<ScalaColori, TabellaColori::kScales>;

/// InizializzaColori: scale s (0..5) takes entries 1..256 of row s of the colour tables as
/// its palette of 256 colours, and s as its Index.
void InizializzaColori(ScaleColoriArray& scaleColori, const TabellaColori& tabella);

} // namespace resivo
