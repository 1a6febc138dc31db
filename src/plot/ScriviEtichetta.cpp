#include "plot/ScriviEtichetta.h"

namespace resivo
{

void ScriviEtichetta(Picture& picture, std::string_view text, double x, double y,
                     std::int16_t boxFlag)
{
    // Measured in user units, signed as the scale: with y upwards the height is negative and
    // y - h/2 is still the top edge.
    const double w = picture.TextWidth(text);
    const double h = picture.TextHeight(text);
    if (boxFlag == 1)
    {
        picture.Box(x - w / 2, y - h / 2, x + w / 2, y + h / 2, Rgb(255, 255, 255), true);
    }
    picture.SetCurrentX(x - w / 2);
    picture.SetCurrentY(y - h / 2);
    picture.Print(text);
}

} // namespace resivo
