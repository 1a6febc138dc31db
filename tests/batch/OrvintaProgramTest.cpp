// The built batch program run as a child process on real control files, without a display.
#include "batch/OrvintaCommandLine.h"
#include "batch/ReferenceRun.h"
#include "common/Error.h"
#include "common/NumberText.h"
#include "common/TextInput.h"
#include "engine/EngineRun.h"
#include "support/DataEndCases.h"
#include "support/FileLines.h"
#include "support/Samples.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace resivo
{
namespace
{

namespace fs = std::filesystem;
using test::BatchFixture;
using test::BatchFixtureNames;
using test::ReferenceRun;

/// The control file each fixture holds: 24 electrodes, dipole-dipole n = 1 .. 4 over a
/// 10 ohm m block, two resistivity iterations.
test::ControlDescription FixtureDescription(const std::string& name)
{
    static const test::ControlDescription base = []
    {
        test::ControlDescription d =
            test::SyntheticInversion(24, 4, 4, test::ModelRectangle{10, 26, 36, 2, 3});
        d.inversionRecord = test::InversionRecord(2);
        return d;
    }();
    test::ControlDescription d = base;
    if (name == "chargeability.CTL")
    {
        d.iterazioniIP = 1;
        for (test::Datum& datum : d.data)
        {
            datum.ip = 0.05 * datum.value;
        }
    }
    else if (name == "unknown_letter.CTL")
    {
        // One letter row per cell row; "#" is no model letter.
        const int columns = test::KeyNodes(d).nx - 1;
        std::string row = "#";
        for (int c = 2; c <= columns; ++c)
        {
            row += ",1";
        }
        d.start = test::ModelBlock::LetterMap(
            {100}, std::vector<std::string>(d.celleZPrimoPiano + d.celleZBkg, row));
    }
    return d;
}

TEST(BatchFixturesTest, GeneratorStillWritesTheCommittedControlFiles)
{
    const test::TempFolder folder("batch_fixtures");
    for (const std::string& name : BatchFixtureNames())
    {
        const std::string written = folder.File(name);
        test::WriteControlFile(written, FixtureDescription(name));
        EXPECT_EQ(ReadFileBytes(written), ReadFileBytes(BatchFixture(name)))
            << name << " differs from what the generator writes; after a deliberate change, "
            << "copy the generator's file over it";
    }
}

/// What a child process did.
struct ChildRun
{
    int status = -1;
    std::string out;
    std::string err;

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines = SplitText(out, "\n");
        if (!lines.empty() && lines.back().empty())
        {
            lines.pop_back();
        }
        return lines;
    }
};

/// Starts the built orvinta with `args`, with no display in its environment (DISPLAY,
/// WAYLAND_DISPLAY and QT_QPA_PLATFORM removed); standard output and error go to files of
/// `folder`. Returns its process id, 0 when it could not start.
pid_t StartOrvinta(const std::vector<std::string>& args, const test::TempFolder& folder)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
            !entry.starts_with("QT_QPA_PLATFORM="))
        {
            env.push_back(entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& e : env)
    {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> argv_ = {ORVINTA_PROGRAM};
    argv_.insert(argv_.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_)
    {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    const std::string out = folder.File("stdout.txt");
    const std::string err = folder.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
    {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(started);
        return 0;
    }
    return pid;
}

/// Waits for the orvinta that StartOrvinta started; its exit status is -1 when a signal
/// ended it.
ChildRun WaitOrvinta(pid_t pid, const test::TempFolder& folder)
{
    ChildRun run;
    if (pid == 0)
    {
        return run;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileBytes(folder.File("stdout.txt"));
    run.err = ReadFileBytes(folder.File("stderr.txt"));
    return run;
}

/// Runs the built orvinta with `args` to its end, as StartOrvinta starts it.
ChildRun RunOrvinta(const std::vector<std::string>& args, const test::TempFolder& folder)
{
    return WaitOrvinta(StartOrvinta(args, folder), folder);
}

/// The three fixtures copied into a folder of their own, so that results land there.
std::vector<std::string> CopyFixtures(const test::TempFolder& folder, const std::string& sub)
{
    fs::create_directories(folder.Path() / sub);
    std::vector<std::string> copies;
    for (const std::string& name : BatchFixtureNames())
    {
        const fs::path to = folder.Path() / sub / name;
        fs::copy_file(BatchFixture(name), to, fs::copy_options::overwrite_existing);
        copies.push_back(to.string());
    }
    return copies;
}

std::string Beside(const std::string& ctl, const char* extension)
{
    return fs::path(ctl).replace_extension(extension).string();
}

class OrvintaProgramTest : public ::testing::Test
{
protected:
    /// The library's own results for the good fixtures with `full`, echo on, in `sub`.
    std::vector<ReferenceRun> References(const std::string& sub, bool full)
    {
        std::vector<ReferenceRun> refs;
        for (const std::string& ctl : CopyFixtures(folder_, sub))
        {
            refs.emplace_back(ctl, Beside(ctl, ".IMA"), Beside(ctl, ".ECH"), full, true);
        }
        return refs;
    }

    /// Checks that each good entry of `ctls` has the reference's result and echo bytes.
    void ExpectSameFiles(const std::vector<std::string>& ctls, const std::string& referenceSub,
                         std::size_t good)
    {
        for (std::size_t k = 0; k < good; ++k)
        {
            const fs::path ref = folder_.Path() / referenceSub / BatchFixtureNames()[k];
            for (const char* extension : {".IMA", ".ECH"})
            {
                EXPECT_EQ(ReadFileBytes(Beside(ctls[k], extension)),
                          ReadFileBytes(Beside(ref.string(), extension)))
                    << ctls[k] << " " << extension;
            }
        }
    }

    test::TempFolder folder_{"orvinta_program"};
};

TEST_F(OrvintaProgramTest, ListAndFileArgumentsWriteWhatTheLibraryWrites)
{
    const std::vector<ReferenceRun> fast = References("reference_fast", false);
    ASSERT_TRUE(fast[0].failure.empty());
    ASSERT_TRUE(fast[1].failure.empty());
    ASSERT_TRUE(fast[2].failure.starts_with("Error in control file ")) << fast[2].failure;
    ASSERT_TRUE(std::any_of(fast[1].iterations.begin(), fast[1].iterations.end(),
                            [](const std::string& l) { return l.starts_with("IP Iteration"); }));

    // Through a list, with its bad entry: one counter line per entry, one line per iteration.
    const std::vector<std::string> listed = CopyFixtures(folder_, "listed");
    std::string text = " 3 \r\n";
    for (const std::string& ctl : listed)
    {
        text += ctl + "\r\n" + Beside(ctl, ".ECH") + "\r\n" + Beside(ctl, ".IMA") + "\r\n";
    }
    const ChildRun run =
        RunOrvinta({"--echo", "--list", folder_.Write("batch.ent", text)}, folder_);
    EXPECT_EQ(run.status, 1) << run.err;
    std::vector<std::string> expected;
    for (std::size_t k = 0; k < 3; ++k)
    {
        expected.push_back("File n." + SignedText(static_cast<int>(k + 1)) + " of  3");
        expected.insert(expected.end(), fast[k].iterations.begin(), fast[k].iterations.end());
        expected.push_back(k < 2 ? "Done" : "Failed: " + fast[2].failure);
    }
    // The report names the control file: the listed copy, not the reference's.
    const std::string referenceCtl =
        (folder_.Path() / "reference_fast" / "unknown_letter.CTL").string();
    {
        std::string& report = expected.back();
        report.replace(report.find(referenceCtl), referenceCtl.size(), listed[2]);
    }
    expected.push_back("Inversion Done: 2 of 3 completed");
    std::vector<std::string> lines = run.Lines();
    for (std::string& line : lines)
    {
        // The times of day are the run's own.
        if (line.starts_with("File n."))
        {
            EXPECT_NE(line.find("  File Name: "), std::string::npos) << line;
            line = line.substr(0, line.find("  File Name: "));
        }
        if (line.starts_with("Done - "))
        {
            // The engine's fit of the entry follows its time.
            EXPECT_NE(line.find("Rho \u03c7\u00b2/N "), std::string::npos) << line;
            line = "Done";
        }
    }
    EXPECT_EQ(lines, expected);
    ExpectSameFiles(listed, "reference_fast", 2);
    EXPECT_FALSE(fs::exists(Beside(listed[2], ".IMA")));

    // As file arguments, the good entries only: status 0.
    const std::vector<std::string> named = CopyFixtures(folder_, "named");
    const ChildRun good = RunOrvinta({"--echo", named[0], named[1]}, folder_);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.Lines().back(), "Inversion Done: 2 of 2 completed");
    ExpectSameFiles(named, "reference_fast", 2);
}

TEST_F(OrvintaProgramTest, FullMatrixRunWritesWhatTheLibraryWritesWithFull)
{
    const std::vector<ReferenceRun> full = References("reference_full", true);
    const std::vector<std::string> named = CopyFixtures(folder_, "full");
    const ChildRun run =
        RunOrvinta({"--full", "--echo", "--threads", "2", named[0], named[1], named[2]}, folder_);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.Lines().back(), "Inversion Done: 2 of 3 completed");
    ExpectSameFiles(named, "reference_full", 2);
}

TEST_F(OrvintaProgramTest, RunsWithoutADisplayAndWritesNoEchoUnlessAsked)
{
    const std::vector<std::string> copies = CopyFixtures(folder_, "plain");
    const std::string ctl = (folder_.Path() / "plain" / "a.CTL").string();
    fs::rename(copies[0], ctl);
    // An echo file of an earlier run with echo answers the earlier result: the new one takes it
    // away.
    folder_.Write("plain/a.ECH", "an older echo\r\n");
    const ChildRun run = RunOrvinta({ctl}, folder_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(Beside(ctl, ".IMA")));
    EXPECT_FALSE(fs::exists(Beside(ctl, ".ECH")));

    // A list whose result path is a listed control file leaves that file as it was.
    const std::string before = ReadFileBytes(copies[1]);
    const std::string list =
        folder_.Write("overwrite.ent", " 1 \r\n" + copies[1] + "\r\n" + Beside(copies[1], ".ECH") +
                                           "\r\n" + copies[1] + "\r\n");
    const ChildRun refused = RunOrvinta({"--list", list}, folder_);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(ReadFileBytes(copies[1]), before);
    EXPECT_NE(refused.out.find("Failed: Not run: the result file " + copies[1]), std::string::npos)
        << refused.out;

    // A result that cannot be written fails the entry with the engine's report.
    const std::string unwritable = folder_.Write(
        "unwritable.ent", " 1 \r\n" + copies[1] + "\r\n" + folder_.File("none/x.ECH") + "\r\n" +
                              folder_.File("none/x.IMA") + "\r\n");
    const ChildRun failed = RunOrvinta({"--list", unwritable}, folder_);
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.out.find("Failed: Error 53 in Orvintalib "), std::string::npos) << failed.out;
}

