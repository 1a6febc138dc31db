/*
 * Drives the batch window through its own widgets and checks the captions, the enabled states and
 * the runs the engine received. A fixture test that runs a batch writes a list file and clicks
 * Command1; the click returns only when the batch is over, so what follows it sees the final
 * state. To look at the window or press a button in the middle of a run, a test sets
 * engine_.onIteration, which the scripted engine calls from inside that click. Separate tests
 * cover a window with no engine, one with no list location, and a real inversion compared with a
 * reference run.
 */
#include "batch/FakeEngine.h"
#include "batch/ReferenceRun.h"
#include "batch/ui/BatchOrvinta.h"
#include "common/TextInput.h"
#include "platform/Twips.h"
#include "platform/ui/QtText.h"
#include "shell/Configurazione.h"
#include "support/ScopedEnvironment.h"
#include "ui/UiTestSupport.h"

#include <QApplication>

#include <QScrollBar>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;
using test::FakeEngine;

std::string Caption(const QLabel* label)
{
    return ToUtf8(label->text());
}

/// The batch window on a scripted engine and prompts, with its list in a folder of its own and
/// a clock at 10:00:00.
class BatchOrvintaTest : public ::testing::Test
{
protected:
    // The window gets a wrapper around engine_ and not the engine itself, so a test can still
    // script engine_ and read its runs.
    BatchOrvintaTest()
        : list_(folder_.File("batch.ent")),
          window_(std::make_unique<test::BorrowedEngine>(engine_), ask_, clock_, list_)
    {
        // isVisible() is false for a child of a hidden window, so the label checks need the window
        // on screen.
        window_.show();
    }

    /// Writes the list: the count line, then the three paths of each root.
    void WriteList(const std::string& count, const std::vector<std::string>& roots)
    {
        // The count is written as given and not derived from the roots, so a test can pad it, as
        // in " 3 ", or make it disagree with the list, as "0" with one root does.
        std::string text = count + "\r\n";
        for (const std::string& r : roots)
        {
            text += r + ".CTL\r\n" + r + ".ECH\r\n" + r + ".IMA\r\n";
        }
        folder_.Write("batch.ent", text);
    }

    // Members are built in this order and destroyed in reverse. list_ needs folder_, and window_
    // is handed the engine, prompts, clock and list path, so it has to stay last: built after them
    // and gone before them.
    test::TempFolder folder_{"batch_window"};
    std::string list_;
    FakeEngine engine_;
    ScriptedPrompts ask_;
    FixedClock clock_{{2026, 1, 1, 10, 0, 0}};
    BatchOrvinta window_;
};

