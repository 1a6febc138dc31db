// Format recognition (LeggiFile) on any bytes: every reader behind a signature or the .dat
// layout.
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("recognition", data, size);
}
