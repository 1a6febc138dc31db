/*
 * Checks what the program sets up before its first use: the order of the start-up steps, the main
 * dialog's filters, the empty program context, and the menu and toolbar tables. The start-up cases
 * run against a spy that notes each step and can make one of them fail. The other cases read
 * tables and starting values directly and compare them with fixed counts and texts.
 */
#include "shell/StartUp.h"
#include "shell/CommandLine.h"
#include "shell/MainMenu.h"
#include "shell/ProgramContext.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace resivo
{
namespace
{

/// Records the steps in the order they run; one step may be made to fail.
class SpySteps : public StartUpSteps
{
public:
    std::vector<int> Seen;
    // Steps are numbered from 1, so 0 lets all of them succeed.
    int Failing = 0;

    void RecordCurrentFolder() override { Step(1); }
    void RecordProgramFolder() override { Step(2); }
    void TakeCommandLine() override { Step(3); }
    void ImpostaMessaggi() override { Step(4); }
    void ImpostaValoriArray() override { Step(5); }
    void DisegnaScalaRGB() override { Step(6); }
    void CaricaTabellaColori() override { Step(7); }
    void HideConfiguration() override { Step(8); }
    void Maximise() override { Step(9); }
    void Disable() override { Step(10); }
    void ShowSplash() override { Step(11); }
    void SetFileFilters() override { Step(12); }

private:
    // The number is recorded before the throw, so a failing step is still found in Seen.
    void Step(int n)
    {
        Seen.push_back(n);
        if (n == Failing)
        {
            throw std::runtime_error("no such folder");
        }
    }
};

TEST(StartUpTest, RunsTheTwelveStepsInOrder)
{
    SpySteps spy;
    ScriptedPrompts prompts;
    RunStartUp(spy, prompts);
    EXPECT_EQ(spy.Seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(prompts.History().empty());
}

TEST(StartUpTest, AFailingStepIsNamedAndStartUpGoesOn)
{
    SpySteps spy;
    spy.Failing = 6;
    ScriptedPrompts prompts;
    RunStartUp(spy, prompts);
    // All twelve steps are seen, the failing one included, so the error was caught for that step
    // alone and the six after it still ran.
    EXPECT_EQ(spy.Seen.size(), 12u);
    ASSERT_EQ(prompts.History().size(), 1u);
    // The message joins the step's number, its description and the text of the exception.
    EXPECT_EQ(prompts.History()[0].text,
              "Start-up step 6 (configuration and RGB scale) failed: no such folder");
    EXPECT_EQ(prompts.History()[0].title, "Resivo");
}

TEST(StartUpTest, MainFilterListHasFourteenEntries)
{
    ScriptedFileDialog backend;
    SaveOpen dialog(backend);
    ImpostaDialogoPrincipale(dialog, "/opt/resivo/");
    // Must hold before the entries are read by index, since 13 is the last one used below.
    ASSERT_EQ(dialog.Filters().size(), 14u);
    EXPECT_EQ(dialog.Filters()[0].Description, "Binary IRIS Files [BIN]");
    EXPECT_EQ(dialog.Filters()[4].Pattern, "*.GRM");
    EXPECT_EQ(dialog.Filters()[9].Description, "Results File [IMA]");
    EXPECT_EQ(dialog.Filters()[13].Description, "All Files");
    EXPECT_EQ(dialog.Filters()[13].Pattern, "*.*");
    EXPECT_EQ(dialog.IDir(), "/opt/resivo/");
}

TEST(ProgramContextTest, StartsEmpty)
{
    // Supplies the services the context is built from, so no real window or dialog is needed.
    ScriptedPlatform platform;
    ProgramContext context(platform.Services());
    EXPECT_EQ(context.TipoStrumento, "");
    EXPECT_EQ(context.LimitiFiltro.VMax, 0.0f);
    EXPECT_FALSE(context.DefaultInversione.UserModel);
    EXPECT_EQ(context.DefaultInversione.NCellXSpace, 0);
    EXPECT_EQ(context.PuntiPerCella, 0);
    EXPECT_EQ(context.UnitaGrandezze[3].Unita, "");
    EXPECT_EQ(context.ScalaColoriCorrente, 0);
    EXPECT_FALSE(context.InterruttoreLog);
    for (int s = 0; s < TabellaColori::kScales; ++s)
    {
        for (int i = 0; i < TabellaColori::kEntries; ++i)
        {
            ASSERT_EQ(context.TabellaColori.At(s, i), 0);
        }
    }
    // The message table has its full size from the start, while the depth tables hold zeros until
    // ImpostaValoriArray fills them; entry 0 of DD then becomes 0.15.
    EXPECT_EQ(context.Messaggi.Upper(), 43);
    EXPECT_EQ(context.FattoriProfondita.FattoriProfonditaDD.At(0), 0.0f);
    // Backslashes become slashes and one is added at the end. A path that already ends in a slash
    // gets no second one, so the root stays "/".
    EXPECT_EQ(FolderWithSlash("C:\\data"), "C:/data/");
    EXPECT_EQ(FolderWithSlash("/"), "/");
}

TEST(MainMenuTest, TreeAndToolbarFollowTheDesign)
{
    const MenuEntry* apri = FindMenuEntry("Apri");
    ASSERT_NE(apri, nullptr);
    EXPECT_EQ(apri->Caption, "&Open new data file");
    EXPECT_EQ(apri->Shortcut, "F2");
    EXPECT_EQ(FindMenuEntry("AddGridZ")->Shortcut, "Ctrl+Y");
    EXPECT_EQ(FindMenuEntry("Esci")->Caption, "&Exit");
    EXPECT_EQ(FindMenuEntry("About")->Caption, "?");
    const MenuEntry* statis = FindMenuEntry("statis");
    // This entry is both hidden and disabled; the entries below are checked for being hidden only.
    EXPECT_TRUE(statis->Hidden && statis->Disabled);
    for (const char* hidden : {"VisCTL", "EspDTtransform", "ExpPStransform", "DimCelle", "correct",
                               "SurfCrossHole", "ImageTools", "ElecTools"})
    {
        EXPECT_TRUE(FindMenuEntry(hidden)->Hidden) << hidden;
    }
    // The GPS track is shown: it puts a GPS file on the active data set's electrodes.
    EXPECT_FALSE(FindMenuEntry("LoadGPS")->Hidden);
    // An unknown name gives null, so a caller has to test the result before using it.
    EXPECT_EQ(FindMenuEntry("nothing"), nullptr);

    const auto& buttons = MainToolbar();
    ASSERT_EQ(buttons.size(), 27u);
    EXPECT_EQ(buttons[1].ToolTip, "Open new data file");
    EXPECT_EQ(buttons[26].ToolTip, "Exit Program");
    int withCommand = 0;
    for (const ToolbarEntry& b : buttons)
    {
        // Buttons without a tooltip are not counted: 18 of the 27 entries have one, which leaves 9
        // without.
        withCommand += b.ToolTip.empty() ? 0 : 1;
    }
    EXPECT_EQ(withCommand, 18);
}

} // namespace
} // namespace resivo
