// A control file as a new data set, or (option) appended to a loaded window.
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("ctl_dataset", data, size);
}
