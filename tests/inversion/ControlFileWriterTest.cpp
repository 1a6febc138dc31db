/*
 * Drives the control file writer through its panel and checks what lands on disk, in the status
 * bar and in the message history. A test fills the harness's data set, places it in a temporary
 * folder, scripts the panel's answers and then calls the writer. The script has to be set before
 * that call, because it runs while the writer is waiting on the panel. The result is read back as
 * raw text, cut into lines, data lines and fields, and in several tests also loaded by the
 * engine's own reader, so that both the layout and its meaning are checked. Harnesses are never
 * shared between cases, so settings and exclusions do not carry over.
 */
#include "InversionFixtures.h"

#include "engine/ControlFile.h"
#include "engine/Inversione2D.h"
#include "engine/Mesh.h"
#include "engine/Parameters.h"
#include "engine/RunState.h"
#include "engine/support/EventRecorder.h"
#include "support/FullDisk.h"
#include "support/Samples.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

std::string ReadAll(const std::filesystem::path& path)
{
    // Binary mode keeps the CRLF pairs that Lines() splits on. A path that cannot be opened yields
    // an empty string instead of an error, so tests that compare contents check separately that
    // the file exists.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at CRLF only, so a lone line feed stays inside its line. A final CRLF adds no empty
// entry, while an empty line in the middle does: "a\r\n\r\nb" gives "a", "" and "b". Empty text
// gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
        {
            // The remainder has no terminator and is still kept as a line, so a file cut short
            // shows up in the comparisons.
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Index of the first line equal to `line`, or -1.
int Find(const std::vector<std::string>& lines, const std::string& line, std::size_t from = 0)
{
    // Compares whole lines, including trailing blanks, so "0  2 " and "0  2" are different lines.
    // Passing a previous result plus one as `from` would continue the search.
    for (std::size_t i = from; i < lines.size(); ++i)
    {
        if (lines[i] == line)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The data lines: those after the empty line that follows the column line.
std::vector<std::string> DataLines(const std::vector<std::string>& lines)
{
    // The scan does not stop at the first match, so the last column line wins. Without one the
    // result is empty, which is also what a missing file gives.
    int column = -1;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].rfind("2 3 4 5 6 7 8 9 10", 0) == 0)
        {
            column = static_cast<int>(i);
        }
    }
    if (column < 0)
    {
        return {};
    }
    // Skips two lines, the column line itself and the empty one after it. That empty line must
    // exist, and whatever follows up to the end of the file counts as data.
    return {lines.begin() + column + 2, lines.end()};
}

// A harness whose data set lives in `folder` under the root "line", with a spread long
// enough for a foreground of 2 cells by default (12 spacings / 6).
void Place(WriterHarness& h, const TempFolder& folder)
{
    // The trailing slash is needed because the writer's path is the folder, the root and the
    // extension joined as they stand, as the expected FileCTL in SubFileNameAndRoot shows.
    h.ds.CartellaDati = folder.Path().string() + "/";
    h.ds.RadiceFile = "line";
    // Overwrites any earlier aperture, so a test that needs another exploration depth must set
    // this field after calling Place.
    h.ds.TipoAcquisizione = 12;
}

// Checks one file in two independent ways: byte for byte against the stored reference, then by
// letting the engine load it and comparing the mesh and the apparent resistivities with the data
// set it came from.
TEST(ControlFileWriterTest, DipoleDipoleFileEqualsTheReviewedReferenceAndTheEngineReadsIt)
{
    TempFolder folder;
    WriterHarness h;
    Place(h, folder);
    FlatLine(h.ds, 48);
    Measure(h.ds, DipoleDipole(48, 6));
    // With dipoles one step wide, gap n leaves 48 - n - 2 positions, so n = 1 to 6 gives 45 + 44 +
    // 43 + 42 + 41 + 40 = 255.
    ASSERT_EQ(h.ds.NumMisure, 255);
    h.ConfirmWith(
        [](PanelControls& c)
        {
            c.DepthTxt = "8";
            c.CellZForegTxt = "8";
        });
    h.writer.CreaCtlArray();
    EXPECT_EQ(h.wait.shown, 1);
    const std::filesystem::path written = folder.Path() / "line.CTL";
    // Fatal, because ReadAll turns a missing file into empty text and the comparison below would
    // then report only a difference in content.
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(ReadAll(written), ReadAll(FixturePath("ctl/dd48.CTL")));
    EXPECT_EQ(h.ds.AStBarPanel.At(2), "QP. 255");
    EXPECT_TRUE(h.ask.History().empty());
    EXPECT_EQ(h.ds.NumNodiXInversione, 113);

    RunState s;
    LeggiCTL(s, written.string());
    // The error word must be zero before the counts and nodes are used; after a failed read they
    // would say nothing about the file.
    ASSERT_EQ(s.ParolaErrore, 0);
    ASSERT_EQ(s.NumDati, 255);
    CreaMaglia(s);
    ASSERT_EQ(s.ParolaErrore, 0);
    // Takes the x of a node in row 1. There are two cells per electrode step, so electrode i (from
    // 0) lies in column 10 + 2i: electrode 0 in column 10 and electrode 47 in column 104.
    const auto x = [&](int column) { return s.XNodo(NumeroNodo(s, 1, column)); };
    EXPECT_DOUBLE_EQ(x(1), -470);
    EXPECT_DOUBLE_EQ(x(8), -1);
    for (int i = 0; i < 48; ++i)
    {
        EXPECT_DOUBLE_EQ(x(10 + 2 * i), i);
    }
    // Columns 8 and 106 lie one step outside the end electrodes at 0 and 47. The outer edges are
    // symmetric: -470 is 470 m before the first electrode and 517 = 47 + 470 is as far beyond the
    // last.
    EXPECT_DOUBLE_EQ(x(106), 48);
    EXPECT_DOUBLE_EQ(x(113), 517);
    const auto z = [&](int row) { return s.ZNodo(NumeroNodo(s, row, 10)); };
    EXPECT_DOUBLE_EQ(z(1), 0);
    // Eight foreground rows over the depth of 8 make rows 1 m high, so node row 9, the lower edge
    // of the eighth cell row, is at 8. Row 14 closes the mesh at 80.
    EXPECT_DOUBLE_EQ(z(9), 8);
    EXPECT_DOUBLE_EQ(z(14), 80);
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        // Relative: the written values keep 7 digits and the engine's 4 pi keeps 7.
        EXPECT_NEAR(FattoreGeometrico(s, i) * s.Dati(i) / h.ds.Misure.At(i).Rho, 1.0, 1e-4) << i;
    }
}

