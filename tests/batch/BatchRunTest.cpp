/*
 * Checks the label texts and the runner that takes a batch list through an engine, with a fake
 * engine in place of the inversion. The runner hands entries to the engine in order and tells the
 * observer how each one starts and ends; an entry whose output is a control file of the list, or
 * whose echo is its own result, ends as Failed without reaching the engine. The tests compare the
 * calls kept by the engine, the log and outcomes kept by ObserverLog, and the summary that Run
 * returns.
 */
#include "batch/BatchRun.h"
#include "batch/BatchLabels.h"
#include "batch/FakeEngine.h"
#include "common/TextInput.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::FakeEngine;

TEST(BatchLabelsTest, TextsOfTheLabels)
{
    const struct
    {
        std::string actual;
        std::string expected;
    } cases[] = {
        {FileCounterText(1, 3), "File n. 1 of  3"},
        {FileCounterText(12, 12), "File n. 12 of  12"},
        {FileNameText("/d/a.CTL", {12, 0, 0}), "File Name: /d/a.CTL - 12:00:00"},
        {WithEndTime(FileNameText("/d/a.CTL", {12, 0, 0}), {12, 0, 5}),
         "File Name: /d/a.CTL - 12:00:00 - 12:00:05"},
        {TimeText({9, 5, 7}), "09:05:07"},
        {IterationText(2), "Iteration n.  2"},
        {IPIterationText(1), "IP Iteration n.  1"},
        {RegFactorText(4.0), "Reg. F. : 4."},
        {RegFactorText(0.000123456), "Reg. F. : 0.0001"},
        {RegFactorText(1234567.5), "Reg. F. : 1234567.5"},
        {SqErrorText(123.456), "Sq. Er. :123.46"},
        {SqErrorText(0.004), "Sq. Er. :0."},
        {FailedEntriesText(1, "Error 53"), "1 entry failed; the first: Error 53"},
        {FailedEntriesText(2, "Error 53"), "2 entries failed; the first: Error 53"},
        {BatchEndText(3, 3, false), "Inversion Done"},
        {BatchEndText(1, 3, false), "Inversion Done: 1 of 3 completed"},
        {BatchEndText(1, 3, true), "Stopped: 1 of 3 completed"},
        // A list of no entry ran nothing: it is not a batch done.
        {BatchEndText(0, 0, false), "Nothing to run"},
        {BatchEndText(0, -2, false), "Nothing to run"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(BatchLabelsTest, LongPathsLoseTheirFirstCharactersInTheLabelOnly)
{
    // 1 + 195 + 4 characters make 200, the longest path shown whole; with one letter in front it
    // has 201 and loses that letter.
    const std::string path200 = "/" + std::string(195, 'p') + ".CTL";
    ASSERT_EQ(path200.size(), 200u);
    EXPECT_EQ(LabelPath(path200), path200);
    EXPECT_EQ(LabelPath("x" + path200), path200);
    // Characters, not bytes: 201 two-byte letters lose the first letter whole.
    std::string accented;
    for (int k = 0; k < 201; ++k)
    {
        accented += "\xc3\xa8";
    }
    // The 201 letters take 402 bytes, and dropping one leaves 400, so the limit of 200 cannot be
    // one of bytes.
    EXPECT_EQ(LabelPath(accented), accented.substr(2));
    // The limit holds for the path alone; the words before it and the time after it come on top.
    EXPECT_EQ(FileNameText("x" + path200, {12, 0, 0}), "File Name: " + path200 + " - 12:00:00");
}

/// Keeps what the batch tells its observer, one line per call.
class ObserverLog : public BatchObserver
{
public:
    std::vector<std::string> log;
    // Kept apart from log, so the end of an entry adds no line there. Refused entries end here
    // too, which keeps outcomes[i] in step with entry i + 1.
    std::vector<EntryOutcome> outcomes;
    std::function<void(std::int32_t)> onEntry;

    void EntryStarting(std::int32_t i, std::int32_t count, const BatchEntry& entry) override
    {
        log.push_back(FileCounterText(i, count) + " " + entry.CTLfile);
        if (onEntry)
        {
            onEntry(i);
        }
    }
    void EntryEnded(std::int32_t, const EntryOutcome& outcome) override
    {
        outcomes.push_back(outcome);
    }
    void NuovoFile(const std::string& nfile, const TimeOfDay&) override
    {
        log.push_back("NuovoFile " + nfile);
    }
    void StopUtente() override { log.push_back("StopUtente"); }
    void Informazione(const std::string& info) override { log.push_back("Informazione " + info); }
};

// Turns each root such as /d/a into the entry /d/a.CTL, /d/a.ECH, /d/a.IMA, and sets Count from
// the number of roots so that the two agree.
BatchList ListOf(std::vector<std::string> controls)
{
    BatchList list;
    list.Count = static_cast<std::int32_t>(controls.size());
    for (const std::string& c : controls)
    {
        list.Entries.push_back({c + ".CTL", c + ".ECH", c + ".IMA"});
    }
    return list;
}

TEST(BatchRunnerTest, RunsEveryEntryInOrderWithTheOptionsOfStart)
{
    FakeEngine engine;
    BatchRunner runner(engine);
    ObserverLog observer;
    const auto summary = runner.Run(ListOf({"/d/a", "/d/bad", "/d/c"}), {true, false}, observer);
    ASSERT_TRUE(summary);

    // The stop flag is cleared once, ahead of the first entry. Paths and options are then set
    // afresh before every Modeling2D, also after the failure of /d/bad, so a setting that is
    // skipped or reordered shows up here.
    std::vector<std::string> expected = {"StopInve 0"};
    for (const char* root : {"/d/a", "/d/bad", "/d/c"})
    {
        const std::string r = root;
        expected.insert(expected.end(),
                        {"CTLfile " + r + ".CTL", "ECHfile " + r + ".ECH", "IMAfile " + r + ".IMA",
                         "Full 1", "Echo 0", "Modeling2D"});
    }
    EXPECT_EQ(engine.calls, expected);
    ASSERT_EQ(observer.outcomes.size(), 3u);
    EXPECT_EQ(observer.outcomes[0].Result, EntryResult::Completed);
    EXPECT_EQ(observer.outcomes[1].Result, EntryResult::Failed);
    EXPECT_EQ(observer.outcomes[1].Report, "Error in control file /d/bad.CTL: unknown letter");
    EXPECT_EQ(observer.outcomes[2].Result, EntryResult::Completed);
    EXPECT_EQ(summary->Count, 3);
    EXPECT_EQ(summary->Completed, 2);
    EXPECT_EQ(summary->Failed, 1);
    EXPECT_EQ(summary->FirstFailure, observer.outcomes[1].Report);
    EXPECT_EQ(observer.log.front(), "File n. 1 of  3 /d/a.CTL");
}

TEST(BatchRunnerTest, CountOfZeroOrLessRunsNothing)
{
    FakeEngine engine;
    BatchRunner runner(engine);
    ObserverLog observer;
    for (std::int32_t count : {0, -2})
    {
        BatchList list;
        list.Count = count;
        const auto summary = runner.Run(list, {}, observer);
        // Nothing to run still yields a summary; the empty result stands for a batch refused while
        // another one runs. The count is passed on as given, so -2 stays -2.
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->Count, count);
        EXPECT_EQ(summary->Completed, 0);
    }
    EXPECT_TRUE(engine.runs.empty());
    EXPECT_TRUE(observer.log.empty());
}

TEST(BatchRunnerTest, StopEndsTheRunningEntryAndEveryLaterOneButNotTheNextBatch)
{
    FakeEngine engine;
    BatchRunner runner(engine);
    // Called from within Run, so the stop arrives while entry 2 is at its first iteration and
    // entry 1 is already complete.
    engine.onIteration = [&](FakeEngine& e, int niter)
    {
        if (e.runs.size() == 2 && niter == 1)
        {
            runner.Stop();
        }
    };
    ObserverLog observer;
    const BatchList list = ListOf({"/d/1", "/d/2", "/d/3", "/d/4"});
    const auto summary = runner.Run(list, {}, observer);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->Completed, 1);
    EXPECT_EQ(summary->Stopped, 3);
    // Entries 3 and 4 are still handed to the engine and end at once, before any NuovoFile.
    ASSERT_EQ(engine.runs.size(), 4u);
    // The last five lines are the stop of entry 2, then a start and a stop each for entries 3 and
    // 4. The range needs a log of at least five lines. ObserverLog writes nothing when an entry
    // ends, so no other lines fall in between.
    const std::vector<std::string> tail(observer.log.end() - 5, observer.log.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"StopUtente", "File n. 3 of  4 /d/3.CTL", "StopUtente",
                                        "File n. 4 of  4 /d/4.CTL", "StopUtente"}));

    // The next batch starts with the stop request cleared; so does one after a STOP pressed
    // while no batch ran.
    engine.onIteration = nullptr;
    runner.Stop();
    const auto again = runner.Run(list, {}, observer);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Completed, 4);
}