// A control file whose data end, as the format lets them, at a line of words before the end
// of the file runs, and the run says how many data it read and where they end (it was refused,
// "field 1 is not a number").
TEST_F(OrvintaProgramTest, DataThatEndAtALineOfWordsRunAndTheRunSaysWhere)
{
    std::vector<std::string> lines = test::FileLines(test::FixturePath("batch/resistivity.CTL"));
    const std::size_t at = test::LineOfDatum(lines, 40);
    ASSERT_LT(at, lines.size());
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1, "END OF DATA");
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\r\n";
    }
    const std::string ctl = folder_.Write("words.CTL", text);
    const ChildRun run = RunOrvinta({ctl}, folder_);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("40 data read: the data end at line " + std::to_string(at + 2) +
                           ", a line of words, \"END OF DATA\""),
              std::string::npos)
        << run.out;
}

TEST_F(OrvintaProgramTest, HelpAndBadCommandLines)
{
    const ChildRun help = RunOrvinta({"--help"}, folder_);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: orvinta")) << help.out;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--unknown", "a.CTL"}, std::vector<std::string>{"--echo"}})
    {
        const ChildRun bad = RunOrvinta(args, folder_);
        EXPECT_EQ(bad.status, 2);
        EXPECT_NE(bad.err.find("Usage: orvinta"), std::string::npos) << bad.err;
        EXPECT_EQ(bad.out, "");
    }
    const ChildRun missing = RunOrvinta({folder_.File("missing.CTL")}, folder_);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("Failed: Error 53"), std::string::npos) << missing.out;
}

