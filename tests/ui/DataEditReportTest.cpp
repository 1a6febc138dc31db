// The edits of the data say what they changed: the main status bar gives the counts before and
// after, panel 2 the data and the skipped ones; the smoothing asks first; the file dialogs of
// a data set start in its folder.
#include "dataset/ui/ArrayEl.h"
#include "section/SectionMouse.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "support/ScopedEnvironment.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

class DataEditReportTest : public test::ProgramWindowTest
{
protected:
    DataEditReportTest() : ProgramWindowTest("dataedits") {}

    /// The sample's interactive pseudosection of its own array type, as the menu draws it.
    static void Interactive(ArrayEl& w)
    {
        w.ImpostaArray(w.Data().Quadripoli.At(1).TipoArray);
        w.CreaDatiPseudoSezione();
        w.CreaPseudoSezioneInterattiva();
        ASSERT_TRUE(w.Data().PseudoInterattivaVisibile);
    }

    std::string Status() const { return window_->InfoSB->Text(1); }
};

TEST_F(DataEditReportTest, DataInterpolationReportsItsCounts)
{
    ArrayEl& w = OpenSample("L1.bin");
    Interactive(w);
    const std::int32_t before = w.Data().NumMisure;
    // The array type, the roll and base-array electrodes: the defaults offered.
    window_->MenuAction("InterpDati")->trigger();
    const std::int32_t after = w.Data().NumMisure;
    ASSERT_GT(after, 0);
    EXPECT_EQ(Status().rfind("Data Interpolation: data " + std::to_string(before) + " before, " +
                                 std::to_string(after) + " after; apparent resistivity ",
                             0),
              0u)
        << Status();
    EXPECT_EQ(w.AStBar->Text(2), "QP. " + std::to_string(after));
    test::SavePng(*window_, "data-interpolation-report.png");

    // Cancel at the array type changes nothing and says nothing new.
    window_->InfoSB->SetText(1, "untouched");
    platform_.Ask.CancelInput();
    window_->MenuAction("InterpDati")->trigger();
    EXPECT_EQ(Status(), "untouched");
}

TEST_F(DataEditReportTest, DataInterpolationOfARollAlongLineSaysHowManyDataItKept)
{
    RESIVO_REQUIRE_SAMPLES();
    const fs::path copy = root_ / "profile_1.bin";
    fs::copy_file(test::SamplesFolder() / "syscal-bin/reda-data_syscal_rollalong/profile_1.bin",
                  copy);
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    platform_.Ask.AnswerInput("1");
    ArrayEl& w = Open(copy);
    ASSERT_EQ(w.Data().NumMisure, 1460);
    w.ImpostaArray(3);
    w.CreaDatiPseudoSezione();
    w.CreaPseudoSezioneInterattiva();
    window_->MenuAction("InterpDati")->trigger();
    // The roll-along line becomes one regular dipole-dipole set of fewer data.
    EXPECT_EQ(Status().rfind("Data Interpolation: data 1460 before, " +
                                 std::to_string(w.Data().NumMisure) + " after; ",
                             0),
              0u)
        << Status();
    EXPECT_LT(w.Data().NumMisure, 1460);
    EXPECT_EQ(w.AStBar->Text(2), "QP. " + std::to_string(w.Data().NumMisure));
}

