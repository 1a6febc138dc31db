#include "common/FileSave.h"
#include "common/Error.h"
#include "common/InputFile.h"
#include "common/TextInput.h"
#include "common/TextWriter.h"
#include "support/AnotherUser.h"
#include "support/FolderSwap.h"
#include "support/FullDisk.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;
using test::AsAnotherUser;
using test::TempFolder;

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

unsigned ModeOf(const std::string& path)
{
    struct stat st = {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

/// The description of the error that `step` raises, naming `path`; "" when it raises none.
std::string FailureOf(const std::function<void()>& step, const std::string& path)
{
    try
    {
        step();
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::CannotOpen);
        EXPECT_EQ(e.FileName(), path);
        return e.Description();
    }
    return {};
}

TEST(ReplacingFileTest, APlantedLinkAtAnyNameBesideTheTargetIsNeverWrittenThrough)
{
    TempFolder folder;
    const std::string victim = folder.Write("victim.txt", "precious");
    const std::string target = folder.Write("line.CTL", "old");
    // The names an older save used for its temporary file, planted as links to the victim.
    for (const char* planted : {"line.CTL.tmp~", ".line.CTL.tmp", "line.CTL.tmp"})
    {
        fs::create_symlink(victim, folder.File(planted));
    }
    const std::set<std::string> before = Names(folder.Path());

    WriteFileReplacing(target, "new");
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(target));
    // Nothing is left beside the target, and the planted links are as they were.
    EXPECT_EQ(Names(folder.Path()), before);
}

TEST(ReplacingFileTest, KeepsTheOldFilesPermissionsAndGivesANewFileTheUsualOnes)
{
    TempFolder folder;
    for (const unsigned mode : {0600u, 0640u, 0755u})
    {
        SCOPED_TRACE(mode);
        const std::string path = folder.Write("kept.txt", "old");
        ::chmod(path.c_str(), mode);
        WriteFileReplacing(path, "new");
        EXPECT_EQ(ReadFileBytes(path), "new");
        EXPECT_EQ(ModeOf(path), mode);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const std::string fresh = folder.File("fresh.txt");
    WriteFileReplacing(fresh, "x");
    EXPECT_EQ(ModeOf(fresh), 0666u & ~mask);
}

TEST(ReplacingFileTest, ReadOnlyFoldersAndSpecialFilesAreRefusedAndLeftAsTheyWere)
{
    TempFolder folder;
    const std::string readOnly = folder.Write("read_only.txt", "old");
    ::chmod(readOnly.c_str(), 0444);
    const std::string fifo = folder.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const struct
    {
        std::string path;
        std::string reason;
    } cases[] = {
        // Refused even where the process could write it (the superuser).
        {readOnly, "the file is read-only"},
        {folder.Path().string(), std::strerror(EISDIR)},
        {fifo, "not a regular file"},
        {folder.File("no/such/folder/x.txt"), std::strerror(ENOENT)},
        {"", "no file name given"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FailureOf([&] { WriteFileReplacing(c.path, "new"); }, c.path), c.reason);
        EXPECT_EQ(FailureOf([&] { CheckReplaceable(c.path); }, c.path), c.reason);
    }
    EXPECT_EQ(ReadFileBytes(readOnly), "old");
    EXPECT_EQ(ModeOf(readOnly), 0444u);
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"fifo", "read_only.txt"}));
}