TEST_F(BatchOrvintaTest, LoadsWithTheDesignedControls)
{
    BatchOrvinta& w = window_;
    EXPECT_EQ(w.windowTitle(), "Inversion");
    EXPECT_EQ(w.size(), QSize(TwipsToPixels(9435), TwipsToPixels(3045)));
    const struct
    {
        QWidget* control;
        QString text;
        QRect twips;
    } placed[] = {
        {w.Command1, "Start", {135, 90, 1290, 465}},  {w.Command2, "STOP", {120, 630, 1290, 465}},
        {w.Command3, "Exit", {120, 1170, 1290, 465}}, {w.Frame1, "", {1500, 15, 7845, 2970}},
        {w.Text1, "", {150, 2040, 7560, 570}},
    };
    for (const auto& p : placed)
    {
        // geometry() is relative to the parent widget, so the twips in the table count from the
        // corner of whatever holds the control. Position and size are converted one by one, in the
        // same way as the window size above.
        const QRect expected(TwipsToPixels(p.twips.x()), TwipsToPixels(p.twips.y()),
                             TwipsToPixels(p.twips.width()), TwipsToPixels(p.twips.height()));
        EXPECT_EQ(p.control->geometry(), expected) << p.control->objectName().toStdString();
    }
    for (QPushButton* b : {w.Command1, w.Command2, w.Command3})
    {
        EXPECT_TRUE(b->font().bold());
        EXPECT_EQ(b->font().pointSizeF(), 12);
    }
    // The check boxes widen when the screen font needs it, so that their captions show whole.
    for (const auto& [box, twips] : {std::pair{w.FullChk, QRect(120, 2460, 1275, 195)},
                                     std::pair{w.EchoChk, QRect(120, 2760, 1035, 195)}})
    {
        EXPECT_EQ(box->pos(), QPoint(TwipsToPixels(twips.x()), TwipsToPixels(twips.y())));
        EXPECT_EQ(box->height(), TwipsToPixels(twips.height()));
        EXPECT_GE(box->width(), TwipsToPixels(twips.width()));
        EXPECT_GE(box->width(), box->sizeHint().width());
    }
    EXPECT_EQ(w.FullChk->text(), "Full Mat. Res.");
    EXPECT_EQ(w.EchoChk->text(), "Echo File");
    EXPECT_EQ(w.FullChk->toolTip(), "Default: unchecked (Fast Matrix Inversion) ");
    EXPECT_EQ(w.EchoChk->toolTip(), "Default: Unchecked (no echo file saved)");
    EXPECT_FALSE(w.FullChk->isChecked());
    EXPECT_FALSE(w.EchoChk->isChecked());

    const struct
    {
        QLabel* label;
        const char* caption;
        int left;
        int top;
        // The four labels marked false are the ones a run brings up: the two times, the end label
        // and the stop label.
        bool shown;
    } labels[] = {
        {w.TStartLbl, "TStart", 90, 1800, false},
        {w.TstopLbl, "TStop", 90, 2100, false},
        {w.Label7, "File n. of N.", 150, 225, true},
        {w.Label1, "File Name", 150, 510, true},
        {w.Label2, "Iteration", 150, 795, true},
        {w.Label3, "Reg. F.:", 150, 1065, true},
        {w.Label4, "Sq. Er.:", 150, 1365, true},
        {w.Label6, "Inversion Done", 150, 1605, false},
        {w.Label5, "Inversion Stop", 5820, 1650, false},
    };
    for (const auto& l : labels)
    {
        EXPECT_EQ(Caption(l.label), l.caption);
        EXPECT_EQ(l.label->pos(), QPoint(TwipsToPixels(l.left), TwipsToPixels(l.top))) << l.caption;
        EXPECT_EQ(l.label->isVisible(), l.shown) << l.caption;
    }
    EXPECT_EQ(w.Label6->font().pointSizeF(), 13.5);
    EXPECT_TRUE(w.Label6->font().bold());
    EXPECT_TRUE(w.Label5->font().bold());
    EXPECT_TRUE(w.Label5->font().italic());
    // pos() counts from the parent too, so 150, 225 for Label7 is a place inside Frame1.
    EXPECT_EQ(w.Label7->parentWidget(), w.Frame1);
    // These flags hold the options of a batch and are taken from the check boxes at Start, so both
    // are still false here.
    EXPECT_FALSE(w.OpzioneFull);
    EXPECT_FALSE(w.OpzioneEcho);
}

TEST_F(BatchOrvintaTest, StartShowsEachEntryAndEndsWithAnEmptyMessage)
{
    WriteList(" 3 ", {"/d/a", "/d/b", "/d/c"});
    std::vector<std::string> seen;
    engine_.onIteration = [&](FakeEngine& e, int niter)
    {
        EXPECT_TRUE(window_.Running());
        EXPECT_FALSE(window_.Command1->isEnabled());
        EXPECT_FALSE(window_.FullChk->isEnabled());
        EXPECT_FALSE(window_.EchoChk->isEnabled());
        // The hook runs before the window hears of the iteration it is called for: at iteration 2
        // the label still reads 1. Waiting for the second call gives one snapshot per entry, taken
        // when its own captions have replaced those of the entry before.
        if (niter == 2)
        {
            seen.push_back(Caption(window_.Label7) + " | " + Caption(window_.Label1) + " | " +
                           Caption(window_.Label2) + " | " + ToUtf8(window_.Text1->text()));
        }
        (void)e;
    };
    window_.Command1->click();

    // The padding in " 3 " does not reach the caption. The two spaces before the 3 belong to the
    // caption itself, as a plain "4" gives "of  4" in the stop test.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "File n. 1 of  3 | File Name: /d/a.CTL - 12:00:00 | Iteration n.  1 | "
                        "Forward Calculation",
                        "File n. 2 of  3 | File Name: /d/b.CTL - 12:00:00 | Iteration n.  1 | "
                        "Forward Calculation",
                        "File n. 3 of  3 | File Name: /d/c.CTL - 12:00:00 | Iteration n.  1 | "
                        "Forward Calculation",
                    }));
    EXPECT_EQ(engine_.runs.size(), 3u);
    EXPECT_EQ(Caption(window_.Label7), "File n. 3 of  3");
    // The end time is added to the label when the entry finishes. The 12:00 times cannot come from
    // clock_, which stands at 10:00:00 and supplies the two batch times checked below.
    EXPECT_EQ(Caption(window_.Label1), "File Name: /d/c.CTL - 12:00:00 - 12:00:05");
    EXPECT_EQ(Caption(window_.Label2), "Iteration n.  2");
    EXPECT_EQ(Caption(window_.Label3), "Reg. F. : 4.");
    EXPECT_EQ(Caption(window_.Label4), "Sq. Er. :123.46");
    EXPECT_EQ(Caption(window_.TStartLbl), "10:00:00");
    EXPECT_EQ(Caption(window_.TstopLbl), "10:00:00");
    EXPECT_TRUE(window_.TStartLbl->isVisible());
    EXPECT_TRUE(window_.TstopLbl->isVisible());
    EXPECT_TRUE(window_.Label6->isVisible());
    EXPECT_EQ(Caption(window_.Label6), "Inversion Done");
    EXPECT_FALSE(window_.Label5->isVisible());
    // With no failed entry there is nothing to sum up, and the last "Forward Calculation" must not
    // be left standing.
    EXPECT_EQ(window_.Text1->text(), "");
    EXPECT_TRUE(window_.Command1->isEnabled());
    EXPECT_TRUE(window_.FullChk->isEnabled());
    EXPECT_TRUE(ask_.History().empty());
}

