// The Res2DInv-style reader (LeggiRes2), the published .dat layout included.
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("dat", data, size);
}
