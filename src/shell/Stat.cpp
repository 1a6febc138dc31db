#include "shell/Stat.h"

#include "common/Numeric.h"

namespace resivo
{

void Stat::Store(double count, double sum, double squares)
{
    CheckFinite(sum, "sum");
    CheckFinite(squares, "sum of squares");
    count_ = count;
    squares_ = squares;
    mean_ = Divide(sum, count_);
}

double Stat::sdev() const
{
    const double variance = Divide(squares_, count_) - mean_ * mean_;
    // Nearly constant data can round the difference just below 0.
    return variance > 0.0 ? Sqrt(variance) : 0.0;
}

} // namespace resivo
