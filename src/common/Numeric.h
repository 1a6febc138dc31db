#pragma once

#include <cstdint>

namespace resivo
{

/// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
/// A non-finite value is returned as it is.
double RoundHalfEven(double x);

/// Nearest whole number, a half going away from zero (2.5 -> 3, -2.5 -> -3).
double RoundHalfAway(double x);

/// The largest whole number not above x (Int: -2.5 -> -3).
double Int(double x);

/// x without its fraction (Fix: -2.5 -> -2).
double Fix(double x);

/// Rounds half to even and converts to 16 bits; a value out of range or not finite raises
/// the overflow error.
std::int16_t ToInt16(double x);

/// Rounds half to even and converts to 32 bits; out of range or not finite raises overflow.
std::int32_t ToInt32(double x);

/// Converts to single precision; a finite value beyond the single range, or a non-finite
/// one, raises the overflow error.
float ToSingle(double x);

/// Two-decimal spacing: the number of hundredths is counted in double from the single
/// value, rounded half to even, and the result stored as single (2.125 -> 2.12).
float RoundToHundredths(float x);

/// a / b; b = 0 raises the division-by-zero error and a non-finite quotient the overflow error.
double Divide(double a, double b);

/// Square root; a negative argument raises the invalid-argument error.
double Sqrt(double x);

/// Natural logarithm; an argument not above 0 raises the invalid-argument error.
double Log(double x);

/// e to the x; a result beyond the double range raises the overflow error.
double Exp(double x);

/// Raises the overflow error unless x is finite; returns x. `what` names the quantity.
double CheckFinite(double x, const char* what = "value");

/// 16-bit and 32-bit arithmetic that raises the overflow error instead of wrapping.
std::int16_t AddInt16(std::int16_t a, std::int16_t b);
std::int16_t SubInt16(std::int16_t a, std::int16_t b);
std::int16_t MulInt16(std::int16_t a, std::int16_t b);
std::int32_t AddInt32(std::int32_t a, std::int32_t b);
std::int32_t SubInt32(std::int32_t a, std::int32_t b);
std::int32_t MulInt32(std::int32_t a, std::int32_t b);

} // namespace resivo
