/*
 * Checks how a line of electrodes is split into overlapping sub-files, each written as a CTL file
 * and then opened. SubFiles is tested alone for its ranges; the other tests run FracData through
 * SplitHarness, which scripts the answers and records the roots, the opened files and the
 * messages. The mesh panel appears during writing, so a test can confirm, cancel or start a second
 * split from its script.
 */
#include "inversion/FracData.h"

#include "InversionFixtures.h"
#include "import/SyscalStandardReader.h"
#include "platform/FileDialog.h"
#include "support/Samples.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

// Reduces each part to its first and last electrode, since pairs compare and print without further
// help in the checks.
std::vector<std::pair<int, int>> Ranges(const std::vector<SubFile>& parts)
{
    std::vector<std::pair<int, int>> ranges;
    for (const SubFile& p : parts)
    {
        ranges.emplace_back(p.First, p.Last);
    }
    return ranges;
}

TEST(FracDataTest, SubFilesAdvanceBySizeLessOverlapUntilTheLastElectrode)
{
    using R = std::vector<std::pair<int, int>>;
    // Each start lies size less overlap after the previous one: 24 - 12 = 12 gives 1, 13 and 25. A
    // last part may be shorter, as 41 to 48 is with size 20, and the count starts at the line's
    // first electrode, not at 1.
    EXPECT_EQ(Ranges(SubFiles(1, 48, 24, 12)), (R{{1, 24}, {13, 36}, {25, 48}}));
    EXPECT_EQ(Ranges(SubFiles(1, 48, 20, 0)), (R{{1, 20}, {21, 40}, {41, 48}}));
    EXPECT_EQ(Ranges(SubFiles(25, 72, 24, 12)), (R{{25, 48}, {37, 60}, {49, 72}}));
    EXPECT_EQ(Ranges(SubFiles(1, 72, 24, 12)),
              (R{{1, 24}, {13, 36}, {25, 48}, {37, 60}, {49, 72}}));
}

// A split of a window's data set with its writer, the program's roots and the opened files.
struct SplitHarness : WriterHarness
{
    SplitHarness()
    {
        ds.CartellaDati = folder.Path().string() + "/";
        ds.RadiceFile = "line";
        ConfirmWith();
    }

    /// A dipole-dipole line of 48 electrodes 1 m apart, with a spread long enough for a
    /// foreground of cells.
    void Line48()
    {
        FlatLine(ds, 48);
        Measure(ds, DipoleDipole(48, 6));
        ds.TipoAcquisizione = 12;
    }

    void Run(std::vector<std::string> answers)
    {
        // Answers are queued in the order in which the questions will come, electrodes first and
        // then overlap.
        for (std::string& a : answers)
        {
            ask.AnswerInput(std::move(a));
        }
        // The fields are filled by position, so their order must follow SplitHost. The first
        // callback notes the file name and index at the moment of opening, because both change
        // with the next sub-file.
        SplitHost host{ds,
                       ask,
                       writer,
                       roots,
                       index,
                       dialogoFile,
                       [this](bool) {
                           opened.push_back({dialogoFile.FileName(), index});
                       },
                       [this](const std::string& text) { infoSB.push_back(text); }};
        FracData(host);
    }

    TempFolder folder;
    // Has to precede dialogoFile, which is constructed from it.
    ScriptedFileDialog files;
    SaveOpen dialogoFile{files};
    std::vector<std::string> roots;
    std::int16_t index = 0;
    std::vector<std::pair<std::string, int>> opened;
    std::vector<std::string> infoSB;
};

TEST(FracDataTest, WritesEachSubFileAndOpensIt)
{
    SplitHarness h;
    h.Line48();
    h.Run({"24", "12"});
    const auto& shown = h.ask.History();
    // The split's two questions come first; the writer asks its own later.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Electrodes in Sub-File");
    EXPECT_EQ(shown[0].title, "N. elec. 48");
    EXPECT_EQ(shown[0].defaultText, "24");
    EXPECT_EQ(shown[1].text, "Overlapping");
    EXPECT_EQ(shown[1].defaultText, "12");
    // Entry 0 is an empty root, so sub-file n sits at index n and matches the number in its name.
    EXPECT_EQ(h.roots, (std::vector<std::string>{"", "line1", "line2", "line3"}));
    const std::string folder = h.ds.CartellaDati;
    EXPECT_EQ(h.opened, (std::vector<std::pair<std::string, int>>{{folder + "line1.CTL", 1},
                                                                  {folder + "line2.CTL", 2},
                                                                  {folder + "line3.CTL", 3}}));
    for (const char* name : {"line1.CTL", "line2.CTL", "line3.CTL"})
    {
        EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
    }
    EXPECT_EQ(h.infoSB, (std::vector<std::string>{"Split OK"}));
    // The data set is left on the range of the last sub-file, electrodes 25 to 48.
    EXPECT_EQ(h.ds.ElettrodoInizialeCTL, 25);
    EXPECT_EQ(h.ds.ElettrodoFinaleCTL, 48);
}

