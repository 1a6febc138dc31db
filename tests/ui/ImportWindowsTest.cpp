#include "common/TextInput.h"
#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "support/TempFolder.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\r\n";
    }
    return text;
}

/// The main window as the program starts it, opening files through its menus.
class ImportWindowsTest : public ::testing::Test
{
protected:
    ~ImportWindowsTest() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Start(std::vector<std::string> arguments = {})
    {
        window_ = test::StartProgramWindow(context_, platform_.Timers, scratch_.Path(),
                                           std::move(arguments), [] { return ArrayElSeams{}; });
    }

    /// Chooses `path` in the dialog of the menu command `item`; returns the window it made.
    ArrayEl& OpenThrough(const char* item, const std::string& path)
    {
        platform_.FileDialogs.Choose({path});
        EXPECT_TRUE(window_->MenuAction(item)->isEnabled()) << item;
        window_->MenuAction(item)->trigger();
        const std::vector<ArrayEl*> windows = test::DataSetWindows(*window_);
        EXPECT_FALSE(windows.empty());
        return *windows.back();
    }

    test::TempFolder scratch_{"import-windows"};
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    std::unique_ptr<Resy> window_;
};

TEST_F(ImportWindowsTest, ReadGridMeasurementsOpensTheGridInANewWindow)
{
    Start();
    // A Wenner grid over electrodes 1 .. 12, a = 1 and 2.
    std::vector<std::string> lines = {"Num. A B M N V I V/I K Rho m q Array Skip"};
    int number = 0;
    for (int a = 1; a <= 2; ++a)
    {
        for (int first = 1; first + 3 * a <= 12; ++first)
        {
            ++number;
            lines.push_back(std::to_string(number) + " " + std::to_string(first) + " " +
                            std::to_string(first + 3 * a) + " " + std::to_string(first + a) + " " +
                            std::to_string(first + 2 * a) + " 12.5 100 .125 6.283 340 2.5 .75 6 " +
                            std::to_string(number));
        }
    }
    const std::string path = scratch_.Write("line.GRM", Lines(lines));
    ArrayEl& w = OpenThrough("Leggigrimis", path);
    const FileDialogRequest& shown = platform_.FileDialogs.Requests().back();
    EXPECT_EQ(shown.Title, "Select GridMeasurement File");
    EXPECT_EQ(shown.FilterIndex, 5);
    EXPECT_EQ(window_->InfoSB->Text(1), path);
    EXPECT_EQ(w.Data().NumMisure, number);
    EXPECT_EQ(w.AStBar->Text(1), "Elec. 12");
    EXPECT_EQ(w.AStBar->Text(2), "QP. " + std::to_string(number));
    EXPECT_EQ(w.AStBar->Text(3), "Step. 1.0");
    // One marker per electrode besides the template.
    EXPECT_EQ(w.EL.size(), 13u);
    EXPECT_EQ(w.Data().PrimoElettrodo, 1);
    EXPECT_EQ(w.Data().UltimoElettrodo, 12);
}

TEST_F(ImportWindowsTest, SuperStingFileOpensFromTheCommandLine)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::string path =
        (test::SamplesFolder() / "supersting-stg/resipy-parser/sting_2D_noIP.stg").string();
    // The spacing offered is taken.
    Start({path});
    const std::vector<ArrayEl*> windows = test::DataSetWindows(*window_);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->AStBar->Text(1), "Elec. 32");
    EXPECT_EQ(windows[0]->AStBar->Text(2), "QP. 712");
    EXPECT_EQ(windows[0]->AStBar->Text(3), "Step. 3.0");
    EXPECT_EQ(window_->InfoSB->Text(1), path);
}

