#pragma once

#include <cstring>

namespace resivo
{

/// Four doubles, operated on lane by lane: one AVX2 register where the processor has AVX2,
/// else two SSE2 registers. Each lane's operation is the scalar IEEE operation, and no build
/// of the engine contracts a multiply and an add into one instruction, so the results do not
/// depend on the instruction set.
using Double4 = double __attribute__((vector_size(32)));

/// Eight doubles, operated on lane by lane: one AVX-512 register where the processor has
/// AVX-512, else split by the compiler; each lane's operation is the scalar IEEE operation.
using Double8 = double __attribute__((vector_size(64)));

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

/// True when the processor has AVX-512 Foundation (asked once).
bool HasAvx512();

/// Calls Kernel{}(args...) in a function compiled for AVX2. Kernel's call operator must be
/// [[gnu::always_inline]], so that its body is compiled here.
template <class Kernel, class... Args> [[gnu::target("avx2")]] void CallWithAvx2(Args... args)
{
    Kernel{}(args...);
}

/// Calls Kernel{}(args...) in a function compiled for AVX-512 Foundation, under the same rule.
template <class Kernel, class... Args> [[gnu::target("avx512f")]] void CallWithAvx512(Args... args)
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

/// Runs Wide<Double8>{}(args...) compiled for AVX-512 where the processor has it, else
/// Wide<Double4>{}(args...) as RunKernel runs it. The two give the same bits when each lane
/// of Wide computes a value of its own.
template <template <class> class Wide, class... Args> void RunWideKernel(Args... args)
{
    if (HasAvx512())
    {
        CallWithAvx512<Wide<Double8>>(args...);
    }
    else
    {
        RunKernel<Wide<Double4>>(args...);
    }
}

} // namespace resivo
