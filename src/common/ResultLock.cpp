#include "common/ResultLock.h"

#include "common/Error.h"
#include "common/FileSave.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace resivo
{
namespace
{

constexpr int kAttempts = 10;
constexpr std::size_t kMostHolderBytes = 1024;

/// The holder text in an open lock file, without trailing line ends; empty when unreadable.
std::string HolderText(int fd)
{
    std::string text(kMostHolderBytes, '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    {
        text.pop_back();
    }
    return text;
}

} // namespace

ResultLock::ResultLock(const std::string& resultPath, const std::string& holder, LockCall lockCall)
    : path_(FollowLinks(resultPath) + ".lock")
{
    if (lockCall == nullptr)
    {
        lockCall = ::flock;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        // Never through a link planted under the lock file's name.
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
        {
            Raise(ErrorKind::CannotOpen, std::strerror(errno), path_);
        }
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_nlink > 1)
        {
            ::close(fd);
            Raise(ErrorKind::CannotOpen, "not a plain lock file", path_);
        }
        int taken = lockCall(fd, LOCK_EX | LOCK_NB);
        while (taken != 0 && errno == EINTR)
        {
            taken = lockCall(fd, LOCK_EX | LOCK_NB);
        }
        if (taken != 0)
        {
            const int error = errno;
            if (error == EWOULDBLOCK)
            {
                const std::string other = HolderText(fd);
                ::close(fd);
                throw ResultLockRefused("Not run: the result file " + resultPath +
                                        " is being written by another run" +
                                        (other.empty() ? std::string() : " (" + other + ")"));
            }
            // The file system takes no lock (ENOLCK, EOPNOTSUPP...): the run goes on without
            // one. A lock file that no run has written into is this run's own and goes; one
            // with a holder's text may belong to a run elsewhere that holds it.
            struct stat now = {};
            if (::fstat(fd, &now) == 0 && now.st_size == 0)
            {
                struct stat named = {};
                if (::stat(path_.c_str(), &named) == 0 && named.st_dev == now.st_dev &&
                    named.st_ino == now.st_ino)
                {
                    ::unlink(path_.c_str());
                }
            }
            ::close(fd);
            notice_ = "No lock on the result file " + resultPath + " (" + std::strerror(error) +
                      "): the run goes on without one, and cannot tell whether another run "
                      "writes the same result";
            return;
        }
        // The run that held the lock removes its file before it lets go: a file no longer
        // under its name is not the lock, and the lock is taken again on the new one.
        struct stat named = {};
        if (::stat(path_.c_str(), &named) != 0 || named.st_dev != opened.st_dev ||
            named.st_ino != opened.st_ino)
        {
            ::close(fd);
            continue;
        }
        // A lock without its text still holds; a refused run then names no holder.
        const std::string text = holder + "\n";
        if (::ftruncate(fd, 0) == 0)
        {
            static_cast<void>(!::pwrite(fd, text.data(), text.size(), 0));
        }
        fd_ = fd;
        return;
    }
    Raise(ErrorKind::CannotOpen, "the lock file keeps changing", path_);
}

ResultLock::~ResultLock()
{
    if (fd_ < 0)
    {
        return;
    }
    // Removed while still held, so no other run can take the lock on a file that goes.
    ::unlink(path_.c_str());
    ::close(fd_);
}

} // namespace resivo
