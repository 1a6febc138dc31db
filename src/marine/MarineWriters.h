#pragma once

#include "common/BoundedArray.h"
#include "common/Clock.h"
#include "marine/MarineState.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// A track profile: rows first..last of the selection, columns 1 easting, 2 northing,
/// 3 depth, 4 distance along the track [m]; column 0 unused.
using TrackProfile = Array2<double>;

/// Writes DatiEstratti 1..nqpBin as root & ".bin": the Pro header stamped with the clock's
/// date and time, then 280-byte marine records (record 1 on the header's last byte), each
/// with its index - 1 as the running number, stored back into DatiEstratti. The file is
/// written beside its name and renamed over it; a failure raises the cannot-open error and
/// leaves an existing file as it was.
void SalvaBinPro(MarineState& state, const std::string& root, std::int32_t nqpBin,
                 const Clock& clock);

/// Writes DatiEstratti 1..nqpBin as the TAB table root & ".txt": the header line of the
/// twenty column names, then one line per record, CR LF, its map position from EstEstratti
/// and NordEstratti (to the centimetre) where they hold the record. Written beside and
/// renamed.
void SalvaAscii(const MarineState& state, const std::string& root, std::int32_t nqpBin);

/// Writes rows i1..i2 of a profile to `nomeFile`, one line per row: the row number and the
/// four columns at the print zones, numbers as "#######0.0#". i1 > i2 writes an empty file.
/// Written beside and renamed.
void SalvaTraccia(const std::string& nomeFile, const TrackProfile& dpt, std::int32_t i1,
                  std::int32_t i2);

} // namespace resivo
