/*
 * Checks the command line from its arguments to its exit code. ParseOrvintaArguments sorts the
 * arguments into a mode, options and file names or throws CommandLineError, and ListOfControlFiles
 * turns control files into a batch list with echo and result beside each one.
 * RunOrvintaCommandLine gets its engine from a factory, writes progress to one stream and errors
 * to another, and returns the exit code. The headless tests drive it through Headless and then
 * look at the streams and at what the fake engine recorded.
 */
#include "batch/FakeEngine.h"
#include "batch/OrvintaCommandLine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::FakeEngine;
using Mode = OrvintaArguments::Mode;

// Help wins over a control file given before it, which is dropped. A lone dash is a file name, and
// after "--" each argument is one too, so -x.CTL and --help land in Files there while the --echo
// in front still counts as an option.
TEST(OrvintaArgumentsTest, ParsesTheThreeForms)
{
    const struct
    {
        std::vector<std::string> args;
        Mode mode;
        bool full;
        bool echo;
        std::optional<int> threads;
        std::vector<std::string> files;
        std::string list;
    } cases[] = {
        {{}, Mode::Window, false, false, {}, {}, ""},
        {{"a.CTL"}, Mode::Files, false, false, {}, {"a.CTL"}, ""},
        {{"--full", "--echo", "--threads", "3", "a.CTL", "/b c/d.ctl"},
         Mode::Files,
         true,
         true,
         3,
         {"a.CTL", "/b c/d.ctl"},
         ""},
        {{"a.CTL", "--echo"}, Mode::Files, false, true, {}, {"a.CTL"}, ""},
        {{"--list", "my list.ent", "--full"}, Mode::List, true, false, {}, {}, "my list.ent"},
        {{"a.CTL", "--help"}, Mode::Help, false, false, {}, {}, ""},
        {{"-"}, Mode::Files, false, false, {}, {"-"}, ""},
        {{"--echo", "--", "-x.CTL", "--help"},
         Mode::Files,
         false,
         true,
         {},
         {"-x.CTL", "--help"},
         ""},
    };
    for (const auto& c : cases)
    {
        const OrvintaArguments a = ParseOrvintaArguments(c.args);
        const std::string where = ::testing::PrintToString(c.args);
        EXPECT_EQ(a.mode, c.mode) << where;
        EXPECT_EQ(a.Full, c.full) << where;
        EXPECT_EQ(a.Echo, c.echo) << where;
        EXPECT_EQ(a.Threads, c.threads) << where;
        EXPECT_EQ(a.Files, c.files) << where;
        EXPECT_EQ(a.List, c.list) << where;
    }
}

