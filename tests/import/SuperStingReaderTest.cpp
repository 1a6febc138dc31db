/*
 * Checks the reading of ".stg" files whose data lines carry electrode positions instead of
 * numbers. The tests build such a text from positions, or take a sample or fixture, script the
 * answer to the spacing question and read the file directly or through LeggiFile. That answer
 * decides how positions become numbers: a lone spacing numbers by distance from an origin, five
 * fields number row by row on a grid. Some tests go on to AnalisiFile and compare its
 * resistivities with the file's own. A refused or cancelled read must leave the data set
 * unchanged.
 */
#include "import/SuperStingReader.h"

#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/TextInput.h"
#include "dataset/AnalisiFile.h"
#include "import/FormatRecognition.h"
#include "import/ImportTestSupport.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::TempFolder;

struct Point
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// One data line: the positions of A, B, M, N and the readings.
struct StgLine
{
    // The order A, B, M, N is the order in which the positions are written to the line, so the
    // index of a role here is its place in the file.
    std::array<Point, 4> roles;
    float resistance = 2.0f;
    float error = 0.0f;
    float current = 100.0f;
};

// A ".stg" text: banner, the count line (by default announcing every line given), the unit
// line and the data lines, with CR LF or the line end given.
std::string StgText(const std::vector<StgLine>& lines, std::string countLine = {},
                    const std::string& end = "\r\n")
{
    // The default line has its third colon just before the count, which is where the reader looks
    // for it. Tests that need a wrong or odd count pass a line of their own.
    if (countLine.empty())
    {
        countLine = "Firmware version: 01.03.41E Survey period: 20091124 Records: " +
                    std::to_string(lines.size());
    }
    std::string text =
        "Advanced Geosciences, Inc. SuperSting R8-IP" + end + countLine + end + "Unit: meter" + end;
    int k = 0;
    for (const StgLine& l : lines)
    {
        // The resistivity is field 8 and is the same 1.1E+02 on each line whatever the readings
        // are, so texts built here cannot serve to check resistivities against that field. The
        // positions begin at field 10, after nine fields of readings and labels.
        text += std::to_string(++k) + ",USER   ,20091124,09:08:26, " + PlainText(l.resistance) +
                ", " + PlainText(l.error) + "," + PlainText(l.current) + ", 1.1E+02,X0       ";
        for (const Point& p : l.roles)
        {
            text += ", " + PlainText(p.x) + ", " + PlainText(p.y) + ", " + PlainText(p.z);
        }
        text += ",Cmd=1,HV=346" + end;
    }
    return text;
}

Point At(float x, float y = 0.0f, float z = 0.0f)
{
    return {x, y, z};
}

// Dipole-dipole lines over electrodes `step` apart from `first`: line k has A at first +
// step k, then B, M, N one step after the other.
std::vector<StgLine> DipoleLine(int count, float first = 0.0f, float step = 2.0f)
{
    std::vector<StgLine> lines;
    for (int k = 0; k < count; ++k)
    {
        // Each line moves one step on, so `count` lines cover count + 3 electrodes and no role
        // stays in one place when there are two lines or more. That matters because a role that
        // never moves is taken for a remote electrode.
        const auto x = [&](int j) { return At(first + step * static_cast<float>(k + j)); };
        // The resistance is k + 1, which lets a test tell from a voltage which line it came from:
        // the third line gives 3 x 100 = 300.
        lines.push_back({{x(0), x(1), x(2), x(3)}, 1.0f + static_cast<float>(k)});
    }
    return lines;
}

LoadResult Read(DataSet& ds, ScriptedPrompts& prompts, const std::string& path,
                ReadOptions options = {})
{
    // The reader takes the path from the data set, so it must be set before the call, also when a
    // second file is appended.
    ds.FileDati = path;
    return LeggiStingStg3(ds, prompts, options);
}

// The one question of a first file: the spacing, offering `offered`.
void ExpectSpacingQuestion(const ScriptedPrompts& prompts, const std::string& offered)
{
    // A failed assertion leaves this helper but not the calling test; it guards the indexing of
    // the history below. The offered text is compared exactly, including the leading blank it has
    // for a positive number.
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].text, "Distance between electrodes");
    EXPECT_EQ(prompts.History()[0].title, "Distance between adjacent electrodes");
    EXPECT_EQ(prompts.History()[0].defaultText, offered);
}

std::array<std::int16_t, 4> Numbers(const DatiQuadripolo& q)
{
    return {q.A, q.B, q.M, q.N};
}

