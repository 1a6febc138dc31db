/*
 * Checks how engine result files are read into the results window. The helpers build the text of
 * .IMA blocks and .ECH lines, the fixtures write it to a temporary folder and set up a small mesh,
 * and the tests run the loaders and look at the grid planes, colour limits, status-bar texts and
 * prompts. CaricaRisultati fills the table of iterations, from which CaricaIterazione copies one
 * into the displayed plane, so the first has to run before the second. CaricaRisultatoNuovo
 * instead reads a single block straight from the file, and the last test derives further planes
 * from a grid filled by hand.
 */
#include "inversion/Results.h"

#include "inversion/FakeResultsWindow.h"

#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/TextWriter.h"
#include "platform/FileDialog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::FakeResultsWindow;
using test::FixedRandom;

/// Rows of file values: NX - 1 = 4 values per row, 3 rows.
using Rows = std::vector<std::vector<std::string>>;

// Three rows of four equal values, the full size of the fixture's mesh, so a test can change
// single cells and leave the rest of the block valid.
Rows Uniform(const std::string& value)
{
    return Rows(3, std::vector<std::string>(4, value));
}

/// One block as the engine writes it: the empty lines that end the block before, the header,
/// the title, the iteration line and the values on one line (no line end).
std::string Block(int n, const Rows& rows, bool ip = false, const std::string& alpha = "12.5",
                  const std::string& error = "40")
{
    // Builds a header line of label, tab and value in print zones, so the reader meets the padding
    // of real output and not just a bare tab.
    const auto header = [](const std::string& text, const std::string& value)
    {
        PrintLine line;
        line.Text(text).Zone().Text("\t").Zone().Text(value);
        return line.Str() + "\r\n";
    };
    std::string s = "\r\n\r\n";
    if (ip)
    {
        s += header(" Alpha ", alpha) + header(" Step length ", "1.000E+00") +
             header(" Squared error ", error) + header(" marquardt factor ", "0.000E+00") +
             header(" total objective ", "1.000E+00");
    }
    else
    {
        // The error value gets a blank on either side here, unlike in the chargeability header, so
        // the reader has to cope with both forms.
        s += header(" coeff. alfa ", alpha) + header(" errore quad ", " " + error + " ");
    }
    s += "\r\n\r\n\r\n";
    s += ip ? " Results-IP response\r\n" : " Results-Amplitude(resistivity)\r\n";
    s += "\r\n";
    PrintLine iter;
    iter.Text(" iter # = ").Zone().Text("\t").Zone().Number(n);
    s += iter.Str() + "\r\n";
    for (const auto& row : rows)
    {
        s += "  ";
        for (const auto& v : row)
        {
            s += v + " ";
        }
    }
    return s;
}

/// The same block with one file row per line and an empty line after it.
std::string BlockOnLines(int n, const Rows& rows)
{
    // With no rows, Block ends right after the iteration line, and the values can follow in
    // another layout under the same header.
    std::string s = Block(n, {});
    for (const auto& row : rows)
    {
        for (const auto& v : row)
        {
            s += v + " ";
        }
        s += "\r\n";
    }
    return s;
}

void Write(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode keeps "\r\n" as written; text mode on Windows would turn it into "\r\r\n". The
    // temporary stream closes at the end of the statement, so the file is complete when a loader
    // opens it.
    std::ofstream(path, std::ios::binary) << text;
}

/// Five resistivity iterations: iteration k holds 10 k in every cell, except that file row 1,
/// columns 2 and 3 (grid cells (1, 1) and (1, 2)) of iteration 5 hold 1 and 0, and file row
/// 2, column 2 holds -3.
std::string FiveIterations()
{
    std::string text;
    for (int k = 1; k <= 5; ++k)
    {
        Rows rows = Uniform(std::to_string(10 * k));
        if (k == 5)
        {
            rows[0][1] = "1";
            rows[0][2] = "0";
            rows[1][1] = "-3";
        }
        // Alpha and error differ in each block, so the status bar shows which header was read:
        // iteration 5 has alpha 5.25 and error 95.
        text += Block(k, rows, false, std::to_string(k) + ".25", std::to_string(100 - k));
    }
    return text;
}

