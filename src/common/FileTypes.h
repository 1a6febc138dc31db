#pragma once

#include <cstdint>
#include <string>

namespace resivo
{

/// Extension of file-type code 1..13, in the order of the main file-dialog filter list
/// ("BIN", "CTL", "RSVX", "STG", "GRM", "XYZ", "EVS", "PSC", "3DG", "IMA", "TXT", "DAT",
/// "BMP"); "" for any other code.
std::string EstensioneFile(std::int16_t code);

} // namespace resivo