TEST(SuperStingReaderTest, FirstFileAsksTheSpacingAndStraightensTheLine)
{
    TempFolder folder;
    // Electrodes at x = 10, 12, ... 24 with elevations and a sideways offset: the line is laid
    // on the x axis through the origin, keeping only the elevations.
    std::vector<StgLine> lines = DipoleLine(5, 10.0f);
    for (StgLine& l : lines)
    {
        for (Point& p : l.roles)
        {
            // The heights rise from 1.0 at x = 10 to 2.4 at x = 24, which makes the distance in
            // space a little longer than the step in x.
            p.z = p.x / 10.0f;
        }
    }
    lines[0].current = 0.0f;
    lines[1].error = 0.25f;
    DataSet ds(0);
    ScriptedPrompts prompts;
    // The answer differs from the spacing offered, so the steps checked below show that the answer
    // is what is kept.
    prompts.AnswerInput("2");
    const LoadResult result = Read(ds, prompts, folder.Write("line.stg", StgText(lines)));
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;

    // Neighbours lie sqrt(2 x 2 + 0.2 x 0.2) apart in space.
    ExpectSpacingQuestion(prompts, " 2.009975");
    EXPECT_EQ(ds.PassoMedio, 2.0f);
    EXPECT_EQ(ds.PassoOriginale, 2.0f);
    // The origin is the position of A on the first data line, here x = 10 and height 1.
    EXPECT_EQ(ds.OrigineX, 10.0f);
    EXPECT_EQ(ds.OrigineZ, 1.0f);
    EXPECT_EQ(ds.NumMisure, 5);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 8);
    EXPECT_EQ(ds.NumElettrodi, 8);
    // 2 x 8 - 2 columns for the eight electrodes.
    EXPECT_EQ(ds.NumColonne, 14);
    EXPECT_EQ(ds.Elettrodi.Upper(), 8);
    EXPECT_EQ(ds.ElettrodiRilievo.Upper(), 8);
    for (std::int16_t e = 1; e <= 8; ++e)
    {
        const DatiElettrodo& electrode = ds.Elettrodi(e);
        EXPECT_EQ(electrode.Numero, e);
        EXPECT_EQ(electrode.X, 10.0 + 2.0 * (e - 1)) << e;
        EXPECT_FLOAT_EQ(electrode.Z, (10.0f + 2.0f * static_cast<float>(e - 1)) / 10.0f) << e;
        EXPECT_EQ(electrode.ZTerreno, electrode.Z);
        EXPECT_EQ(electrode.Mark, 1);
        EXPECT_EQ(electrode.NodoElettrodo, ds.NodoElettrodi);
    }
    EXPECT_EQ(Numbers(ds.Quadripoli(3)), (std::array<std::int16_t, 4>{3, 4, 5, 6}));
    EXPECT_EQ(ds.Quadripoli(3).Numero, 3);
    // The first line has resistance 1 but its current was set to 0 above, and the voltage is their
    // product.
    EXPECT_EQ(ds.Misure(1).V, 0.0f) << "no current, no voltage";
    EXPECT_EQ(ds.Misure(2).Q, 0.25f);
    EXPECT_EQ(ds.Misure(3).V, 300.0f);
    EXPECT_EQ(ds.Misure(3).I, 100.0f);
    // The reader leaves the resistivity at 0; it is AnalisiFile that works it out in the tests
    // further down.
    EXPECT_EQ(ds.Misure(3).Rho, 0.0f);
    EXPECT_EQ(ds.FormatoBin, 0);
    EXPECT_TRUE(ds.DatiSuperficie);
}

TEST(SuperStingReaderTest, NumbersRoundTheDistanceInSpacingsHalfToEven)
{
    // The origin is A of line 1; the line runs north-east, (3, 4, 0) lying 5 from it.
    const auto along = [](float d) { return At(0.6f * d, 0.8f * d); };
    // The number is the distance over the spacing plus 1, rounded with halves going to the even
    // number. With spacing 5, 7.5 gives 2.5 and so 2, while 12.5 gives 3.5 and so 4. Adding the 1
    // after the rounding would give 3 for both.
    const std::vector<StgLine> lines = {
        {{along(0), along(7.5f), along(12.4f), along(12.5f)}},
        {{At(3, 4), along(1), along(2), along(5)}},
    };
    struct Case
    {
        const char* answer;
        std::array<std::int16_t, 4> line1;
        std::array<std::int16_t, 4> line2;
    };
    const std::vector<Case> cases = {
        {"5", {1, 2, 3, 4}, {2, 1, 1, 2}},
        {"1", {1, 8, 13, 14}, {6, 2, 3, 6}},
    };
    TempFolder folder;
    const std::string path = folder.Write("round.stg", StgText(lines));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        DataSet ds(0);
        ScriptedPrompts prompts;
        prompts.AnswerInput(c.answer);
        ASSERT_EQ(Read(ds, prompts, path).Status, LoadStatus::Loaded);
        EXPECT_EQ(Numbers(ds.Quadripoli(1)), c.line1);
        EXPECT_EQ(Numbers(ds.Quadripoli(2)), c.line2);
        EXPECT_EQ(ds.OrigineX, 0.0f);
    }
}

