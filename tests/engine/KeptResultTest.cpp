#include "EngineRun.h"

#include "common/Error.h"
#include "common/FilePlace.h"
#include "common/FileSave.h"
#include "common/TextInput.h"
#include "engine/EarlierResult.h"
#include "support/AnotherUser.h"
#include "support/FolderSwap.h"
#include "support/FullDisk.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace resivo::test
{
namespace
{

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

/// The names in a folder.
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        names.insert(entry.path().filename().string());
    }
    return names;
}

/// The names in a folder that end as a kept copy's ("~", "~1" ... "~9").
std::set<std::string> CopyNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const std::string& name : Names(folder))
    {
        const std::size_t tilde = name.rfind('~');
        if (tilde != std::string::npos && tilde + 2 >= name.size())
        {
            names.insert(name);
        }
    }
    return names;
}

/// The iterations a result file holds.
int ResultIterations(const std::string& text)
{
    return static_cast<int>(SplitText(text, " iter # = ").size()) - 1;
}

/// The iterations an echo file holds: the model columns of its first quadrupole line.
int EchoIterations(const std::string& text)
{
    const std::vector<std::string> lines = SplitText(text, "\r\n");
    for (std::size_t k = 0; k + 2 < lines.size(); ++k)
    {
        if (lines[k] == "< Quadrupoles >")
        {
            return static_cast<int>(SplitText(lines[k + 2], "\t").size()) - 11;
        }
    }
    return -1;
}

/// An engine run on the result and echo files given, with the echo file written.
struct LineRun
{
    RecordedEngine run;
    LineRun(const std::string& ima, const std::string& ech)
    {
        run.engine->IMAfile(ima);
        run.engine->ECHfile(ech);
        run.engine->Echo(true);
    }
    /// Runs to the end; stopped as the first iteration begins (`stopAt` 1) or after the first
    /// is saved (2), before anything is written (0: none).
    std::string Go(const std::string& ctl, int stopAt = 0)
    {
        run.engine->StopInve(false);
        run.events.after = [this, stopAt](const std::string& line)
        {
            if ((stopAt == 1 && line.starts_with("NuovoFile")) ||
                (stopAt == 2 && line == "NuovaIterazione 2"))
            {
                run.engine->StopInve(true);
            }
        };
        return run.Run(ctl).back();
    }
    std::string Kept() const { return run.engine->KeptResult(); }
};

// The steps of every save of a run, counted from the first: a test ends the process at one.
int saveSteps = 0;
int endAtStep = -1;
void EndAtStep(const std::string&)
{
    if (++saveSteps == endAtStep)
    {
        ::_exit(9);
    }
}

// A run ended at any step of any of its saves (killed) leaves a result file and an echo file
// that are whole and hold the same iterations; the next run that does not complete names as
// the earlier result only a complete one. Before, the result was put in place well before its
// echo, and a result half done could be named as the earlier one.
TEST(KeptResultTest, ARunEndedAtAnyStepOfItsSavesLeavesWholeFilesAndNamesOnlyACompleteResult)
{
    const std::string ctl = ControlFileAt("any_step.ctl", SmallInversion(2));
    TempFolder folder;
    const std::string ima = folder.File("line.ima");
    const std::string ech = folder.File("line.ech");
    LineRun first(ima, ech);
    ASSERT_EQ(first.Go(ctl), "TempoFine");
    const std::string complete = ReadFileBytes(ima);
    const std::string completeEcho = ReadFileBytes(ech);
    ASSERT_EQ(ResultIterations(complete), 2);

    int ended = 0;
    for (int step = 1;; ++step)
    {
        SCOPED_TRACE("ended at save step " + std::to_string(step));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            saveSteps = 0;
            endAtStep = step;
            SetSaveStepCall(EndAtStep);
            LineRun rerun(ima, ech);
            rerun.Go(ctl);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        if (WEXITSTATUS(status) == 0)
        {
            break;
        }
        ASSERT_EQ(WEXITSTATUS(status), 9);
        ++ended;
        const std::string result = ReadFileBytes(ima);
        ASSERT_TRUE(complete.starts_with(result)) << "the result whole, as a run writes it";
        ASSERT_GE(ResultIterations(result), 1);
        // The echo beside the result, if any, answers every iteration the result holds, as
        // the run wrote it then.
        if (fs::exists(ech))
        {
            const std::string echo = ReadFileBytes(ech);
            const int more = EchoIterations(echo) - ResultIterations(result);
            EXPECT_TRUE(more == 0 || more == 1) << more << " iterations more in the echo";
            if (result == complete)
            {
                EXPECT_EQ(echo, completeEcho);
            }
        }

        // A run stopped after its first iteration names a complete result, if any.
        LineRun probe(ima, ech);
        ASSERT_EQ(probe.Go(ctl, 2), "StopUtente");
        ASSERT_FALSE(probe.Kept().empty());
        const std::string kept = probe.Kept().substr(0, probe.Kept().find(" ("));
        EXPECT_EQ(ReadFileBytes(kept), complete) << kept;
        bool echoKept = false;
        for (const std::string& name : CopyNames(folder.Path()))
        {
            echoKept = echoKept || (name.starts_with("line.ech~") &&
                                    ReadFileBytes(folder.File(name)) == completeEcho);
        }
        EXPECT_TRUE(echoKept) << "the echo of the complete result is kept with it";

        // Back to one complete result with its echo, and nothing beside them.
        for (const std::string& name : Names(folder.Path()))
        {
            fs::remove(folder.File(name));
        }
        WriteFileReplacing(ima, complete);
        WriteFileReplacing(ech, completeEcho);
    }
    EXPECT_GE(ended, 10) << "every save of the two iterations has its steps";
}

