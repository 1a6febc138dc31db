#include "engine/IterativeSolver.h"
#include "engine/SquareMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace resivo
{
namespace
{

/// A symmetric, diagonally dominant matrix (margin 1) in the working part; the strict upper
/// triangle holds `upper`.
SquareMatrix DominantMatrix(int n, double upper)
{
    SquareMatrix a(n);
    std::uint32_t seed = 12345;
    const auto next = [&]
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 16777216.0 - 0.5; // -0.5 .. 0.5
    };
    std::vector<double> rowSum(n + 1, 0.0);
    for (int i = 1; i <= n; ++i)
    {
        for (int j = 1; j < i; ++j)
        {
            a(i, j) = next();
            rowSum[i] += std::abs(a(i, j));
            rowSum[j] += std::abs(a(i, j));
            a(j, i) = upper;
        }
    }
    for (int i = 1; i <= n; ++i)
    {
        a(i, i) = rowSum[i] + 1 + 0.5 * (next() + 0.5);
    }
    return a;
}

/// Gaussian elimination on the full symmetric matrix of the working part.
std::vector<double> DenseSolve(const SquareMatrix& a, const std::vector<double>& b)
{
    const int n = a.Size();
    std::vector<std::vector<double>> m(n, std::vector<double>(n + 1));
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < n; ++j)
        {
            m[i][j] = a.Working(i + 1, j + 1);
        }
        m[i][n] = b[i];
    }
    for (int k = 0; k < n; ++k)
    {
        for (int i = k + 1; i < n; ++i)
        {
            const double f = m[i][k] / m[k][k];
            for (int j = k; j <= n; ++j)
            {
                m[i][j] -= f * m[k][j];
            }
        }
    }
    std::vector<double> x(n);
    for (int i = n - 1; i >= 0; --i)
    {
        double s = m[i][n];
        for (int j = i + 1; j < n; ++j)
        {
            s -= m[i][j] * x[j];
        }
        x[i] = s / m[i][i];
    }
    return x;
}

double RmsResidual(const SquareMatrix& a, const Array1<double>& x, const Array1<double>& b)
{
    const int n = a.Size();
    double sum = 0;
    for (int i = 1; i <= n; ++i)
    {
        double r = b(i);
        for (int j = 1; j <= n; ++j)
        {
            r -= a.Working(i, j) * x(j);
        }
        sum += r * r;
    }
    return std::sqrt(sum / n);
}

TEST(IterativeSolverTest, MeetsItsStopRuleAndAgreesWithADenseSolve)
{
    const int n = 50;
    const SquareMatrix a = DominantMatrix(n, 0);
    Array1<double> b(1, n);
    std::vector<double> bv(n);
    for (int i = 1; i <= n; ++i)
    {
        b(i) = bv[i - 1] = std::sin(0.7 * i) + 0.1 * i;
    }

    // The root-mean-square residual after the first step, from x = 0.
    Array1<double> once(1, n);
    double rho = 0;
    double pq = 0;
    std::vector<double> p(n + 1);
    std::vector<double> q(n + 1, 0.0);
    for (int i = 1; i <= n; ++i)
    {
        p[i] = b(i) / a(i, i);
        rho += b(i) * p[i];
    }
    for (int i = 1; i <= n; ++i)
    {
        for (int j = 1; j <= n; ++j)
        {
            q[i] += a.Working(i, j) * p[j];
        }
        pq += p[i] * q[i];
    }
    for (int i = 1; i <= n; ++i)
    {
        once(i) = rho / pq * p[i];
    }
    const double first = RmsResidual(a, once, b);

    Array1<double> x(1, n);
    const int steps = RisolviIterativo(a, n, x, b);
    EXPECT_GT(steps, 1);
    EXPECT_LT(steps, 600);
    const double residual = RmsResidual(a, x, b);
    EXPECT_LT(residual, first / 50 * 1.000001);

    // The smallest eigenvalue is at least 1, so the error is at most the residual's norm.
    const std::vector<double> exact = DenseSolve(a, bv);
    double error = 0;
    for (int i = 1; i <= n; ++i)
    {
        error += (x(i) - exact[i - 1]) * (x(i) - exact[i - 1]);
    }
    EXPECT_LE(std::sqrt(error), residual * std::sqrt(n));

    // The strict upper triangle is not part of the system.
    const SquareMatrix garbage = DominantMatrix(n, std::numeric_limits<double>::quiet_NaN());
    Array1<double> y(1, n);
    EXPECT_EQ(RisolviIterativo(garbage, n, y, b), steps);
    for (int i = 1; i <= n; ++i)
    {
        EXPECT_EQ(y(i), x(i));
    }
}

