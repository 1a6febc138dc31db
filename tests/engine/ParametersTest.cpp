/*
 * Tests how the cells of a mesh are grouped into blocks that become parameters, and how the
 * wavenumber table and the step history are set up. Grid builds a small uniform state in memory,
 * while ReadDescription makes one from a control description. CreaParametri then fills the block
 * limits, parameters and weights, or sets an error word. ColumnBoundaries and RowBoundaries turn
 * the block limits back into boundary lists, which the tests read after checking that the error
 * word is 0.
 */
#include "EngineFiles.h"

#include "engine/Parameters.h"
#include "engine/RunState.h"
#include "engine/RunTables.h"
#include "engine/support/ControlFileGenerator.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace resivo::test
{
namespace
{

/// An NX x NZ mesh with a uniform model (start = reference = 0.01) and the given partitions.
RunState Grid(int nx, int nz, std::array<int, 7> columns, std::array<int, 7> rows)
{
    RunState s;
    s.NX = static_cast<std::int16_t>(nx);
    s.NZ = static_cast<std::int16_t>(nz);
    s.NumCelle = (nx - 1) * (nz - 1);
    s.Conducibilita.Redim(1, s.NumCelle);
    s.ModelloRiferimento.Redim(1, s.NumCelle);
    s.Conducibilita.Fill(0.01);
    s.ModelloRiferimento.Fill(0.01);
    for (int k = 1; k <= 7; ++k)
    {
        // Partition entries 1 to 4 are node boundaries and 5 to 7 the block counts of the three
        // zones between them: columns 1, 11, 31, 41, 3, 10, 3 give 3 + 10 + 3 = 16 block columns.
        s.PartizioneColonne(k) = static_cast<std::int16_t>(columns[k - 1]);
        s.PartizioneRighe(k) = static_cast<std::int16_t>(rows[k - 1]);
    }
    return s;
}

/// Node-column boundaries of the block columns: first cell column of each, then the last + 1.
std::vector<int> ColumnBoundaries(const RunState& s)
{
    std::vector<int> b;
    for (int i = 1; i <= s.ColonneParametri; ++i)
    {
        // Blocks are numbered down a block column first, so with 6 block rows the third block
        // column starts at block 2 * 6 + 1 = 13.
        b.push_back(s.PrimaColonnaBlocco((i - 1) * s.RigheParametri + 1));
    }
    b.push_back(s.UltimaColonnaBlocco(s.NumParametri) + 1);
    return b;
}

// Blocks 1 to RigheParametri make up the first block column, which is enough to read the row
// limits. The last limit is an included cell row, hence the + 1.
std::vector<int> RowBoundaries(const RunState& s)
{
    std::vector<int> b;
    for (int j = 1; j <= s.RigheParametri; ++j)
    {
        b.push_back(s.PrimaRigaBlocco(j));
    }
    b.push_back(s.UltimaRigaBlocco(s.RigheParametri) + 1);
    return b;
}

TEST(ParametersTest, GeometricOuterZonesAndEqualCentralBlocks)
{
    RunState s = Grid(41, 13, {1, 11, 31, 41, 3, 10, 3}, {5, 1, 5, 13, 0, 4, 2});
    CreaParametri(s);
    ASSERT_EQ(s.ParolaErrore, 0);
    EXPECT_EQ(ColumnBoundaries(s),
              (std::vector<int>{1, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 41}));
    EXPECT_EQ(s.ColonneParametri, 16);
    // r1 = 5 becomes 1, and an empty top zone has no blocks.
    EXPECT_EQ(s.PartizioneRighe(1), 1);
    EXPECT_EQ(RowBoundaries(s), (std::vector<int>{1, 2, 3, 4, 5, 6, 13}));
    EXPECT_EQ(s.NumParametri, 16 * 6);
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        // A parameter is a ratio to the reference model, here 0.01 / 0.01 in each block.
        EXPECT_EQ(s.Parametri(p), 1);
        EXPECT_EQ(s.PesiVerticali(p), 1);
        EXPECT_EQ(s.PesiOrizzontali(p), 1);
        EXPECT_EQ(s.PesiBase(p), 1); // no smoothness-weight block
    }
}

TEST(ParametersTest, WritersPartitionOfTheDefaultMesh)
{
    for (int n : {6, 48})
    {
        SCOPED_TRACE(n);
        ControlDescription d;
        d.electrodes = n;
        d.data = DipoleDipole(n, 1);
        RunState s = ReadDescription(d, "partition" + std::to_string(n) + ".ctl");
        CreaParametri(s);
        ASSERT_EQ(s.ParolaErrore, 0);
        EXPECT_EQ(s.ColonneParametri, 2 * n + 6);
        EXPECT_EQ(s.RigheParametri, 10);
        EXPECT_EQ(s.NumParametri, (2 * n + 6) * 10);
        std::vector<int> columns = {1, 7};
        // Single-cell columns lie between two outer ones of 6 cells: for n = 6 the boundaries are
        // 1, 7, 8 to 23 and 29, which makes 18 block columns.
        for (int c = 8; c <= 2 * n + 11; ++c)
        {
            columns.push_back(c);
        }
        columns.push_back(2 * n + 17);
        EXPECT_EQ(ColumnBoundaries(s), columns);
        EXPECT_EQ(RowBoundaries(s), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14}));
        // Start = reference, and the writer's smoothness-weight block of 1 everywhere.
        EXPECT_EQ(s.Parametri(1), 1);
        EXPECT_EQ(s.PesiBase(s.NumParametri), 1);
    }
}

