/*
 * Computes mean, deviation, extremes and quantiles over an inclusive slice of an array. Each
 * statistic settles the reversed slice first; the mean, the deviation and the quantile then settle
 * the single element, so their main calculation has at least two. The deviation builds on the
 * mean, and the quantile sorts a work copy, which leaves the caller's array in its own order.
 */
#include "common/Statistics.h"

#include "common/Heapsort.h"
#include "common/Numeric.h"

#include <cmath>

namespace resivo
{

namespace
{

constexpr float kReversedSlice = -999.0f;

} // namespace

float Media(const Array1<float>& values, std::int16_t first, std::int16_t last)
{
    if (last < first)
    {
        return kReversedSlice;
    }
    if (last == first)
    {
        return values.At(first);
    }
    float sum = 0.0f;
    // The counter is an int, wider than the bounds, so that a slice ending at 32767 still ends the
    // loop.
    for (int i = first; i <= last; ++i)
    {
        sum += values.At(i);
    }
    return sum / static_cast<float>(last - first + 1);
}

float DeviazioneStandard(const Array1<float>& values, std::int16_t first, std::int16_t last)
{
    if (last < first)
    {
        return kReversedSlice;
    }
    if (last == first)
    {
        (void)values.At(first);
        return 0.0f;
    }
    const float mean = Media(values, first, last);
    float squares = 0.0f;
    for (int i = first; i <= last; ++i)
    {
        squares += values.At(i) * values.At(i);
    }
    const double n = last - first + 1;
    const double variance =
        static_cast<double>(squares) / n - static_cast<double>(mean) * static_cast<double>(mean);
    return variance > 0.0 ? static_cast<float>(std::sqrt(variance)) : 0.0f;
}

float Minimo(const Array1<float>& values, std::int16_t first, std::int16_t last)
{
    if (last < first)
    {
        return kReversedSlice;
    }
    float smallest = values.At(first);
    for (int i = first + 1; i <= last; ++i)
    {
        if (values.At(i) < smallest)
        {
            smallest = values.At(i);
        }
    }
    return smallest;
}

float Massimo(const Array1<float>& values, std::int16_t first, std::int16_t last)
{
    if (last < first)
    {
        return kReversedSlice;
    }
    float largest = values.At(first);
    for (int i = first + 1; i <= last; ++i)
    {
        if (values.At(i) > largest)
        {
            largest = values.At(i);
        }
    }
    return largest;
}

float Mediana(const Array1<float>& values, std::int32_t first, std::int32_t last, std::int16_t k)
{
    if (last < first)
    {
        return kReversedSlice;
    }
    if (last == first)
    {
        return values.At(first);
    }
    Array1<float> work(first, last);
    for (std::int32_t i = first; i <= last; ++i)
    {
        work(i) = values.At(i);
    }
    OrdinaVettore(work);
    // The work copy keeps the bounds of the slice, so p is already a subscript into it. Over 1..4
    // with k = 2, p = 1 + 3 * 1/2 = 2.5, the mean of sorted elements 2 and 3; over 1..5 with k =
    // 4, p = 4, taken directly.
    const auto p = static_cast<float>(
        first + Divide(static_cast<double>(last - first) * (k - 1), static_cast<double>(k)));
    const double whole = Int(p);
    if (static_cast<double>(p) == whole)
    {
        return work.At(static_cast<std::ptrdiff_t>(whole));
    }
    const auto below = static_cast<std::ptrdiff_t>(whole);
    return (work.At(below) + work.At(below + 1)) / 2.0f;
}

void OrdinaVettore(Array1<float>& values)
{
    // The sort runs on a vector of the same length, so copying back fills the array exactly.
    std::vector<float> items(values.begin(), values.end());
    HeapsortSteps(items, [](float v) { return v; });
    std::copy(items.begin(), items.end(), values.begin());
}

} // namespace resivo
