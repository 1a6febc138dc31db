#pragma once

#include <utility>

namespace resivo
{

/// a when a > b, else b (b on ties).
template <class T> T MaxVar(const T& a, const T& b)
{
    return a > b ? a : b;
}

/// a when a < b, else b (b on ties).
template <class T> T MinVar(const T& a, const T& b)
{
    return a < b ? a : b;
}

namespace detail
{
/// Orders three copies ascending by the three exchange steps the callers rely on.
template <class T> void OrderThree(T& a, T& b, T& c)
{
    if (a >= b)
    {
        std::swap(a, b);
    }
    if (b >= c)
    {
        std::swap(b, c);
    }
    if (a >= b)
    {
        std::swap(a, b);
    }
}
} // namespace detail

/// Largest of three values; the caller's values are not changed.
template <class T> T Max3Var(T a, T b, T c)
{
    detail::OrderThree(a, b, c);
    return c;
}

/// Smallest of three values; the caller's values are not changed.
template <class T> T Min3Var(T a, T b, T c)
{
    detail::OrderThree(a, b, c);
    return a;
}

/// Exchanges two values.
template <class T> void ScambiaVar(T& a, T& b)
{
    std::swap(a, b);
}

} // namespace resivo
