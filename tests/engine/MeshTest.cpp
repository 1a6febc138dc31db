/*
 * Builds small run states, runs the mesh and electrode geometry routines on them and compares the
 * results with known values. The mesh tests follow one path: key columns and rows with their
 * coordinates go in, from KeyState or from a control description through ReadDescription,
 * CreaMaglia fills in the node coordinates, and NumeroNodo or NodoElettrodo finds the node to
 * check. CreaMaglia reports through ParolaErrore, so that word is looked at before the coordinates
 * are. The geometric factor, the smallest spacing and the interpolation are also tried without a
 * mesh, on four electrodes or a short table.
 */
#include "EngineFiles.h"

#include "engine/Mesh.h"
#include "engine/Parameters.h"
#include "engine/RunState.h"
#include "engine/support/ControlFileGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace resivo::test
{
namespace
{

/// A run state with the given key columns and rows; the key nodes lie at x[k] on every key
/// row and at z[j] on every key column.
RunState KeyState(std::vector<int> columns, std::vector<double> x, std::vector<int> rows,
                  std::vector<double> z)
{
    RunState s;
    // The last key column and row give the size of the grid, so neither list may be empty. x must
    // be as long as columns, and z as long as rows.
    s.NX = static_cast<std::int16_t>(columns.back());
    s.NZ = static_cast<std::int16_t>(rows.back());
    s.NumNodi = s.NX * s.NZ;
    const int n = static_cast<int>(columns.size());
    const int m = static_cast<int>(rows.size());
    s.NumColonneChiave = static_cast<std::int16_t>(n);
    s.NumRigheChiave = static_cast<std::int16_t>(m);
    s.ColonneChiave.Redim(1, n);
    s.RigheChiave.Redim(1, m);
    s.XChiave.Redim(1, n, 1, m);
    s.ZChiave.Redim(1, n, 1, m);
    for (int i = 1; i <= n; ++i)
    {
        s.ColonneChiave(i) = static_cast<std::int16_t>(columns[i - 1]);
        for (int j = 1; j <= m; ++j)
        {
            s.XChiave(i, j) = x[i - 1];
            s.ZChiave(i, j) = z[j - 1];
        }
    }
    for (int j = 1; j <= m; ++j)
    {
        s.RigheChiave(j) = static_cast<std::int16_t>(rows[j - 1]);
    }
    return s;
}

TEST(MeshTest, KeyNodeExampleInterpolatesAndGrows)
{
    // Columns 11 to 31 span 20 m in 20 steps, so the inner spacing is 1 m. The outer segments are
    // 100 m wide but have only 10 steps each, so their spacing has to grow outwards.
    RunState s = KeyState({1, 11, 31, 41}, {-100, 0, 20, 120}, {1, 5, 13}, {0, 2, 40});
    CreaMaglia(s);
    ASSERT_EQ(s.ParolaErrore, 0);
    const auto x = [&](int row, int column) { return s.XNodo(NumeroNodo(s, row, column)); };
    const auto z = [&](int row, int column) { return s.ZNodo(NumeroNodo(s, row, column)); };
    for (int r = 1; r <= 13; ++r)
    {
        for (int c = 12; c <= 30; ++c)
        {
            EXPECT_NEAR(x(r, c), c - 11, 1e-12) << r << ", " << c;
        }
        // The first outer step repeats the inner spacing of 1 m. The k-th node outwards then lies
        // 100^((k - 1) / 9) from the inner edge, which gives 1 at k = 1, 59.948 at k = 9 (column
        // 2) and the full 100 at k = 10.
        EXPECT_NEAR(x(r, 10), -1, 1e-12);
        EXPECT_NEAR(x(r, 2), -std::pow(100.0, 8.0 / 9.0), 1e-9);
        EXPECT_NEAR(x(r, 2), -59.948, 5e-4);
        EXPECT_NEAR(x(r, 40), 79.948, 5e-4);
        EXPECT_EQ(x(r, 1), -100);
        EXPECT_EQ(x(r, 41), 120);
    }
    for (int r = 1; r <= 6; ++r)
    {
        // Rows 1 to 5 cover 2 m in steps of 0.5 m. Row 6 still fits the formula because the first
        // growing step below the last inner key row has the same length.
        EXPECT_NEAR(z(r, 20), 0.5 * (r - 1), 1e-12) << r;
    }
    EXPECT_NEAR(z(13, 20), 40, 1e-12);
    // The bottom segment covers 38 m in 8 steps starting from 0.5 m. The ratio 38 / 0.5 = 76 is
    // spread over 7 powers, and row 7 is the second step.
    EXPECT_NEAR(z(7, 3), 2 + 0.5 * std::pow(76.0, 1.0 / 7.0), 1e-12);
}

TEST(MeshTest, GeneratorMeshWithReliefReproducesEveryKeyNode)
{
    ControlDescription d;
    d.elevations.resize(48);
    for (int i = 0; i < 48; ++i)
    {
        // 5 m of relief: a ridge and a valley.
        d.elevations[i] = std::round(100 * (2.5 + 2.5 * std::sin(i * 0.21))) / 100;
    }
    d.data = DipoleDipole(48, 2);
    RunState s = ReadDescription(d, "relief48.ctl");
    ASSERT_EQ(s.NumColonneChiave, 52);
    CreaMaglia(s);
    ASSERT_EQ(s.ParolaErrore, 0);
    for (int j = 1; j <= s.NumRigheChiave; ++j)
    {
        for (int i = 1; i <= s.NumColonneChiave; ++i)
        {
            // NumeroNodo takes the row first, while the key arrays are indexed by column first.
            const std::int32_t node = NumeroNodo(s, s.RigheChiave(j), s.ColonneChiave(i));
            EXPECT_NEAR(s.XNodo(node), s.XChiave(i, j), 1e-9) << i << ", " << j;
            EXPECT_NEAR(s.ZNodo(node), s.ZChiave(i, j), 1e-9) << i << ", " << j;
        }
    }
    // Electrodes sit where the file puts them: x along the line, z their depth below the top.
    for (int e = 1; e <= 48; ++e)
    {
        EXPECT_NEAR(s.XNodo(s.NodoElettrodo(e)), e - 1, 1e-9);
    }
}

TEST(MeshTest, KeyOrderAndGrowthChecksGiveErrorWordOne)
{
    struct Case
    {
        std::vector<int> rows;
        std::vector<double> z;
        std::vector<int> columns;
        std::vector<double> x;
        std::int16_t word;
    };
    // The cases that use these columns have nothing wrong horizontally: the inner spacing is 1,
    // and both outer segments run outwards. An error word there comes from the rows or depths.
    const std::vector<int> columns = {1, 3, 4, 6, 8};
    const std::vector<double> x = {-20, -1, 0, 2, 20};
    const Case cases[] = {
        {{1, 2, 3, 3, 5, 6}, {0, 1, 2, 3, 4, 50}, columns, x, 1},
        {{1, 1, 6}, {0, 1, 50}, columns, x, 1},
        {{1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 50}, columns, x, 0},
        {{1, 3, 6}, {0, 2, 1}, columns, x, 1}, // bottom key node above the one before
        {{1, 3, 6}, {0, 2, 40}, {1, 3, 3, 6, 8}, {-20, -1, -1, 2, 20}, 1},
        {{1, 3, 6}, {0, 2, 40}, {1, 1, 4, 6, 8}, {-20, -20, 0, 2, 20}, 0}, // empty left segment
        {{1, 3, 6}, {0, 2, 40}, columns, {-20, -1, 0, 2, 1}, 1}, // right edge inside the line
        {{1, 3, 6}, {0, 2, 40}, columns, {5, -1, 0, 2, 20}, 1},  // left edge inside the line
        {{1, 3, 6}, {0, 0, 40}, columns, x, 1},                  // no depth to grow from
        {{1, 3, 6}, {0, -2, -40}, columns, x, 0}, // upside down, but in proportion: builds
    };
    for (const Case& c : cases)
    {
        // The message below reads z[1] and x[4], so each case needs at least two key rows and five
        // key columns.
        RunState s = KeyState(c.columns, c.x, c.rows, c.z);
        CreaMaglia(s);
        EXPECT_EQ(s.ParolaErrore, c.word)
            << "rows " << c.rows.size() << ", z " << c.z[1] << ", x " << c.x[0] << " " << c.x[4];
        if (c.word == 0)
        {
            // Error word 0 alone would not reveal a NaN or an infinity produced by the growth
            // powers, so the coordinates themselves are checked.
            for (double v : s.XNodo)
            {
                EXPECT_TRUE(std::isfinite(v));
            }
        }
    }
}

TEST(MeshTest, DefaultMeshRemotesSpacingAndGeometricFactors)
{
    ControlDescription d;
    d.leftRemoteColumn = 2;
    d.rightRemoteColumn = 112;
    d.data = {Datum{19, 50, 18, 49}};
    RunState s = ReadDescription(d, "default48.ctl");
    ASSERT_EQ(s.NX, 113);
    ASSERT_EQ(s.NZ, 14);
    CreaMaglia(s);
    ASSERT_EQ(s.ParolaErrore, 0);
    CalcolaPassoMinimo(s);
    // Electrodes 49 and 50 are the remote ones, on columns 2 and 112. They mirror each other about
    // x = 23.5, since (-150.901 + 197.901) / 2 = 23.5.
    EXPECT_NEAR(s.XNodo(s.NodoElettrodo(49)), -150.901, 5e-4);
    EXPECT_NEAR(s.XNodo(s.NodoElettrodo(50)), 197.901, 5e-4);
    EXPECT_EQ(s.ZNodo(s.NodoElettrodo(49)), 0);
    EXPECT_EQ(s.InversoPassoMinimo, 1);
    // Electrodes 18 and 19 are 1 m apart. With infinitely distant remotes the factor would be
    // 6.28318; the remotes' finite distances lower the sum of reciprocals to 1 - 1/180.901 -
    // 1/168.901 + 1/348.802 = 0.99142, which raises the factor to 6.33757.
    EXPECT_NEAR(FattoreGeometrico(s, 1), 6.33757, 5e-6);
}

/// Four electrodes (first to fourth of the datum) on nodes at the given x, all at z = 0.
RunState FourElectrodes(double x1, double x2, double x3, double x4)
{
    // The arguments are the positions of M, N, A and B in that order, not their order along the
    // line. With one row of nodes, node k is simply the k-th position.
    RunState s;
    s.NZ = 1;
    s.XNodo.Redim(1, 4);
    s.ZNodo.Redim(1, 4);
    s.NodoElettrodo.Redim(1, 4);
    const double xs[4] = {x1, x2, x3, x4};
    for (int k = 1; k <= 4; ++k)
    {
        s.XNodo(k) = xs[k - 1];
        s.NodoElettrodo(k) = k;
    }
    s.NumElettrodi = 4;
    s.NumDati = 1;
    for (Array1<std::int16_t>* e : {&s.ElettrodoM, &s.ElettrodoN, &s.ElettrodoA, &s.ElettrodoB})
    {
        e->Redim(1, 1);
    }
    s.ElettrodoM(1) = 1;
    s.ElettrodoN(1) = 2;
    s.ElettrodoA(1) = 3;
    s.ElettrodoB(1) = 4;
    s.NodoM.Redim(1, 1);
    s.NodoN.Redim(1, 1);
    s.NodoM(1) = 1;
    s.NodoN(1) = 2;
    return s;
}

TEST(MeshTest, GeometricFactorOfSurfaceArrays)
{
    for (double a : {1.0, 2.5})
    {
        // With M, N, A, B at 0, a, 2a, 3a the reciprocals 1/AM - 1/BM - 1/AN + 1/BN add up to
        // -1/(3a), so the factor is negative. The tolerance is tight enough to fix the constant at
        // 6.28318: a more exact 2 pi would give -18.84956.
        EXPECT_NEAR(FattoreGeometrico(FourElectrodes(0, a, 2 * a, 3 * a), 1), -18.84954 * a, 1e-9);
        // Wenner: A, M, N, B at 0, a, 2a, 3a.
        EXPECT_NEAR(FattoreGeometrico(FourElectrodes(a, 2 * a, 0, 3 * a), 1), 6.28318 * a, 1e-9);
    }
    // All distances are zero here, and the result is a fixed large number instead of a division by
    // zero.
    EXPECT_EQ(FattoreGeometrico(FourElectrodes(5, 5, 5, 5), 1), 1e25);

    // Consecutive electrodes on one node are passed over; none apart gives 1e-10.
    RunState s = FourElectrodes(0, 0, 3, 7);
    s.NodoElettrodo(2) = 1;
    CalcolaPassoMinimo(s);
    EXPECT_DOUBLE_EQ(s.InversoPassoMinimo, 1.0 / 3);
    s.NumElettrodi = 1;
    CalcolaPassoMinimo(s);
    EXPECT_DOUBLE_EQ(s.InversoPassoMinimo, 1e-10);
}

TEST(MeshTest, InterpolaSearchesTheWholeTable)
{
    Array1<double> t(1, 6);
    Array1<double> y(1, 6);
    // The keys are unevenly spaced and the values alternate between 0 and 10, so neither a
    // position guessed from even spacing nor a straight line through the end points gives the
    // expected results.
    const double ts[6] = {1, 2, 4, 8, 9, 20};
    const double ys[6] = {0, 10, 0, 10, 0, 10};
    for (int k = 1; k <= 6; ++k)
    {
        t(k) = ts[k - 1];
        y(k) = ys[k - 1];
    }
    std::int16_t lo = 1;
    std::int16_t hi = 6;
    EXPECT_DOUBLE_EQ(Interpola(t, y, lo, hi, 3), 5);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 3);
    // Interpola narrows lo and hi in place to the pair of entries around the argument, so both
    // must be reset to the whole table before the next search.
    lo = 1;
    hi = 6;
    EXPECT_DOUBLE_EQ(Interpola(t, y, lo, hi, 8), 10); // a key value is reproduced
    lo = 1;
    hi = 6;
    EXPECT_DOUBLE_EQ(Interpola(t, y, lo, hi, 14.5), 5);
}

} // namespace
} // namespace resivo::test