// A run stopped before its first write, after a run stopped half-way, keeps the same record:
// the next stopped run still names the complete result, not the half-done one (which it
// named as the newer of two).
TEST(KeptResultTest, AnUnfinishedResultIsNeverNamedAsTheEarlierOne)
{
    const std::string ctl = ControlFileAt("unfinished.ctl", SmallInversion(3));
    TempFolder folder;
    const std::string ima = folder.File("line.ima");
    const std::string ech = folder.File("line.ech");
    LineRun run(ima, ech);
    ASSERT_EQ(run.Go(ctl), "TempoFine");
    const std::string complete = ReadFileBytes(ima);

    ASSERT_EQ(run.Go(ctl, 2), "StopUtente");
    EXPECT_EQ(run.Kept(), ima + "~");
    ASSERT_EQ(run.Go(ctl, 1), "StopUtente");
    EXPECT_EQ(run.Kept(), ima + "~");
    ASSERT_EQ(run.Go(ctl, 2), "StopUtente");
    EXPECT_EQ(run.Kept(), ima + "~");
    EXPECT_EQ(ReadFileBytes(ima + "~"), complete);
    EXPECT_EQ(CopyNames(folder.Path()), (std::set<std::string>{"line.ech~", "line.ima~"}));
}

// A record names its copies the same way however the run was given its files: "line.ima",
// "./line.ima", its whole path, through another folder. Each run knows the copies of the one
// before, and the run that completes leaves none. Before, every other spelling made a new
// copy, and after nine the line was refused.
TEST(KeptResultTest, TheRecordKnowsItsCopiesWhateverTheSpellingOfThePath)
{
    const std::string ctl = ControlFileAt("spellings.ctl", SmallInversion(2));
    TempFolder folder;
    fs::create_directories(folder.File("sub"));
    const ScopedCurrentFolder inside(folder.Path());
    {
        LineRun run("line.ima", "line.ech");
        ASSERT_EQ(run.Go(ctl), "TempoFine");
    }
    const std::string complete = ReadFileBytes(folder.File("line.ima"));
    const std::vector<std::string> spellings = {"line.ima", "./line.ima", folder.File("line.ima"),
                                                "sub/../line.ima"};
    for (int k = 0; k < 12; ++k)
    {
        const std::string ima = spellings[static_cast<std::size_t>(k) % spellings.size()];
        SCOPED_TRACE(ima);
        LineRun run(ima, ima.substr(0, ima.size() - 3) + "ech");
        ASSERT_EQ(run.Go(ctl, 2), "StopUtente");
        ASSERT_FALSE(run.Kept().empty());
        EXPECT_EQ(ReadFileBytes(run.Kept()), complete);
        EXPECT_EQ(CopyNames(folder.Path()), (std::set<std::string>{"line.ech~", "line.ima~"}));
    }
    LineRun last("sub/../line.ima", "./line.ech");
    ASSERT_EQ(last.Go(ctl), "TempoFine");
    EXPECT_EQ(CopyNames(folder.Path()), std::set<std::string>());
    EXPECT_FALSE(fs::exists(folder.File(".line.ima.kept")));
}