TEST_F(BatchOrvintaTest, CountOfZeroOrLessRunsNothingAndKeepsTheCounter)
{
    for (const char* count : {"0", "-2"})
    {
        // The list does hold an entry, so it is the count alone that keeps the engine from
        // running. Such a count is no error: the batch goes straight to its end, with the stop
        // time and the end label shown. The second pass starts from the labels the first one left.
        WriteList(count, {"/d/a"});
        window_.Command1->click();
        EXPECT_TRUE(engine_.runs.empty()) << count;
        EXPECT_TRUE(window_.Label6->isVisible()) << count;
        EXPECT_EQ(Caption(window_.Label6), "Nothing to run") << count;
        EXPECT_TRUE(window_.TstopLbl->isVisible()) << count;
        EXPECT_EQ(Caption(window_.Label7), "File n. of N.");
        EXPECT_EQ(Caption(window_.Label1), "File: ");
    }
}

TEST_F(BatchOrvintaTest, LongPathIsCutInTheLabelOnly)
{
    // One slash, 196 letters and the four characters of ".CTL" make 201. The label keeps the last
    // 200, so just the slash is lost, while the engine must get the path whole.
    const std::string root = "/" + std::string(196, 'p');
    WriteList("1", {root});
    window_.Command1->click();
    const std::string ctl = root + ".CTL";
    ASSERT_EQ(ctl.size(), 201u);
    ASSERT_EQ(engine_.runs.size(), 1u);
    EXPECT_EQ(engine_.runs[0].CTLfile, ctl);
    EXPECT_EQ(Caption(window_.Label1), "File Name: " + ctl.substr(1) + " - 12:00:00 - 12:00:05");
}

TEST_F(BatchOrvintaTest, CheckBoxesAreReadAtStartOnly)
{
    WriteList("3", {"/d/a", "/d/b", "/d/c"});
    window_.FullChk->setChecked(true);
    window_.EchoChk->setChecked(false);
    engine_.onIteration = [&](FakeEngine&, int)
    {
        // The boxes are disabled during a run, but setChecked still works on a disabled widget.
        // Flipping both at each iteration would show up in the later runs if the window read them
        // again for every entry.
        window_.FullChk->setChecked(false);
        window_.EchoChk->setChecked(true);
    };
    window_.Command1->click();
    ASSERT_EQ(engine_.runs.size(), 3u);
    for (const test::FakeRun& run : engine_.runs)
    {
        EXPECT_TRUE(run.Full);
        EXPECT_FALSE(run.Echo);
    }
    EXPECT_TRUE(window_.OpzioneFull);
    EXPECT_FALSE(window_.OpzioneEcho);
}