TEST(BatchRunnerTest, ASecondBatchCannotStartInsideTheFirst)
{
    FakeEngine engine;
    BatchRunner runner(engine);
    ObserverLog observer;
    bool nestedRefused = false;
    // Called on each iteration of the outer batch. The nested Run must come back without a summary
    // and without reaching the engine, which the single run counted below confirms; the flag keeps
    // the answer of the last call.
    engine.onIteration = [&](FakeEngine&, int)
    {
        EXPECT_TRUE(runner.Running());
        nestedRefused = !runner.Run(ListOf({"/d/x"}), {}, observer).has_value();
    };
    const auto summary = runner.Run(ListOf({"/d/a"}), {}, observer);
    ASSERT_TRUE(summary);
    EXPECT_TRUE(nestedRefused);
    EXPECT_EQ(summary->Completed, 1);
    EXPECT_EQ(engine.runs.size(), 1u);
    EXPECT_FALSE(runner.Running());
}

TEST(BatchRunnerTest, AResultOrEchoPathThatIsAControlFileIsNotRun)
{
    const test::TempFolder folder("batch_overwrite");
    const std::string ctl = folder.Write("a.CTL", "control");
    std::filesystem::create_directories(folder.Path() / "sub");
    // Spelled differently from ctl but reaching the same file; sub has to exist for the step
    // through ".." to resolve on disk.
    const std::string sameByAnotherPath = (folder.Path() / "sub" / ".." / "a.CTL").string();

    const std::string link = folder.File("link.IMA");
    std::filesystem::create_symlink(ctl, link);
    // An echo path that is the result file: as written, through a link, by a hard link.
    const std::string ima = folder.Write("f.IMA", "earlier result");
    const std::string echoLink = folder.File("f.ECH");
    std::filesystem::create_symlink(ima, echoLink);
    const std::string hard = folder.File("g.ECH");
    // A hard link has a name of its own and no target to follow, so comparing resolved paths
    // cannot reveal it; only the identity of the file on disk does.
    std::filesystem::create_hard_link(ima, hard);

    BatchList list;
    list.Count = 8;
    // Only entry 1 may run. Entries 2 to 4 clash with the control file of entry 1, so the check
    // has to know the whole list and not just the entry at hand.
    list.Entries = {
        {ctl, "/d/a.ECH", "/d/a.IMA"},
        {"/d/e.CTL", "/d/e.ECH", link},              // its result is a link to that file
        {"/d/b.CTL", "/d/b.ECH", ctl},               // its result would replace entry 1's file
        {"/d/c.CTL", sameByAnotherPath, "/d/c.IMA"}, // its echo names that file by another path
        {"/d/d.CTL", "/d/d.ECH", "/d/d.CTL"},        // its result is its own control file
        {"/d/f.CTL", "/d/f.IMA", "/d/f.IMA"},        // its echo is its result
        {"/d/g.CTL", echoLink, ima},
        {"/d/h.CTL", hard, ima},
    };
    FakeEngine engine;
    BatchRunner runner(engine);
    ObserverLog observer;
    const auto summary = runner.Run(list, {}, observer);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->Completed, 1);
    // Refused entries count as Failed although the engine never saw them: 1 + 7 = 8.
    EXPECT_EQ(summary->Failed, 7);
    ASSERT_EQ(engine.runs.size(), 1u);
    EXPECT_EQ(engine.runs[0].CTLfile, ctl);
    // The report names the path as the list spells it, here the link and not the control file it
    // leads to.
    EXPECT_EQ(observer.outcomes[1].Report,
              "Not run: the result file " + link + " is a control file of the list");
    EXPECT_EQ(observer.outcomes[2].Report,
              "Not run: the result file " + ctl + " is a control file of the list");
    EXPECT_EQ(observer.outcomes[3].Report,
              "Not run: the echo file " + sameByAnotherPath + " is a control file of the list");
    EXPECT_EQ(observer.outcomes[5].Report,
              "Not run: the echo file /d/f.IMA is the result file /d/f.IMA");
    EXPECT_EQ(observer.outcomes[6].Report,
              "Not run: the echo file " + echoLink + " is the result file " + ima);
    EXPECT_EQ(observer.outcomes[7].Report,
              "Not run: the echo file " + hard + " is the result file " + ima);
    EXPECT_EQ(ReadFileBytes(ima), "earlier result");
    EXPECT_EQ(summary->FirstFailure, observer.outcomes[1].Report);
    // The refusal reaches the observer as the latest message.
    EXPECT_NE(std::find(observer.log.begin(), observer.log.end(),
                        "Informazione " + observer.outcomes[1].Report),
              observer.log.end());
}

