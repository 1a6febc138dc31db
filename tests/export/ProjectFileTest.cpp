/*
 * Checks that a project file keeps the state of a window and gives it back. The writer's text is
 * compared with a reference file and with expected fragments, including how data and result files
 * are named relative to the project's folder. The reader is run on whole, altered and truncated
 * projects, filling a data set and six colour scales while a spy window logs the operations it
 * asks for. Electrodes are restored by a separate call onto a data set that already has its line,
 * and the tests require that step to apply completely or not at all.
 */
#include "export/ProjectFile.h"

#include "common/TextInput.h"
#include "support/Samples.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::FixturePath;
using test::TempFolder;

/// Records the window operations the reader calls, in order.
class SpyWindow : public ProjectWindow
{
public:
    // Nothing is loaded here, so what the tests find in the data set afterwards comes from the
    // reader itself.
    void CaricaRisultatoIMA(const std::string& mode) override
    {
        calls.push_back("CaricaRisultatoIMA(" + mode + ")");
    }
    // The parameter is a reference through which a window could change the iteration; the spy
    // leaves it as handed over and logs its value.
    void CaricaIterazione(std::int16_t& iterazione) override
    {
        calls.push_back("CaricaIterazione(" + std::to_string(iterazione) + ")");
    }
    void DisegnaSezione() override { calls.push_back("DisegnaSezione"); }
    // Logged under the short name "pump" so that a test can also pin where events are processed
    // between the loading steps.
    void ProcessEvents() override { calls.push_back("pump"); }
    void MostraGrandezza(std::int16_t quantity) override
    {
        calls.push_back("MostraGrandezza(" + std::to_string(quantity) + ")");
    }

    // One list for all operations, because the tests compare their relative order and not just
    // whether they happened.
    std::vector<std::string> calls;
};

std::vector<std::int32_t> Palette(std::int32_t step)
{
    // Colours count from 1, hence 257 entries with entry 0 left at 0. Colour i is i * step, so a
    // colour read back tells both its index and its palette: with step 1000, colour 256 is 256000.
    std::vector<std::int32_t> colours(257, 0);
    for (std::int32_t i = 1; i <= 256; ++i)
    {
        colours[static_cast<std::size_t>(i)] = i * step;
    }
    return colours;
}

/// The window of the reference project: iterations 3 and 2, levels 1.5 and 3, no labels,
/// four pairs of limits, scale 1 with 256 colours.
DataSet SavedWindow(ScalaColori& scale)
{
    DataSet ds(0);
    ds.CartellaDati = "/survey/";
    ds.RadiceFile = "L1";
    ds.FileIMARho = ds.FileIMAIP = "/survey/L1.IMA";
    ds.FileEVSRisultato = "/survey/L1.EVS";
    ds.IterazioneRho = 3;
    ds.IterazioneIP = 2;
    ds.NumLivelliContour = 2;
    // Levels count from 1, as the colours do; the number of levels in use is kept apart in
    // NumLivelliContour.
    ds.LivelliContour[1] = 1.5f;
    ds.LivelliContour[2] = 3.0f;
    // The upper limit comes first, then the lower one. The pairs differ from one another, so a
    // pair read into the wrong slot shows up.
    ds.LimitiScala[0] = {2.0f, 1.0f};
    ds.LimitiScala[1] = {10.0f, 0.0f};
    ds.LimitiScala[2] = {0.5f, 0.25f};
    ds.LimitiScala[4] = {0.0f, 0.0f};
    ds.ScalaAttiva = 1;
    // The palette is not part of the data set: it goes into the caller's scale, which has to be
    // passed to the writer beside the data set.
    scale.SetColours(256, Palette(1000));
    return ds;
}

