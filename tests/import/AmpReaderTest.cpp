/*
 * Builds small AMP files as text, writes them to a temporary folder and reads them back through
 * the path in FileDati. The line builders make rows for either coordinate layout, and AmpText adds
 * a header whose count, layout and spacing can be made to disagree with the rows. The tests then
 * check electrode numbers, origin and values, or the reason a file is refused.
 */
#include "import/AmpReader.h"

#include "common/NumberText.h"
#include "import/FormatRecognition.h"
#include "import/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::TempFolder;

// One data line of three coordinates per electrode (x only; y = 1, z = 2), TAB-separated;
// `m` and `q2` are fields 21 and 22.
std::string Line3(std::array<double, 4> x, const std::string& m = "N/A",
                  const std::string& q2 = "N/A", double q = 0.1)
{
    std::string line = "1\t0";
    for (const double v : x)
    {
        line += "\t" + PlainText(v) + "\t1\t2";
    }
    // Two opening fields and twelve coordinates come first, so 100 is field 15 and `q` is field
    // 18. Adding or dropping a field here would move `m` and `q2` off 21 and 22.
    line += "\t100\t0.25\t42\t" + PlainText(q) + "\t0\t0\t" + m + "\t" + q2;
    return line;
}

// One data line of one coordinate per electrode, blank-separated; fields 14 and 15 last.
std::string Line1(std::array<double, 4> x)
{
    std::string line = "1 0";
    for (const double v : x)
    {
        line += " " + PlainText(v);
    }
    return line + " 100 0.25 42 0.1 0 0 0 N/A N/A";
}

// An AMP file with twelve header lines: counts on line 5, layout on 9, spacing on 10.
std::string AmpText(const std::vector<std::string>& data, const std::string& layout = "XYZ:3",
                    const std::string& spacing = "5", long count = -1, int headerLines = 12)
{
    if (count < 0)
    {
        count = static_cast<long>(data.size());
    }
    std::string text = "Filename: line.amp\r\nInstrument: x\r\nDate: 2020\r\nOperator: y\r\n"
                       "Counts = " +
                       std::to_string(headerLines) + " " + std::to_string(count) +
                       " 0\r\nA\r\nB\r\nC\r\nGeometry = :" + layout +
                       "\r\nElectrode spacing = " + spacing + "\r\n";
    for (int k = 11; k <= headerLines; ++k)
    {
        text += "Header line\r\n";
    }
    for (const std::string& line : data)
    {
        text += line + "\r\n";
    }
    return text;
}

std::vector<int> Electrodes(const DataSet& ds, std::int32_t i)
{
    const DatiQuadripolo& q = ds.Quadripoli(i);
    return {q.A, q.B, q.M, q.N};
}

LoadResult Load(DataSet& ds, const TempFolder& folder, const std::string& text)
{
    ds.FileDati = folder.Write("line.amp", text);
    ScriptedPrompts prompts;
    return LeggiAMP(ds, prompts);
}

// With origin 100 and spacing 5, x = 120 gives (120 - 100) / 5 + 1 = 5, while 112.5 gives 3.5 and
// ends as electrode 4. An x of 999999 marks an absent electrode, numbered 0.
TEST(AmpReaderTest, ThreeCoordinatesOriginNumbersAndValues)
{
    TempFolder folder;
    DataSet ds(0);
    ASSERT_EQ(Load(ds, folder,
                   AmpText({Line3({100, 105, 110, 112.5}, "2.5", "0.3"),
                            Line3({999999, 120, 115, 999999})}))
                  .Status,
              LoadStatus::Loaded)
        << ds.InfoSBPanel1;
    EXPECT_FLOAT_EQ(ds.OrigineX, 100.0f);
    EXPECT_FLOAT_EQ(ds.OrigineY, 1.0f);
    EXPECT_FLOAT_EQ(ds.OrigineZ, 2.0f);
    EXPECT_EQ(Electrodes(ds, 1), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Electrodes(ds, 2), (std::vector<int>{0, 5, 4, 0}));
    EXPECT_FLOAT_EQ(ds.Misure(1).I, 100.0f);
    EXPECT_FLOAT_EQ(ds.Misure(1).V, 250.0f);
    EXPECT_FLOAT_EQ(ds.Misure(1).Rho, 42.0f);
    EXPECT_FLOAT_EQ(ds.Misure(1).M, 2.5f);
    EXPECT_FLOAT_EQ(ds.Misure(1).Q, 0.2f);
    // "N/A" leaves M out and Q as field 18.
    EXPECT_FLOAT_EQ(ds.Misure(2).M, 0.0f);
    EXPECT_FLOAT_EQ(ds.Misure(2).Q, 0.1f);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 5);
    // Positions are relative to the origin and on the grid: (4 - 1) x 5 = 15, although the first
    // line has this electrode at 112.5.
    EXPECT_DOUBLE_EQ(ds.Elettrodi(4).X, 15.0);
}

