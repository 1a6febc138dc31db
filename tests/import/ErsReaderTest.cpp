/*
 * Runs LeggiERS on small ERS files that ErsText and ErsLine compose and TempFolder writes to disk.
 * A test puts the path in DataSet::FileDati, calls the reader, then checks the status and what the
 * same DataSet now holds. Reading into a filled DataSet joins the new data to the old, so the
 * append test builds on its first load. The last test goes through LeggiFile, where the head of
 * the file has to lead to this reader.
 */
#include "import/ErsReader.h"

#include "import/FormatRecognition.h"
#include "import/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::TempFolder;

// An ERS file: nine header lines (count, spacing and IP on lines 6, 7 and 9), a line that is
// passed over, the profile marker and the data lines as given.
std::string ErsText(const std::vector<std::string>& data, const std::string& spacing = "5",
                    const std::string& ip = "0", long count = -1)
{
    // A negative count announces as many records as there are data lines; a test that wants header
    // and data to disagree passes its own, such as 3 for one line.
    if (count < 0)
    {
        count = static_cast<long>(data.size());
    }
    std::string text = "[ERSMODE]\r\nVersion=2\r\nName=line\r\nDate=2020\r\nMode=1\r\n"
                       "Records=" +
                       std::to_string(count) + "\r\nSpacing=" + spacing + "\r\nUnit=m\r\nIP=" + ip +
                       "\r\n[Extra]\r\n  [Profile=0]  \r\n";
    for (const std::string& line : data)
    {
        text += line + "\r\n";
    }
    return text;
}

// A data line: an eight-character prefix, then the readings and A, M, N, B.
std::string ErsLine(int a, int m, int n, int b, const std::string& readings = "10 -10 5 -5 0 40 60")
{
    // Thirteen fields follow the prefix: seven readings, two zeros and four electrode numbers.
    // Other readings must also be seven, or the electrode numbers move to other positions.
    return "09:15:22 " + readings + " 0 0 " + std::to_string(a) + " " + std::to_string(m) + " " +
           std::to_string(n) + " " + std::to_string(b);
}

LoadResult Read(DataSet& ds, const ReadOptions& options = {})
{
    ScriptedPrompts prompts;
    return LeggiERS(ds, prompts, options);
}

