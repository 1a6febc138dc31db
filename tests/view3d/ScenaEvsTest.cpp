#include "view3d/CelleEvs.h"
#include "view3d/ImmagineEvs.h"
#include "view3d/LayoutEvs.h"
#include "view3d/PosizioneSlice.h"
#include "view3d/ScatolaEvs.h"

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

using Row = std::array<std::string, 10>;
using Kind = RecordingPicture::CallKind;

const Colour kDarkRed = Rgb(128, 0, 0);
const Colour kDarkGreen = Rgb(0, 128, 0);
const Colour kDarkBlue = Rgb(0, 0, 128);
const Colour kWhite = Rgb(255, 255, 255);

// Two sections of 11 x 5 nodes as the EVS loader stores them: line A from X 1000 to 1100 at
// Y 5000, line B from Y 4950 to 5050 at X 1050; tops at 100, bottoms at 80; values (logs of
// 10 to 1000) growing along the line and with depth.
struct Scene
{
    SliceStore Store;
    std::vector<Row> Grid;
    VistaEvs Vista;
    LayoutEvs Layout;
    AssiEvs Assi;
    MeshEvs Mesh;
    TabellaConnessioni Connessioni{0, 8, 0, 4};
    Array1<float> ColMin{0, 2};
    Array1<float> ColMax{0, 2};
    TabellaColori Tabella;
    CaselleEvs Caselle;
    Proiezione Modo = Proiezione::Ortogonale;
    std::int16_t Grandezza3D = 0;
    std::int16_t NumColonne3D = 0;
    std::int16_t NumRighe3D = 0;
    RecordingPicture Picture{800, 600};

    Scene()
    {
        const int nx = 11;
        const int ny = 5;
        Store.NumSlice = 2;
        Store.ValoriSlice.Redim(0, 2, -1, ny, 0, nx);
        Store.VerticiSlice.Redim(0, 2, 0, 4);
        Store.VerticiSliceRuotati.Redim(0, 2, 0, 4);
        Store.ContornoSlice.Redim(0, 2, 0, 2 * nx + 1);
        Store.ContornoSliceRuotato.Redim(0, 2, 0, 2 * nx + 1);
        for (int s = 1; s <= 2; ++s)
        {
            Store.VerticiSlice(s, 0) = {float(nx), float(ny), 0.0f, 2.0 * nx + 1};
            Store.ContornoSlice(s, 0).V = 2 * nx + 1;
            for (int c = 1; c <= nx; ++c)
            {
                Store.ValoriSlice(s, 0, c) = 100;
                Store.ValoriSlice(s, -1, c) = 80;
                for (int r = 1; r <= ny; ++r)
                {
                    Store.ValoriSlice(s, r, c) = 1.0f + (c - 1) / 10.0f + (r - 1) / 4.0f;
                }
            }
        }
        Grid = {Row{"Set Name", "X1", "Y1", "Z1", "X2", "Y2", "Z2", "Z (depth)", "<>", "[o]"},
                Row{"line_a.evs", "1000.0", "5000.0", "100.0", "1100.0", "5000.0", "100.0",
                    "-20.00", "<>", "[o]"},
                Row{"line_b.evs", "1050.0", "4950.0", "100.0", "1050.0", "5050.0", "100.0",
                    "-20.00", "<>", "[o]"}};
        const int table[8][4] = {{4, 2, 5, 7}, {3, 1, 6, 8}, {2, 4, 7, 5}, {1, 3, 8, 6},
                                 {8, 6, 1, 3}, {7, 5, 2, 4}, {6, 8, 3, 1}, {5, 7, 4, 2}};
        for (int k = 1; k <= 8; ++k)
        {
            for (int j = 1; j <= 4; ++j)
            {
                Connessioni(k, j) = static_cast<std::int16_t>(table[k - 1][j - 1]);
            }
        }
        for (int i = 0; i <= 256; ++i)
        {
            Tabella.At(1, i) = Rgb(i, 255 - i, 101);
        }
        Layout.Width = 800 * 15 + 90;
        Layout.Height = 600 * 15 + 400;
    }

    CellaGriglia Cella() const
    {
        return [this](std::int16_t r, std::int16_t c)
        {
            if (r < 0 || r >= static_cast<int>(Grid.size()) || c < 0 || c > 9)
            {
                Raise(ErrorKind::SubscriptOutOfRange, "list cell");
            }
            return Grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        };
    }