TEST(SuperStingReaderTest, FiveFieldAnswerNumbersOnAGrid)
{
    // Electrodes on two rows of a grid of 1 m squares.
    const std::vector<StgLine> lines = {
        {{At(3, 2, 1.5f), At(0, 0), At(1, 0), At(2, 1)}},
        {{At(4, 2), At(0, 1), At(1, 1), At(2, 0)}},
    };
    TempFolder folder;
    DataSet ds(0);
    ScriptedPrompts prompts;
    // The fields are spacing, grid, row length, X0 and Y0. Numbers are counted from X0, Y0 here,
    // not from A of the first line, which lies at (3, 2).
    prompts.AnswerInput("1;0;24;0;0");
    ASSERT_EQ(Read(ds, prompts, folder.Write("grid.stg", StgText(lines))).Status,
              LoadStatus::Loaded);
    // (3, 2): ix 4, iy 3, (3 - 1) x 24 + 4.
    EXPECT_EQ(Numbers(ds.Quadripoli(1)), (std::array<std::int16_t, 4>{52, 1, 2, 27}));
    EXPECT_EQ(Numbers(ds.Quadripoli(2)), (std::array<std::int16_t, 4>{53, 25, 26, 3}));
    const DatiElettrodo& e52 = ds.Elettrodi(52);
    EXPECT_EQ(e52.X, 3.0);
    EXPECT_EQ(e52.Y, 2.0);
    EXPECT_EQ(e52.Z, 1.5f);
    EXPECT_EQ(e52.ZTerreno, 1.5f);
    EXPECT_EQ(e52.Mark, 1);
    EXPECT_EQ(ds.Elettrodi(27).X, 2.0);
    EXPECT_EQ(ds.Elettrodi(27).Y, 1.0);
    EXPECT_EQ(ds.UltimoElettrodo, 53);
    // The count runs up to the highest number, 53, although the two lines use eight electrodes.
    EXPECT_EQ(ds.NumElettrodi, 53);
    EXPECT_EQ(ds.PassoMedio, 1.0f);
}

TEST(SuperStingReaderTest, RoleFixedOverTheFileIsRemote)
{
    // B stays at x = -1 on every line: remote. Taken in, it would move the origin to -1 and
    // suggest a spacing of 1.
    std::vector<StgLine> lines = DipoleLine(6);
    for (StgLine& l : lines)
    {
        // The height 7 is there to show that nothing of a remote electrode is stored under number
        // 0, whose height must stay 0.
        l.roles[1] = At(-1.0f, 0.0f, 7.0f);
    }
    TempFolder folder;
    DataSet ds(0);
    ScriptedPrompts prompts;
    ASSERT_EQ(Read(ds, prompts, folder.Write("pd.stg", StgText(lines))).Status, LoadStatus::Loaded);
    // No answer was scripted, so the offered spacing is the one used.
    EXPECT_EQ(prompts.History()[0].defaultText, " 2");
    EXPECT_EQ(ds.OrigineX, 0.0f);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        EXPECT_EQ(ds.Quadripoli(i).B, 0) << i;
    }
    EXPECT_EQ(Numbers(ds.Quadripoli(2)), (std::array<std::int16_t, 4>{2, 0, 4, 5}));
    EXPECT_EQ(ds.Elettrodi(0).Z, 0.0f);
}

TEST(SuperStingReaderTest, AppendedFileNumbersFromTheKeptOriginAndSpacing)
{
    TempFolder folder;
    DataSet ds(0);
    ScriptedPrompts prompts;
    prompts.AnswerInput("5");
    ASSERT_EQ(Read(ds, prompts, folder.Write("a.stg", StgText(DipoleLine(10, 10.0f, 5.0f)))).Status,
              LoadStatus::Loaded);
    // Kept to show that the second file leaves the last electrode of the first one where it was.
    const double x13 = ds.Elettrodi(13).X;
    // The second file starts at x = 10 again: its electrode 30 m on gets 30 / 5 + 1 + 24.
    const LoadResult result = Read(
        ds, prompts, folder.Write("b.stg", StgText(DipoleLine(10, 10.0f, 5.0f))), {24, 120.0f});
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    EXPECT_EQ(prompts.History().size(), 1u) << "appending asks nothing";
    EXPECT_EQ(ds.NumMisure, 20);
    EXPECT_EQ(Numbers(ds.Quadripoli(17)), (std::array<std::int16_t, 4>{31, 32, 33, 34}));
    EXPECT_EQ(ds.Quadripoli(17).Numero, 17);
    // Positions are rebuilt from the number in the file, the kept spacing, the shift of 120 and
    // the origin's x of 10: electrode 25 was number 1 and lands at 130, electrode 37 was number 13
    // and lands at 190.
    EXPECT_EQ(ds.Elettrodi(25).X, 5.0 * 0 + 120.0 + 10.0);
    EXPECT_EQ(ds.Elettrodi(37).X, 5.0 * 12 + 120.0 + 10.0);
    EXPECT_EQ(ds.Elettrodi(13).X, x13);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 37);
    EXPECT_EQ(ds.NumElettrodi, 37);
}

