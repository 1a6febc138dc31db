/*
 * Checks two EVS text exports, one that follows the section grid and one that follows the
 * electrodes, and the reading of such a file as a background grid. The fixtures build a small
 * regular line and grid, queue a file choice and the prompt answers, and run the export. The tests
 * then compare the status text, the prompts shown, and the bytes or files left in the folder. The
 * grid export writes one line per cell, column by column and from row 1 down, and many checks
 * count on that order.
 */
#include "export/EsportaBMP.h"
#include "export/EsportaEVS.h"
#include "export/ExportFixture.h"
#include "export/GridTextExports.h"
#include "inversion/Background.h"
#include "support/FullDisk.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

class EvsExportTest : public ExportTest
{
protected:
    EvsExportTest()
    {
        // Electrodes 1-5 at X 0..40, Z 0; 8 x 4 cells, resistivity ln 1, Z -2.5 per row.
        LineOfElectrodes(ds_, 5, 10.0f);
        SectionGrid(ds_, 8, 4);
        for (int c = 1; c <= 8; ++c)
        {
            for (int r = 1; r <= 4; ++r)
            {
                // Plane 2 of the section grid carries Z and plane 0 the logarithm of the value.
                // Row 4 ends up at -10.
                ds_.GrigliaSezione.At(2, c, r) = -2.5f * static_cast<float>(r);
            }
        }
        // Without a visible section EsportaEVS ends before it asks for any of the three answers.
        ds_.SezioneVisibile = true;
    }

    /// Runs EsportaEVS into L1.EVS with the three answers.
    EsitoEsportazione Export(const std::string& offset, const std::string& first,
                             const std::string& last)
    {
        // Answers are taken in the order they were queued, so one left over from an export that
        // stopped early would be read as this one's offset. The leftovers must go before the new
        // three are queued.
        DropAnswers();
        Choose(File());
        platform_.Ask.AnswerInput(offset);
        platform_.Ask.AnswerInput(first);
        platform_.Ask.AnswerInput(last);
        return EsportaEVS(ds_, context_);
    }

    std::string File() const { return folder_.File("L1.EVS"); }

    /// Drops the answers left by an export that ended early, and what was shown.
    void DropAnswers()
    {
        // An empty prompt uses up one waiting answer. The history is cleared after the loop, so
        // that whatever these prompts add to it goes too and a test counts its own export's
        // prompts alone.
        while (platform_.Ask.PendingAnswers() > 0)
        {
            platform_.Ask.InputBox("", "");
        }
        platform_.Ask.ClearHistory();
    }
};

TEST_F(EvsExportTest, ModelLinesMatchTheReferenceFile)
{
    const EsitoEsportazione result = Export("", "0;0", "40;0");
    EXPECT_EQ(result.InfoSBPanel1, "File EVS saved: " + File());
    EXPECT_FALSE(result.Beep);
    // The whole file is compared byte for byte, so blanks and line ends count as well as the
    // items.
    EXPECT_EQ(ReadBytes(File()), ReadBytes(FixturePath("export/line_8x4.EVS").string()));
    const std::vector<std::string> lines = Lines(File());
    ASSERT_EQ(lines.size(), 32u);
    // Items start at the print zones 1, 15, 29, 43, 57, 71.
    for (std::size_t column : {0u, 14u, 28u, 42u, 56u})
    {
        EXPECT_NE(lines[0][column], ' ') << column;
    }
    // A cell is 40 / 8 = 5 wide, so the first centre lies at 2.5. The value is 1.0 because the
    // grid holds its logarithm, 0.
    EXPECT_EQ(Items(lines[0]),
              (std::vector<std::string>{"2.5", "0.0", "-2.5", "1.0", "A1B1", "0"}));
    // The last item is a number with a blank on either side, which Items would not show.
    EXPECT_EQ(lines[0].substr(70), " 0 ");
    // Four rows per column put column 8, row 1 at index 7 x 4 = 28, and its centre at 7.5 x 5 =
    // 37.5.
    EXPECT_EQ(Items(lines[28])[0], "37.5");
    EXPECT_EQ(Items(lines[28])[4], "A8B1");
    EXPECT_FLOAT_EQ(ds_.DimCellaX, 5.0f);
}

