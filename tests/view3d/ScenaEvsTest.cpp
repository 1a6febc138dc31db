/*
 * Takes two crossing sections from their list rows to a painted picture and checks what the stages
 * leave behind: node coordinates, pixels, mesh cells and the sequence of recorded drawing calls.
 * Each test makes its own Scene, which holds the state the stages share, and calls Load to place
 * the slices, set the window and build the mesh. A test then changes an input and reruns the stage
 * that reads it. The expected numbers follow from the fixture's two lines and its 800 by 600
 * picture, so changing those moves many of the values here.
 */
#include "view3d/CelleEvs.h"
#include "view3d/ImmagineEvs.h"
#include "view3d/LayoutEvs.h"
#include "view3d/PosizioneSlice.h"
#include "view3d/ScatolaEvs.h"

#include "ScenaFixture.h"
#include "common/Error.h"
#include "platform/RecordingPicture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::Scene;
using Kind = RecordingPicture::CallKind;

// Colour tells the recorded lines apart: dark red for the back of the box, dark green for its
// front, dark blue for contours. White is the cleared background.
const Colour kDarkRed = Rgb(128, 0, 0);
const Colour kDarkGreen = Rgb(0, 128, 0);
const Colour kDarkBlue = Rgb(0, 0, 128);
const Colour kWhite = Rgb(255, 255, 255);

// Compares the position only, within a few float steps; the node's V is left out.
void ExpectNode(const NodoSlice& n, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(n.X, x);
    EXPECT_FLOAT_EQ(n.Y, y);
    EXPECT_FLOAT_EQ(n.Z, z);
}

void ExpectPixel(const PuntoPixel& p, int x, int y)
{
    EXPECT_EQ(p.X, x);
    EXPECT_EQ(p.Y, y);
}

TEST(ScenaEvsTest, PlacementFromTheSectionList)
{
    Scene scene;
    scene.Load();
    // Row 1 starts at (1000, 5000, 100), which becomes the origin. Line B starts at (1050, 4950,
    // 100), so its corner 1 is (50, -50, 0). Corners 1 and 2 are the top ends; 3 and 4 lie 20
    // below ends 2 and 1.
    EXPECT_FLOAT_EQ(scene.Assi.OrigineX, 1000);
    EXPECT_FLOAT_EQ(scene.Assi.OrigineY, 5000);
    EXPECT_FLOAT_EQ(scene.Assi.OrigineZ, 100);
    ExpectNode(scene.Store.VerticiSlice(2, 1), 50, -50, 0);
    ExpectNode(scene.Store.VerticiSlice(2, 2), 50, 50, 0);
    ExpectNode(scene.Store.VerticiSlice(2, 3), 50, 50, -20);
    ExpectNode(scene.Store.VerticiSlice(2, 4), 50, -50, -20);
    // The outline: tops along the line, bottoms back, closed on point 1.
    ExpectNode(scene.Store.ContornoSlice(1, 11), 100, 0, 0);
    // With 11 columns that makes 11 + 11 + 1 = 23 points, so point 12 lies straight below point
    // 11.
    ExpectNode(scene.Store.ContornoSlice(1, 12), 100, 0, -20);
    ExpectNode(scene.Store.ContornoSlice(1, 23), 0, 0, 0);

    const VistaEvs& v = scene.Vista;
    EXPECT_EQ(v.ScenaXMin, 0);
    EXPECT_EQ(v.ScenaXMax, 100);
    EXPECT_EQ(v.ScenaYMin, -50);
    EXPECT_EQ(v.ScenaYMax, 50);
    EXPECT_EQ(v.ScenaZMin, -20);
    EXPECT_EQ(v.ScenaZMax, 0);
    // The centre is the middle of each range, for Z (-20 + 0) / 2 = -10.
    EXPECT_EQ(v.CentroX, 50);
    EXPECT_EQ(v.CentroY, 0);
    EXPECT_EQ(v.CentroZ, -10);
    // Corners 1 to 4 of the box are at the top, 5 to 8 at the bottom.
    for (std::size_t k = 1; k <= 8; ++k)
    {
        EXPECT_EQ(scene.Assi.VerticiScatola[k].Z, k <= 4 ? 0.0f : -20.0f) << k;
    }
    EXPECT_EQ(scene.Assi.VerticiScatola[2].Y, 50);
    EXPECT_EQ(scene.Assi.AsseY.AMin, -50);
    EXPECT_EQ(v.DimensioneScena, 100);

    // Row 1's X1 moves the origin; slice 2 keeps its world place.
    scene.Grid[1][1] = "1010";
    GeneraSlice(scene.Store, scene.Cella(), scene.Assi, scene.Vista, scene.Modo,
                scene.NumColonne3D);
    // Line B still starts at 1050, now 1050 - 1010 = 40 from the origin, and line A ends at 1100 -
    // 1010 = 90.
    EXPECT_EQ(scene.Assi.OrigineX, 1010);
    EXPECT_EQ(scene.Store.VerticiSlice(2, 1).X, 40);
    EXPECT_EQ(scene.Store.VerticiSlice(1, 2).X, 90);
}

