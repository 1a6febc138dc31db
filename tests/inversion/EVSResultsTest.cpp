/*
 * Checks the loaders that turn an EVS point file, a background file or an XYZ matrix into the
 * section grid of a DataSet. The EVS tests write line.EVS in a temporary folder, let the loader
 * read it through a fake window, then look at the grid, the limits and the texts shown. Grid cells
 * are addressed as plane, column, row: plane 1 holds X, plane 2 depth or |Z|, plane 0 the natural
 * logarithm of the value and plane -1 the plain value. Failure tests first plant known values, so
 * that a partial load would show.
 */
#include "inversion/EVSResults.h"

#include "common/NumberText.h"
#include "common/TextInput.h"
#include "inversion/Background.h"
#include "inversion/FakeResultsWindow.h"
#include "shell/StartUp.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::FakeResultsWindow;

const std::string kData = RESIVO_TEST_DATA;

// One point line as the exporter writes it: X, Y, Z, value, tag, surface elevation.
std::string PointLine(double x, double z, double v, const std::string& tag)
{
    // Y and the surface elevation are fixed at 0, so a test varies just the position, the value
    // and the tag. The tag carries the cell's place in the grid: A3B2 is column 3, row 2.
    return PlainText(x) + " 0 " + PlainText(z) + " " + PlainText(v) + " " + tag + " 0\r\n";
}

// A grid of `columns` x `rows` cells with X = column / 2 and one value per cell.
std::string PointFile(int columns, int rows, double value)
{
    std::string text;
    // Tags count from 1 and Z is negative below ground. With 10 columns and 1 row, X runs from 0.5
    // to 5 and every Z is -0.5.
    for (int j = 1; j <= rows; ++j)
    {
        for (int i = 1; i <= columns; ++i)
        {
            text += PointLine(0.5 * i, -0.5 * j, value,
                              "A" + std::to_string(i) + "B" + std::to_string(j));
        }
    }
    return text;
}

// Gives each test a window with four electrodes at spacing 1 and no results yet. The folder path
// ends in a slash because Root() joins it to the file name directly.
class EVSResultsTest : public ::testing::Test
{
protected:
    EVSResultsTest()
    {
        DataSet& ds = w_.ds;
        ds.CartellaDati = folder_.Path().string() + "/";
        ds.RadiceFile = "line";
        ds.PassoMedio = 1.0f;
        ds.ResizeElectrodes(4, Contents::Clear);
        ds.PrimoElettrodo = 1;
        ds.UltimoElettrodo = 4;
    }

    std::string Root() const { return w_.ds.CartellaDati + "line.EVS"; }

    test::TempFolder folder_;
    FakeResultsWindow w_;
};

TEST_F(EVSResultsTest, PointFileLoadsAsTheResultGridWithLogarithms)
{
    folder_.Write("line.EVS", ReadTextFile(kData + "/evs/three_by_two_blank_line.EVS"));
    // Plants the limits 9 and 1, which match nothing in the file. The status bar must later show
    // 4.61 and 8.01, the logarithms of 100 and 3000, so the range has to come from the loaded
    // values.
    w_.ds.LimitiScala.At(0) = {9.0f, 1.0f};

    CaricaRisultatoEVS(w_);

    const DataSet& ds = w_.ds;
    EXPECT_EQ(ds.FileEVSRisultato, Root());
    ASSERT_EQ(ds.NumColonne, 3);
    ASSERT_EQ(ds.NumRighe, 2);
    // Cell (3, 2) is the far corner of the grid, so swapped column and row indices would not pass
    // here.
    EXPECT_EQ(ds.GrigliaSezione.At(1, 3, 2), 2.5f);
    EXPECT_EQ(ds.GrigliaSezione.At(2, 3, 2), 0.75f) << "Z made positive";
    EXPECT_FLOAT_EQ(ds.GrigliaSezione.At(0, 2, 2), static_cast<float>(std::log(2000.0)));
    EXPECT_FLOAT_EQ(ds.GrigliaSezione.At(0, 1, 1), static_cast<float>(std::log(100.0)));
    EXPECT_EQ(w_.astBar[8],
              "R: " + FormatPattern(static_cast<float>(std::log(100.0)), "######.##") + " ; " +
                  FormatPattern(static_cast<float>(std::log(3000.0)), "######.##"));
    // Repeats the check with literal text, so an error in FormatPattern itself can't hide by
    // appearing on both sides of the comparison above.
    EXPECT_EQ(w_.astBar[8], "R: 4.61 ; 8.01");
    EXPECT_EQ(ds.ValoreMancante, -9999.0f);
    EXPECT_TRUE(ds.SezioneVisibile);
    EXPECT_TRUE(ds.RisultatiPresenti);
    EXPECT_EQ(ds.LimitiDati.At(2), 3.0f);
    EXPECT_EQ(ds.LimitiDati.At(3), 2.0f);
    EXPECT_EQ(w_.drawn, 1);
}