TEST_F(EvsExportTest, ReadsBackAsABackgroundGrid)
{
    // The reference file (every cell 1.0) fills the whole 8 x 4 grid.
    DataSet back(0);
    ASSERT_TRUE(CaricaBkgEvs(back, FixturePath("export/line_8x4.EVS").string()));
    // The background grid is indexed by row, then column, the reverse of the section grid, where
    // the column comes before the row.
    ASSERT_EQ(back.GrigliaBkg.Lower(0), 1);
    ASSERT_EQ(back.GrigliaBkg.Upper(0), 4);
    ASSERT_EQ(back.GrigliaBkg.Lower(1), 1);
    ASSERT_EQ(back.GrigliaBkg.Upper(1), 8);
    for (int r = 1; r <= 4; ++r)
    {
        for (int c = 1; c <= 8; ++c)
        {
            EXPECT_FLOAT_EQ(back.GrigliaBkg.At(r, c), 1.0f) << r << "," << c;
        }
    }

    // Values that name their cell, 10 x column + row, come back at that row and column.
    for (int c = 1; c <= 8; ++c)
    {
        // Every cell gets its own value, from 11 to 84, so swapped indices show up: column 1, row
        // 2 holds 12, while column 2, row 1 holds 21.
        for (int r = 1; r <= 4; ++r)
        {
            const double v = 10.0 * c + r;
            // The grid must hold the logarithm in the base that InterruttoreLog selects, or the
            // export would turn it back into another value.
            ds_.GrigliaSezione.At(0, c, r) =
                static_cast<float>(context_.InterruttoreLog ? std::log10(v) : std::log(v));
        }
    }
    Export("", "0;0", "40;0");
    // The same data set is loaded a second time, so the new values have to replace the 1.0 of the
    // reference file.
    ASSERT_TRUE(CaricaBkgEvs(back, File()));
    ASSERT_EQ(back.GrigliaBkg.Upper(0), 4);
    ASSERT_EQ(back.GrigliaBkg.Upper(1), 8);
    for (int r = 1; r <= 4; ++r)
    {
        for (int c = 1; c <= 8; ++c)
        {
            EXPECT_NEAR(back.GrigliaBkg.At(r, c), 10.0 * c + r, 1e-3) << r << "," << c;
        }
    }
}

TEST_F(EvsExportTest, TrapezoidMirrorAndOffset)
{
    struct Case
    {
        const char* name;
        float trapezio;
        std::int16_t direzione;
        const char* offset;
    };
    for (const Case& c : {Case{"trapezoid", 0.5f, 1, ""}, Case{"mirrored", 0.0f, -1, ""},
                          Case{"offset", 0.0f, 1, "12.5"}})
    {
        SCOPED_TRACE(c.name);
        ds_.FattoreTrapezio = c.trapezio;
        ds_.DirezioneVerticale = c.direzione;
        ASSERT_EQ(Export(c.offset, "0;0", "40;0").InfoSBPanel1, "File EVS saved: " + File());
        const std::vector<std::string> lines = Lines(File());
        ASSERT_EQ(lines.size(), 32u);
        // Line of column c (1..8), row k (1..4).
        const auto items = [&lines](int col, int row)
        { return Items(lines[static_cast<std::size_t>((col - 1) * 4 + row - 1)]); };
        if (c.trapezio > 0)
        {
            for (int col = 1; col <= 8; ++col)
            {
                // With a factor of 0.5 the lower rows lose cells at both ends: columns 1 and 8 in
                // row 3, and also 2 and 7 in row 4, which leaves 3 to 6.
                const bool cut3 = col == 1 || col == 8;
                const bool cut4 = cut3 || col == 2 || col == 7;
                EXPECT_EQ(items(col, 1)[3], "1.0") << col;
                EXPECT_EQ(items(col, 3)[3], cut3 ? "9999.99" : "1.0") << col;
                EXPECT_EQ(items(col, 4)[3], cut4 ? "9999.99" : "1.0") << col;
            }
            // Cut cells keep their real place.
            EXPECT_EQ(items(8, 4)[0], "37.5");
            EXPECT_EQ(items(8, 4)[2], "-10.");
        }
        else if (c.direzione == -1)
        {
            // With direction -1 the column in the label counts from the other end, 9 - column, so
            // column 1 is A8 and column 8 is A1. The X positions and the row numbers stay as they
            // are.
            EXPECT_EQ(items(1, 1)[4], "A8B1");
            EXPECT_EQ(items(1, 1)[0], "2.5");
            EXPECT_EQ(items(8, 2)[4], "A1B2");
        }
        else
        {
            // The offset is added to the cell's Z, -2.5 + 12.5 = 10, and is also written as the
            // last item.
            EXPECT_EQ(items(1, 1)[2], "10.");
            EXPECT_EQ(lines[0].substr(70), " 12.5 ");
        }
    }
}