// Covers two degenerate inputs: a slice with one column, which has no distance between columns,
// and a list without slices, which must leave the view's earlier numbers alone.
TEST(ScenaEvsTest, OneColumnSliceOrEmptyListSpoilsNothing)
{
    Scene scene;
    // Element 0 describes the slice, so it is changed before Load reads it. One column gives an
    // outline of 2 * 1 + 1 = 3 points, the third closing on the first.
    scene.Store.VerticiSlice(1, 0).X = 1;
    scene.Store.ContornoSlice(1, 0).V = 3;
    scene.Load();
    ExpectNode(scene.Store.ContornoSlice(1, 1), 0, 0, 0);
    ExpectNode(scene.Store.ContornoSlice(1, 3), 0, 0, 0);
    ExpectNode(scene.Store.VerticiSlice(2, 3), 50, 50, -20);
    EXPECT_EQ(scene.Vista.ScenaYMin, -50);
    EXPECT_EQ(scene.Vista.CentroZ, -10);

    Scene empty;
    empty.Store.NumSlice = 0;
    empty.Grid.resize(1);
    // No slice could give a centre of 7, so finding it again after Load shows that an empty list
    // does not overwrite the view.
    empty.Vista.CentroX = 7;
    empty.Load();
    EXPECT_EQ(empty.Vista.CentroX, 7);
    EXPECT_EQ(empty.Mesh.NumeroQuadrilateri, 0);
}

TEST(ScenaEvsTest, ProjectionOfTheLoadViewTurnedAndInPerspective)
{
    Scene scene;
    scene.Load();
    EXPECT_FLOAT_EQ(scene.Vista.VistaZMin, -60);
    EXPECT_FLOAT_EQ(scene.Vista.VistaZMax, 50);
    // The window is 110 units high over 600 pixels, about 5.45 pixels a unit, and the rows fit
    // heights taken from the centre at Z -10: the top is (50 - 10) * 5.45 = 218 rows down, the
    // bottom (50 + 10) * 5.45 = 327. Across, 100 units take 600 pixels.
    ExpectPixel(scene.Corner(1, 1), 100, 218);
    ExpectPixel(scene.Corner(1, 3), 700, 327);
    // Slice 2 is seen end on in this view, so both its ends fall in column 400.
    ExpectPixel(scene.Corner(2, 1), 400, 218);
    ExpectPixel(scene.Corner(2, 3), 400, 327);

    ASSERT_EQ(ImpostaAngoloTesto(scene.Vista.Phi, "90"), "90.");
    // Corner rotates the slices again with the new angle, so nothing has to be placed anew. After
    // the quarter turn the slices change roles: slice 2 spreads over 600 pixels and slice 1
    // shrinks to column 400.
    ExpectPixel(scene.Corner(2, 1), 700, 218);
    ExpectPixel(scene.Corner(2, 2), 100, 218);
    EXPECT_EQ(scene.Corner(1, 1).X, 400);
    EXPECT_EQ(scene.Corner(1, 2).X, 400);

    scene.Vista.Phi = 0;
    scene.Modo = Proiezione::Prospettica;
    // The vanishing point is set by a hook that runs inside GeneraSlice, from pixel (400, 300),
    // the middle of the picture.
    GeneraSlice(scene.Store, scene.Cella(), scene.Assi, scene.Vista, scene.Modo, scene.NumColonne3D,
                {{}, [&] { ImpostaProspettiva(scene.Vista, 400, 300); }});
    EXPECT_EQ(scene.Vista.PuntoFugaX, 50);
    EXPECT_EQ(scene.Vista.PuntoFugaZ, -20);
    EXPECT_EQ(scene.Vista.DistanzaVista, 150);
    // Slice 1, at Y 0, has its bottom corners level with that pixel and 225 to either side. On
    // slice 2 the end at Y -50 falls 27 rows below row 300 and the end at Y 50 only 16 above it,
    // because perspective enlarges what is nearer.
    ExpectPixel(scene.Corner(1, 4), 175, 300);
    ExpectPixel(scene.Corner(1, 3), 625, 300);
    ExpectPixel(scene.Corner(2, 3), 400, 284);
    ExpectPixel(scene.Corner(2, 4), 400, 327);

    // No option: every pixel of the mesh stays (0, 0).
    RuotaFourArray(scene.Mesh, scene.Vista);
    ProiettaFourArray(scene.Mesh, scene.Vista, Proiezione::Nessuna);
    for (std::int32_t c = 1; c <= scene.Mesh.NumeroQuadrilateri; ++c)
    {
        for (int k = 1; k <= 4; ++k)
        {
            ExpectPixel(scene.Mesh.FourArrayPixel(c)[k], 0, 0);
        }
    }
}