TEST_F(BatchOrvintaTest, StopEndsTheBatchButNotTheNextStart)
{
    WriteList("4", {"/d/1", "/d/2", "/d/3", "/d/4"});
    engine_.onIteration = [&](FakeEngine& e, int niter)
    {
        // The entry is already in e.runs when the hook is called, so size 2 means the second entry
        // is running.
        if (e.runs.size() == 2 && niter == 1)
        {
            window_.Command2->click();
        }
    };
    window_.Command1->click();
    // STOP does not shorten the loop over the list: entries 3 and 4 are still handed to the engine
    // and so add to runs, though they do not get as far as starting.
    EXPECT_EQ(engine_.runs.size(), 4u);
    EXPECT_TRUE(window_.Label5->isVisible());
    EXPECT_TRUE(window_.Label6->isVisible());
    // The window says how far the batch got: the counter stays on the stopped entry and the
    // end label counts the one entry that ran to its end.
    EXPECT_EQ(Caption(window_.Label7), "File n. 2 of  4");
    EXPECT_EQ(Caption(window_.Label6), "Stopped: 1 of 4 completed");
    // The stopped run keeps its start time only; entries 3 and 4 never reached NuovoFile.
    EXPECT_EQ(Caption(window_.Label1), "File Name: /d/2.CTL - 12:00:00");

    engine_.onIteration = nullptr;
    window_.Command1->click();
    // The engine keeps its runs across batches: four from the stopped one and four from this one.
    // A stop request left over from the first batch would show here as a visible Label5 and a
    // missing end time.
    EXPECT_EQ(engine_.runs.size(), 8u);
    EXPECT_FALSE(window_.Label5->isVisible());
    EXPECT_EQ(Caption(window_.Label7), "File n. 4 of  4");
    EXPECT_EQ(Caption(window_.Label6), "Inversion Done");
    EXPECT_EQ(Caption(window_.Label1), "File Name: /d/4.CTL - 12:00:00 - 12:00:05");

    // STOP while idle does not spoil the next Start either.
    window_.Command2->click();
    window_.Command1->click();
    EXPECT_FALSE(window_.Label5->isVisible());
    EXPECT_EQ(Caption(window_.Label1), "File Name: /d/4.CTL - 12:00:00 - 12:00:05");
}

TEST_F(BatchOrvintaTest, ExitDuringARunClosesAfterTheRunReturns)
{
    WriteList("3", {"/d/a", "/d/b", "/d/c"});
    bool shownDuringRun = false;
    engine_.onIteration = [&](FakeEngine& e, int niter)
    {
        if (e.runs.size() == 1 && niter == 1)
        {
            window_.Command1->click(); // ignored: disabled, and guarded
            // Exit in the middle of a run only asks for the close. The window is still visible
            // right after the click, because the run that called this hook has yet to return
            // through it.
            window_.Command3->click();
            shownDuringRun = window_.isVisible();
        }
    };
    window_.Command1->click();
    EXPECT_TRUE(shownDuringRun);
    EXPECT_FALSE(window_.isVisible());
    // Three runs, the first of them /d/a, also show that the extra click on Command1 began no
    // second batch inside the first. As with STOP, the remaining entries are still passed to the
    // engine, whose stop flag stays set.
    EXPECT_EQ(engine_.runs.size(), 3u);
    EXPECT_EQ(engine_.runs[0].CTLfile, "/d/a.CTL");
    EXPECT_TRUE(engine_.stop);
}

TEST_F(BatchOrvintaTest, FailuresStayVisibleAtTheEnd)
{
    WriteList("3", {"/d/a", "/d/bad", "/d/c"});
    const std::string report = "Error in control file /d/bad.CTL: unknown letter";
    std::vector<std::string> shown;
    engine_.onIteration = [&](FakeEngine& e, int niter)
    {
        // The third entry follows the failed one. Its first iteration still finds the failure
        // report in the box, and by the second its own message has taken the place.
        if (e.runs.size() == 3)
        {
            shown.push_back(std::to_string(niter) + " " + ToUtf8(window_.Text1->text()));
        }
    };
    window_.Command1->click();
    // Each message replaces the one before: the report until the next entry's first message.
    EXPECT_EQ(shown, (std::vector<std::string>{"1 " + report, "2 Forward Calculation"}));
    // The report was overwritten while the third entry ran, so the window has to remember the
    // first failure and bring it back at the end. A failed entry does not stop the batch; it is
    // only left out of the completed count, hence 2 of 3.
    EXPECT_EQ(ToUtf8(window_.Text1->text()),
              "1 entry failed; the first: Error in control file /d/bad.CTL: unknown letter");
    EXPECT_TRUE(window_.Label6->isVisible());
    EXPECT_EQ(Caption(window_.Label6), "Inversion Done: 2 of 3 completed");
}

