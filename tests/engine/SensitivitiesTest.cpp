/*
 * Checks the sensitivities, the normal matrix with its gradient, the misfit and the reweighting
 * against values worked out independently of the engine. The Jacobian test runs the forward
 * calculation on a small generated section and compares the result with finite differences. The
 * other tests fill their arrays directly, without a control file, and redo the sums in the test
 * itself. The engine's arrays count from 1 and the literal tables from 0, hence the shifts by one
 * between them.
 */
#include "EngineFiles.h"

#include "engine/Forward.h"
#include "engine/Sensitivities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

namespace resivo::test
{
namespace
{

/// Block holding cell (column, row).
std::int32_t BlockOfCell(const RunState& s, int column, int row)
{
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        // Both limits are inclusive, so a block one cell wide has the same first and last column.
        if (column >= s.PrimaColonnaBlocco(p) && column <= s.UltimaColonnaBlocco(p) &&
            row >= s.PrimaRigaBlocco(p) && row <= s.UltimaRigaBlocco(p))
        {
            return p;
        }
    }
    // Blocks count from 1, so 0 means that no block holds the cell; the Jacobian test asserts
    // against it before using the number as an index.
    return 0;
}

TEST(SensitivitiesTest, JacobianMatchesCentralDifferences)
{
    // 24 electrodes, F 6: 54 x 8 blocks; dipole-dipole a = 1, n = 1 .. 6; 100 ohm m with
    // 10 ohm m in cell columns 22 - 29 and cell rows 2 - 3.
    ControlDescription d;
    d.electrodes = 24;
    d.celleZPrimoPiano = 6;
    d.profonditaEsplorazione = 6;
    // The upper limits are one past the last cell: 22 to 30 covers cells 22 - 29, and 2 to 4
    // covers cells 2 - 3.
    d.start = ModelBlock::Uniform(100, {ModelRectangle{10, 22, 30, 2, 4}});
    d.data = DipoleDipole(24, 6);
    RunState s = PreparedInversion(d, "jacobian.ctl");
    ASSERT_EQ(s.NumParametri, 432);
    // Level n of 24 electrodes has 22 - n dipole pairs, so six levels give 21 + 20 + 19 + 18 + 17
    // + 16 = 111.
    ASSERT_EQ(s.NumDati, 111);
    s.FlagSensibilita = 1;
    CalcoloDiretto(s);
    const Array1<double> R = s.RispostaModello;

    // Each datum's sensitivities sum to the derivative of scaling every cell: -R.
    double largestSum = 0;
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        double sum = 0;
        for (std::int32_t p = 1; p <= s.NumParametri; ++p)
        {
            sum += s.Jacobiano(i, p);
        }
        EXPECT_NEAR(sum, -R(i), 1e-9 * std::abs(R(i))) << "datum " << i;
        largestSum = std::max(largestSum, std::abs(sum + R(i)) / std::abs(R(i)));
    }

    // Each block costs two forward runs, so seven of the 432 are sampled: 14 runs in place of 864.
    const std::vector<std::int32_t> blocks = {
        1,                            // top left corner
        s.NumParametri,               // bottom right corner
        BlockOfCell(s, 25, 2),        // inside the body
        BlockOfCell(s, 32, s.NZ - 1), // deep, central
        BlockOfCell(s, 12, 1),        // central zone, at the surface
        BlockOfCell(s, 40, 4),        //
        BlockOfCell(s, 50, 6),        //
    };
    // The perturbed runs work on t with the sensitivities switched off; s keeps the Jacobian to
    // compare with and the parameters to restore from.
    RunState t = s;
    t.FlagSensibilita = 0;
    const double h = 1e-4;
    double largest = 0;
    for (std::int32_t b : blocks)
    {
        ASSERT_GT(b, 0);
        // Scaling by exp(h) and exp(-h) is a step of h in the logarithm, so the quotient below is
        // the derivative by the logarithm of the parameter, as the Jacobian holds it.
        t.Parametri(b) = s.Parametri(b) * std::exp(h);
        CalcoloDiretto(t);
        // Copied, because the second run overwrites the responses in t.
        const Array1<double> plus = t.RispostaModello;
        t.Parametri(b) = s.Parametri(b) * std::exp(-h);
        CalcoloDiretto(t);
        // Restored before the next block, so that one parameter at a time differs from s.
        t.Parametri(b) = s.Parametri(b);
        for (std::int32_t i = 1; i <= s.NumDati; ++i)
        {
            const double difference = (plus(i) - t.RispostaModello(i)) / (2 * h);
            // The error of a central difference goes with h squared, about 1e-8 here, which stays
            // under the bound of 1e-7.
            EXPECT_NEAR(difference, s.Jacobiano(i, b), 1e-7 * std::abs(R(i)))
                << "block " << b << ", datum " << i;
            largest = std::max(largest, std::abs(difference - s.Jacobiano(i, b)) / std::abs(R(i)));
        }
    }
    // The values, for comparison with the planning estimates.
    std::cout << "largest |J - differences| / |R| " << largest << "; largest |sum J + R| / |R| "
              << largestSum << "\n";
}

/// Reproducible values in -0.5 .. 0.5.
struct Sequence
{
    std::uint32_t seed = 2024;
    double operator()()
    {
        // Unsigned arithmetic wraps at 2^32, so the sequence repeats exactly from run to run. The
        // shift keeps the upper 24 bits, and dividing by 2^24 gives 0 up to just below 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
    }
};

