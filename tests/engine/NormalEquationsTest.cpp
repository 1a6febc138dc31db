/*
 * Checks how the equations of one inversion step are assembled, regularized and solved, on small
 * block grids with a generated Jacobian. Grid prepares the state; the routines under test then add
 * roughness or damping, form the right-hand side and solve directly or by iteration, as Full
 * selects. One square matrix serves two purposes: its strict upper triangle keeps the reference
 * values, while the lower triangle and the diagonal are the working part that regularization
 * changes. Solving again therefore relies on the upper triangle and DiagonaleNormale, and tests
 * copy the matrix before a call that alters it.
 */
#include "engine/NormalEquations.h"
#include "engine/IterativeSolver.h"
#include "engine/Sensitivities.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace resivo
{
namespace
{

/// A grid of `columns` x `rows` blocks with J'WJ from a reproducible Jacobian of 2P data, so
/// that the normal matrix is positive definite; smoothness weights and `PesiBase` vary by block.
RunState Grid(std::int32_t columns, std::int32_t rows, std::int16_t kind)
{
    RunState s;
    s.ColonneParametri = columns;
    s.RigheParametri = rows;
    s.NumParametri = columns * rows;
    s.NumDati = 2 * s.NumParametri;
    s.TipoRugosita = kind;
    s.EsponentePesi = 0.25;
    s.Smorzamento = 0.5;
    s.Alfa = 1;
    // The sizes must be set before this call, and the Jacobian can be filled only after it.
    AllocateInversionArrays(s);
    std::uint32_t seed = 77;
    const auto next = [&]
    {
        // Unsigned arithmetic wraps at 2^32, so the sequence is the same on every run. The top 24
        // bits divided by 2^24 lie in [0, 1), which makes each draw lie in [-0.5, 0.5). Changing
        // the number or order of draws changes the whole test system.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
    };
    Array1<double> d(1, s.NumDati);
    Array1<double> F(1, s.NumDati);
    Array1<double> w(1, s.NumDati);
    for (std::int32_t k = 1; k <= s.NumDati; ++k)
    {
        for (std::int32_t p = 1; p <= s.NumParametri; ++p)
        {
            // Adding 2 where k is p or p + P puts two strong diagonals into the Jacobian, one in
            // each half of the data. They outweigh the random part and keep the columns
            // independent.
            s.Jacobiano(k, p) = next() + (k == p || k == p + s.NumParametri ? 2 : 0);
        }
        d(k) = next();
        // Data weights stay between 1.5 and 2.5, so they cannot spoil positive definiteness.
        w(k) = 2 + next();
    }
    MatriceNormale(s, d, F, w);
    s.PesiOrizzontali.Redim(1, s.NumParametri);
    s.PesiVerticali.Redim(1, s.NumParametri);
    s.PesiBase.Redim(1, s.NumParametri);
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        s.PesiOrizzontali(p) = 1 + 0.1 * p;
        s.PesiVerticali(p) = 2 - 0.05 * p;
        s.PesiBase(p) = 0.5 + 0.25 * p;
    }
    return s;
}

Array1<double> Vector(std::int32_t n, double first, double step)
{
    Array1<double> m(1, n);
    for (std::int32_t p = 1; p <= n; ++p)
    {
        m(p) = first + step * (p - 1);
    }
    return m;
}

std::vector<double> Values(const Array1<double>& a)
{
    return std::vector<double>(a.begin(), a.end());
}

/// The strict upper triangle of `Normale`.
std::vector<double> Reference(const RunState& s)
{
    std::vector<double> upper;
    for (std::int32_t i = 1; i <= s.NumParametri; ++i)
    {
        for (std::int32_t j = i + 1; j <= s.NumParametri; ++j)
        {
            // Row i below column j addresses the upper triangle; swapping the indices would read
            // the working part instead.
            upper.push_back(s.Normale(i, j));
        }
    }
    return upper;
}

TEST(NormalEquationsTest, EachSolutionStartsAgainFromTheReferenceTriangle)
{
    for (std::int16_t kind : {1, 2})
    {
        for (std::int16_t full : {0, -1})
        {
            RunState fresh = Grid(3, 2, kind);
            fresh.Full = full;
            const Array1<double> m = Vector(6, 0.3, -0.2);
            const std::vector<double> upper = Reference(fresh);
            std::vector<double> alone[2];
            for (int k = 0; k < 2; ++k)
            {
                // Each reference solution gets its own copy of the state, so nothing left over
                // from an earlier solve can reach it.
                RunState s = fresh;
                s.Alfa = k == 0 ? 1 : 100;
                RisolviEquazioniNormali(s, m);
                alone[k] = Values(s.Soluzione);
            }
            // Grid sets Alfa to 1, so this first solve must match alone[0]. Raising Alfa to 100 on
            // the same state must then match alone[1] bit for bit; roughness left in the working
            // part from the first solve would change the result.
            RunState s = fresh;
            RisolviEquazioniNormali(s, m);
            EXPECT_EQ(Values(s.Soluzione), alone[0]) << kind << full;
            s.Alfa = 100;
            RisolviEquazioniNormali(s, m);
            EXPECT_EQ(Values(s.Soluzione), alone[1]) << kind << full;
            EXPECT_NE(alone[0], alone[1]);
            EXPECT_EQ(Reference(s), upper) << "the reference triangle is never written";
        }
    }
}

TEST(NormalEquationsTest, SmoothnessAndDampingTerms)
{
    // A constant m adds nothing in the smoothness form and has no roughness.
    {
        RunState s = Grid(3, 2, 2);
        // Equal neighbours have differences of exactly zero, so the comparisons can be exact
        // whatever the weights are.
        const Array1<double> m = Vector(6, 4.6, 0);
        TerminiNotiRugosita(s, m);
        EXPECT_EQ(Values(s.TerminiNotiRegolarizzati), Values(s.Gradiente));
        EXPECT_EQ(NormaModello(s, m), 0);
    }
    // One block column: vertical pairs only. A single block: no roughness at all.
    for (const auto& [columns, rows] : {std::pair{1, 3}, std::pair{1, 1}})
    {
        RunState s = Grid(columns, rows, 2);
        s.Alfa = 3;
        const SquareMatrix before = s.Normale;
        AggiungiRugosita(s);
        const Array1<double> m = Vector(s.NumParametri, 1, 0.5);
        double norm = 0;
        for (std::int32_t p = 1; p <= s.NumParametri; ++p)
        {
            double diagonal = 0;
            // Block p shares one pair with the block above (weight p - 1) and one with the block
            // below (weight p), and the end blocks lack one of them. With three rows the weights
            // are 1.95 and 1.9, so with Alfa 3 the diagonals gain 11.4075, 22.2375 and 10.83. A
            // single block has no pair and gains nothing.
            for (std::int32_t q : {p - 1, p})
            {
                if (q >= 1 && q < s.NumParametri)
                {
                    diagonal += 3 * s.PesiVerticali(q) * s.PesiVerticali(q);
                }
            }
            EXPECT_DOUBLE_EQ(s.Normale(p, p), before(p, p) + diagonal) << p;
            if (p < s.NumParametri)
            {
                // The coupling between neighbours is subtracted in the lower triangle, with the
                // same product that each of the two diagonals gains. That is why a constant model
                // is not penalized.
                const double b = 3 * s.PesiVerticali(p) * s.PesiVerticali(p);
                EXPECT_DOUBLE_EQ(s.Normale(p + 1, p), before(p + 1, p) - b);
                norm += std::pow(-0.5 * s.PesiVerticali(p), 2);
            }
        }
        EXPECT_DOUBLE_EQ(NormaModello(s, m), 3 * norm);
        TerminiNotiRugosita(s, m);
        if (s.NumParametri == 1)
        {
            EXPECT_EQ(s.Normale(1, 1), before(1, 1));
            EXPECT_EQ(s.TerminiNotiRegolarizzati(1), s.Gradiente(1));
        }
    }
    // Damping: PesiBase^2 D^(2e) in the matrix and the right-hand side, D^e alone in the norm.
    {
        RunState s = Grid(2, 2, 1);
        s.Alfa = 7;
        const SquareMatrix before = s.Normale;
        const Array1<double> m = Vector(4, 2, 1);
        AggiungiSmorzamento(s);
        TerminiNoti(s, m);
        double norm = 0;
        for (std::int32_t p = 1; p <= 4; ++p)
        {
            const double D = s.DiagonaleNormale(p);
            // Grid sets the exponent e to 0.25, so D^(2e) is the square root of D. For block 1
            // PesiBase is 0.75, which makes c equal to 0.5625 times that root.
            const double c = s.PesiBase(p) * s.PesiBase(p) * std::pow(D, 0.5);
            EXPECT_DOUBLE_EQ(s.Normale(p, p), before(p, p) + 7 * c);
            EXPECT_DOUBLE_EQ(s.TerminiNotiRegolarizzati(p), s.Gradiente(p) - 7 * c * m(p));
            norm += std::pow(std::pow(D, 0.25) * m(p), 2);
        }
        EXPECT_DOUBLE_EQ(NormaModello(s, m), 7 * norm);
    }
}

TEST(NormalEquationsTest, WeightedDifferencesAndPowerWeightsFollowTheBlockGrid)
{
    RunState s = Grid(3, 2, 2); // blocks 1 2 | 3 4 | 5 6, down each block column
    const Array1<double> m = Vector(6, 1, 1);
    Array1<double> h(1, 6);
    Array1<double> v(1, 6);
    // The row count goes in before the column count. Blocks are numbered down each column, so the
    // right-hand neighbour of p is p + 2 and the lower one is p + 1; with m = 1 to 6 the
    // differences are -2 and -1.
    DifferenzePesate(m, h, v, 2, 3, s.PesiOrizzontali, s.PesiVerticali);
    for (std::int32_t p = 1; p <= 6; ++p)
    {
        // Blocks 5 and 6 have no column to their right, and even-numbered blocks have no row
        // below, so their differences must be zero.
        EXPECT_DOUBLE_EQ(h(p), p <= 4 ? -2 * s.PesiOrizzontali(p) : 0) << p;
        EXPECT_DOUBLE_EQ(v(p), p % 2 == 1 ? -1 * s.PesiVerticali(p) : 0) << p;
    }

    // SmoothnessWeights overwrites the weights used above, so the differences have to be checked
    // first. The copy shows that the bottom blocks, which have no vertical pair, keep their old
    // vertical weight.
    const std::vector<double> before = Values(s.PesiVerticali);
    SmoothnessWeights(s);
    const Array1<double>& D = s.DiagonaleNormale;
    for (std::int32_t k = 1; k <= 6; ++k)
    {
        if (k <= 4)
        {
            EXPECT_DOUBLE_EQ(s.PesiOrizzontali(k),
                             std::pow((D(k) + D(k + 2)) / 2, 0.25) * s.PesiBase(k));
        }
        EXPECT_DOUBLE_EQ(s.PesiVerticali(k),
                         k % 2 == 1 ? std::pow((D(k) + D(k + 1)) / 2, 0.25) * s.PesiBase(k)
                                    : before[k - 1]);
    }
}

/// Entry (i, j) of the symmetric matrix of the working part.
std::vector<double> Product(const SquareMatrix& A, const Array1<double>& x)
{
    std::vector<double> y(static_cast<std::size_t>(A.Size()), 0.0);
    for (std::int32_t i = 1; i <= A.Size(); ++i)
    {
        for (std::int32_t j = 1; j <= A.Size(); ++j)
        {
            // Working also serves entries above the diagonal from the working part, so the
            // reference values stored there do not enter the product.
            y[i - 1] += A.Working(i, j) * x(j);
        }
    }
    return y;
}

double Rms(const std::vector<double>& v)
{
    double sum = 0;
    for (double x : v)
    {
        sum += x * x;
    }
    return std::sqrt(sum / static_cast<double>(v.size()));
}

TEST(NormalEquationsTest, DirectAndIterativeSolutionsAgree)
{
    // Plain Gauss-Newton step (Alfa = lambda = 0) of a small well-conditioned system.
    RunState s = Grid(2, 2, 2);
    s.Alfa = 0;
    s.Smorzamento = 0;
    // With a zero model and no regularization the right-hand side is just the gradient, which is
    // why b below can stand for it.
    const Array1<double> m = Vector(4, 0, 0);
    s.Full = -1;
    RisolviEquazioniNormali(s, m);
    // A copy is needed because the second solve writes its result into the same Soluzione.
    const Array1<double> direct = s.Soluzione;
    s.Full = 0;
    RisolviEquazioniNormali(s, m);
    const Array1<double> iterative = s.Soluzione;

    // The system as the solver sees it: D on the diagonal, the reference copy elsewhere.
    SquareMatrix A(4);
    for (std::int32_t i = 1; i <= 4; ++i)
    {
        for (std::int32_t j = 1; j <= i; ++j)
        {
            // The matrix is rebuilt from the reference values because the solves have already used
            // the working part of Normale. For j below i, Normale(j, i) is the upper entry that
            // mirrors (i, j).
            A(i, j) = i == j ? s.DiagonaleNormale(i) : s.Normale(j, i);
        }
    }
    const Array1<double>& b = s.Gradiente;
    std::vector<double> r = Product(A, direct);
    for (std::int32_t i = 1; i <= 4; ++i)
    {
        EXPECT_NEAR(r[i - 1], b(i), 1e-10 * std::abs(b(i))) << i;
    }

    // The iterative solution meets the stop rule: its root-mean-square residual is below
    // 1/50 of the first step's. The first step from 0: r1 = b - a S z, z = b / diag.
    Array1<double> z(1, 4);
    double rho = 0;
    for (std::int32_t i = 1; i <= 4; ++i)
    {
        z(i) = b(i) / A(i, i);
        rho += b(i) * z(i);
    }
    const std::vector<double> q = Product(A, z);
    double pq = 0;
    for (std::int32_t i = 1; i <= 4; ++i)
    {
        pq += z(i) * q[i - 1];
    }
    std::vector<double> first(4);
    for (std::int32_t i = 1; i <= 4; ++i)
    {
        // This is the first step of conjugate gradients with diagonal scaling: the step length is
        // b.z / z.Sz, here rho / pq.
        first[i - 1] = b(i) - rho / pq * q[i - 1];
    }
    r = Product(A, iterative);
    for (std::int32_t i = 1; i <= 4; ++i)
    {
        r[i - 1] = b(i) - r[i - 1];
    }
    EXPECT_LT(Rms(r), Rms(first) / 50);
    // Its error is bounded by the residual over the smallest eigenvalue, which Gershgorin's
    // discs bound from below.
    double lowest = std::numeric_limits<double>::infinity();
    for (std::int32_t i = 1; i <= 4; ++i)
    {
        double off = 0;
        for (std::int32_t j = 1; j <= 4; ++j)
        {
            off += i == j ? 0 : std::abs(A.Working(i, j));
        }
        // Each Gershgorin disc is centred on a diagonal entry with the sum of the absolute
        // off-diagonal entries as its radius, so its left edge is the diagonal minus that sum. The
        // smallest left edge lies at or below every eigenvalue.
        lowest = std::min(lowest, A(i, i) - off);
    }
    ASSERT_GT(lowest, 0) << "the test system must be diagonally dominant";
    double error = 0;
    for (std::int32_t i = 1; i <= 4; ++i)
    {
        error += std::pow(iterative(i) - direct(i), 2);
    }
    // The left side is a Euclidean length, while Rms divides by the count first. For four blocks
    // the two differ by the square root of 4, hence the factor 2. A grid of another size would
    // need another factor.
    EXPECT_LE(std::sqrt(error), 2 * Rms(r) / lowest);
}

TEST(NormalEquationsTest, CholeskyRefusesAMatrixThatIsNotPositiveDefinite)
{
    // [4 2 1; 2 5 1; 1 1 c]: the third pivot is c - 0.3125, exactly.
    for (double corner : {0.3125, 0.25, std::nan(""), HUGE_VAL})
    {
        SquareMatrix A(3);
        // Only the lower triangle and the diagonal are filled. The first two pivots are both 4, so
        // the refusal has to come from block 3.
        A(1, 1) = 4;
        A(2, 1) = 2;
        A(2, 2) = 5;
        A(3, 1) = 1;
        A(3, 2) = 1;
        A(3, 3) = corner;
        try
        {
            FattorizzaCholesky(A, 3);
            // Reached only if the factorization returns normally, so a missing exception fails the
            // test instead of passing unnoticed.
            ADD_FAILURE() << "corner " << corner << " accepted";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::InvalidArgument);
            EXPECT_THAT(e.Description(), ::testing::HasSubstr("of block 3"));
            EXPECT_THAT(e.Description(), ::testing::EndsWith("matrix not positive definite"));
        }
    }
}

} // namespace
} // namespace resivo
