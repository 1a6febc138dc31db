#include "marine/support/MarineFixtures.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace resivo::test
{

namespace
{

void Add(std::vector<SyscalRecordFields>& records, const std::vector<SyscalRecordFields>& more)
{
    records.insert(records.end(), more.begin(), more.end());
}

// Three data of ten channels a hundredth of a degree apart, starting east of `longitude`.
std::vector<SyscalRecordFields> ThreeData(float latitude, float longitude)
{
    std::vector<SyscalRecordFields> records;
    for (int d = 1; d <= 3; ++d)
    {
        const float step = 0.001f * static_cast<float>(d);
        Add(records, MarineDatumRecords(
                         {.Datum = d, .Latitude = latitude + step, .Longitude = longitude + step}));
    }
    return records;
}

// Records 1..10 and 11..20 of two data, 21..25 the first five channels of a third.
std::vector<SyscalRecordFields> Grouped25()
{
    return MarineRecords({{.Datum = 1, .Latitude = 45.001f},
                          {.Datum = 2, .Latitude = 45.002f},
                          {.Datum = 3, .Channels = 5, .Latitude = 45.003f}});
}

// Three records without a latitude, two data (channel 4 of the second without a longitude),
// one record without a latitude, and a third datum that has a position again.
std::vector<SyscalRecordFields> RangeBeforeAndAfter()
{
    std::vector<SyscalRecordFields> records;
    Add(records, MarineDatumRecords({.Datum = 7, .Channels = 3, .Latitude = 0.0f}));
    Add(records, MarineDatumRecords({.Datum = 1, .Latitude = 45.001f}));
    std::vector<SyscalRecordFields> second = MarineDatumRecords({.Datum = 2, .Latitude = 45.002f});
    second[3].XGeo = 0.0f;
    Add(records, second);
    Add(records, MarineDatumRecords({.Datum = 8, .Channels = 1, .Latitude = 0.0f}));
    Add(records, MarineDatumRecords({.Datum = 9, .Latitude = 45.009f}));
    return records;
}

// Two data of ten channels whose counters run 1..10 and 3..12.
std::vector<SyscalRecordFields> CountersTo12()
{
    return MarineRecords(
        {{.Datum = 1, .Latitude = 45.001f}, {.Datum = 2, .Latitude = 45.002f, .FirstCounter = 3}});
}

// Six data of ten channels in 304-byte records, ten seconds apart from 10:00:02.
std::vector<SyscalRecordFields> Timed6()
{
    std::vector<SyscalRecordFields> records;
    for (int d = 1; d <= 6; ++d)
    {
        const float step = 0.0001f * static_cast<float>(d);
        Add(records,
            MarineDatumRecords({.Datum = d,
                                .Latitude = 45.0f + step,
                                .Longitude = 9.1f + step,
                                .Kind = 3,
                                .Time = LocalDateTime{2021, 6, 14, 10, 0, 2 + 10 * (d - 1)}}));
    }
    return records;
}

// Six data of ten channels as a towed cable measures them, ten seconds apart from 10:00:02,
// with C1 at 0, C2 at 5 and the potential electrodes E1..E11 from 10 every `dipole` m. The
// ground holds 20 + 2 x datum + channel ohm m; each record's voltage is what that resistivity
// gives for its current and geometric factor, so V comes out negative where the factor is (C2
// lies between C1 and the potential dipoles). The water deepens by half a metre a datum.
std::vector<SyscalRecordFields> TowedCable6(double dipole)
{
    std::vector<SyscalRecordFields> records;
    for (int d = 1; d <= 6; ++d)
    {
        const float step = 0.0001f * static_cast<float>(d);
        std::vector<SyscalRecordFields> datum =
            MarineDatumRecords({.Datum = d,
                                .Latitude = 45.0f + step,
                                .Longitude = 9.1f + step,
                                .Kind = 3,
                                .Time = LocalDateTime{2021, 6, 14, 10, 0, 2 + 10 * (d - 1)}});
        for (SyscalRecordFields& r : datum)
        {
            const double c = r.Counter;
            const double a = 0.0;
            const double b = 5.0;
            const double m = 10.0 + dipole * (c - 1.0);
            const double n = m + dipole;
            const double k = 2.0 * std::numbers::pi /
                             (1.0 / (m - a) - 1.0 / (n - a) - 1.0 / (m - b) + 1.0 / (n - b));
            r.X = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(m),
                   static_cast<float>(n)};
            r.Z = {2.0f + 0.5f * static_cast<float>(d), 0.0f, 0.0f, 0.0f};
            r.Rho = static_cast<float>(20.0 + 2.0 * d + c);
            r.I = 1.5f + 0.1f * static_cast<float>(d);
            r.V = static_cast<float>(r.Rho * static_cast<double>(r.I) / k);
        }
        Add(records, datum);
    }
    return records;
}

std::vector<SyscalRecordFields> EightChannels()
{
    std::vector<SyscalRecordFields> records;
    for (int d = 1; d <= 3; ++d)
    {
        Add(records, MarineDatumRecords({.Datum = 10 + d,
                                         .Channels = 8,
                                         .Latitude = 45.0f + 0.001f * static_cast<float>(d)}));
    }
    return records;
}

} // namespace

