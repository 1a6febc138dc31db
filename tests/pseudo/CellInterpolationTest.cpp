/*
 * Checks the estimate of a pseudosection cell from its neighbours, and the polynomial fit of a
 * level. Small grids are built from lists of cells, and a fixed random value makes the random part
 * of each estimate repeatable. The three estimates weight neighbours by inverse distance, but each
 * adjusts the weighted mean in its own way. The fit is checked against a known cubic and against
 * systems that cannot be solved.
 */
#include "ToolTestSupport.h"

#include "pseudo/InterpolaCella.h"

#include <gtest/gtest.h>

#include <cmath>

namespace resivo
{
namespace
{

using test::FixedRandom;

// Cell literals follow this order: level, column, X, Z, Rho, then the values copied to
// Caricabilita and I. A short literal leaves the rest 0, which makes an empty cell.
struct Cella
{
    int J = 1;
    int C = 1;
    float X = 0.0f;
    float Z = 0.0f;
    float Rho = 0.0f;
    float M = 0.0f;
    float I = 0.0f;
};

// Bounds start at 0 while levels and columns count from 1, so the listed cells leave row and
// column 0 untouched.
Array2<PuntoPseudo> Griglia(int livelli, int colonne, const std::vector<Cella>& celle)
{
    Array2<PuntoPseudo> g(0, livelli, 0, colonne);
    for (const Cella& c : celle)
    {
        PuntoPseudo& p = g(c.J, c.C);
        p.X = c.X;
        p.Z = c.Z;
        p.Rho = c.Rho;
        p.Caricabilita = c.M;
        p.I = c.I;
    }
    return g;
}

Array1<DatiLivello> Livelli(int livelli, float mediana, float corrente)
{
    Array1<DatiLivello> t(0, livelli);
    for (int j = 1; j <= livelli; ++j)
    {
        t(j).RhoMediana = mediana;
        t(j).IMedia = corrente;
    }
    return t;
}

// Two levels by three columns; cell (1, 2) at X 2, Z 1 is estimated from three measured cells
// at distances 1, 2 and 3, and two empty cells whose X is set.
TEST(CellInterpolation, ThreePointFixture)
{
    const Array2<PuntoPseudo> g = Griglia(2, 3,
                                          {{1, 1, 1, 1, 10, 1, 1},
                                           {1, 3, 4, 1, 40, 2, 2},
                                           {2, 2, 2, 4, 90, 3, 3},
                                           {1, 2, 2, 1},
                                           {2, 1, 1, 4},
                                           {2, 3, 4, 4}});
    const Array1<DatiLivello> t = Livelli(2, 50, 2);
    FixedRandom random(0.5);
    // S/W = (10 + 40/2 + 90/3) / (1 + 1/2 + 1/3) = 32.7273.
    EXPECT_NEAR(InterpolaCellaIDW(g, 1, 2, 2, 3, t, random), 33.2045, 1e-4);
    // (1 + 2/2 + 3/3) / 1.83333 = 1.63636, times 0.975, with no share of the level's values.
    EXPECT_NEAR(InterpolaCellaIDW3(g, 1, 2, 2, 3, t, random), 1.59545, 1e-5);
    // The empty cells count with current 0 at 3.16228 and 3.60555.
    EXPECT_NEAR(InterpolaCellaIDW2(g, 1, 2, 2, 3, t, random), 1.60807, 1e-5);
    EXPECT_EQ(random.draws, 3);
    EXPECT_FLOAT_EQ(DistanzaCelle(g(1, 1), g(1, 3)), 3.0f);
    // Coinciding cells count as 1000 apart, which keeps the inverse distance finite.
    EXPECT_FLOAT_EQ(DistanzaCelle(g(1, 1), g(1, 1)), 1000.0f);
}

TEST(CellInterpolation, EdgeCases)
{
    struct Case
    {
        const char* name;
        int livelli;
        int colonne;
        std::vector<Cella> celle;
        double rho;
        double ip;
        // Two when a neighbour is found, one for each estimate; without a neighbour only the
        // resistivity estimate draws.
        int draws;
    };
    // The estimated cell is (1, 1) of a 3 x 4 grid unless the grid is smaller; median 80.
    const std::vector<Case> cases = {
        {"one neighbour", 3, 4, {{1, 2, 2, 1, 100, 4}}, 96, 3.9, 2},
        {"0.4 rounds to 0", 3, 4, {{2, 2, 2, 2, 0.4f, 4}}, 68, 0, 1},
        {"0.5 rounds to 0", 3, 4, {{2, 2, 2, 2, 0.5f, 4}}, 68, 0, 1},
        {"0.6 counts", 3, 4, {{2, 2, 2, 2, 0.6f, 4}}, 0.9 * 0.6 + 8 - 2, 3.9, 2},
        {"X of 0 never counts", 3, 4, {{2, 2, 0, 2, 100, 4}}, 68, 0, 1},
        {"coincident neighbour", 3, 4, {{1, 1, 1, 1}, {2, 2, 1, 1, 100, 4}}, 96, 3.9, 2},
        {"right scan", 3, 4, {{1, 4, 4, 1, 100, 4}}, 96, 3.9, 2},
        {"down scan", 3, 4, {{3, 1, 1, 3, 100, 4}}, 96, 3.9, 2},
        {"nothing in row or column", 3, 4, {{3, 3, 3, 3, 100, 4}}, 68, 0, 1},
        {"one level reads no row 2", 1, 3, {{1, 2, 2, 1, 100, 4}}, 96, 3.9, 2},
        {"one column", 3, 1, {{2, 1, 1, 2, 100, 4}}, 96, 3.9, 2},
    };
    for (const Case& c : cases)
    {
        // A guard level beyond the grid holds a value that must never be read.
        Array2<PuntoPseudo> g = Griglia(c.livelli + 1, c.colonne + 1, c.celle);
        const auto guardia = [&g](int j, int k)
        {
            g(j, k).Rho = 1e6f;
            // A cell whose X is 0 is skipped, so the guard needs a nonzero X to be noticed if
            // read.
            g(j, k).X = 1.0f;
        };
        for (int k = 1; k <= c.colonne + 1; ++k)
        {
            guardia(c.livelli + 1, k);
        }
        for (int j = 1; j <= c.livelli + 1; ++j)
        {
            guardia(j, c.colonne + 1);
        }
        g(1, 1).X = 1;
        g(1, 1).Z = 1;
        const Array1<DatiLivello> t = Livelli(c.livelli, 80, 2);
        FixedRandom random(0.5);
        const auto L = static_cast<std::int16_t>(c.livelli);
        const auto C = static_cast<std::int16_t>(c.colonne);
        EXPECT_NEAR(InterpolaCellaIDW(g, 1, 1, L, C, t, random), c.rho, 1e-4) << c.name;
        EXPECT_NEAR(InterpolaCellaIDW3(g, 1, 1, L, C, t, random), c.ip, 1e-5) << c.name;
        EXPECT_EQ(random.draws, c.draws) << c.name;
    }
}

TEST(CellInterpolation, ValueBeyondSinglePrecisionIsTheTypedError)
{
    // Two neighbours at distance 1 whose sum is beyond the single range.
    const Array2<PuntoPseudo> g =
        Griglia(2, 2, {{1, 1, 1, 1}, {1, 2, 2, 1, 3e38f}, {2, 1, 1, 2, 3e38f}});
    const Array1<DatiLivello> t = Livelli(2, 100, 2);
    FixedRandom random(0.5);
    // 3e38 + 3e38 passes the largest float, about 3.4e38, though the mean itself would fit.
    EXPECT_THROW(InterpolaCellaIDW(g, 1, 1, 2, 2, t, random), RuntimeError);
}

TEST(LevelFit, CubicThroughFivePoints)
{
    std::vector<float> x;
    std::vector<float> y;
    for (int k = -2; k <= 2; ++k)
    {
        x.push_back(static_cast<float>(k));
        y.push_back(static_cast<float>(1 + 2 * k - k * k + 0.5 * k * k * k));
    }
    // Coefficients come back from the constant term upwards; the five points lie exactly on the
    // cubic.
    const std::vector<double> c = CostruisciSistema(x, y, 3);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_NEAR(c[0], 1, 1e-9);
    EXPECT_NEAR(c[1], 2, 1e-9);
    EXPECT_NEAR(c[2], -1, 1e-9);
    EXPECT_NEAR(c[3], 0.5, 1e-9);
    // One abscissa only: the first pivot below it is exactly 0.
    EXPECT_THROW(CostruisciSistema({0, 0}, {1, 2}, 3), RuntimeError);
    // NaN compares unequal to 0, so a plain test for a zero pivot would let this matrix through.
    EXPECT_THROW(RisolviSistema({1, 0, 0, NAN}, {1, 1}, 2), RuntimeError);
}

} // namespace
} // namespace resivo
