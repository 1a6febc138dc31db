/*
 * Maps a value between two limits to a logarithmic coordinate and back, and gives the derivative
 * linking steps in the two. ScaleIterationSystem applies one such factor per parameter to the
 * normal matrix, its diagonal, the gradient and, on request, the Jacobian.
 */
#include "engine/BoundedCoordinates.h"

#include <algorithm>
#include <cmath>

namespace resivo
{

double BoundedCoordinate(double x, double a, double b)
{
    // Negated so that NaN also stops here instead of reaching the logarithm.
    if (!(x > a))
    {
        return -kLargestCoordinate;
    }
    if (!(x < b))
    {
        return kLargestCoordinate;
    }
    return std::clamp(std::log((x - a) / (b - x)), -kLargestCoordinate, kLargestCoordinate);
}

double FromBoundedCoordinate(double u, double a, double b)
{
    u = std::clamp(u, -kLargestCoordinate, kLargestCoordinate);
    // Written so that e^|u| never overflows.
    if (u > 0)
    {
        const double e = std::exp(-u);
        return (a * e + b) / (e + 1);
    }
    const double e = std::exp(u);
    return (a + b * e) / (1 + e);
}

double BoundedScale(double x, double a, double b)
{
    return std::max((x - a) * (b - x) / (b - a), 1e-12);
}

void ScaleIterationSystem(RunState& s, const std::vector<double>& scale, bool sensitivities)
{
    const std::int32_t n = s.NumParametri;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const double si = scale[static_cast<std::size_t>(i)];
        double* row = s.Normale.Row(i);
        for (std::int32_t j = 1; j <= n; ++j)
        {
            // The row pointer starts at column 1, while scale is indexed from 1: factors 2 and 3
            // multiply entry (1, 2) by 6.
            row[j - 1] *= si * scale[static_cast<std::size_t>(j)];
        }
        s.DiagonaleNormale(i) *= si * si;
        s.Gradiente(i) *= si;
        if (!sensitivities)
        {
            continue;
        }
        double* column = s.Jacobiano.Column(i);
        for (std::int32_t k = 0; k < s.NumDati; ++k)
        {
            column[k] *= si;
        }
    }
}

} // namespace resivo
