/*
 * Maps a value to a packed colour by scaling it into an index and looking that up in one of the
 * scales, and splits packed colours into components. Index 0 serves as the failure mark between
 * IndiceColore and ColoreDaValore.
 */
#include "common/ColourTable.h"

#include "common/Error.h"
#include "common/Numeric.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace resivo
{

namespace
{

std::size_t Offset(int scale, int i)
{
    if (scale < 0 || scale >= TabellaColori::kScales || i < 0 || i >= TabellaColori::kEntries)
    {
        Raise(ErrorKind::SubscriptOutOfRange,
              "colour table entry " + std::to_string(i) + " of scale " + std::to_string(scale));
    }
    // Entry 5 of scale 2 lies at 5 + 257 * 2 = 519.
    return static_cast<std::size_t>(i + TabellaColori::kEntries * scale);
}

} // namespace

std::int32_t& TabellaColori::At(int scale, int i)
{
    return Colori[Offset(scale, i)];
}

std::int32_t TabellaColori::At(int scale, int i) const
{
    return Colori[Offset(scale, i)];
}

int IndiceColore(float massimo, float minimo, float valore)
{
    const float range = massimo - minimo;
    if (range == 0.0f)
    {
        return 0;
    }
    const float scaled = (valore - minimo) * 256.0f / range;
    // Must precede the clamp and the cast, since converting a NaN to int is undefined.
    if (!std::isfinite(scaled))
    {
        return 0;
    }
    const double index = RoundHalfEven(scaled);
    // The lower clamp keeps 0 for failures alone. For a range of 0 to 10, 2.5 gives 64, while the
    // minimum itself gives 0 and is raised to 1.
    return static_cast<int>(std::min(std::max(index, 1.0), 256.0));
}

std::int32_t ColoreDaValore(const TabellaColori& tabella, float massimo, float minimo, float valore,
                            std::int16_t scala)
{
    // Checked here so that a bad scale yields 0; At would raise.
    if (scala < 0 || scala >= TabellaColori::kScales)
    {
        return 0;
    }
    const int index = IndiceColore(massimo, minimo, valore);
    return index == 0 ? 0 : tabella.At(scala, index);
}

void ScomponiRGB(std::int32_t colore, std::int16_t& rosso, std::int16_t& verde, std::int16_t& blu)
{
    const double c = colore;
    // Peels off blue, then green, leaving red: 197121 gives 3, 2 and 1.
    const double b = Int(c / 65536.0);
    const double g = Int((c - b * 65536.0) / 256.0);
    const double r = c - (b * 256.0 + g) * 256.0;
    blu = static_cast<std::int16_t>(b < 0 ? 0 : b);
    verde = static_cast<std::int16_t>(g < 0 ? 0 : g);
    rosso = static_cast<std::int16_t>(r < 0 ? 0 : r);
}

} // namespace resivo
