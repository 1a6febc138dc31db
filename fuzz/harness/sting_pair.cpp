// The Sting command file with its measurement file, the case being the command file or (option)
// the measurement file.
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("sting_pair", data, size);
}
