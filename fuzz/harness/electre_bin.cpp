// The Electre binary reader (LeggiElectre).
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("electre_bin", data, size);
}
