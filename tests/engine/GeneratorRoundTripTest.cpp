/*
 * Writes a generated six-electrode description to a control file, reads it back into a RunState
 * and compares the state item by item with the numbers that went in. One parameterised test serves
 * inversion and forward files, with and without IP. It first checks the mesh, the electrodes, the
 * start model and the electrode numbers of the data, then returns for forward files, so data
 * values, inversion records, partitions and errors are checked for inversion files alone. Run
 * state arrays are indexed from 1 and the description's vectors from 0, hence the [j - 1] beside
 * (j).
 */
#include "EngineFiles.h"

#include "engine/ControlFile.h"
#include "engine/RunState.h"
#include "engine/support/ControlFileGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

/// Six electrodes 2 m apart on a little relief, a remote electrode at each end (electrodes 7
/// and 8) and ten data lines: dipole-dipole, pole-dipole and pole-pole, one remote placed at
/// the decimal position 7.5.
ControlDescription SixElectrodes(int flagInversione, int iterazioniIP)
{
    ControlDescription d;
    d.flagInversione = flagInversione;
    d.iterazioniIP = iterazioniIP;
    d.electrodes = 6;
    d.spacing = 2;
    // Elevations are heights, while the z of the key nodes grows downwards from the highest of
    // them, 11.25. The first electrode at 10 therefore starts at z 1.25, which with the depth of 8
    // gives the 9.25 expected in key row 2.
    d.elevations = {10, 10.5, 11.25, 10.75, 10.25, 10};
    d.leftRemoteColumn = 2;
    d.rightRemoteColumn = 28;
    // DipoleDipole(6, 3) yields 3 + 2 + 1 = 6 data, so the four extras below become data 7 to 10.
    // Their order has to match the table of expected electrodes in the test.
    d.data = DipoleDipole(6, 3);
    Datum pd{3, 4, 2, 7};
    Datum remoteHalf{4, 5, 3, 7.5};
    Datum polePole{4, 8, 3, 7};
    Datum reversed{1, 2, 6, 8};
    for (const Datum& extra : {pd, remoteHalf, polePole, reversed})
    {
        d.data.push_back(extra);
    }
    for (std::size_t j = 0; j < d.data.size(); ++j)
    {
        // Signs alternate and sizes differ, so a lost sign or two swapped lines show up: datum 1
        // is 0.12345678, datum 2 is -0.37345678 and datum 10 is -2.37345678.
        d.data[j].value = (j % 2 == 0 ? 1 : -1) * (0.12345678 + 0.25 * static_cast<double>(j));
        d.data[j].ip = 0.001 * static_cast<double>(j); // the first is written as "0.0"
        d.data[j].v = 12.5;
        d.data[j].i = 0.1;
    }
    return d;
}

