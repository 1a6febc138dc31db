/*
 * Turns a run's options into a definite thread count, asking the system only when the fast path
 * names none.
 */
#include "engine/EngineOptions.h"

#include <sched.h>

#include <thread>

namespace resivo
{

int AvailableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        const int count = CPU_COUNT(&set);
        if (count > 0)
        {
            return count;
        }
    }
    // Reached when the affinity query fails; hardware_concurrency may itself return 0 for unknown,
    // hence the 1.
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

int ThreadsOf(const EngineOptions& options)
{
    if (options.path == EnginePath::Reference)
    {
        return 1;
    }
    return options.threads > 0 ? options.threads : AvailableProcessors();
}

} // namespace resivo