TEST(ErsReaderTest, ValuesElectrodesAndHeader)
{
    TempFolder folder;
    DataSet ds(0);
    // The prefix touches the first reading: only the dropped characters keep them apart.
    ds.FileDati = folder.Write(
        "line.ers",
        ErsText({"01:02:03105 -95 20 -20 5 100 300 0 0 1 2 3 4", ErsLine(2, 3, 4, 5)}, "5", "1"));
    ASSERT_EQ(Read(ds).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    ASSERT_EQ(ds.NumMisure, 2);
    // The expected values agree with half differences, (105 - -95) / 2 = 100 and (20 - -20) / 2 =
    // 20, and with the mean (100 + 300) / 2 = 200 for Rho.
    EXPECT_FLOAT_EQ(ds.Misure(1).V, 100.0f);
    EXPECT_FLOAT_EQ(ds.Misure(1).I, 20.0f);
    EXPECT_FLOAT_EQ(ds.Misure(1).Rho, 200.0f);
    const DatiQuadripolo& q = ds.Quadripoli(1);
    EXPECT_EQ((std::vector<int>{q.A, q.M, q.N, q.B}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ds.DatiIP, 1);
    EXPECT_FLOAT_EQ(ds.PassoMedio, 5.0f);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 5);
    EXPECT_EQ(ds.NumElettrodi, 5);
    EXPECT_EQ(ds.NumColonne, 8);
    EXPECT_EQ(ds.TipoAcquisizione, 3);
    for (std::int16_t e = 1; e <= 5; ++e)
    {
        EXPECT_DOUBLE_EQ(ds.Elettrodi(e).X, 5.0 * (e - 1));
        EXPECT_EQ(ds.Elettrodi(e).Numero, e);
    }
}

TEST(ErsReaderTest, AppendPlacesOnlyTheNewElectrodesAndKeepsNumbersNotAboveZero)
{
    TempFolder folder;
    DataSet ds(0);
    std::vector<std::string> first;
    for (int a = 1; a <= 21; ++a)
    {
        first.push_back(ErsLine(a, a + 1, a + 2, a + 3));
    }
    ds.FileDati = folder.Write("first.ers", ErsText(first));
    ASSERT_EQ(Read(ds).Status, LoadStatus::Loaded);
    ASSERT_EQ(ds.UltimoElettrodo, 24);

    ds.FileDati =
        folder.Write("second.ers", ErsText({ErsLine(1, 2, 3, 4), ErsLine(0, -3, 1, 24)}, "2"));
    // 24 is added to electrode numbers above zero, so 1 becomes 25 and 24 becomes 48, while 0 and
    // -3 stay. 115 is the X of the first new electrode, the place electrode 24 already has at 23 *
    // 5.
    ASSERT_EQ(Read(ds, {24, 115.0f, false}).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    EXPECT_EQ(ds.NumMisure, 23);
    EXPECT_EQ(ds.UltimoElettrodo, 48);
    EXPECT_DOUBLE_EQ(ds.Elettrodi(25).X, 115.0);
    // 120 is 115 plus the first file's step of 5; the second file's spacing of 2 would give 117.
    EXPECT_DOUBLE_EQ(ds.Elettrodi(26).X, 120.0);
    EXPECT_DOUBLE_EQ(ds.Elettrodi(24).X, 115.0);
    EXPECT_DOUBLE_EQ(ds.Elettrodi(1).X, 0.0);
    const DatiQuadripolo& q = ds.Quadripoli(23);
    EXPECT_EQ((std::vector<int>{q.A, q.M, q.N, q.B}), (std::vector<int>{0, -3, 25, 48}));
    // Line 7 sets the average step; the spacing the electrodes were placed at stays.
    EXPECT_FLOAT_EQ(ds.PassoMedio, 2.0f);
    EXPECT_FLOAT_EQ(ds.PassoOriginale, 5.0f);
}

TEST(ErsReaderTest, BadFilesAreRefusedAndChangeNothing)
{
    const std::string good = ErsLine(1, 2, 3, 4);
    std::string noMarker = ErsText({good});
    noMarker.replace(noMarker.find("[Profile=0]"), 11, "[Profile=1]");
    // The binary head needs its explicit length of 12, since a plain C string would end at the
    // zero byte. 2000000000 still fits a signed 32-bit integer, so that case turns on the
    // announced count; 40000 is past 32767, the top of a signed 16-bit number.
    test::ExpectEachRefused(
        {
            {"empty", "", "header ends"},
            {"truncated header", "[ERSMODE]\r\nA=1\r\nB=2\r\n", "header ends"},
            {"binary", std::string("[ERSMODE\0\xff\x01\x02", 12), "header ends"},
            {"no profile marker", noMarker, "[Profile=0]"},
            {"count of two thousand millions", ErsText({good}, "5", "0", 2000000000L), "announces"},
            {"shorter than its count", ErsText({good}, "5", "0", 3), "announces 3"},
            {"no data lines", ErsText({}, "5", "0", 0), "no data lines"},
            {"spacing 0", ErsText({good}, "0"), "spacing"},
            {"no electrode above 0", ErsText({ErsLine(0, -1, 0, -2)}), "no data line"},
            {"electrode beyond 16 bits", ErsText({ErsLine(1, 2, 3, 40000)}), "Overflow"},
        },
        "bad.ers", [](DataSet& ds, Prompts& prompts) { return LeggiERS(ds, prompts); });
}

TEST(ErsReaderTest, RecognisedByItsHead)
{
    TempFolder folder;
    DataSet ds(0);
    ds.FileDati = folder.Write("line.ers", ErsText({ErsLine(1, 2, 3, 4)}));
    ScriptedPrompts prompts;
    ASSERT_EQ(LeggiFile(ds, prompts).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    EXPECT_EQ(ds.NumMisure, 1);
    EXPECT_EQ(ds.AStBarPanel(1), "Elec. 4");
}

} // namespace
} // namespace resivo