// Gives every test a window on a 4 by 3 cell mesh whose inner 2 by 2 cells form the model, with
// the result paths pointing into a folder of its own.
class ResultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataSet& ds = w_.ds;
        // Inversion mesh of 5 node columns; the model region keeps file columns 2 and 3 and
        // file rows 1 and 2.
        ds.NumNodiXInversione = 5;
        // From node 2 up to node 4 there are 4 - 2 = 2 cell columns, and ModTNZ = 3 gives 3 - 1 =
        // 2 rows. Grid column c is therefore file column c + 1, while rows keep their number.
        ds.ModFNX = 2;
        ds.ModTNX = 4;
        ds.ModTNZ = 3;
        ds.CartellaDati = folder_.Path().string() + "/";
        ds.RadiceFile = "line";
        ima_ = folder_.Path() / "line.IMA";
        // Resistivity and chargeability paths name the same file, which may hold blocks of both
        // kinds.
        ds.FileIMARho = ima_.string();
        ds.FileIMAIP = ima_.string();
    }

    // The column comes before the row here, while RisultatiIterazioni is indexed by row, column
    // and iteration. Plane 0 holds the resistivity and plane -1 the chargeability.
    float Cell(int plane, int column, int row) const
    {
        return w_.ds.GrigliaSezione.At(plane, column, row);
    }

    test::TempFolder folder_;
    FakeResultsWindow w_;
    std::filesystem::path ima_;
};

TEST_F(ResultsTest, IterationsAreClampedAndShownWithTheirFigures)
{
    Write(ima_, FiveIterations());
    CaricaRisultati(w_);
    DataSet& ds = w_.ds;
    EXPECT_EQ(w_.infoSB, "Results File Loaded");
    EXPECT_EQ(ds.IterazioneRhoMin, 1);
    EXPECT_EQ(ds.IterazioneRhoMax, 5);
    // Without a chargeability block the minimum stays above the maximum, 100 against 1, which is
    // an empty range.
    EXPECT_EQ(ds.IterazioneIPMin, 100);
    EXPECT_EQ(ds.IterazioneIPMax, 1);
    EXPECT_EQ(ds.NumColonne, 2);
    EXPECT_EQ(ds.NumRighe, 2);

    struct Case
    {
        std::int16_t asked;
        std::int16_t shown;
    };
    // -1 asks for the last iteration, numbers above the range give the last and 0 gives the first.
    // The argument is corrected in place, so the caller learns which iteration is shown.
    for (const Case c : {Case{-1, 5}, Case{9, 5}, Case{0, 1}, Case{3, 3}})
    {
        std::int16_t n = c.asked;
        CaricaIterazione(w_, n);
        EXPECT_EQ(n, c.shown) << c.asked;
        EXPECT_EQ(ds.IterazioneRho, c.shown);
        EXPECT_EQ(w_.astBar[11], "Iter. " + std::to_string(c.shown) + "/5");
    }
    // The last case left iteration 3 on display, whose cells hold 30. The plane stores natural
    // logarithms, with half of 0.0005 added before the logarithm is taken.
    EXPECT_NEAR(Cell(0, 2, 2), std::log(30.0 + 0.5 * 0.0005), 1e-6);

    std::int16_t n = -1;
    CaricaIterazione(w_, n);
    // 1 is shown as about 1.001, 0 as 0.001 (not a logarithm), a negative value as 0.
    EXPECT_NEAR(Cell(0, 1, 1), std::log(1.001 + 0.5 * 0.0005), 1e-6);
    EXPECT_FLOAT_EQ(Cell(0, 2, 1), 0.001f);
    EXPECT_FLOAT_EQ(Cell(0, 1, 2), 0.0f);
    EXPECT_EQ(w_.astBar[5], "Sq. Er. 95.");
    EXPECT_EQ(w_.astBar[6], "Alpha 5.25");
    // The lower limit is the file's raw -3, though its cell is shown as 0; the upper is ln 50,
    // about 3.91.
    EXPECT_EQ(w_.astBar[8], "R: -3. ; 3.91");
    EXPECT_EQ(w_.infoSB, "Iteration n.  5 Loaded");
    EXPECT_TRUE(ds.RisultatiPresenti);
    EXPECT_TRUE(ds.RisultatoRhoCaricato);
    EXPECT_FALSE(ds.DatiPseudoPronti);
    EXPECT_FLOAT_EQ(ds.LimitiDati.At(2), 2.0f);

    // Limits the user set stay.
    ds.LimitiScala.At(kQuantityResistivity) = {5.0f, 1.0f};
    CaricaIterazione(w_, n);
    EXPECT_EQ(w_.astBar[8], "R: 1. ; 5.");

    // Chargeability without iterations loads nothing and goes back to resistivity.
    ds.GrandezzaVisualizzata = kQuantityChargeability;
    // Cleared first, so that the empty text below proves that this call wrote no message.
    w_.infoSB.clear();
    n = 2;
    CaricaIterazione(w_, n);
    EXPECT_EQ(ds.GrandezzaVisualizzata, kQuantityResistivity);
    EXPECT_EQ(w_.infoSB, "");
}

