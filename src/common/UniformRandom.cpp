#include "common/UniformRandom.h"

namespace resivo
{

double SeededRandom::NextFraction()
{
    // 53 bits fill a double's mantissa exactly, so the fraction never rounds up to 1.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

} // namespace resivo
