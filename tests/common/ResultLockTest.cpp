#include "common/ResultLock.h"
#include "common/Error.h"
#include "common/TextInput.h"
#include "support/AnotherUser.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;
using test::AsAnotherUser;
using test::TempFolder;

/// What() of the refusal that taking the lock of `path` raises; "" when it is taken.
std::string Refusal(const std::string& path)
{
    try
    {
        ResultLock lock(path, "the second run");
    }
    catch (const ResultLockRefused& e)
    {
        return e.what();
    }
    return {};
}

TEST(ResultLockTest, ASecondRunIsRefusedNamingTheFirstUntilItEnds)
{
    TempFolder folder;
    const std::string ima = folder.File("line.IMA");
    const std::string link = folder.File("link.IMA");
    fs::create_symlink("line.IMA", link);
    const std::string self = "process " + std::to_string(::getpid());
    {
        const ResultLock first(ima, self + ", control file /d/line.CTL");
        EXPECT_EQ(first.Path(), ima + ".lock");
        const std::string expected = "Not run: the result file " + ima +
                                     " is being written by another run (" + self +
                                     ", control file /d/line.CTL)";
        EXPECT_EQ(Refusal(ima), expected);
        // Another name of the same result file is the same result.
        EXPECT_NE(Refusal(link).find(self + ", control file"), std::string::npos);
        // A text that is not the holder's (a dead run's, which the holder could not write
        // over): the refusal names the process that holds the lock.
        folder.Write("line.IMA.lock", "process 1, control file /d/old.CTL\n");
        EXPECT_EQ(Refusal(ima), "Not run: the result file " + ima +
                                    " is being written by another run (" + self + ")");
    }
    // The first run's end removes its lock file; the next run takes the lock.
    EXPECT_FALSE(fs::exists(ima + ".lock"));
    EXPECT_EQ(Refusal(ima), "");
    EXPECT_EQ(Refusal(folder.File("other.IMA")), "");
}

// Lock calls of file systems that take no lock, or of a lock held elsewhere.
int NoLocks(int, int)
{
    errno = ENOLCK;
    return -1;
}
int NotSupported(int, int)
{
    errno = EOPNOTSUPP;
    return -1;
}
int HeldElsewhere(int, int)
{
    errno = EWOULDBLOCK;
    return -1;
}
int interrupted = 0;
int InterruptedOnce(int fd, int operation)
{
    if (interrupted++ == 0)
    {
        errno = EINTR;
        return -1;
    }
    return ::flock(fd, operation);
}

TEST(ResultLockTest, WhereTheFileSystemTakesNoLockTheRunGoesOnWithoutOne)
{
    struct Case
    {
        const char* Name;
        LockCall Call;
        const char* Reason;
    };
    const std::vector<Case> cases = {
        {"no lock manager", NoLocks, std::strerror(ENOLCK)},
        {"locks not supported", NotSupported, std::strerror(EOPNOTSUPP)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        const std::string ima = folder.File("line.IMA");
        {
            const ResultLock lock(ima, "process 7, control file /d/line.CTL", c.Call);
            EXPECT_FALSE(lock.Held());
            EXPECT_EQ(lock.Notice(), "No lock on the result file " + ima + " (" + c.Reason +
                                         "): the run goes on without one, and cannot tell "
                                         "whether another run writes the same result");
            // The lock file it made and never wrote into is gone at once.
            EXPECT_FALSE(fs::exists(ima + ".lock"));
        }
        // A lock file with a holder's text may be held by a run elsewhere: it stays.
        folder.Write("line.IMA.lock", "process 1, control file /d/other.CTL\n");
        {
            const ResultLock lock(ima, "process 7, control file /d/line.CTL", c.Call);
            EXPECT_FALSE(lock.Held());
        }
        EXPECT_EQ(ReadFileBytes(ima + ".lock"), "process 1, control file /d/other.CTL\n");
    }

    // Held by another run is still a refusal, and an interrupted call is made again.
    TempFolder folder;
    const std::string ima = folder.File("line.IMA");
    EXPECT_THROW(ResultLock(ima, "a run", HeldElsewhere), ResultLockRefused);
    const ResultLock lock(ima, "a run", InterruptedOnce);
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(lock.Notice(), "");
    EXPECT_EQ(interrupted, 2);
}

TEST(ResultLockTest, ALockFileLeftByAKilledRunIsTakenOver)
{
    TempFolder folder;
    const std::string ima = folder.File("line.IMA");
    folder.Write("line.IMA.lock", "process 1, control file /d/old.CTL\n");
    {
        const ResultLock lock(ima, "process 7, control file /d/line.CTL");
        EXPECT_EQ(ReadFileBytes(ima + ".lock"), "process 7, control file /d/line.CTL\n");
    }
    EXPECT_FALSE(fs::exists(ima + ".lock"));
}

// In a group folder (umask 002) the lock file is writable by the group, as the result is.
TEST(ResultLockTest, TheLockFileIsMadeForEveryoneTheUmaskAllows)
{
    TempFolder folder;
    const std::string ima = folder.File("line.IMA");
    const mode_t before = ::umask(002);
    {
        const ResultLock lock(ima, "a run");
        struct stat st = {};
        ASSERT_EQ(::stat(lock.Path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0664u);
    }
    ::umask(before);
}

// Another user in a shared folder whose files it may not write (mode 1777, lock files 0644): a
// live lock is refused naming its run, and a dead run's lock file is taken over, the refusal of
// a third run then naming the process that holds it.
TEST(ResultLockTest, AnotherUserIsRefusedByALiveLockAndTakesOverADeadOne)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to run as another user";
    }
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::all | fs::perms::sticky_bit);
    const std::string ima = folder.File("line.IMA");
    const mode_t before = ::umask(022);
    const std::string self = "process " + std::to_string(::getpid());
    {
        const ResultLock first(ima, self + ", control file /d/line.CTL");
        EXPECT_EQ(AsAnotherUser(
                      [&]
                      {
                          return Refusal(ima) == "Not run: the result file " + ima +
                                                     " is being written by another run (" + self +
                                                     ", control file /d/line.CTL)"
                                     ? 0
                                     : 1;
                      }),
                  0);
    }
    // A dead run's lock file, root's and not writable by the other user.
    folder.Write("line.IMA.lock", "process 1, control file /d/old.CTL\n");
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    if (child == 0)
    {
        int code = 90;
        if (::setgid(4321) == 0 && ::setuid(4321) == 0)
        {
            char c = 0;
            try
            {
                const ResultLock taken(ima, "the other user's run");
                code = taken.Held() ? 0 : 1;
                static_cast<void>(!::write(ready[1], &c, 1));
                static_cast<void>(!::read(go[0], &c, 1));
            }
            catch (...)
            {
                code = 2;
                static_cast<void>(!::write(ready[1], &c, 1));
            }
        }
        ::_exit(code);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(Refusal(ima), "Not run: the result file " + ima +
                                " is being written by another run (process " +
                                std::to_string(child) + ")");
    static_cast<void>(!::write(go[1], &c, 1));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {ready[0], ready[1], go[0], go[1]})
    {
        ::close(fd);
    }
    ::umask(before);
    // Its run gone, the lock is free again.
    EXPECT_EQ(Refusal(ima), "");
}