TEST_F(EVSResultsTest, BackgroundFileLoadsInCellUnits)
{
    DataSet source(0);
    // Rows come first in the background grid: 1 to 2 are rows and 1 to 3 columns, which makes the
    // 6 cells set below. The section grid takes them the other way round, column before row.
    source.GrigliaBkg.Redim(1, 2, 1, 3);
    source.GrigliaBkg.Fill(50.0f);
    source.NumCelleBkg = 6;
    // Written under the name that the point file has in the other tests, so the loader has to tell
    // the two formats apart by content.
    ScriviBackGround(source, Root());
    // Set before the load because the displayed quantity decides where the values go: with
    // chargeability the test finds them unchanged on plane -1 and their scale in
    // LimitiScala.At(1).
    w_.ds.GrandezzaVisualizzata = kQuantityChargeability;

    CaricaRisultatoEVS(w_);

    const DataSet& ds = w_.ds;
    ASSERT_EQ(ds.NumColonne, 3);
    ASSERT_EQ(ds.NumRighe, 2);
    for (int c = 1; c <= 3; ++c)
    {
        for (int r = 1; r <= 2; ++r)
        {
            // Coordinates are cell centres counted in cells: column 3 lies at 2.5 and row 2 at
            // 1.5, whatever the electrode spacing.
            EXPECT_FLOAT_EQ(ds.GrigliaSezione.At(1, c, r), c - 0.5f);
            EXPECT_FLOAT_EQ(ds.GrigliaSezione.At(2, c, r), r - 0.5f);
            EXPECT_EQ(ds.GrigliaSezione.At(-1, c, r), 50.0f) << "plain value on plane -1";
        }
    }
    // The scale starts at 0 although the lowest loaded value is 50.
    EXPECT_EQ(ds.LimitiScala.At(1).Lower, 0.0f);
}

TEST_F(EVSResultsTest, BadPointFilesChangeNothing)
{
    // Where a case starts with a good A1B1 line, the fault comes second, so a loader that stored
    // points as it read them would already have changed the grid. The size cases differ in kind:
    // 5000 by 5000 is 25 million cells, 2000 by 2000 is 4 million with indices that fit 16 bits,
    // and column 40000 passes the signed 16-bit limit of 32767 in a grid of few rows.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no tag", "1 0 -1 10\r\n2 0 -1 10\r\n"},
        {"tag A", PointLine(1, -1, 10, "A1B1") + PointLine(2, -1, 10, "A")},
        {"tag A1B", PointLine(1, -1, 10, "A1B1") + PointLine(2, -1, 10, "A1B")},
        {"negative column", PointLine(1, -1, 10, "A1B1") + PointLine(2, -1, 10, "A-3B2")},
        {"huge grid", PointLine(1, -1, 10, "A1B1") + PointLine(2, -1, 10, "A5000B5000")},
        {"grid of 4 million cells",
         PointLine(1, -1, 10, "A1B1") + PointLine(2, -1, 10, "A2000B2000")},
        {"column beyond 16 bits", PointLine(1, -1, 10, "A1B1") + PointLine(2, -1, 10, "A40000B1")},
        {"row beyond 16 bits", PointLine(1, -1, 10, "A1B1") + PointLine(2, -1, 10, "A2B40000")},
        {"all X equal", PointLine(1, -1, 10, "A1B1") + PointLine(1, -1, 10, "A2B1")},
        {"one column", PointLine(1, -1, 10, "A1B1") + PointLine(1, -2, 10, "A1B2")},
        {"empty", ""},
    };
    for (const auto& [name, text] : cases)
    {
        folder_.Write("line.EVS", text);
        // Sets up a one-cell grid holding 7 before each case, with planes -3 to 2 as a real result
        // has. Neither the size nor the value may change, and the emptied status bar shows whether
        // limits were written.
        w_.ds.GrigliaSezione.Redim(-3, 2, 0, 1, 0, 1);
        w_.ds.GrigliaSezione.At(0, 1, 1) = 7.0f;
        w_.ds.NumColonne = 1;
        w_.ds.NumRighe = 1;
        w_.astBar.clear();

        // Calls the file loader directly, below CaricaRisultatoEVS, so the error text of the
        // window is not part of this test.
        CaricaFileEVS(w_, Root());

        EXPECT_EQ(w_.ds.NumColonne, 1) << name;
        EXPECT_EQ(w_.ds.GrigliaSezione.At(0, 1, 1), 7.0f) << name;
        EXPECT_FALSE(w_.ds.RisultatiPresenti) << name;
        EXPECT_TRUE(w_.astBar.empty()) << name;
    }
}