TEST(ProjectFileTest, WriterMatchesTheReferenceAndIterationsOfNoneRoundTrip)
{
    ScalaColori scale;
    DataSet ds = SavedWindow(scale);
    const std::string reference = ReadFileBytes(FixturePath("export/project.RSVX").string());
    // Compared byte for byte, so a change in spacing, line ends or section order fails here.
    EXPECT_EQ(TestoProgetto(ds, "/survey/L1.bin", scale), reference);

    ds.IterazioneRho = ds.IterazioneIP = -1;
    ds.NumLivelliContour = 0;
    const std::string text = TestoProgetto(ds, "x", scale);
    // With no iteration chosen, -1 is written for both quantities. With no levels, the section
    // holds just the count 0, and with no labels an empty line still stands under its heading.
    EXPECT_NE(text.find("<ITERATION>\r\n-1 ;-1 \r\n<CONTOURING>\r\n 0 \r\n<LABELS>\r\n\r\n"),
              std::string::npos);

    // The saved file names its data and results from the project's own folder.
    TempFolder folder;
    ds.CartellaDati = folder.Path().string() + "/";
    // The project's name is built from CartellaDati and RadiceFile, giving L1.RSVX; the path
    // passed here only supplies the data file's line. An empty return value means success.
    EXPECT_EQ(SalvaFile_rsvx(ds, folder.File("x"), scale), "");
    EXPECT_EQ(ReadFileBytes(folder.File("L1.RSVX")),
              TestoProgetto(ds, "x", scale, folder.Path().string()));
    // The folder does not exist, and saving reports the full path it could not write.
    ds.CartellaDati = folder.Path().string() + "/missing/";
    EXPECT_EQ(SalvaFile_rsvx(ds, "x", scale), "Error Saving " + ds.CartellaDati + "L1.RSVX");
}

TEST(ProjectFileTest, TheDataFileIsWrittenFromTheProjectsFolder)
{
    // Needed to build an absolute project folder for the case with a relative caption: both must
    // be taken from the same starting folder, or "lines/L1.bin" could not shorten to "L1.bin".
    const std::string current = std::filesystem::current_path().string();
    struct Case
    {
        std::string caption;
        std::string projectFolder;
        std::string line;
    };
    // The line is the path from the project's folder to the data file. It climbs where needed, so
    // /survey/raw seen from /survey/projects becomes ../raw. Dot segments are resolved first, a
    // missing final slash on the folder makes no difference, and an empty caption stays empty
    // instead of becoming a path to the folder.
    const std::vector<Case> cases = {
        {"/survey/L1.bin", "/survey/", "L1.bin"},
        {"/survey/raw/L1.bin", "/survey/", "raw/L1.bin"},
        {"/survey/raw/L1.bin", "/survey/projects/", "../raw/L1.bin"},
        {"/survey/./raw/../L1.bin", "/survey", "L1.bin"},
        // A caption from the folder the program started in, the project beside it.
        {"lines/L1.bin", current + "/lines/", "L1.bin"},
        {"L1.bin", "", "L1.bin"},
        {"", "/survey/", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ProjectDataLine(c.caption, c.projectFolder), c.line)
            << c.caption << " | " << c.projectFolder;
    }
}

// A line opened by its name from the folder the program started in ("lines/L1.bin"): the
// project beside it names its results from its own folder, as it names its data file, so that
// it finds them again when opened from elsewhere; an older project's name that leads to no file
// from there is kept as read.
TEST(ProjectFileTest, TheResultFilesAreNamedFromTheProjectsFolder)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "lines");
    std::string text;
    {
        // The relative names below count from the temporary folder, and only inside this block.
        // The reading further down happens outside it, so names that depended on the current
        // folder would no longer lead to the files.
        const test::ScopedCurrentFolder here(folder.Path());
        ScalaColori scale;
        DataSet ds = SavedWindow(scale);
        ds.CartellaDati = "lines/";
        ds.FileIMARho = ds.FileIMAIP = "lines/L1.IMA";
        ds.FileEVSRisultato = "lines/L1.EVS";
        // ASSERT, because the text read next would be missing if saving had failed.
        ASSERT_EQ(SalvaFile_rsvx(ds, "lines/L1.bin", scale), "");
        text = ReadFileBytes((folder.Path() / "lines" / "L1.RSVX").string());
    }
    EXPECT_NE(text.find("<DATA FILE>\r\nL1.bin\r\n<RESULTS FILES>\r\nL1.IMA;L1.IMA;L1.EVS\r\n"),
              std::string::npos)
        << text;

    // Read from another folder, the EVS result (kept as read) is found beside the project.
    folder.Write("lines/L1.EVS", "");
    const std::string project = (folder.Path() / "lines" / "L1.RSVX").string();
    DataSet ds(0);
    std::array<ScalaColori, 6> scales;
    SpyWindow window;
    // The project is given by its full path, from which the reader can derive where "L1.EVS" lies.
    // That file was created just before, because a name that leads to no file is kept as it was
    // read.
    CaricaFile_rsvx(project, ds, scales, window);
    EXPECT_EQ(ds.FileEVSRisultato, (folder.Path() / "lines" / "L1.EVS").string());

    std::string older = text;
    // 20 is the length of the three names with their two semicolons. There is no "old" folder
    // beside the project, so the EVS name must come back unchanged.
    older.replace(older.find("L1.IMA;L1.IMA;L1.EVS"), 20, "old/L1.IMA;old/L1.IMA;old/L1.EVS");
    folder.Write("lines/L1.RSVX", older);
    DataSet before(0);
    CaricaFile_rsvx(project, before, scales, window);
    EXPECT_EQ(before.FileEVSRisultato, "old/L1.EVS");
}