TEST(SuperStingReaderTest, LineFeedOnlyFileReadsAsItsCrLfTwin)
{
    TempFolder folder;
    const std::vector<StgLine> lines = DipoleLine(7);
    DataSet crlf(0);
    DataSet lf(0);
    ScriptedPrompts prompts;
    ASSERT_EQ(Read(crlf, prompts, folder.Write("crlf.stg", StgText(lines))).Status,
              LoadStatus::Loaded);
    ASSERT_EQ(Read(lf, prompts, folder.Write("lf.stg", StgText(lines, {}, "\n"))).Status,
              LoadStatus::Loaded);
    // The two files need different names on disk, so the path is made equal before the snapshots
    // are compared.
    lf.FileDati = crlf.FileDati;
    EXPECT_EQ(test::DataSnapshot(lf), test::DataSnapshot(crlf));
    EXPECT_EQ(lf.NumMisure, 7);
}

TEST(SuperStingReaderTest, CountAfterTheThirdColonOfLineTwo)
{
    TempFolder folder;
    DataSet ds(0);
    ScriptedPrompts prompts;
    // 130 lines in the file, 120 announced: the rest is not read.
    const std::string text = StgText(DipoleLine(130), "a: b: c: 120");
    ASSERT_EQ(Read(ds, prompts, folder.Write("count.stg", text)).Status, LoadStatus::Loaded);
    EXPECT_EQ(ds.NumMisure, 120);
    // 120 lines reach electrode 120 + 3 = 123; reading on would have given 133.
    EXPECT_EQ(ds.UltimoElettrodo, 123);
}

TEST(SuperStingReaderTest, BadFilesAndAnswersAreRefusedAndChangeNothing)
{
    const std::string good = StgText(DipoleLine(6));
    std::string nanText = good;
    nanText.replace(nanText.find(", 4, 0, 0"), 9, ", NaN, 0, 0");
    std::vector<StgLine> far = DipoleLine(6);
    far[2].roles[3].x = 1e30f;
    std::string blankLine = good;
    blankLine.insert(blankLine.find("3,USER"), "\r\n");
    // The last column is the answer given to the spacing question. A single data line fails
    // because no role can be seen to move, which leaves no electrode to number. In the grid row X0
    // is 5, so A at x = 0 gets 0 - 5 + 1 = -4.
    test::ExpectEachRefused(
        {
            {"empty", "", "ends before line 2", "2"},
            {"binary", std::string("\0\x01\xff\r\n\x02\x80", 7), "no data lines", "2"},
            {"two colons in line 2", StgText(DipoleLine(6), "a: b: 6"), "no data lines", "2"},
            {"count beyond the lines", StgText(DipoleLine(6), "a: b: c: 7"),
             "announces 7 data lines but the file ends at line 9", "2"},
            {"count beyond 16 bits", StgText(DipoleLine(6), "a: b: c: 40000"), "Overflow", "2"},
            {"single data line", StgText(DipoleLine(1)), "no electrode moves", "2"},
            {"NaN coordinate", nanText, "\"NaN\" is not a number", "2"},
            {"coordinate 1e30", StgText(far), "Overflow", "2"},
            {"blank data line", blankLine, "line 6 holds no data", "2"},
            {"spacing 0", good, "spacing must be above 0", "0"},
            {"spacing -3", good, "spacing must be above 0", "-3"},
            {"spacing abc", good, "spacing must be above 0", "abc"},
            {"spacing 1e-30", good, "Overflow", "1e-30"},
            {"grid number below 1", good, "electrode A gets the number -4, below 1", "1;0;24;5;0"},
        },
        "bad.stg",
        [](DataSet& ds, ScriptedPrompts& prompts) { return LeggiStingStg3(ds, prompts); });
}

TEST(SuperStingReaderTest, CancelOrAFailedAppendChangesNothing)
{
    TempFolder folder;
    DataSet ds(0);
    ds.FileDati = folder.Write("a.stg", StgText(DipoleLine(6)));
    const std::string empty = test::DataSnapshot(ds);
    ScriptedPrompts prompts;
    // The cancellation applies to one question. The next read with the same prompts falls back on
    // the offered spacing and loads.
    prompts.CancelInput();
    const LoadResult cancelled = LeggiStingStg3(ds, prompts);
    EXPECT_EQ(cancelled.Status, LoadStatus::Cancelled);
    EXPECT_EQ(test::DataSnapshot(ds), empty);
    // Cancelling is the user's choice and not a failure, so no message is left in the panel.
    EXPECT_TRUE(ds.InfoSBPanel1.empty());

    ASSERT_EQ(LeggiStingStg3(ds, prompts).Status, LoadStatus::Loaded);
    const std::string loaded = test::DataSnapshot(ds);
    // A count that pushes the numbers beyond 16 bits fails after the first numbers.
    test::ExpectRefused(LeggiStingStg3(ds, prompts, {32760, 0.0f}), ds, loaded, "Overflow");
}

std::string Sample()
{
    return (test::SamplesFolder() / "supersting-stg/resipy-parser/sting_2D_noIP.stg").string();
}