std::vector<SyscalRecordFields> MarineDatumRecords(const MarineDatumSpec& spec)
{
    std::vector<SyscalRecordFields> records;
    const auto d = static_cast<float>(spec.Datum);
    for (int c = 1; c <= spec.Channels; ++c)
    {
        const auto channel = static_cast<float>(c);
        SyscalRecordFields r;
        r.ArrayCode = 9;
        r.KindWord = spec.Kind;
        r.X = {0.0f, 5.0f, 10.0f + 2.0f * (channel - 1.0f), 12.0f + 2.0f * (channel - 1.0f)};
        r.Z = {10.0f + d, 0.0f, 0.0f, 0.0f};
        r.V = channel / 4.0f + d;
        r.I = 2.0f + d + channel / 8.0f;
        r.Rho = 100.0f * d + channel;
        r.Counter = static_cast<std::int16_t>(spec.FirstCounter + c - 1);
        r.YGeo = spec.Latitude;
        r.XGeo = spec.Longitude;
        if (spec.Time)
        {
            r.Time = DaysFromDateTime(*spec.Time) - (spec.Channels - c) / 86400.0;
        }
        records.push_back(r);
    }
    return records;
}

std::vector<SyscalRecordFields> MarineRecords(const std::vector<MarineDatumSpec>& data)
{
    std::vector<SyscalRecordFields> records;
    for (const MarineDatumSpec& spec : data)
    {
        Add(records, MarineDatumRecords(spec));
    }
    return records;
}

std::string MarineFile(const std::vector<SyscalRecordFields>& records)
{
    const LocalDateTime now = kMarineFixtureClock.Now();
    std::string file = SyscalProHeader({}, ShortDateText(now), TimeOfDayText(now));
    if (!records.empty())
    {
        // Record 1 begins on the header's last byte.
        file.pop_back();
    }
    for (const SyscalRecordFields& r : records)
    {
        file += EncodeSyscalMarineRecord(r);
    }
    return file;
}

std::vector<MarineBinFixture> MarineBinFixtures()
{
    std::vector<SyscalRecordFields> noPosition = MarineDatumRecords({.Datum = 1, .Latitude = 0.0f});
    return {
        {"grouped_25_records.bin", MarineFile(Grouped25())},
        {"range_before_and_after.bin", MarineFile(RangeBeforeAndAfter())},
        {"counters_to_12.bin", MarineFile(CountersTo12())},
        {"timed_6_data.bin", MarineFile(Timed6())},
        {"three_data_a.bin", MarineFile(ThreeData(45.0f, 9.1f))},
        {"three_data_b.bin", MarineFile(ThreeData(45.01f, 9.11f))},
        {"three_data_zone33.bin", MarineFile(ThreeData(45.0f, 15.1f))},
        {"eight_channels.bin", MarineFile(EightChannels())},
        {"even_cable_6_data.bin", MarineFile(TowedCable6(5.0))},
        {"uneven_cable_6_data.bin", MarineFile(TowedCable6(2.0))},
        {"no_position.bin", MarineFile(noPosition)},
    };
}

} // namespace resivo::test