// A model's chargeabilities are kept as the file holds them, negative ones too: the limits
// the program chooses reach from the lowest value (0 when none is negative) to the highest
// (0 when every value is negative), and limits the user set stay whole.
TEST_F(ResultsTest, NegativeChargeabilitiesAreKeptAndTheLimitsReachThem)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> values; // cells (1,1), (1,2), (2,1), (2,2)
        UpperLower user;                 // {0, 0}: not set
        UpperLower limits;
        const char* panel8;
    };
    const std::vector<Case> cases = {
        {"mixed", {"-14", "-0.39", "2.5", "23"}, {}, {23.0f, -14.0f}, "R: -14. ; 23."},
        {"all negative", {"-18.5", "-1.09", "-0.39", "-2"}, {}, {0.0f, -18.5f}, "R: -18.5 ; 0."},
        {"all positive", {"4", "1", "2.5", "9"}, {}, {9.0f, 0.0f}, "R: 0. ; 9."},
        {"user's limits",
         {"-14", "-0.39", "2.5", "23"},
         {7.0f, -1.0f},
         {7.0f, -1.0f},
         "R: -1. ; 7."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // File columns 2 and 3 of rows 1 and 2 are the model's cells.
        Rows ip = {{"0", c.values[0], c.values[1], "0"},
                   {"0", c.values[2], c.values[3], "0"},
                   {"0", "0", "0", "0"}};
        // Iteration numbers run on from the resistivity block to the chargeability block, so the
        // chargeability model is iteration 2 although it is the first of its kind.
        Write(ima_, Block(1, Uniform("10")) + Block(2, ip, true, "1.500E-02", "3.000E+01"));
        DataSet& ds = w_.ds;
        ds.GrandezzaVisualizzata = kQuantityChargeability;
        CaricaRisultati(w_);
        // All cases share one window. Writing the case's limits, {0, 0} included, removes what the
        // previous case left, and it has to happen before CaricaIterazione chooses its own.
        ds.LimitiScala.At(kQuantityChargeability) = c.user;
        std::int16_t n = -1;
        CaricaIterazione(w_, n);
        EXPECT_FLOAT_EQ(Cell(-1, 1, 1), static_cast<float>(LeadingNumber(c.values[0])));
        // The second value lies in column 2 of row 1: the list runs along the rows, while Cell
        // takes the column first.
        EXPECT_FLOAT_EQ(Cell(-1, 2, 1), static_cast<float>(LeadingNumber(c.values[1])));
        EXPECT_FLOAT_EQ(Cell(-1, 1, 2), static_cast<float>(LeadingNumber(c.values[2])));
        EXPECT_FLOAT_EQ(Cell(-1, 2, 2), static_cast<float>(LeadingNumber(c.values[3])));
        EXPECT_FLOAT_EQ(ds.LimitiScala.At(kQuantityChargeability).Upper, c.limits.Upper);
        EXPECT_FLOAT_EQ(ds.LimitiScala.At(kQuantityChargeability).Lower, c.limits.Lower);
        EXPECT_EQ(w_.astBar[8], c.panel8);
    }
}

