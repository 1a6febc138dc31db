#pragma once

#include <optional>

namespace resivo
{

/// log10(x) when base10 (the shared InterruttoreLog is true), else ln(x); no value when x is
/// not above 0.
std::optional<double> LogScala(double x, bool base10);

/// 10^x when base10, else e^x; no value when the result overflows.
std::optional<double> AntiLogScala(double x, bool base10);

} // namespace resivo
