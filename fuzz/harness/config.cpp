// The configuration file and colour lists: ReadConfigurationText, ParseColourList and a colour
// file.
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("config", data, size);
}
