#pragma once

#include <array>
#include <cstdint>

namespace resivo
{

/// Number of entries of the built-in palette: entry 0 and the 256 colours 1..256.
constexpr int kDefaultPaletteEntries = 257;

/// The built-in palette of a colour scale, entries 0..256 as packed colours
/// (red + 256 green + 65536 blue): a hue sweep from violet through blue, cyan, green and
/// yellow to red in five linear pieces. Entry 0 repeats entry 1.
const std::array<std::int32_t, kDefaultPaletteEntries>& DefaultPalette();

} // namespace resivo
