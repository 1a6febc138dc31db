#include "common/ResultLock.h"

#include "common/Error.h"
#include "common/TextInput.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

/// A holder's text as a message may show it: a control character of a planted file is
/// shown as an escape, so that no raw bytes reach a status line.
std::string Printable(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char ch : text)
    {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
        {
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0xF];
        }
        else
        {
            shown += ch;
        }
    }
    return shown;
}

/// The process that holds a flock of the file `st` describes, as the kernel lists it in
/// /proc/locks; 0 when none does, -1 when it cannot be told.
long LockHolderProcess(const struct stat& st)
{
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::string locks;
    try
    {
        locks = ReadFileBytes("/proc/locks", std::uintmax_t{1} << 22);
    }
    catch (const RuntimeError&)
    {
        return -1;
    }
    // "1: FLOCK  ADVISORY  WRITE 840 fe:00:10953139 0 EOF"
    for (const std::string& line : SplitText(locks, "\n"))
    {
        std::istringstream in(line);
        std::string number, kind, advisory, mode, process, where;
        in >> number >> kind >> advisory >> mode >> process >> where;
        if (kind == "FLOCK" && where == device)
        {
            long pid = 0;
            const auto [end, error] =
                std::from_chars(process.data(), process.data() + process.size(), pid);
            return error == std::errc() && end == process.data() + process.size() ? pid : 0;
        }
    }
    return 0;
}

/// The process named at the start of a holder's text ("process 4242, ..."); 0 when none.
long NamedProcess(const std::string& text)
{
    const std::string head = "process ";
    long pid = 0;
    if (text.starts_with(head))
    {
        std::from_chars(text.data() + head.size(), text.data() + text.size(), pid);
    }
    return pid;
}

/// Who holds the lock of an open lock file: the text its holder wrote, unless the kernel names
/// another process (a holder that could not write its text over a dead run's), then that
/// process.
std::string Holder(int fd)
{
    const std::string text = Printable(HolderText(fd));
    struct stat st = {};
    const long holder = ::fstat(fd, &st) == 0 ? LockHolderProcess(st) : 0;
    if (holder > 0 && NamedProcess(text) != holder)
    {
        return "process " + std::to_string(holder);
    }
    return text;
}

} // namespace

ResultLock::ResultLock(const std::string& resultPath, const std::string& holder, LockCall lockCall)
    : ResultLock(PlaceOf(resultPath), resultPath, holder, lockCall)
{
}

ResultLock::ResultLock(const FilePlace& result, const std::string& resultPath,
                       const std::string& holder, LockCall lockCall)
    : place_(result.Beside(result.Name() + ".lock")), path_(place_.Path())
{
    Take(resultPath, holder, lockCall);
}

void ResultLock::Take(const std::string& resultPath, const std::string& holder, LockCall lockCall)
{
    if (lockCall == nullptr)
    {
        lockCall = ::flock;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        // Never through a link planted under the lock file's name. Made for everyone the
        // umask lets write (a group folder): whoever may replace the result may take its lock.
        // Never waiting in the open: a FIFO planted under the name would hold it for ever.
        constexpr int kFlags = O_NONBLOCK;
        int fd = place_.Open(O_RDWR | O_CREAT | kFlags, 0666);
        // A lock file another user made and this one may not write still takes the lock, on
        // a descriptor open for reading.
        const bool readOnly = fd < 0 && errno == EACCES;
        if (readOnly)
        {
            fd = place_.Open(O_RDONLY | kFlags);
        }
        if (fd < 0 && errno == EACCES && TakeOverUnreadable(resultPath))
        {
            continue;
        }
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
                const std::string other = Holder(fd);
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
                if (place_.Stat(named) && named.st_dev == now.st_dev && named.st_ino == now.st_ino)
                {
                    ::unlinkat(place_.Folder(), place_.Name().c_str(), 0);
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
        if (!place_.Stat(named) || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        {
            ::close(fd);
            continue;
        }
        // The file of a dead run, which this user may not write: made again as this run's
        // own where the folder lets it go, else held as it is (a refused run then learns the
        // holder from the kernel).
        if (readOnly)
        {
            if (::unlinkat(place_.Folder(), place_.Name().c_str(), 0) == 0)
            {
                ::close(fd);
                continue;
            }
            fd_ = fd;
            return;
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

bool ResultLock::TakeOverUnreadable(const std::string& resultPath) const
{
    // A lock file this user may not even read (one a member with umask 077 left): the kernel
    // tells whether a run holds it. Held, the run is refused naming that process; a dead run's
    // goes, where the folder lets this user remove it.
    struct stat st = {};
    if (!place_.Stat(st) || !S_ISREG(st.st_mode) || st.st_nlink > 1)
    {
        Raise(ErrorKind::CannotOpen, "not a plain lock file", path_);
    }
    const long holder = LockHolderProcess(st);
    if (holder > 0)
    {
        throw ResultLockRefused("Not run: the result file " + resultPath +
                                " is being written by another run (process " +
                                std::to_string(holder) + ")");
    }
    if (holder < 0)
    {
        return false;
    }
    if (::unlinkat(place_.Folder(), place_.Name().c_str(), 0) != 0)
    {
        Raise(ErrorKind::CannotOpen,
              "the lock file of an ended run, which this user may not read, cannot be removed (" +
                  std::string(std::strerror(errno)) + ")",
              path_);
    }
    return true;
}

ResultLock::~ResultLock()
{
    if (fd_ < 0)
    {
        return;
    }
    // Removed while still held, so no other run can take the lock on a file that goes.
    ::unlinkat(place_.Folder(), place_.Name().c_str(), 0);
    ::close(fd_);
}

} // namespace resivo