// Three faults of --threads share one message: 0 is below the range, 2x has text after its digits,
// and 99999999999 does not fit a 32-bit int and has to be refused instead of wrapping round to
// some other number.
TEST(OrvintaArgumentsTest, RefusesBadCommandLines)
{
    const struct
    {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--fast", "a.CTL"}, "unknown option --fast"},
        {{"--full"}, "no control file given"},
        {{"--"}, "no control file given"},
        {{"--threads"}, "--threads needs a value"},
        {{"--threads", "0", "a.CTL"}, "--threads needs a whole number from 1 to 1024, not \"0\""},
        {{"--threads", "2x", "a.CTL"}, "--threads needs a whole number from 1 to 1024, not \"2x\""},
        {{"--threads", "99999999999", "a.CTL"},
         "--threads needs a whole number from 1 to 1024, not \"99999999999\""},
        {{"--list"}, "--list needs a value"},
        {{"--list", "x", "--list", "y"}, "--list is given twice"},
        {{"--list", "x", "a.CTL"}, "--list takes no control files beside it"},
    };
    for (const auto& c : cases)
    {
        try
        {
            ParseOrvintaArguments(c.args);
            ADD_FAILURE() << ::testing::PrintToString(c.args) << ": accepted";
        }
        catch (const CommandLineError& e)
        {
            // The bare reason; the program name and the usage text are put around it in the
            // headless run.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(OrvintaArgumentsTest, ResultAndEchoBesideTheControlFile)
{
    const struct
    {
        const char* path;
        const char* ima;
    } cases[] = {
        {"a.CTL", "a.IMA"},
        {"/d/line 1.ctl", "/d/line 1.IMA"},
        {"/d/v1.2/survey", "/d/v1.2/survey.IMA"},
        {"/d/a.b.CTL", "/d/a.b.IMA"},
        {"/d/.CTL", "/d/.CTL.IMA"},
    };
    for (const auto& c : cases)
    {
        // Only the last extension of the file name is replaced. The dot in the folder v1.2 does
        // not count, and a name that merely starts with a dot has no extension, so .CTL becomes
        // .CTL.IMA.
        EXPECT_EQ(WithExtension(c.path, ".IMA"), c.ima) << c.path;
    }
    const BatchList list = ListOfControlFiles({"/d/a.CTL", "b.ctl"});
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(list.Entries, (std::vector<BatchEntry>{{"/d/a.CTL", "/d/a.ECH", "/d/a.IMA"},
                                                     {"b.ctl", "b.ECH", "b.IMA"}}));
}

/// The command line run on a scripted engine, with what it wrote.
struct Headless
{
    // Lent to the command line through a wrapper, so its runs and options can still be read once
    // Run has returned.
    FakeEngine engine;
    bool engineMade = false;
    std::ostringstream out;
    std::ostringstream err;

    // Returns the exit code. The streams keep what earlier calls wrote, so each run that is to be
    // compared needs a fresh Headless. With withEngine false the factory returns null, which
    // stands for an engine that cannot be made.
    int Run(const std::vector<std::string>& args, std::function<bool()> stop = {},
            bool withEngine = true)
    {
        return RunOrvintaCommandLine(
            args,
            [&]() -> std::unique_ptr<BatchEngine>
            {
                engineMade = true;
                if (!withEngine)
                {
                    return nullptr;
                }
                return std::make_unique<test::BorrowedEngine>(engine);
            },
            out, err, stop);
    }

    // A last line without a line feed is returned like the others, so a test that cares about the
    // final line end has to compare out.str().
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
        {
            lines.push_back(line);
        }
        return lines;
    }
};

TEST(OrvintaHeadlessTest, ReportsEachEntryInTheWindowsWords)
{
    Headless h;
    // A completed entry's end line carries the fit of each stage against the stated errors.
    h.engine.fits = {{false, 10, 10.4, 2.0}, {true, 8, 200, 3.5}};
    // Chi squared is divided by N: 10.4 / 10 = 1.04 for the first stage and 200 / 8 = 25.0 for the
    // IP stage. The RMS follows in the unit of its stage. An entry that is not fitted still ends
    // as Done.
    const std::string fit = " (not fitted: Rho \u03c7\u00b2/N 1.04, RMS 2.0 %; IP \u03c7\u00b2/N "
                            "25.0, RMS 3.5 mV/V)";
    // The failing entry shows its iterations first, as its error comes at the end, and its Failed
    // line carries no fit. The third entry runs all the same.
    const std::vector<std::string> expected = {
        "File n. 1 of  3  File Name: /d/a.CTL - 12:00:00",
        "Iteration n.  1  Reg. F. : 4.  Sq. Er. :123.46",
        "Iteration n.  2  Reg. F. : 4.  Sq. Er. :123.46",
        "Done - 12:00:05" + fit,
        "File n. 2 of  3  File Name: /d/bad.CTL - 12:00:00",
        "Iteration n.  1  Reg. F. : 4.  Sq. Er. :123.46",
        "Iteration n.  2  Reg. F. : 4.  Sq. Er. :123.46",
        "Failed: Error in control file /d/bad.CTL: unknown letter",
        "File n. 3 of  3  File Name: /d/c.CTL - 12:00:00",
        "Iteration n.  1  Reg. F. : 4.  Sq. Er. :123.46",
        "Iteration n.  2  Reg. F. : 4.  Sq. Er. :123.46",
        "Done - 12:00:05" + fit,
        "Inversion Done: 2 of 3 completed",
    };
    // One failed entry out of three decides the exit code, yet the error stream stays empty: the
    // failure is told among the progress lines.
    EXPECT_EQ(h.Run({"--threads", "2", "--echo", "/d/a.CTL", "/d/bad.CTL", "/d/c.CTL"}),
              kExitNotCompleted);
    EXPECT_EQ(h.Lines(), expected);
    EXPECT_EQ(h.err.str(), "");
    ASSERT_EQ(h.engine.runs.size(), 3u);
    EXPECT_EQ(h.engine.runs[2].IMAfile, "/d/c.IMA");
    EXPECT_EQ(h.engine.runs[2].ECHfile, "/d/c.ECH");
    EXPECT_TRUE(h.engine.runs[2].Echo);
    EXPECT_FALSE(h.engine.runs[2].Full);
    EXPECT_EQ(h.engine.Options().threads, 2);
    EXPECT_EQ(h.engine.Options().path, EnginePath::Fast);

    Headless good;
    EXPECT_EQ(good.Run({"/d/a.CTL", "/d/c.CTL"}), kExitCompleted);
    EXPECT_EQ(good.Lines().back(), "Inversion Done: 2 of 2 completed");
    EXPECT_FALSE(good.engine.runs[0].Echo);
}

TEST(OrvintaHeadlessTest, AResultWrittenWithoutALockIsSaidOnceOnTheErrorStream)
{
    Headless h;
    h.engine.lockNotice = "No lock on the result file /d/a.IMA (No locks available): the run "
                          "goes on without one, and cannot tell whether another run writes "
                          "the same result";
    // Two entries run and the notice appears once. It is a warning only: exit code and end line
    // are those of a completed batch.
    EXPECT_EQ(h.Run({"/d/a.CTL", "/d/c.CTL"}), kExitCompleted);
    EXPECT_EQ(h.err.str(), h.engine.lockNotice + "\n");
    EXPECT_EQ(h.Lines().back(), "Inversion Done: 2 of 2 completed");
}

// A list of no entry runs nothing and says so, instead of calling a batch done.
TEST(OrvintaHeadlessTest, AnEmptyListSaysNothingToRun)
{
    const test::TempFolder folder("batch_empty_list");
    Headless h;
    // A count of 0 exits as completed, unlike a negative count, which the bad input test expects
    // to be refused.
    EXPECT_EQ(h.Run({"--list", folder.Write("empty.ent", " 0 \r\n")}), kExitCompleted);
    EXPECT_EQ(h.out.str(), "Nothing to run\n");
    EXPECT_EQ(h.err.str(), "");
    EXPECT_TRUE(h.engine.runs.empty());
}

TEST(OrvintaHeadlessTest, IPIterationsAndRefusedEntries)
{
    Headless h;
    // Replaces the usual iterations with a single IP one. Three events make up one printed line,
    // with the factor first although the misfit arrives before it, and the last event supplies the
    // end time 12:01:00.
    h.engine.script = [](FakeEngine& f)
    {
        f.Events().NuovaIterazioneIP(1);
        f.Events().NuovoChi(2.5);
        f.Events().NuovoAlpha(0.05);
        f.Events().TempoFine({12, 1, 0});
    };
    const test::TempFolder folder("batch_headless");
    // The result of the second entry is the control file of the first, so it is refused before the
    // engine names any file: its Failed line follows the counter directly, without a File Name.
    const std::string list =
        folder.Write("l.ent", "2\n/d/a.CTL\n/d/a.ECH\n/d/a.IMA\n/d/b.CTL\n/d/b.ECH\n/d/a.CTL\n");
    EXPECT_EQ(h.Run({"--list", list}), kExitNotCompleted);
    EXPECT_EQ(h.Lines(),
              (std::vector<std::string>{
                  "File n. 1 of  2  File Name: /d/a.CTL - 12:00:00",
                  "IP Iteration n.  1  Reg. F. : 0.05  Sq. Er. :2.5",
                  "Done - 12:01:00",
                  "File n. 2 of  2  Failed: Not run: the result file /d/a.CTL is a control file "
                  "of the list",
                  "Inversion Done: 1 of 2 completed",
              }));
}

TEST(OrvintaHeadlessTest, InterruptStopsTheRunningEntryAndStartsNoOther)
{
    Headless h;
    bool interrupted = false;
    // The stop function has to be asked during an entry and not just between entries: the request
    // raised at iteration 2 ends entry 1 there, and that iteration prints no line.
    h.engine.onIteration = [&](FakeEngine&, int niter)
    {
        if (niter == 2)
        {
            interrupted = true;
        }
    };
    EXPECT_EQ(h.Run({"/d/a.CTL", "/d/b.CTL", "/d/c.CTL"}, [&] { return interrupted; }),
              kExitNotCompleted);
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{
                             "File n. 1 of  3  File Name: /d/a.CTL - 12:00:00",
                             "Iteration n.  1  Reg. F. : 4.  Sq. Er. :123.46",
                             "Inversion Stop",
                             "Inversion Done: 0 of 3 completed",
                         }));
    // Entries 2 and 3 were handed to the engine, which ended them on its entry test.
    EXPECT_EQ(h.engine.runs.size(), 3u);
}