TEST(ScenaEvsTest, MeshCellsRowsAndMissingNodes)
{
    Scene scene;
    scene.Load();
    // 40 cells a slice, and the 4 of each that the other slice crosses cut in two.
    ASSERT_EQ(scene.Mesh.NumeroQuadrilateri, 88);
    // Slice 1 fills cells 1 to 44 and slice 2 starts at 45. The slice number has to be read from
    // vertex 1, since vertex 2 of the same cell holds 0.
    EXPECT_EQ(scene.Mesh.FourArray(1)[1].Slice, 1);
    EXPECT_EQ(scene.Mesh.FourArray(44)[1].Slice, 1);
    EXPECT_EQ(scene.Mesh.FourArray(45)[1].Slice, 2);
    EXPECT_EQ(scene.Mesh.FourArray(45)[2].Slice, 0);
    // A cut cell's pieces meet where line B crosses line A, at x = 50.
    const SliceCell& left = scene.Mesh.FourArray(6);
    const SliceCell& right = scene.Mesh.FourArray(7);
    EXPECT_FLOAT_EQ(left[2].X, 50);
    EXPECT_FLOAT_EQ(right[1].X, 50);
    EXPECT_FLOAT_EQ(left[3].X, 50);
    EXPECT_FLOAT_EQ(right[1].Z, left[2].Z);
    // The mesh steps by (C2 - C1) / nx along and (bottom - top) / ny down.
    EXPECT_NEAR(scene.Mesh.FourArray(2)[1].X, 100.0 / 11, 1e-4);
    // Vertex 4 is one row below vertex 1, and a row is (-20 - 0) / 5 = -4.
    EXPECT_FLOAT_EQ(scene.Mesh.FourArray(1)[4].Z, -4);
    EXPECT_EQ(scene.NumColonne3D, 11);
    // Unset limits are filled from the range.
    EXPECT_FLOAT_EQ(scene.ColMin(2), 1.0f);
    EXPECT_FLOAT_EQ(scene.ColMax(1), scene.Mesh.MassimoQuadrilateri);

    // One node without a value removes the four cells around it.
    scene.Store.ValoriSlice(1, 3, 5) = 0;
    scene.Build();
    EXPECT_EQ(scene.Mesh.NumeroQuadrilateri, 84);
    // A slice with no rows, and one with a single row, add no cell.
    scene.Store.VerticiSlice(1, 0).Y = 0;
    scene.Store.VerticiSlice(2, 0).Y = 1;
    scene.Build();
    EXPECT_EQ(scene.Mesh.NumeroQuadrilateri, 0);

    // Expected first and last columns for rows 1 to 7 of ten columns, narrowing by half a column a
    // row on both sides. The unrounded ends are 1 + 0.5 * (k - 1) and 10 - 0.5 * (k - 1), with 9
    // in place of 10 in time lapse. Halves go to the even number: row 4 turns 2.5 into 2 and 8.5
    // into 8, row 6 turns 3.5 into 4 and 7.5 into 8.
    struct Case
    {
        bool TimeLapse;
        std::array<int, 7> First;
        std::array<int, 7> Last;
    };
    for (const Case& c : {Case{false, {1, 2, 2, 2, 3, 4, 4}, {10, 10, 9, 8, 8, 8, 7}},
                          Case{true, {1, 2, 2, 2, 3, 4, 4}, {9, 8, 8, 8, 7, 6, 6}}})
    {
        for (int k = 1; k <= 7; ++k)
        {
            const auto [a, b] = ColonneRiga(k, 10, 0.5f, c.TimeLapse);
            EXPECT_EQ(a, c.First[static_cast<std::size_t>(k - 1)]) << k;
            EXPECT_EQ(b, c.Last[static_cast<std::size_t>(k - 1)]) << k << " " << c.TimeLapse;
        }
    }
}