/// Writes a record at `record` naming `copy` (with its identity) as a copy of a whole result
/// and `result` (with its identity) as written whole.
void WriteRecordNaming(const std::string& record, const std::string& copy,
                       const std::string& result)
{
    const auto identity = [](const std::string& path)
    {
        struct stat st = {};
        ::lstat(path.c_str(), &st);
        const FileIdentity id = FileIdentity::Of(st);
        return std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
               std::to_string(id.size) + " " + std::to_string(id.seconds) + " " +
               std::to_string(id.nanoseconds);
    };
    std::FILE* out = std::fopen(record.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fprintf(out, "copy %s %s\nwrote %s 1\n", identity(copy).c_str(), copy.c_str(),
                 identity(result).c_str());
    std::fclose(out);
}

// A record someone else may have written says nothing: one the group or others may write, one
// of another user, a link. Such a record names the user's own backup "line.ima~" as a copy;
// the run keeps the earlier result under another name, and the user's backup stays. The record
// a run writes is the running user's alone, whatever the umask.
TEST(KeptResultTest, ARecordOthersMayHaveWrittenIsNotTrusted)
{
    const std::string ctl = ControlFileAt("trusted.ctl", SmallInversion(2));
    const struct
    {
        const char* name;
        mode_t mode;
        bool anotherUser;
        bool link;
    } cases[] = {
        {"the group may write it", 0664, false, false},
        {"others may write it", 0606, false, false},
        {"another user's", 0600, true, false},
        {"a link to the user's file", 0600, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.anotherUser && ::geteuid() != 0)
        {
            continue;
        }
        TempFolder folder;
        const std::string ima = folder.File("line.ima");
        const std::string ech = folder.File("line.ech");
        LineRun run(ima, ech);
        ASSERT_EQ(run.Go(ctl), "TempoFine");
        const std::string backup = folder.Write("line.ima~", "the user's own backup");
        const std::string record = folder.File(".line.ima.kept");
        const std::string written = c.link ? folder.File("elsewhere") : record;
        WriteRecordNaming(written, backup, ima);
        ::chmod(written.c_str(), c.mode);
        if (c.anotherUser)
        {
            ASSERT_EQ(::chown(written.c_str(), kAnotherUser, kAnotherUser), 0);
        }
        if (c.link)
        {
            fs::create_symlink("elsewhere", record);
        }
        const mode_t before = ::umask(0);
        ASSERT_EQ(run.Go(ctl, 2), "StopUtente");
        ::umask(before);
        EXPECT_EQ(run.Kept(), ima + "~1");
        EXPECT_EQ(ReadFileBytes(backup), "the user's own backup");
        struct stat st = {};
        ASSERT_EQ(::lstat(record.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        ASSERT_EQ(run.Go(ctl), "TempoFine");
        EXPECT_EQ(ReadFileBytes(backup), "the user's own backup");
        EXPECT_EQ(CopyNames(folder.Path()), std::set<std::string>{"line.ima~"});
    }
}

/// The outcome of a run as another user: 0 when `check` holds after it, else the line where
/// it failed.
int RunAs(unsigned user, const std::string& ctl, const std::string& ima, const std::string& ech,
          int stopAt, const std::function<bool(const LineRun&, const std::string&)>& check)
{
    return AsAnotherUser(
        [&]
        {
            ::umask(022);
            LineRun run(ima, ech);
            const std::string last = run.Go(ctl, stopAt);
            return check(run, last) ? 0 : 1;
        },
        user);
}

// In a folder of a group, a record another member's killed run left (0644, not writable by
// this user) is put aside: the run goes on with one copy of its own earlier result and a record
// of its own. Before, every other member was refused, after a copy was made.
TEST(KeptResultTest, AnotherMembersRecordIsPutAsideWithoutACopyTooMany)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to run as two other users";
    }
    const std::string ctl = ControlFileAt("member.ctl", SmallInversion(2));
    fs::permissions(fs::path(ctl).parent_path(), fs::perms::all);
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::all);
    const std::string ima = folder.File("line.ima");
    const std::string ech = folder.File("line.ech");
    const unsigned member = kAnotherUser + 1;
    ASSERT_EQ(RunAs(member, ctl, ima, ech, 0,
                    [](const LineRun&, const std::string& last) { return last == "TempoFine"; }),
              0);
    const std::string complete = ReadFileBytes(ima);
    // The other member's record: readable, not writable by this member.
    const std::string record = folder.Write(".line.ima.kept", "copy 1 2 3 4 5 /x/line.ima~\n");
    ::chmod(record.c_str(), 0644);
    ASSERT_EQ(::chown(record.c_str(), kAnotherUser, kAnotherUser), 0);
    EXPECT_EQ(RunAs(member, ctl, ima, ech, 2,
                    [&](const LineRun& run, const std::string& last)
                    { return last == "StopUtente" && run.Kept() == ima + "~"; }),
              0);
    EXPECT_EQ(ReadFileBytes(ima + "~"), complete);
    EXPECT_EQ(CopyNames(folder.Path()), (std::set<std::string>{"line.ech~", "line.ima~"}));
    struct stat st = {};
    ASSERT_EQ(::lstat(record.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, member);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// In a folder open to all (sticky), a file or link another user put under the record's name
// cannot be put aside: the run is refused, naming it, before it makes any copy (it made one
// on every try before).
TEST(KeptResultTest, ARecordPlantedInASharedFolderRefusesTheRunBeforeAnyCopy)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to run as two other users";
    }
    const std::string ctl = ControlFileAt("planted.ctl", SmallInversion(2));
    fs::permissions(fs::path(ctl).parent_path(), fs::perms::all);
    for (const bool link : {false, true})
    {
        SCOPED_TRACE(link ? "a link" : "a file");
        TempFolder folder;
        fs::permissions(folder.Path(), fs::perms::all | fs::perms::sticky_bit);
        const std::string ima = folder.File("line.ima");
        const std::string ech = folder.File("line.ech");
        const unsigned victim = kAnotherUser + 1;
        ASSERT_EQ(RunAs(victim, ctl, ima, ech, 0,
                        [](const LineRun&, const std::string& last)
                        { return last == "TempoFine"; }),
                  0);
        const std::string complete = ReadFileBytes(ima);
        const std::string record = folder.File(".line.ima.kept");
        ASSERT_EQ(AsAnotherUser(
                      [&]
                      {
                          if (link)
                          {
                              return ::symlink(ima.c_str(), record.c_str()) == 0 ? 0 : 1;
                          }
                          return ::creat(record.c_str(), 0644) >= 0 ? 0 : 1;
                      }),
                  0);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            EXPECT_EQ(RunAs(victim, ctl, ima, ech, 0,
                            [&](const LineRun& run, const std::string& last)
                            {
                                return last.find("Cannot open file") != std::string::npos &&
                                       last.find(record) != std::string::npos && run.Kept().empty();
                            }),
                      0);
        }
        EXPECT_EQ(CopyNames(folder.Path()), std::set<std::string>());
        EXPECT_EQ(ReadFileBytes(ima), complete);
    }
}