TEST_F(EVSResultsTest, AFileThatDoesNotLoadIsNamedWithTheReason)
{
    // A window opened from a data file looks for the EVS file beside it.
    struct Case
    {
        const char* Text; // nullptr: no file
        const char* Reason;
    };
    for (const Case& c :
         {Case{nullptr, ": no such file"},
          Case{"1 0 -1 10 A1B1\r\n1 0 -1 10 A2B1\r\n", ": not an EVS section that fits this line"}})
    {
        // The cases share one folder, so the file is removed first; remove() accepts a path that
        // does not exist. The second case then writes two points with the same X, which can't form
        // a section.
        std::filesystem::remove(Root());
        if (c.Text != nullptr)
        {
            folder_.Write("line.EVS", c.Text);
        }
        w_.ds.NumColonne = 1;
        w_.ds.RisultatiPresenti = false;
        w_.infoSB.clear();
        CaricaRisultatoEVS(w_);
        EXPECT_EQ(w_.infoSB, "Error Loading " + Root() + c.Reason);
        EXPECT_EQ(w_.ds.NumColonne, 1);
        EXPECT_FALSE(w_.ds.RisultatiPresenti);
    }
}

TEST_F(EVSResultsTest, AppendedResultBlendsIntoTheOverlap)
{
    DataSet& ds = w_.ds;
    // Appending needs both this flag and results already present. The loader then asks for a file
    // and an overlap instead of reading line.EVS.
    ds.FileAccodato = true;
    ds.RisultatiPresenti = true;
    ds.NumColonne = 40;
    ds.NumRighe = 1;
    ds.GrigliaSezione.Redim(-3, 2, 0, 40, 0, 1);
    for (int c = 1; c <= 40; ++c)
    {
        // The old values are 1 on the logarithm plane and the new ones ln(e^3) = 3, which keeps
        // the blend easy to work out. X equals the column number, so it tells old columns from
        // new.
        ds.GrigliaSezione.At(0, c, 1) = 1.0f;
        ds.GrigliaSezione.At(1, c, 1) = static_cast<float>(c);
    }
    // Two cells per spacing (X step 0.5, spacing 1), the new values all e^3.
    const std::string file = folder_.Write("next.EVS", PointFile(10, 1, std::exp(3.0)));
    w_.dialog.SetFilter(kFiltroPrincipale);
    w_.dialogs.Choose({file}, 7);
    // An overlap of 3 electrodes spans 2 spacings, at 2 cells each 4 columns. The result has 40 +
    // 10 - 4 = 46 columns, and the new file's column 1 falls on column 37.
    w_.prompts.AnswerInput("3");

    CaricaRisultatoEVS(w_);

    ASSERT_EQ(w_.dialogs.Requests().size(), 1u);
    EXPECT_EQ(w_.dialogs.Requests()[0].Title, "Select EVS File");
    EXPECT_EQ(w_.dialogs.Requests()[0].FilterIndex, 7);
    ASSERT_EQ(w_.prompts.History().size(), 1u);
    EXPECT_EQ(w_.prompts.History()[0].text, "Overlapping Electrodes");
    EXPECT_EQ(w_.prompts.History()[0].title, "Select");
    EXPECT_EQ(ds.FileEVSRisultato, file);
    ASSERT_EQ(ds.NumColonne, 46) << "10 new columns, 4 of them over the old ones";
    for (int c = 1; c <= 36; ++c)
    {
        EXPECT_EQ(ds.GrigliaSezione.At(0, c, 1), 1.0f) << c;
    }
    for (int i = 1; i <= 4; ++i)
    {
        // f is the weight of the old value, falling by a sixth per column. Column 37 gives 5/6 +
        // 3/6 = 1.333 and column 40 gives 1/3 + 2 = 2.333, so neither end of the overlap is purely
        // old or purely new.
        const double f = 1.0 - i / 6.0;
        EXPECT_FLOAT_EQ(ds.GrigliaSezione.At(0, 36 + i, 1), static_cast<float>(f + (1 - f) * 3.0))
            << "column " << 36 + i;
        EXPECT_EQ(ds.GrigliaSezione.At(1, 36 + i, 1), static_cast<float>(36 + i)) << "X stays";
    }
    for (int c = 41; c <= 46; ++c)
    {
        EXPECT_FLOAT_EQ(ds.GrigliaSezione.At(0, c, 1), 3.0f);
        // Beyond the overlap the columns keep the X of their own file without a shift: column 41
        // is the new file's column 5, so X is 2.5 although column 40 has 40.
        EXPECT_FLOAT_EQ(ds.GrigliaSezione.At(1, c, 1), 0.5f * (c - 36));
    }
}