TEST(ScenaEvsTest, ShadedQuartersInPaintingOrder)
{
    Scene scene;
    scene.Load();
    ImmagineEvs immagine = scene.Immagine();
    // Drawing leaves the rotated cells and their pixels in painting order, so both arrays are read
    // after this call and share the index c.
    DisegnaImmagineQ(immagine);

    // Slice 2's cells north of slice 1 are painted before all of slice 1's, the southern
    // ones after.
    const MeshEvs& m = scene.Mesh;
    std::vector<int> order;
    for (std::int32_t c = 1; c <= m.NumeroQuadrilateri; ++c)
    {
        order.push_back(m.FourArrayRuotato(c)[1].Slice);
    }
    const auto first1 = std::find(order.begin(), order.end(), 1) - order.begin();
    // Slice 2's columns start at Y -50, 9.09 apart, and its sixth is cut at Y 0. North of the cut
    // lie one piece and four whole columns, 5 * 4 rows = 20 cells; south of it 6 * 4 = 24.
    EXPECT_EQ(first1, 20);
    EXPECT_EQ(std::count(order.begin() + first1, order.begin() + first1 + 44, 1), 44);

    const auto quarters = scene.Picture.CallsOf(Kind::PolygonPixels);
    // Each of the 88 cells is painted as four quarters, 88 * 4 = 352, so quarter k of cell c is
    // found at (c - 1) * 4 + k - 1.
    ASSERT_EQ(quarters.size(), 352u);
    for (std::int32_t c = 1; c <= m.NumeroQuadrilateri; ++c)
    {
        const CellaPixel& P = m.FourArrayPixel(c);
        const SliceCell& V = m.FourArrayRuotato(c);
        const int centreX = static_cast<int>(std::lrint((P[1].X + P[2].X + P[3].X + P[4].X) / 4.0));
        const float a = static_cast<float>((V[1].V + V[2].V + V[3].V + V[4].V) / 4);
        for (int k = 1; k <= 4; ++k)
        {
            const auto& q = quarters[static_cast<std::size_t>((c - 1) * 4 + k - 1)];
            ASSERT_EQ(q.Pixels.size(), 4u);
            // A quarter starts at its own corner and has the cell's centre as its third point.
            EXPECT_EQ(q.Pixels[0].X, P[k].X);
            EXPECT_EQ(q.Pixels[2].X, centreX);
            const int prev = k == 1 ? 4 : k - 1;
            const int next = k == 4 ? 1 : k + 1;
            // A quarter takes the mean of its corner, the two neighbouring corners and the cell
            // mean a. With corners 1, 2, 3, 2 the mean a is 2, and quarter 1 gets (2 + 2 + 1 + 2)
            // / 4 = 1.75.
            const float w = static_cast<float>((a + V[prev].V + V[k].V + V[next].V) / 4);
            // The upper limit is passed before the lower one.
            const Colour base =
                ColoreDaValore(scene.Tabella, scene.ColMax(1), scene.ColMin(1), w, 1);
            Colour expected = base;
            // Slice 2 is expected at 0.3 of each channel, rounded to a whole number, while slice 1
            // keeps the table's colour. A channel of 101 becomes 30.
            if (V[1].Slice == 2)
            {
                std::int16_t r = 0;
                std::int16_t g = 0;
                std::int16_t b = 0;
                ScomponiRGB(base, r, g, b);
                const auto third = [](int x) { return static_cast<int>(std::nearbyint(x * 0.3f)); };
                expected = Rgb(third(r), third(g), third(b));
            }
            EXPECT_EQ(q.FillColor, expected) << c << " " << k;
            EXPECT_EQ(q.ForeColor, expected);
        }
    }

    // Equal limits paint black.
    scene.ColMin.Fill(2);
    scene.ColMax.Fill(2);
    scene.Picture.ClearCalls();
    DisegnaImmagineQ(immagine);
    for (const auto& q : scene.Picture.CallsOf(Kind::PolygonPixels))
    {
        if (q.FillColor != 0)
        {
            ADD_FAILURE() << "coloured quarter with equal limits";
            break;
        }
    }
}

