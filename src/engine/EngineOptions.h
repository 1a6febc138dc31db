#pragma once

#include <cstdint>

namespace resivo
{

/// Which implementation of the engine's computing steps a run uses.
enum class EnginePath
{
    Reference, ///< the straightforward steps, one thread
    Fast,      ///< the same operations in the same order per value, spread over threads
};

/// How a run computes; set through the C++ API only. Both paths give the same results.
struct EngineOptions
{
    EnginePath path = EnginePath::Fast;
    /// Threads of the fast path, the caller's own included; 0 for as many as the processors
    /// the process may run on. The reference path always uses the caller's thread alone.
    int threads = 0;
    /// Bytes that an inversion's sensitivity and normal matrices may take together before the
    /// run ends with the out-of-memory report; 0 for the machine's physical memory.
    std::int64_t memoryLimit = 0;
    /// True: the resistivity stage follows the control file's loop alone, as the engine once
    /// did (RunState::PlainLoop), so that its own limits and stage end can be compared with it.
    bool plainLoop = false;
};

/// Number of processors the process may run on (its affinity), at least 1.
int AvailableProcessors();

/// Threads a run with these options uses: 1 on the reference path, else `threads`, or
/// AvailableProcessors() when that is 0 or less.
int ThreadsOf(const EngineOptions& options);

} // namespace resivo