// The residual of conjugate gradients need not fall at every step. On a system like an
// inversion's (the products of 40 smooth sensitivities over 60 blocks, plus a small roughness
// of neighbours) it grows at the second step: stopped there, the solution is far from solved.
// The solver goes on to its own rule instead; the stop at the first growth is kept only
// where asked for.
TEST(IterativeSolverTest, AResidualThatGrowsOnTheWayDoesNotEndTheSolution)
{
    const int n = 60;
    SquareMatrix a(n);
    for (int i = 1; i <= n; ++i)
    {
        for (int j = 1; j <= i; ++j)
        {
            for (int k = 1; k <= 40; ++k)
            {
                const double centre = 1.5 * k;
                a(i, j) += std::exp(-std::pow(i - centre, 2) / (20.0 + k)) *
                           std::exp(-std::pow(j - centre, 2) / (20.0 + k));
            }
        }
    }
    const double alpha = 1e-3;
    for (int i = 1; i <= n; ++i)
    {
        a(i, i) += alpha * (i == 1 || i == n ? 1 : 2);
        if (i > 1)
        {
            a(i, i - 1) -= alpha;
        }
    }
    Array1<double> b(1, n);
    std::vector<double> bv(n);
    for (int i = 1; i <= n; ++i)
    {
        b(i) = bv[i - 1] = std::cos(1.3 * i) + 0.2 * i / n;
    }
    Array1<double> x(1, n);
    const int steps = RisolviIterativo(a, n, x, b);
    Array1<double> y(1, n);
    const int stoppedAt = RisolviIterativo(a, n, y, b, true);
    EXPECT_EQ(stoppedAt, 2);
    EXPECT_GT(steps, 10);
    const std::vector<double> exact = DenseSolve(a, bv);
    double errorSolved = 0;
    double errorStopped = 0;
    for (int i = 1; i <= n; ++i)
    {
        errorSolved += std::pow(x(i) - exact[i - 1], 2);
        errorStopped += std::pow(y(i) - exact[i - 1], 2);
    }
    EXPECT_GT(RmsResidual(a, y, b), 10 * RmsResidual(a, x, b));
    EXPECT_LT(errorSolved, errorStopped / 10);
}

TEST(IterativeSolverTest, ZeroResidualEndsWithoutZeroOverZero)
{
    const SquareMatrix a = DominantMatrix(10, 0);
    Array1<double> b(1, 10);
    Array1<double> x(1, 10);
    EXPECT_EQ(RisolviIterativo(a, 10, x, b), 0);
    for (double v : x)
    {
        EXPECT_EQ(v, 0);
    }

    // A diagonal system is solved exactly by the first step; the next would divide 0 by 0.
    SquareMatrix d(2);
    d(1, 1) = 2;
    d(2, 2) = 4;
    Array1<double> rhs(1, 2);
    rhs(1) = 2;
    rhs(2) = 4;
    Array1<double> sol(1, 2);
    EXPECT_EQ(RisolviIterativo(d, 2, sol, rhs), 1);
    EXPECT_EQ(sol(1), 1);
    EXPECT_EQ(sol(2), 1);
}

} // namespace
} // namespace resivo