struct Variant
{
    int flagInversione;
    int iterazioniIP;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Variant.
void PrintTo(const Variant& v, std::ostream* os)
{
    *os << "run line " << v.flagInversione << " " << v.iterazioniIP;
}

class GeneratorRoundTrip : public ::testing::TestWithParam<Variant>
{
};

TEST_P(GeneratorRoundTrip, EveryItemReadsAsGenerated)
{
    const Variant v = GetParam();
    const ControlDescription d = SixElectrodes(v.flagInversione, v.iterazioniIP);
    const KeyMesh mesh = KeyNodes(d);
    // The file name carries both parameters, as in six_15.ctl for {1, 5}, so no two variants write
    // the same file.
    const RunState s = ReadDescription(d, "six_" + std::to_string(v.flagInversione) +
                                              std::to_string(v.iterazioniIP) + ".ctl");

    EXPECT_EQ(s.ParolaErrore, 0);
    EXPECT_EQ(s.FlagInversione, v.flagInversione);
    EXPECT_EQ(s.IterazioniIP, v.iterazioniIP);
    EXPECT_EQ(s.NX, 29);
    EXPECT_EQ(s.NZ, 14);
    EXPECT_EQ(s.NumNodi, 29 * 14);
    EXPECT_EQ(s.NumCelle, 28 * 13);
    // The band of 16 is NZ + 2: with nodes numbered down each column, the diagonal neighbour in
    // the next column is NZ + 1 = 15 numbers away, and the main diagonal adds one.
    EXPECT_EQ(s.LarghezzaBanda, 16);
    EXPECT_EQ(s.DimensioneBanda, 29 * 14 * 16);

    // These counts are asserted, not just expected, because the loops below index up to 10 and 3
    // and would run past shorter arrays.
    ASSERT_EQ(s.NumColonneChiave, 10);
    ASSERT_EQ(s.NumRigheChiave, 3);
    for (int i = 1; i <= 10; ++i)
    {
        EXPECT_EQ(s.ColonneChiave(i), mesh.columns[i - 1]);
    }
    EXPECT_EQ(mesh.rows, (std::vector<int>{1, 9, 14}));
    for (int j = 1; j <= 3; ++j)
    {
        EXPECT_EQ(s.RigheChiave(j), mesh.rows[j - 1]);
        for (int i = 1; i <= 10; ++i)
        {
            EXPECT_EQ(s.XChiave(i, j), mesh.x[j - 1][i - 1]) << i << ", " << j;
            EXPECT_EQ(s.ZChiave(i, j), mesh.z[j - 1][i - 1]) << i << ", " << j;
        }
    }
    // Key row 2 lies the exploration depth below each electrode; the third electrode is the
    // highest, 1 m above the first.
    EXPECT_DOUBLE_EQ(s.ZChiave(3, 2), 1.25 + 8);
    EXPECT_DOUBLE_EQ(s.ZChiave(5, 3), 80);

    ASSERT_EQ(s.NumElettrodi, 8);
    EXPECT_EQ(s.NumGruppi, 1);
    const int columns[8] = {10, 12, 14, 16, 18, 20, 2, 28};
    for (int e = 1; e <= 8; ++e)
    {
        EXPECT_EQ(s.NodoElettrodo(e), NumeroNodo(s, 1, columns[e - 1]));
        EXPECT_EQ(s.GruppoElettrodo(e), 1);
        EXPECT_EQ(s.IndiceNelGruppo(e), e);
    }

    for (double c : s.Conducibilita)
    {
        EXPECT_DOUBLE_EQ(c, 0.01);
    }
    if (v.iterazioniIP > 0)
    {
        ASSERT_EQ(s.CaricabilitaIniziale.Size(), 28u * 13u);
        for (double c : s.CaricabilitaIniziale)
        {
            EXPECT_DOUBLE_EQ(c, 0.01);
        }
    }

    ASSERT_EQ(s.NumDati, 10);
    // Columns are M, N, A, B. The first six rows are the dipole-dipole data, three for n = 1, two
    // for n = 2 and one for n = 3. In row 8 the position 7.5 has been read as electrode 8.
    const int expected[10][4] = {{3, 4, 1, 2}, {4, 5, 2, 3}, {5, 6, 3, 4}, {4, 5, 1, 2},
                                 {5, 6, 2, 3}, {5, 6, 1, 2}, {3, 4, 2, 7}, {4, 5, 3, 8},
                                 {4, 8, 3, 7}, {1, 2, 6, 8}};
    for (int j = 1; j <= 10; ++j)
    {
        EXPECT_EQ(s.ElettrodoM(j), expected[j - 1][0]) << j;
        EXPECT_EQ(s.ElettrodoN(j), expected[j - 1][1]) << j;
        EXPECT_EQ(s.ElettrodoA(j), expected[j - 1][2]) << j;
        EXPECT_EQ(s.ElettrodoB(j), expected[j - 1][3]) << j;
        EXPECT_EQ(s.NodoM(j), s.NodoElettrodo(expected[j - 1][0]));
        EXPECT_EQ(s.NodoN(j), s.NodoElettrodo(expected[j - 1][1]));
    }

    if (v.flagInversione == 0)
    {
        EXPECT_EQ(s.Dati.Size(), 0u);
        return;
    }
    for (double c : s.ModelloRiferimento)
    {
        EXPECT_DOUBLE_EQ(c, 0.01);
    }
    const double record[16] = {1, 0.00005, 5, 0.001, 11, 10, 1, 1, 2, 0, 5, 0.125, 1, 1, 3, 0};
    const double read[16] = {s.Alfa,
                             s.AlfaMinimo,
                             double(s.ProveOccam),
                             s.TolleranzaOccam,
                             s.Smorzamento,
                             double(s.IterazioniRho),
                             s.InversionItem7,
                             s.InversionItem8,
                             double(s.TipoRugosita),
                             double(s.SensibilitaFinale),
                             s.FattoreRiduzione,
                             s.EsponentePesi,
                             double(s.FlagTerzoModello),
                             double(s.InizioRipesatura),
                             double(s.PassiRipesatura),
                             double(s.InversionItem16)};
    // The comparison is exact although items such as 0.00005 have no exact binary form: reading
    // must give the same double as the literal, which a detour through float would not.
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_EQ(read[k], record[k]) << "inversion record item " << k + 1;
    }
    if (v.iterazioniIP > 0)
    {
        EXPECT_EQ(s.AlfaIP, 1);
        EXPECT_EQ(s.AlfaMinimoIP, 0.0002);
        EXPECT_EQ(s.ProveOccamIP, 5);
        EXPECT_EQ(s.TolleranzaOccamIP, 0.01);
        EXPECT_EQ(s.IpItem5, 4);
        EXPECT_EQ(s.IpItem6, 0.01);
    }
    // The sixth item is the third minus the second: 22 - 8 = 14 for columns, 9 - 1 = 8 for rows.
    // The fourth is the last node, NX = 29 and NZ = 14.
    const std::array<int, 7> columnsPartition = {1, 8, 22, 29, 2, 14, 2};
    const std::array<int, 7> rowsPartition = {1, 1, 9, 14, 0, 8, 2};
    EXPECT_EQ(ColumnPartition(d), columnsPartition);
    EXPECT_EQ(RowPartition(d), rowsPartition);
    for (int k = 1; k <= 7; ++k)
    {
        EXPECT_EQ(s.PartizioneColonne(k), columnsPartition[k - 1]);
        EXPECT_EQ(s.PartizioneRighe(k), rowsPartition[k - 1]);
    }
    ASSERT_EQ(s.ModelloPesi.Size(), 28u * 13u);
    EXPECT_EQ(s.ModelloPesi(1), 1);
    EXPECT_EQ(s.FlagErrori, 1);