// Pole-pole on `count` electrodes: A = i, M = i + 1, B = N = 0.
std::vector<Quad> PolePole(std::int16_t count)
{
    std::vector<Quad> quads;
    for (std::int16_t i = 1; i < count; ++i)
    {
        // The members of Quad are in the order M, N, A, B, and 0 stands for a remote electrode.
        // The loop gives count - 1 measurements, so PolePole(10) makes 9, from A 1, M 2 to A 9, M
        // 10.
        quads.push_back({static_cast<std::int16_t>(i + 1), 0, i, 0});
    }
    return quads;
}

// Pole-dipole with the remote A: B = i, M = i + 1, N = i + 2.
std::vector<Quad> PoleDipole(std::int16_t count)
{
    std::vector<Quad> quads;
    // Stops where N would pass the last electrode, giving count - 2 measurements: PoleDipole(12)
    // makes 10, the last with B 10, M 11 and N 12.
    for (std::int16_t i = 1; i + 2 <= count; ++i)
    {
        quads.push_back({static_cast<std::int16_t>(i + 1), static_cast<std::int16_t>(i + 2), 0, i});
    }
    return quads;
}

// Writes the harness's file confirmed with `edit` and returns its lines.
std::vector<std::string> WriteConfirmed(WriterHarness& h, const TempFolder& folder,
                                        std::function<void(PanelControls&)> edit = {})
{
    // The caller must already have filled the data set. Place runs here and resets the aperture to
    // 12, so tests that need another one go through the steps themselves instead of calling this
    // helper.
    Place(h, folder);
    h.ConfirmWith(std::move(edit));
    h.writer.CreaCtlArray();
    // When the writer refuses or fails without a file on disk, this returns no lines; when an
    // older file is there, it returns that file's lines. Tests of failures therefore check the
    // disk or Written() as well.
    return Lines(ReadAll(folder.Path() / "line.CTL"));
}

// Fields of a data line split at blanks.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    // Runs of blanks count as one separator, so the indexes do not depend on column padding. In a
    // data line, index 0 is the running number, and 2, 4, 6 and 8 are the positions of M, N, A and
    // B.
    while (in >> field)
    {
        fields.push_back(field);
    }
    return fields;
}

TEST(ControlFileWriterTest, PolePoleWritesBothRemotesAndTheirPositions)
{
    TempFolder folder;
    WriterHarness h;
    FlatLine(h.ds, 10);
    Measure(h.ds, PolePole(10));
    ASSERT_EQ(h.ds.TipiArrayPresenti, "2");
    const std::vector<std::string> lines = WriteConfirmed(h, folder);
    // With 14 background cells on the left and one cell per step, electrode 1 falls on node column
    // 15, which is what the line " 15,  1" below says.
    EXPECT_EQ(h.ds.CelleBkgSinistra, 14);
    EXPECT_EQ(h.ds.CelleBkgDestra, 14);
    EXPECT_EQ(h.ds.CelleXPasso, 1);
    EXPECT_EQ(h.ds.DimCellaX, h.ds.PassoMedio);
    EXPECT_EQ(h.ds.DimCellaZ, h.ds.PassoMedio);
    // Looks for a line that is exactly "1"; the offsets after it are counted from the first such
    // line.
    const int groups = Find(lines, "1", 0);
    ASSERT_GE(groups, 0);
    // The count is 10 electrodes plus 2 remotes. The electrodes take the lines at offsets 2 to 11,
    // so offset 12 holds the first entry after them, at node column 2.
    EXPECT_EQ(lines[groups + 1], " 12 ");
    EXPECT_EQ(lines[groups + 2], " 15,  1");
    EXPECT_EQ(lines[groups + 12], " 2, 1");
    const std::vector<std::string> data = DataLines(lines);
    ASSERT_EQ(data.size(), 9u);
    // Measurement 3: A 3, M 4: M 4, N n + 2, A 3, B n + 1.
    const std::vector<std::string> f = Fields(data[2]);
    EXPECT_EQ(f[2], "4");
    // Both remotes are present, and they take different positions after the ten electrodes: the
    // remote potential electrode N gets 10 + 2 = 12 and the remote current electrode B gets 10 + 1
    // = 11.
    EXPECT_EQ(f[4], "12");
    EXPECT_EQ(f[6], "3");
    EXPECT_EQ(f[8], "11");

    RunState s;
    LeggiCTL(s, (folder.Path() / "line.CTL").string());
    EXPECT_EQ(s.ParolaErrore, 0);
    EXPECT_EQ(s.NumDati, 9);
}

