// A result file with its echo file (CaricaRisultati, then the iterations), the case being the
// .IMA or (option) the .ECH.
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("results", data, size);
}
