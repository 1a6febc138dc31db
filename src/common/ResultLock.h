#pragma once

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

/// One run per result file: an exclusive advisory lock (flock) on the file `<result>.lock`
/// beside the result file, its links followed, which records who holds it. The lock goes
/// with the object, or with the process when it is killed; the object removes the lock file,
/// and a lock file left by a killed run is taken over by the next run.
class ResultLock
{
public:
    /// Takes the lock of `resultPath` for the run that `holder` describes ("process 4242,
    /// control file /d/line.CTL"). Raises ResultLockRefused, naming the holder written by the
    /// run that has it, when another run holds it; raises the cannot-open error naming the
    /// lock file when that cannot be made (a read-only folder, a planted link).
    ResultLock(const std::string& resultPath, const std::string& holder);
    ~ResultLock();
    ResultLock(const ResultLock&) = delete;
    ResultLock& operator=(const ResultLock&) = delete;

    /// The lock file.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace resivo
