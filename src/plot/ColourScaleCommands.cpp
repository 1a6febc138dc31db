#include "plot/ColourScaleCommands.h"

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
        scale.SetColours(TabellaColori::kEntries - 1, row);
        scale.SetIndex(static_cast<std::int16_t>(s));
    }
}

} // namespace resivo
