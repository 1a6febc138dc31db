/*
 * Divides layout lengths in twips by 15: 1440 gives 96.
 */
#include "platform/Twips.h"

#include "common/Numeric.h"

namespace resivo
{

int TwipsToPixels(double twips)
{
    return ToInt32(twips / kTwipsPerPixel);
}

} // namespace resivo