TEST(ScenaEvsTest, ContoursAfterTheirCellAndClearedWhenFlat)
{
    Scene scene;
    scene.Load();
    scene.Caselle.Contourchk = 1;
    ImmagineEvs immagine = scene.Immagine();
    DisegnaImmagineQ(immagine);
    bool sawPolygon = false;
    int segments = 0;
    // The calls are walked in the order they were made, so a contour segment that comes before the
    // first polygon fails the test.
    for (const auto& call : scene.Picture.Calls())
    {
        sawPolygon = sawPolygon || call.Kind == Kind::PolygonPixels;
        if (call.Kind == Kind::Polyline && call.ForeColor == kDarkBlue)
        {
            EXPECT_TRUE(sawPolygon);
            EXPECT_EQ(call.Points.size(), 2u);
            ++segments;
        }
    }
    EXPECT_GT(segments, 0);

    // All values equal: the box is cleared, its click redraws once, no contour is drawn.
    Scene flat;
    // The walk also meets the tops at 100 and the bottoms at 80, which must stay or the slice
    // would lose its height. Node values lie between 1 and 3, so they cannot be mistaken for
    // either.
    for (auto& v : flat.Store.ValoriSlice)
    {
        v = v == 100.0f || v == 80.0f ? v : 2.0f;
    }
    flat.Load();
    flat.Caselle.Contourchk = 1;
    int clicks = 0;
    StratiEvs strati;
    ImmagineEvs nested = flat.Immagine();
    // The hook does what a click on the box does and draws again. The nested drawing is described
    // without hooks, so it cannot come back here and recurse.
    strati.Contourchk_Click = [&]
    {
        ++clicks;
        DisegnaImmagineQ(nested);
    };
    ImmagineEvs outer = flat.Immagine(strati);
    DisegnaImmagineQ(outer);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(flat.Caselle.Contourchk, 0);
    for (const auto& call : flat.Picture.CallsOf(Kind::Polyline))
    {
        EXPECT_NE(call.ForeColor, kDarkBlue);
    }
}