// A FIFO another user planted under the lock file's name in a folder open to all is refused at
// once: opened for reading only (this user may not write it), it held the run for ever.
TEST(ResultLockTest, AFifoPlantedAsTheLockIsRefusedWithoutWaiting)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to run as another user";
    }
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::all | fs::perms::sticky_bit);
    const std::string ima = folder.File("line.IMA");
    ASSERT_EQ(::mkfifo((ima + ".lock").c_str(), 0644), 0);
    EXPECT_EQ(AsAnotherUser(
                  [&]
                  {
                      // A run that waits is ended by the alarm and fails the test.
                      ::alarm(10);
                      try
                      {
                          ResultLock lock(ima, "a run");
                      }
                      catch (const RuntimeError& e)
                      {
                          return e.Kind() == ErrorKind::CannotOpen &&
                                         std::string(e.what()).find("not a plain lock file") !=
                                             std::string::npos
                                     ? 0
                                     : 2;
                      }
                      return 1;
                  }),
              0);
}

// In a group folder a member with umask 077 leaves a lock file no other member may read: while
// its run lives the others are refused naming it; once the run is killed the next member's run
// takes the lock over instead of failing with "Permission denied".
TEST(ResultLockTest, ALockFileOtherMembersMayNotReadIsTakenOverOnceItsRunIsGone)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to run as another user";
    }
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::all);
    const std::string ima = folder.File("line.IMA");
    const std::string lock = ima + ".lock";
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchown(fd, 4322, 4322), 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const std::string expected = "Not run: the result file " + ima +
                                 " is being written by another run (process " +
                                 std::to_string(::getpid()) + ")";
    EXPECT_EQ(AsAnotherUser([&] { return Refusal(ima) == expected ? 0 : 1; }), 0);
    ::close(fd);
    EXPECT_EQ(AsAnotherUser(
                  [&]
                  {
                      const ResultLock taken(ima, "the other member's run");
                      return taken.Held() && ReadFileBytes(lock) == "the other member's run\n" ? 0
                                                                                               : 1;
                  }),
              0);
    EXPECT_FALSE(fs::exists(lock));
}

TEST(ResultLockTest, APlantedLinkOrAFolderThatTakesNoFileIsRefused)
{
    TempFolder folder;
    const std::string victim = folder.Write("victim.txt", "precious");
    const std::string ima = folder.File("line.IMA");
    fs::create_symlink(victim, ima + ".lock");
    fs::create_directories(folder.File("closed"));
    const std::string closed = folder.File("closed/line.IMA");
    fs::permissions(folder.File("closed"), fs::perms::owner_read | fs::perms::owner_exec);
    const bool superuser = ::geteuid() == 0;
    for (const std::string& path : {ima, closed})
    {
        SCOPED_TRACE(path);
        if (path == closed && superuser)
        {
            continue;
        }
        try
        {
            ResultLock lock(path, "a run");
            ADD_FAILURE() << "taken";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::CannotOpen);
            EXPECT_EQ(e.FileName(), path + ".lock");
        }
    }
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(ima + ".lock"));
    fs::permissions(folder.File("closed"), fs::perms::owner_all);
}

} // namespace
} // namespace resivo