TEST_F(EVSResultsTest, OverlapAnswersThatLoadNothingOrLeaveAGap)
{
    struct Case
    {
        std::string answer;
        int columns;
    };
    // "" loads nothing; text that is no number, and 0, overlap by -1 electrode: a gap of
    // one spacing (2 cells) after the old grid.
    const std::vector<Case> cases = {{"", 4}, {"abc", 4 + 2 + 2}, {"0", 4 + 2 + 2}};
    for (const Case& c : cases)
    {
        DataSet& ds = w_.ds;
        // The cases share one window and a load changes its grid, so the flags, the size and the
        // cells are all set again for each answer.
        ds.FileAccodato = true;
        ds.RisultatiPresenti = true;
        ds.NumColonne = 4;
        ds.NumRighe = 1;
        ds.GrigliaSezione.Redim(-3, 2, 0, 4, 0, 1);
        ds.GrigliaSezione.At(0, 4, 1) = 1.0f;
        const std::string file = folder_.Write("next.EVS", PointFile(2, 1, std::exp(3.0)));
        w_.dialogs.Choose({file}, 7);
        w_.prompts.AnswerInput(c.answer);

        CaricaRisultatoEVS(w_);

        EXPECT_EQ(ds.NumColonne, c.columns) << '"' << c.answer << '"';
        // Column 4 keeps its value in each case: with no overlap there is nothing to blend.
        EXPECT_EQ(ds.GrigliaSezione.At(0, 4, 1), 1.0f);
    }
}