TEST_F(ResultsTest, LoadCommandRecomputesTheLimitsAndChargeabilityStartsAtZero)
{
    std::string text = Block(1, Uniform("10"));
    Rows ip = Uniform("2.5");
    // File column 2 of row 1 is grid cell (1, 1), so the negative value lies inside the model
    // region and counts for the limits.
    ip[0][1] = "-0.5";
    text += Block(2, ip, true, "1.500E-02", "3.000E+01");
    Write(ima_, text);
    DataSet& ds = w_.ds;
    // Both limits are set beforehand to show that the load command, unlike CaricaIterazione,
    // replaces them: the upper resistivity limit goes from 5 to ln 10.00025, about 2.30.
    ds.LimitiScala.At(kQuantityResistivity) = {5.0f, 1.0f};
    ds.LimitiScala.At(kQuantityChargeability) = {7.0f, 1.0f};
    CaricaRisultatoIMA(w_, "");
    EXPECT_EQ(ds.FileIMARho, (folder_.Path() / "line.IMA").string());
    EXPECT_EQ(w_.infoSB, "Results Loaded");
    EXPECT_EQ(w_.drawn, 1);
    EXPECT_NEAR(ds.LimitiScala.At(kQuantityResistivity).Upper, std::log(10.00025), 1e-6);

    ds.GrandezzaVisualizzata = kQuantityChargeability;
    // Emptied limits count as not set, so the next call chooses them from the data: -0.5 to 2.5.
    ds.LimitiScala.At(kQuantityChargeability) = {};
    std::int16_t n = -1;
    CaricaIterazione(w_, n);
    EXPECT_EQ(n, 2);
    EXPECT_FLOAT_EQ(Cell(-1, 1, 1), -0.5f);
    EXPECT_FLOAT_EQ(Cell(-1, 2, 1), 2.5f);
    EXPECT_FLOAT_EQ(ds.IntervalloValori.At(kQuantityChargeability).Lower, -0.5f);
    EXPECT_FLOAT_EQ(ds.LimitiScala.At(kQuantityChargeability).Lower, -0.5f);
    EXPECT_FLOAT_EQ(ds.LimitiScala.At(kQuantityChargeability).Upper, 2.5f);
    EXPECT_EQ(w_.astBar[6], "Alpha 0.015");
    EXPECT_EQ(w_.astBar[5], "Sq. Er. 30.");
    EXPECT_TRUE(ds.RisultatoIPCaricato);

    // "Rho" asks for the file and marks resistivity in the status bar.
    w_.dialogs.Choose({ima_.string()});
    CaricaRisultatoIMA(w_, "Rho");
    // One request in the whole test: the first load took the path already in the data set, without
    // a dialog.
    ASSERT_EQ(w_.dialogs.Requests().size(), 1u);
    EXPECT_EQ(w_.dialogs.Requests()[0].Title, "Select Rho File");
    EXPECT_EQ(ds.GrandezzaVisualizzata, kQuantityResistivity);
    EXPECT_TRUE(w_.insets[13]);
    EXPECT_FALSE(w_.insets[14]);
}

TEST_F(ResultsTest, ValuesOnSeveralLinesFillTheSameCells)
{
    Rows rows = {{"1.5", "2.5", "3.5", "4.5"}, {"5.5", "6.5", "7.5", "8.5"}, {"9", "8", "7", "6"}};
    Write(ima_, Block(1, rows) + Block(2, rows));
    CaricaRisultati(w_);
    // A copy, since the next load fills the same member again.
    const Array3<float> oneLine = w_.ds.RisultatiIterazioni;
    Write(ima_, BlockOnLines(1, rows) + BlockOnLines(2, rows));
    // Emptied before the second load, so that the equality below cannot come from values left by
    // the first.
    w_.ds.RisultatiIterazioni = {};
    CaricaRisultati(w_);
    EXPECT_EQ(w_.infoSB, "Results File Loaded");
    for (int n = 1; n <= 2; ++n)
    {
        for (int r = 1; r <= 2; ++r)
        {
            for (int c = 1; c <= 2; ++c)
            {
                EXPECT_EQ(w_.ds.RisultatiIterazioni.At(r, c, n), oneLine.At(r, c, n));
            }
        }
    }
    // Row 2, column 1 of the model is file column 2 of row 2, hence 6.5; row 1, column 2 is file
    // column 3 of row 1, hence 3.5.
    EXPECT_FLOAT_EQ(oneLine.At(2, 1, 2), 6.5f);
    EXPECT_FLOAT_EQ(oneLine.At(1, 2, 1), 3.5f);
}