TEST_F(BatchOrvintaTest, BadListsAreReportedAndTheWindowStaysIdle)
{
    const struct
    {
        const char* name;
        std::string text; // empty: no list file
        // Only the end of the message, after the list path. For the missing file it is the
        // system's own text for ENOENT, so the test does not depend on its wording. In the last
        // case two entries at three paths each need 6 lines, and the list has 4.
        std::string reason;
    } cases[] = {
        {"missing", "", std::strerror(ENOENT)},
        {"letters", "abc\r\n", "the count on the first line is not a number"},
        {"two entries over four lines", " 2 \r\n/d/a.CTL\r\n/d/a.ECH\r\n/d/a.IMA\r\n/d/b.CTL\r\n",
         "2 entries need 6 path lines, the list has 4"},
    };
    for (const auto& c : cases)
    {
        // The cases share one window and one path, so the file of the case before must go first,
        // or "missing" would not be missing. Removing a file that is not there is no error.
        fs::remove(list_);
        if (!c.text.empty())
        {
            folder_.Write("batch.ent", c.text);
        }
        // Cleared for each case, so that a size of 1 means this Start prompted exactly once.
        ask_.ClearHistory();
        window_.Command1->click();
        ASSERT_EQ(ask_.History().size(), 1u) << c.name;
        EXPECT_EQ(ask_.History()[0].text, "Error reading batch list " + list_ + ": " + c.reason);
        EXPECT_FALSE(window_.Running());
        EXPECT_TRUE(window_.Command1->isEnabled());
        EXPECT_FALSE(window_.Label6->isVisible());
        EXPECT_TRUE(engine_.runs.empty());
    }
    // The window is still usable.
    WriteList("1", {"/d/a"});
    window_.Command1->click();
    EXPECT_EQ(engine_.runs.size(), 1u);
    EXPECT_TRUE(window_.Label6->isVisible());
}

TEST(BatchOrvintaNoEngineTest, SaysSoAndRunsNothing)
{
    ScriptedPrompts ask;
    FixedClock clock({2026, 1, 1, 10, 0, 0});
    const test::TempFolder folder("batch_no_engine");
    // The list is valid, so the missing engine is the only reason for Start to refuse.
    const std::string list = folder.Write("batch.ent", "1\r\n/d/a.CTL\r\n/d/a.ECH\r\n/d/a.IMA\r\n");
    // The lookup passed in finds nothing, which leaves the window without an engine. It says so in
    // the box as soon as it is built, and in a prompt when Start is clicked.
    BatchOrvinta window(CreateBatchEngine([](std::string_view) { return nullptr; }), ask, clock,
                        list);
    EXPECT_EQ(window.Text1->text(), "Inversion engine not available");
    window.Command1->click();
    ASSERT_EQ(ask.History().size(), 1u);
    EXPECT_EQ(ask.History()[0].text, "Inversion engine not available");
    EXPECT_FALSE(window.Label6->isVisible());
    window.Command2->click(); // STOP with no engine does nothing
}

// A file's fit with its chargeability stage is read whole in the box (a one-line box showed it
// to "...ended at iteration 3: the next", the rest only in the tooltip).
TEST_F(BatchOrvintaTest, TheBoxShowsAFilesWholeFit)
{
    const QString fit = QString::fromUtf8(
        "profile_1.CTL: not fitted: Rho \u03c7\u00b2/N 12.1, RMS 3.48 %, ended at iteration 3: "
        "the next gained too little; IP \u03c7\u00b2/N 7.33, RMS 3.7 mV/V");
    window_.Text1->setText(fit);
    // Lets Qt handle the events the new text has queued before the lines and the scroll bar are
    // measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(window_.Text1->text(), fit);
    // Wrapped on the box's lines, all of which are in sight.
    EXPECT_GE(window_.Text1->document()->lineCount(), 2);
    // A maximum of 0 means there is nothing to scroll to.
    EXPECT_EQ(window_.Text1->verticalScrollBar()->maximum(), 0);
    // Integer division counts whole lines only: a viewport 50 pixels high with a spacing of 20
    // gives 2, so a line cut in half does not pass as shown.
    const int lines =
        window_.Text1->viewport()->height() / window_.Text1->fontMetrics().lineSpacing();
    EXPECT_GE(lines, window_.Text1->document()->lineCount());
    test::SavePng(window_, "batch-whole-fit.png");
}

