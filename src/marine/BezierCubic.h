#pragma once

#include <cstdint>
#include <vector>

namespace resivo
{

/// Points of one cubic Bezier segment in the plane, evenly spaced in the curve parameter
/// from the start point to the end point.
class BezierCubic
{
public:
    /// Number of points the getters give; 10 at creation. Not checked: 0 gives no points,
    /// 1 gives the start point, a negative count is taken as 0.
    std::int16_t NofInterpPoint() const { return count_; }
    void SetNofInterpPoint(std::int16_t vNewValue) { count_ = vNewValue; }

    /// The start point (x1, y1), the two control points and the end point (x4, y4).
    void SetBasePoints(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4);

    /// X of the points 1..N, 0-based with entry 0 unused (0).
    std::vector<double> GetXInterpolated();
    /// Y of the points 1..N, likewise.
    std::vector<double> GetYInterpolated();

private:
    std::vector<double> Interpolated(const double (&base)[5]);

    std::int16_t count_ = 10;
    double t_ = 0.0;
    double baseX_[5] = {0.0, 0.0, 1.0, 1.0, 0.0};
    double baseY_[5] = {0.0, 0.0, 0.0, 1.0, 1.0};
};

} // namespace resivo
