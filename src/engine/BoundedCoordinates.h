#pragma once

#include "engine/RunState.h"

#include <vector>

namespace resivo
{

/// Largest magnitude of a bounded coordinate: there the value lies within e^-40 of its limit
/// (relatively to the width between the limits).
inline constexpr double kLargestCoordinate = 40;

/// The bounded coordinate of x between the limits a < b: ln((x - a) / (b - x)). Every real u
/// stands for a value strictly between the limits, so that a step of any length in u leaves
/// the value within them, and a value near a limit moves ever less for the same step. A value
/// at or beyond a limit gives -/+ kLargestCoordinate.
double BoundedCoordinate(double x, double a, double b);

/// The value of the bounded coordinate u: (a + b e^u) / (1 + e^u), strictly between a and b
/// (u is taken within +-kLargestCoordinate).
double FromBoundedCoordinate(double u, double a, double b);

/// dx/du at x: (x - a)(b - x) / (b - a), the factor by which a change of the bounded
/// coordinate changes the value; never below 1e-12.
double BoundedScale(double x, double a, double b);

/// Turns one iteration's system into that of coordinates whose change, times `scale`(p),
/// is the change of parameter p: multiplies row and column p of `Normale` (both its parts),
/// `DiagonaleNormale`(p) twice and `Gradiente`(p) by `scale`(p), and with `sensitivities`
/// column p of `Jacobiano` too (entries 1 .. `NumParametri`; entry 0 unused).
void ScaleIterationSystem(RunState& s, const std::vector<double>& scale, bool sensitivities);

} // namespace resivo