TEST(BatchOrvintaNoListTest, NoPlaceForTheListIsReported)
{
    ScriptedPrompts ask;
    FixedClock clock({2026, 1, 1, 10, 0, 0});
    FakeEngine engine;
    BatchOrvinta window(std::make_unique<test::BorrowedEngine>(engine), ask, clock, "");
    window.Command1->click();
    ASSERT_EQ(ask.History().size(), 1u);
    // The path has its usual place in the message but is blank here, which leaves the space before
    // the colon.
    EXPECT_EQ(ask.History()[0].text, "Error reading batch list : there is no folder for the "
                                     "user's settings (neither XDG_CONFIG_HOME nor HOME is set)");
    EXPECT_TRUE(engine.runs.empty());
    EXPECT_TRUE(window.Command1->isEnabled());
}

TEST(BatchOrvintaRealRunTest, RunsTheGoodEntriesOfTheListLocation)
{
    const test::TempFolder folder("batch_window_real");
    std::string text = " 2 \r\n";
    std::vector<std::string> copies;
    for (std::size_t k = 0; k < 2; ++k)
    {
        const std::string name = test::BatchFixtureNames()[k];
        // Each input is copied twice because a run writes its .IMA and .ECH files to the paths it
        // is given. With folders of their own, the window's results and the reference results
        // cannot overwrite each other.
        for (const char* sub : {"window", "reference"})
        {
            fs::create_directories(folder.Path() / sub);
            fs::copy_file(test::BatchFixture(name), folder.Path() / sub / name);
        }
        copies.push_back((folder.Path() / "window" / name).string());
        // Named from the folder the run starts in (the window, and the guide's picture of
        // it, show the entries as the list gives them).
        const fs::path ctl = fs::path("window") / name;
        text += ctl.string() + "\r\n" + fs::path(ctl).replace_extension(".ECH").string() + "\r\n" +
                fs::path(ctl).replace_extension(".IMA").string() + "\r\n";
    }
    // The list names its files relative to this folder, so it must be the current one before
    // Start. The entries in copies are full paths and do not depend on it.
    const test::ScopedCurrentFolder here(folder.Path());
    test::ScopedEnvironment env;
    // BatchListPath() below takes the list's place from this variable, so it must be set before
    // the window is built. The blank in the file name checks that such a path works too.
    env.Set("RESIVO_BATCH_LIST", folder.Write("my batch.ent", text).c_str());

    ScriptedPrompts ask;
    SystemClock clock;
    BatchOrvinta window(CreateBatchEngine(), ask, clock, BatchListPath());
    window.show();
    // Without the echo option there would be no .ECH file from the window to compare at the end.
    window.EchoChk->setChecked(true);
    window.Command1->click();
    EXPECT_TRUE(ask.History().empty());
    EXPECT_TRUE(window.Label6->isVisible());
    EXPECT_EQ(Caption(window.Label7), "File n. 2 of  2");
    // The box ends with each file's fit, in the words orvinta writes after its "Done".
    const std::string fits = ToUtf8(window.Text1->text());
    const std::string first = fs::path(copies[0]).filename().string();
    // The box joins the fits as "first.CTL: ... | second.CTL: ...", so the separator with the
    // second file's name marks where to split.
    const std::size_t second = fits.find(" | " + fs::path(copies[1]).filename().string() + ": ");
    ASSERT_NE(second, std::string::npos) << fits;
    EXPECT_TRUE(fits.starts_with(first + ": ")) << fits;
    for (const std::string& part : {fits.substr(0, second), fits.substr(second)})
    {
        // "not fitted: Rho" contains this text as well, so either outcome passes; what counts is
        // that each file has its fit reported.
        EXPECT_NE(part.find("fitted: Rho \u03c7\u00b2/N "), std::string::npos) << part;
    }
    test::SavePng(window, "batch.png");

    for (const std::string& ctl : copies)
    {
        const fs::path ref = folder.Path() / "reference" / fs::path(ctl).filename();
        const fs::path refIma = fs::path(ref).replace_extension(".IMA");
        const fs::path refEch = fs::path(ref).replace_extension(".ECH");
        const test::ReferenceRun reference(ref.string(), refIma.string(), refEch.string(), false,
                                           true);
        // Stops here with the reason if the reference run failed, since its files would then be no
        // measure for the window's.
        ASSERT_TRUE(reference.failure.empty()) << reference.failure;
        // The files must match byte for byte: running through the window may not change the
        // results in any way.
        EXPECT_EQ(ReadFileBytes(fs::path(ctl).replace_extension(".IMA").string()),
                  ReadFileBytes(refIma.string()));
        EXPECT_EQ(ReadFileBytes(fs::path(ctl).replace_extension(".ECH").string()),
                  ReadFileBytes(refEch.string()));
    }
}

} // namespace
} // namespace resivo
