#pragma once

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace resivo::test
{

/// The user and group id that tests run steps as when they play another user.
inline constexpr unsigned kAnotherUser = 4321;

/// Runs `step` in a child process as user and group `user` (the caller must be root) and
/// returns its exit status: what `step` returns, 90 when the ids cannot be taken, 91 when
/// `step` throws, -1 when the child is killed (an alarm ends a step that waits).
inline int AsAnotherUser(const std::function<int()>& step, unsigned user = kAnotherUser)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        int code = 90;
        if (::setgid(user) == 0 && ::setuid(user) == 0)
        {
            try
            {
                code = step();
            }
            catch (...)
            {
                code = 91;
            }
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace resivo::test
