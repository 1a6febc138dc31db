// The engine's control file (LeggiCTL), then its mesh.
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("engine_ctl", data, size);
}
