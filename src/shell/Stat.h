#pragma once

#include "common/BoundedArray.h"

#include <cstdint>
#include <utility>

namespace resivo
{

/// Mean and population standard deviation of a slice of an array. Keeps the count, the sum of
/// squares and the mean of the last slice until the next SetData. Arithmetic is in double; an
/// overflow raises the typed error to the caller, an index outside the array the subscript
/// error.
class Stat
{
public:
    /// Takes the slice k1..k2 of `data` (any numeric element type) and computes count, sum,
    /// sum of squares and mean. When k2 < k1 the two are exchanged, also for the caller.
    template <class T> void SetData(const Array1<T>& data, std::int32_t& k1, std::int32_t& k2)
    {
        if (k2 < k1)
        {
            std::swap(k1, k2);
        }
        double sum = 0.0;
        double squares = 0.0;
        for (std::int32_t i = k1; i <= k2; ++i)
        {
            const double value = static_cast<double>(data.At(i));
            sum += value;
            squares += value * value;
        }
        Store(static_cast<double>(k2) - static_cast<double>(k1) + 1.0, sum, squares);
    }

    /// Mean of the last slice (0 before any SetData).
    double Mean() const { return mean_; }

    /// Population standard deviation of the last slice (divided by the count). A variance
    /// made slightly negative by rounding gives 0. Before any SetData the count is 0 and the
    /// division-by-zero error is raised.
    double sdev() const;

private:
    void Store(double count, double sum, double squares);

    double count_ = 0.0;
    double squares_ = 0.0;
    double mean_ = 0.0;
};

} // namespace resivo
