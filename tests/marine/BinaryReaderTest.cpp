/*
 * Checks how LeggiSyscalPro2 turns 280-byte binary records into the data of a MarineState. The
 * Read helpers put the path and a file number into the state and call the reader; the tests then
 * inspect the returned status, the state and the questions recorded by ScriptedPrompts. Input
 * comes from stored fixtures or from files written to a temporary folder. The cases run from
 * grouping records into data, through choosing the channel count, to refused, shortened and odd
 * files. A refused file must leave the state's snapshot unchanged, so the refusal tests compare
 * snapshots or counts taken around the read.
 */
#include "marine/MarineReaders.h"

#include "import/ImportTestSupport.h"
#include "marine/MarineTestSupport.h"
#include "marine/support/MarineFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::MarineDatumRecords;
using test::MarineFile;
using test::MarineFixture;
using test::MarineSnapshot;

// Reads one binary file as the first of a Read File.
MarineLoadResult Read(MarineState& state, const std::string& path, Prompts& prompts)
{
    // The reader takes its path from the state, not from an argument, so both fields must be set
    // before the call. The 1 is the file number that the data later carry in NumeroFile.
    state.NomeFileDati = path;
    state.NumFileLetti = 1;
    return LeggiSyscalPro2(state, prompts);
}

// Drops its prompts on return, so a caller cannot tell whether a channel question was asked. Tests
// that care pass their own ScriptedPrompts to the other overload.
MarineLoadResult Read(MarineState& state, const std::string& path)
{
    ScriptedPrompts prompts;
    return Read(state, path, prompts);
}

// Reads a file of these records as the first of a Read File, answering the channel question
// with its proposal; returns the proposal, "" when nothing was asked.
std::string ReadRecords(MarineState& state, const test::TempFolder& folder,
                        const std::vector<SyscalRecordFields>& records)
{
    ScriptedPrompts prompts;
    const LoadResult result =
        Read(state, folder.Write("records.bin", MarineFile(records)), prompts);
    // A fatal ASSERT returns without a value and would not compile in a function that returns a
    // string, so a failed load is reported here and the proposal is still returned.
    EXPECT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    return prompts.History().empty() ? "" : prompts.History()[0].defaultText;
}

// The 25 records form runs of 10, 10 and 5 equal latitudes. The first run sets NumCanali to 10,
// and the short last run still becomes a datum, with channels 6 to 10 left at zero.
TEST(MarineBinaryReaderTest, RunsOfEqualLatitudeBecomeData)
{
    MarineState state = test::NewMarineState();
    ScriptedPrompts prompts;
    ASSERT_EQ(Read(state, MarineFixture("marine-bin/grouped_25_records.bin"), prompts).Status,
              LoadStatus::Loaded);
    EXPECT_TRUE(prompts.History().empty()) << "the counters reach the run of 10";
    EXPECT_EQ(state.NumCanali, 10);
    ASSERT_EQ(state.NumDati, 3);
    for (int k = 1; k <= 3; ++k)
    {
        SCOPED_TRACE(k);
        const DatoMisura& d = state.Dati(k);
        // Datum 3 stops at channel 5, so its expected current is 2 + 3 + 5 / 8 = 5.625, against 2
        // + 1 + 10 / 8 = 4.25 for datum 1.
        const int channels = k < 3 ? 10 : 5;
        const auto datum = static_cast<float>(k);
        EXPECT_EQ(d.NumeroFile, 1);
        EXPECT_EQ(d.XA, 0.0f);
        EXPECT_EQ(d.XB, 5.0f);
        EXPECT_EQ(d.Profondita, 10.0f + datum);
        // The sum is done in float and then widened, as the value read from the file is. Writing
        // 45.001 as a double would differ in the low digits and fail the exact comparison.
        EXPECT_EQ(d.Latitudine, static_cast<double>(45.0f + 0.001f * datum));
        EXPECT_EQ(d.Longitudine, static_cast<double>(9.1f));
        EXPECT_EQ(d.UTMx, 0.0);
        EXPECT_EQ(d.UTMy, 0.0);
        // The current is the datum's last channel's, and its second reading the negation.
        EXPECT_EQ(d.Corrente1, 2.0f + datum + static_cast<float>(channels) / 8.0f);
        EXPECT_EQ(d.Corrente2, -d.Corrente1);
        EXPECT_FALSE(d.DataOra.has_value());
        for (int c = 1; c <= 10; ++c)
        {
            const auto i = static_cast<std::size_t>(c);
            const bool read = c <= channels;
            const auto channel = static_cast<float>(c);
            EXPECT_EQ(d.RhoCanale[i], read ? 100.0f * datum + channel : 0.0f) << c;
            EXPECT_EQ(d.Tensione1[i], read ? channel / 4.0f + datum : 0.0f) << c;
            EXPECT_EQ(d.Tensione2[i], -d.Tensione1[i]) << c;
            // Channel c sets electrodes c and c + 1.
            EXPECT_EQ(d.XPotenziale[i], c <= channels + 1 ? 8.0f + 2.0f * channel : 0.0f) << c;
        }
        // Electrode 11 is beyond the loop over channels: it is set by channel 10 alone, to 8 + 2 *
        // 11 = 30. The five channels of datum 3 reach no further than electrode 6, so there it
        // stays 0.
        EXPECT_EQ(d.XPotenziale[11], k < 3 ? 30.0f : 0.0f);
    }
}