// The same mixed data set is written twice, first with the remote the panel offers by itself and
// then with that remote unticked, which leaves the single pole-dipole measurement without a
// position for A.
TEST(ControlFileWriterTest, PoleDipoleRemotePositionsAndAMeasurementOutsideTheGroup)
{
    // A pole-dipole measurement, then dipole-dipole ones.
    std::vector<Quad> quads = {PoleDipole(12)[0]};
    for (const Quad& q : DipoleDipole(12, 2))
    {
        quads.push_back(q);
    }
    {
        TempFolder folder;
        WriterHarness h;
        FlatLine(h.ds, 12);
        Measure(h.ds, quads);
        ASSERT_EQ(h.ds.Quadripoli.At(1).TipoArray, kArrayPoleDipole);
        const std::vector<std::string> lines = WriteConfirmed(h, folder);
        EXPECT_TRUE(h.ds.RemotoSinistro);
        EXPECT_FALSE(h.ds.RemotoDestro);
        const std::vector<std::string> data = DataLines(lines);
        ASSERT_EQ(data.size(), quads.size());
        EXPECT_EQ(Fields(data[0])[6], "13"); // A remote, B < M: n + 1
    }
    {
        // Both remotes off: the measurement would give A the position 0; it is left out and
        // the engine reads every later line.
        TempFolder folder;
        WriterHarness h;
        FlatLine(h.ds, 12);
        Measure(h.ds, quads);
        // Sets the script directly instead of using ConfirmWith, because the box has to be
        // unticked through the panel's own handler before OK is pressed.
        h.wait.script = [&]
        {
            ImpostaSpunta(h.panel, PanelCheck::RmLftChk, 0);
            OkCmd_Click(h.panel);
        };
        Place(h, folder);
        h.writer.CreaCtlArray();
        // front() is used because the history may hold more than this message: one measurement in
        // 18 is 5.6 %, above the 5 % share at which leaving data out is itself reported.
        EXPECT_EQ(h.ask.History().front().text, "Set a remote electrode");
        const std::vector<std::string> data = DataLines(Lines(ReadAll(folder.Path() / "line.CTL")));
        ASSERT_EQ(data.size(), quads.size() - 1);
        // The first measurement was dropped, yet the first data line is numbered 1: lines are
        // numbered as written, without gaps, not by their place in the data set.
        EXPECT_EQ(Fields(data[0])[0], "1");
        RunState s;
        LeggiCTL(s, (folder.Path() / "line.CTL").string());
        EXPECT_EQ(s.ParolaErrore, 0);
        EXPECT_EQ(s.NumDati, static_cast<std::int32_t>(quads.size()) - 1);
    }
}

TEST(ControlFileWriterTest, RemotePotentialBalancedByTheCurrentGetsTheHalfPosition)
{
    TempFolder folder;
    WriterHarness h;
    FlatLine(h.ds, 11);
    std::vector<Quad> quads = DipoleDipole(11, 1);
    Measure(h.ds, quads);
    // M remote with M + N = A + B, both remotes on: n + 1.5, which the engine takes as 12.
    h.ds.Quadripoli.At(1) = {1, 0, 5, 2, 3, h.ds.Quadripoli.At(1).K, kArrayGeneral};
    const std::vector<std::string> lines =
        WriteConfirmed(h, folder,
                       [&](PanelControls&)
                       {
                           ImpostaSpunta(h.panel, PanelCheck::RmLftChk, 1);
                           ImpostaSpunta(h.panel, PanelCheck::RmRgtChk, 1);
                       });
    const std::vector<std::string> data = DataLines(lines);
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(Fields(data[0])[2], "12.5");
}

TEST(ControlFileWriterTest, SubFileNameAndRoot)
{
    TempFolder folder;
    WriterHarness h;
    FlatLine(h.ds, 12);
    Measure(h.ds, DipoleDipole(12, 2));
    Place(h, folder);
    h.ConfirmWith();
    std::int16_t primo = 1;
    std::int16_t ultimo = 12;
    // A nonzero third argument is appended to the root, in the returned name as well as in the
    // file on disk. With 0 the name is the bare root, as the cancel test shows.
    EXPECT_EQ(h.writer.CreaCTL(primo, ultimo, 3), "line3");
    EXPECT_EQ(h.ds.FileCTL, folder.Path().string() + "/line3.CTL");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "line3.CTL"));
}