TEST(SuperStingReaderTest, RealLineOpensThroughRecognition)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    ds.FileDati = Sample();
    ScriptedPrompts prompts; // the offered spacing is taken
    const LoadResult result = LeggiFile(ds, prompts);
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    // LeggiFile is given no hint about the format; the signature it recorded is the first word of
    // the banner.
    EXPECT_EQ(ds.FirmaFile, "Advanced");
    ExpectSpacingQuestion(prompts, " 3");

    EXPECT_EQ(ds.NumElettrodi, 32);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 32);
    for (std::int16_t e = 1; e <= 32; ++e)
    {
        EXPECT_EQ(ds.Elettrodi(e).X, 3.0 * (e - 1)) << e;
        EXPECT_EQ(ds.Elettrodi(e).Z, 0.0f) << e;
        EXPECT_EQ(ds.Elettrodi(e).Mark, 1) << e;
    }
    EXPECT_EQ(ds.OrigineX, 0.0f);
    EXPECT_EQ(ds.OrigineY, 0.0f);
    EXPECT_EQ(ds.OrigineZ, 0.0f);
    ASSERT_EQ(ds.NumMisure, 712);
    bool anyRemote = false;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        for (const std::int16_t e : Numbers(ds.Quadripoli(i)))
        {
            anyRemote = anyRemote || e == 0;
        }
    }
    EXPECT_FALSE(anyRemote);
    EXPECT_FLOAT_EQ(ds.Misure(1).V, 589.317f);
    EXPECT_EQ(ds.Misure(1).I, 300.0f);
    EXPECT_EQ(ds.Misure(1).Q, 0.0f);
    // A and B stand in reverse order on this line, and the numbering keeps each role as the file
    // has it.
    EXPECT_EQ(Numbers(ds.Quadripoli(1)), (std::array<std::int16_t, 4>{2, 1, 3, 4}));
    EXPECT_FLOAT_EQ(ds.Misure(712).V, 527.2094f);
    EXPECT_EQ(ds.Misure(712).I, 272.0f);
    EXPECT_EQ(ds.FormatoBin, 0);
    EXPECT_EQ(ds.AStBarPanel(1), "Elec. 32");
    EXPECT_EQ(ds.AStBarPanel(2), "QP. 712");
    EXPECT_EQ(ds.AStBarPanel(3), "Step. 3.0");
}

TEST(SuperStingReaderTest, RealLineAnalysedGivesTheInstrumentsResistivities)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    ds.FileDati = Sample();
    ScriptedPrompts prompts;
    ASSERT_EQ(LeggiFile(ds, prompts).Status, LoadStatus::Loaded);
    FattoriProfondita tables;
    // The tables must be filled before AnalisiFile gets them.
    ImpostaValoriArray(tables);
    ASSERT_TRUE(AnalisiFile(ds, tables)) << ds.InfoSBPanel1;
    const std::string text = ReadFileBytes(Sample());
    const std::vector<std::string> lines = SplitFileLines(text);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        // Three heading lines come before the data, so measurement i is at index i + 2 counted
        // from 0. Field 8 is the resistivity the instrument stored, and the tolerance is relative
        // to it.
        const double stored = CampoNumerico(lines[static_cast<std::size_t>(i) + 2], ",", 8);
        ASSERT_NEAR(ds.Misure(i).Rho, stored, 2e-5 * std::abs(stored)) << i;
    }
}

TEST(SuperStingReaderTest, RealLineRollsAlongWithoutAQuestion)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    ScriptedPrompts prompts;
    ASSERT_EQ(Read(ds, prompts, Sample()).Status, LoadStatus::Loaded);
    // The shift of 96 is 32 electrodes of 3 m, so electrode 33 follows electrode 32 at the same
    // spacing. The same file is read twice, which makes the totals twice 712 and twice 32.
    const LoadResult result = Read(ds, prompts, Sample(), {32, 96.0f});
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    EXPECT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(ds.NumMisure, 1424);
    EXPECT_EQ(ds.UltimoElettrodo, 64);
    EXPECT_EQ(ds.NumElettrodi, 64);
    for (std::int16_t e = 33; e <= 64; ++e)
    {
        EXPECT_EQ(ds.Elettrodi(e).X, 96.0 + 3.0 * (e - 33)) << e;
    }
    // The first measurement of the second read is 2, 1, 3, 4 with 32 added to each.
    EXPECT_EQ(Numbers(ds.Quadripoli(713)), (std::array<std::int16_t, 4>{34, 33, 35, 36}));
}

TEST(SuperStingReaderTest, RealLineCutShortOrSpacingZeroIsRefused)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::vector<std::string> lines = SplitFileLines(ReadFileBytes(Sample()));
    std::string cut;
    // The 100 lines kept are three heading lines and 97 data lines, while the count line still
    // announces 712.
    for (std::size_t k = 0; k < 100; ++k)
    {
        cut += lines[k] + "\r\n";
    }
    TempFolder folder;
    for (const auto& [path, answer] : std::vector<std::pair<std::string, std::string>>{
             {folder.Write("cut.stg", cut), "3"}, {Sample(), "0"}})
    {
        SCOPED_TRACE(path + " answered " + answer);
        DataSet ds(0);
        ds.FileDati = path;
        const std::string snapshot = test::DataSnapshot(ds);
        ScriptedPrompts prompts;
        prompts.AnswerInput(answer);
        const LoadResult result = LeggiFile(ds, prompts);
        test::ExpectRefused(result, ds, snapshot, answer == "0" ? "spacing" : "712 data lines");
    }
}

} // namespace
} // namespace resivo