    for (int j = 1; j <= 10; ++j)
    {
        const Datum& datum = d.data[j - 1];
        EXPECT_NEAR(s.Dati(j), datum.value, 1e-12) << j;
        // After reading, Pesi still holds standard errors and not weights: for datum 1, the root
        // of 1e-10 + 0.0012345678 squared, about 0.0012346. The expected value uses s.Dati and not
        // datum.value, so the rounding of the written text cannot upset the exact comparison.
        EXPECT_EQ(s.Pesi(j),
                  std::sqrt(0.00001 * 0.00001 + (0.01 * s.Dati(j)) * (0.01 * s.Dati(j))));
        if (v.iterazioniIP > 0)
        {
            EXPECT_NEAR(s.MisureIP(j), datum.ip, 1e-12) << j;
            const double m = s.MisureIP(j);
            // The first chargeability is 0, so its error is the absolute term 0.000001 alone.
            EXPECT_EQ(s.PesiIP(j), std::sqrt(0.000001 * 0.000001 + (0.02 * m) * (0.02 * m)));
        }
    }
}

// GoogleTest needs distinct names within a suite. The name tells only zero from non-zero, so a
// further variant such as {1, 3} would clash with {1, 5}.
INSTANTIATE_TEST_SUITE_P(Layouts, GeneratorRoundTrip,
                         ::testing::Values(Variant{1, 0}, Variant{1, 5}, Variant{0, 0},
                                           Variant{0, 1}),
                         [](const auto& info)
                         {
                             return std::string(info.param.flagInversione ? "Inversion"
                                                                          : "Forward") +
                                    (info.param.iterazioniIP ? "WithIP" : "WithoutIP");
                         });

} // namespace
} // namespace resivo::test
