/*
 * Converts values to and from a logarithmic scale, giving no value where the result would be
 * infinite or NaN.
 */
#include "common/LogScale.h"

#include <cmath>

namespace resivo
{

std::optional<double> LogScala(double x, bool base10)
{
    // The negated test also catches NaN, which compares false.
    if (!(x > 0.0) || !std::isfinite(x))
    {
        return std::nullopt;
    }
    return base10 ? std::log(x) / std::log(10.0) : std::log(x);
}

std::optional<double> AntiLogScala(double x, bool base10)
{
    const double value = base10 ? std::exp(x * std::log(10.0)) : std::exp(x);
    if (!std::isfinite(value))
    {
        return std::nullopt;
    }
    return value;
}

} // namespace resivo