TEST_F(EvsExportTest, DefaultsFromAPickedLineServeOneExport)
{
    // The fields are the pick flag, X1, Y1, X2, Y2 and Z, as the three defaults below show.
    context_.CoordProfilo = {true, 100, 200, 300, 400, -5};
    Export("", "0;0", "40;0");
    std::vector<ScriptedPrompts::Shown> shown = Inputs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Offset Z");
    EXPECT_EQ(shown[0].title, "Z ");
    EXPECT_EQ(shown[0].defaultText, "-5");
    EXPECT_EQ(shown[1].text, "First Electrode Coordinate");
    EXPECT_EQ(shown[1].title, "(X1; Y1)");
    EXPECT_EQ(shown[1].defaultText, " 100;  200");
    EXPECT_EQ(shown[2].text, "Last Electrode Coordinate");
    EXPECT_EQ(shown[2].title, "(X2; Y2)");
    EXPECT_EQ(shown[2].defaultText, " 300;  400");
    // The export clears the flag, so a pick serves once and the next export falls back on the line
    // itself: offset 0, start 0 and end 40.
    EXPECT_FALSE(context_.CoordProfilo.Scelta);

    Export("", "0;0", "40;0");
    shown = Inputs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].defaultText, "0");
    EXPECT_EQ(shown[1].defaultText, "0; 0");
    EXPECT_EQ(shown[2].defaultText, "40; 0");

    // Map coordinates of the end electrodes come first.
    ds_.CoordinateGeo = true;
    // Only the first electrode gets map coordinates. The last one's default therefore shows zeros,
    // padded to six digits before the point and two after it.
    ds_.Elettrodi.At(1).XGeo = 512300;
    ds_.Elettrodi.At(1).YGeo = 4987000;
    Export("", "0;0", "40;0");
    EXPECT_EQ(Inputs()[1].defaultText, "512300.00 ; 4987000.00");
    EXPECT_EQ(Inputs()[2].defaultText, "000000.00 ; 000000.00");
}

TEST_F(EvsExportTest, AnswersAndBadInput)
{
    struct Case
    {
        const char* first;
        const char* offset;
        const char* message; // nullptr: nothing shown
        bool file;
        // False where the export must fail before it clears the pick flag.
        bool pickUsed = true;
    };
    // A comma separates the two coordinates as well as a semicolon does. A pair with just a blank
    // between, an empty answer or a word ends the export without a status or a file. 1e400 lies
    // beyond the range of a double, about 1.8e308, and gives the error text, while the offset
    // "abc" does not stop the save.
    const std::vector<Case> cases = {
        {"0,0", "", "File EVS saved", true},
        {"0 0", "", nullptr, false},
        {"512300 4987000", "", nullptr, false},
        {"", "", nullptr, false},
        {"abc", "", nullptr, false},
        {"1e400;0", "", "Error saving File EVS", false},
        // The offset is read before the pick is used.
        {"0;0", "1e400", "Error saving File EVS", false, false},
        {"0;0", "abc", "File EVS saved", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first + std::string(" / ") + c.offset);
        // The file of an earlier case is removed and the pick set again, so that both checks below
        // speak for this case alone.
        std::filesystem::remove(File());
        context_.CoordProfilo.Scelta = true;
        const EsitoEsportazione result = Export(c.offset, c.first, "40;0");
        EXPECT_EQ(result.InfoSBPanel1.has_value(), c.message != nullptr);
        if (c.message != nullptr)
        {
            EXPECT_EQ(*result.InfoSBPanel1, c.message + (": " + File()));
        }
        EXPECT_EQ(std::filesystem::exists(File()), c.file);
        EXPECT_EQ(context_.CoordProfilo.Scelta, !c.pickUsed);
        // Counting the folder's files also catches a partial or temporary file left under another
        // name.
        EXPECT_EQ(FolderFiles().size(), c.file ? 1u : 0u);
    }
}

