/*
 * Rounds, converts and combines numbers, raising an error where a checked result would not fit its
 * type. Conversions to an integer round with RoundHalfEven before their range is tested; integer
 * arithmetic runs in long long and is narrowed by CheckedInteger; quotients, logarithms and
 * exponentials pass through CheckFinite. No state is shared, so the functions may be called in any
 * order.
 */
#include "common/Numeric.h"

#include "common/Error.h"

#include <cmath>
#include <limits>
#include <string>

namespace resivo
{

double RoundHalfEven(double x)
{
    if (!std::isfinite(x))
    {
        return x;
    }
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff > 0.5)
    {
        return lower + 1.0;
    }
    if (diff < 0.5)
    {
        return lower;
    }
    // An exact half takes the even neighbour, below zero too: -2.5 has lower -3, whose remainder
    // is -1, so -2 is returned.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

double RoundHalfAway(double x)
{
    return std::round(x);
}

double Int(double x)
{
    return std::floor(x);
}

double Fix(double x)
{
    return std::trunc(x);
}

namespace
{

template <class T> T ToInteger(double x, const char* bits)
{
    const double r = RoundHalfEven(x);
    // Tested after rounding and before the cast, which is undefined out of range: for 16 bits
    // 32767.4 passes as 32767, while 32767.5 becomes 32768 and raises.
    if (!std::isfinite(r) || r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
    {
        Raise(ErrorKind::Overflow, std::string("value does not fit ") + bits + " bits");
    }
    return static_cast<T>(r);
}

template <class T> T CheckedInteger(long long r)
{
    if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max())
    {
        Raise(ErrorKind::Overflow, "integer arithmetic out of range");
    }
    return static_cast<T>(r);
}

} // namespace

std::int16_t ToInt16(double x)
{
    return ToInteger<std::int16_t>(x, "16");
}

std::int32_t ToInt32(double x)
{
    return ToInteger<std::int32_t>(x, "32");
}

float ToSingle(double x)
{
    // NaN fails every ordered comparison, so the magnitude test alone would let it through.
    if (!std::isfinite(x) || std::fabs(x) > static_cast<double>(std::numeric_limits<float>::max()))
    {
        Raise(ErrorKind::Overflow, "value does not fit single precision");
    }
    return static_cast<float>(x);
}

float RoundToHundredths(float x)
{
    const double hundredths = RoundHalfEven(static_cast<double>(x) * 100.0);
    return ToSingle(hundredths / 100.0);
}

double CheckFinite(double x, const char* what)
{
    if (!std::isfinite(x))
    {
        Raise(ErrorKind::Overflow, std::string(what) + " is not a finite number");
    }
    return x;
}

double Divide(double a, double b)
{
    if (b == 0.0)
    {
        Raise(ErrorKind::DivisionByZero, "division by zero");
    }
    return CheckFinite(a / b, "quotient");
}

double Sqrt(double x)
{
    // Written as a negation so that NaN is refused too; -0.0 passes.
    if (!(x >= 0.0))
    {
        Raise(ErrorKind::InvalidArgument, "square root of a negative number");
    }
    return std::sqrt(x);
}

double Log(double x)
{
    if (!(x > 0.0))
    {
        Raise(ErrorKind::InvalidArgument, "logarithm of a number not above zero");
    }
    return CheckFinite(std::log(x), "logarithm");
}

double Exp(double x)
{
    // A result too small for a double is finite and passes: Exp(-1000) gives 0.
    return CheckFinite(std::exp(x), "exponential");
}

std::int16_t AddInt16(std::int16_t a, std::int16_t b)
{
    return CheckedInteger<std::int16_t>(static_cast<long long>(a) + b);
}

std::int16_t SubInt16(std::int16_t a, std::int16_t b)
{
    return CheckedInteger<std::int16_t>(static_cast<long long>(a) - b);
}

std::int16_t MulInt16(std::int16_t a, std::int16_t b)
{
    return CheckedInteger<std::int16_t>(static_cast<long long>(a) * b);
}

std::int32_t AddInt32(std::int32_t a, std::int32_t b)
{
    return CheckedInteger<std::int32_t>(static_cast<long long>(a) + b);
}

std::int32_t SubInt32(std::int32_t a, std::int32_t b)
{
    return CheckedInteger<std::int32_t>(static_cast<long long>(a) - b);
}

std::int32_t MulInt32(std::int32_t a, std::int32_t b)
{
    // The largest product, -2147483648 squared, is 2^62 and fits long long, so the check sees the
    // exact value.
    return CheckedInteger<std::int32_t>(static_cast<long long>(a) * b);
}

} // namespace resivo