// Turns each layer into a recorded step and compares the whole sequence, since a later layer
// covers an earlier one. The map shows this best: at kPiVista it is painted before the box and the
// cells, at half that angle after the scales.
TEST(ScenaEvsTest, LayersInOrder)
{
    struct Case
    {
        const char* Name;
        double Theta;
        // One value for the first five boxes: 1 is ticked, 2 is greyed.
        std::int16_t Ticked;
        bool EmptyMesh;
        std::vector<std::string> Expected;
    };
    const std::vector<Case> cases = {
        {"near corner above 4",
         kPiVista,
         1,
         false,
         {"hide", "white", "map", "back", "back", "back", "cells", "front", "scales", "arrow",
          "legend", "show", "refresh"}},
        {"near corner below 5",
         kPiVista / 2,
         1,
         false,
         {"hide", "white", "back", "back", "back", "cells", "front", "scales", "map", "arrow",
          "legend", "show", "refresh"}},
        {"greyed boxes, empty mesh",
         kPiVista,
         2,
         true,
         {"hide", "white", "arrow", "show", "refresh"}},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        scene.Load();
        if (c.EmptyMesh)
        {
            // The count alone empties the mesh; the cell arrays keep their contents.
            scene.Mesh.NumeroQuadrilateri = 0;
        }
        scene.Vista.Theta = c.Theta;
        scene.Caselle = {c.Ticked, c.Ticked, c.Ticked, c.Ticked, c.Ticked, 0, 0};
        // Each hook leaves its name on the picture, so one sequence holds every layer.
        RecordingPicture& picture = scene.Picture;
        const auto mark = [&picture](const char* name)
        { return [&picture, name] { picture.TextOutPixels(0, 0, name); }; };
        StratiEvs strati;
        strati.DisegnaMappa = mark("map");
        strati.DisegnaAssiXYZ = mark("scales");
        // No case expects this name, so a labels layer that nobody ticked would break the
        // comparison.
        strati.DisegnaLBL_Convex = mark("labels");
        strati.DisegnaNordG = mark("arrow");
        strati.DisegnaScalaColori3D = [&](float h, float w)
        {
            // The legend gets the height first, then the width.
            EXPECT_EQ(h, 600);
            EXPECT_EQ(w, 800);
            picture.TextOutPixels(0, 0, "legend");
        };
        strati.MostraTreDpic = [&](bool shown)
        { picture.TextOutPixels(0, 0, shown ? "show" : "hide"); };
        // Immagine takes the hooks by value, so they must be set before this call.
        ImmagineEvs immagine = scene.Immagine(strati);
        immagine.NordVisibile = true;
        picture.ClearCalls();
        DisegnaImmagineQ(immagine);
        std::vector<std::string> seen;
        for (const auto& k : picture.Calls())
        {
            // A call that fits no branch stays in the sequence as "other", so an unexpected
            // drawing fails the case instead of being dropped.
            std::string step = "other";
            if (k.Kind == Kind::TextOutPixels)
            {
                step = k.Text;
            }
            else if (k.Kind == Kind::Box && k.Painted == kWhite && k.Filled)
            {
                step = "white";
            }
            else if (k.Kind == Kind::Polyline && k.ForeColor == kDarkRed && k.Points.size() == 5)
            {
                step = "back";
            }
            else if (k.Kind == Kind::Polyline && k.ForeColor == kDarkGreen && k.Points.size() == 7)
            {
                step = "front";
            }
            else if (k.Kind == Kind::PolygonPixels)
            {
                step = "cells";
            }
            else if (k.Kind == Kind::Refresh)
            {
                step = "refresh";
            }
            // A run of cell polygons counts as one step. Other repeats are kept, which is how the
            // three back faces get counted.
            if (seen.empty() || seen.back() != "cells" || step != "cells")
            {
                seen.push_back(step);
            }
        }
        EXPECT_EQ(seen, c.Expected) << c.Name;
    }
}

// An error in one layer must come back from Ridisegna as a reason, not as an exception, and the
// picture hidden at the start must still be shown.
TEST(ScenaEvsTest, AFailingLayerLeavesThePictureShown)
{
    Scene scene;
    scene.Load();
    scene.Caselle.ScaleChk = 1;
    bool shown = true;
    StratiEvs strati;
    strati.DisegnaAssiXYZ = [] { Raise(ErrorKind::Overflow, "scale"); };
    strati.MostraTreDpic = [&](bool visible) { shown = visible; };
    ImmagineEvs immagine = scene.Immagine(strati);
    const auto reason = Ridisegna(immagine);
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->find("scale"), std::string::npos);
    EXPECT_TRUE(shown);
    // The scales are painted after the cells, so the quarters are already there when the layer
    // fails.
    EXPECT_EQ(scene.Picture.CallsOf(Kind::PolygonPixels).size(), 352u);
}

} // namespace
} // namespace resivo