TEST_F(ResultsTest, BadResultFilesKeepWhatWasLoaded)
{
    // A good load comes first, so each failure below has five iterations that it must leave in
    // place.
    Write(ima_, FiveIterations());
    CaricaRisultati(w_);
    const Array3<float> before = w_.ds.RisultatiIterazioni;
    const std::string good = Block(1, Uniform("10"));
    struct Case
    {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"truncated before the iteration line", good.substr(0, good.find(" iter"))},
        {"iteration not a number", Block(1, Uniform("10")).replace(good.find(" 1 \r\n"), 3, " x ")},
        {"negative iteration", Block(-1, Uniform("10"))},
        {"short values line", Block(1, Rows(3, {"1", "2"}))},
        {"value not a number", Block(1, Rows(3, {"1", "a", "b", "c"}))},
    };
    for (const Case& c : cases)
    {
        Write(ima_, c.text);
        w_.infoSB.clear();
        CaricaRisultati(w_);
        // Tests that the message begins with this text; the reason after the colon is free to
        // differ from case to case.
        EXPECT_EQ(w_.infoSB.rfind("Error Loading Results File " + ima_.string() + ": ", 0), 0u)
            << c.name;
        EXPECT_EQ(w_.ds.IterazioneRhoMax, 5) << c.name;
        EXPECT_EQ(w_.ds.RisultatiIterazioni.At(1, 1, 3), before.At(1, 1, 3)) << c.name;
    }

    // A missing file, a table beyond 2^27 entries and a window without a model region.
    std::filesystem::remove(ima_);
    CaricaRisultati(w_);
    EXPECT_EQ(w_.infoSB.rfind("Error Loading Results File " + ima_.string() + ": ", 0), 0u)
        << w_.infoSB;
    Write(ima_, Block(99, Uniform("10")));
    // 29998 columns by 29999 rows are about 9 x 10^8 cells for one iteration, already past 2^27,
    // about 1.34 x 10^8, before the iterations are counted.
    w_.ds.ModTNX = 30000;
    w_.ds.ModTNZ = 30000;
    CaricaRisultati(w_);
    EXPECT_EQ(w_.infoSB.rfind("Error Loading Results File " + ima_.string() + ": ", 0), 0u)
        << w_.infoSB;
    w_.ds.ModTNX = 4;
    w_.ds.ModTNZ = 3;
    // The file is valid again from here on, so the missing mesh is what makes this load fail.
    w_.ds.NumNodiXInversione = 0;
    Write(ima_, good);
    CaricaRisultati(w_);
    EXPECT_EQ(w_.infoSB.rfind("Error Loading Results File " + ima_.string() + ": ", 0), 0u)
        << w_.infoSB;
    EXPECT_EQ(w_.ds.IterazioneRhoMax, 5);
    // With the mesh restored, the same file loads and the maximum drops from 5 to 1, which shows
    // that a successful load replaces the old table.
    w_.ds.NumNodiXInversione = 5;
    CaricaRisultati(w_);
    EXPECT_EQ(w_.infoSB, "Results File Loaded");
    EXPECT_EQ(w_.ds.IterazioneRhoMax, 1);
}

