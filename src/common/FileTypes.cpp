/*
 * Turns a file-type code, counted from 1, into its extension through a fixed table.
 */
#include "common/FileTypes.h"

#include <array>

namespace resivo
{

std::string EstensioneFile(std::int16_t code)
{
    static const std::array<const char*, 13> kExtensions = {
        "BIN", "CTL", "RSVX", "STG", "GRM", "XYZ", "EVS", "PSC", "3DG", "IMA", "TXT", "DAT", "BMP",
    };
    // Keeps code - 1 within 0..12; zero and negative codes leave here too.
    if (code < 1 || code > static_cast<std::int16_t>(kExtensions.size()))
    {
        return {};
    }
    return kExtensions[static_cast<std::size_t>(code - 1)];
}

} // namespace resivo