TEST(ReplacingFileTest, ASymlinkedTargetIsWrittenThroughToTheFileItNames)
{
    TempFolder folder;
    fs::create_directory(folder.Path() / "real");
    const std::string real = folder.Write("real/line.IMA", "old");
    ::chmod(real.c_str(), 0600);
    // An absolute link, a relative one and a link to a link.
    const std::string absolute = folder.File("absolute.IMA");
    fs::create_symlink(real, absolute);
    const std::string relative = folder.File("relative.IMA");
    fs::create_symlink("real/line.IMA", relative);
    const std::string chained = folder.File("chained.IMA");
    fs::create_symlink("relative.IMA", chained);
    for (const std::string& link : {absolute, relative, chained})
    {
        SCOPED_TRACE(link);
        EXPECT_EQ(FollowLinks(link), real);
        WriteFileReplacing(link, "through " + link);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(ReadFileBytes(real), "through " + link);
        EXPECT_EQ(ModeOf(real), 0600u);
    }
    EXPECT_EQ(Names(folder.Path() / "real"), std::set<std::string>{"line.IMA"});

    // A link whose file is not there yet makes that file.
    const std::string dangling = folder.File("dangling.txt");
    fs::create_symlink("real/later.txt", dangling);
    WriteFileReplacing(dangling, "later");
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(ReadFileBytes(folder.File("real/later.txt")), "later");

    // A loop of links is an error, not a hang.
    fs::create_symlink("loop_b", folder.File("loop_a"));
    fs::create_symlink("loop_a", folder.File("loop_b"));
    EXPECT_EQ(
        FailureOf([&] { WriteFileReplacing(folder.File("loop_a"), "x"); }, folder.File("loop_a")),
        std::strerror(ELOOP));
}

// A link that another user planted at the file's own name (in a shared folder) is refused, and
// the file it names stays as it was; a link of the running user or of root is written through.
// The owner comes through the seam here, so the test runs for any user.
unsigned owner = 0;
unsigned SeamOwner(const std::string&)
{
    return owner;
}

TEST(ReplacingFileTest, ALinkOwnedByAnotherUserIsNotFollowed)
{
    TempFolder folder;
    const std::string victim = folder.Write("victim.txt", "private");
    const std::string link = folder.File("line.IMA");
    fs::create_symlink(victim, link);
    struct Reset
    {
        ~Reset() { SetLinkOwnerCall(nullptr); }
    } reset;
    SetLinkOwnerCall(SeamOwner);
    const struct
    {
        const char* name;
        unsigned owner;
        bool followed;
    } cases[] = {
        {"another user", static_cast<unsigned>(::geteuid()) + 4321, false},
        {"the running user", static_cast<unsigned>(::geteuid()), true},
        {"root", 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        owner = c.owner;
        const std::string written = std::string("result for ") + c.name;
        const std::string failure = FailureOf([&] { WriteFileReplacing(link, written); }, link);
        EXPECT_EQ(failure, c.followed ? "" : "the file is a link owned by another user");
        EXPECT_EQ(ReadFileBytes(victim), c.followed ? written : std::string("private"));
        EXPECT_TRUE(fs::is_symlink(link));
        if (!c.followed)
        {
            EXPECT_EQ(FailureOf([&] { CheckReplaceable(link); }, link),
                      "the file is a link owned by another user");
            WriteFileReplacing(victim, "private");
        }
    }
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"line.IMA", "victim.txt"}));
}

// The same with a link really owned by another user: only root can give it away.
TEST(ReplacingFileTest, ALinkChownedToAnotherUserIsNotFollowed)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to give a link to another user";
    }
    TempFolder folder;
    const std::string victim = folder.Write("victim.txt", "private");
    const std::string link = folder.File("line.IMA");
    fs::create_symlink(victim, link);
    ASSERT_EQ(::lchown(link.c_str(), 4321, 4321), 0) << std::strerror(errno);
    EXPECT_EQ(FailureOf([&] { WriteFileReplacing(link, "result"); }, link),
              "the file is a link owned by another user");
    EXPECT_EQ(ReadFileBytes(victim), "private");
    // Root's own link is followed.
    ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
    WriteFileReplacing(link, "result");
    EXPECT_EQ(ReadFileBytes(victim), "result");
}