TEST_F(ImportWindowsTest, SuperStingGridReadWithTheGridAnswerGoesOnWithoutAFault)
{
    // Four lines of six electrodes 1 m apart, numbered row by row with the grid answer: the
    // window opens and draws both pseudosections. Its one level lies shallower than half the
    // mean step along the numbering ((20 x 1 m + 3 x the 26^0.5 m row jumps) / 23 = 1.53 m),
    // so the control file has no foreground cell row: none is written, and the status bar
    // says why.
    Start();
    const std::string path = scratch_.Write(
        "grid.stg", ReadFileBytes(test::FixturePath("supersting/grid_of_four_lines.stg").string()));
    platform_.Ask.AnswerInput("1;1;6;0;0");
    ArrayEl& w = OpenThrough("Apri", path);
    EXPECT_EQ(window_->InfoSB->Text(1), path);
    EXPECT_EQ(w.AStBar->Text(1), "Elec. 24");
    EXPECT_EQ(w.AStBar->Text(2), "QP. 12");
    w.ImpostaArray(w.Data().Quadripoli.At(1).TipoArray);
    w.CreaDatiPseudoSezione();
    w.DisegnaPseudoSezione(0);
    // The factors of rows laid end to end give these data apparent resistivities below 0:
    // the pseudosection says so instead of drawing no cell under "Plot OK".
    const std::string plotted = window_->InfoSB->Text(1);
    EXPECT_TRUE(plotted == "Plot OK" || plotted.starts_with("None of the 12 data of this array"))
        << plotted;
    w.CreaPseudoSezioneInterattiva();
    EXPECT_TRUE(w.Data().PseudoInterattivaVisibile);
    test::SavePng(*window_, "supersting-grid-interactive.png");
    test::MakeControlFile(*window_, w);
    const std::string ctl = (fs::path(path).replace_extension("CTL")).string();
    EXPECT_FALSE(fs::exists(ctl));
    const std::string said = window_->InfoSB->Text(1);
    EXPECT_TRUE(said.starts_with("Error Saving " + ctl + ": the exploration depth of ")) << said;
    EXPECT_TRUE(said.ends_with(" m is at most half the electrode step of 1.53 m: no foreground "
                               "cell row"))
        << said;
}

TEST_F(ImportWindowsTest, ImportMenuOpensMaeAndPasiFiles)
{
    Start();
    struct Case
    {
        const char* item;
        const char* name;
        std::string text;
        const char* answer;
        const char* electrodes;
        const char* quadrupoles;
    };
    std::vector<std::string> pasi = {"methode=wenner", "STEP= 2", "A;B;M;N"};
    for (int e = 1; e <= 9; ++e)
    {
        pasi.push_back(std::to_string(e) + ";" + std::to_string(e + 3) + ";" +
                       std::to_string(e + 1) + ";" + std::to_string(e + 2) +
                       ";;0.1;0.2;;;0.01;0.02");
    }
    pasi.push_back("END");
    const std::vector<Case> cases = {
        {"FileMAE", "line.TSV",
         Lines({"FILE_MAE", "", "", "", "", "Spacing: 5", "", "", "",
                "1 1 4 2 3 10 -20 0 0 0.5 3.5", "2 2 5 3 4 10 30 0 0 0 1"}),
         nullptr, "Elec. 5", "QP. 2"},
        {"FilePASI", "line.PAS", Lines(pasi), "2", "Elec. 12", "QP. 9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.item);
        if (c.answer != nullptr)
        {
            platform_.Ask.AnswerInput(c.answer);
        }
        const std::string path = scratch_.Write(c.name, c.text);
        ArrayEl& w = OpenThrough(c.item, path);
        EXPECT_EQ(w.TipoStrumento(), c.item == std::string("FileMAE") ? "MAE" : "PASI");
        EXPECT_EQ(window_->InfoSB->Text(1), path);
        EXPECT_EQ(w.AStBar->Text(1), c.electrodes);
        EXPECT_EQ(w.AStBar->Text(2), c.quadrupoles);
    }
    EXPECT_EQ(platform_.Ask.PendingAnswers(), 0u);
}

} // namespace
} // namespace resivo
