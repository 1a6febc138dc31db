#include "view3d/CoordProcedures.h"

#include "view3d/EvsLayerProcedures.h"

#include "platform/PlatformServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

std::string CoordFixture(const std::string& name)
{
    return std::string(RESIVO_TEST_DATA) + "/coord/" + name;
}

class CoordTest : public ::testing::Test
{
protected:
    void Load(const std::string& name)
    {
        platform_.FileDialogs.Choose({CoordFixture(name)}, 11);
        procedures_.Command1_Click();
    }

    void Pick(int index)
    {
        state_.ListIndex = index;
        procedures_.List1_Click();
    }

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

    state_.InfoSBPanel1.reset();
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
    const std::vector<Case> cases = {
        {0, {true, 100, 200, 300, 400, -5}},
        {1, {true, 100, 200, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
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
    EXPECT_THROW(Pick(2), RuntimeError);
    EXPECT_FALSE(context_.CoordProfilo.Scelta);
    EXPECT_EQ(context_.CoordProfilo.X1, 0);
    Pick(-1);
    Pick(3);
    EXPECT_FALSE(context_.CoordProfilo.Scelta);
    CoordState empty;
    CoordProcedures none{empty, context_};
    none.List1_Click();
    EXPECT_FALSE(context_.CoordProfilo.Scelta);

    Pick(0);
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
    viewer.GridFile.Righe.push_back({"line", "1", "2", "90", "3", "4", "90", "20", "<>", "[o]"});
    viewer.GridFile.Row = 1;
    viewer.GridFile.Col = 8;
    SliceStore store;
    ViewerHooks hooks;
    EvsLayerProcedures list(viewer, store, context_, hooks);
    list.GridFile_DblClick();
    EXPECT_FALSE(context_.CoordProfilo.Scelta);
    EXPECT_EQ(viewer.GridFile.Testo(1, 1), "100");
    EXPECT_EQ(viewer.GridFile.Testo(1, 5), "400");
    viewer.GridFile.Testo(1, 1) = "7";
    list.GridFile_DblClick();
    EXPECT_EQ(viewer.GridFile.Testo(1, 1), "7");
}

TEST_F(CoordTest, ListPlaceFollowsTheWindowAndNeverGoesNegative)
{
    const PostoLista big = CoordProcedures::Form_Resize(5400, 3600);
    EXPECT_EQ(big.Left, 100);
    EXPECT_EQ(big.Top, 500);
    EXPECT_EQ(big.Width, 5100);
    EXPECT_EQ(big.Height, 3000);
    const PostoLista small = CoordProcedures::Form_Resize(200, 400);
    EXPECT_EQ(small.Width, 0);
    EXPECT_EQ(small.Height, 0);
}

} // namespace
} // namespace resivo