TEST_F(EVSResultsTest, ElectrodeBottomsComeFromTheGridsLastRow)
{
    struct Case
    {
        int columns;
        float ground;
        std::vector<float> zb;
    };
    // Electrodes 1..4 on ground at `ground`; the base of column c lies 10 c below it, and the
    // file holds the base's elevation, which the grid keeps as |Z|. The last electrode takes
    // the last column's bottom.
    const std::vector<Case> cases = {
        {6, 0.0f, {-10.0f, -30.0f, -50.0f, -60.0f}}, // two cells per spacing: 2 (e - 1) + 1
        {3, 0.0f, {-10.0f, -20.0f, -30.0f, -30.0f}}, // one cell: column e
        {6, 100.0f, {90.0f, 70.0f, 50.0f, 40.0f}},   // above zero: taken as read
        {3, -5.0f, {-15.0f, -25.0f, -35.0f, -35.0f}},
    };
    for (const Case& c : cases)
    {
        std::string text;
        for (int i = 1; i <= c.columns; ++i)
        {
            // X advances by 1 in both the 6-column and the 3-column files, so the cells per
            // spacing follow from the column count: 6 columns over the 3 spacings of 4 electrodes
            // give 2. Electrode 2 then reads column 3, and electrode 4 would need column 7, hence
            // the last column instead.
            text += PointLine(i, c.ground - 1.0, 100, "A" + std::to_string(i) + "B1");
            text += PointLine(i, c.ground - 10.0 * i, 100, "A" + std::to_string(i) + "B2");
        }
        folder_.Write("line.EVS", text);
        // Sizes the electrodes anew for each case, as the window is shared and bottoms from the
        // previous load must not count.
        w_.ds.ResizeElectrodes(4, Contents::Clear);
        for (int e = 1; e <= 4; ++e)
        {
            // The grid has lost the sign of Z, so the ground level is what separates the cases: a
            // stored 15 under ground at -5 means -15, while a stored 90 under ground at 100 means
            // 90.
            w_.ds.Elettrodi.At(e).ZTerreno = c.ground;
        }

        CaricaRisultatoEVS(w_);

        for (int e = 1; e <= 4; ++e)
        {
            EXPECT_EQ(w_.ds.Elettrodi.At(e).ZB, c.zb[e - 1])
                << c.columns << " columns, ground " << c.ground << ", electrode " << e;
        }
    }
}

// Runs the matrix loader on a bare DataSet and scripted prompts, without a window. The texts it
// shows are therefore read from the data set's own panel fields.
class MatrixTest : public ::testing::Test
{
protected:
    MatrixTest() : ds_(0) {}

    LoadResult Load(const std::string& path)
    {
        ds_.FileDati = path;
        return CaricaDaMatrixFile(ds_, prompts_);
    }

    test::TempFolder folder_;
    DataSet ds_;
    ScriptedPrompts prompts_;
};

TEST_F(MatrixTest, BorderedMatrixIsCroppedInsideItsBackground)
{
    // The two files list their points in opposite orders, one with X changing fastest and one with
    // Z, and must give the same grid.
    for (const char* name : {"border_x_fastest.xyz", "border_z_fastest.ASC"})
    {
        ds_ = DataSet(0);
        // The history would otherwise grow over both files, and the check for exactly one prompt
        // would fail on the second.
        prompts_.ClearHistory();
        ASSERT_EQ(Load(kData + "/matrix/" + name).Status, LoadStatus::Loaded) << name;

        ASSERT_EQ(prompts_.History().size(), 1u);
        EXPECT_EQ(prompts_.History()[0].text, "Set Background Value");
        EXPECT_EQ(prompts_.History()[0].title, "Background Value Selection");
        // No answer is scripted here, and the value taken is the default that the prompt offers.
        EXPECT_EQ(prompts_.History()[0].defaultText, " 9999");
        EXPECT_EQ(ds_.ValoreMancante, 9999.0f);
        EXPECT_EQ(ds_.GrandezzaVisualizzata, kQuantityChargeability);
        ASSERT_EQ(ds_.NumColonne, 3) << name;
        ASSERT_EQ(ds_.NumRighe, 2) << name;
        const std::vector<float> values = {10, 20, 30, 11, 21, 31};
        for (int r = 1; r <= 2; ++r)
        {
            for (int c = 1; c <= 3; ++c)
            {
                // Values are listed row by row: row 2, column 3 is index 5, which is 31. Only the
                // inner 3 by 2 cells remain, so X starts at 2 and Z at 2.
                EXPECT_EQ(ds_.GrigliaSezione.At(-1, c, r), values[(r - 1) * 3 + c - 1]) << name;
                EXPECT_EQ(ds_.GrigliaSezione.At(1, c, r), 2.0f * c) << name;
                EXPECT_EQ(ds_.GrigliaSezione.At(2, c, r), r + 1.0f) << name;
            }
        }
        EXPECT_EQ(ds_.LimitiScala.At(1).Lower, 10.0f);
        // The upper limit is 31 and not 9999, so the border takes no part in the scale.
        EXPECT_EQ(ds_.LimitiScala.At(1).Upper, 31.0f);

        // Three columns need four electrodes, one at each end of a cell. They start at X = 0 and
        // stand 2 apart, the column step; top and bottom are the Z of the first and last row.
        EXPECT_EQ(ds_.NumElettrodi, 4);
        EXPECT_EQ(ds_.UltimoElettrodo, 4);
        EXPECT_EQ(ds_.PassoMedio, 2.0f);
        EXPECT_EQ(ds_.CelleXPasso, 1);
        for (int e = 1; e <= 4; ++e)
        {
            EXPECT_EQ(ds_.Elettrodi.At(e).X, 2.0 * (e - 1));
            EXPECT_EQ(ds_.Elettrodi.At(e).Z, 2.0f);
            EXPECT_EQ(ds_.Elettrodi.At(e).ZB, 3.0f);
            EXPECT_EQ(ds_.Elettrodi.At(e).Mark, 1);
        }
        EXPECT_EQ(ds_.ElettrodoFinaleCTL, 4);
        EXPECT_EQ(ds_.AStBarPanel.At(1), "Elec. 4");
        EXPECT_EQ(ds_.AStBarPanel.At(2), "QP. 0");
        EXPECT_EQ(ds_.AStBarPanel.At(3), "Step. 2.0");
        EXPECT_EQ(ds_.InfoSBPanel1, "Matrix File Loaded");
        EXPECT_TRUE(ds_.SezioneVisibile && ds_.RisultatiPresenti && ds_.QuotaFondoImpostata);
    }
}