// A folder on the way to the file that is a link another user made (a shared folder's "out"
// pointing into the victim's own folder) is refused like a link at the file's name, wherever
// it stands: in the path given, or in the path that one of the links names.
TEST(ReplacingFileTest, AFolderLinkOwnedByAnotherUserOnTheWayIsNotFollowed)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to give a link to another user";
    }
    TempFolder folder;
    fs::create_directories(folder.File("victim/keep"));
    fs::create_directories(folder.File("shared"));
    const std::string victim = folder.Write("victim/keep/line.IMA", "private");
    // shared/out -> victim/keep, the other user's; mine -> shared/out, the running user's.
    fs::create_directory_symlink(folder.File("victim/keep"), folder.File("shared/out"));
    fs::create_directory_symlink(folder.File("shared/out"), folder.File("mine"));
    ASSERT_EQ(::lchown(folder.File("shared/out").c_str(), test::kAnotherUser, test::kAnotherUser),
              0);
    for (const std::string& path :
         {folder.File("shared/out/line.IMA"), folder.File("mine/line.IMA")})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(FailureOf([&] { WriteFileReplacing(path, "result"); }, path),
                  "the folder " + folder.File("shared/out") + " is a link owned by another user");
        EXPECT_EQ(FailureOf([&] { CheckReplaceable(path); }, path),
                  "the folder " + folder.File("shared/out") + " is a link owned by another user");
    }
    EXPECT_EQ(ReadFileBytes(victim), "private");
    // The running user's (and root's) folder links are followed.
    ASSERT_EQ(::lchown(folder.File("shared/out").c_str(), 0, 0), 0);
    WriteFileReplacing(folder.File("mine/line.IMA"), "result");
    EXPECT_EQ(ReadFileBytes(victim), "result");
}

// In a shared folder with the sticky bit another user's file cannot be replaced: the save is
// refused before anything is written (a run learnt it only at its first result).
TEST(ReplacingFileTest, AnotherUsersFileInAStickyFolderIsRefusedBeforeWriting)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to run as another user";
    }
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::all | fs::perms::sticky_bit);
    const std::string theirs = folder.Write("line.IMA", "their result");
    fs::permissions(theirs, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                ~fs::perms::others_exec);
    const std::string mine = folder.File("mine.IMA");
    EXPECT_EQ(AsAnotherUser(
                  [&]
                  {
                      const std::string refused =
                          "the file belongs to another user, and its shared folder lets only "
                          "its owner replace it";
                      if (FailureOf([&] { CheckReplaceable(theirs); }, theirs) != refused ||
                          FailureOf([&] { WriteFileReplacing(theirs, "x"); }, theirs) != refused)
                      {
                          return 1;
                      }
                      // The user's own file there is replaced as anywhere.
                      WriteFileReplacing(mine, "first");
                      WriteFileReplacing(mine, "second");
                      return ReadFileBytes(mine) == "second" ? 0 : 2;
                  }),
              0);
    EXPECT_EQ(ReadFileBytes(theirs), "their result");
}

// Two names of one file give one resolved path, whether the file exists or not: "./", "..",
// a link to it (one that names no file yet too).
TEST(FileSaveTest, ResolvedPathGivesOneTextForTwoNamesOfAFile)
{
    TempFolder folder;
    fs::create_directories(folder.File("sub"));
    fs::create_symlink("same.IMA", folder.File("dangling.IMA"));
    fs::create_directory_symlink(folder.Path(), folder.File("here"));
    const std::string expected = ResolvedPath(folder.File("same.IMA"));
    EXPECT_EQ(expected, (fs::canonical(folder.Path()) / "same.IMA").string());
    const test::ScopedCurrentFolder inside(folder.Path());
    for (const char* name : {"same.IMA", "./same.IMA", "sub/../same.IMA", "dangling.IMA",
                             "here/same.IMA", "here/sub/./../dangling.IMA"})
    {
        EXPECT_EQ(ResolvedPath(name), expected) << name;
    }
    EXPECT_NE(ResolvedPath("sub/same.IMA"), expected);
}

// The hidden temporary files of saves killed half-way are removed for their file, and no other.
TEST(ReplacingFileTest, LeftoverTemporaryFilesOfAFileAreRemoved)
{
    TempFolder folder;
    folder.Write("line.IMA", "result");
    folder.Write(".line.IMA.abcdefABCD12.part", "killed");
    folder.Write(".line.IMA.abc.part", "not a save's name");
    folder.Write(".other.IMA.abcdefABCD12.part", "another file's");
    RemoveLeftoverParts(folder.File("line.IMA"));
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"line.IMA", ".line.IMA.abc.part",
                                                           ".other.IMA.abcdefABCD12.part"}));
}