// The origin is the smallest x of both lines, so the first line's numbers depend on a later one.
// With origin 90, x = 100 becomes (100 - 90) / 5 + 1 = 3.
TEST(AmpReaderTest, ASmallerXOnALaterLineNumbersEveryLineFromIt)
{
    TempFolder folder;
    DataSet ds(0);
    ASSERT_EQ(
        Load(ds, folder, AmpText({Line3({100, 105, 110, 115}), Line3({90, 95, 100, 105})})).Status,
        LoadStatus::Loaded);
    EXPECT_FLOAT_EQ(ds.OrigineX, 90.0f);
    EXPECT_EQ(Electrodes(ds, 1), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(Electrodes(ds, 2), (std::vector<int>{1, 2, 3, 4}));
}

// This layout uses the origin already in the data set and leaves it unchanged. For x = 10 and
// spacing 5, origin 0 gives electrode 3 and origin 10 gives electrode 1, hence the shift of 2.
TEST(AmpReaderTest, OneCoordinateCountsFromTheWindowsOrigin)
{
    TempFolder folder;
    for (const float origin : {0.0f, 10.0f})
    {
        SCOPED_TRACE(origin);
        DataSet ds(0);
        ds.OrigineX = origin;
        ASSERT_EQ(Load(ds, folder, AmpText({Line1({10, 15, 20, 25})}, "XYZ:1")).Status,
                  LoadStatus::Loaded)
            << ds.InfoSBPanel1;
        const int shift = origin == 0.0f ? 2 : 0;
        EXPECT_EQ(Electrodes(ds, 1),
                  (std::vector<int>{1 + shift, 2 + shift, 3 + shift, 4 + shift}));
        EXPECT_FLOAT_EQ(ds.OrigineX, origin);
        EXPECT_FLOAT_EQ(ds.Misure(1).V, 250.0f);
    }
}

TEST(AmpReaderTest, BadFilesAreRefusedAndChangeNothing)
{
    const std::string good = Line3({0, 5, 10, 15});
    // Each entry gives a name, the file's content and a part of the expected reason. The binary
    // text needs its explicit length, or it would end at the zero byte. In the last entry 1e6 / 5
    // + 1 = 200001 exceeds 32767.
    test::ExpectEachRefused(
        {
            {"empty", "", "header ends"},
            {"binary", std::string("FILENAME\0\x01\xfe", 11), "header ends"},
            {"unknown layout", AmpText({good}, "XYZ:9"), "XYZ:9"},
            {"every x absent", AmpText({Line3({999999, 999999, 999999, 999999})}), "no data line"},
            {"count of two thousand millions", AmpText({good}, "XYZ:3", "5", 2000000000L),
             "announces"},
            {"shorter than its count", AmpText({good}, "XYZ:3", "5", 2), "announces 2"},
            {"header lines fewer than 10", AmpText({good}, "XYZ:3", "5", 1, 8), "fewer than 10"},
            {"spacing 0", AmpText({good}, "XYZ:3", "0"), "spacing"},
            {"number beyond 16 bits", AmpText({Line3({0, 5, 10, 1e6})}), "Overflow"},
        },
        "bad.amp", [](DataSet& ds, Prompts& prompts) { return LeggiAMP(ds, prompts); });
}

TEST(AmpReaderTest, RecognisedByItsHead)
{
    TempFolder folder;
    DataSet ds(0);
    ds.FileDati = folder.Write("line.amp", "FILENAME" + AmpText({Line3({0, 5, 10, 15})}).substr(8));
    ScriptedPrompts prompts;
    ASSERT_EQ(LeggiFile(ds, prompts).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    EXPECT_EQ(ds.NumMisure, 1);
}

} // namespace
} // namespace resivo