    // The placement and the window of the load view, then the mesh.
    void Load()
    {
        GeneraSlice(Store, Cella(), Assi, Vista, Modo, NumColonne3D);
        ConfiguraEVS(Layout, Vista);
        ImpostaFinestra(Vista);
        AggiornaZoom(Vista);
        Build();
    }

    void Build()
    {
        CreaFourArrayRaw2(Mesh, Store, Cella(), {},
                          {Grandezza3D, NumColonne3D, NumRighe3D, ColMin, ColMax, {}});
    }

    ImmagineEvs Immagine(StratiEvs strati = {})
    {
        return {Picture,
                Mesh,
                Assi,
                Vista,
                Modo,
                Connessioni,
                {Tabella, 1, ColMin, ColMax},
                Caselle,
                false,
                std::move(strati)};
    }

    PuntoPixel Pixel(const NodoSlice& node) const
    {
        SlicePoint p;
        p.X = node.X;
        p.Y = node.Y;
        p.Z = node.Z;
        PuntoPixel pixel;
        ProiettaPunto(pixel, p, Parametri(Vista, Modo));
        return pixel;
    }

    PuntoPixel Corner(int s, int k)
    {
        RuotaSlices(Store, Vista);
        return Pixel(Store.VerticiSliceRuotati(s, k));
    }
};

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
    EXPECT_FLOAT_EQ(scene.Assi.OrigineX, 1000);
    EXPECT_FLOAT_EQ(scene.Assi.OrigineY, 5000);
    EXPECT_FLOAT_EQ(scene.Assi.OrigineZ, 100);
    ExpectNode(scene.Store.VerticiSlice(2, 1), 50, -50, 0);
    ExpectNode(scene.Store.VerticiSlice(2, 2), 50, 50, 0);
    ExpectNode(scene.Store.VerticiSlice(2, 3), 50, 50, -20);
    ExpectNode(scene.Store.VerticiSlice(2, 4), 50, -50, -20);
    // The outline: tops along the line, bottoms back, closed on point 1.
    ExpectNode(scene.Store.ContornoSlice(1, 11), 100, 0, 0);
    ExpectNode(scene.Store.ContornoSlice(1, 12), 100, 0, -20);
    ExpectNode(scene.Store.ContornoSlice(1, 23), 0, 0, 0);

    const VistaEvs& v = scene.Vista;
    EXPECT_EQ(v.ScenaXMin, 0);
    EXPECT_EQ(v.ScenaXMax, 100);
    EXPECT_EQ(v.ScenaYMin, -50);
    EXPECT_EQ(v.ScenaYMax, 50);
    EXPECT_EQ(v.ScenaZMin, -20);
    EXPECT_EQ(v.ScenaZMax, 0);
    EXPECT_EQ(v.CentroX, 50);
    EXPECT_EQ(v.CentroY, 0);
    EXPECT_EQ(v.CentroZ, -10);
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
    EXPECT_EQ(scene.Assi.OrigineX, 1010);
    EXPECT_EQ(scene.Store.VerticiSlice(2, 1).X, 40);
    EXPECT_EQ(scene.Store.VerticiSlice(1, 2).X, 90);
}

