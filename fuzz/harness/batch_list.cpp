// The batch list of the batch program, as its window and its command line read it.
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("batch_list", data, size);
}