/// Two measurements on six electrodes of a control file for electrodes 3..8: the echo file
/// gives group indices, which are electrode - 2.
class EchoTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first: it sets the mesh and paths, and this one adds the
        // measurements and the result file.
        ResultsTest::SetUp();
        DataSet& ds = w_.ds;
        ds.ElettrodoInizialeCTL = 3;
        ds.ElettrodoFinaleCTL = 8;
        // The measurement tables need their size before Quad writes into entries 1 to 3.
        ds.ResizeMeasurements(3, Contents::Clear);
        ds.NumMisure = 3;
        // M, N, A, B; the third has a remote B.
        Quad(1, 5, 6, 3, 4);
        Quad(2, 6, 7, 4, 5);
        // B = -1000 marks the remote electrode, which has no index in the group. The echo lines
        // name it with 7, one past the six electrodes.
        Quad(3, 7, 8, 3, -1000);
        ds.PuntiPseudo.Redim(0, 3);
        for (int i = 1; i <= 3; ++i)
        {
            // With 100 as the field value, a deviation has the same number in ohm*m and in per
            // cent: a modelled 95 gives 5.
            ds.PuntiPseudo.At(i).Rho = 100.0f;
        }
        // The points are taken as built.
        ds.DatiPseudoPronti = true;
        // Two iterations, matching the two modelled values on each echo line.
        Write(ima_, Block(1, Uniform("10")) + Block(2, Uniform("20")));
    }

    void Quad(int i, std::int16_t m, std::int16_t n, std::int16_t a, std::int16_t b)
    {
        DatiQuadripolo& q = w_.ds.Quadripoli.At(i);
        q.M = m;
        q.N = n;
        q.A = a;
        q.B = b;
    }

    /// An echo line: number, then group and index of M, N, A, B, the field value, the
    /// modelled values and the error.
    static std::string Line(int q, int m, int n, int a, int b, const std::string& values)
    {
        // The group in front of each electrode index is fixed at 1, since these tests use a single
        // group.
        return std::to_string(q) + "\t1\t" + std::to_string(m) + "\t1\t" + std::to_string(n) +
               "\t1\t" + std::to_string(a) + "\t1\t" + std::to_string(b) + "\t" + values + "\r\n";
    }

    // The electrode table comes before the quadrupoles, so a reader has to pass over it to the
    // second heading and its column line.
    static std::string Echo(const std::string& lines)
    {
        return "< Electrodes >\r\nN.     X(m)        Z(m)\r\n1\t0\t0\r\n\r\n< Quadrupoles >\r\n"
               "N.\tC.\tRM\tC.\tRN\tC.\tTA\tC.\tTB\tField Rho\tMod. Rho\r\n" +
               lines;
    }
};

TEST_F(EchoTest, EachLineGoesToTheMeasurementWithItsElectrodes)
{
    // The lines in another order than the measurements; index 7 is beyond the six
    // electrodes (the remote).
    Write(folder_.Path() / "line.ECH",
          Echo(Line(1, 5, 6, 1, 7, "100\t90\t110\t1") + Line(2, 3, 4, 1, 2, "100\t80\t95\t1") +
               Line(3, 4, 5, 2, 3, "100\t70\t120\t1")));
    // The first echo line, 5 6 1 7, is electrodes 7, 8, 3 and the remote, so it belongs to
    // measurement 3; 3 4 1 2 is 5, 6, 3, 4, measurement 1, and the last line goes to measurement
    // 2.
    CaricaRisultati(w_);
    EXPECT_EQ(w_.infoSB, "Results File Loaded");
    EXPECT_TRUE(w_.ds.EcoCaricato);
    // Entry 0 holds the field value and entries 1 and 2 the two iterations. The deviation belongs
    // to the last iteration: 95 against 100 gives 5.
    const PuntoPseudo& p1 = w_.ds.PuntiPseudo.At(1);
    EXPECT_FLOAT_EQ(p1.RhoCalcolata[0], 100.0f);
    EXPECT_FLOAT_EQ(p1.RhoCalcolata[1], 80.0f);
    EXPECT_FLOAT_EQ(p1.RhoCalcolata[2], 95.0f);
    EXPECT_FLOAT_EQ(p1.ScartoRho, 5.0f);
    EXPECT_FLOAT_EQ(w_.ds.PuntiPseudo.At(2).RhoCalcolata[2], 120.0f);
    EXPECT_FLOAT_EQ(w_.ds.PuntiPseudo.At(2).ScartoRho, 20.0f);
    EXPECT_FLOAT_EQ(w_.ds.PuntiPseudo.At(3).RhoCalcolata[1], 90.0f);
    EXPECT_FLOAT_EQ(w_.ds.PuntiPseudo.At(3).ScartoRho, 10.0f);
}

