// The standard Syscal binary reader (LeggiBin2).
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("syscal_std", data, size);
}