// Ctrl-C while an iteration's reweighting passes run: the command line passes the interrupt
// on at the engine's checkpoints, so the entry stops inside that iteration (iteration 2 is
// never reported) and the result file keeps iteration 1.
TEST(OrvintaInterruptTest, InterruptIsTakenInsideAnIteration)
{
    const test::TempFolder folder("orvinta_interrupt");
    test::ControlDescription d = FixtureDescription("resistivity.CTL");
    d.inversionRecord = "1 0.00005 5 0.001 11 2 1 1 2 0 5 0.125 1 1 32767 0";
    const std::string ctl = folder.File("passes.CTL");
    test::WriteControlFile(ctl, d);
    std::ostringstream out;
    std::ostringstream err;
    int polls = 0;
    const auto interrupted = [&]
    { return out.str().find("Iteration n.  1 ") != std::string::npos && ++polls >= 500; };
    const int status = RunOrvintaCommandLine(
        {ctl}, [] { return CreateBatchEngine(); }, out, err, interrupted);
    EXPECT_EQ(status, kExitNotCompleted);
    const std::vector<std::string> lines = SplitText(out.str(), "\n");
    ASSERT_GE(lines.size(), 4u) << out.str();
    EXPECT_TRUE(lines[1].starts_with("Iteration n.  1 ")) << out.str();
    EXPECT_EQ(lines[2], "Inversion Stop") << out.str();
    EXPECT_EQ(lines[3], "Inversion Done: 0 of 1 completed");
    const std::string ima = ReadFileBytes(Beside(ctl, ".IMA"));
    EXPECT_EQ(SplitText(ima, " iter # = ").size(), 2u) << "one iteration saved";
}

