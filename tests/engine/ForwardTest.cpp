/*
 * Checks the wavenumber quadrature and, on meshes of at most twelve nodes, the cell matrices, the
 * band solver and the spreading of block parameters over cells, against results worked out by hand
 * or by a plainer method. Each test fills a RunState of its own, so none depends on another. Nodes
 * and cells are numbered from 1 down each column in turn, and the expected values rest on that
 * order. The band solution needs its calls in sequence: fill the matrix and right-hand side,
 * factorise, then solve, which leaves the solution in VettoreNodi.
 */
#include "engine/Forward.h"
#include "common/Error.h"
#include "engine/RunState.h"
#include "engine/RunTables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace resivo::test
{
namespace
{

TEST(ForwardTest, WavenumberQuadratureInvertsTheCosineTransform)
{
    // Sum of w K0(k x) against the integral of K0(k x) over k from 0 to infinity, pi / (2 x).
    RunState s;
    ImpostaNumeriOnda(s);
    struct Range
    {
        double from;
        double to;
        double tolerance; // relative
    };
    // The accepted error grows with distance because ten wavenumbers have to serve the whole span
    // from 0.5 to 30.
    for (const Range& r : {Range{0.5, 3, 0.00035}, Range{3, 10, 0.004}, Range{10, 30, 0.014}})
    {
        // The 1e-9 keeps the end point in the range although repeated adding of 0.05 rounds.
        for (double x = r.from; x <= r.to + 1e-9; x += 0.05)
        {
            double sum = 0;
            for (int j = 1; j <= 10; ++j)
            {
                sum += s.PesiOnda(j) * std::cyl_bessel_k(0.0, s.NumeriOnda(j) * x);
            }
            const double exact = std::numbers::pi / (2 * x);
            EXPECT_LT(std::abs(sum - exact), r.tolerance * exact) << "x = " << x;
        }
    }
}

/// A mesh of nx x nz nodes at x = column - 1 and z = row - 1, every cell at `sigma`.
RunState UnitMesh(std::int16_t nx, std::int16_t nz, double sigma)
{
    RunState s;
    s.NX = nx;
    s.NZ = nz;
    s.NumNodi = nx * nz;
    s.NumCelle = (nx - 1) * (nz - 1);
    // The farthest nodes of a cell, its first and last corner, are nz + 1 numbers apart; with the
    // diagonal that makes nz + 2. For nz = 4, nodes 7 and 12 differ by 5 and the width is 6.
    s.LarghezzaBanda = nz + 2;
    s.DimensioneBanda = s.NumNodi * s.LarghezzaBanda;
    s.XNodo.Redim(1, s.NumNodi);
    s.ZNodo.Redim(1, s.NumNodi);
    for (int c = 1; c <= nx; ++c)
    {
        for (int r = 1; r <= nz; ++r)
        {
            s.XNodo(NumeroNodo(s, r, c)) = c - 1;
            s.ZNodo(NumeroNodo(s, r, c)) = r - 1;
        }
    }
    s.Conducibilita.Redim(1, s.NumCelle);
    s.Conducibilita.Fill(sigma);
    return s;
}

TEST(ForwardTest, UnitSquareCellCondensesToTheCrossedTriangles)
{
    // Four right triangles around the centre of a unit square: each corner couples only to
    // the centre, which condenses to 3/4 on the diagonal and -1/4 elsewhere (times sigma).
    RunState s = UnitMesh(3, 4, 2.0);
    const std::int32_t cell = CellNumber(s, 3, 2); // column 2, row 3
    MatriceElemento(s, cell, 0.0);
    // With 4 nodes a column, row 3 of column 2 is node 4 + 3 = 7 and row 3 of column 3 is node 8 +
    // 3 = 11; the other two lie one below each.
    EXPECT_THAT(std::vector<std::int32_t>(s.NodiElemento.begin(), s.NodiElemento.end()),
                ::testing::ElementsAre(7, 8, 11, 12));
    for (int a = 1; a <= 4; ++a)
    {
        for (int b = 1; b <= 4; ++b)
        {
            // Before condensing, a corner has 1 on the diagonal and -1 towards the centre, whose
            // own diagonal is 4. Removing the centre leaves 1 - 1/4 = 3/4 and 0 - 1/4 = -1/4,
            // which sigma = 2 doubles.
            EXPECT_NEAR(s.KElemento(a, b), a == b ? 1.5 : -0.5, 1e-15) << a << ", " << b;
        }
    }
}

TEST(ForwardTest, CellMatrixIsSymmetricWithItsCornersInNodeOrder)
{
    // A skewed cell: corners at (0, 0), (0.2, 1), (1.5, 1.3), (1, 0.1).
    RunState s = UnitMesh(2, 2, 0.01);
    const double x[] = {0, 0.2, 1, 1.5}; // nodes 1 (c1 r1), 2 (c1 r2), 3 (c2 r1), 4 (c2 r2)
    const double z[] = {0, 1, 0.1, 1.3};
    for (int n = 1; n <= 4; ++n)
    {
        s.XNodo(n) = x[n - 1];
        s.ZNodo(n) = z[n - 1];
    }
    for (double k : {0.0, 0.5})
    {
        // Unlike KElemento, the returned matrix is indexed from 0, so entry a belongs to nodes[a].
        const CellMatrix m = ComputeCellMatrix(s, 1, k);
        EXPECT_EQ(m.nodes, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
        for (int a = 0; a < 4; ++a)
        {
            double row = 0;
            EXPECT_GT(m.k[a][a], 0);
            for (int b = 0; b < 4; ++b)
            {
                // Entries scale with sigma = 0.01, so 1e-17 allows only a few units in the last
                // place.
                EXPECT_NEAR(m.k[a][b], m.k[b][a], 1e-17);
                row += m.k[a][b];
            }
            // Without the wavenumber a constant potential carries no current.
            if (k == 0)
            {
                EXPECT_NEAR(row, 0, 1e-17);
            }
            else
            {
                EXPECT_GT(row, 0);
            }
        }
    }
}

TEST(ForwardTest, CollapsedCellGivesAFiniteMatrix)
{
    // All four corners fall on one point, so the cell has no area to divide by; a NaN or infinity
    // here would spread through the whole factorisation.
    RunState s = UnitMesh(2, 2, 1.0);
    for (int n = 1; n <= 4; ++n)
    {
        s.XNodo(n) = 3;
        s.ZNodo(n) = 2;
    }
    const CellMatrix m = ComputeCellMatrix(s, 1, 0.7);
    for (const auto& row : m.k)
    {
        for (double v : row)
        {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

/// A symmetric positive definite band matrix on a 3 x 4-node mesh (NB 6), and its full copy.
struct BandSystem
{
    RunState s = UnitMesh(3, 4, 1.0);
    std::vector<std::vector<double>> dense;

    BandSystem()
    {
        const int n = s.NumNodi;
        const int nb = s.LarghezzaBanda;
        s.MatriceBanda.Redim(1, s.DimensioneBanda);
        s.VettoreNodi.Redim(1, n);
        dense.assign(n + 1, std::vector<double>(n + 1, 0.0));
        for (int i = 1; i <= n; ++i)
        {
            // Rows before NB have fewer real entries, so the column starts at 1 there and the
            // leading band positions stay unwritten.
            for (int j = std::max(1, i - nb + 1); j <= i; ++j)
            {
                // Off-diagonal values are at most 0.25 in size and a row has at most ten, so they
                // sum to no more than 2.5. The smallest diagonal is 11, and this dominance makes
                // the matrix positive definite.
                const double v = i == j ? 10.0 + i : 1.0 / (i + 2 * j) - 0.1 * ((i * j) % 3);
                s.MatriceBanda(BandPosition(s, i, j)) = v;
                dense[i][j] = dense[j][i] = v;
            }
        }
    }
};

TEST(ForwardTest, BandRowsHoldTheirDiagonalLast)
{
    BandSystem b;
    const int nb = b.s.LarghezzaBanda;
    for (int i = 1; i <= b.s.NumNodi; ++i)
    {
        // Entry (i, j) lies at i * NB - (i - j). For node 7 and NB 6 the row fills positions 37 to
        // 42, the diagonal at 42.
        EXPECT_EQ(BandPosition(b.s, i, i), i * nb);
        EXPECT_EQ(BandPosition(b.s, i, i - nb + 1), (i - 1) * nb + 1);
        // BandRow is indexed by the matrix column itself, not by the offset within the band.
        EXPECT_EQ(BandRow(b.s, i)[i], b.s.MatriceBanda(i * nb));
    }
    EXPECT_EQ(b.s.DimensioneBanda, 12 * 6);
}

TEST(ForwardTest, BandCholeskySolvesTheSystem)
{
    BandSystem b;
    const int n = b.s.NumNodi;
    std::vector<double> rhs(n + 1);
    for (int i = 1; i <= n; ++i)
    {
        // A copy is kept because the solver overwrites VettoreNodi.
        rhs[i] = std::sin(i);
        b.s.VettoreNodi(i) = rhs[i];
    }
    FattorizzaBanda(b.s);
    RisolviBanda(b.s);
    for (int i = 1; i <= n; ++i)
    {
        double ax = 0;
        for (int j = 1; j <= n; ++j)
        {
            ax += b.dense[i][j] * b.s.VettoreNodi(j);
        }
        EXPECT_NEAR(ax, rhs[i], 1e-14) << "row " << i;
    }
}

TEST(ForwardTest, FactorisationRefusesAPivotThatIsNotPositive)
{
    // NaN and infinity need their own cases: NaN fails every comparison, so a test for "<= 0"
    // misses it, and infinity is greater than 0.
    for (double diagonal : {-1.0, 0.0, std::nan(""), HUGE_VAL})
    {
        BandSystem b;
        // Nodes 1 to 5 keep good pivots, so the error has to name node 6, which is 4 + 2: column
        // 2, row 2.
        b.s.MatriceBanda(BandPosition(b.s, 6, 6)) = diagonal; // column 2, row 2
        try
        {
            FattorizzaBanda(b.s);
            ADD_FAILURE() << "pivot " << diagonal << " accepted";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::InvalidArgument);
            EXPECT_THAT(e.Description(), ::testing::HasSubstr("of node 6 (column 2, row 2)"));
        }
    }
}

TEST(ForwardTest, CellsOfEachBlockFollowTheReferenceAndTheParameter)
{
    RunState s = UnitMesh(4, 3, 0.5); // 3 x 2 cells
    s.ModelloRiferimento.Redim(1, s.NumCelle);
    for (int c = 1; c <= s.NumCelle; ++c)
    {
        // Setting the reference to the cell number lets each result show which cell it came from.
        s.ModelloRiferimento(c) = c;
    }
    // Block 1: cell columns 1 and 2, both rows; block 2: cell column 3, row 1.
    s.NumParametri = 2;
    for (Array1<std::int16_t>* a :
         {&s.PrimaColonnaBlocco, &s.UltimaColonnaBlocco, &s.PrimaRigaBlocco, &s.UltimaRigaBlocco})
    {
        a->Redim(1, 2);
    }
    s.PrimaColonnaBlocco(1) = 1;
    s.UltimaColonnaBlocco(1) = 2;
    s.PrimaRigaBlocco(1) = 1;
    s.UltimaRigaBlocco(1) = 2;
    s.PrimaColonnaBlocco(2) = 3;
    s.UltimaColonnaBlocco(2) = 3;
    s.PrimaRigaBlocco(2) = 1;
    s.UltimaRigaBlocco(2) = 1;
    s.Parametri.Redim(1, 2);
    s.Parametri(1) = 10;
    s.Parametri(2) = 3;
    ModelloSuCelle(s);
    // Block 1 covers cells 1 to 4, giving 10 times 1, 2, 3 and 4; block 2 is cell 5, giving 3 * 5
    // = 15. Cell 6 belongs to no block and keeps its 0.5.
    EXPECT_THAT(std::vector<double>(s.Conducibilita.begin(), s.Conducibilita.end()),
                ::testing::ElementsAre(10, 20, 30, 40, 15, 0.5));
}

} // namespace
} // namespace resivo::test
