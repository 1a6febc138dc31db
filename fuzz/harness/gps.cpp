// Electrode positions from a GPS file (CaricaGPS).
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("gps", data, size);
}
