// The 3D viewer's project file (CaricaProject3D into an empty store).
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("project3d", data, size);
}