TEST_F(DataEditReportTest, EachEditOfTheDataSaysWhatItChanged)
{
    struct Case
    {
        const char* action;
        /// Set-up after the interactive pseudosection: the answers and any change to the data.
        std::function<void(ArrayEl&, ScriptedPrompts&)> prepare;
        /// The status text begins so ("#" the number of data); "" when nothing may change.
        std::string begins;
        std::string panel2;
    };
    const std::vector<Case> cases = {
        {"SmtPseudo", [](ArrayEl&, ScriptedPrompts& ask) { ask.AnswerMessage(MessageResult::No); },
         "", "QP. "},
        {"SmtPseudo", [](ArrayEl&, ScriptedPrompts& ask) { ask.AnswerMessage(MessageResult::Yes); },
         "Smooth PseudoSection: data # before, # after; apparent resistivity ", "QP. #"},
        {"AverageDuplicates",
         [](ArrayEl& w, ScriptedPrompts&)
         {
             // Two quadrupoles made equal to the first: two duplicates.
             DataSet& ds = w.Data();
             ds.Quadripoli.At(2) = ds.Quadripoli.At(1);
             ds.Quadripoli.At(3) = ds.Quadripoli.At(1);
             // The command works on the plotted pseudosection.
             w.DisegnaPseudoSezione(0);
         },
         "Remove Duplicates: data # before, # after; skipped 0 before, 2 after; ",
         "QP. #  Skip. 2"},
        {"UndoSkip",
         [](ArrayEl& w, ScriptedPrompts&)
         {
             // A double-click skips the box of datum 5; Undo Skip brings it back.
             w.framePS_DblClick(5);
         },
         "Undo Skip: data # before, # after; skipped 1 before, 0 after; ", "QP. #"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        ArrayEl& w = OpenSample("L1.bin");
        Interactive(w);
        const std::string n = std::to_string(w.Data().NumMisure);
        c.prepare(w, platform_.Ask);
        window_->InfoSB->SetText(1, "untouched");
        window_->MenuAction(c.action)->trigger();
        // "#" stands for the data set's number of data.
        std::string begins = c.begins;
        std::string panel2 = c.panel2;
        for (std::string* text : {&begins, &panel2})
        {
            for (std::size_t at = text->find('#'); at != std::string::npos; at = text->find('#'))
            {
                text->replace(at, 1, n);
            }
        }
        if (begins.empty())
        {
            EXPECT_EQ(Status(), "untouched");
        }
        else
        {
            EXPECT_EQ(Status().rfind(begins, 0), 0u) << Status();
            EXPECT_EQ(w.AStBar->Text(2), panel2);
        }
    }
}

TEST_F(DataEditReportTest, LevelInterpolationReplacesAMeasuredPointAndCtrlZRestoresIt)
{
    ArrayEl& w = OpenSample("L1.bin");
    Interactive(w);
    DataSet& ds = w.Data();
    // The points of the first level, left to right.
    std::vector<std::int32_t> level;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        if (ds.PuntiPseudo.At(i).IndiceLivello == ds.PuntiPseudo.At(1).IndiceLivello)
        {
            level.push_back(i);
        }
    }
    std::sort(level.begin(), level.end(),
              [&](std::int32_t a, std::int32_t b)
              { return ds.PuntiPseudo.At(a).X < ds.PuntiPseudo.At(b).X; });
    ASSERT_GE(level.size(), 10u);
    const auto pointAt = [&](float x)
    {
        for (const std::int32_t i : level)
        {
            if (std::abs(ds.PuntiPseudo.At(i).X - x) < 0.01f * ds.PassoMedio)
            {
                return i;
            }
        }
        return std::int32_t{0};
    };
    // Alt+left on two points six steps apart: the groups end two steps either side of the
    // measured point between them, which the fit replaces.
    const float x0 = ds.PuntiPseudo.At(level[2]).X;
    const float gap = x0 + 3 * ds.PassoMedio;
    const std::int32_t second = pointAt(x0 + 6 * ds.PassoMedio);
    const std::int32_t measured = pointAt(gap);
    ASSERT_GT(second, 0);
    ASSERT_GT(measured, 0);
    const auto valueAt = [&](float x)
    {
        const std::int32_t i = pointAt(x);
        return i > 0 ? ds.Misure.At(i).Rho : -1.0f;
    };
    const float rho = ds.Misure.At(measured).Rho;
    const std::int32_t n = ds.NumMisure;
    w.framePS_MouseDown(level[2], 1, 4);
    w.framePS_MouseDown(second, 1, 4);
    platform_.Ask.AnswerMessage(MessageResult::Yes);
    window_->MenuAction("InterpLivello")->trigger();
    EXPECT_EQ(Status(), "Level Interpolation: 1 measured point replaced, 0 added");
    EXPECT_EQ(ds.NumMisure, n);
    EXPECT_NE(valueAt(gap), rho);

    w.PicBlock_KeyDown(kKeyCodeZ, kKeyCtrl);
    EXPECT_EQ(Status().rfind("Undo Level Interpolation: data " + std::to_string(n) + " before, " +
                                 std::to_string(n) + " after; ",
                             0),
              0u)
        << Status();
    EXPECT_EQ(valueAt(gap), rho);
    // The next Ctrl+Z has no interpolation to take back and no skip: nothing changes.
    window_->InfoSB->SetText(1, "untouched");
    w.PicBlock_KeyDown(kKeyCodeZ, kKeyCtrl);
    EXPECT_EQ(Status(), "untouched");
    EXPECT_EQ(valueAt(gap), rho);
}

