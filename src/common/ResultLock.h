#pragma once

#include "common/FilePlace.h"

#include <stdexcept>
#include <string>

namespace resivo
{

/// Another run holds the result file; what() names the file and that run.
class ResultLockRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The call that takes an advisory lock on an open file, with flock's arguments, result and
/// errno. Tests play a file system that takes no lock through it.
using LockCall = int (*)(int fd, int operation);

/// One run per result file: an exclusive advisory lock (flock) on the file `<result>.lock`
/// beside the result file, its links followed, which records who holds it. The lock file is
/// made writable for all that the umask allows, and one that this user may not write is
/// locked through a descriptor open for reading, so whoever may replace the result may take
/// its lock; one this user may not read is taken over when the kernel lists no process
/// holding it. The lock file is opened without waiting: anything there but a plain file is
/// refused at once. The lock goes with the object, or with the process when it is killed; the
/// object removes the lock file, and a lock file left by a killed run is taken over by the next
/// run, whoever made it. Where the file system takes no lock (a network share without a lock
/// manager), the run goes on without one.
class ResultLock
{
public:
    /// Takes the lock of `resultPath` for the run that `holder` describes ("process 4242,
    /// control file /d/line.CTL"), through `lockCall` (flock when null). Raises
    /// ResultLockRefused, naming the holder written by the run that has it (or the process the
    /// system names as holding it, when that text is not its own), when another run holds it;
    /// raises the cannot-open error naming the lock file when that cannot be made (a read-only
    /// folder, a planted link). When the lock cannot be taken for any other reason the object holds
    /// none, and Notice says so.
    ResultLock(const std::string& resultPath, const std::string& holder,
               LockCall lockCall = nullptr);
    /// The same for a result file whose folder is open already: the lock file is made, read
    /// and removed in that folder. `resultPath` names the result in messages.
    ResultLock(const FilePlace& result, const std::string& resultPath, const std::string& holder,
               LockCall lockCall = nullptr);
    ~ResultLock();
    ResultLock(const ResultLock&) = delete;
    ResultLock& operator=(const ResultLock&) = delete;

    /// The lock file.
    const std::string& Path() const { return path_; }
    /// True when the lock is held.
    bool Held() const { return fd_ >= 0; }
    /// Empty when the lock is held; otherwise why the run goes on without it, naming the
    /// result file and the file system's reason.
    const std::string& Notice() const { return notice_; }

private:
    /// Removes a lock file this user may not open when no process holds it; raises
    /// ResultLockRefused naming the process that does. False when that cannot be told.
    bool TakeOverUnreadable(const std::string& resultPath) const;
    void Take(const std::string& resultPath, const std::string& holder, LockCall lockCall);

    FilePlace place_;
    std::string path_;
    std::string notice_;
    int fd_ = -1;
};

} // namespace resivo
