// A file appended onto a window holding a small fixture (AppendiNuovoFileDati).
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("append", data, size);
}
