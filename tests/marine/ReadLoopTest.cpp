/*
 * Tests how measurement files are read into a MarineState, from the choice between the text and
 * the binary reader to the report of what failed. LeggiFile reads the one file named in
 * NomeFileDati, while BatOperation takes a list, replaces the data held and returns a summary text
 * with the files not read. Small files written to a temporary folder supply the odd inputs, and
 * stored fixtures supply the binary records.
 */
#include "marine/MarineReaders.h"

#include "marine/MarineTestSupport.h"
#include "platform/BusyCursor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::MarineFixture;

// A text export of one datum whose depth is 4 after the given first line.
std::string OneDatumExport(const std::string& header)
{
    // The row gets 27 fields, 0;4;3;4;5 and so on up to 27: distance 0, depth 4, then each column
    // from the third holding its own number.
    std::string line = "0;4";
    for (int k = 3; k <= 27; ++k)
    {
        line += ";" + std::to_string(k);
    }
    return header + "\r\n" + line + "\r\n";
}

TEST(MarineReadLoopTest, FirstEightBytesChooseTheReader)
{
    test::TempFolder folder;
    struct Case
    {
        const char* what;
        std::string bytes;
        bool text;
    };
    // DISTANCE is exactly eight letters, so the match ignores case but must begin at byte 0:
    // XDISTANCE offers XDISTANC and goes to the binary reader. DISTA is shorter than the eight
    // bytes compared.
    const std::vector<Case> cases = {
        {"upper case", OneDatumExport("DISTANCE;DEPTH"), true},
        {"lower case", OneDatumExport("distance;depth"), true},
        {"mixed case", OneDatumExport("DiStAnCe;Depth"), true},
        {"word later in the line", OneDatumExport("XDISTANCE;DEPTH"), false},
        {"five bytes", "DISTA", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MarineState state = test::NewMarineState();
        state.NomeFileDati = folder.Write("choice.dat", c.bytes);
        ScriptedPrompts prompts;
        const LoadResult result = LeggiFile(state, prompts);
        if (c.text)
        {
            ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
            ASSERT_EQ(state.NumDati, 1);
            EXPECT_EQ(state.Dati(1).Profondita, 4.0f);
        }
        else
        {
            // The binary reader finds no header and whole records in these few bytes.
            EXPECT_EQ(result.Status, LoadStatus::Failed);
            EXPECT_NE(result.Reason.find("too short"), std::string::npos) << result.Reason;
        }
    }
    MarineState state = test::NewMarineState();
    state.NomeFileDati = folder.File("missing.bin");
    ScriptedPrompts prompts;
    EXPECT_NE(LeggiFile(state, prompts).Reason.find("Cannot open file"), std::string::npos);
    // A folder exists but holds no bytes to read, and it must give the same reason as a missing
    // path instead of passing for an empty file.
    state.NomeFileDati = folder.Path().string();
    EXPECT_NE(LeggiFile(state, prompts).Reason.find("Cannot open file"), std::string::npos);
    EXPECT_EQ(state.NumDati, 0);
}

TEST(MarineReadLoopTest, FilesFollowOneAnotherAndFailuresAreReported)
{
    test::TempFolder folder;
    const std::string a = MarineFixture("marine-bin/three_data_a.bin");
    const std::string b = MarineFixture("marine-bin/three_data_b.bin");
    MarineState state = test::NewMarineState();
    ScriptedPrompts prompts;
    MarineReadReport report = BatOperation(state, {a, b}, prompts);
    EXPECT_EQ(report.Donelbl, "Read  6 meas.");
    EXPECT_TRUE(report.NotRead.empty());
    ASSERT_EQ(state.NumDati, 6);
    EXPECT_EQ(state.NumFileLetti, 2);
    // File numbers count from 1 in list order: datum 3 is the last of the first file, datum 4 the
    // first of the second.
    EXPECT_EQ(state.Dati(3).NumeroFile, 1);
    EXPECT_EQ(state.Dati(4).NumeroFile, 2);
    // The sum is made in float and then widened, because the expected value must carry the float
    // rounding; the double 45.011 would not compare equal.
    EXPECT_EQ(state.Dati(4).Latitudine, static_cast<double>(45.01f + 0.001f));
    EXPECT_FALSE(BusyPointer()) << "the hourglass is put back";

    // Each read starts from no data; files that fail are listed with their reasons and still
    // count in the file numbers.
    const std::string five = folder.Write("five.bin", "DISTA");
    const std::string missing = folder.File("missing.bin");
    const std::string none = MarineFixture("marine-bin/no_position.bin");
    // The state still holds six data here, so a total of six and not twelve shows the restart. The
    // two good files stand second and fifth in the list, hence the file numbers 2 and 5 below.
    report = BatOperation(state, {five, a, missing, none, b}, prompts);
    EXPECT_EQ(report.Donelbl, "Read  6 meas.");
    ASSERT_EQ(report.NotRead.size(), 3u);
    EXPECT_EQ(report.NotRead[0].Path, five);
    EXPECT_NE(report.NotRead[0].Reason.find("too short"), std::string::npos);
    EXPECT_EQ(report.NotRead[1].Path, missing);
    EXPECT_NE(report.NotRead[1].Reason.find("Cannot open file"), std::string::npos);
    EXPECT_EQ(report.NotRead[2].Path, none);
    EXPECT_EQ(report.NotRead[2].Reason, "no record with a position");
    ASSERT_EQ(state.NumDati, 6);
    EXPECT_EQ(state.Dati(1).NumeroFile, 2);
    EXPECT_EQ(state.Dati(6).NumeroFile, 5);

    // An empty list still counts as a read: the six data held are dropped.
    EXPECT_EQ(BatOperation(state, {}, prompts).Donelbl, "Read  0 meas.");
    EXPECT_EQ(state.NumDati, 0);
}

TEST(MarineReadLoopTest, AFewerChannelReadShowsNothingOfTheEarlierFile)
{
    MarineState state = test::NewMarineState();
    ScriptedPrompts prompts;
    BatOperation(state, {MarineFixture("marine-bin/three_data_a.bin")}, prompts);
    // This 3.5 proves that channel 10 was filled by the first read; without it the zeros checked
    // below would show nothing.
    ASSERT_EQ(state.Dati(1).Tensione1[10], 10.0f / 4.0f + 1.0f);
    BatOperation(state, {MarineFixture("marine-bin/eight_channels.bin")}, prompts);
    EXPECT_EQ(state.NumCanali, 8);
    ASSERT_EQ(state.NumDati, 3);
    for (int k = 1; k <= 3; ++k)
    {
        const DatoMisura& d = state.Dati(k);
        // Channel 8 is the last one the second file has, with 13, 14 and 15 for data 1 to 3.
        EXPECT_EQ(d.Tensione1[8], 2.0f + 10.0f + k) << k;
        for (const std::size_t c : {9u, 10u})
        {
            EXPECT_EQ(d.Tensione1[c], 0.0f) << k;
            EXPECT_EQ(d.Tensione2[c], 0.0f) << k;
            EXPECT_EQ(d.RhoCanale[c], 0.0f) << k;
        }
        // The positions are checked from index 10, one further than the voltages, which must be
        // zero from channel 9 on.
        EXPECT_EQ(d.XPotenziale[10], 0.0f) << k;
        EXPECT_EQ(d.XPotenziale[11], 0.0f) << k;
    }
}

TEST(MarineReadLoopTest, PathOfAFileOfAFolder)
{
    EXPECT_EQ(MarineDataPath("/survey/day1", "a.bin"), "/survey/day1/a.bin");
    // The root already ends in a separator, so no second one is added.
    EXPECT_EQ(MarineDataPath("/", "a.bin"), "/a.bin");
}

} // namespace
} // namespace resivo