TEST(ProjectFileTest, ReaderRestoresTheWindowInOrder)
{
    TempFolder folder;
    std::string text = ReadFileBytes(FixturePath("export/project.RSVX").string());
    // 12 characters are the heading and its two line ends. The count 2 and two labels take the
    // place of the empty section; the double spaces in the second label are deliberate.
    text.replace(text.find("<LABELS>\r\n\r\n"), 12,
                 "<LABELS>\r\n2\r\nA 10 20 30 40 TRUE\r\nB  1  2  3  4 FALSE\r\n");
    const std::string path = folder.Write("L1.RSVX", text);

    DataSet ds(0);
    std::array<ScalaColori, 6> scales;
    SpyWindow window;
    CaricaFile_rsvx(path, ds, scales, window);

    // The log shows the iteration of the resistivity, 3; that of the chargeability, 2, goes
    // straight into the data set. Drawing comes last, once everything is restored. The fixture
    // shows quantity 0, and no MostraGrandezza call appears for it.
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"CaricaRisultatoIMA()", "pump", "CaricaIterazione(3)",
                                        "pump", "pump", "pump", "pump", "DisegnaSezione"}));
    EXPECT_EQ(ds.FileEVSRisultato, "/survey/L1.EVS");
    EXPECT_EQ(ds.IterazioneIP, 2);
    EXPECT_TRUE(ds.ContourAttivo);
    // Levels read from a project are fixed ones, so automatic contouring must be off or they would
    // not be those in force.
    EXPECT_FALSE(ds.ContourAutomatico);
    ASSERT_EQ(ds.NumLivelliContour, 2);
    EXPECT_EQ(ds.LivelliContour[1], 1.5f);
    EXPECT_EQ(ds.LivelliContour[2], 3.0f);
    // The array must keep room for at least 100 levels even though the project brought two.
    EXPECT_GE(ds.LivelliContour.Upper(0), 100);
    // ASSERT, since the labels are indexed below. They count from 0 here, while UltimaEtichetta is
    // 2 after two labels.
    ASSERT_EQ(ds.rhoc.size(), 2u);
    EXPECT_EQ(ds.UltimaEtichetta, 2);
    EXPECT_EQ(ds.rhoc[0].Caption, "A");
    EXPECT_TRUE(ds.rhoc[0].Visible);
    EXPECT_EQ(ds.rhoc[1].Caption, "B");
    EXPECT_FALSE(ds.rhoc[1].Visible);
    // The tag is the label's line as it stood in the file, with its repeated spaces, not text
    // rebuilt from the parsed fields.
    EXPECT_EQ(ds.rhoc[1].Tag, "B  1  2  3  4 FALSE");
    EXPECT_EQ(ds.LimitiScala[2].Upper, 0.5f);
    EXPECT_EQ(ds.LimitiScala[2].Lower, 0.25f);
    EXPECT_EQ(ds.LimitiScala[1].Upper, 10.0f);
    EXPECT_EQ(ds.ScalaAttiva, 1);
    EXPECT_EQ(scales[1].TotalColours(), 256);
    EXPECT_EQ(scales[1].Colour(256), 256000);
}