TEST(FracDataTest, OverlapsOutOfRangeBecomeZero)
{
    // An overlap of 24 would make the advance 0 and 30 would make it negative, so the split would
    // never reach the end; -5 would skip electrodes 25 to 29. Taken as 0, each gives the two parts
    // 1 to 24 and 25 to 48.
    for (const char* overlap : {"30", "-5", "24"})
    {
        SCOPED_TRACE(overlap);
        SplitHarness h;
        h.Line48();
        h.Run({"24", overlap});
        EXPECT_EQ(h.roots, (std::vector<std::string>{"", "line1", "line2"}));
        EXPECT_EQ(h.opened.size(), 2u);
    }
}

TEST(FracDataTest, AnswersThatEndTheSplit)
{
    struct Case
    {
        std::vector<std::string> answers;
        std::vector<std::string> infoSB;
    };
    // A size must be above 0 and below the line's 48 electrodes; other sizes, text that is no
    // number and an empty answer to either question end the split silently. 1e40 is beyond the
    // range of a float and is reported as an error instead.
    for (const Case& c : std::vector<Case>{{{""}, {}},
                                           {{"48"}, {}},
                                           {{"60"}, {}},
                                           {{"0"}, {}},
                                           {{"-5"}, {}},
                                           {{"abc"}, {}},
                                           {{"24", ""}, {}},
                                           {{"1e40"}, {"Error Splitting Data File"}},
                                           {{"24", "1e40"}, {"Error Splitting Data File"}}})
    {
        SCOPED_TRACE(c.answers.front());
        SplitHarness h;
        h.Line48();
        h.Run(c.answers);
        EXPECT_TRUE(h.roots.empty());
        EXPECT_TRUE(h.opened.empty());
        EXPECT_EQ(h.infoSB, c.infoSB);
        // No mesh panel was shown, so the split ended before any writing began.
        EXPECT_EQ(h.wait.shown, 0);
    }
}

TEST(FracDataTest, ACancelledMeshIsNotOpenedAndTheSplitIsNotOk)
{
    SplitHarness h;
    h.Line48();
    int panels = 0;
    h.wait.script = [&]
    {
        // The panel appears once per sub-file, so the second one belongs to line2.
        if (++panels == 2)
        {
            CancCmd_Click(h.panel);
        }
        else
        {
            OkCmd_Click(h.panel);
        }
    };
    h.Run({"24", "12"});
    EXPECT_EQ(h.roots, (std::vector<std::string>{"", "line1", "line2", "line3"}));
    ASSERT_EQ(h.opened.size(), 2u);
    // The index follows the sub-file and not the number of files opened: line3 keeps 3 after line2
    // was cancelled, and line2 still has its root.
    EXPECT_EQ(h.opened[1].second, 3);
    EXPECT_TRUE(h.infoSB.empty());
}

TEST(FracDataTest, ASecondSplitWhileOneRunsIsRefused)
{
    SplitHarness h;
    h.Line48();
    bool inner = false;
    h.wait.script = [&]
    {
        if (!inner)
        {
            // Set before the inner split starts, so that the outer script tries it on its first
            // panel only.
            inner = true;
            SplitHarness other;
            other.Line48();
            other.Run({"24", "12"});
            // The inner harness has its own data, prompts and writer, yet is turned away before
            // its first question. The outer split must still finish all three files.
            EXPECT_TRUE(other.ask.History().empty());
        }
        OkCmd_Click(h.panel);
    };
    h.Run({"24", "12"});
    EXPECT_EQ(h.opened.size(), 3u);
}

TEST(FracDataTest, RealLineSplitsIntoFiveSubFiles)
{
    RESIVO_REQUIRE_SAMPLES();
    SplitHarness h;
    h.ds.FileDati =
        (SamplesFolder() / "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin").string();
    // The reader gets prompts of its own, which keeps its answer out of the queue that the split
    // reads later.
    ScriptedPrompts prompts;
    prompts.AnswerInput("3");
    ASSERT_EQ(LeggiBin2(h.ds, prompts).Status, LoadStatus::Loaded) << h.ds.InfoSBPanel1;
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    ASSERT_TRUE(AnalisiFile(h.ds, tables));
    h.Run({"24", "12"});
    // 72 electrodes in parts of 24 that advance by 12 start at 1, 13, 25, 37 and 49: five
    // sub-files, plus the empty root at index 0.
    EXPECT_EQ(h.roots.size(), 6u);
    EXPECT_EQ(h.opened.size(), 5u);
    EXPECT_EQ(h.infoSB, (std::vector<std::string>{"Split OK"}));
    EXPECT_TRUE(std::filesystem::exists(h.ds.CartellaDati + "line5.CTL"));
    EXPECT_EQ(h.ds.ElettrodoInizialeCTL, 49);
    EXPECT_EQ(h.ds.ElettrodoFinaleCTL, 72);
}

} // namespace
} // namespace resivo::test
