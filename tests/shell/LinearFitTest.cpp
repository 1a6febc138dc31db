/*
 * Checks a least-squares fit of y = A + B * x over a range of array indices, and the line values
 * LinVal writes from it. The fit object keeps its results between calls, so several cases run more
 * than one fit on the same object to show what a later fit replaces and what it leaves.
 */
#include "shell/LinearFit.h"

#include "common/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace resivo
{
namespace
{

// Builds an array with the given lower bound; five values from 1 give the bounds 1 to 5.
Array1<double> Values(std::ptrdiff_t lower, const std::vector<double>& values)
{
    Array1<double> a(lower, lower + static_cast<std::ptrdiff_t>(values.size()) - 1);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        a(lower + static_cast<std::ptrdiff_t>(i)) = values[i];
    }
    return a;
}

TEST(LinearFitTest, FitsAStraightLine)
{
    const Array1<double> x = Values(0, {0, 1, 2});
    const Array1<double> y = Values(0, {1, 3, 5});
    LinearFit fit;
    std::int32_t j1 = 0;
    std::int32_t j2 = 2;
    fit.LinFit(x, y, j1, j2);
    EXPECT_DOUBLE_EQ(fit.A(), 1.0);
    EXPECT_DOUBLE_EQ(fit.B(), 2.0);
    EXPECT_DOUBLE_EQ(fit.ChiSq(), 0.0);
    // For x = 0, 1, 2 the sums are n = 3, Sx = 3 and Sxx = 5, so the divisor is 3 * 5 - 3 * 3 = 6.
    // This gives d2A = 5 / 6, d2B = 3 / 6 and R = -3 / sqrt(3 * 5).
    EXPECT_DOUBLE_EQ(fit.d2A(), 5.0 / 6.0);
    EXPECT_DOUBLE_EQ(fit.d2B(), 0.5);
    EXPECT_DOUBLE_EQ(fit.R(), -3.0 / std::sqrt(15.0));
    EXPECT_EQ(fit.N(), 3);
    EXPECT_FALSE(fit.Vertical());
}

TEST(LinearFitTest, ReversedIndicesAreExchangedForTheCaller)
{
    // A slice of 1-based arrays, with a point outside it that must not count.
    const Array1<double> x = Values(1, {0, 1, 2, 3, 100});
    const Array1<double> y = Values(1, {0, 1, 1, 3, -50});
    LinearFit fit;
    std::int32_t j1 = 4;
    std::int32_t j2 = 1;
    fit.LinFit(x, y, j1, j2);
    EXPECT_EQ(j1, 1);
    EXPECT_EQ(j2, 4);
    EXPECT_EQ(fit.N(), 4);
    // Over points 1 to 4 the divisor is 4 * 14 - 6 * 6 = 20, so B = (4 * 12 - 6 * 5) / 20 = 0.9.
    EXPECT_DOUBLE_EQ(fit.B(), 0.9);
    EXPECT_NEAR(fit.A(), -0.1, 1e-12);
    EXPECT_NEAR(fit.ChiSq(), 0.7, 1e-12);

    Array1<double> f(1, 4);
    j1 = 4;
    j2 = 1;
    fit.LinVal(x, y, f, j1, j2);
    EXPECT_EQ(j1, 1);
    // The fourth x is 3, so the line gives -0.1 + 0.9 * 3 = 2.6.
    EXPECT_NEAR(f(4), 2.6, 1e-12);
    Array1<double> tooShort(1, 3);
    EXPECT_THROW(fit.LinVal(x, y, tooShort, j1, j2), RuntimeError);
}

TEST(LinearFitTest, DegenerateFits)
{
    const Array1<double> x = Values(0, {2, 2, 2});
    const Array1<double> y = Values(0, {1, 3, 5});
    LinearFit fit;
    // Set beforehand to tell results that are zeroed from results that are left alone: with equal
    // x values A goes to 0, but ChiSq keeps its 7.
    fit.SetChiSq(7.0);
    fit.SetA(9.0);
    std::int32_t j1 = 0;
    std::int32_t j2 = 2;
    fit.LinFit(x, y, j1, j2);
    EXPECT_EQ(fit.A(), 0.0);
    EXPECT_EQ(fit.B(), 0.0);
    EXPECT_EQ(fit.d2A(), 0.0);
    EXPECT_EQ(fit.R(), 0.0);
    EXPECT_TRUE(fit.Vertical());
    EXPECT_EQ(fit.ChiSq(), 7.0);

    // A later good fit leaves Vertical set; one point only zeroes A and B.
    const Array1<double> good = Values(0, {0, 1, 2});
    fit.LinFit(good, y, j1, j2);
    EXPECT_TRUE(fit.Vertical());
    EXPECT_DOUBLE_EQ(fit.B(), 2.0);
    j1 = j2 = 1;
    fit.LinFit(good, y, j1, j2);
    EXPECT_EQ(fit.A(), 0.0);
    EXPECT_EQ(fit.B(), 0.0);
    // N and d2B still hold the values of the three-point fit before.
    EXPECT_EQ(fit.N(), 3);
    EXPECT_DOUBLE_EQ(fit.d2B(), 0.5);
}

TEST(LinearFitTest, IndicesOutsideTheArraysRaise)
{
    const Array1<double> x = Values(0, {0, 1, 2});
    LinearFit fit;
    std::int32_t j1 = 0;
    std::int32_t j2 = 3;
    EXPECT_THROW(fit.LinFit(x, x, j1, j2), RuntimeError);
}

} // namespace
} // namespace resivo