// A project saved while the chargeability was shown holds limits of 0 and 0 for the
// resistivity, never set in that window: the reopened window keeps the resistivity limits its
// results gave, takes the chargeability's, and shows the chargeability again.
TEST(ProjectFileTest, TheQuantityShownAndTheLimitsOfBothQuantitiesComeBack)
{
    std::string text = ReadFileBytes(FixturePath("export/project.RSVX").string());
    // A failed ASSERT leaves just this lambda, which for that reason must return nothing. The
    // check makes sure that the fixture still holds the text to be changed.
    const auto replace = [&text](std::string_view what, std::string_view with)
    {
        ASSERT_NE(text.find(what), std::string::npos) << what;
        text.replace(text.find(what), what.size(), with);
    };
    replace("<COLOUR LIMITS>\r\n 2  ;  1 ", "<COLOUR LIMITS>\r\n 0  ;  0 ");
    replace("<QUANTITY SHOWN>\r\n 0 ", "<QUANTITY SHOWN>\r\n 1 ");
    TempFolder folder;
    DataSet ds(0);
    // Stands for the limits that loading the results would have set; the spy window loads none.
    ds.LimitiScala[0] = {2.5f, 1.5f};
    std::array<ScalaColori, 6> scales;
    SpyWindow window;
    CaricaFile_rsvx(folder.Write("L1.RSVX", text), ds, scales, window);
    EXPECT_EQ(ds.LimitiScala[0].Upper, 2.5f);
    EXPECT_EQ(ds.LimitiScala[0].Lower, 1.5f);
    EXPECT_EQ(ds.LimitiScala[1].Upper, 10.0f);
    EXPECT_EQ(ds.LimitiScala[1].Lower, 0.0f);
    ASSERT_GE(window.calls.size(), 2u);
    // The quantity must be switched before the drawing, or the section would be drawn for the
    // other one.
    EXPECT_EQ(window.calls[window.calls.size() - 2], "MostraGrandezza(1)");
    EXPECT_EQ(window.calls.back(), "DisegnaSezione");

    // The writer keeps the quantity shown.
    ScalaColori scale;
    DataSet saved = SavedWindow(scale);
    saved.GrandezzaVisualizzata = 1;
    EXPECT_NE(TestoProgetto(saved, "x", scale).find("<QUANTITY SHOWN>\r\n 1 \r\n"),
              std::string::npos);
}

