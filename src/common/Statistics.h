#pragma once

#include "common/BoundedArray.h"

#include <cstdint>

namespace resivo
{

/// Statistics over the slice first..last of an array of singles. A reversed slice
/// (last < first) gives -999; a slice of one element gives that element (0 for the
/// standard deviation). Sums are accumulated in single precision. Indices outside the
/// array raise the subscript error.

/// Mean of the slice.
float Media(const Array1<float>& values, std::int16_t first, std::int16_t last);

/// Population standard deviation, the square root of (sum of squares / n - mean^2); 0 when
/// rounding makes that difference negative.
float DeviazioneStandard(const Array1<float>& values, std::int16_t first, std::int16_t last);

/// Smallest element of the slice (the first of equal ones).
float Minimo(const Array1<float>& values, std::int16_t first, std::int16_t last);

/// Largest element of the slice (the first of equal ones).
float Massimo(const Array1<float>& values, std::int16_t first, std::int16_t last);

/// Quantile of the slice: k = 2 gives the median. The slice is sorted in a work copy;
/// p = first + (last - first)(k - 1)/k, and a fractional p takes the mean of its two
/// neighbours. k = 0 raises the division-by-zero error.
float Mediana(const Array1<float>& values, std::int32_t first, std::int32_t last, std::int16_t k);

} // namespace resivo
