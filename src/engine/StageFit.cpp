#include "engine/StageFit.h"

#include <cmath>

namespace resivo
{
namespace
{

/// The sums of one stage; `relative` gives a datum's residual in the unit of the RMS, or
/// nothing when it has none (a value of 0).
template <typename Relative>
StageFit Fit(bool chargeability, std::int32_t n, const double* d, const double* F, const double* w0,
             Relative relative)
{
    StageFit fit;
    fit.Chargeability = chargeability;
    double squares = 0;
    std::int32_t counted = 0;
    for (std::int32_t i = 0; i < n; ++i)
    {
        // A datum whose stated error is too large to weigh takes no part.
        if (!(w0[i] > 0))
        {
            continue;
        }
        const double residual = d[i] - F[i];
        fit.ChiSquare += w0[i] * residual * residual;
        ++fit.Data;
        double r = 0;
        if (relative(i, residual, r))
        {
            squares += r * r;
            ++counted;
        }
    }
    fit.Rms = counted > 0 ? std::sqrt(squares / counted) : 0;
    return fit;
}

} // namespace

StageFit ResistivityFit(std::int32_t n, const double* d, const double* F, const double* w0)
{
    return Fit(false, n, d, F, w0,
               [d](std::int32_t i, double residual, double& r)
               {
                   if (d[i] == 0)
                   {
                       return false;
                   }
                   r = 100 * residual / d[i];
                   return true;
               });
}

StageFit ChargeabilityFit(std::int32_t n, const double* d, const double* F, const double* w0,
                          const double* r)
{
    return Fit(true, n, d, F, w0,
               [r](std::int32_t i, double residual, double& out)
               {
                   if (r[i] == 0)
                   {
                       return false;
                   }
                   out = 100 * residual / std::abs(r[i]);
                   return true;
               });
}

} // namespace resivo