// A control file on disk is replaced when it is missing, empty, made for this data set or
// names no data file; one made for another data file is kept and the status bar says whose
// it is (without a dialog to ask through).
TEST(ControlFileWriterTest, AFileMadeForAnotherDataFileIsNotReplacedWithoutAsking)
{
    struct Case
    {
        const char* name;
        std::string onDisk; // "-" for no file
        std::string owner;  // "" when replaced
    };
    // One folder serves all the cases, so each one has to remove the file the case before it left.
    // The data files line.bin and line.DAT share the root "line", and so both lead to line.CTL.
    TempFolder folder;
    const std::string own = folder.File("line.bin");
    const std::vector<Case> cases = {
        {"none", "-", ""},
        {"empty", "", ""},
        {"own", "FILE " + own + "\r\n1\r\n", ""},
        {"another data file", "FILE " + folder.File("line.DAT") + "\r\n1\r\n",
         folder.File("line.DAT")},
        {"no control file", "notes\r\n", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriterHarness h;
        FlatLine(h.ds, 12);
        Measure(h.ds, DipoleDipole(12, 2));
        Place(h, folder);
        h.ds.FileDati = own;
        const std::string ctl = folder.File("line.CTL");
        std::filesystem::remove(ctl);
        if (c.onDisk != "-")
        {
            folder.Write("line.CTL", c.onDisk);
        }
        h.ConfirmWith();
        h.writer.CreaCtlArray();
        // Success is expected exactly when the case names no other owner.
        EXPECT_EQ(h.writer.Written(), c.owner.empty());
        if (c.owner.empty())
        {
            // A replaced file must begin with the FILE line of this data set; that line is what a
            // later build compares to decide whose file it is.
            EXPECT_EQ(ReadAll(ctl).rfind("FILE " + own + "\r\n", 0), 0u);
            continue;
        }
        EXPECT_EQ(ReadAll(ctl), c.onDisk);
        EXPECT_EQ(h.controls.InfoSBPanel1, ctl + " was made for " + c.owner + ": not replaced");
        // The refusal also leaves the panel marked as not set, besides leaving the old file's
        // bytes unchanged.
        EXPECT_FALSE(h.ds.PannelloImpostato);
    }
}

// Data whose apparent resistivities are all negative (a resistance file of the opposite
// sign): the filters leave no datum, and no control file is written, the status bar saying why
// (a file without a datum was written, which START then handed to the engine to refuse).
TEST(ControlFileWriterTest, NoFileIsWrittenWithoutADatum)
{
    TempFolder folder;
    WriterHarness h;
    FlatLine(h.ds, 12);
    // The last argument makes the resistivities -50, below the lower limit of 0, so each of the n
    // measurements falls to the same filter. That is why n appears three times in the message
    // expected below.
    Measure(h.ds, DipoleDipole(12, 3), -50.0f);
    const std::int32_t n = h.ds.NumMisure;
    ASSERT_GT(n, 0);
    Place(h, folder);
    h.ConfirmWith();
    h.writer.CreaCtlArray();
    const std::string ctl = folder.File("line.CTL");
    EXPECT_FALSE(std::filesystem::exists(ctl));
    EXPECT_FALSE(h.writer.Written());
    // The refused path is remembered as the failed file, although nothing was opened on disk under
    // that name.
    EXPECT_EQ(h.writer.FailedFile(), ctl);
    EXPECT_EQ(h.controls.InfoSBPanel1, "Error Saving " + ctl + ": no measurement is left for it (" +
                                           std::to_string(n) + " left out: " + std::to_string(n) +
                                           " outside the data filters (Rho [ohm*m] " +
                                           std::to_string(n) + "))");
}

TEST(ControlFileWriterTest, WarningWhenMoreThanFivePerCentAreLeftOut)
{
    // Tests both sides of the limit. Five of 100 is exactly 5 % and stays silent; six of 100 is
    // more and brings up one message box.
    for (const int excluded : {5, 6})
    {
        TempFolder folder;
        WriterHarness h;
        FlatLine(h.ds, 48);
        std::vector<Quad> quads = DipoleDipole(48, 6);
        // Cut to 100 measurements so that the number excluded is also the percentage.
        quads.resize(100);
        Measure(h.ds, quads);
        for (int i = 1; i <= excluded; ++i)
        {
            // Any nonzero order marks a measurement as skipped. Spacing them ten apart gives the
            // list 10, 20, ... 60, which shows that the message uses the data set's numbering and
            // not that of the file.
            h.ds.Misure.At(i * 10).OrdineEsclusione = i;
        }
        const std::vector<std::string> data = DataLines(WriteConfirmed(h, folder));
        EXPECT_EQ(data.size(), static_cast<std::size_t>(100 - excluded));
        EXPECT_EQ(h.ds.AStBarPanel.At(2), "QP. " + std::to_string(100 - excluded));
        if (excluded == 5)
        {
            EXPECT_TRUE(h.ask.History().empty());
        }
        else
        {
            ASSERT_EQ(h.ask.History().size(), 1u);
            EXPECT_EQ(h.ask.History()[0].text,
                      "More than 5% of measurements rejected!\n\n94 of 100 measurements written "
                      "to " +
                          folder.File("line.CTL") +
                          "; 6 left out (numbered as in Edit Measurements):\n6 skipped in the "
                          "data (the Skip column of Edit Measurements, or Undo Skip): 10, 20, "
                          "30, 40, 50, 60");
            EXPECT_EQ(h.ask.History()[0].title, "WARNING!");
        }
        // Below the warning's share, the status bar still counts what was left out, and why.
        EXPECT_EQ(h.controls.InfoSBPanel1,
                  std::to_string(100 - excluded) + " of 100 measurements written to " +
                      folder.File("line.CTL") + "; " + std::to_string(excluded) +
                      " left out: " + std::to_string(excluded) + " skipped");
    }
}

TEST(ControlFileWriterTest, FilterLimitsAndSkipRulesDecideWhatIsWritten)
{
    enum class Kind
    {
        DipoleDipole,
        PoleDipole,
        PolePole,
    };
    struct Case
    {
        const char* name;
        Kind kind;
        std::function<void(DataSet&, LimitiFiltro&)> change;
        /// Measurements left out: measurement 1 alone, or every one using a skipped electrode.
        int leftOut;
    };
    // Most cases alter only measurement 1, so a rule that fires costs one data line and one that
    // does not costs none.
    const auto m1 = [](DataSet& ds) -> DatiMisura& { return ds.Misure.At(1); };
    const auto skip = [](DataSet& ds, std::int16_t e) { ds.Elettrodi.At(e).Skip = -1; };
    const Case cases[] = {
        {"|V| at the upper limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).V = -10000; }, 0},
        {"|V| above the upper limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).V = 10001; }, 1},
        {"|V| below the lower limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro& f)
         {
             f.VMin = 0.01f;
             m1(ds).V = 0.001f;
         },
         1},
        {"|I| at the lower limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro& f)
         {
             f.IMin = 0.5f;
             m1(ds).I = -0.5f;
         },
         1},
        {"|I| at the upper limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).I = 5000; }, 0},
        {"|I| above the upper limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).I = 5001; }, 1},
        {"no current, lower limit negative", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro& f)
         {
             // The negative limit alone would let a zero current through, so this shows that a
             // measurement without current is dropped whatever the limit says.
             f.IMin = -1;
             m1(ds).I = 0;
         },
         1},
        {"Q at the upper limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).Q = 1000; }, 0},
        {"Q above the upper limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).Q = 1001; }, 1},
        {"Q below the lower limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).Q = -1; }, 1},
        {"M at the lower limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).M = -1000; }, 0},
        {"M below the lower limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).M = -1001; }, 1},
        {"M above the upper limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).M = 1001; }, 1},
        {"Rho at the lower limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).Rho = 0; }, 1},
        {"Rho at the upper limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).Rho = 100000; }, 0},
        {"Rho above the upper limit", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).Rho = 100001; }, 1},
        {"K below the lower limit", Kind::DipoleDipole,
         [](DataSet& ds, LimitiFiltro&) { ds.Quadripoli.At(1).K = -1000001; }, 1},
        {"K above the upper limit", Kind::DipoleDipole,
         [](DataSet& ds, LimitiFiltro&) { ds.Quadripoli.At(1).K = 1000001; }, 1},
        {"excluded measurement", Kind::DipoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { m1(ds).OrdineEsclusione = 1; }, 1},
        {"skipped M", Kind::DipoleDipole, [&](DataSet& ds, LimitiFiltro&) { skip(ds, 3); }, 5},
        {"skipped B", Kind::DipoleDipole, [&](DataSet& ds, LimitiFiltro&) { skip(ds, 2); }, 4},
        {"array type without a rule", Kind::DipoleDipole,
         [](DataSet& ds, LimitiFiltro&) { ds.Quadripoli.At(1).TipoArray = 4; }, 1},
        {"pole-dipole: skipped current electrode B", Kind::PoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { skip(ds, 1); }, 1},
        {"pole-dipole: skipped N", Kind::PoleDipole,
         [&](DataSet& ds, LimitiFiltro&) { skip(ds, 3); }, 3},
        {"pole-pole: skipped A", Kind::PolePole, [&](DataSet& ds, LimitiFiltro&) { skip(ds, 1); },
         1},
        {"pole-pole: skipped M", Kind::PolePole, [&](DataSet& ds, LimitiFiltro&) { skip(ds, 2); },
         2},
        {"pole-pole: a skipped electrode of no measurement", Kind::PolePole,
         [&](DataSet& ds, LimitiFiltro&) { skip(ds, 12); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriterHarness h;
        FlatLine(h.ds, 12);
        std::vector<Quad> quads;
        if (c.kind == Kind::DipoleDipole)
        {
            quads = DipoleDipole(12, 2);
        }
        else if (c.kind == Kind::PoleDipole)
        {
            quads = PoleDipole(12);
        }
        else
        {
            quads = PolePole(10);
        }
        Measure(h.ds, quads);
        // Has to follow Measure, which fills the values changed here, and precede the build, which
        // reads the limits.
        c.change(h.ds, h.settings.LimitiFiltro);
        const std::vector<std::string> data = DataLines(WriteConfirmed(h, folder));
        // For a skipped electrode, the count covers each role it plays. In pole-dipole, electrode
        // 3 is B of measurement 3, M of measurement 2 and N of measurement 1, so 3 of 10 go. In
        // pole-pole, electrode 2 is M once and A once, so 2 go; electrode 12 is beyond the ten in
        // use, so none go.
        const std::size_t expected = quads.size() - c.leftOut;
        ASSERT_EQ(data.size(), expected);
        if (c.kind == Kind::DipoleDipole)
        {
            // M of measurement 1 is electrode 3, so the first data line begins with it only when
            // nothing was dropped. This catches a writer that drops the right number of lines but
            // the wrong ones.
            EXPECT_EQ(Fields(data[0])[2] == "3", c.leftOut == 0);
        }
    }
}

TEST(ControlFileWriterTest, ResistivityBlocks)
{
    {
        TempFolder folder;
        WriterHarness h;
        FlatLine(h.ds, 12);
        Measure(h.ds, DipoleDipole(12, 2));
        Place(h, folder);
        h.wait.script = [&]
        {
            // The mesh details are ticked and the block fields filled before CTLCmd_Click, and OK
            // comes last because it ends the wait and lets the file be written.
            ImpostaSpunta(h.panel, PanelCheck::MeshDetailsChk, 1);
            h.controls.FixRhochk = 1;
            h.controls.Fix_Rho_txt = "50";
            h.controls.Rho_FNX_txt = "13";
            h.controls.Rho_TNX_txt = "21";
            h.controls.Rho_FNZ_txt = "1";
            h.controls.Rho_TNZ_txt = "6";
            CTLCmd_Click(h.panel);
            OkCmd_Click(h.panel);
        };
        h.writer.CreaCtlArray();
        const std::vector<std::string> lines = Lines(ReadAll(folder.Path() / "line.CTL"));
        const int block = Find(lines, "0  1");
        ASSERT_GE(block, 0);
        EXPECT_EQ(lines[block + 1], "100.");
        // A block is a resistivity followed by its first and last node column and its first and
        // last node row. The whole section appears twice in the file, so the same line is expected
        // again four lines further down.
        EXPECT_EQ(lines[block + 2], "50. 13  21  1  6 ");
        EXPECT_EQ(lines[block + 4], "0  1");
        EXPECT_EQ(lines[block + 6], "50. 13  21  1  6 ");
        RunState s;
        LeggiCTL(s, (folder.Path() / "line.CTL").string());
        ASSERT_EQ(s.ParolaErrore, 0);
        EXPECT_DOUBLE_EQ(1 / s.Conducibilita(CellNumber(s, 1, 13)), 50);
        // The limits are nodes, not cells: node rows 1 to 6 enclose cell rows 1 to 5. Cell row 5
        // is therefore the last at 50 ohm*m, and row 6 already has the surrounding 100. The engine
        // stores conductivity, hence the reciprocal.
        EXPECT_DOUBLE_EQ(1 / s.Conducibilita(CellNumber(s, 6, 13)), 100);
    }
    {
        TempFolder folder;
        WriterHarness h;
        FlatLine(h.ds, 12);
        Measure(h.ds, DipoleDipole(12, 2));
        h.ds.BackgroundInCTL = true;
        h.ds.GrigliaBkg = Array2<float>(1, 3, 2, 4);
        // The two cells set here are written as separate one-cell blocks: the first index becomes
        // node rows 1 to 2 and 2 to 3, and the shared second index becomes node columns 13 to 14.
        h.ds.GrigliaBkg.At(1, 4) = 100;
        h.ds.GrigliaBkg.At(2, 4) = 100;
        h.ds.NumCelleBkg = 2;
        const std::vector<std::string> lines = WriteConfirmed(h, folder);
        const int block = Find(lines, "0  2 ");
        ASSERT_GE(block, 0);
        EXPECT_EQ(lines[block + 1], "100.");
        EXPECT_EQ(lines[block + 2], "100. 13  14  1  2 ");
        EXPECT_EQ(lines[block + 3], "100. 13  14  2  3 ");
        EXPECT_EQ(lines[block + 4], "");
        // After the empty line, the section starts again with the same block count, as in the
        // fixed-resistivity case above.
        EXPECT_EQ(lines[block + 5], "0  2 ");
    }
}

TEST(ControlFileWriterTest, CancelAndAClosingWindowWriteNothing)
{
    for (const bool closing : {false, true})
    {
        TempFolder folder;
        WriterHarness h;
        FlatLine(h.ds, 12);
        Measure(h.ds, DipoleDipole(12, 2));
        Place(h, folder);
        h.wait.closing = closing;
        // In the closing case the script returns without pressing a button, and the wait ends
        // because the window is going away. Both ways out must discard the edited first electrode.
        h.wait.script = [&]
        {
            h.controls.EiniTxt = "2";
            if (!closing)
            {
                CancCmd_Click(h.panel);
            }
        };
        std::int16_t primo = 1;
        std::int16_t ultimo = 12;
        // The root name is still returned although nothing was written, so the name alone does not
        // tell the caller that there is a file. The electrode range passed in keeps its values,
        // not the 2 typed in the panel.
        EXPECT_EQ(h.writer.CreaCTL(primo, ultimo, 0), "line");
        EXPECT_EQ(primo, 1);
        EXPECT_EQ(ultimo, 12);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "line.CTL"));
        EXPECT_FALSE(h.controls.Grid1Visible);
    }
}

TEST(ControlFileWriterTest, BadRangesAndCellCountsEndWithoutAFile)
{
    struct Case
    {
        const char* name;
        std::function<void(PanelControls&)> edit;
    };
    const Case cases[] = {
        {"first electrode below the data set's", [](PanelControls& c) { c.EiniTxt = "0"; }},
        {"last electrode above the data set's", [](PanelControls& c) { c.EfinTxt = "13"; }},
        {"no foreground cells", [](PanelControls& c) { c.CellZForegTxt = "0"; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriterHarness h;
        FlatLine(h.ds, 12);
        Measure(h.ds, DipoleDipole(12, 2));
        // The panel is confirmed with the bad value, so the refusal comes from the check after OK
        // and not from a cancelled dialog.
        WriteConfirmed(h, folder, c.edit);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "line.CTL"));
    }
    {
        // The default foreground of a short spread rounds to no cells: no panel, no file, and
        // the status bar says why (a depth of 2 x 1 m / 6 is under half a 1 m step).
        TempFolder folder;
        WriterHarness h;
        FlatLine(h.ds, 4, 1.0);
        Measure(h.ds, {{3, 4, 1, 2}});
        Place(h, folder);
        // Set after Place, which would put back 12. Two steps of 1 m give a depth of 2 / 6 = 0.33
        // m.
        h.ds.TipoAcquisizione = 2;
        h.ConfirmWith();
        h.writer.CreaCtlArray();
        // The refusal comes before the panel is shown, so the confirmation prepared above is never
        // used.
        EXPECT_EQ(h.wait.shown, 0);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "line.CTL"));
        EXPECT_EQ(h.controls.InfoSBPanel1,
                  "Error Saving " + (folder.Path() / "line.CTL").string() +
                      ": the exploration depth of 0.33 m is at most half the electrode step of "
                      "1.0 m: no foreground cell row");
    }
}

// Each chargeability datum carries its error sqrt(floor^2 + ("Err. IP" x M)^2) mV/V, in the
// data line's unit R x M / 100: the floor is the configuration's, 1 mV/V unless it says
// otherwise. A datum without a reading weighs nothing.
TEST(ControlFileWriterTest, ChargeabilityErrorsTakeTheConfigurationsFloor)
{
    for (const float floor : {1.0f, 0.4f})
    {
        SCOPED_TRACE(floor);
        TempFolder folder;
        WriterHarness h;
        // The floor comes from the configuration and has to be in place before the panel and the
        // file are built.
        h.settings.DefaultInversione.ErrIPFloor = floor;
        FlatLine(h.ds, 12);
        Measure(h.ds, DipoleDipole(12, 2));
        for (std::int32_t i = 1; i <= h.ds.NumMisure; ++i)
        {
            DatiMisura& m = h.ds.Misure.At(i);
            // Measurement 1 gets a chargeability of zero to stand for a missing reading;
            // measurement i gets 2i mV/V, so each line can be matched to its measurement.
            m.M = i == 1 ? 0.0f : 2.0f * static_cast<float>(i);
            m.IPUsato = m.V / m.I * m.M / 100.0f;
        }
        h.ds.DatiIP = 1;
        const std::vector<std::string> lines = WriteConfirmed(h, folder);
        const std::vector<std::string> data = DataLines(lines);
        // No line may be missing, since the loop below takes data line k as measurement k + 1.
        ASSERT_EQ(data.size(), static_cast<std::size_t>(h.ds.NumMisure));
        for (std::size_t k = 0; k < data.size(); ++k)
        {
            const std::vector<std::string> f = Fields(data[k]);
            ASSERT_EQ(f.size(), 14u) << data[k];
            const double r = LeadingNumber(f[9]);
            const double ip = LeadingNumber(f[11]);
            const double sigma = LeadingNumber(f[12]);
            if (k == 0)
            {
                EXPECT_EQ(f[11], "0.0");
                // The huge error gives the datum practically no weight, while its line stays in
                // the file with the same number of fields as the others.
                EXPECT_EQ(sigma, 1e200);
                continue;
            }
            // Undoes the unit R x M / 100 to get the chargeability back in mV/V.
            const double m = 100 * ip / r;
            EXPECT_NEAR(m, 2.0 * static_cast<double>(k + 1), 1e-4);
            // Both terms are in the unit of the data line. For measurement 5 with a floor of 1, M
            // is 10, so the error is sqrt(1^2 + (0.05 x 10)^2) = 1.118 mV/V, written as 0.01118
            // times the resistance.
            const double expected = std::hypot(floor * r / 100, 0.05 * ip);
            EXPECT_NEAR(sigma, expected, 1e-6 * expected) << data[k];
        }
    }
}

// The default foreground has as many cell rows as the exploration depth holds electrode steps,
// but at least four; a depth of less than half a step still gets none (refused above).
TEST(ControlFileWriterTest, TheDefaultForegroundHasAtLeastFourRows)
{
    struct Case
    {
        double depth;
        std::int16_t rows;
    };
    // Ties go to the even number: 4.5 steps give 4 rows and 7.5 give 8. Depths of 2.5 and 1.0
    // would give 2 and 1 rows and are raised to 4, while 5.0 shows that the minimum does not hold
    // back larger counts.
    for (const Case c : {Case{2.5, 4}, Case{1.0, 4}, Case{4.5, 4}, Case{5.0, 5}, Case{7.5, 8}})
    {
        SCOPED_TRACE(c.depth);
        TempFolder folder;
        WriterHarness h;
        FlatLine(h.ds, 12);
        Measure(h.ds, DipoleDipole(12, 2));
        Place(h, folder);
        // The widest aperture sets the depth without a pseudosection: aperture x step / 6.
        h.ds.TipoAcquisizione = static_cast<std::int16_t>(std::lround(6 * c.depth));
        h.ConfirmWith();
        h.writer.CreaCtlArray();
        ASSERT_TRUE(h.writer.Written());
        EXPECT_FLOAT_EQ(h.ds.ProfonditaEsplorazione, static_cast<float>(c.depth));
        EXPECT_EQ(h.ds.CelleZPrimoPiano, c.rows);
        // The rows divide the depth evenly, so their height is not the electrode step when the
        // count was rounded or raised: 7.5 / 8 = 0.9375 m and 4.5 / 4 = 1.125 m.
        EXPECT_NEAR(h.ds.AltezzaCelleZ, c.depth / c.rows, 1e-6);
    }
}

// Without a pseudosection the exploration depth comes from the data set's largest spread. A
// line measured as a reciprocal set (current electrodes inside the potential pair) or written
// with its pairs the other way round gets the depth of the same line measured the normal way,
// not that of its inner pairs.
TEST(ControlFileWriterTest, ReciprocalAndReversedQuadrupolesGetTheDepthOfTheirNormalTwin)
{
    // Wenner-Schlumberger on 48 electrodes at 5 m: A = M - s, B = N + s for n = 1 .. 6,
    // the widest spanning 13 steps; dipole-dipole n = 1 .. 6, the widest gap 6 steps.
    std::vector<Quad> schlumberger;
    for (std::int16_t s = 1; s <= 6; ++s)
    {
        // M starts at 1 + s so that A = M - s is at least electrode 1, and ends where B = M + 1 +
        // s reaches 48. For s = 6 the current pair spans 6 + 1 + 6 = 13 steps.
        for (std::int16_t m = static_cast<std::int16_t>(1 + s); m + 1 + s <= 48; ++m)
        {
            schlumberger.push_back({m, static_cast<std::int16_t>(m + 1),
                                    static_cast<std::int16_t>(m - s),
                                    static_cast<std::int16_t>(m + 1 + s)});
        }
    }
    const auto reciprocal = [](std::vector<Quad> quads)
    {
        for (Quad& q : quads)
        {
            // Exchanges the current pair with the potential pair; the right side is built from the
            // old members before it replaces them.
            q = {q.A, q.B, q.M, q.N};
        }
        return quads;
    };
    const auto reversed = [](std::vector<Quad> quads)
    {
        for (Quad& q : quads)
        {
            // Turns both pairs round at once. The two sign changes cancel in the geometric factor,
            // so the resistivities stay positive and pass the filters.
            q = {q.N, q.M, q.B, q.A};
        }
        return quads;
    };
    struct Case
    {
        const char* what;
        std::vector<Quad> quads;
        std::int16_t spread;
    };
    const std::vector<Case> cases = {
        {"Wenner-Schlumberger", schlumberger, 13},
        {"Wenner-Schlumberger as a reciprocal set", reciprocal(schlumberger), 13},
        {"Wenner-Schlumberger with B before A", reversed(schlumberger), 13},
        {"dipole-dipole", DipoleDipole(48, 6), 6},
        {"dipole-dipole as a reciprocal set", reciprocal(DipoleDipole(48, 6)), 6},
        {"dipole-dipole with each pair reversed", reversed(DipoleDipole(48, 6)), 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        WriterHarness h;
        FlatLine(h.ds, 48, 5.0);
        Measure(h.ds, c.quads);
        Place(h, folder);
        FattoriProfondita tables;
        ImpostaValoriArray(tables);
        // The analysis replaces the aperture set by Place with the one found in the measurements,
        // so it has to run after Place and before the build.
        ASSERT_TRUE(AnalisiFile(h.ds, tables));
        EXPECT_EQ(h.ds.TipoAcquisizione, c.spread);
        h.ConfirmWith();
        h.writer.CreaCtlArray();
        ASSERT_TRUE(h.writer.Written());
        // The expected depth is spread x 5 m / 6: 10.83 m for 13 steps and 5 m for 6 steps.
        EXPECT_FLOAT_EQ(h.ds.ProfonditaEsplorazione, static_cast<float>(c.spread * 5.0 / 6));
    }
}

// A data set without measurements gives no control file (one without a datum is refused by the
// engine at START): the status bar says why, and no warning box is shown.
TEST(ControlFileWriterTest, EmptyDataSetWritesNoFileAndNoWarning)
{
    TempFolder folder;
    WriterHarness h;
    FlatLine(h.ds, 12);
    Measure(h.ds, DipoleDipole(12, 1));
    // The set is filled first and then emptied, so the electrodes and the other settings are valid
    // and the lack of measurements is the only reason to refuse. The separate count is reset along
    // with the arrays.
    h.ds.ResizeMeasurements(0, Contents::Clear);
    h.ds.NumMisure = 0;
    const std::vector<std::string> lines = WriteConfirmed(h, folder);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(h.writer.Written());
    EXPECT_EQ(h.controls.InfoSBPanel1,
              "Error Saving " + folder.File("line.CTL") + ": the data hold no measurement");
    EXPECT_TRUE(h.ask.History().empty());
}

TEST(ControlFileWriterTest, SecondBuildDuringThePanelWaitIsRefused)
{
    TempFolder folder;
    WriterHarness h;
    FlatLine(h.ds, 12);
    Measure(h.ds, DipoleDipole(12, 2));
    Place(h, folder);
    bool busyInside = false;
    // The calls in the script arrive while the outer build is still waiting on the panel. Each
    // entry point must return at once: CreaCTL with an empty name, the other two with no effect.
    h.wait.script = [&]
    {
        busyInside = h.writer.Busy();
        std::int16_t primo = 1;
        std::int16_t ultimo = 12;
        EXPECT_EQ(h.writer.CreaCTL(primo, ultimo, 0), "");
        h.writer.CreaCtlArray();
        h.writer.VisualizzaCTL();
        OkCmd_Click(h.panel);
    };
    h.writer.CreaCtlArray();
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(h.writer.Busy());
    // One panel in total and no process request show that neither a nested build nor the editor
    // was started, while the outer build still finishes and writes its file.
    EXPECT_EQ(h.wait.shown, 1);
    EXPECT_TRUE(h.processes.Requests().empty());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "line.CTL"));
}

TEST(ControlFileWriterTest, FailedWriteKeepsTheOldFile)
{
    // The text has no FILE line, so it names no owner and the writer may replace it. Only the
    // failed write, not the ownership check, can then be what keeps it.
    const std::string old = "old control file\r\n";
    for (const bool fullDisk : {true, false})
    {
        SCOPED_TRACE(fullDisk);
        TempFolder folder;
        WriterHarness h;
        FlatLine(h.ds, 12);
        Measure(h.ds, DipoleDipole(12, 2));
        std::ofstream(folder.Path() / "line.CTL", std::ios::binary) << old;
        if (fullDisk)
        {
            // The simulated full disk lasts until the end of this block, so the later retry can
            // write normally.
            const test::ScopedFullDisk full;
            WriteConfirmed(h, folder);
        }
        else
        {
            // A count beyond the measurements held fails half-way through the data lines.
            h.ds.NumMisure += 5;
            WriteConfirmed(h, folder);
        }
        EXPECT_EQ(ReadAll(folder.Path() / "line.CTL"), old);
        // Told as the other writers tell it, and kept until a write succeeds: no run may start
        // on the old file meanwhile.
        const std::string path = (folder.Path() / "line.CTL").string();
        EXPECT_TRUE(h.controls.InfoSBPanel1.starts_with("Error Saving " + path))
            << h.controls.InfoSBPanel1;
        EXPECT_FALSE(h.writer.Written());
        EXPECT_EQ(h.writer.FailedFile(), path);
        if (!fullDisk)
        {
            // Restores the true count; otherwise the retry below would fail for the same reason as
            // before.
            h.ds.NumMisure -= 5;
        }
        WriteConfirmed(h, folder);
        EXPECT_TRUE(h.writer.Written());
        // A successful write clears the remembered path, which lifts the block on starting a run.
        EXPECT_EQ(h.writer.FailedFile(), "");
        EXPECT_NE(ReadAll(folder.Path() / "line.CTL"), old);
    }
}

TEST(ControlFileWriterTest, EditorGetsThePathAsOneArgument)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "a b");
    WriterHarness h;
    FlatLine(h.ds, 12);
    Measure(h.ds, DipoleDipole(12, 2));
    Place(h, folder);
    // Overrides the folder and root from Place with names holding a blank and an apostrophe, which
    // would be split or misread if the path were put into a command line as text.
    h.ds.CartellaDati = (folder.Path() / "a b").string() + "/";
    h.ds.RadiceFile = "it's";
    h.ConfirmWith();
    ScopedEnvironment env;
    env.Set("RESIVO_EDITOR", "/opt/editor");
    // No build was requested beforehand, yet the file exists when the editor is called: this
    // command writes the control file itself before starting the process.
    h.writer.VisualizzaCTL();
    ASSERT_EQ(h.processes.Requests().size(), 1u);
    const ProcessRequest& r = h.processes.Requests()[0];
    EXPECT_EQ(r.Program, "/opt/editor");
    ASSERT_EQ(r.Arguments.size(), 1u);
    EXPECT_EQ(r.Arguments[0], (folder.Path() / "a b" / "it's.CTL").string());
    EXPECT_TRUE(std::filesystem::exists(r.Arguments[0]));

    // A null value removes the variable. Unset and empty are treated alike, and both fall back to
    // the desktop's default opener.
    env.Set("RESIVO_EDITOR", nullptr);
    EXPECT_EQ(EditorProgram(), "xdg-open");
    env.Set("RESIVO_EDITOR", "");
    EXPECT_EQ(EditorProgram(), "xdg-open");

    // An editor that cannot start ends the command silently.
    h.processes.Answer(std::nullopt);
    h.writer.VisualizzaCTL();
    EXPECT_TRUE(h.ask.History().empty());
}

TEST(ControlFileWriterTest, EngineInvertsAWrittenFile)
{
    TempFolder folder;
    WriterHarness h;
    FlatLine(h.ds, 16);
    Measure(h.ds, DipoleDipole(16, 3));
    WriteConfirmed(h, folder);
    Inversione2D engine;
    EventRecorder events;
    // The recorder must be attached before Modeling2D, since its log and chi values are the
    // evidence checked below.
    engine.SetEvents(&events);
    engine.CTLfile((folder.Path() / "line.CTL").string());
    engine.IMAfile((folder.Path() / "line.IMA").string());
    engine.Modeling2D();
    for (const std::string& line : events.log)
    {
        EXPECT_EQ(line.find("Informazione Error"), std::string::npos) << line;
    }
    // Without at least one chi value, the loop after it would pass without checking anything.
    ASSERT_FALSE(events.chis.empty());
    for (const double chi : events.chis)
    {
        EXPECT_TRUE(std::isfinite(chi));
    }
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "line.IMA"));
}

} // namespace
} // namespace resivo::test