// On a first run neither file exists yet: an echo path that names the result in another
// spelling (relative to the current folder, through "..", through a link that names no file
// yet) is refused all the same.
TEST(BatchRunnerTest, AnEchoThatIsTheResultInAnotherSpellingIsNotRunOnAFirstRun)
{
    const test::TempFolder folder("batch_spelling");
    std::filesystem::create_directories(folder.Path() / "sub");
    // The target is relative to the link's own folder and does not exist yet, so a check that
    // needs both files on disk could not match this link with same.IMA.
    std::filesystem::create_symlink("same.IMA", folder.File("dangling.ECH"));
    // The cases use relative paths, so the test folder has to be the current one while they run.
    const test::ScopedCurrentFolder inside(folder.Path());
    // Each pair comes down to same.IMA in the test folder: "sub/.." cancels out and dangling.ECH
    // leads there.
    const struct
    {
        const char* echo;
        const char* result;
    } cases[] = {
        {"./same.IMA", "same.IMA"},
        {"same.IMA", "sub/../same.IMA"},
        {"dangling.ECH", "same.IMA"},
        {"dangling.ECH", "./sub/../same.IMA"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.echo) + " and " + c.result);
        BatchList list;
        list.Count = 1;
        list.Entries = {{"same.CTL", c.echo, c.result}};
        // A new engine, runner and observer for each pair, so that outcomes[0] belongs to this
        // pair and an empty runs proves this refusal.
        FakeEngine engine;
        BatchRunner runner(engine);
        ObserverLog observer;
        const auto summary = runner.Run(list, {}, observer);
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->Failed, 1);
        EXPECT_TRUE(engine.runs.empty());
        ASSERT_EQ(observer.outcomes.size(), 1u);
        EXPECT_EQ(observer.outcomes[0].Report, std::string("Not run: the echo file ") + c.echo +
                                                   " is the result file " + c.result);
    }
}

} // namespace
} // namespace resivo