TEST(ParametersTest, ParametersAreMeansOverTheBlockCells)
{
    RunState s = Grid(5, 3, {1, 1, 5, 5, 0, 2, 0}, {1, 1, 3, 3, 0, 1, 0});
    // Two block columns of 2 x 2 cells; the first has ratios 1, 2, 3, 6.
    const double ratios[4] = {1, 2, 3, 6};
    for (int c = 1; c <= 4; ++c)
    {
        s.Conducibilita(c) = 0.01 * ratios[c - 1];
    }
    s.FlagTerzoModello = 1;
    s.ModelloPesi.Redim(1, s.NumCelle);
    s.ModelloPesi.Fill(0.5);
    s.ModelloPesi(8) = 1.5;
    CreaParametri(s);
    ASSERT_EQ(s.ParolaErrore, 0);
    ASSERT_EQ(s.NumParametri, 2);
    // (1 + 2 + 3 + 6) / 4 = 3 is the arithmetic mean; a geometric mean would give about 2.45.
    EXPECT_DOUBLE_EQ(s.Parametri(1), 3);
    EXPECT_DOUBLE_EQ(s.Parametri(2), 1);
    EXPECT_DOUBLE_EQ(s.PesiBase(1), 0.5);
    // Cells 5 to 8 form the second block, so the weight is (3 * 0.5 + 1.5) / 4 = 0.75.
    EXPECT_DOUBLE_EQ(s.PesiBase(2), 0.75);
}

TEST(ParametersTest, BlocksWithoutCellsGiveErrorWordFive)
{
    struct Case
    {
        std::array<int, 7> columns;
        std::array<int, 7> rows;
    };
    const Case cases[] = {
        // Five left blocks over five node columns: two boundaries round to the same column.
        {{1, 6, 31, 41, 5, 25, 3}, {1, 1, 5, 13, 0, 4, 2}},
        // A top zone starting above the mesh.
        {{1, 11, 31, 41, 3, 10, 3}, {-3, 1, 5, 13, 2, 4, 2}},
    };
    for (const Case& c : cases)
    {
        RunState s = Grid(41, 13, c.columns, c.rows);
        CreaParametri(s);
        EXPECT_EQ(s.ParolaErrore, 5) << c.columns[0] << " " << c.rows[0];
    }
}

TEST(ParametersTest, WavenumberTableAndHistory)
{
    RunState s;
    ImpostaNumeriOnda(s);
    ASSERT_EQ(s.NumeriOnda.Size(), 10u);
    EXPECT_EQ(s.NumeriOnda(1), 0.00114009162798957);
    EXPECT_EQ(s.PesiOnda(1), 0.00578481309963187);
    EXPECT_EQ(s.NumeriOnda(6), 0.933609605831142);
    EXPECT_EQ(s.PesiOnda(7), 0.832739123838);
    EXPECT_EQ(s.NumeriOnda(10), 10.395070912301);
    EXPECT_EQ(s.PesiOnda(10), 6.48714508441);

    s.NumParametri = 2;
    s.Parametri.Redim(1, 2);
    s.Parametri(1) = 1.5;
    s.Parametri(2) = 0.5;
    for (int k = 1; k <= 10; ++k)
    {
        s.StoriaMisfit(k) = 10 * k;
        s.LunghezzePasso(k) = k;
    }
    s.IndicePasso = 3;
    InizializzaStoria(s);
    EXPECT_EQ(s.ParametriPrecedenti(2), 0.5);
    // With IndicePasso at 3, slots 1, 2 and 5 take the old entries 4, 1 and 9. Old entry 1 has to
    // be read before slot 1 is overwritten, or slot 2 would receive 40.
    EXPECT_EQ(s.StoriaMisfit(1), 40);
    EXPECT_EQ(s.StoriaMisfit(2), 10);
    EXPECT_EQ(s.StoriaMisfit(5), 90);
    EXPECT_EQ(s.LunghezzePasso(1), 3);
}

} // namespace
} // namespace resivo::test
