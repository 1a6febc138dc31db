#pragma once

#include "common/Clock.h"
#include "import/SyscalBinLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace resivo::test
{

/// The clock of the fixtures' headers: 14/06/2021 09:30:00.
inline const FixedClock kMarineFixtureClock({2021, 6, 14, 9, 30, 0});

/// Where and when one datum of a fixture was measured.
struct MarineDatumSpec
{
    /// 1-based number of the datum: it sets the depth (10 + datum), the current
    /// (2 + datum + channel / 8, so the datum keeps its last channel's), each channel's
    /// voltage (channel / 4 + datum) and resistivity (100 x datum + channel).
    int Datum = 1;
    int Channels = 10;
    /// Latitude or northing (byte 264) and longitude or easting (byte 268).
    float Latitude = 45.0f;
    float Longitude = 9.1f;
    std::int16_t Kind = 1;
    /// Time of the datum's last channel; each earlier channel is one second earlier.
    std::optional<LocalDateTime> Time{};
    /// The counter of channel 1; the others follow.
    std::int16_t FirstCounter = 1;
};

/// The records of one datum: channel c has C1 at 0, C2 at 5, M at 10 + 2(c - 1) and N two
/// metres further, so that the cable reads E1..E11 at 10, 12 ... 30.
std::vector<SyscalRecordFields> MarineDatumRecords(const MarineDatumSpec& spec);

/// The records of several data, one after the other.
std::vector<SyscalRecordFields> MarineRecords(const std::vector<MarineDatumSpec>& data);

/// A marine binary file: the Pro header stamped by kMarineFixtureClock, then the records.
std::string MarineFile(const std::vector<SyscalRecordFields>& records);

/// One fixture of tests/data/marine-bin: its file name and its bytes.
struct MarineBinFixture
{
    std::string Name;
    std::string Bytes;
};

/// Every fixture of tests/data/marine-bin, as the generator writes them.
std::vector<MarineBinFixture> MarineBinFixtures();

} // namespace resivo::test
