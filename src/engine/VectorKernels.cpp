/*
 * Asks the processor once per instruction set; the function-local static is initialised exactly
 * once, even when several threads call together.
 */
#include "engine/VectorKernels.h"

namespace resivo
{

bool HasAvx2()
{
    static const bool avx2 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

bool HasAvx512()
{
    static const bool avx512 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0;
    }();
    return avx512;
}

} // namespace resivo
