/*
 * Drives the coordinate list and the map procedures without a window: dialogs, questions and the
 * clipboard are answered from a script, and the tests read the state left behind. Lines loaded
 * from coordinate files gather in a list, and a picked line becomes the profile held in the
 * program context until the section list uses it up. On the map, two double clicks tie pixels to
 * world coordinates, and the second one starts the analysis that turns coloured pixels into
 * points. The procedures work on the fixtures' own state objects, so tests set fields directly
 * between calls. An answer has to be queued before the call that asks for it.
 */
#include "view3d/CoordProcedures.h"

#include "platform/BusyCursor.h"
#include "platform/RecordingPicture.h"
#include "view3d/EvsLayerProcedures.h"
#include "view3d/MappaProcedures.h"

#include "platform/PlatformServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

// Builds the path without checking that the file exists, so the missing file case can use it too.
std::string CoordFixture(const std::string& name)
{
    return std::string(RESIVO_TEST_DATA) + "/coord/" + name;
}

class CoordTest : public ::testing::Test
{
protected:
    // Goes through the same command as the button, so each call adds to what the list already
    // holds.
    void Load(const std::string& name)
    {
        platform_.FileDialogs.Choose({CoordFixture(name)}, 11);
        procedures_.Command1_Click();
    }

    // The index counts from 0 and is set before the handler runs, because the handler takes no
    // argument and reads the selection from the state.
    void Pick(int index)
    {
        state_.ListIndex = index;
        procedures_.List1_Click();
    }

    // Declaration order matters here: the context is built from the platform's services, and the
    // procedures from the state and the context.
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    CoordState state_;
    CoordProcedures procedures_{state_, context_};
};

TEST_F(CoordTest, LoadsNonBlankLinesUntrimmedAndAppendsASecondFile)
{
    Load("two_lines.txt");
    const FileDialogRequest& request = platform_.FileDialogs.Requests().back();
    EXPECT_EQ(request.Title, "Open Coordinate File");
    EXPECT_EQ(context_.DialogoFile.FilterN(), 11);
    const std::string name = CoordFixture("two_lines.txt");
    EXPECT_EQ(state_.Label1, "Coordinate File Name: " + name);
    EXPECT_EQ(state_.InfoSBPanel1, name + " Coordinate File Loaded");
    EXPECT_EQ(state_.List1,
              (std::vector<std::string>{"L1;100;200;300;400;-5", "L1 100 200", "L2\t1e400\t0"}));

    // Cleared so that the message checked next can come only from the second load.
    state_.InfoSBPanel1.reset();
    // A file of blank lines adds nothing, the list staying at 3 entries, yet it is reported as
    // loaded; an empty file is reported as an error.
    Load("blank_lines.txt");
    EXPECT_EQ(state_.List1.size(), 3u);
    EXPECT_EQ(state_.InfoSBPanel1, CoordFixture("blank_lines.txt") + " Coordinate File Loaded");
    Load("one_line.txt");
    ASSERT_EQ(state_.List1.size(), 4u);
    EXPECT_EQ(state_.List1.back(), "L3;10;20;30;40;7");
}

TEST_F(CoordTest, CancelEmptyAndMissingFiles)
{
    Load("one_line.txt");
    state_.InfoSBPanel1.reset();
    // A copy, not a reference, so that the later comparisons are against the state before the
    // cancelled dialog.
    const CoordState before = state_;
    platform_.FileDialogs.Cancel();
    procedures_.Command1_Click();
    EXPECT_EQ(state_.Label1, before.Label1);
    EXPECT_EQ(state_.List1, before.List1);
    EXPECT_FALSE(state_.InfoSBPanel1);

    for (const char* name : {"empty.txt", "missing.txt"})
    {
        Load(name);
        EXPECT_EQ(state_.InfoSBPanel1, "Erroro Loading " + CoordFixture(name)) << name;
        // The label takes the new name even though the load fails; only the list keeps its earlier
        // content.
        EXPECT_EQ(state_.Label1, "Coordinate File Name: " + CoordFixture(name));
        EXPECT_EQ(state_.List1, before.List1) << name;
    }
}

