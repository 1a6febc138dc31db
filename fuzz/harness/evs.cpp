// EVS results over a loaded window (CaricaRisultatoEVS), or (option) joined onto an appended data
// set.
#include "Drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return resivo::fuzz::RunHarness("evs", data, size);
}