TEST_F(MatrixTest, AnotherBackgroundAnswerIsTakenWithoutSnapping)
{
    // With 9999 as background the same file crops to 3 by 2, its 9998 cells included. An answer of
    // 10000 matches no cell, so the full 5 by 4 matrix stays.
    prompts_.AnswerInput("10000");
    ASSERT_EQ(Load(kData + "/matrix/border_x_fastest.xyz").Status, LoadStatus::Loaded);
    EXPECT_EQ(ds_.ValoreMancante, 10000.0f);
    EXPECT_EQ(ds_.NumColonne, 5) << "9999 and 9998 are now values";
    EXPECT_EQ(ds_.NumRighe, 4);
}

TEST_F(MatrixTest, BadMatricesChangeNothing)
{
    std::string wide;
    for (int x = 0; x < 5000; ++x)
    {
        wide += std::to_string(x) + " 1 5\r\n";
    }
    // The odd count has 7 points over 2 distinct X, which leaves the last row half filled.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"one line", "0 1 5\r\n"},
        {"one column", "0 1 5\r\n0 2 6\r\n0 3 7\r\n"},
        {"odd line count", "0 1 5\r\n1 1 6\r\n0 2 7\r\n1 2 8\r\n0 3 9\r\n1 3 9\r\n0 4 1\r\n"},
        {"5000 X", wide},
        {"all background", "0 1 9\r\n1 1 9\r\n0 2 9\r\n1 2 9\r\n"},
        {"empty", ""},
    };
    for (const auto& [name, text] : cases)
    {
        ds_ = DataSet(0);
        ds_.NumColonne = 7;
        // Starts from resistivity because a successful load switches to chargeability; a failed
        // one must leave it alone.
        ds_.GrandezzaVisualizzata = kQuantityResistivity;
        EXPECT_EQ(Load(folder_.Write("m.xyz", text)).Status, LoadStatus::Failed) << name;
        EXPECT_EQ(ds_.InfoSBPanel1, "Error Loading Matrix File") << name;
        EXPECT_EQ(ds_.NumColonne, 7) << name;
        EXPECT_EQ(ds_.GrandezzaVisualizzata, kQuantityResistivity) << name;
        EXPECT_FALSE(ds_.RisultatiPresenti) << name;
    }
    EXPECT_EQ(Load(folder_.File("missing.xyz")).Status, LoadStatus::Failed);
}

} // namespace
} // namespace resivo
