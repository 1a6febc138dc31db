#pragma once

#include <cstring>

namespace resivo
{

/// Four doubles, operated on lane by lane: one AVX2 register where the processor has AVX2,
/// else two SSE2 registers. Each lane's operation is the scalar IEEE operation, and no build
/// of the engine contracts a multiply and an add into one instruction, so the results do not
/// depend on the instruction set.
using Double4 = double __attribute__((vector_size(32)));

[[gnu::always_inline]] inline void Load4(Double4& v, const double* p)
{
    std::memcpy(&v, p, sizeof v);
}

[[gnu::always_inline]] inline void Store4(double* p, const Double4& v)
{
    std::memcpy(p, &v, sizeof v);
}

/// True when the processor has AVX2 (asked once).
bool HasAvx2();

/// Calls Kernel{}(args...) in a function compiled for AVX2. Kernel's call operator must be
/// [[gnu::always_inline]], so that its body is compiled here.
template <class Kernel, class... Args> [[gnu::target("avx2")]] void CallWithAvx2(Args... args)
{
    Kernel{}(args...);
}

/// Calls Kernel{}(args...) compiled for the baseline instruction set.
template <class Kernel, class... Args> void CallWithBaseline(Args... args)
{
    Kernel{}(args...);
}

/// Runs Kernel{}(args...) in the build for the best instruction set the processor has. The
/// choice is made by a plain test at run time (no indirect function resolution), which keeps
/// the sanitizers working.
template <class Kernel, class... Args> void RunKernel(Args... args)
{
    if (HasAvx2())
    {
        CallWithAvx2<Kernel>(args...);
    }
    else
    {
        CallWithBaseline<Kernel>(args...);
    }
}

} // namespace resivo