TEST(MarineBinaryReaderTest, OnlyTheFirstRunOfPositionsIsRead)
{
    // Pointers to members let one body check both settings of PosizioniUTM. The same two values of
    // a record land in Latitudine and Longitudine, or in UTMy and UTMx, in that order: northing
    // goes with latitude.
    struct Case
    {
        bool utm;
        double DatoMisura::*first;
        double DatoMisura::*second;
    };
    for (const Case& c : {Case{false, &DatoMisura::Latitudine, &DatoMisura::Longitudine},
                          Case{true, &DatoMisura::UTMy, &DatoMisura::UTMx}})
    {
        SCOPED_TRACE(c.utm);
        MarineState state = test::NewMarineState();
        // Has to be set before the read, because the reader picks the destination fields while it
        // stores each position.
        state.PosizioniUTM = c.utm;
        ASSERT_EQ(Read(state, MarineFixture("marine-bin/range_before_and_after.bin")).Status,
                  LoadStatus::Loaded);
        // Three records before the first latitude, and from the first zero after it on (even
        // though the last ten have positions again) are left out.
        ASSERT_EQ(state.NumDati, 2);
        // Resistivities in the fixture are 100 * datum + channel. Finding 101 first and 210 last
        // shows that the records left out at both ends did not shift the channels.
        EXPECT_EQ(state.Dati(1).RhoCanale[1], 101.0f);
        EXPECT_EQ(state.Dati(2).RhoCanale[10], 210.0f);
        EXPECT_EQ(state.Dati(1).*c.first, static_cast<double>(45.001f));
        EXPECT_EQ(state.Dati(1).*c.second, static_cast<double>(9.1f));
        EXPECT_EQ(state.Dati(2).*c.first, static_cast<double>(45.002f));
        // The pair that was not chosen keeps its zero: reading does not convert between degrees
        // and UTM.
        EXPECT_EQ(state.Dati(1).*(c.utm ? &DatoMisura::Latitudine : &DatoMisura::UTMy), 0.0);
        // Channel 4 of datum 2 has no longitude: it stays as a new element is.
        EXPECT_EQ(state.Dati(2).RhoCanale[4], 0.0f);
        EXPECT_EQ(state.Dati(2).Tensione1[4], 0.0f);
        EXPECT_EQ(state.Dati(2).RhoCanale[5], 205.0f);
        EXPECT_EQ(state.Dati(2).XPotenziale[5], 18.0f) << "channel 4's N is channel 5's M";
    }
}