TEST_F(EchoTest, WarningsLeaveTheIterationsLoaded)
{
    struct Case
    {
        const char* name;
        std::string echo;
        const char* warning;
    };
    // The first case names electrodes 3, 4, 7 and 8, which no measurement has; the second lacks
    // the quadrupole heading; the third breaks off before the last electrode index.
    const std::vector<Case> cases = {
        {"no match", Echo(Line(1, 1, 2, 5, 6, "100\t90\t110\t1")),
         "ECH file and PRC files don't match"},
        {"no header", "< Electrodes >\r\n1\t0\t0\r\n", "Bad ECH file"},
        {"few fields", Echo("1\t1\t3\t1\t4\t1\t1\r\n"), "Bad ECH file"},
    };
    for (const Case& c : cases)
    {
        Write(folder_.Path() / "line.ECH", c.echo);
        w_.prompts.ClearHistory();
        w_.infoSB.clear();
        // The window is shared by the cases, so prompts, status text and flag are reset; otherwise
        // a case could pass on what the one before it left.
        w_.ds.EcoCaricato = false;
        CaricaRisultati(w_);
        ASSERT_EQ(w_.prompts.History().size(), 1u) << c.name;
        EXPECT_EQ(w_.prompts.History()[0].text, c.warning) << c.name;
        EXPECT_EQ(w_.prompts.History()[0].title, "Warning") << c.name;
        // The text "Results File Loaded" is withheld when the echo file is refused, even though
        // both iterations are in the table, as the checks below show.
        EXPECT_EQ(w_.infoSB, "") << c.name;
        EXPECT_FALSE(w_.ds.EcoCaricato) << c.name;
        EXPECT_EQ(w_.ds.IterazioneRhoMax, 2) << c.name;
        EXPECT_FLOAT_EQ(w_.ds.PuntiPseudo.At(1).RhoCalcolata[1], 0.0f) << c.name;
    }
}

TEST(EchoNameTest, ExtensionIsReplacedWithoutRegardToCase)
{
    test::TempFolder folder;
    // The folder's own name contains ".IMA", so a replacement that searched the whole path would
    // change the folder and miss the file.
    const std::filesystem::path dir = folder.Path() / "Survey.IMA.Data";
    std::filesystem::create_directories(dir);
    const std::string ima = (dir / "x.ima").string();
    // No echo file exists yet, and the result is an empty name and not a path that cannot be
    // opened.
    EXPECT_EQ(FileEco(ima), "");
    Write(dir / "x.ech", "");
    EXPECT_EQ(FileEco(ima), (dir / "x.ech").string());
    // Where file names are case-sensitive, both spellings now exist and the upper-case one is
    // preferred; elsewhere this is the same file under the other spelling.
    Write(dir / "x.ECH", "");
    EXPECT_EQ(FileEco(ima), (dir / "x.ECH").string());
    // The echo file is there, but a name that does not end in .ima gives no echo name.
    EXPECT_EQ(FileEco((dir / "x.res").string()), "");
}

