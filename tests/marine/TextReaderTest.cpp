/*
 * Checks how LeggiFileSysmar turns semicolon-separated marine text into the data of a MarineState.
 * The tests go through ReadText, which sets the file name and count in the state and returns the
 * load result; the data are then checked in the state itself. Input comes from stored fixtures or
 * from text built with Line and written to a temporary folder. The state outlives a call, so a
 * second read adds to the data of the first.
 */
#include "marine/MarineReaders.h"

#include "common/NumberText.h"
#include "marine/MarineTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::MarineFixture;
using test::MarineSnapshot;

LoadResult ReadText(MarineState& state, const std::string& path)
{
    state.NomeFileDati = path;
    // The file count is also the number each datum is stamped with: the column test expects
    // NumeroFile 3.
    state.NumFileLetti = 3;
    return LeggiFileSysmar(state);
}

// A line of `columns` fields, column k holding k + offset (so column 26, the latitude, is
// not 0).
std::string Line(int columns, double offset = 0.0)
{
    std::string line;
    for (int k = 1; k <= columns; ++k)
    {
        // The separator goes before each field but the first, so no empty column trails. With
        // offset 1, column 2 reads 3.
        line += (k > 1 ? ";" : "") + PlainText(k + offset);
    }
    return line;
}

TEST(MarineTextReaderTest, EachColumnGoesToItsField)
{
    for (const bool utm : {false, true})
    {
        SCOPED_TRACE(utm);
        MarineState state = test::NewMarineState();
        state.PosizioniUTM = utm;
        // Starts at another count, so the 10 expected below has to come from the file.
        state.NumCanali = 4;
        ASSERT_EQ(ReadText(state, MarineFixture("marine-txt/three_data.txt")).Status,
                  LoadStatus::Loaded);
        EXPECT_EQ(state.NumCanali, 10);
        ASSERT_EQ(state.NumDati, 3);
        for (int k = 1; k <= 3; ++k)
        {
            SCOPED_TRACE(k);
            // Column j of data line k holds j + 0.5 + 100 (k - 1).
            const double base = 0.5 + 100.0 * (k - 1);
            auto column = [base](int j) { return static_cast<float>(j + base); };
            const DatoMisura& d = state.Dati(k);
            EXPECT_EQ(d.NumeroFile, 3);
            EXPECT_EQ(d.Profondita, column(2));
            EXPECT_EQ(d.XA, column(13));
            EXPECT_EQ(d.XB, column(14));
            for (int c = 1; c <= 10; ++c)
            {
                const auto i = static_cast<std::size_t>(c);
                EXPECT_EQ(d.RhoCanale[i], column(2 + c)) << c;
                // The two voltages of a channel sit side by side: channel 1 in columns 30 and 31,
                // channel 10 in 48 and 49.
                EXPECT_EQ(d.Tensione1[i], column(30 + 2 * (c - 1))) << c;
                EXPECT_EQ(d.Tensione2[i], column(31 + 2 * (c - 1))) << c;
            }
            for (int e = 1; e <= 11; ++e)
            {
                EXPECT_EQ(d.XPotenziale[static_cast<std::size_t>(e)], column(14 + e)) << e;
            }
            // Columns 26 and 27 hold the position in both modes; PosizioniUTM decides which pair
            // of fields takes them.
            EXPECT_EQ(utm ? d.UTMy : d.Latitudine, 26 + base);
            EXPECT_EQ(utm ? d.UTMx : d.Longitudine, 27 + base);
            EXPECT_EQ(utm ? d.Latitudine : d.UTMy, 0.0);
            EXPECT_EQ(d.Corrente1, column(28));
            EXPECT_EQ(d.Corrente2, column(29));
            EXPECT_FALSE(d.DataOra.has_value());
        }
    }
}

TEST(MarineTextReaderTest, EveryDataLineIsReadWhateverTheFileEnding)
{
    test::TempFolder folder;
    std::string body = "DISTANCE;DEPTH";
    for (int k = 1; k <= 100; ++k)
    {
        // The break comes before each line, so the body ends without one and each case adds its
        // own. Depth is 2 + k: 3 on the first data line, 102 on the last.
        body += "\r\n" + Line(27, k);
    }
    // Only what follows the last line varies; the breaks between lines are CR LF in all four
    // cases. Dropping an unterminated last line or counting an empty one would miss the 100.
    for (const auto& [what, text] :
         std::vector<std::pair<const char*, std::string>>{{"no line end", body},
                                                          {"CR LF", body + "\r\n"},
                                                          {"an empty line", body + "\r\n\r\n"},
                                                          {"LF only", body + "\n"}})
    {
        SCOPED_TRACE(what);
        MarineState state = test::NewMarineState();
        ASSERT_EQ(ReadText(state, folder.Write("hundred.txt", text)).Status, LoadStatus::Loaded);
        ASSERT_EQ(state.NumDati, 100);
        EXPECT_EQ(state.Dati(1).Profondita, 3.0f);
        EXPECT_EQ(state.Dati(100).Profondita, 102.0f);
    }
}

