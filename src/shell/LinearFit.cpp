/*
 * Solves the normal equations of a straight-line fit from sums over an index range, then evaluates
 * the line at the same points for its residual. LinFit ends by calling LinVal, which reads the
 * slope and intercept members, so both must be set by then. Called alone, LinVal uses whatever a
 * fit or the setters left there.
 */
#include "shell/LinearFit.h"

#include "common/Numeric.h"

#include <utility>

namespace resivo
{

std::int32_t LinearFit::N() const
{
    return ToInt32(n_);
}

void LinearFit::LinFit(const Array1<double>& x, const Array1<double>& y, std::int32_t& j1,
                       std::int32_t& j2)
{
    if (j1 == j2)
    {
        a_ = 0.0;
        b_ = 0.0;
        return;
    }
    if (j1 > j2)
    {
        std::swap(j1, j2);
    }
    // Converting before subtracting keeps a wide index range from overflowing 32 bits.
    const double n = static_cast<double>(j2) - static_cast<double>(j1) + 1.0;
    n_ = n;
    double sx = 0.0;
    double sy = 0.0;
    double sxy = 0.0;
    double sxx = 0.0;
    for (std::int32_t i = j1; i <= j2; ++i)
    {
        const double xi = x.At(i);
        const double yi = y.At(i);
        sx += xi;
        sy += yi;
        sxy += xi * yi;
        sxx += xi * xi;
    }
    CheckFinite(sxy, "sum of x times y");
    CheckFinite(sxx, "sum of squares of x");
    CheckFinite(sy, "sum of y");
    // For x = 1, 2, 3 this is 3 * 14 - 6 * 6 = 6; for x = 2, 2, 2 it is 3 * 12 - 6 * 6 = 0, which
    // leaves no slope to solve for.
    const double delta = CheckFinite(n * sxx - sx * sx, "determinant");
    if (delta == 0.0)
    {
        a_ = 0.0;
        b_ = 0.0;
        d2A_ = 0.0;
        d2B_ = 0.0;
        r_ = 0.0;
        vertical_ = true;
        return;
    }
    b_ = Divide(n * sxy - sx * sy, delta);
    a_ = Divide(sy * sxx - sxy * sx, delta);
    d2A_ = Divide(sxx, delta);
    d2B_ = Divide(n, delta);
    r_ = Divide(-sx, Sqrt(n * sxx));

    Array1<double> fitted(j1, j2);
    LinVal(x, y, fitted, j1, j2);
}

void LinearFit::LinVal(const Array1<double>& x, const Array1<double>& y, Array1<double>& f,
                       std::int32_t& j1, std::int32_t& j2)
{
    if (j1 > j2)
    {
        std::swap(j1, j2);
    }
    chiSq_ = 0.0;
    for (std::int32_t i = j1; i <= j2; ++i)
    {
        f.At(i) = x.At(i) * b_ + a_;
        const double residual = f.At(i) - y.At(i);
        chiSq_ = CheckFinite(chiSq_ + residual * residual, "sum of squared residuals");
    }
}

} // namespace resivo