TEST_F(EvsExportTest, FailuresLeaveNoFile)
{
    struct Case
    {
        const char* name;
        void (*spoil)(DataSet&);
    };
    // The infinite Z sits in column 8, row 4, the last of the 32 cells, so the export meets it
    // after 31 good ones and must still leave nothing behind.
    const std::vector<Case> cases = {
        {"one electrode", [](DataSet& ds) { LineOfElectrodes(ds, 1, 10.0f); }},
        {"no column", [](DataSet& ds) { SectionGrid(ds, 0, 4); }},
        {"NaN value", [](DataSet& ds)
         { ds.GrigliaSezione.At(0, 3, 2) = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinite Z", [](DataSet& ds)
         { ds.GrigliaSezione.At(2, 8, 4) = std::numeric_limits<float>::infinity(); }},
        {"no quadrupole", [](DataSet& ds) { ds.ResizeMeasurements(0, Contents::Clear); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case spoils the data set in place, so a copy is put back afterwards; otherwise the
        // next case could fail for the previous one's reason.
        DataSet saved = ds_;
        c.spoil(ds_);
        EXPECT_EQ(Export("", "0;0", "40;0").InfoSBPanel1, "Error saving File EVS: " + File());
        EXPECT_TRUE(FolderFiles().empty());
        ds_ = saved;
    }
    // No section drawn: nothing is asked or written, and the status says why. A cancelled
    // dialog: nothing is asked, written or shown.
    DropAnswers();
    ds_.SezioneVisibile = false;
    EXPECT_EQ(EsportaEVS(ds_, context_).InfoSBPanel1, std::string(kNessunaSezione));
    ds_.SezioneVisibile = true;
    platform_.FileDialogs.Cancel();
    EXPECT_FALSE(EsportaEVS(ds_, context_).InfoSBPanel1);
    EXPECT_TRUE(Inputs().empty());
    EXPECT_TRUE(FolderFiles().empty());
}

TEST_F(EvsExportTest, ReadOnlyTargetKeepsItsBytes)
{
    const std::string old = folder_.Write("L1.EVS", "old bytes\r\n");
    // A file marked read-only is never replaced, whoever runs the test.
    std::filesystem::permissions(old, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    EXPECT_EQ(Export("", "0;0", "40;0").InfoSBPanel1, "Error saving File EVS: " + File());
    Choose(folder_.File("L1.HDF"));
    {
        // A new file on a full disk fails the same way.
        const test::ScopedFullDisk full;
        EXPECT_EQ(EsportaHDF(ds_, context_).InfoSBPanel1, "Error Saving " + folder_.File("L1.HDF"));
    }
    EXPECT_EQ(ReadBytes(old), "old bytes\r\n");
    // Neither the failed L1.HDF nor any helper file may remain beside the old one.
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"L1.EVS"});
}

class EvsCoordinateTest : public ExportTest
{
protected:
    EvsCoordinateTest()
    {
        // Electrodes 1-3 at X 0, 10, 20, Z = ZTerreno 100, 102, 104, ZB 20 m lower; 4 x 2.
        LineOfElectrodes(ds_, 3, 10.0f);
        for (int e = 1; e <= 3; ++e)
        {
            DatiElettrodo& el = ds_.Elettrodi.At(e);
            el.Z = 100.0f + 2.0f * static_cast<float>(e - 1);
            el.ZTerreno = el.Z;
            el.ZB = el.Z - 20.0f;
        }
        // Four columns over two spacings make two columns per spacing, and two rows over the 20 m
        // between Z and ZB make 10 m per row.
        SectionGrid(ds_, 4, 2);
        // This is the highest electrode Z, and the value the test expects as the default of the "Z
        // top" prompt.
        ds_.LimitiDati.At(10) = 104.0f;
    }

    EsitoEsportazione Export(const std::string& ztop = "")
    {
        Choose(folder_.File("L1.EVS"));
        platform_.Ask.AnswerInput(ztop);
        return EsportaEVS_Coordinate(ds_, context_);
    }
};

TEST_F(EvsCoordinateTest, LinesFollowTheElectrodes)
{
    EXPECT_EQ(Export().InfoSBPanel1, "File .EVS saved: " + folder_.File("L1.EVS"));
    const std::vector<ScriptedPrompts::Shown> shown = Inputs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Set the elevation of the top of the profile");
    EXPECT_EQ(shown[0].title, "Z top");
    EXPECT_EQ(shown[0].defaultText, "104");
    EXPECT_EQ(ReadBytes(folder_.File("L1.EVS")),
              ReadBytes(FixturePath("export/electrodes_4x2.EVS").string()));
    // There is one line per spacing and row, not per grid column: 2 spacings x 2 rows = 4 lines.
    const std::vector<std::string> lines = Lines(folder_.File("L1.EVS"));
    ASSERT_EQ(lines.size(), 4u);
    // X is the middle of electrodes 1 and 2, and Z is that of the spacing's left electrode, 100.
    // Row 2 lies 10 m lower at 90, and the second spacing starts from 102.
    EXPECT_EQ(Items(lines[0]),
              (std::vector<std::string>{"5.0", "0.0", "100.00", "1.0", "A1B1", "100.00"}));
    EXPECT_EQ(Items(lines[1])[2], "90.00");
    EXPECT_EQ(Items(lines[2])[0], "15.0");
    EXPECT_EQ(Items(lines[2])[2], "102.00");
    EXPECT_EQ(Items(lines[3])[2], "92.00");
    // The answer changes nothing, and a picked line only changes the default.
    context_.CoordProfilo = {true, 1, 2, 3, 4, 55.5};
    platform_.Ask.ClearHistory();
    EXPECT_EQ(Export("77").InfoSBPanel1, "File .EVS saved: " + folder_.File("L1.EVS"));
    EXPECT_EQ(Inputs()[0].defaultText, "55.5");
    // Unlike EsportaEVS, this export leaves the pick flag set.
    EXPECT_TRUE(context_.CoordProfilo.Scelta);
    EXPECT_EQ(Lines(folder_.File("L1.EVS")), lines);
}

TEST_F(EvsCoordinateTest, CutCellsAndOneElectrode)
{
    ds_.FattoreTrapezio = 0.5f;
    // Two spacings x four rows give 8 lines, so index 2 is row 3 of the first spacing and index 5
    // is row 2 of the second, which the cut does not reach.
    SectionGrid(ds_, 4, 4);
    Export();
    const std::vector<std::string> lines = Lines(folder_.File("L1.EVS"));
    ASSERT_EQ(lines.size(), 8u);
    // Row 3 of column 1 is cut: 99999.99.
    EXPECT_EQ(Items(lines[2])[3], "99999.99");
    EXPECT_EQ(Items(lines[5])[3], "1.0");

    // One electrode has no spacing, so there are no lines to write: the export still reports
    // success and leaves an empty file, where EsportaEVS reports an error.
    LineOfElectrodes(ds_, 1, 10.0f);
    EXPECT_EQ(Export().InfoSBPanel1, "File .EVS saved: " + folder_.File("L1.EVS"));
    EXPECT_EQ(ReadBytes(folder_.File("L1.EVS")), "");

    // Too few columns for the electrodes: no column per spacing.
    LineOfElectrodes(ds_, 3, 10.0f);
    // One column shared between two spacings gives less than one each.
    SectionGrid(ds_, 1, 2);
    // The empty file saved just before has to go, or the folder check below would find it.
    std::filesystem::remove(folder_.File("L1.EVS"));
    EXPECT_EQ(Export().InfoSBPanel1, "Error saving File .EVS: " + folder_.File("L1.EVS"));
    EXPECT_TRUE(FolderFiles().empty());
}

} // namespace
} // namespace resivo::test
