#include "common/ResultLock.h"
#include "common/Error.h"
#include "common/TextInput.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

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
