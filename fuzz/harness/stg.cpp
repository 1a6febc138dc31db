// The SuperSting measurement reader (LeggiStingStg3).
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("stg", data, size);
}
