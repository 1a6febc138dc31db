/*
 * Checks the builders that turn the electrode line and the panel's cell counts into the forward
 * mesh, the inversion blocks and the topography points. All of them read and write the same
 * DataSet: CreaFMesh fills the key nodes and rows, CreaIMesh derives the block limits from the
 * chosen region, and ReadOnNode asks for a mesh row and takes the topography from it. A key node
 * carries both its position in metres and its column and row in the fine mesh, and the tests
 * compare the two. ReadOnNode can take its points from key nodes, so CreaFMesh runs first where a
 * test needs them.
 */
#include "InversionFixtures.h"

#include "inversion/MeshBuilders.h"

#include <gtest/gtest.h>

namespace resivo::test
{
namespace
{

// 48 electrodes 1 m apart on flat ground with the panel state of a pole-pole survey.
DataSet PolePoleLine(double firstX = 0.0)
{
    DataSet ds(0);
    FlatLine(ds, 48);
    // Shifts the whole line, so that a test can tell coordinates of the ground from distances
    // along the mesh.
    for (std::int16_t i = 1; i <= 48; ++i)
    {
        ds.Elettrodi.At(i).X += firstX;
    }
    ds.DimCellaX = 1;
    ds.CelleZPrimoPiano = 10;
    ds.CelleZBkg = 5;
    ds.ProfonditaEsplorazione = 10;
    ds.CelleXPasso = 2;
    ds.CelleBkgSinistra = 8;
    ds.CelleBkgDestra = 8;
    ds.EstensioneBkgSinistra = 100;
    ds.EstensioneBkgDestra = 100;
    return ds;
}

TEST(MeshBuildersTest, ForwardMeshKeyNodesMeasureFromTheFirstElectrode)
{
    for (const double firstX : {0.0, 50.0})
    {
        SCOPED_TRACE(firstX);
        DataSet ds = PolePoleLine(firstX);
        CreaFMesh(ds, 1, 48);
        // 48 electrodes plus two key columns on each side make 52. Fine columns count nodes: 8
        // background cells put electrode 1 on node 9, 47 gaps of 2 cells put electrode 48 on 9 +
        // 94 = 103, and 8 more cells end the mesh on 111. Rows work alike: 1 + 10 = 11, then 11 +
        // 5 = 16.
        ASSERT_EQ(ds.NumColonneFMesh, 52);
        ASSERT_EQ(ds.NumStratiFMesh, 3);
        EXPECT_EQ(ds.StratiFMesh.At(1), 1);
        EXPECT_EQ(ds.StratiFMesh.At(2), 11);
        EXPECT_EQ(ds.StratiFMesh.At(3), 16);

        const NodoFMesh& edge = ds.NodiFMesh.At(1, 1);
        EXPECT_EQ(edge.X, -100);
        EXPECT_EQ(edge.Z, 0);
        EXPECT_EQ(edge.Colonna, 1);
        EXPECT_EQ(ds.NodiFMesh.At(1, 2).X, -2);
        EXPECT_EQ(ds.NodiFMesh.At(1, 2).Colonna, 7);
        EXPECT_EQ(ds.NodiFMesh.At(1, 3).X, 0);
        EXPECT_EQ(ds.NodiFMesh.At(1, 3).Colonna, 9);
        EXPECT_EQ(ds.NodiFMesh.At(1, 3).Elettrodo, 1);
        EXPECT_EQ(ds.NodiFMesh.At(2, 3).Elettrodo, 0);
        EXPECT_EQ(ds.NodiFMesh.At(2, 3).Z, 10);
        const NodoFMesh& corner = ds.NodiFMesh.At(3, 52);
        EXPECT_EQ(corner.X, 147);
        EXPECT_EQ(corner.Z, 100);
        EXPECT_EQ(corner.Colonna, 111);
        EXPECT_EQ(corner.Riga, 16);
        for (std::int16_t i = 1; i <= 48; ++i)
        {
            EXPECT_EQ(ds.Elettrodi.At(i).ZB, -10) << i;
        }
        EXPECT_EQ(ds.Topografia.Upper(1), 48);
        // The topography keeps the electrode's own x, while the mesh nodes above stay the same for
        // both values of firstX.
        EXPECT_EQ(ds.Topografia.At(1, 1), firstX);
    }
}

TEST(MeshBuildersTest, KeyRowsFollowTheElectrodeAndTopographyRows)
{
    struct Case
    {
        std::int16_t e;
        std::int16_t t;
        std::vector<std::int16_t> rows;
    };
    // The cells of the first plane are counted from the topography row t, so the last two rows are
    // t + 10 and t + 15. Row 1, e and t come before them, and equal rows are merged: e = 2, t = 4
    // gives five key rows, e = t = 3 only four.
    const Case cases[] = {
        {1, 1, {1, 11, 16}},
        {3, 3, {1, 3, 13, 18}},
        {1, 4, {1, 4, 14, 19}},
        {2, 4, {1, 2, 4, 14, 19}},
    };
    for (const Case& c : cases)
    {
        DataSet ds = PolePoleLine();
        ds.Elettrodi.At(1).Z = -2; // electrode 1 lies 2 m below the highest one
        ds.NodoElettrodi = c.e;
        ds.NodoTopografiaZ = c.t;
        CreaFMesh(ds, 1, 48);
        ASSERT_EQ(ds.NumStratiFMesh, static_cast<std::int16_t>(c.rows.size()));
        for (std::size_t k = 0; k < c.rows.size(); ++k)
        {
            EXPECT_EQ(ds.StratiFMesh.At(static_cast<int>(k) + 1), c.rows[k]) << c.e << c.t;
        }
        // z grows downwards from the highest electrode, so electrode 1 at elevation -2 sits at z
        // 2, on key row 2, and no longer on the top row.
        if (c.e == 3)
        {
            EXPECT_EQ(ds.NodiFMesh.At(1, 3).Z, 0);
            EXPECT_EQ(ds.NodiFMesh.At(2, 3).Z, 2);
            EXPECT_EQ(ds.NodiFMesh.At(2, 3).Elettrodo, 1);
        }
    }
}

TEST(MeshBuildersTest, FlatDepthIsMeasuredFromTheHighestElectrode)
{
    DataSet ds = PolePoleLine();
    ds.Elettrodi.At(2).Z = -3;
    ds.LimitiDati.At(9) = -3;
    ds.ProfonditaFissa = true;
    CreaFMesh(ds, 1, 48);
    // Key column 4 belongs to electrode 2. Its surface node follows the ground down to z 3, but
    // the row below stays at z 10, so only 7 m of mesh lie between them.
    EXPECT_EQ(ds.NodiFMesh.At(2, 4).Z, 10);
    EXPECT_EQ(ds.NodiFMesh.At(3, 4).Z, 100);
    EXPECT_EQ(ds.NodiFMesh.At(1, 4).Z, 3);
    // Electrode 1 is at elevation 0, yet its bottom is not -10: the value equals the lowest
    // elevation, -3, less the 10 m of exploration depth.
    EXPECT_EQ(ds.Elettrodi.At(1).ZB, -13);
}

TEST(MeshBuildersTest, InversionBlocks)
{
    DataSet ds = PolePoleLine();
    ds.ModFNX = 9;
    ds.ModTNX = 103;
    ds.ModFNZ = 1;
    ds.ModTNZ = 11;
    CreaIMesh(ds, 1, 48);
    // The first four entries are node limits: mesh start, block start, block end and mesh end. In
    // x the block reaches 2 nodes beyond the region 9 to 103 on either side, giving 7 and 105; in
    // z it keeps the region's own 1 and 11. The sixth entry is the cells between the block limits,
    // 105 - 7 = 98 and 11 - 1 = 10.
    const std::int16_t x[] = {1, 7, 105, 111, 2, 98, 2};
    const std::int16_t z[] = {1, 1, 11, 16, 0, 10, 2};
    for (int i = 1; i <= 7; ++i)
    {
        EXPECT_EQ(ds.BloccoIMeshX.At(i), x[i - 1]) << i;
        EXPECT_EQ(ds.BloccoIMeshZ.At(i), z[i - 1]) << i;
    }
    EXPECT_TRUE(ds.IMeshCreata);
}

TEST(MeshBuildersTest, ReadOnNode)
{
    {
        DataSet ds = PolePoleLine();
        CreaFMesh(ds, 1, 48);
        ScriptedPrompts ask;
        // Row 7 is none of the key rows 1, 11 and 16, hence the message; the number is stored all
        // the same.
        ask.AnswerInput("7");
        ReadOnNode(ds, ask);
        ASSERT_EQ(ask.History().size(), 2u);
        EXPECT_EQ(ask.History()[0].title, "Specify The Node Z for Topography Information");
        EXPECT_EQ(ask.History()[1].text, "Bad Node");
        EXPECT_EQ(ask.History()[1].title, "Error in Node Definition");
        EXPECT_EQ(ds.NodoTopografiaZ, 7);
    }
    {
        DataSet ds = PolePoleLine();
        // The points start at the first electrode in use, so point 1 is electrode 5. Its x, 4 m at
        // 1 m spacing, and its elevation of 4 happen to be equal: the first index of Topografia
        // picks x or elevation.
        ds.PrimoElettrodo = 5;
        ds.Elettrodi.At(5).Z = 4;
        ScriptedPrompts ask;
        ask.AnswerInput("1");
        ReadOnNode(ds, ask);
        EXPECT_EQ(ds.Topografia.At(1, 1), 4);
        EXPECT_EQ(ds.Topografia.At(2, 1), 4);
        EXPECT_EQ(ds.NodiTopografia.At(1, 1), 5);
        EXPECT_EQ(ds.NodiTopografia.At(1, 2), 4);
        EXPECT_EQ(ds.Elettrodi.At(48).NodoTopografia, 1);
    }
    {
        // A key row: the points are the key nodes of that row, elevation = -z.
        DataSet ds = PolePoleLine();
        CreaFMesh(ds, 1, 48);
        ds.IMeshCreata = true;
        ScriptedPrompts ask;
        ask.AnswerInput("11");
        ReadOnNode(ds, ask);
        EXPECT_EQ(ds.Topografia.At(2, 1), -10);
        EXPECT_EQ(ds.NodiTopografia.At(48, 1), 48);
        EXPECT_EQ(ds.NodoTopografiaZ, 11);
    }
    {
        DataSet ds = PolePoleLine();
        ScriptedPrompts ask;
        ask.CancelInput();
        ReadOnNode(ds, ask);
        EXPECT_EQ(ds.NodoTopografiaZ, 1);
    }
}

} // namespace
} // namespace resivo::test