TEST(ScenaEvsTest, OneColumnSliceOrEmptyListSpoilsNothing)
{
    Scene scene;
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
    ExpectPixel(scene.Corner(1, 1), 100, 218);
    ExpectPixel(scene.Corner(1, 3), 700, 327);
    ExpectPixel(scene.Corner(2, 1), 400, 218);
    ExpectPixel(scene.Corner(2, 3), 400, 327);

    ASSERT_EQ(ImpostaAngoloTesto(scene.Vista.Phi, "90"), "90.");
    ExpectPixel(scene.Corner(2, 1), 700, 218);
    ExpectPixel(scene.Corner(2, 2), 100, 218);
    EXPECT_EQ(scene.Corner(1, 1).X, 400);
    EXPECT_EQ(scene.Corner(1, 2).X, 400);

    scene.Vista.Phi = 0;
    scene.Modo = Proiezione::Prospettica;
    GeneraSlice(scene.Store, scene.Cella(), scene.Assi, scene.Vista, scene.Modo, scene.NumColonne3D,
                {{}, [&] { ImpostaProspettiva(scene.Vista, 400, 300); }});
    EXPECT_EQ(scene.Vista.PuntoFugaX, 50);
    EXPECT_EQ(scene.Vista.PuntoFugaZ, -20);
    EXPECT_EQ(scene.Vista.DistanzaVista, 150);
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
    ASSERT_EQ(scene.Mesh.NumeroQuadrilateri, 80);
    EXPECT_EQ(scene.Mesh.FourArray(1)[1].Slice, 1);
    EXPECT_EQ(scene.Mesh.FourArray(40)[1].Slice, 1);
    EXPECT_EQ(scene.Mesh.FourArray(41)[1].Slice, 2);
    EXPECT_EQ(scene.Mesh.FourArray(41)[2].Slice, 0);
    // The mesh steps by (C2 - C1) / nx along and (bottom - top) / ny down.
    EXPECT_NEAR(scene.Mesh.FourArray(2)[1].X, 100.0 / 11, 1e-4);
    EXPECT_FLOAT_EQ(scene.Mesh.FourArray(1)[4].Z, -4);
    EXPECT_EQ(scene.NumColonne3D, 11);
    // Unset limits are filled from the range.
    EXPECT_FLOAT_EQ(scene.ColMin(2), 1.0f);
    EXPECT_FLOAT_EQ(scene.ColMax(1), scene.Mesh.MassimoQuadrilateri);

    // One node without a value removes the four cells around it.
    scene.Store.ValoriSlice(1, 3, 5) = 0;
    scene.Build();
    EXPECT_EQ(scene.Mesh.NumeroQuadrilateri, 76);
    // A slice with no rows, and one with a single row, add no cell.
    scene.Store.VerticiSlice(1, 0).Y = 0;
    scene.Store.VerticiSlice(2, 0).Y = 1;
    scene.Build();
    EXPECT_EQ(scene.Mesh.NumeroQuadrilateri, 0);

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
    EXPECT_EQ(first1, 16);
    EXPECT_EQ(std::count(order.begin() + first1, order.begin() + first1 + 40, 1), 40);

    const auto quarters = scene.Picture.CallsOf(Kind::PolygonPixels);
    ASSERT_EQ(quarters.size(), 320u);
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
            EXPECT_EQ(q.Pixels[0].X, P[k].X);
            EXPECT_EQ(q.Pixels[2].X, centreX);
            const int prev = k == 1 ? 4 : k - 1;
            const int next = k == 4 ? 1 : k + 1;
            const float w = static_cast<float>((a + V[prev].V + V[k].V + V[next].V) / 4);
            const Colour base =
                ColoreDaValore(scene.Tabella, scene.ColMax(1), scene.ColMin(1), w, 1);
            Colour expected = base;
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
    for (auto& v : flat.Store.ValoriSlice)
    {
        v = v == 100.0f || v == 80.0f ? v : 2.0f;
    }
    flat.Load();
    flat.Caselle.Contourchk = 1;
    int clicks = 0;
    StratiEvs strati;
    ImmagineEvs nested = flat.Immagine();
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

TEST(ScenaEvsTest, LayersInOrder)
{
    struct Case
    {
        const char* Name;
        double Theta;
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
        strati.DisegnaLBL_Convex = mark("labels");
        strati.DisegnaNordG = mark("arrow");
        strati.DisegnaScalaColori3D = [&](float h, float w)
        {
            EXPECT_EQ(h, 600);
            EXPECT_EQ(w, 800);
            picture.TextOutPixels(0, 0, "legend");
        };
        strati.MostraTreDpic = [&](bool shown)
        { picture.TextOutPixels(0, 0, shown ? "show" : "hide"); };
        ImmagineEvs immagine = scene.Immagine(strati);
        immagine.NordVisibile = true;
        picture.ClearCalls();
        DisegnaImmagineQ(immagine);
        std::vector<std::string> seen;
        for (const auto& k : picture.Calls())
        {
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
            if (seen.empty() || seen.back() != "cells" || step != "cells")
            {
                seen.push_back(step);
            }
        }
        EXPECT_EQ(seen, c.Expected) << c.Name;
    }
}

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
    EXPECT_EQ(scene.Picture.CallsOf(Kind::PolygonPixels).size(), 320u);
}

} // namespace
} // namespace resivo