TEST(MarineTextReaderTest, OnlyTheFirstRunOfPositionedLinesIsRead)
{
    MarineState state = test::NewMarineState();
    ASSERT_EQ(ReadText(state, MarineFixture("marine-txt/range_and_short_lines.txt")).Status,
              LoadStatus::Loaded);
    // Line 2 has no latitude, line 5 neither, line 6 has one again: lines 3 and 4 are read.
    ASSERT_EQ(state.NumDati, 2);
    EXPECT_EQ(state.Dati(1).Profondita, 2.25f);
    EXPECT_EQ(state.Dati(2).Profondita, 2.75f);
    // Line 4 stops at column 26: no longitude, currents or voltages.
    EXPECT_EQ(state.Dati(2).Latitudine, 26.75);
    EXPECT_EQ(state.Dati(2).Longitudine, 0.0);
    EXPECT_EQ(state.Dati(2).Corrente1, 0.0f);
    EXPECT_EQ(state.Dati(2).Tensione2[10], 0.0f);
    EXPECT_EQ(state.Dati(1).Tensione2[10], 49.25f);
}

TEST(MarineTextReaderTest, WithoutPositionsTheDataLinesAreReadButNeverTheHeader)
{
    MarineState state = test::NewMarineState();
    ASSERT_EQ(ReadText(state, MarineFixture("marine-txt/no_positions.txt")).Status,
              LoadStatus::Loaded);
    ASSERT_EQ(state.NumDati, 2);
    EXPECT_EQ(state.Dati(1).Profondita, 2.0f);
    EXPECT_EQ(state.Dati(1).Latitudine, 0.0);
    EXPECT_EQ(state.Dati(1).Longitudine, 27.0);
    // A line of 20 columns: E6 is column 20, everything after it 0.
    const DatoMisura& d = state.Dati(2);
    EXPECT_EQ(d.XPotenziale[6], 20.5f);
    EXPECT_EQ(d.XPotenziale[7], 0.0f);
    EXPECT_EQ(d.Longitudine, 0.0);
    EXPECT_EQ(d.Tensione1[1], 0.0f);
}

TEST(MarineTextReaderTest, BadLinesReadAsZeroOrRefuseTheFile)
{
    test::TempFolder folder;
    const std::string header = "DISTANCE;DEPTH\r\n";
    // Column 2 of the data line holds `depth`; the line is otherwise Line(49).
    auto withDepth = [&](const std::string& depth)
    {
        std::string line = Line(49);
        // The first ";2;" is column 2, and + 1 steps over its separator. If the text were not
        // found, npos + 1 would wrap to 0 and column 1 would be overwritten instead.
        line.replace(line.find(";2;") + 1, 1, depth);
        return header + line + "\r\n";
    };
    struct Case
    {
        const char* what;
        std::string text;
        std::int32_t numDati; // -1: refused
        float depth;
    };
    // 1e400 does not fit a double and reads as 0, like text. 1e39 fits a double but not a float,
    // whose limit is about 3.4e38, and that refuses the whole file.
    const std::vector<Case> cases = {
        {"text in a number column", withDepth("abc"), 1, 0.0f},
        {"beyond a double", withDepth("1e400"), 1, 0.0f},
        {"a number after blanks", withDepth(" 7.5x"), 1, 7.5f},
        {"3 columns", header + "1;2;3\r\n", 1, 2.0f},
        {"80 columns", header + Line(80) + "\r\n", 1, 2.0f},
        {"header only", header, 0, 0.0f},
        {"beyond a single", withDepth("1e39"), -1, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MarineState state = test::NewMarineState();
        // Three data are loaded first, to show that an accepted file appends as datum 4 and a
        // refused one leaves the state unchanged.
        ASSERT_EQ(ReadText(state, MarineFixture("marine-txt/three_data.txt")).Status,
                  LoadStatus::Loaded);
        const std::string before = MarineSnapshot(state);
        const LoadResult result = ReadText(state, folder.Write("bad.txt", c.text));
        if (c.numDati < 0)
        {
            EXPECT_EQ(result.Status, LoadStatus::Failed);
            EXPECT_NE(result.Reason.find("line 2: Overflow"), std::string::npos) << result.Reason;
            EXPECT_EQ(MarineSnapshot(state), before);
            continue;
        }
        ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
        ASSERT_EQ(state.NumDati, 3 + c.numDati);
        if (c.numDati > 0)
        {
            EXPECT_EQ(state.Dati(4).Profondita, c.depth);
        }
    }
    MarineState state = test::NewMarineState();
    const LoadResult missing = ReadText(state, folder.File("missing.txt"));
    EXPECT_EQ(missing.Status, LoadStatus::Failed);
    EXPECT_NE(missing.Reason.find("Cannot open file"), std::string::npos) << missing.Reason;
}

} // namespace
} // namespace resivo
