// The Syscal binary reader (LeggiSyscalPro3), or (option) values only onto a loaded window.
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("syscal_bin", data, size);
}
