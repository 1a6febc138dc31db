#pragma once

#include "platform/Picture.h"

#include <cstdint>
#include <string_view>

namespace resivo
{

/// Writes `text` centred on (x, y) in the picture's font and fore colour. With `boxFlag` 1 a
/// filled white box of the text's measured width and height goes under it first; any other
/// flag writes the text alone. The current point is left after the text.
void ScriviEtichetta(Picture& picture, std::string_view text, double x, double y,
                     std::int16_t boxFlag);

} // namespace resivo