TEST_F(CoordTest, PickFillsTheProfileAndRaisesTheFlag)
{
    Load("two_lines.txt");
    struct Case
    {
        int Index;
        ProfiloScelto Expected;
    };
    // The numbers follow the line's name. "L1;100;200;300;400;-5" fills all five fields, while "L1
    // 100 200" gives only the first point and leaves X2, Y2 and Z at 0.
    const std::vector<Case> cases = {
        {0, {true, 100, 200, 300, 400, -5}},
        {1, {true, 100, 200, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so the raised flag and the numbers must come from this pick.
        context_.CoordProfilo = {};
        Pick(c.Index);
        const ProfiloScelto& p = context_.CoordProfilo;
        EXPECT_TRUE(p.Scelta) << c.Index;
        EXPECT_EQ(p.X1, c.Expected.X1) << c.Index;
        EXPECT_EQ(p.Y1, c.Expected.Y1) << c.Index;
        EXPECT_EQ(p.X2, c.Expected.X2) << c.Index;
        EXPECT_EQ(p.Y2, c.Expected.Y2) << c.Index;
        EXPECT_EQ(p.Z, c.Expected.Z) << c.Index;
    }

    // A number beyond the range picks nothing; no selection, or an empty list, does nothing.
    context_.CoordProfilo = {};
    // Entry 2 is the line holding 1e400. The error comes before anything is stored, so both the
    // flag and X1 keep their cleared values.
    EXPECT_THROW(Pick(2), RuntimeError);
    EXPECT_FALSE(context_.CoordProfilo.Scelta);
    EXPECT_EQ(context_.CoordProfilo.X1, 0);
    Pick(-1);
    // The list has 3 entries, so index 3 is one past the last.
    Pick(3);
    EXPECT_FALSE(context_.CoordProfilo.Scelta);
    CoordState empty;
    CoordProcedures none{empty, context_};
    none.List1_Click();
    EXPECT_FALSE(context_.CoordProfilo.Scelta);

    Pick(0);
    // Closing the window sets the status panel to an empty text rather than leaving it unset, and
    // the pick survives.
    procedures_.Form_Unload();
    EXPECT_EQ(state_.InfoSBPanel1, "");
    EXPECT_TRUE(context_.CoordProfilo.Scelta);
}

TEST_F(CoordTest, APickKeptAfterClosingIsAppliedOnceByTheSectionList)
{
    Load("two_lines.txt");
    Pick(0);
    procedures_.Form_Unload();

    ViewerState viewer;
    // Cells count from 0: column 1 takes the profile's X1, column 5 its Y2, and column 8, made
    // current below, is the "<>" cell.
    viewer.GridFile.Righe.push_back({"line", "1", "2", "90", "3", "4", "90", "20", "<>", "[o]"});
    viewer.GridFile.Row = 1;
    viewer.GridFile.Col = 8;
    SliceStore store;
    ViewerHooks hooks;
    EvsLayerProcedures list(viewer, store, context_, hooks);
    list.GridFile_DblClick();
    // Applying the pick lowers the flag, which is what makes it good for one double click only.
    EXPECT_FALSE(context_.CoordProfilo.Scelta);
    EXPECT_EQ(viewer.GridFile.Testo(1, 1), "100");
    EXPECT_EQ(viewer.GridFile.Testo(1, 5), "400");
    // A value typed over the applied one: it would turn back into 100 if the second double click
    // used the pick again.
    viewer.GridFile.Testo(1, 1) = "7";
    list.GridFile_DblClick();
    EXPECT_EQ(viewer.GridFile.Testo(1, 1), "7");
}

TEST_F(CoordTest, ListPlaceFollowsTheWindowAndNeverGoesNegative)
{
    // Here the list is 300 narrower and 600 lower than the window. The same margins on a window of
    // 200 by 400 would give -100 and -200, and the sizes stop at 0 instead.
    const PostoLista big = CoordProcedures::Form_Resize(5400, 3600);
    EXPECT_EQ(big.Left, 100);
    EXPECT_EQ(big.Top, 500);
    EXPECT_EQ(big.Width, 5100);
    EXPECT_EQ(big.Height, 3000);
    const PostoLista small = CoordProcedures::Form_Resize(200, 400);
    EXPECT_EQ(small.Width, 0);
    EXPECT_EQ(small.Height, 0);
}

class MappaTest : public ::testing::Test
{
protected:
    MappaTest()
    {
        // The back colour has to be set before Cls, which fills the picture with it; white pixels
        // give no map points at first.
        picture_.SetBackColor(kBianco);
        picture_.Cls();
        hooks_.DisegnaImmagineQ = [this] { ++redraws_; };
        // An origin other than 0 makes scene heights differ from map heights: a point at 0 lies at
        // -10 in the scene.
        assi_.OrigineZ = 10;
    }

    // A press at (x, y), then a double click there.
    void DoubleClick(double x, double y)
    {
        // The double click carries no position of its own, so it works on the one the last press
        // stored.
        procedures_.MapPic_MouseDown(1, 0, x, y, picture_);
        procedures_.MapPic_DblClick(picture_);
    }

    static constexpr Colour kBianco = 0xFFFFFF;
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    RecordingPicture picture_{200, 100};
    RiferimentoMappa rif_;
    MappaEvs mappa_;
    AssiEvs assi_;
    MappaHooks hooks_;
    int redraws_ = 0;
    // Declared last because it is built from the members above it.
    MappaProcedures procedures_{rif_, mappa_, assi_, context_, hooks_};
};

TEST_F(MappaTest, TwoPointsReferenceTheMapAndTheThirdClickOnlyResets)
{
    // Two blue pixels in one row, the second in column 0, to show that only the first becomes a
    // point.
    picture_.PSet(60, 35, Rgb(0, 0, 255));
    picture_.PSet(0, 35, Rgb(0, 0, 255));
    platform_.Ask.AnswerInput("1000;5000");
    platform_.Ask.AnswerInput("1100;4950");
    DoubleClick(10, 10);
    DoubleClick(110, 60);
    const auto& shown = platform_.Ask.History();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "First Point");
    EXPECT_EQ(shown[0].title, "Set map coordinate");
    EXPECT_EQ(shown[0].defaultText, " 10; 10");
    EXPECT_EQ(shown[1].text, "Second Point");
    EXPECT_EQ(shown[1].defaultText, " 110; 60");
    EXPECT_EQ(rif_.ContaPuntiMappa, 2);
    // These are the last column and row, counted from 0, not the picture's size of 200 by 100.
    EXPECT_EQ(rif_.ColonneMappa, 199);
    EXPECT_EQ(rif_.RigheMappa, 99);
    // Columns 10 to 110 span 1000 to 1100, so column 60, halfway, is 1050. Rows 10 to 60 span 5000
    // down to 4950, so row 35 is 4975.
    EXPECT_FLOAT_EQ(rif_.XColonnaMappa(60), 1050);
    EXPECT_FLOAT_EQ(rif_.YRigaMappa(35), 4975);
    // Column 0 is not analysed: one point, at the plane's height, placed in the scene.
    ASSERT_EQ(mappa_.NumPuntiMappa, 1);
    EXPECT_EQ(mappa_.PuntiMappa(1).X, 1050);
    EXPECT_EQ(mappa_.PuntiMappa(1).Y, 4975);
    EXPECT_EQ(mappa_.PuntiMappa(1).Colore, Rgb(0, 0, 255));
    EXPECT_FLOAT_EQ(mappa_.PuntiMappaScena(1).Z, -10);

    DoubleClick(50, 50);
    EXPECT_EQ(rif_.ContaPuntiMappa, 0);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(MappaTest, BadReferencePointsWarnAndKeepTheMap)
{
    struct Case
    {
        double X2;
        double Y2;
        const char* Second;
    };
    // Equal world X, equal world Y, one pixel column, one pixel row.
    const std::vector<Case> cases = {{110, 60, "1000;4950"},
                                     {110, 60, "1100;5000"},
                                     {10, 60, "1100;4950"},
                                     {110, 10, "1100;4950"}};
    for (const Case& c : cases)
    {
        // The case before left the count at 2, where a double click would only reset it and ask
        // nothing.
        rif_.ContaPuntiMappa = 0;
        // A count no analysis could give: finding it unchanged shows that the refused points left
        // the map alone.
        mappa_.NumPuntiMappa = -7;
        platform_.Ask.ClearHistory();
        platform_.Ask.AnswerInput("1000;5000");
        platform_.Ask.AnswerInput(c.Second);
        DoubleClick(10, 10);
        DoubleClick(c.X2, c.Y2);
        const auto& shown = platform_.Ask.History();
        ASSERT_EQ(shown.size(), 3u) << c.Second;
        EXPECT_EQ(shown[2].text, "Bad points selection");
        EXPECT_EQ(shown[2].title, "Warning!");
        EXPECT_EQ(rif_.ContaPuntiMappa, 2);
        EXPECT_EQ(mappa_.NumPuntiMappa, -7);
    }
}

TEST_F(MappaTest, AnswersToTheFirstPoint)
{
    struct Case
    {
        const char* Answer;
        float X;
        float Y;
        bool Raises;
    };
    // Text that is no number reads as 0. In "0;1e39" the first value is good, yet X stays 3:
    // neither coordinate is stored when one is beyond the range of a float.
    const std::vector<Case> cases = {{"", 3, 4, false},      {"abc", 0, 0, false},
                                     {";", 0, 0, false},     {"1e400;0", 3, 4, true},
                                     {"0;1e39", 3, 4, true}, {" 7 ; -2.5", 7, -2.5, false}};
    for (const Case& c : cases)
    {
        rif_.ContaPuntiMappa = 0;
        rif_.XMappa1 = 3;
        rif_.YMappa1 = 4;
        platform_.Ask.AnswerInput(c.Answer);
        procedures_.MapPic_MouseDown(1, 0, 10, 10, picture_);
        if (c.Raises)
        {
            EXPECT_THROW(procedures_.MapPic_DblClick(picture_), RuntimeError) << c.Answer;
        }
        else
        {
            procedures_.MapPic_DblClick(picture_);
        }
        EXPECT_EQ(rif_.XMappa1, c.X) << c.Answer;
        EXPECT_EQ(rif_.YMappa1, c.Y) << c.Answer;
        // The point counts as taken even when its answer raised an error, so the next double click
        // moves on to the second point.
        EXPECT_EQ(rif_.ContaPuntiMappa, 1) << c.Answer;
    }
    // After a cancelled first point the next double click is the second point.
    platform_.Ask.ClearHistory();
    platform_.Ask.CancelInput();
    DoubleClick(20, 20);
    EXPECT_EQ(platform_.Ask.History().back().text, "Second Point");
}

TEST_F(MappaTest, TransparentColourTakesEffectAtTheNextAnalysis)
{
    RecordingPicture small{4, 2};
    small.SetBackColor(kBianco);
    small.Cls();
    small.PSet(1, 1, Rgb(252, 255, 251));
    small.PSet(2, 1, Rgb(250, 255, 255));
    small.PSet(3, 1, Rgb(255, 0, 0));
    // The first reference point is left at 0 in pixels and world, so second values of 1 give a
    // valid scale without any double clicks.
    rif_.XPixelMappa2 = 1;
    rif_.YPixelMappa2 = 1;
    rif_.XMappa2 = 1;
    rif_.YMappa2 = 1;
    procedures_.AnalisiMappa(small);
    // The pixel with channels down to 251 is taken as white and skipped, while the one with a
    // channel of 250 is kept.
    ASSERT_EQ(mappa_.NumPuntiMappa, 2);
    EXPECT_EQ(mappa_.PuntiMappa(1).Colore, Rgb(250, 255, 255));
    EXPECT_EQ(mappa_.PuntiMappa(2).Colore, Rgb(255, 0, 0));

    // Shift and the left button pick red into the swatch; only "Set Transparency" and the
    // next analysis make it transparent.
    procedures_.MapPic_MouseDown(1, 1, 3, 1, small);
    EXPECT_EQ(rif_.TraShape, Rgb(255, 0, 0));
    // Red is the lowest byte of a colour, so pure red shows as 255.
    EXPECT_EQ(rif_.InfoSBPanel1, "Image Color Set To Transparent =  255");
    procedures_.AnalisiMappa(small);
    EXPECT_EQ(mappa_.NumPuntiMappa, 2);
    procedures_.ImpostaTrasparenza();
    EXPECT_EQ(rif_.RossoTrasparente, 255);
    EXPECT_EQ(rif_.VerdeTrasparente, 0);
    EXPECT_EQ(mappa_.NumPuntiMappa, 2);
    procedures_.AnalisiMappa(small);
    ASSERT_EQ(mappa_.NumPuntiMappa, 2);
    // The count is 2 as before, but red has dropped out and the near-white pixel, no longer
    // transparent, has become a point.
    EXPECT_EQ(mappa_.PuntiMappa(1).Colore, Rgb(252, 255, 251));
    EXPECT_EQ(mappa_.PuntiMappa(2).Colore, Rgb(250, 255, 255));

    // Other buttons and keys, and a press outside the picture, pick nothing.
    rif_.InfoSBPanel1.reset();
    // The pixel at (1, 1) is near-white, so a wrongly accepted press would change the red swatch.
    procedures_.MapPic_MouseDown(1, 3, 1, 1, small);
    procedures_.MapPic_MouseDown(2, 1, 1, 1, small);
    procedures_.MapPic_MouseDown(1, 1, 40, 1, small);
    EXPECT_EQ(rif_.TraShape, Rgb(255, 0, 0));
    EXPECT_FALSE(rif_.InfoSBPanel1);
    // The press outside picks no colour but still moves the stored mouse position.
    EXPECT_EQ(rif_.XMouseMappa, 40);
}

TEST_F(MappaTest, AnalysisShowsTheBusyPointerAndAWhitePictureGivesNoPoints)
{
    std::vector<bool> changes;
    // The handler writes to a local vector, so the previous one is put back before the test ends.
    const auto previous = SetBusyPointerHandler([&changes](bool busy) { changes.push_back(busy); });
    rif_.XPixelMappa2 = 1;
    rif_.YPixelMappa2 = 1;
    procedures_.AnalisiMappa(picture_);
    SetBusyPointerHandler(previous);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(mappa_.NumPuntiMappa, 0);

    // Reference points in one column: the division fails and the pointer comes back.
    changes.clear();
    SetBusyPointerHandler([&changes](bool busy) { changes.push_back(busy); });
    // Both reference points now lie in pixel column 0, so the scale would divide by 0.
    rif_.XPixelMappa2 = 0;
    EXPECT_THROW(procedures_.AnalisiMappa(picture_), RuntimeError);
    SetBusyPointerHandler(previous);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(MappaTest, HeightMovesEveryPointOnlyWhenThereArePoints)
{
    procedures_.ImpostaQuotaMappa();
    EXPECT_TRUE(platform_.Ask.History().empty());

    // Makes two points directly, since the height is asked for only when there are some.
    DimensionaPuntiMappa(mappa_, 2);
    mappa_.QuotaMappa = 3;
    platform_.Ask.AnswerInput("-12.5");
    procedures_.ImpostaQuotaMappa();
    const auto& shown = platform_.Ask.History();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Quote z [m]");
    EXPECT_EQ(shown[0].title, "Set Map Quote ");
    EXPECT_EQ(shown[0].defaultText, " 3");
    EXPECT_EQ(mappa_.QuotaMappa, -12.5f);
    EXPECT_EQ(mappa_.PuntiMappa(2).Z, -12.5);
    // The new height less the scene's origin: -12.5 - 10 = -22.5.
    EXPECT_FLOAT_EQ(mappa_.PuntiMappaScena(2).Z, -22.5f);
    EXPECT_EQ(redraws_, 1);

    for (const char* answer : {"", "1e400"})
    {
        platform_.Ask.AnswerInput(answer);
        if (*answer == 0)
        {
            procedures_.ImpostaQuotaMappa();
        }
        else
        {
            EXPECT_THROW(procedures_.ImpostaQuotaMappa(), RuntimeError);
        }
        EXPECT_EQ(mappa_.QuotaMappa, -12.5f) << answer;
        EXPECT_EQ(redraws_, 1) << answer;
    }
}

TEST_F(MappaTest, PasteAndLoadReplaceThePictureOrKeepIt)
{
    platform_.Clipboard.Put(PixelImage{3, 2, {1, 2, 3, 4, 5, 6}});
    procedures_.MapPic_KeyPress('v', picture_);
    EXPECT_EQ(picture_.PixelWidth(), 200);
    procedures_.MapPic_KeyPress(kTastoIncolla, picture_);
    EXPECT_EQ(picture_.PixelWidth(), 3);
    EXPECT_EQ(picture_.PixelHeight(), 2);
    // Pixels are stored row by row: column 2 of row 1 is at 1 * 3 + 2 = 5 counted from 0, the
    // sixth value.
    EXPECT_EQ(picture_.Point(2, 1), 6);
    EXPECT_EQ(redraws_, 1);

    // No image at all, one 40000 pixels wide without pixel data, and one of 2 by 2 with one value
    // instead of four. The first is ignored, the others raise an error, and the pasted picture
    // stays in each case.
    for (std::optional<PixelImage> image :
         {std::optional<PixelImage>{}, std::optional<PixelImage>{PixelImage{40000, 1, {}}},
          std::optional<PixelImage>{PixelImage{2, 2, {1}}}})
    {
        platform_.Clipboard.Put(image);
        if (image)
        {
            EXPECT_THROW(procedures_.MapPic_KeyPress(kTastoIncolla, picture_), RuntimeError);
        }
        else
        {
            procedures_.MapPic_KeyPress(kTastoIncolla, picture_);
        }
        EXPECT_EQ(picture_.PixelWidth(), 3);
        EXPECT_EQ(redraws_, 1);
    }

    // A cancelled dialog loads nothing; a file that cannot be read says so and raises.
    platform_.FileDialogs.Cancel();
    procedures_.CaricaMappaBMP(picture_);
    EXPECT_EQ(context_.DialogoFile.DialogTitle(), "Select Map File (BMP)");
    EXPECT_EQ(context_.DialogoFile.FilterN(), 13);
    const std::string missing = std::string(RESIVO_TEST_DATA) + "/map/missing.bmp";
    platform_.FileDialogs.Choose({missing}, 13);
    EXPECT_THROW(procedures_.CaricaMappaBMP(picture_), RuntimeError);
    // The status text is set before the error leaves the procedure, and no redraw is asked for.
    EXPECT_EQ(rif_.InfoSBPanel1, "Error Loading " + missing);
    EXPECT_EQ(redraws_, 1);
}

} // namespace
} // namespace resivo
