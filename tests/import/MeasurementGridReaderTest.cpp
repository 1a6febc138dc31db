/*
 * Checks how a text grid of measurements, one header line and then fourteen values a line, becomes
 * electrodes, quadrupoles and measurements in a DataSet. The helpers build the grid as text and a
 * TempFolder holds it as a real file. Apart from the roll-along test, which has to pass a shift to
 * CaricaDaGrigliaMIsure itself, the loads go through CaricaFileDati. Electrode numbers start at 1,
 * and 0 stands for a remote electrode.
 */
#include "import/MeasurementGridReader.h"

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

// With its line end the text is 43 characters long, and the blank-line case below cuts exactly
// that many off a grid, so a change here must be carried over to that substr.
const char* const kHeader = "Num. A B M N V I V/I K Rho m q Array Skip\r\n";

// One grid line: number, electrodes, V 12.5, I 100, V/I 0.125, K, Rho, m, q, array, skip.
std::string GridLine(int number, std::array<int, 4> abmn, const std::string& rest = {})
{
    std::string line = std::to_string(number);
    for (const int e : abmn)
    {
        line += " " + std::to_string(e);
    }
    // A caller's rest must start with a space and bring the nine values after N to reach fourteen.
    // The default puts the line number in Skip.
    return line +
           (rest.empty() ? " 12.5 100 .125 6.283 340 2.5 .75 6 " + std::to_string(number) : rest) +
           "\r\n";
}

// A Wenner line over electrodes first .. last, one line per a = 1 and each start.
std::string Grid(int lines, int last)
{
    std::string text = kHeader;
    for (int k = 1; k <= lines; ++k)
    {
        const int a = 1 + (k - 1) % (last - 3);
        text += GridLine(k, {a, a + 3, a + 1, a + 2});
    }
    return text;
}

LoadResult Load(DataSet& ds, const std::string& path)
{
    ds.FileDati = path;
    ds.EstensioneDati = "GRM";
    ScriptedPrompts prompts;
    return CaricaFileDati(ds, "", prompts);
}

TEST(MeasurementGridReaderTest, EmptyWindowTakesEveryColumnAndAOneMetreLine)
{
    TempFolder folder;
    std::string text = Grid(30, 24);
    // Blank lines after the last datum are ignored, whereas one ahead of the data is refused, as
    // the bad-file test shows.
    text += "\r\n  \r\n";
    DataSet ds(0);
    const LoadResult result = Load(ds, folder.Write("g.GRM", text));
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    EXPECT_EQ(ds.NumMisure, 30);
    const DatiQuadripolo& q = ds.Quadripoli(30);
    EXPECT_EQ(q.Numero, 30);
    EXPECT_EQ((std::array<std::int16_t, 4>{q.A, q.B, q.M, q.N}),
              (std::array<std::int16_t, 4>{9, 12, 10, 11}));
    EXPECT_EQ(q.K, 6.283f);
    EXPECT_EQ(q.TipoArray, 6);
    const DatiMisura& m = ds.Misure(30);
    EXPECT_EQ(m.V, 12.5f);
    EXPECT_EQ(m.I, 100.0f);
    EXPECT_EQ(m.Rho, 340.0f) << "column 10, not the V/I of column 8";
    EXPECT_EQ(m.M, 2.5f);
    EXPECT_EQ(m.Q, 0.75f);
    EXPECT_EQ(m.OrdineEsclusione, 30);

    EXPECT_EQ(ds.PassoMedio, 1.0f);
    EXPECT_EQ(ds.PassoOriginale, 1.0f);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 24);
    EXPECT_EQ(ds.NumElettrodi, 24);
    // Twice the 23 intervals between 24 electrodes.
    EXPECT_EQ(ds.NumColonne, 46);
    for (std::int16_t e = 1; e <= 24; ++e)
    {
        EXPECT_EQ(ds.Elettrodi(e).Numero, e);
        EXPECT_EQ(ds.Elettrodi(e).X, e - 1.0) << e;
    }
    EXPECT_EQ(ds.AStBarPanel(1), "Elec. 24");
    EXPECT_EQ(ds.AStBarPanel(2), "QP. 30");
    EXPECT_EQ(ds.AStBarPanel(3), "Step. 1.0");
    EXPECT_EQ(ds.LimitiDati(7), 0.0f);
    EXPECT_EQ(ds.LimitiDati(8), 23.0f);
    EXPECT_TRUE(ds.DatiSuperficie);
}