// A record that cannot be written (the disk full) refuses the run before it makes any copy:
// before, the copies were made first and stayed, named by no record.
TEST(KeptResultTest, ARecordThatCannotBeWrittenLeavesNoCopy)
{
    const std::string ctl = ControlFileAt("full.ctl", SmallInversion(2));
    TempFolder folder;
    const std::string ima = folder.File("line.ima");
    const std::string ech = folder.File("line.ech");
    LineRun run(ima, ech);
    ASSERT_EQ(run.Go(ctl), "TempoFine");
    const std::set<std::string> before = Names(folder.Path());
    std::string last;
    {
        const ScopedFullDisk full;
        last = run.run.Run(ctl).back();
    }
    EXPECT_THAT(last, StartsWith("Informazione Error 53 in Orvintalib Cannot open file"));
    EXPECT_THAT(last, HasSubstr(".line.ima.kept"));
    EXPECT_EQ(Names(folder.Path()), before);
    EXPECT_EQ(run.Kept(), "");
}

// A folder of the result's path swapped for a link to another folder once the run has checked
// its files: every file of the run (results, echo, copies, record, lock) goes into the folder
// it checked, and the other folder does not change. Before, each step resolved the path again.
TEST(KeptResultTest, ARunWritesOnlyIntoTheFoldersItChecked)
{
    const std::string ctl = ControlFileAt("swapped.ctl", SmallInversion(2));
    TempFolder folder;
    fs::create_directories(folder.File("private"));
    fs::create_directories(folder.File("shared/out"));
    const std::string victim = folder.Write("private/line.ima", "private");
    fs::create_directory_symlink(folder.File("private"), folder.File("shared/link"));
    const std::string ima = folder.File("shared/out/line.ima");
    const std::string ech = folder.File("shared/out/line.ech");
    LineRun run(ima, ech);
    ASSERT_EQ(run.Go(ctl), "TempoFine");
    const std::string complete = ReadFileBytes(ima);
    {
        const SwapAtTheFirstSaveStep swap(folder.File("shared"));
        ASSERT_EQ(run.Go(ctl, 2), "StopUtente");
        ASSERT_GT(swap.Steps(), 1);
    }
    ASSERT_TRUE(fs::is_symlink(folder.File("shared/out")));
    EXPECT_EQ(Names(folder.File("private")), std::set<std::string>{"line.ima"});
    EXPECT_EQ(ReadFileBytes(victim), "private");
    // All in the folder the run checked, now named "link".
    EXPECT_EQ(ReadFileBytes(folder.File("shared/link/line.ima~")), complete);
    EXPECT_EQ(ResultIterations(ReadFileBytes(folder.File("shared/link/line.ima"))), 1);
    EXPECT_TRUE(fs::exists(folder.File("shared/link/.line.ima.kept")));
}

} // namespace
} // namespace resivo::test
