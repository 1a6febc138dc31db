#pragma once

#include <csignal>
#include <cstddef>

#include <sys/resource.h>

namespace resivo::test
{

/// Makes every file this process writes stop at `bytes`, as on a disk that has filled up:
/// a write beyond it fails with "File too large" instead of killing the process. The old
/// limit and signal action come back at the end of the scope.
class ScopedFullDisk
{
public:
    explicit ScopedFullDisk(std::size_t bytes = 0)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &oldAction_);
        struct rlimit limit = old_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::sigaction(SIGXFSZ, &oldAction_, nullptr);
    }
    ScopedFullDisk(const ScopedFullDisk&) = delete;
    ScopedFullDisk& operator=(const ScopedFullDisk&) = delete;

private:
    struct rlimit old_ = {};
    struct sigaction oldAction_ = {};
};

} // namespace resivo::test