// A save that completes removes the temporary files that saves of the same file killed long
// ago left (a project's, a control file's, an export's), not one a save may still be writing.
TEST(ReplacingFileTest, ASaveRemovesTheOldLeftoversOfItsFile)
{
    TempFolder folder;
    const std::string old = folder.Write(".line.RSVX.abcdefABCD12.part", "killed an hour ago");
    const struct timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, old.c_str(), hourAgo, 0), 0);
    folder.Write(".line.RSVX.ABCDEFabcd12.part", "being written");
    folder.Write(".other.RSVX.abcdefABCD12.part", "another file's");
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, folder.File(".other.RSVX.abcdefABCD12.part").c_str(), hourAgo, 0), 0);
    WriteFileReplacing(folder.File("line.RSVX"), "project");
    EXPECT_EQ(Names(folder.Path()),
              (std::set<std::string>{"line.RSVX", ".line.RSVX.ABCDEFabcd12.part",
                                     ".other.RSVX.abcdefABCD12.part"}));
}

TEST(ReplacingFileTest, AFullDiskOrAnAbandonedSaveLeavesTheOldFileAndNothingBesideIt)
{
    TempFolder folder;
    const std::string path = folder.Write("line.IMA", "old result");
    {
        const test::ScopedFullDisk full(4);
        EXPECT_EQ(FailureOf([&] { WriteFileReplacing(path, "a much longer new result"); }, path),
                  std::string("write failed: ") + std::strerror(EFBIG));
        TextFileWriter out(path, TextFileWriter::Mode::Replace);
        out.WriteLine("a much longer new result");
        EXPECT_THROW(out.Commit(), RuntimeError);
    }
    {
        TextFileWriter out(path, TextFileWriter::Mode::Replace);
        out.WriteLine("new");
        // Abandoned without Commit, as when a later step fails.
    }
    EXPECT_EQ(ReadFileBytes(path), "old result");
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"line.IMA"});
}

TEST(ReplacingFileTest, AProcessKilledWhileItWritesLeavesNoTemporaryFile)
{
    TempFolder folder;
    const std::string path = folder.Write("line.IMA", "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ReplacingFile file(path);
        file.Write(std::string(100000, 'x'));
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"line.IMA"});
}

// A folder of the path swapped for a link to another folder between the save's check and its
// write (another user does it in a shared folder): the save writes into the folder it checked,
// and nothing in the other folder changes. The path was resolved again for each step.
TEST(ReplacingFileTest, AFolderSwappedForALinkAfterTheCheckIsNotWrittenThrough)
{
    TempFolder folder;
    fs::create_directories(folder.File("private"));
    fs::create_directories(folder.File("shared/out"));
    const std::string victim = folder.Write("private/line.IMA", "private");
    fs::create_directory_symlink(folder.File("private"), folder.File("shared/link"));
    const std::string path = folder.File("shared/out/line.IMA");
    {
        const test::SwapAtTheFirstSaveStep swap(folder.File("shared"));
        WriteFileReplacing(path, "new");
        ASSERT_EQ(swap.Steps(), 2) << "the save's two steps";
    }
    EXPECT_TRUE(fs::is_symlink(folder.File("shared/out")));
    EXPECT_EQ(ReadFileBytes(victim), "private");
    EXPECT_EQ(Names(folder.File("private")), std::set<std::string>{"line.IMA"});
    // The file went into the folder that was checked, now under the other name.
    EXPECT_EQ(ReadFileBytes(folder.File("shared/link/line.IMA")), "new");
}

