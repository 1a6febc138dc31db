// A gridded matrix (.XYZ, .ASC) as a data set (CaricaDaMatrixFile).
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("matrix", data, size);
}
