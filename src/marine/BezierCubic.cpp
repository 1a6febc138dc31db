/*
 * Evaluates the curve one coordinate at a time: both getters run the same sum over their own
 * stored base values, so entry i of the two results is one point as long as the count stays the
 * same between the calls.
 */
#include "marine/BezierCubic.h"

#include <algorithm>
#include <cmath>

namespace resivo
{

void BezierCubic::SetBasePoints(double x1, double y1, double x2, double y2, double x3, double y3,
                                double x4, double y4)
{
    // The leading 0.0 fills index 0, so that base[1] to base[4] carry the point numbers.
    const double xs[5] = {0.0, x1, x2, x3, x4};
    const double ys[5] = {0.0, y1, y2, y3, y4};
    std::copy(std::begin(xs), std::end(xs), baseX_);
    std::copy(std::begin(ys), std::end(ys), baseY_);
}

std::vector<double> BezierCubic::Interpolated(const double (&base)[5])
{
    const int n = std::max<int>(count_, 0);
    std::vector<double> result(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i)
    {
        // One point is the start point (its parameter would be 0 / 0).
        t_ = n > 1 ? static_cast<double>(i - 1) / static_cast<double>(n - 1) : 0.0;
        const double u = 1.0 - t_;
        // With n = 5, i = 2 gives t_ = 0.25 and the weights 0.421875, 0.421875, 0.140625 and
        // 0.015625, which add up to 1.
        result[static_cast<std::size_t>(i)] = std::pow(u, 3.0) * base[1] +
                                              std::pow(u, 2.0) * (base[2] * 3.0 * t_) +
                                              base[3] * 3.0 * t_ * t_ * u + base[4] * t_ * t_ * t_;
    }
    return result;
}

std::vector<double> BezierCubic::GetXInterpolated()
{
    return Interpolated(baseX_);
}

std::vector<double> BezierCubic::GetYInterpolated()
{
    return Interpolated(baseY_);
}

} // namespace resivo
