// The marine program's instrument files (LeggiFile: the binary record reader, or the ";"
// text export reader when the file begins with "DISTANCE").
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("marine", data, size);
}