TEST_F(DataEditReportTest, FileDialogsStartInTheActiveDataSetsFolder)
{
    const fs::path folder = root_ / "survey";
    fs::create_directories(folder);
    fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin", folder / "L1.bin");
    Open(folder / "L1.bin");
    OpenSample("L2.bin");
    // The first window active again: a command's dialog starts in its folder.
    auto windows = test::DataSetWindows(*window_);
    window_->Area()->setActiveSubWindow(
        qobject_cast<QMdiSubWindow*>(windows.front()->parentWidget()));
    QCoreApplication::processEvents();
    platform_.FileDialogs.Cancel();
    window_->MenuAction("Apri")->trigger();
    ASSERT_FALSE(platform_.FileDialogs.Requests().empty());
    EXPECT_EQ(fs::path(platform_.FileDialogs.Requests().back().Folder),
              fs::path(folder.string() + "/"));
}

// Files opened by a relative name from the folder the program was started in ("resivo
// survey/L1.bin", "resivo L2.bin", as ./run.sh opens its sample): the dialogs start in the
// data's folder, whole, and a save dialog proposes its file there, never in the program's own
// folder.
TEST_F(DataEditReportTest, FileDialogsOfAFileOpenedByARelativeNameStartInItsFolder)
{
    const fs::path sample = fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin";
    fs::create_directories(root_ / "survey");
    fs::copy_file(sample, root_ / "survey" / "L1.bin");
    fs::copy_file(sample, root_ / "L2.bin");
    const test::ScopedCurrentFolder started(root_);
    ASSERT_EQ(context_.PercorsoCorrente, root_.string() + "/");

    const struct
    {
        const char* name;
        fs::path folder;
        const char* exported;
    } cases[] = {
        {"survey/L1.bin", root_ / "survey", "L1.DAT"},
        {"L2.bin", root_, "L2.DAT"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ArrayEl& w = Open(c.name);
        ASSERT_GT(w.Data().NumMisure, 0);
        platform_.FileDialogs.Cancel();
        window_->MenuAction("Apri")->trigger();
        ASSERT_FALSE(platform_.FileDialogs.Requests().empty());
        EXPECT_EQ(platform_.FileDialogs.Requests().back().Folder, c.folder.string() + "/");

        platform_.FileDialogs.Cancel();
        window_->MenuAction("ExpRs2DInv")->trigger();
        const FileDialogRequest& save = platform_.FileDialogs.Requests().back();
        EXPECT_EQ(save.DialogKind, FileDialogRequest::Kind::Save);
        EXPECT_EQ(save.Folder, c.folder.string() + "/");
        // A bare name stands in the folder the dialog shows.
        EXPECT_EQ(fs::path(save.Folder) / save.PresetName, c.folder / c.exported);
    }
}

} // namespace
} // namespace resivo