TEST(MeasurementGridReaderTest, RemoteElectrodeTakesNoPartInTheRange)
{
    TempFolder folder;
    const std::string text =
        std::string(kHeader) + GridLine(1, {0, 5, 1, 2}) + GridLine(2, {0, 6, 3, 4});
    DataSet ds(0);
    ASSERT_EQ(Load(ds, folder.Write("pole.grm", text)).Status, LoadStatus::Loaded);
    EXPECT_EQ(ds.Quadripoli(1).A, 0);
    // The electrodes met, 1 .. 6, are placed; A = 0 would have placed electrode 0 at -1.
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.NumElettrodi, 6);
    EXPECT_EQ(ds.Elettrodi(1).X, 0.0);
    EXPECT_EQ(ds.Elettrodi(6).X, 5.0);
    EXPECT_EQ(ds.Elettrodi(0).X, 0.0);

    // A smallest number of 3 in an empty window still makes the first electrode 1.
    DataSet late(0);
    ASSERT_EQ(Load(late, folder.Write("late.grm", std::string(kHeader) + GridLine(1, {3, 6, 4, 5})))
                  .Status,
              LoadStatus::Loaded);
    EXPECT_EQ(late.PrimoElettrodo, 1);
    EXPECT_EQ(late.NumElettrodi, 6);
    // Electrode 2 is counted in the six but no datum uses it, so its entry keeps number 0, while
    // electrode 3 still lands two steps from the origin.
    EXPECT_EQ(late.Elettrodi(2).Numero, 0);
    EXPECT_EQ(late.Elettrodi(3).X, 2.0);
}

TEST(MeasurementGridReaderTest, LabelStepFollowsTheLineLength)
{
    struct Case
    {
        int last;
        float xStep;
    };
    // 0 .. 470 m: 2.35 rounds to 2; 0 .. 100 m: 0.5 rounds to 0, so twice the step.
    const std::vector<Case> cases = {{471, 20.0f}, {101, 2.0f}};
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.last);
        DataSet ds(0);
        // With last - 3 lines each Wenner start occurs once, so the final line reaches electrode
        // c.last.
        ASSERT_EQ(Load(ds, folder.Write("g.grm", Grid(c.last - 3, c.last))).Status,
                  LoadStatus::Loaded);
        EXPECT_EQ(ds.LimitiDati(8), c.last - 1.0f);
        EXPECT_EQ(ds.LimitiDati(5), c.xStep);
        EXPECT_EQ(ds.LimitiDati(1), c.xStep);
        EXPECT_EQ(ds.LimitiDati(4), 2.0f);
        EXPECT_EQ(ds.LimitiDati(0), 2.0f);
    }
}

TEST(MeasurementGridReaderTest, RollAlongShiftsNumbersAndPositions)
{
    TempFolder folder;
    DataSet ds(0);
    ds.PassoMedio = 5.0f;
    ds.PassoOriginale = 5.0f;
    ds.FileDati = folder.Write("g.grm", std::string(kHeader) + GridLine(1, {0, 4, 2, 3}));
    // The window's own step of 5 m is kept. The shift adds 24 to the numbers and 120 m to the
    // positions: electrode 2 of the file becomes 26, at 5 x 1 + 120 = 125 m, while the remote 0
    // stays 0.
    ASSERT_EQ(CaricaDaGrigliaMIsure(ds, {24, 120.0f}).Status, LoadStatus::Loaded);
    const DatiQuadripolo& q = ds.Quadripoli(1);
    EXPECT_EQ((std::array<std::int16_t, 4>{q.A, q.B, q.M, q.N}),
              (std::array<std::int16_t, 4>{0, 28, 26, 27}));
    EXPECT_EQ(ds.Elettrodi(26).X, 5.0 * 1 + 120.0);
    EXPECT_EQ(ds.Elettrodi(28).X, 5.0 * 3 + 120.0);
    EXPECT_EQ(ds.AStBarPanel(3), "Step. 5.0");
}

TEST(MeasurementGridReaderTest, BadFilesAreRefusedNamingTheLine)
{
    // One line more than a 16-bit count can hold. The lines are well formed, so the count alone
    // causes the refusal.
    std::string tooMany = kHeader;
    for (int k = 1; k <= 32768; ++k)
    {
        tooMany += "1 1 2 3 4 1 1 1 1 1 1 1 6 0\r\n";
    }
    test::ExpectEachRefused(
        {
            {"empty", "", "no data lines"},
            {"header only", kHeader, "no data lines"},
            {"binary", std::string("\x01\x02\r\n\xff\xfe\r\n", 8),
             "line 2 holds 1 values where 14 are expected"},
            {"thirteen fields", Grid(3, 10) + "4 1 4 2 3 1 1 1 1 1 1 1 6\r\n",
             "line 5 holds 13 values where 14 are expected"},
            {"text field", Grid(2, 10) + GridLine(3, {1, 4, 2, 3}, " 1 1 1 1 abc 1 1 6 0"),
             "line 4: \"abc\" is not a number"},
            {"blank line inside", std::string(kHeader) + "\r\n" + Grid(2, 10).substr(43),
             "line 2 holds 0 values"},
            {"only remote electrodes", std::string(kHeader) + GridLine(1, {0, 0, 0, 0}),
             "no quadrupole names an electrode above 0"},
            {"electrode beyond 16 bits", std::string(kHeader) + GridLine(1, {1, 40000, 2, 3}),
             "Overflow"},
            {"32768 lines", tooMany, "more than 32767"},
        },
        "bad.grm",
        [](DataSet& ds, ScriptedPrompts& prompts)
        {
            ds.EstensioneDati = "GRM";
            return CaricaFileDati(ds, "", prompts);
        });
}

} // namespace
} // namespace resivo