TEST(SensitivitiesTest, NormalMatrixAndGradientAreTheWeightedProducts)
{
    RunState s;
    s.NumDati = 9;
    s.NumParametri = 6;
    AllocateInversionArrays(s);
    Sequence next;
    Array1<double> d(1, 9);
    Array1<double> F(1, 9);
    Array1<double> w(1, 9);
    for (std::int32_t k = 1; k <= 9; ++k)
    {
        for (std::int32_t p = 1; p <= 6; ++p)
        {
            // The factor is 10, 100, 1 for p = 1, 2, 3 and again for 4, 5, 6, so the columns
            // differ widely in size and each entry needs a tolerance of its own.
            s.Jacobiano(k, p) = next() * std::pow(10.0, p % 3);
        }
        d(k) = next();
        F(k) = next();
        w(k) = 1 + next();
    }
    MatriceNormale(s, d, F, w);
    for (std::int32_t i = 1; i <= 6; ++i)
    {
        long double g = 0;
        // The sum of the absolute terms sets the tolerance, since the signed sum may cancel to
        // almost 0 while its rounding error follows the size of the terms.
        long double gScale = 0;
        for (std::int32_t k = 1; k <= 9; ++k)
        {
            const long double term = (d(k) - F(k)) * w(k) * s.Jacobiano(k, i);
            g += term;
            gScale += std::abs(term);
        }
        EXPECT_NEAR(s.Gradiente(i), static_cast<double>(g), 1e-13 * static_cast<double>(gScale));
        for (std::int32_t j = 1; j <= 6; ++j)
        {
            long double sum = 0;
            long double scale = 0;
            for (std::int32_t k = 1; k <= 9; ++k)
            {
                const long double term =
                    static_cast<long double>(s.Jacobiano(k, i)) * s.Jacobiano(k, j) * w(k);
                sum += term;
                scale += std::abs(term);
            }
            EXPECT_NEAR(s.Normale(i, j), static_cast<double>(sum),
                        1e-13 * static_cast<double>(scale))
                << i << ", " << j;
            // Compared exactly: both halves of the matrix must hold the same value to the last
            // bit.
            EXPECT_EQ(s.Normale(i, j), s.Normale(j, i));
        }
        EXPECT_EQ(s.DiagonaleNormale(i), s.Normale(i, i));
    }
}

TEST(SensitivitiesTest, MisfitIsTheWeightedSumOfSquares)
{
    Array1<double> d(1, 3);
    Array1<double> F(1, 3);
    Array1<double> w(1, 3);
    // Each row is d, F, w. The values and their products are exact in binary, so the total 1 + 0 +
    // 2.25 = 3.25 can be compared without a tolerance.
    const double values[3][3] = {{1, 0.5, 4}, {2, 2, 100}, {-1, 2, 0.25}};
    for (int i = 0; i < 3; ++i)
    {
        d(i + 1) = values[i][0];
        F(i + 1) = values[i][1];
        w(i + 1) = values[i][2];
    }
    EXPECT_EQ(ErroreQuadratico(3, d, F, w), 4 * 0.25 + 0 + 0.25 * 9);
    EXPECT_EQ(ErroreQuadratico(0, d, F, w), 0);
}

TEST(SensitivitiesTest, ReweightingKeepsEqualResidualsAndCapsRaisedWeights)
{
    // The normalised residual is |d - F| sqrt(w): in the first case 0.5 x 1, 1 x 0.5 and 0.05 x
    // 10, each 0.5. In the capped case S1 and S2 sum it under the old and the new weights, a is
    // (S1 / S2)^2, and the second weight ends at 25/9 x 1/4 = 25/36.
    struct Case
    {
        const char* name;
        std::vector<double> residuals; // d - F, with F = 0
        std::vector<double> weights;
        std::vector<double> start;    // w0
        std::vector<double> expected; // weights after one pass; empty: unchanged
        double concluded;             // from 0
    };
    // Equal normalised residuals e: weights unchanged, concluded exactly when e <= 1.
    const std::vector<Case> cases = {
        {"e = 0.5", {0.5, -1, 0.05}, {1, 0.25, 100}, {1, 0.25, 100}, {}, 1},
        {"e = 1", {1, -2, 0.1}, {1, 0.25, 100}, {1, 0.25, 100}, {}, 1},
        {"e = 3", {3, -6, 0.3}, {1, 0.25, 100}, {1, 0.25, 100}, {}, 0},
        // Residuals 1 and 4 (weights 1): S1 = 5, new weights 1 and 1/4, S2 = 1 + 2, a = 25/9;
        // the first would rise to 25/9 and is capped at its start, 1.
        {"capped", {1, 4}, {1, 1}, {1, 1}, {1, 25.0 / 36}, 0},
        {"all residuals zero", {0, 0, 0}, {1, 4, 9}, {1, 4, 9}, {}, 1},
    };
    for (const Case& c : cases)
    {
        const auto n = static_cast<std::int32_t>(c.residuals.size());
        Array1<double> d(1, n);
        Array1<double> F(1, n);
        Array1<double> w(1, n);
        Array1<double> w0(1, n);
        for (std::int32_t i = 1; i <= n; ++i)
        {
            d(i) = c.residuals[i - 1];
            w(i) = c.weights[i - 1];
            w0(i) = c.start[i - 1];
        }
        double concluded = 0;
        Ripesatura(n, d, F, w, w0, concluded);
        EXPECT_EQ(concluded, c.concluded) << c.name;
        const std::vector<double>& expected = c.expected.empty() ? c.weights : c.expected;
        for (std::int32_t i = 1; i <= n; ++i)
        {
            EXPECT_NEAR(w(i), expected[i - 1], 1e-14 * expected[i - 1]) << c.name << ", " << i;
            EXPECT_LE(w(i), w0(i)) << c.name;
        }
    }
}

} // namespace
} // namespace resivo::test