TEST(MarineBinaryReaderTest, ChannelCountAskedWhenTheCountersGoFurther)
{
    struct Case
    {
        const char* answer;
        int numCanali; // 0: refused
        std::int32_t numDati;
    };
    // The same records are cut into data of the answered size, the last one possibly short: 8
    // channels give 3 data, 10 give 2 and 2 give 10. An empty answer acts as the proposed 10 and
    // 8.5 as 8, while text, an overflowing number and anything outside 1 to 10 are refused.
    const std::vector<Case> cases = {
        {"8", 8, 3}, {"", 10, 2},   {"8.5", 8, 3},   {" 2", 2, 10}, {"11", 0, 0},
        {"0", 0, 0}, {"abc", 0, 0}, {"1e400", 0, 0}, {"-3", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        MarineState state = test::NewMarineState();
        // A count that none of the answers gives, so a refusal that overwrote NumCanali would
        // show, as would a load that failed to set it.
        state.NumCanali = 4;
        ScriptedPrompts prompts;
        prompts.AnswerInput(c.answer);
        const LoadResult result =
            Read(state, MarineFixture("marine-bin/counters_to_12.bin"), prompts);
        ASSERT_EQ(prompts.History().size(), 1u);
        const ScriptedPrompts::Shown& shown = prompts.History()[0];
        EXPECT_EQ(shown.kind, ScriptedPrompts::Kind::Input);
        EXPECT_EQ(shown.text, "N. Channel");
        EXPECT_EQ(shown.title, "Set Channel Number");
        EXPECT_EQ(shown.defaultText, "10");
        if (c.numCanali == 0)
        {
            EXPECT_EQ(result.Status, LoadStatus::Failed);
            EXPECT_NE(result.Reason.find("is not from 1 to 10"), std::string::npos)
                << result.Reason;
            EXPECT_EQ(state.NumCanali, 4);
            EXPECT_EQ(state.NumDati, 0);
            continue;
        }
        ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
        EXPECT_EQ(state.NumCanali, c.numCanali);
        ASSERT_EQ(state.NumDati, c.numDati);
        // Records follow one another into the channels, whatever the count.
        EXPECT_EQ(state.Dati(2).RhoCanale[1],
                  c.numCanali == 8 ? 109.0f : (c.numCanali == 10 ? 201.0f : 103.0f));
    }
}

// The last channels of successive data are 10 s apart, so datum k is expected at 10:00:02 plus 10
// * (k - 1) s, which is 10:00:52 for datum 6.
TEST(MarineBinaryReaderTest, TimeOfTheLastChannelOfEachDatum)
{
    MarineState state = test::NewMarineState();
    ASSERT_EQ(Read(state, MarineFixture("marine-bin/timed_6_data.bin")).Status, LoadStatus::Loaded);
    ASSERT_EQ(state.NumDati, 6);
    for (const auto& [datum, time] : std::vector<std::pair<int, const char*>>{
             {1, "10:00:02"}, {2, "10:00:12"}, {6, "10:00:52"}})
    {
        ASSERT_TRUE(state.Dati(datum).DataOra.has_value()) << datum;
        EXPECT_EQ(ShortDateText(*state.Dati(datum).DataOra), "14/06/2021") << datum;
        EXPECT_EQ(TimeOfDayText(*state.Dati(datum).DataOra), time) << datum;
    }
}

TEST(MarineBinaryReaderTest, RealLandFilesHaveNoPosition)
{
    RESIVO_REQUIRE_SAMPLES();
    MarineState state = test::NewMarineState();
    // Good data are loaded first so that the snapshot has something to lose: a reader that cleared
    // the state before finding the file unusable would be caught.
    ASSERT_EQ(Read(state, MarineFixture("marine-bin/three_data_a.bin")).Status, LoadStatus::Loaded);
    const std::string before = MarineSnapshot(state);
    for (const char* file : {"syscal-bin/resipy-parser/syscal-bin.bin",
                             "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin",
                             "syscal-bin/reda-02_data_normal_thinned/data.bin",
                             "syscal-bin/reda-07_tdip-data_syscal_ip/data_normal.bin",
                             "syscal-bin/reda-data_syscal_rollalong/profile_1.bin",
                             "syscal-bin/reda-data_syscal_rollalong/profile_2.bin"})
    {
        ScriptedPrompts prompts;
        const LoadResult result = Read(state, (test::SamplesFolder() / file).string(), prompts);
        EXPECT_EQ(result.Status, LoadStatus::Failed) << file;
        EXPECT_EQ(result.Reason, "no record with a position") << file;
        // The refusal has to come before the channel question, so the user is not asked about a
        // file that cannot be read.
        EXPECT_TRUE(prompts.History().empty()) << file;
        EXPECT_EQ(MarineSnapshot(state), before) << file;
    }
}

TEST(MarineBinaryReaderTest, BadFilesAreRefusedAndAddNothing)
{
    test::TempFolder folder;
    const std::string good = test::Slurp(MarineFixture("marine-bin/three_data_a.bin"));
    // One datum with 12 channels, so no change of latitude ends the run before the file does.
    std::vector<SyscalRecordFields> twelve = MarineDatumRecords({.Channels = 12});
    struct Case
    {
        const char* what;
        std::string path;
        const char* reason;
    };
    // Two length checks are told apart: 1046 bytes, 17 past the 1029-byte header, count as too
    // short, whereas 279 bytes past it get the message about whole records, being one byte less
    // than a record needs.
    const std::vector<Case> cases = {
        {"empty", folder.Write("empty.bin", ""), "too short"},
        {"7 bytes", folder.Write("seven.bin", "SYSCAL "), "too short"},
        {"1046 bytes", folder.Write("short.bin", good.substr(0, 1046)), "too short"},
        {"part of a record", folder.Write("part.bin", good.substr(0, 1029 + 279)),
         "it holds no whole record: 279 bytes follow its header"},
        {"missing", folder.File("missing.bin"), "Cannot open file"},
        {"a folder", folder.Path().string(), "Cannot open file"},
        {"no position", MarineFixture("marine-bin/no_position.bin"), "no record with a position"},
        // The run of equal latitudes stops at the last record: 12, beyond the channels.
        {"run of 12", folder.Write("twelve.bin", MarineFile(twelve)),
         "the channel count 12 is not from 1 to 10"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a freshly loaded state, so a change made by one bad file cannot hide or
        // cause a failure in the next.
        MarineState state = test::NewMarineState();
        ASSERT_EQ(Read(state, MarineFixture("marine-bin/three_data_a.bin")).Status,
                  LoadStatus::Loaded);
        const std::string before = MarineSnapshot(state);
        const LoadResult result = Read(state, c.path);
        EXPECT_EQ(result.Status, LoadStatus::Failed);
        EXPECT_NE(result.Reason.find(c.reason), std::string::npos) << result.Reason;
        EXPECT_EQ(MarineSnapshot(state), before);
    }
}

TEST(MarineBinaryReaderTest, AFileCutShortKeepsItsWholeRecords)
{
    test::TempFolder folder;
    // Three data of ten 280-byte records.
    const std::string good = test::Slurp(MarineFixture("marine-bin/three_data_a.bin"));
    // The uncut file read in full serves as the reference for the channels that survive a cut.
    MarineState whole = test::NewMarineState();
    ASSERT_EQ(Read(whole, MarineFixture("marine-bin/three_data_a.bin")).Status, LoadStatus::Loaded);
    struct Case
    {
        const char* what;
        std::string bytes;
        std::size_t left;
        int lastChannel;
    };
    // Cutting 100 bytes leaves 280 - 100 = 180 bytes of record 30, so datum 3 ends at channel 9.
    // Cutting 281 removes record 30 and one byte of record 29, leaving 279 bytes and channel 8 as
    // the last. The incomplete tail is reported in BytesLeft and is no reason to refuse the file.
    const std::vector<Case> cases = {
        {"100 bytes cut off", good.substr(0, good.size() - 100), 180, 9},
        {"one record and one byte cut off", good.substr(0, good.size() - 281), 279, 8},
        {"one byte more", good + "x", 1, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MarineState state = test::NewMarineState();
        const MarineLoadResult result = Read(state, folder.Write("cut.bin", c.bytes));
        ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
        EXPECT_EQ(result.BytesLeft, c.left);
        ASSERT_EQ(state.NumDati, 3);
        // The count comes from the first run, which is whole, so the shortened third datum does
        // not lower it.
        EXPECT_EQ(state.NumCanali, 10);
        EXPECT_EQ(state.Dati(1).RhoCanale, whole.Dati(1).RhoCanale);
        // The third datum ends at the last whole record.
        for (int channel = 1; channel <= 10; ++channel)
        {
            const auto i = static_cast<std::size_t>(channel);
            EXPECT_EQ(state.Dati(3).RhoCanale[i],
                      channel <= c.lastChannel ? whole.Dati(3).RhoCanale[i] : 0.0f)
                << channel;
        }
    }
    EXPECT_EQ(Read(whole, MarineFixture("marine-bin/three_data_a.bin")).BytesLeft, 0u);
}

TEST(MarineBinaryReaderTest, OddValuesAreReadAsTheyStand)
{
    test::TempFolder folder;
    // A run that reaches the end of the file: five records, counters 1..5, one datum.
    MarineState state = test::NewMarineState();
    EXPECT_EQ(ReadRecords(state, folder, MarineDatumRecords({.Channels = 5})), "");
    EXPECT_EQ(state.NumCanali, 5);
    EXPECT_EQ(state.NumDati, 1);

    // Single-channel data, every latitude its own: the run counts from the second record, so
    // 2 is proposed against the counter 1, and taken as it stands.
    std::vector<test::MarineDatumSpec> singles;
    // Four records with four different latitudes. Taking the proposed 2 as the channel count pairs
    // them up, which gives 4 / 2 = 2 data although each record was a datum of its own.
    for (int d = 1; d <= 4; ++d)
    {
        singles.push_back(
            {.Datum = d, .Channels = 1, .Latitude = 45.0f + 0.001f * static_cast<float>(d)});
    }
    // A new state for each part, so that its counts cannot be left over from the previous read.
    state = test::NewMarineState();
    EXPECT_EQ(ReadRecords(state, folder, test::MarineRecords(singles)), "2");
    EXPECT_EQ(state.NumCanali, 2);
    EXPECT_EQ(state.NumDati, 2);

    // Counters that read negative (written beyond 16 bits) never match: the run is proposed.
    std::vector<SyscalRecordFields> records = test::MarineRecords(
        {{.Datum = 1},
         {.Datum = 2, .Latitude = std::numeric_limits<float>::quiet_NaN(), .Longitude = 1e30f}});
    for (SyscalRecordFields& r : records)
    {
        // This is how 40000 reads in a signed 16-bit field: 40000 - 65536 = -25536.
        r.Counter = -25536;
    }
    state = test::NewMarineState();
    EXPECT_EQ(ReadRecords(state, folder, records), "10");
    ASSERT_EQ(state.NumDati, 2);
    // NaN compares unequal even to itself, so EXPECT_EQ could not check it. A NaN latitude is not
    // zero either, and the datum is kept.
    EXPECT_TRUE(std::isnan(state.Dati(2).Latitudine));
    EXPECT_EQ(state.Dati(2).Longitudine, static_cast<double>(1e30f));
}

} // namespace
} // namespace resivo
