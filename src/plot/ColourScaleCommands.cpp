/*
 * Moves palettes between the colour tables, the scale objects and a text file. Loading hands one
 * table row to each scale. The averaging and reversing functions read a scale through Colour and
 * return a new list with the layout SetColours takes, so the scale changes only when the caller
 * passes that list back.
 */
#include "plot/ColourScaleCommands.h"

#include "common/TextWriter.h"

#include <span>

namespace resivo
{

void InizializzaColori(ScaleColoriArray& scaleColori, const TabellaColori& tabella)
{
    for (int s = 0; s < TabellaColori::kScales; ++s)
    {
        // SetColours reads entries 1..256 of the row; entry 0 holds no colour.
        const std::span<const std::int32_t> row(tabella.Colori.data() + s * TabellaColori::kEntries,
                                                TabellaColori::kEntries);
        ScalaColori& scale = scaleColori[static_cast<std::size_t>(s)];
        // The last index of the row is one less than its length, and SetColours raises when the
        // list has no element at the count it is given.
        scale.SetColours(TabellaColori::kEntries - 1, row);
        scale.SetIndex(static_cast<std::int16_t>(s));
    }
}

} // namespace resivo

namespace resivo
{
namespace
{
constexpr int kPaletteColours = 256;
constexpr int kBandColours = 32;
} // namespace

std::vector<std::int32_t> MediaOttoBande(const ScalaColori& scale)
{
    std::vector<std::int32_t> out(kPaletteColours + 1, 0);
    for (int b = 0; b < kPaletteColours / kBandColours; ++b)
    {
        std::int32_t rosso = 0;
        std::int32_t verde = 0;
        std::int32_t blu = 0;
        for (int i = b * kBandColours + 1; i <= (b + 1) * kBandColours; ++i)
        {
            std::int16_t r = 0;
            std::int16_t g = 0;
            std::int16_t bl = 0;
            ScomponiRGB(scale.Colour(i), r, g, bl);
            rosso += r;
            verde += g;
            blu += bl;
        }
        // Each component is divided before packing, so no remainder spills into its neighbour:
        // reds summing to 1000 give 31.
        const std::int32_t media =
            rosso / kBandColours + 256 * (verde / kBandColours) + 65536 * (blu / kBandColours);
        for (int i = b * kBandColours + 1; i <= (b + 1) * kBandColours; ++i)
        {
            out[static_cast<std::size_t>(i)] = media;
        }
    }
    return out;
}

std::vector<std::int32_t> PaletteInvertita(const ScalaColori& scale)
{
    std::vector<std::int32_t> out(kPaletteColours + 1, 0);
    for (int i = 1; i <= kPaletteColours; ++i)
    {
        // Entry 1 takes colour 256 and entry 256 colour 1. Colour clamps its index, so a shorter
        // palette repeats its last colour at the start.
        out[static_cast<std::size_t>(i)] = scale.Colour(kPaletteColours + 1 - i);
    }
    return out;
}

void ScriviPalette(const ScalaColori& scale, const std::string& path)
{
    TextFileWriter file(path, TextFileWriter::Mode::Replace);
    for (int i = 1; i <= kPaletteColours; ++i)
    {
        file.WriteLine(PrintLine().Number(scale.Colour(i)));
    }
    file.Commit();
}

} // namespace resivo
