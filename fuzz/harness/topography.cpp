// Topography files loaded, applied and interpolated onto a line of electrodes.
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("topography", data, size);
}
