#pragma once

#include "plot/ScalaColori.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace resivo::test
{

/// A linear colour scale whose colour i is the packed number i, over 0..64: a value v paints
/// colour 4v rounded (half to even), so a painted colour reads back as the value it shows to
/// a quarter.
inline ScalaColori IndexScale()
{
    std::array<std::int32_t, 257> colours{};
    for (int i = 1; i <= 256; ++i)
    {
        colours[static_cast<std::size_t>(i)] = i;
    }
    ScalaColori scale;
    scale.SetColours(256, colours);
    scale.Setcolmin(0);
    scale.Setcolmax(64);
    return scale;
}

/// The value an IndexScale colour shows.
inline double IndexScaleValue(std::int32_t colour)
{
    return colour / 4.0;
}

/// The colour an IndexScale gives a value strictly inside 0..64.
inline std::int32_t IndexScaleColour(double value)
{
    return static_cast<std::int32_t>(std::nearbyint(4 * value));
}

} // namespace resivo::test