// A re-run on a line whose earlier result is complete, its first iteration saved, then ended by
// the batch system: killed outright, the earlier result stays whole in "line.IMA~" beside the
// new first iteration; ended by SIGTERM, the run stops as on Ctrl-C, says where the earlier
// result is and leaves no lock. A run that completes removes the kept copy.
TEST(OrvintaSignalTest, AReRunEndedAfterItsFirstIterationKeepsTheEarlierResult)
{
    const test::TempFolder folder("orvinta_signal");
    const std::string ctl = folder.File("line.CTL");
    const std::string ima = folder.File("line.IMA");
    // The earlier, complete result: the fixture's own run.
    const ReferenceRun earlier(BatchFixture("resistivity.CTL"), ima, folder.File("line.ECH"), false,
                               false);
    const std::string complete = ReadFileBytes(ima);
    // The re-run: its second iteration runs reweighting passes for minutes.
    test::ControlDescription slow = FixtureDescription("resistivity.CTL");
    slow.inversionRecord = "1 0.00005 5 0.001 11 2 1 1 2 0 5 0.125 1 1 32767 0";
    test::WriteControlFile(ctl, slow);

    for (const int signal : {SIGKILL, SIGTERM})
    {
        SCOPED_TRACE(signal == SIGKILL ? "SIGKILL" : "SIGTERM");
        if (fs::exists(ima + "~"))
        {
            // Back to the earlier result, as a user goes back to it.
            fs::rename(ima + "~", ima);
        }
        ASSERT_EQ(ReadFileBytes(ima), complete);
        const pid_t pid = StartOrvinta({ctl}, folder);
        ASSERT_NE(pid, 0);
        // Until the first iteration of the re-run is in the result file.
        for (int wait = 0; wait < 6000; ++wait)
        {
            std::string now;
            try
            {
                now = ReadFileBytes(ima);
            }
            catch (const RuntimeError&)
            {
            }
            if (!now.empty() && now != complete)
            {
                break;
            }
            ::usleep(10000);
        }
        ::kill(pid, signal);
        const ChildRun run = WaitOrvinta(pid, folder);
        EXPECT_EQ(ReadFileBytes(ima + "~"), complete);
        EXPECT_EQ(SplitText(ReadFileBytes(ima), " iter # = ").size(), 2u) << "the new iteration 1";
        if (signal == SIGTERM)
        {
            EXPECT_EQ(run.status, kExitNotCompleted);
            const std::vector<std::string> lines = run.Lines();
            ASSERT_GE(lines.size(), 4u) << run.out;
            EXPECT_EQ(lines[lines.size() - 3], "Inversion Stop");
            EXPECT_EQ(lines[lines.size() - 2], "The earlier result is kept in " + ima + "~");
            EXPECT_EQ(lines.back(), "Inversion Done: 0 of 1 completed");
            EXPECT_FALSE(fs::exists(ima + ".lock"));
        }
        else
        {
            EXPECT_EQ(run.status, -1);
        }
    }

    // A run that completes: the new result, and no kept copy.
    test::WriteControlFile(ctl, FixtureDescription("resistivity.CTL"));
    const ChildRun run = RunOrvinta({ctl}, folder);
    EXPECT_EQ(run.status, kExitCompleted) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(ima), complete);
    EXPECT_FALSE(fs::exists(ima + "~"));
}

