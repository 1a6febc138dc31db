#pragma once

#include <array>
#include <cstdint>

namespace resivo
{

/// The shared colour tables: six scales (0..5) of 257 packed colours
/// (red + 256 green + 65536 blue); entry i of scale s lies at i + 257 s, and entry 0 of
/// each scale holds no colour.
struct TabellaColori
{
    static constexpr int kScales = 6;
    static constexpr int kEntries = 257;

    std::array<std::int32_t, kScales * kEntries> Colori{};

    /// Entry i (0..256) of scale s (0..5); raises the subscript error outside.
    std::int32_t& At(int scale, int i);
    std::int32_t At(int scale, int i) const;
};

/// The colour-table index of a value: round half to even of (value - minimum) 256 /
/// (maximum - minimum), clamped to 1..256; 0 on an arithmetic failure (maximum = minimum, a
/// non-finite value).
int IndiceColore(float massimo, float minimo, float valore);

/// The colour of a value on scale `scala`: index = round half to even of
/// (value - minimum) 256 / (maximum - minimum), clamped to 1..256. An arithmetic failure
/// (maximum = minimum, a non-finite value) or a scale outside 0..5 gives 0.
std::int32_t ColoreDaValore(const TabellaColori& tabella, float massimo, float minimo, float valore,
                            std::int16_t scala);

/// Splits a packed colour into red, green and blue; negative components become 0.
void ScomponiRGB(std::int32_t colore, std::int16_t& rosso, std::int16_t& verde, std::int16_t& blu);

} // namespace resivo