TEST(ProjectFileTest, PartialProjectsKeepWhatWasRestored)
{
    const std::string full = ReadFileBytes(FixturePath("export/project.RSVX").string());
    // Keeps the text before the first match, as if the file had been cut there.
    const auto cut = [&full](std::string_view from) { return full.substr(0, full.find(from)); };
    const auto replaced = [&full](std::string_view what, std::string_view with)
    {
        std::string text = full;
        // If the text is not found, replace throws std::out_of_range, so a changed fixture cannot
        // quietly turn a case into a plain read.
        text.replace(text.find(what), what.size(), with);
        return text;
    };
    // Colour i of the fixture is i * 1000, so cutting before 11000 leaves colours 1 to 10 of the
    // 256 announced.
    std::string tenColours = cut(" 11000 \r\n");

    struct Case
    {
        const char* name;
        std::string text;
        std::int16_t iteration; // IterazioneIP after reading
        std::int16_t levels;    // NumLivelliContour
        float resistivityUpper; // LimitiScala(0).Upper
        std::int32_t colour1;   // colour 1 of scale 1
        std::size_t labels;     // labels made
        bool redrawn;
    };
    // Sections that precede the damage are kept and the later ones stay at their defaults: with a
    // bad label section the levels are 2 but the upper limit is still 0. A palette is taken whole
    // or not at all, so ten colours leave colour 1 at 7. Scale 9 is outside the six scales,
    // numbered 0 to 5. An announced count of 2000000000 labels makes just the two that are there.
    // The binary text carries its length because it contains a zero byte.
    const std::vector<Case> cases = {
        {"no contouring", cut("<CONTOURING>"), 2, 0, 0.0f, 7, 0, false},
        {"ten of 256 colours", tenColours, 2, 2, 2.0f, 7, 0, false},
        {"scale 9", replaced("<COLOUR SCALE>\r\n 1 ", "<COLOUR SCALE>\r\n 9 "), 2, 2, 2.0f, 7, 0,
         false},
        {"2e9 labels over two lines",
         replaced("<LABELS>\r\n\r\n",
                  "<LABELS>\r\n2000000000\r\nA 1 2 3 4 TRUE\r\nB 1 2 3 4 TRUE\r\n"),
         2, 2, 0.0f, 7, 2, false},
        {"label of one field", replaced("<LABELS>\r\n\r\n", "<LABELS>\r\n1\r\nA\r\n"), 2, 2, 0.0f,
         7, 0, false},
        {"binary", std::string("\x01\xFF\x00\x80", 4), -1, 0, 0.0f, 7, 0, false},
        {"empty", "", -1, 0, 0.0f, 7, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        DataSet ds(0);
        std::array<ScalaColori, 6> scales;
        // A palette with step 7 is in place beforehand, so that colour 1 would read 1000 instead
        // of 7 if a damaged project had replaced it.
        scales[1].SetColours(256, Palette(7));
        SpyWindow window;
        CaricaFile_rsvx(folder.Write("p.RSVX", c.text), ds, scales, window);
        EXPECT_EQ(ds.IterazioneIP, c.iteration);
        EXPECT_EQ(ds.NumLivelliContour, c.levels);
        EXPECT_EQ(ds.LimitiScala[0].Upper, c.resistivityUpper);
        EXPECT_EQ(scales[1].TotalColours(), 256);
        EXPECT_EQ(scales[1].Colour(1), c.colour1);
        EXPECT_EQ(ds.rhoc.size(), c.labels);
        // The test for an empty log comes first because back() on an empty vector is undefined.
        // None of these projects is complete, so none may end in a drawing.
        EXPECT_EQ(!window.calls.empty() && window.calls.back() == "DisegnaSezione", c.redrawn);
    }

    // A missing file changes nothing and calls nothing.
    DataSet ds(0);
    std::array<ScalaColori, 6> scales;
    SpyWindow window;
    CaricaFile_rsvx("/no/such/project.RSVX", ds, scales, window);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(ds.FileIMARho, "");
}

/// A line of `n` electrodes numbered from `first`, 2 m apart and flat.
DataSet Line(std::int16_t first, std::int16_t n)
{
    DataSet ds(0);
    // The array is indexed by the electrode's own number, so it reaches up to the last number and
    // not just to n. Line(3, 4) holds electrodes 3 to 6 at X = 0, 2, 4 and 6.
    ds.Elettrodi.Redim(0, first + n - 1);
    ds.PrimoElettrodo = first;
    ds.UltimoElettrodo = static_cast<std::int16_t>(first + n - 1);
    for (std::int16_t e = first; e <= ds.UltimoElettrodo; ++e)
    {
        ds.Elettrodi.At(e).X = 2.0 * (e - first);
    }
    return ds;
}

// The electrodes as the window moved them are written after the palette and come back onto
// the same electrodes of a data set just opened; anything that does not fit changes nothing
// and says why.
TEST(ProjectFileTest, TheElectrodesComeBackOntoTheSameElectrodesOnly)
{
    ScalaColori scale;
    DataSet saved = Line(3, 4);
    saved.ScalaAttiva = 1;
    for (std::int16_t e = 3; e <= 6; ++e)
    {
        DatiElettrodo& el = saved.Elettrodi.At(e);
        // Spacing and heights differ from those of a fresh line, so a restore that did nothing
        // would show. They are multiples of 0.25, exact in binary, which lets the test compare
        // with plain equality after the trip through text.
        el.X = 0.25 * (e - 3);
        el.Y = -1.5;
        el.Z = 100.25f - e;
        el.ZTerreno = el.Z;
        el.ZB = el.Z - 12.0f;
    }
    const std::string text = TestoProgetto(saved, "L1.bin", scale);
    const std::string section = text.substr(text.find("<ELECTRODES>"));
    // The section holds the count, then for each electrode its number, X, Y, Z, ZTerreno and ZB.
    // Electrode 3 has Z = 100.25 - 3 = 97.25 and ZB = 97.25 - 12 = 85.25. The comparison stops
    // where the line of electrode 4 begins.
    EXPECT_EQ(section.substr(0, section.find("\r\n4;")),
              "<ELECTRODES>\r\n 4 \r\n3;0;-1.5;97.25;97.25;85.25");
    TempFolder folder;
    const std::string path = folder.Write("p.RSVX", text);

    // Same first number and same count as the saved line, which the restore requires.
    DataSet back = Line(3, 4);
    const ElectrodesRestored done = RestoreElectrodes(path, back);
    EXPECT_TRUE(done.Restored);
    EXPECT_EQ(done.Why, "");
    for (std::int16_t e = 3; e <= 6; ++e)
    {
        EXPECT_EQ(back.Elettrodi.At(e).X, saved.Elettrodi.At(e).X) << e;
        EXPECT_EQ(back.Elettrodi.At(e).Y, saved.Elettrodi.At(e).Y) << e;
        EXPECT_EQ(back.Elettrodi.At(e).Z, saved.Elettrodi.At(e).Z) << e;
        EXPECT_EQ(back.Elettrodi.At(e).ZTerreno, saved.Elettrodi.At(e).ZTerreno) << e;
        EXPECT_EQ(back.Elettrodi.At(e).ZB, saved.Elettrodi.At(e).ZB) << e;
    }

    int written = 0;
    // Writes a changed copy under a new number and returns its path. The names must differ because
    // the whole table is built before the first case runs.
    const auto replaced = [&](const std::string& from, const std::string& to)
    {
        std::string changed = text;
        changed.replace(changed.find(from), from.size(), to);
        return folder.Write("changed" + std::to_string(++written) + ".RSVX", changed);
    };
    struct Case
    {
        const char* name;
        std::string path;
        DataSet into;
        const char* why;
    };
    // The count is compared first, then the number that opens each line. For "cut short" the data
    // set has 40 electrodes too, so the count agrees and the lines run out instead. A line with
    // five fields is reported like one with a wrong number. A project without the section gives an
    // empty reason, since that is no error. 1e39 is a valid double but above the largest float,
    // about 3.4e38, while 5000 nines exceed even a double.
    const std::vector<Case> cases = {
        {"more electrodes", path, Line(3, 5),
         "the project's 4 electrodes are not the data set's 3..7"},
        {"other numbers", path, Line(1, 4),
         "the project's electrode line 1 does not name electrode 1 of the data set's 1..4"},
        {"cut short", replaced("<ELECTRODES>\r\n 4 ", "<ELECTRODES>\r\n 40 "), Line(3, 40),
         "the project's electrodes end early"},
        {"a field missing", replaced("\r\n4;0.25;-1.5;", "\r\n4;0.25;"), Line(3, 4),
         "the project's electrode line 2 does not name electrode 4 of the data set's 3..6"},
        {"older project", folder.Write("old.RSVX", text.substr(0, text.find("<ELECTRODES>"))),
         Line(3, 4), ""},
        // Finite, but beyond the single precision the line's extents take it at.
        {"a position beyond single precision", replaced("\r\n4;0.25;", "\r\n4;1e39;"), Line(3, 4),
         "the project's electrodes do not read: value does not fit single precision"},
        // Fields that are not the numbers the program writes: none moves an electrode to 0 m.
        {"a word", replaced("\r\n4;0.25;", "\r\n4;x;"), Line(3, 4),
         "the project's electrodes do not read: electrode line 2, X \"x\" is not a number"},
        {"a lone minus", replaced("\r\n4;0.25;-1.5;", "\r\n4;0.25;-;"), Line(3, 4),
         "the project's electrodes do not read: electrode line 2, Y \"-\" is not a number"},
        {"nan", replaced(";96.25;96.25;", ";nan;96.25;"), Line(3, 4),
         "the project's electrodes do not read: electrode line 2, Z \"nan\" is not a number"},
        {"inf", replaced(";96.25;84.25", ";96.25;inf"), Line(3, 4),
         "the project's electrodes do not read: electrode line 2, Z(b) \"inf\" is not a number"},
        {"5000 nines", replaced("\r\n4;0.25;", "\r\n4;" + std::string(5000, '9') + ";"), Line(3, 4),
         "the project's electrodes do not read: electrode line 2, X is beyond the range of a "
         "number"},
    };
    // Copied on purpose: the restore takes the data set as one it may change, and the table is
    // const.
    for (Case c : cases)
    {
        SCOPED_TRACE(c.name);
        const DataSet before = c.into;
        const ElectrodesRestored result = RestoreElectrodes(c.path, c.into);
        EXPECT_FALSE(result.Restored);
        EXPECT_EQ(result.Why, c.why);
        for (std::int16_t e = before.PrimoElettrodo; e <= before.UltimoElettrodo; ++e)
        {
            EXPECT_EQ(c.into.Elettrodi.At(e).X, before.Elettrodi.At(e).X);
            EXPECT_EQ(c.into.Elettrodi.At(e).Z, before.Elettrodi.At(e).Z);
        }
    }
}

} // namespace
} // namespace resivo
