#include "common/ResultLock.h"
#include "common/Error.h"
#include "common/TextInput.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/file.h>
#include <unistd.h>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;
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
    {
        const ResultLock first(ima, "process 4242, control file /d/line.CTL");
        EXPECT_EQ(first.Path(), ima + ".lock");
        const std::string expected = "Not run: the result file " + ima +
                                     " is being written by another run (process 4242, "
                                     "control file /d/line.CTL)";
        EXPECT_EQ(Refusal(ima), expected);
        // Another name of the same result file is the same result.
        EXPECT_NE(Refusal(link).find("process 4242"), std::string::npos);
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