TEST(OrvintaHeadlessTest, BadInputExitsWithTwoAndRunsNothing)
{
    const test::TempFolder folder("batch_bad_input");
    const std::string shortList = folder.Write("short.ent", " 2 \r\n/d/a.CTL\r\n");
    const std::string missing = folder.File("missing.ent");
    // The parser accepts a negative count and a count smaller than the text; the command line
    // turns both into errors, so that no entry of a doubtful list is run.
    const std::string negative = folder.Write("negative.ent", "-5\r\n");
    const std::string oneOfTwo = folder.Write(
        "one_of_two.ent", " 1 \r\n/d/a.CTL\r\n/d/a.ECH\r\n/d/a.IMA\r\n/d/b.CTL\r\n/d/b.ECH\r\n"
                          "/d/b.IMA\r\n");
    const std::string longLine =
        folder.Write("long_line.ent", " 1 \r\n" + std::string(5000, 'x') + "\r\n");
    const struct
    {
        std::vector<std::string> args;
        bool withEngine;
        // Compared as a prefix, because the usage text goes on after an option error.
        std::string errStart;
    } cases[] = {
        {{"--bogus", "a.CTL"}, true, "orvinta: unknown option --bogus\nUsage: orvinta"},
        {{"--echo"}, true, "orvinta: no control file given\nUsage: orvinta"},
        {{"--list", shortList},
         true,
         "Error reading batch list " + shortList +
             ": 2 entries need 6 path lines, the list has 1\n"},
        {{"--list", missing},
         true,
         "Error reading batch list " + missing + ": " + std::strerror(ENOENT) + "\n"},
        {{"--list", negative},
         true,
         "Error reading batch list " + negative +
             ": the count on the first line is negative (-5)\n"},
        {{"--list", oneOfTwo},
         true,
         "Error reading batch list " + oneOfTwo +
             ": the list holds more entries than its count of 1\n"},
        {{"--list", longLine},
         true,
         "Error reading batch list " + longLine +
             ": line 2 is longer than a path can be (4096 bytes)\n"},
        {{"a.CTL"}, false, "Inversion engine not available\n"},
    };
    for (const auto& c : cases)
    {
        Headless h;
        EXPECT_EQ(h.Run(c.args, {}, c.withEngine), kExitBadInput);
        EXPECT_TRUE(h.err.str().starts_with(c.errStart)) << h.err.str();
        EXPECT_EQ(h.out.str(), "");
        EXPECT_TRUE(h.engine.runs.empty());
    }

    // Usage that was asked for goes to the output stream, where the option errors above send it to
    // the error stream, and no engine is made for it.
    Headless help;
    EXPECT_EQ(help.Run({"--help"}), kExitCompleted);
    EXPECT_EQ(help.out.str(), OrvintaUsage());
    EXPECT_FALSE(help.engineMade);
}

} // namespace
} // namespace resivo