// A second batch on the control file of a running one (here started from the first one's
// poll after its first iteration) is refused at once with exit status 1, naming the running one;
// the first ends with the result a run alone writes.
TEST(OrvintaLockTest, ASecondRunOnTheSameResultIsRefused)
{
    const test::TempFolder folder("orvinta_lock");
    const std::string ctl = folder.File("line.CTL");
    fs::copy_file(BatchFixture("resistivity.CTL"), ctl);
    const ReferenceRun alone(ctl, folder.File("alone.IMA"), folder.File("alone.ECH"), false, false);
    std::ostringstream out;
    std::ostringstream err;
    std::ostringstream secondOut;
    int secondStatus = -1;
    const auto startSecond = [&]
    {
        if (secondStatus == -1 && out.str().find("Iteration n.  1 ") != std::string::npos)
        {
            std::ostringstream secondErr;
            secondStatus = RunOrvintaCommandLine(
                {ctl}, [] { return CreateBatchEngine(); }, secondOut, secondErr);
        }
        return false;
    };
    EXPECT_EQ(RunOrvintaCommandLine(
                  {ctl}, [] { return CreateBatchEngine(); }, out, err, startSecond),
              kExitCompleted)
        << out.str();
    EXPECT_EQ(secondStatus, kExitNotCompleted);
    EXPECT_NE(secondOut.str().find("Failed: Not run: the result file " + Beside(ctl, ".IMA") +
                                   " is being written by another run (process " +
                                   std::to_string(::getpid()) + ", control file " + ctl + ")"),
              std::string::npos)
        << secondOut.str();
    EXPECT_EQ(ReadFileBytes(Beside(ctl, ".IMA")), ReadFileBytes(folder.File("alone.IMA")));
}

} // namespace
} // namespace resivo