// The attack itself: another user swaps a folder of the result path with a link to the
// victim's private folder every few microseconds while the victim saves there again and again.
// Saves are refused or go into the shared folder; the victim's folder never changes.
TEST(ReplacingFileTest, AFolderSwappedAgainAndAgainByAnotherUserNeverLeadsASaveElsewhere)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to run as another user";
    }
    TempFolder folder;
    fs::create_directories(folder.File("private"));
    fs::permissions(folder.File("private"), fs::perms::owner_all);
    const std::string victim = folder.Write("private/line.IMA", "private");
    fs::create_directories(folder.File("shared/out"));
    fs::permissions(folder.File("shared"), fs::perms::all);
    fs::permissions(folder.File("shared/out"), fs::perms::all);
    ASSERT_EQ(::chown(folder.File("shared").c_str(), test::kAnotherUser, test::kAnotherUser), 0);
    ASSERT_EQ(::chown(folder.File("shared/out").c_str(), test::kAnotherUser, test::kAnotherUser),
              0);
    fs::create_directory_symlink(folder.File("private"), folder.File("shared/link"));
    ASSERT_EQ(::lchown(folder.File("shared/link").c_str(), test::kAnotherUser, test::kAnotherUser),
              0);
    const std::string shared = folder.File("shared");
    const pid_t swapper = ::fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0)
    {
        if (::setgid(test::kAnotherUser) != 0 || ::setuid(test::kAnotherUser) != 0)
        {
            ::_exit(90);
        }
        const int at = ::open(shared.c_str(), O_PATH | O_DIRECTORY);
        for (;;)
        {
            ::renameat2(at, "out", at, "link", RENAME_EXCHANGE);
            ::usleep(20);
        }
    }
    int saved = 0;
    int refused = 0;
    for (int k = 0; k < 400; ++k)
    {
        try
        {
            WriteFileReplacing(shared + "/out/line.IMA", "save " + std::to_string(k));
            ++saved;
        }
        catch (const RuntimeError&)
        {
            ++refused;
        }
    }
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);
    EXPECT_EQ(ReadFileBytes(victim), "private");
    EXPECT_EQ(Names(folder.File("private")), std::set<std::string>{"line.IMA"});
    EXPECT_EQ(saved + refused, 400);
    EXPECT_GT(saved, 0);
}

TEST(InputFileTest, SpecialFilesAreRefusedBeforeAnythingIsRead)
{
    TempFolder folder;
    const std::string fifo = folder.File("fifo.CTL");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string socketPath = folder.File("socket.CTL");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string zeros = folder.File("zeros.CTL");
    fs::create_symlink("/dev/zero", zeros);
    const struct
    {
        std::string path;
        std::string reason;
    } cases[] = {
        // Without a writer a FIFO would block the open for ever.
        {fifo, "not a regular file"},
        {socketPath, "not a regular file"},
        // Read to the end, a device never ends.
        {zeros, "not a regular file"},
        {"/dev/null", "not a regular file"},
        {folder.Path().string(), std::strerror(EISDIR)},
        {folder.File("missing.CTL"), std::strerror(ENOENT)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FailureOf([&] { (void)ReadFileBytes(c.path); }, c.path), c.reason);
        EXPECT_EQ(FailureOf([&] { (void)ReadFileHead(c.path, 8); }, c.path), c.reason);
    }
    ::close(s);
}

TEST(InputFileTest, TheSizeLimitCountsTheBytesAsTheyAreRead)
{
    TempFolder folder;
    const std::string path = folder.Write("five.bin", "12345");
    EXPECT_EQ(ReadFileHead(path, 3), "123");
    EXPECT_EQ(ReadFileHead(path, 8), "12345");
    InputFile file(path);
    EXPECT_EQ(file.Size(), 5u);
    EXPECT_EQ(file.Read(2), "12");
    EXPECT_EQ(file.ReadRest(3), "345");

    // A file of the system says it holds nothing, and yet it has lines to read.
    const std::string status = "/proc/self/status";
    ASSERT_EQ(InputFile(status).Size(), 0u);
    EXPECT_EQ(FailureOf([&] { (void)ReadFileBytes(status, 10); }, status),
              "the file holds more than the 10 bytes that can be read");
    EXPECT_GT(ReadFileBytes(status).size(), 10u);
}

} // namespace
} // namespace resivo
