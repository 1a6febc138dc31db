// Sequence files (.TXT).
#include "Drivers.h"

// Passes the input bytes to the shared harness under "sequence".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("sequence", data, size);
}