TEST_F(ResultsTest, SingleBlockReaderTakesTheAskedOrTheFirstBlock)
{
    Write(ima_, FiveIterations());
    DataSet& ds = w_.ds;
    // Beyond the five blocks. This reader falls back to the first block, where CaricaIterazione
    // takes the last, and writes 1 back into n.
    std::int16_t n = 20;
    CaricaRisultatoNuovo(w_, n);
    EXPECT_EQ(n, 1);
    // Half of 0.001 is added here before the logarithm, twice the amount CaricaIterazione adds.
    EXPECT_NEAR(Cell(0, 1, 1), std::log(10.0 + 0.5 * 0.001), 1e-6);
    EXPECT_EQ(ds.IterazioneRhoMax, 5);
    EXPECT_EQ(w_.astBar[11], "Iter. 1/5");
    EXPECT_EQ(w_.astBar[6], "Alpha 1.25");
    EXPECT_EQ(w_.astBar[5], "Sq. Er. 99.");
    EXPECT_EQ(w_.infoSB, "Results-Amplitude(resistivity)Iteration  1 Loaded");
    ASSERT_EQ(w_.prompts.History().size(), 2u);
    EXPECT_EQ(w_.prompts.History()[1].kind, ScriptedPrompts::Kind::Beep);

    n = 4;
    CaricaRisultatoNuovo(w_, n);
    EXPECT_NEAR(Cell(0, 2, 2), std::log(40.0005), 1e-6);
    n = 0;
    CaricaRisultatoNuovo(w_, n);
    EXPECT_EQ(n, 1);

    // A file without the title loads nothing and says nothing.
    Write(ima_, "nothing here\r\n");
    w_.infoSB.clear();
    // A marker value in the grid: finding it unchanged shows that the cell was not touched.
    ds.GrigliaSezione.At(0, 1, 1) = 7.0f;
    n = 1;
    CaricaRisultatoNuovo(w_, n);
    EXPECT_EQ(w_.infoSB, "");
    EXPECT_FLOAT_EQ(Cell(0, 1, 1), 7.0f);

    std::filesystem::remove(ima_);
    CaricaRisultatoNuovo(w_, n);
    EXPECT_EQ(w_.infoSB, "Error Loading Results-Amplitude(resistivity)Iteration  1");
}

// Fills the logarithmic resistivity plane by hand with zero, negative and positive values, since
// each kind takes its own path through the two calculations.
TEST(DerivedPlanesTest, NormalisedChargeabilityAndConductivity)
{
    DataSet ds(0);
    ds.NumColonne = 4;
    ds.NumRighe = 1;
    ds.GrigliaSezione.Redim(-3, 2, 0, 4, 0, 1);
    const float p[] = {0.0f, -1.0f, 2.3f, 1.0f};
    for (int c = 1; c <= 4; ++c)
    {
        ds.GrigliaSezione.At(0, c, 1) = p[c - 1];
        ds.GrigliaSezione.At(-1, c, 1) = 10.0f;
    }
    CalcolaNormIP(ds, false);
    EXPECT_EQ(ds.GrandezzaVisualizzata, kQuantityNormalisedIP);
    // A stored 0 is divided as if it were 0.001, giving about 9.99; the negative value gives 0,
    // and 2.3 gives 10 / e^2.3, about 1.003. The limits below span these results, 0 to 9.99.
    EXPECT_NEAR(ds.GrigliaSezione.At(-2, 1, 1), 10.0 / std::exp(0.001), 1e-5);
    EXPECT_FLOAT_EQ(ds.GrigliaSezione.At(-2, 2, 1), 0.0f);
    EXPECT_NEAR(ds.GrigliaSezione.At(-2, 3, 1), 10.0 / std::exp(2.3), 1e-5);
    EXPECT_NEAR(ds.LimitiScala.At(kQuantityNormalisedIP).Upper, 10.0 / std::exp(0.001), 1e-5);
    EXPECT_FLOAT_EQ(ds.LimitiScala.At(kQuantityNormalisedIP).Lower, 0.0f);
    // In base 10 the divisor is 10^p.
    CalcolaNormIP(ds, true);
    // Column 4 holds 1, so 10 / 10^1 = 1; with base e the same cell would give about 3.68.
    EXPECT_NEAR(ds.GrigliaSezione.At(-2, 4, 1), 1.0, 1e-6);

    ds.LimitiScala.At(kQuantityConductivity) = {1.0f, -1.0f};
    CalcolaConducibilità(ds);
    EXPECT_EQ(ds.GrandezzaVisualizzata, kQuantityConductivity);
    // The conductivity plane is the resistivity logarithm with its sign turned, as log(1 / rho) =
    // -log(rho): 2.3 becomes -2.3 and -1 becomes 1.
    EXPECT_FLOAT_EQ(ds.GrigliaSezione.At(-3, 3, 1), -2.3f);
    EXPECT_FLOAT_EQ(ds.GrigliaSezione.At(-3, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(ds.GrigliaSezione.At(-3, 2, 1), 1.0f);
    // Limits already set stay.
    EXPECT_FLOAT_EQ(ds.LimitiScala.At(kQuantityConductivity).Upper, 1.0f);
}

} // namespace
} // namespace resivo