namespace resivo
{
namespace
{

std::string Fixture(const char* name)
{
    return test::FixturePath(std::string("supersting/") + name).string();
}

TEST(SuperStingReaderTest, OneFootLineGivesTheFilesResistivitiesWithItsRemoteWhereItLies)
{
    DataSet ds(0);
    ScriptedPrompts prompts;
    prompts.AnswerInput("0.3048");
    // The spacing is one foot in metres. It does not come out even in two decimals, so this file
    // shows whether the factors depend on the rounded step.
    ASSERT_EQ(Read(ds, prompts, Fixture("one_foot_line_with_remote.stg")).Status,
              LoadStatus::Loaded);
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    ASSERT_TRUE(AnalisiFile(ds, tables)) << ds.InfoSBPanel1;
    // The step shown keeps two decimals; the factors do not use it.
    EXPECT_EQ(ds.PassoMedio, 0.3f);
    // Index 1 is B in the order A, B, M, N. Its number is 0 like that of other remote electrodes,
    // but its position is kept: 100 spacings before the origin, 100 x 0.3048 = 30.48. The check
    // must come before the value is dereferenced.
    ASSERT_TRUE(ds.RemotePositions[1].has_value());
    EXPECT_NEAR(ds.RemotePositions[1]->X, -30.48, 1e-5);
    const std::vector<std::string> lines = SplitFileLines(ReadFileBytes(ds.FileDati));
    ASSERT_EQ(ds.NumMisure, 12);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        EXPECT_EQ(ds.Quadripoli(i).B, 0) << i;
        const double stored = CampoNumerico(lines[static_cast<std::size_t>(i) + 2], ",", 8);
        EXPECT_NEAR(ds.Misure(i).Rho, stored, 1e-5 * std::abs(stored)) << i;
    }
}

TEST(SuperStingReaderTest, TwoElectrodesOfOneNumberRefuseTheFileNamingBoth)
{
    struct Case
    {
        const char* answer;
        std::vector<std::string> parts;
    };
    // By distance with spacing 1, both electrodes get 1 / 1 + 1 = 2. On the grid with rows of 3,
    // (3, 0) is column 4 of row 1, so 4, and (0, 1) is column 1 of row 2, so 3 + 1 = 4. The reason
    // has to name positions, data lines and roles of both, because the user must find them in the
    // file.
    const std::vector<Case> cases = {
        // By distance, (1, 0) on the first line and (0, 1) on the fourth both lie 1 m from the
        // origin.
        {"1",
         {"not one line", "x 1, y 0, z 0 (data line 1, B) and x 0, y 1, z 0 (data line 4, A)",
          "number 2", "\"spacing;grid;row length;X0;Y0\""}},
        // Rows of 3 are too short for six electrodes a row: (3, 0) takes the number of (0, 1).
        {"1;1;3;0;0",
         {"on the grid", "x 3, y 0, z 0 (data line 1, N) and x 0, y 1, z 0 (data line 4, A)",
          "number 4", "row length"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        DataSet ds(0);
        ScriptedPrompts prompts;
        prompts.AnswerInput(c.answer);
        const LoadResult result = Read(ds, prompts, Fixture("grid_of_four_lines.stg"));
        EXPECT_EQ(result.Status, LoadStatus::Failed);
        for (const std::string& part : c.parts)
        {
            EXPECT_NE(result.Reason.find(part), std::string::npos) << part << ": " << result.Reason;
        }
        EXPECT_NE(ds.InfoSBPanel1.find("grid_of_four_lines.stg"), std::string::npos)
            << ds.InfoSBPanel1;
        // The question was asked and answered before the clash was found, yet neither a
        // measurement nor the origin may be stored.
        EXPECT_EQ(prompts.History().size(), 1u);
        EXPECT_EQ(ds.NumMisure, 0);
        EXPECT_EQ(ds.OrigineX, 0.0f);
    }
}

TEST(SuperStingReaderTest, GridAnswerNumbersFourLinesRowByRow)
{
    DataSet ds(0);
    ScriptedPrompts prompts;
    prompts.AnswerInput("1;1;6;0;0");
    ASSERT_EQ(Read(ds, prompts, Fixture("grid_of_four_lines.stg")).Status, LoadStatus::Loaded);
    ASSERT_EQ(ds.NumMisure, 12);
    // Line k of row y starts at x = k - 1: electrode y x 6 + k.
    for (std::int32_t i = 1; i <= 12; ++i)
    {
        // The integer division comes first and gives the row: i = 4 gives 3 / 3 x 6 + 0 + 1 = 7,
        // the first electrode of row 2. The last line, i = 12, gives 18 + 2 + 1 = 21, so its N is
        // 24.
        const auto first = static_cast<std::int16_t>((i - 1) / 3 * 6 + (i - 1) % 3 + 1);
        EXPECT_EQ(Numbers(ds.Quadripoli(i)),
                  (std::array<std::int16_t, 4>{first, static_cast<std::int16_t>(first + 1),
                                               static_cast<std::int16_t>(first + 2),
                                               static_cast<std::int16_t>(first + 3)}))
            << i;
    }
    // Electrode 20 is the second of row 4, since 3 x 6 + 2 = 20, hence x = 1 and y = 3.
    EXPECT_EQ(ds.Elettrodi(20).X, 1.0);
    EXPECT_EQ(ds.Elettrodi(20).Y, 3.0);
    EXPECT_EQ(ds.NumElettrodi, 24);
}

// Dipole-dipole lines over 48 electrodes placed by `electrode` (0..47), read with the
// spacing 5.
LoadResult ReadDipolesOver48(const std::function<Point(int)>& electrode, DataSet& ds)
{
    std::vector<StgLine> lines;
    // The last line starts at electrode 44 so that its N is electrode 47; that makes 45 lines.
    for (int k = 0; k + 3 < 48; ++k)
    {
        lines.push_back({{electrode(k), electrode(k + 1), electrode(k + 2), electrode(k + 3)}});
    }
    TempFolder folder;
    ScriptedPrompts prompts;
    prompts.AnswerInput("5");
    return Read(ds, prompts, folder.Write("line.stg", StgText(lines)));
}

// A grid of 28 x 4 electrodes 0.5 m apart read with the grid answer: each datum's factor
// comes from its four electrodes' positions, as the instrument's does, so the apparent
// resistivities are the file's own (R x K of the positions).
TEST(SuperStingReaderTest, GridDataTakeTheirFactorsFromTheElectrodesPositions)
{
    // The file's resistivity of each datum and its four electrodes.
    struct Datum
    {
        std::array<Point, 4> roles;
        double rho;
    };
    const std::vector<Datum> data = {
        // Across two rows: K = 2 pi / (2 / sqrt(2.5) - 4 / 3) = -91.8.
        {{At(0.0f, 0.0f), At(0.5f, 0.0f), At(0.5f, 1.5f), At(0.0f, 1.5f)}, 143.8},
        // Along a row, a dipole-dipole of n = 1: K = -3 pi.
        {{At(1.0f, 0.5f), At(1.5f, 0.5f), At(2.0f, 0.5f), At(2.5f, 0.5f)}, 97.5},
        // Down a column at the end of the rows.
        {{At(13.5f, 0.0f), At(13.5f, 0.5f), At(13.5f, 1.0f), At(13.5f, 1.5f)}, 120.0},
        // Corner to corner of the grid.
        {{At(0.0f, 1.5f), At(13.5f, 1.5f), At(0.0f, 0.0f), At(13.5f, 0.0f)}, 88.0},
    };
    // The factor for a surface array, 2 pi / (1/AM - 1/AN - 1/BM + 1/BN), worked out here from the
    // positions alone, so that the reader and the analysis are compared with an independent value.
    const auto factor = [](const std::array<Point, 4>& p)
    {
        const auto d = [&](std::size_t a, std::size_t b)
        { return std::hypot(p[a].x - p[b].x, p[a].y - p[b].y, p[a].z - p[b].z); };
        return 2.0 * std::numbers::pi /
               (1.0 / d(0, 2) - 1.0 / d(0, 3) - 1.0 / d(1, 2) + 1.0 / d(1, 3));
    };
    // These two check the formula itself against values worked out by hand. For the second, AM =
    // 1, AN = 1.5, BM = 0.5 and BN = 1, so the bracket is 1 - 2/3 - 2 + 1 = -2/3 and the factor -3
    // pi.
    EXPECT_NEAR(factor(data[0].roles), -91.83, 0.005);
    EXPECT_NEAR(factor(data[1].roles), -3.0 * std::numbers::pi, 1e-9);
    std::vector<StgLine> lines;
    for (const Datum& d : data)
    {
        // The resistance written is the resistivity over the factor. Where the factor is negative
        // the resistance is too, and their product comes back positive. The value passes through a
        // float and text, hence the wider tolerance on the resistivity below.
        lines.push_back({d.roles, static_cast<float>(d.rho / factor(d.roles)), 0.0f, 100.0f});
    }
    TempFolder folder;
    DataSet ds(0);
    ScriptedPrompts prompts;
    // Spacing 0.5 and rows of 28 electrodes, the length of the grid along x; a shorter row would
    // give electrodes of neighbouring rows the same number.
    prompts.AnswerInput("0.5;1;28;0;0");
    ASSERT_EQ(Read(ds, prompts, folder.Write("grid.stg", StgText(lines))).Status,
              LoadStatus::Loaded);
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    ASSERT_TRUE(AnalisiFile(ds, tables)) << ds.InfoSBPanel1;
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        SCOPED_TRACE(i + 1);
        const double k = factor(data[i].roles);
        const auto at = static_cast<std::int32_t>(i + 1);
        EXPECT_NEAR(ds.Quadripoli(at).K, k, 1e-5 * std::abs(k));
        EXPECT_NEAR(ds.Misure(at).Rho, data[i].rho, 1e-4 * data[i].rho);
    }
    // The electrodes stand where the file puts them, numbered row by row: (0.5, 1.5) is the
    // second of row 4, (1, 0.5) the third of row 2.
    EXPECT_EQ(ds.Quadripoli(1).M, 3 * 28 + 2);
    EXPECT_EQ(ds.Quadripoli(2).A, 28 + 3);
    EXPECT_EQ(ds.Elettrodi(31).X, 1.0);
    EXPECT_EQ(ds.Elettrodi(31).Y, 0.5);
}

// A line of 48 electrodes 5 m apart that turns by 30 degrees at its middle cannot be numbered
// by distance from its first electrode; its electrodes lie on no grid either, so the refusal
// does not send the user to the grid answer.
TEST(SuperStingReaderTest, ALineBentBeyondNumberingIsRefusedWithoutTheGridAnswer)
{
    const auto electrode = [](int e)
    {
        if (e < 24)
        {
            return At(5.0f * static_cast<float>(e));
        }
        const double turn = std::numbers::pi / 6.0;
        // Electrode 23 stands at the bend, 115 m along. The last one is 120 m beyond it, but only
        // 227 m from the first in a straight line instead of 235, so its number would be 227 / 5 +
        // 1 = 46.4, rounded to 46, and not 48.
        const double along = 5.0 * (e - 23);
        return At(static_cast<float>(115.0 + along * std::cos(turn)),
                  static_cast<float>(along * std::sin(turn)));
    };
    DataSet ds(0);
    const LoadResult result = ReadDipolesOver48(electrode, ds);
    EXPECT_EQ(result.Status, LoadStatus::Failed);
    // Searching backwards from position 0 can match at the very start alone, so this tests how the
    // reason begins.
    EXPECT_EQ(result.Reason.rfind("the line bends too much to be numbered: ", 0), 0u)
        << result.Reason;
    EXPECT_EQ(result.Reason.find("spacing;grid"), std::string::npos) << result.Reason;
    EXPECT_EQ(ds.NumMisure, 0);
}

TEST(SuperStingReaderTest, BentLineOpensWithEveryElectrode)
{
    // 48 electrodes 5 m apart in x along a road that bows 5 m sideways at its middle.
    const auto electrode = [](int e)
    {
        const double x = 5.0 * e;
        // The bow hardly changes the distance from the first electrode. Electrode index 24 lies
        // 120 m on and 5 m aside, 120.1 m away, and 120.1 / 5 + 1 rounds to 25 as on a straight
        // line.
        return At(static_cast<float>(x),
                  static_cast<float>(5.0 * std::sin(std::numbers::pi * e / 47.0)));
    };
    DataSet ds(0);
    const LoadResult result = ReadDipolesOver48(electrode, ds);
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    EXPECT_EQ(ds.NumElettrodi, 48);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 48);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const auto a = static_cast<std::int16_t>(i);
        EXPECT_EQ(Numbers(ds.Quadripoli(i)),
                  (std::array<std::int16_t, 4>{a, static_cast<std::int16_t>(a + 1),
                                               static_cast<std::int16_t>(a + 2),
                                               static_cast<std::int16_t>(a + 3)}))
            << i;
    }
    // The position stored is 5 x 47 = 235, which is also the x of the last electrode, where the
    // bow has returned to the axis.
    EXPECT_EQ(ds.Elettrodi(48).X, 5.0 * 47);
}

TEST(SuperStingReaderTest, StraightLineAcrossThePlanStillOpens)
{
    // Electrodes 5 m apart on a line running north-east: x and y both vary.
    std::vector<StgLine> lines;
    for (int k = 0; k < 3; ++k)
    {
        // One step is 3 in x and 4 in y, so 5 along the line. Distance in the plan gives whole
        // numbers, whereas x alone would give 3 / 5 of a spacing.
        const auto p = [&](int j)
        { return At(3.0f * static_cast<float>(k + j), 4.0f * static_cast<float>(k + j)); };
        lines.push_back({{p(0), p(1), p(2), p(3)}});
    }
    TempFolder folder;
    DataSet ds(0);
    ScriptedPrompts prompts;
    prompts.AnswerInput("5");
    ASSERT_EQ(Read(ds, prompts, folder.Write("diagonal.stg", StgText(lines))).Status,
              LoadStatus::Loaded);
    EXPECT_EQ(Numbers(ds.Quadripoli(3)), (std::array<std::int16_t, 4>{3, 4, 5, 6}));
    EXPECT_EQ(ds.UltimoElettrodo, 6);
}

} // namespace
} // namespace resivo
