/*
 * Exercises the 3D scene of a marine resistivity survey against a recording picture, so that
 * geometry, pixels, colours and labels can be checked without a display. Positions and
 * resistivities go into a MarineState, the analysis or the test itself sets centre, step and
 * extents, CreaFourArray builds ten cells per datum, and DisegnaImmagineQ turns the result into
 * recorded calls and marker labels. Free functions for pixel mapping, projection, sorting and
 * colours are tested on their own. State and scene share their data, so a test that fills the
 * state by hand has to set the derived values before building cells. Arrays count from 1, and slot
 * 0 is left unused.
 */
#include "common/ColourTable.h"
#include "common/NumberText.h"
#include "marine/MarineAnalysis.h"
#include "marine/MarineTestSupport.h"
#include "marine/ScalaColori3D.h"
#include "marine/Scena3D.h"
#include "platform/RecordingPicture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace resivo
{
namespace
{

using Call = RecordingPicture::CallKind;

// A 400 x 300 picture with its scene.
struct Scene
{
    // Members are initialised in the order of declaration, so the state and the picture have to
    // stand before the scene that is constructed from them.
    MarineState state = test::NewMarineState();
    RecordingPicture picture{400, 300};
    Scena3D scene{state, picture};
    ScriptedPrompts prompts;

    // The area is given as left, right, top and bottom, which makes the drawing cover the whole
    // picture. The pixel figures expected in the tests rest on this 4:3 shape.
    Scene() { scene.ImpostaArea(0, 400, 0, 300); }

    // A datum at a UTM position with resistivity `rho` on every channel.
    DatoMisura& Add(double east, double north, float rho = 10.0f, std::int16_t file = 1)
    {
        state.PosizioniUTM = true;
        // AppendDatum takes the north value before the east one, the reverse of this helper's own
        // order. Swapping them would turn the section by a right angle without any error.
        DatoMisura& d = test::AppendDatum(state, north, east);
        d.NumeroFile = file;
        for (int k = 1; k <= kMarineChannels; ++k)
        {
            d.RhoCanale[k] = rho;
        }
        return d;
    }

    // A track of n data every 5 m east and 1 m north, analysed and drawn.
    void Track(std::int32_t n)
    {
        for (std::int32_t i = 0; i < n; ++i)
        {
            Add(500000.0 + 5.0 * i, 5000000.0 + i);
        }
        state.NumCanali = 10;
        // The analysis has to run before the cells are built: it supplies the centre, the mean
        // step and the extents that the geometry is measured by.
        AnalisiFile(state, scene);
        scene.CreaFourArray();
    }
};

// The larger of the two extents, here 100 against 40, gives the scene its size. The window is that
// high and is widened by the shape of the area: 100 x 400 / 300 = 133.33, half on either side of
// zero. The visible top lies at 60 instead of 50, so it leaves a margin of a tenth of the scene
// above the window.
TEST(Scene3DTest, WorldAndVisibleWindowsFollowTheExtentsTheAreaAndTheZoom)
{
    Scene s;
    s.state.MinUTMx = 1000.0;
    s.state.MaxUTMx = 1100.0;
    s.state.MinUTMy = 0.0;
    s.state.MaxUTMy = 40.0;
    s.scene.ImpostaFinestra();
    s.scene.AggiornaZoom();
    const VistaScena& v = s.scene.View;
    EXPECT_FLOAT_EQ(v.DimensioneScena, 100.0f);
    EXPECT_NEAR(v.FinestraXMin, -66.6667, 1e-3);
    EXPECT_NEAR(v.FinestraXMax, 66.6667, 1e-3);
    EXPECT_DOUBLE_EQ(v.FinestraYMin, -50.0);
    EXPECT_DOUBLE_EQ(v.FinestraYMax, 50.0);
    EXPECT_NEAR(v.VistaXMin, -66.6667f, 1e-3f);
    EXPECT_NEAR(v.VistaXMax, 66.6667f, 1e-3f);
    EXPECT_FLOAT_EQ(v.VistaYMin, -50.0f);
    EXPECT_FLOAT_EQ(v.VistaYMax, 60.0f);
    EXPECT_FLOAT_EQ(v.ProspettivaYMax, 0.01f);

    // Coincident positions: a window 1 cm high.
    s.state.MaxUTMx = s.state.MinUTMx;
    s.state.MaxUTMy = s.state.MinUTMy;
    s.scene.ImpostaFinestra();
    EXPECT_FLOAT_EQ(s.scene.View.DimensioneScena, 0.01f);

    // A drawing area of no height keeps the window across as it was.
    s.scene.ImpostaArea(0, 400, 0, 0);
    s.state.MaxUTMx = s.state.MinUTMx + 200.0;
    s.scene.ImpostaFinestra();
    EXPECT_FLOAT_EQ(s.scene.View.DimensioneScena, 200.0f);
    // The half width is still the one from the call before, 0.01 x 400 / 300 / 2 = 0.00667,
    // although the scene size has already become 200. A width over a height of zero could not be
    // worked out.
    EXPECT_NEAR(s.scene.View.FinestraXMax, 0.00667, 1e-4);
}

TEST(Scene3DTest, ValuesToPixelsRoundHalfToEvenAndRaiseBeyond32Bits)
{
    struct Case
    {
        float min, max, value;
        std::int32_t pixelMin, pixelMax, pixel;
    };
    // An empty range gives the middle of the pixels: between 0 and 5 that is 2.5, which rounds to
    // the even 2. The next two rows land on 2.5 and 7.5 and become 2 and 8, so a plain "half up"
    // rounding would fail on the first of them. The last two pin the ends of the range to the ends
    // of the area.
    for (const Case& c : std::vector<Case>{{3, 3, 99, 0, 5, 2},
                                           {0, 4, 1, 0, 10, 2},
                                           {0, 4, 3, 0, 10, 8},
                                           {0, 10, 10, 0, 400, 400},
                                           {-50, 60, -50, 0, 300, 0}})
    {
        EXPECT_EQ(ValoreInPixelV(c.min, c.max, c.value, c.pixelMin, c.pixelMax), c.pixel);
        EXPECT_EQ(ValoreInPixelV2(c.min, c.max, c.value, c.pixelMin, c.pixelMax), c.pixel);
    }
    // The quotient is far beyond a 32-bit pixel, and NaN has no pixel at all. Both must raise an
    // error, because converting such a float to an integer is undefined in C++. ProiettaPunti
    // relies on this to stop its pass.
    EXPECT_THROW(ValoreInPixelV(0, 1e-30f, 1e30f, 0, 400), RuntimeError);
    EXPECT_THROW(ValoreInPixelV(0, 1, std::numeric_limits<float>::quiet_NaN(), 0, 400),
                 RuntimeError);
}

TEST(Scene3DTest, IntersectionsOfVerticalParallelAndCrossingLines)
{
    // The two lines run from point 1 to point 3 and from point 2 to point 4. Here they are the
    // verticals x = 1 and x = 3, which never meet, so the answer is the mean of the four points: x
    // = (1 + 3 + 1 + 3) / 4 = 2 and y = (0 + 1 + 5 + 7) / 4 = 3.25.
    ScenePoint p1{1, 0}, p2{3, 1}, p3{1, 5}, p4{3, 7};
    ScenePoint r = CalcolaIntersezione(p1, p2, p3, p4);
    EXPECT_FLOAT_EQ(r.x, 2.0f);
    EXPECT_FLOAT_EQ(r.y, 3.25f);

    // With the corners of a square in order, the pairs 1-3 and 2-4 are its diagonals, which cross
    // in the middle.
    ScenePoint a{0, 0}, b{0, 4}, c{4, 4}, d{4, 0};
    r = CalcolaIntersezione(a, b, c, d);
    EXPECT_FLOAT_EQ(r.x, 2.0f);
    EXPECT_FLOAT_EQ(r.y, 2.0f);

    // Parallel once: the lines are moved 0.1 apart in the caller's points and cross.
    ScenePoint e{0, 0}, f{0, 1}, g{10, 0}, h{5, 1};
    r = CalcolaIntersezione(e, f, g, h);
    EXPECT_FLOAT_EQ(e.y, 0.1f);
    EXPECT_FLOAT_EQ(g.y, -0.1f);
    EXPECT_TRUE(std::isfinite(r.x));

    // Parallel for good: the first point as it was given.
    ScenePoint o{5, 4}, q{-15, 4}, t{30, 0}, u{10, 0};
    r = CalcolaIntersezione(o, q, t, u);
    EXPECT_FLOAT_EQ(r.x, 5.0f);
    EXPECT_FLOAT_EQ(r.y, 4.0f);
    EXPECT_FLOAT_EQ(t.y, -0.1f);
}

// The same points are projected both ways and the pixels compared. The depth plane lies at y = 10,
// the viewing distance is 20 and the centre is at x = 30, z = 0, so each point's y decides which
// case it falls into.
TEST(Scene3DTest, PerspectiveLeavesThePointsOfTheDepthPlaneAndOfTheParallelCaseInPlace)
{
    Scene s;
    VistaScena& v = s.scene.View;
    v.VistaXMin = -100.0f;
    v.VistaXMax = 100.0f;
    v.VistaYMin = -100.0f;
    v.VistaYMax = 100.0f;
    v.FinestraBaseYMax = 10.0f;
    v.ProspettivaX = 30.0f;
    v.ProspettivaZ = 0.0f;
    v.ProspettivaDistanza = 20.0f;
    v.Opzione = Proiezione::Ortografica;
    // Slot 0 is filler, since the pass runs from index 1 to 3. The y values give depths of 0, +20
    // and -20 from the plane. At +20 the point is level with the viewer, where the perspective
    // ratio would divide by zero, so it keeps its parallel position.
    const std::vector<ScenePoint> points{{}, {5, 10, 4, 0}, {5, 30, 4, 0}, {5, -10, 4, 0}};
    std::vector<PixelPoint> ortho(4), persp(4);
    ProiettaPunti(v, points, ortho, 1, 3);
    v.Opzione = Proiezione::Prospettica;
    ProiettaPunti(v, points, persp, 1, 3);
    // In the depth plane and exactly the viewing distance in front of it: no move.
    EXPECT_EQ(persp[1].X, ortho[1].X);
    EXPECT_EQ(persp[1].Y, ortho[1].Y);
    EXPECT_EQ(persp[2].X, ortho[2].X);
    EXPECT_EQ(persp[2].Y, ortho[2].Y);
    // Behind the plane the point moves towards the centre.
    EXPECT_GT(persp[3].X, ortho[3].X);

    // A pixel beyond 32 bits stops the pass: the later points keep their pixels.
    std::vector<ScenePoint> far{{}, {1e30f, 0, 0, 0}, {0, 0, 0, 0}};
    std::vector<PixelPoint> pixels(3, PixelPoint{-7, -7});
    v.Opzione = Proiezione::Ortografica;
    // The error raised by the pixel conversion does not leave ProiettaPunti. Point 2 would be well
    // inside the view, yet it keeps its -7, which shows that the pass ends at the first failure
    // and does not skip over it.
    ProiettaPunti(v, far, pixels, 1, 2);
    EXPECT_EQ(pixels[1].X, -7);
    EXPECT_EQ(pixels[2].X, -7);
}

// A cell reaches halfway to the neighbouring datum on either side, unless that neighbour is absent
// or belongs to another file. Three data at 0, 10 and 20 from the centre give edges at 0, 5, 15
// and 20. Depth goes down by one mean step, 10, per channel.
TEST(Scene3DTest, SectionCellsRunBetweenMidpointsAndStopAtFileEnds)
{
    struct Case
    {
        const char* name;
        std::int16_t file2, file3;
        double east2;
        double eastShift;
        std::size_t cell;
        int corner;
        float x, z;
    };
    // Cell numbers follow (datum - 1) x 10 + channel, so 11 is channel 1 of datum 2, 20 is its
    // channel 10 and 21 opens datum 3. Corner 1 is left top, 2 right top and 3 right bottom.
    // Channel 10 therefore spans -90 to -100.
    const std::vector<Case> cases = {
        {"channel 1 of datum 2", 1, 1, 1010, 0, 11, 1, 5, 0},
        {"its right top", 1, 1, 1010, 0, 11, 2, 15, 0},
        {"its right bottom", 1, 1, 1010, 0, 11, 3, 15, -10},
        {"channel 10 top", 1, 1, 1010, 0, 20, 2, 15, -90},
        {"channel 10 bottom", 1, 1, 1010, 0, 20, 3, 15, -100},
        {"datum 1 left", 1, 1, 1010, 0, 1, 1, 0, 0},
        {"datum 1 right", 1, 1, 1010, 0, 1, 2, 5, 0},
        {"datum 3 right", 1, 1, 1010, 0, 21, 2, 20, 0},
        {"a new file starts at its datum", 2, 2, 1010, 0, 11, 1, 10, 0},
        {"a file ends at its datum", 1, 2, 1010, 0, 11, 2, 10, 0},
        {"no easting: zero cells", 1, 1, 0, 0, 15, 2, 0, 0},
        {"0.1 m east", 1, 1, 1010, 0.1, 11, 1, 5.1f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene s;
        s.Add(1000, 5000);
        s.Add(c.east2, 5000, 10.0f, c.file2);
        s.Add(1020, 5000, 10.0f, c.file3);
        s.state.CentroX = 1000.0f;
        s.state.CentroY = 5000.0f;
        s.state.PassoMedioDati = 10.0f;
        s.state.TraslazioneEstDati = c.eastShift;
        // The centre, the step and the shift are set by hand because no analysis runs here. They
        // have to be in place before this call, which works them into the corners.
        s.scene.CreaFourArray();
        EXPECT_EQ(s.scene.NumQuadrilateri, 30);
        const ScenePoint& p = s.scene.FourArray[c.cell][c.corner];
        EXPECT_NEAR(p.x, c.x, 1e-4f);
        EXPECT_FLOAT_EQ(p.y, 0.0f);
        EXPECT_FLOAT_EQ(p.z, c.z);
    }
}

// Covers the number of cells at its extremes, from no data through a single datum to several
// thousand, and the choice of the colour range when none has been set.
TEST(Scene3DTest, SectionCountsOneDatumManyDataAndTheColourRange)
{
    Scene one;
    one.Add(1000, 5000, 25.0f);
    one.state.MinDati = 3.0f;
    one.state.MaxDati = 70.0f;
    one.state.PassoMedioDati = 2.0f;
    one.scene.CreaFourArray();
    ASSERT_EQ(one.scene.NumQuadrilateri, 10);
    for (std::size_t n = 1; n <= 10; ++n)
    {
        // A single datum has no neighbour to reach towards, so its left and right edges coincide
        // and the cells have no width. The resistivity travels in w of the corners.
        EXPECT_EQ(one.scene.FourArray[n][1].x, one.scene.FourArray[n][2].x);
        EXPECT_FLOAT_EQ(one.scene.FourArray[n][4].w, 25.0f);
    }
    // An unset range takes the data range the analysis found, not datum 1's first channel.
    EXPECT_FLOAT_EQ(one.state.MinDati, 3.0f);
    EXPECT_FLOAT_EQ(one.state.MinScala, 3.0f);
    EXPECT_FLOAT_EQ(one.state.MaxScala, 70.0f);

    // Past datum 3277 the cells go on being built.
    Scene many;
    // Ten cells per datum make 32770 cells at datum 3277, the first count above the 16-bit limit
    // of 32767. With 3300 data, a counter of that size would not reach the end.
    many.state.Dati.Redim(1, 3300);
    many.state.NumDati = 3300;
    for (int i = 1; i <= 3300; ++i)
    {
        many.state.Dati[i].UTMx = 1000.0 + i;
        many.state.Dati[i].UTMy = 5000.0;
    }
    many.state.PassoMedioDati = 1.0f;
    many.scene.CreaFourArray();
    EXPECT_EQ(many.scene.NumQuadrilateri, 33000);
    // Cell 32999 is channel 9 of datum 3300, since 3299 x 10 + 9 = 32999. Its bottom lies nine
    // steps of 1 m down.
    EXPECT_FLOAT_EQ(many.scene.FourArray[32999][3].z, -9.0f);

    Scene none;
    none.scene.CreaFourArray();
    EXPECT_EQ(none.scene.NumQuadrilateri, 0);
    // Drawing without cells still has to clear the picture, so the middle pixel is white and no
    // polygon is recorded.
    none.scene.DisegnaImmagineQ();
    EXPECT_TRUE(none.picture.CallsOf(Call::PolygonPixels).empty());
    EXPECT_EQ(none.picture.Point(200, 150), 0xFFFFFF);
}

// The table runs from blue through green and yellow to red in entries 1 to 256. Fixed entries pin
// its shape, and the later checks guard against jumps between neighbours.
TEST(Scene3DTest, ColourTableEntriesRepeatsAndTheValueRule)
{
    ColoriScalaMarine c{};
    CreaScalaColore(c);
    const std::vector<std::pair<int, Colour>> entries = {
        {1, Rgb(120, 0, 254)},   {28, Rgb(3, 0, 254)},   {29, Rgb(0, 6, 254)},
        {64, Rgb(0, 158, 254)},  {86, Rgb(0, 254, 250)}, {128, Rgb(0, 254, 62)},
        {142, Rgb(0, 255, 4)},   {143, Rgb(5, 255, 0)},  {192, Rgb(222, 255, 0)},
        {200, Rgb(255, 252, 0)}, {256, Rgb(255, 9, 0)}};
    for (const auto& [i, colour] : entries)
    {
        EXPECT_EQ(c[i], colour) << "entry " << i;
    }
    for (int i : {1, 15, 29, 64, 128, 255})
    {
        EXPECT_EQ(c[i], c[i + 1]) << "entry " << i;
    }
    // Of the 256 entries, 21 repeat another one, so a rewrite that spaces the colours evenly would
    // change this count. Iteration starts at begin() + 1 to leave slot 0 out.
    EXPECT_EQ(std::set<Colour>(c.begin() + 1, c.end()).size(), 235u);
    for (int i = 2; i <= 256; ++i)
    {
        std::int16_t r0, g0, b0, r1, g1, b1;
        ScomponiRGB(c[i - 1], r0, g0, b0);
        ScomponiRGB(c[i], r1, g1, b1);
        // The changes of red, green and blue are added up, so a step may not exceed 10 in total. A
        // larger one would show as a visible band in the section.
        EXPECT_LE(std::abs(r1 - r0) + std::abs(g1 - g0) + std::abs(b1 - b0), 10) << i;
    }

    // The upper limit is passed before the lower one. Values outside the range take the colour at
    // the nearer end, even 1e30. The result is 0, which is black, when no index can be formed: at
    // 1e38, for equal limits and for NaN.
    EXPECT_EQ(CreaColore(c, 100, 0, 0), c[1]);
    EXPECT_EQ(CreaColore(c, 100, 0, -5), c[1]);
    EXPECT_EQ(CreaColore(c, 100, 0, 100), c[256]);
    EXPECT_EQ(CreaColore(c, 100, 0, 1e30f), c[256]);
    EXPECT_EQ(CreaColore(c, 100, 0, 1e38f), 0);
    EXPECT_EQ(CreaColore(c, 256, 0, 128.5f), c[128]);
    EXPECT_EQ(CreaColore(c, 10, 10, 10), 0);
    EXPECT_EQ(CreaColore(c, 100, 0, std::numeric_limits<float>::quiet_NaN()), 0);
    // A range given backwards still maps its first number to colour 1.
    EXPECT_EQ(CreaColore(c, 0, 100, 100), c[1]);
}

// The answer is split at the semicolon and the minimum is stored before the maximum is read. The
// return value tells the caller whether to redraw, and a refused number leaves its own limit as it
// was.
TEST(Scene3DTest, SetRangeTakesTheTwoNumbersAroundTheSemicolon)
{
    struct Case
    {
        std::string answer;
        bool redraw;
        float min, max;
    };
    // In "12,5;300" the number ends at the comma, which gives 12. Without a semicolon nothing
    // changes, while ";" alone reads as two zeros. 1e39 does not fit a float: as a minimum it
    // stops everything, but as a maximum it comes too late to keep the 7 from being stored. A
    // range given backwards is accepted as typed.
    for (const Case& c : std::vector<Case>{{"12,5;300", true, 12, 300},
                                           {" 1e2 ; 2.5e3", true, 100, 2500},
                                           {"abc", false, 3.5f, 1250},
                                           {"", false, 3.5f, 1250},
                                           {";", true, 0, 0},
                                           {"1e39;2", false, 3.5f, 1250},
                                           {"7;1e39", false, 7, 1250},
                                           {"500;20", true, 500, 20}})
    {
        SCOPED_TRACE(c.answer);
        MarineState state = test::NewMarineState();
        // These limits are both the fallback that the refused answers must leave behind and the
        // source of the default text shown in the box.
        ImpostaScalaColori(state, 3.5f, 1250.0f);
        ScriptedPrompts prompts;
        prompts.AnswerInput(c.answer);
        EXPECT_EQ(SetRange_Click(state, prompts), c.redraw);
        EXPECT_EQ(prompts.History().at(0).defaultText, "3.5;1250.0");
        EXPECT_EQ(prompts.History().at(0).text, "Scale (Min; Max)");
        EXPECT_EQ(prompts.History().at(0).title, "Set Colour Scale Range");
        EXPECT_FLOAT_EQ(state.MinScala, c.min);
        EXPECT_FLOAT_EQ(state.MaxScala, c.max);
    }

    // ";" clears the range; the next section build restores the data range.
    Scene s;
    s.Add(1000, 5000);
    s.Add(1010, 5000);
    s.state.MinDati = 4.0f;
    s.state.MaxDati = 90.0f;
    s.prompts.AnswerInput(";");
    s.scene.SetRange_Click(s.prompts);
    EXPECT_EQ(s.state.MaxScala, 0.0f);
    // Zero for both limits counts as "not set", so building the cells copies the data range of 4
    // to 90 into the scale.
    s.scene.CreaFourArray();
    EXPECT_EQ(s.state.MinScala, 4.0f);
    EXPECT_EQ(s.state.MaxScala, 90.0f);
}

// Quadrilaterals whose corner 1 has the key y and whose w tells them apart.
std::vector<Quadrilatero> Cells(const std::vector<float>& keys)
{
    std::vector<Quadrilatero> a(keys.size() + 1);
    for (std::size_t n = 1; n <= keys.size(); ++n)
    {
        for (int j = 1; j <= 4; ++j)
        {
            // The four corners get the same tag, so a sort that moved corners one by one instead
            // of whole cells would be noticed. Slot 0 stays empty, as OrdinaPoligoni is given
            // 1-based bounds.
            a[n][j] = {0.0f, keys[n - 1], 0.0f, static_cast<float>(n)};
        }
    }
    return a;
}

std::vector<float> Tags(const std::vector<Quadrilatero>& a)
{
    std::vector<float> w;
    for (std::size_t n = 1; n < a.size(); ++n)
    {
        w.push_back(a[n][1].w);
    }
    return w;
}

// Cells are painted in the order of corner 1's y, and a later one covers an earlier one. Cells
// with equal keys must therefore keep a repeatable order, or overlapping cells would change places
// on screen. The tags show where each cell came from.
TEST(Scene3DTest, PaintersOrderKeepsEqualAndAscendingKeysAndSortsAnyOrder)
{
    auto equal = Cells({2, 2, 2, 2});
    OrdinaPoligoni(equal, 1, 4);
    EXPECT_EQ(Tags(equal), (std::vector<float>{1, 2, 3, 4}));
    auto ascending = Cells({1, 2, 2, 5});
    OrdinaPoligoni(ascending, 1, 4);
    EXPECT_EQ(Tags(ascending), (std::vector<float>{1, 2, 3, 4}));
    auto mixed = Cells({5, 1, 4, 1, 3, 9, 2, 6});
    OrdinaPoligoni(mixed, 1, 8);
    for (std::size_t n = 2; n <= 8; ++n)
    {
        EXPECT_LE(mixed[n - 1][1].y, mixed[n][1].y);
        EXPECT_EQ(mixed[n][1].w, mixed[n][4].w);
    }
    // The partition's own order among equal keys: the pivot goes to the end of its part.
    auto ties = Cells({3, 1, 3, 1});
    OrdinaPoligoni(ties, 1, 4);
    EXPECT_EQ(Tags(ties), (std::vector<float>{4, 2, 3, 1}));

    std::vector<float> keys(200000);
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        // Integer division gives each key to a run of three cells, so this is a long list that is
        // both ordered and full of ties. Ordered input can drive a partitioning sort into its
        // deepest recursion and slowest running time. The tags stay exact, as a float holds whole
        // numbers up to 16777216.
        keys[i] = static_cast<float>(i / 3);
    }
    auto sorted = Cells(keys);
    OrdinaPoligoni(sorted, 1, 200000);
    EXPECT_EQ(sorted[200000][1].w, 200000.0f);
    auto descending = Cells({9, 8, 7, 6, 5, 4, 3, 2, 1});
    OrdinaPoligoni(descending, 1, 9);
    EXPECT_EQ(Tags(descending), (std::vector<float>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(Scene3DTest, RedrawShadesCellsByHowTheyFaceTheViewer)
{
    struct Case
    {
        const char* name;
        double theta;
        float min, max;
        Colour colour;
    };
    // Resistivity 128 in a range of 0 to 256 selects colour 128, Rgb(0, 254, 62). Edge-on, the
    // brightness falls to 0.3: 254 x 0.3 = 76.2 gives 76 and 62 x 0.3 = 18.6 gives 19. A cell seen
    // from behind is as bright as one seen from the front, so the sign of the facing does not
    // count. Equal limits give black.
    for (const Case& c : std::vector<Case>{{"facing", 0.0, 0, 256, Rgb(0, 254, 62)},
                                           {"edge-on", kPiGreco / 2, 0, 256, Rgb(0, 76, 19)},
                                           {"facing away", kPiGreco, 0, 256, Rgb(0, 254, 62)},
                                           {"no range", 0.0, 7, 7, 0}})
    {
        SCOPED_TRACE(c.name);
        Scene s;
        s.Add(1000, 5000, 128.0f);
        s.Add(1010, 5000, 128.0f);
        s.state.CentroX = 1005.0f;
        s.state.CentroY = 5000.0f;
        s.state.PassoMedioDati = 10.0f;
        s.state.MinUTMx = 1000.0;
        s.state.MaxUTMx = 1010.0;
        s.state.MinUTMy = s.state.MaxUTMy = 5000.0;
        s.state.Theta = c.theta;
        ImpostaScalaColori(s.state, c.min, c.max);
        // The window has to be set before the zoom, and both before drawing, because projection
        // reads the visible limits they leave in View.
        s.scene.ImpostaFinestra();
        s.scene.AggiornaZoom();
        s.scene.CreaFourArray();
        s.scene.DisegnaImmagineQ();
        const auto polygons = s.picture.CallsOf(Call::PolygonPixels);
        // Two data with ten channels each make 20 polygons. Outline and fill share one colour, so
        // no grid shows between the cells.
        ASSERT_EQ(polygons.size(), 20u);
        for (const auto& p : polygons)
        {
            EXPECT_EQ(p.ForeColor, c.colour);
            EXPECT_EQ(p.FillColor, c.colour);
            EXPECT_EQ(p.Fill, FillStyle::Solid);
        }
        EXPECT_EQ(s.picture.CallsOf(Call::Box).front().Painted, 0xFFFFFF);
    }
}

// The arrow stands at fixed fractions of the scene size, -0.75 across and -0.85 up, while its
// shape is scaled by the extents in 200ths. It has 18 points and the frame has 5, each after an
// unused slot 0.
TEST(Scene3DTest, NorthArrowAndFrame)
{
    Scene s;
    s.Track(2);
    const float size = s.scene.View.DimensioneScena;
    ASSERT_EQ(s.scene.NordG.size(), 19u);
    const double ex = s.state.EstensioneX;
    const double ey = s.state.EstensioneY;
    EXPECT_NEAR(s.scene.NordG[3].x, -0.75 * size, 1e-4);
    EXPECT_NEAR(s.scene.NordG[3].y, -0.85 * size + 13 * ey / 200, 1e-4);
    EXPECT_NEAR(s.scene.NordG[6].y, -0.85 * size - 10 * ey / 200, 1e-4);
    EXPECT_NEAR(s.scene.NordG[5].x, -0.75 * size + 5 * ex / 200, 1e-4);
    EXPECT_EQ(s.scene.Contorno.size(), 6u);
    s.state.NumCanali = 10;
    s.state.PassoMedioDati = 2.5f;
    s.scene.GeneraContorno();
    // The frame reaches down by channels times step, 10 x 2.5 = 25. Its fifth point repeats the
    // first, so that the outline closes.
    EXPECT_FLOAT_EQ(s.scene.Contorno[3].z, -25.0f);
    EXPECT_FLOAT_EQ(s.scene.Contorno[5].y, s.scene.Contorno[1].y);

    // Zooming leaves the arrow's pixels.
    s.scene.DisegnaNordG();
    const auto before = s.scene.NordGProiettato;
    s.scene.MaxZoomcmd_Click();
    s.scene.DisegnaNordG();
    for (std::size_t i = 1; i <= 18; ++i)
    {
        EXPECT_EQ(s.scene.NordGProiettato[i].X, before[i].X);
        EXPECT_EQ(s.scene.NordGProiettato[i].Y, before[i].Y);
    }

    // A track running east to west: all 18 points on one line.
    Scene flat;
    flat.Add(500000, 5000000);
    flat.Add(500010, 5000000);
    AnalisiFile(flat.state, flat.scene);
    for (std::size_t i = 1; i <= 18; ++i)
    {
        // With both data at the same northing the north extent is zero, so the offsets added to
        // the base height vanish. The arrow collapses into a line, which must not count as an
        // error.
        EXPECT_FLOAT_EQ(flat.scene.NordG[i].y, -0.85f * flat.scene.View.DimensioneScena);
    }
}

// Markers are labels kept in arrays and matched to data by index. The test follows them through
// repeated drawing, discarding, shifting and a growing number of GPS points.
TEST(Scene3DTest, DatumDepthAndGpsMarkers)
{
    Scene s;
    s.Track(300);
    s.state.Dati[7].Scartato = true;
    s.scene.DisegnaImmagineQ();
    EXPECT_EQ(s.scene.ptlbl.Tag, "300");
    EXPECT_EQ(s.scene.ptlbl.Count(), 300);
    EXPECT_EQ(s.scene.dptlbl.Count(), 300);
    // A discarded datum keeps its label and only has it hidden. Removing it would shift the later
    // labels away from the data they stand for.
    EXPECT_FALSE(s.scene.ptlbl.Elementi[7].Visible);
    EXPECT_TRUE(s.scene.ptlbl.Elementi[8].Visible);
    const PixelPoint p = s.scene.TraiettoriaProiettata[8];
    EXPECT_EQ(s.scene.ptlbl.Elementi[8].Left, p.X - 3);
    EXPECT_EQ(s.scene.ptlbl.Elementi[8].Top, p.Y - 6);
    s.scene.DisegnaImmagineQ();
    // A second drawing reuses the labels. Were they created again, the count would double with
    // each redraw.
    EXPECT_EQ(s.scene.ptlbl.Count(), 300);
    s.scene.TraiettoriaNonVisibile();
    EXPECT_FALSE(s.scene.ptlbl.Elementi[300].Visible);

    DatoMisura& d = s.state.Dati[12];
    d.Longitudine = 9.5;
    d.Latitudine = 45.123456;
    d.DistanzaProgressiva = 123.4;
    d.Profondita = 7.25f;
    s.state.MostraProfondita = true;
    s.scene.DisegnaImmagineQ();
    EXPECT_EQ(s.scene.ptlbl.Elementi[12].ToolTip,
              "File.1 Data. 12 Lg.09.5 Lt.45.123456 D.Prog. 123.4");
    EXPECT_EQ(s.scene.dptlbl.Elementi[12].ToolTip,
              "File.1 Data. 12 Lg.09.5 Lt.45.123456 Dpt. 7.25");
    EXPECT_TRUE(s.scene.dptlbl.Elementi[12].Visible);
    EXPECT_FALSE(s.scene.dptlbl.Elementi[7].Visible);

    // Depths -4 and 4 alike; a depth shift east moves only the outward run.
    s.state.Traiettoria[1].w = -4.0f;
    s.state.Traiettoria[2].w = 4.0f;
    s.scene.GeneraEchoSounder();
    EXPECT_EQ(s.scene.EchoSounder[1].z, s.scene.EchoSounder[2].z);
    EXPECT_FLOAT_EQ(s.scene.EchoSounder[1].z, -4.0f * s.state.PassoMedioDati);
    const ScenePoint out = s.scene.EchoSounder[5];
    // The depth line runs out over points 1 to 300 and comes back over 301 to 600 in reverse, so
    // datum 5 returns at 601 - 5 = 596.
    const ScenePoint back = s.scene.EchoSounder[300 + 296];
    // The first flag selects the depth shift instead of the data shift, the second east instead of
    // north. One step adds 0.1, which takes the typed 9.9 to 10.0.
    s.scene.TraslazioneDigitata(true, true, "9.9");
    s.scene.PassoTraslazione(true, true, 1);
    EXPECT_EQ(s.scene.DTestTxt, "10.0");
    EXPECT_NEAR(s.scene.EchoSounder[5].x, out.x + 10.0f, 1e-3f);
    EXPECT_EQ(s.scene.EchoSounder[300 + 296].x, back.x);
    // A data marker sits 3 pixels left of its point, as checked above. A difference of one pixel
    // more than that of the points puts the depth marker 2 pixels left of its own.
    EXPECT_EQ(s.scene.dptlbl.Elementi[5].Left - s.scene.ptlbl.Elementi[5].Left,
              s.scene.EchoSounderProiettato[5].X - s.scene.TraiettoriaProiettata[5].X + 1);

    // GPS markers: 100 points, then 150 read without an analysis.
    for (std::int32_t n : {100, 150})
    {
        s.state.GPSEsterno.Redim(1, n);
        s.state.NumGPS = n;
        for (std::int32_t i = 1; i <= n; ++i)
        {
            s.state.GPSEsterno[i].UTMx = 500000.0 + i;
            s.state.GPSEsterno[i].UTMy = 5000000.0;
        }
        s.scene.GeneraGPS();
        s.scene.GeneraGPSD();
        s.scene.DisegnaGPS();
        EXPECT_EQ(s.scene.gpslbl.Count(), n);
        EXPECT_EQ(s.scene.gpslbl.Tag, PlainText(n));
    }
    DatoGPS& g = s.state.GPSEsterno[7];
    g.Profondita = 12.5;
    g.Longitudine = 9.1234;
    g.Latitudine = 45.5;
    g.DistanzaProgressiva = 350.0;
    s.scene.DisegnaGPS();
    EXPECT_EQ(s.scene.gpslbl.Elementi[7].ToolTip,
              " GPS: 7 Depth: 12.5 Lg.09.12 Lt.45.5 D.Prog. 350.0");
    // The flag is set first so that the click finds the markers switched on and turns them off.
    s.state.MostraGPS2 = true;
    s.scene.SH2ndGps_Click();
    EXPECT_FALSE(s.scene.gpslbl.Elementi[150].Visible);
}

// The counts claim 5 GPS points and 4 data although no array has been filled to match. Loops that
// trusted the counts alone would read past the arrays.
TEST(Scene3DTest, NoGpsNoDataAndShortArraysDrawNothing)
{
    Scene s;
    s.state.MostraGPS2 = true;
    s.state.MostraProfondita = true;
    s.state.MostraNord = true;
    s.state.MostraScalaColori = true;
    s.state.NumGPS = 5;
    s.state.NumDati = 4;
    s.scene.GeneraGPS();
    s.scene.GeneraGPSD();
    s.scene.CreaFourArray();
    s.scene.DisegnaImmagineQ();
    EXPECT_EQ(s.scene.gpslbl.Count(), 0);
    EXPECT_EQ(s.scene.ptlbl.Count(), 0);
    // Drags on an area of 1 x 1 pixel and then of no size at all would make a ratio to the height
    // or width divide by zero. Nothing is compared afterwards: the calls only have to finish
    // without an exception.
    s.scene.ImpostaArea(0, 1, 0, 1);
    s.scene.DisegnaImmagineQ();
    s.scene.CoordPic_MouseDown(1, 2, 0, 0);
    s.scene.CoordPic_MouseMove(1, 2, 50, 50);
    s.scene.CoordPic_MouseUp(1, 2, 50, 50);
    s.scene.ImpostaArea(0, 0, 0, 0);
    s.scene.CoordPic_MouseDown(2, 0, 0, 0);
    s.scene.CoordPic_MouseMove(2, 0, 0, 9);
    s.scene.CoordPic_MouseUp(2, 0, 0, 9);
}

// The electrodes are laid along the direction of the track through the given point, at their
// signed distances from the cable's centre. A track running due north has no finite slope, so a
// flag takes its place and the slope is ignored.
TEST(Scene3DTest, CableAlongTheTrackAndItsMarkers)
{
    struct Case
    {
        double slope;
        bool northSouth;
        float dx, dy;
    };
    // dx and dy are the unit direction for each slope. Slope 1 gives 1 / sqrt(2) = 0.7071 for
    // both, so the spacing is measured along the cable and not along the east axis.
    for (const Case& c : std::vector<Case>{{0.0, false, 1.0f, 0.0f},
                                           {1.0, false, 0.70710678f, 0.70710678f},
                                           {5.0, true, 0.0f, 1.0f}})
    {
        Scene s;
        s.state.CentroX = 1000.0f;
        s.state.CentroY = 2000.0f;
        for (int k = 1; k <= kCableElectrodes; ++k)
        {
            s.state.PosizioniCavoCentrate[k] = 10.0f * k - 15.0f;
        }
        s.scene.GeneraCavoG(1100.0, 2050.0, c.slope, c.northSouth);
        for (int k = 1; k <= kCableElectrodes; ++k)
        {
            const float d = 10.0f * k - 15.0f;
            // The clicked point lies 1100 - 1000 = 100 east and 2050 - 2000 = 50 north of the
            // centre. Electrode 1 is at -5 along the cable and electrode 12 at 105.
            EXPECT_NEAR(s.scene.CavoG[k].x, 100.0f + d * c.dx, 1e-3f);
            EXPECT_NEAR(s.scene.CavoG[k].y, 50.0f + d * c.dy, 1e-3f);
        }
        // Each stage reads what the one before it wrote: positions, rotated positions, pixels,
        // then labels. Leaving one out would draw the cable from old values.
        s.scene.RuotaCavoG();
        s.scene.ProiettaCavoG();
        s.scene.DisegnaCavoG();
        EXPECT_EQ(s.scene.CableLbl.Elementi[12].ToolTip, " Electrode: 12");
        EXPECT_TRUE(s.scene.CableLbl.Elementi[13].Visible);
    }

    Scene s;
    s.Track(5);
    s.scene.DisegnaImmagineQ();
    s.scene.ptlbl_MouseDown(3, 1, 0, s.prompts);
    EXPECT_TRUE(s.scene.CableLbl.Elementi[1].Visible);
    s.scene.SHelectrodes_Click();
    EXPECT_FALSE(s.scene.CableLbl.Elementi[1].Visible);
    EXPECT_FALSE(s.scene.ptlbl.Elementi[1].Visible);
    EXPECT_FALSE(s.scene.dptlbl.Elementi[1].Visible);
    // The labels are hidden and not removed, so their number stays at 5.
    EXPECT_EQ(s.scene.ptlbl.Count(), 5);
}

TEST(Scene3DTest, ViewButtonsAndBoxesKeepTheirLimits)
{
    Scene s;
    s.Track(3);
    s.state.Theta = kPiGreco;
    s.scene.RuotaAngolo(0, 1);
    EXPECT_EQ(s.state.Theta, kPiGreco);
    EXPECT_EQ(s.scene.View.Thetatxt, "180.");
    s.scene.AngoloDigitato(2, "-200");
    EXPECT_EQ(s.scene.View.Phitxt, "-180.");
    s.scene.AngoloDigitato(1, "abc");
    EXPECT_EQ(s.scene.View.GammaTxt, "0.");
    s.scene.AngoloDigitato(1, "1e400");
    EXPECT_EQ(s.scene.View.GammaTxt, "0.");

    s.state.Zoom = 10.0;
    s.scene.MaxZoomcmd_Click();
    EXPECT_FLOAT_EQ(static_cast<float>(s.state.Zoom), 10.0f);
    s.state.Zoom = 1.0;
    s.scene.MaxZoomcmd_Click();
    EXPECT_EQ(s.scene.View.Zoomtxt, "1.26");
    s.scene.MinZoomcmd_Click();
    EXPECT_EQ(s.scene.View.Zoomtxt, "1.");
    // The row order matters. "abc" follows a zoom of 10 and gives 0.1, so unreadable text counts
    // as zero and is raised to the minimum instead of leaving the old zoom in place.
    for (const auto& [text, shown] : std::vector<std::pair<std::string, std::string>>{
             {"0", "0.1"}, {"50", "10."}, {"abc", "0.1"}, {"1e400", "0.1"}, {"2.5", "2.5"}})
    {
        s.scene.ZoomDigitato(text);
        EXPECT_EQ(s.scene.View.Zoomtxt, shown) << text;
    }
    s.scene.TopViewCmd_Click();
    EXPECT_EQ(s.scene.View.Thetatxt, "90.");
    EXPECT_EQ(s.state.Zoom, 1.0);
}

// Button and Shift state together choose what a drag does: right zooms, left turns, Ctrl with left
// pans, Shift with left places the perspective centre. The distance is taken as a fraction of the
// drawing area, so a drag over the full height of 300 pixels is the largest unit used here.
TEST(Scene3DTest, DragsZoomPanAndPlaceThePerspectiveCentre)
{
    Scene s;
    s.Track(3);
    // A right drag from the top edge to the bottom edge: zoom x 100.
    s.scene.CoordPic_MouseDown(2, 0, 10, 0);
    s.scene.CoordPic_MouseMove(2, 0, 10, 300);
    EXPECT_EQ(s.scene.View.Zoomlbl.Caption, "Zoom= 100.");
    s.scene.CoordPic_MouseUp(2, 0, 10, 300);
    // The drag goes past the limit of 10 that holds for the buttons and the typed zoom.
    EXPECT_NEAR(s.state.Zoom, 100.0, 1e-3);
    EXPECT_EQ(s.scene.ZoomInCorso, 0);
    EXPECT_FALSE(s.scene.View.Zoomlbl.Visible);
    EXPECT_EQ(s.scene.Puntatore, PuntatoreScena::Croce);

    // Two Ctrl drags by the same amount end at the same window.
    const double base = s.scene.View.FinestraXMin;
    for (int drag = 0; drag < 2; ++drag)
    {
        s.scene.CoordPic_MouseDown(1, 2, 100, 100);
        EXPECT_EQ(s.scene.Puntatore, PuntatoreScena::Pan);
        s.scene.CoordPic_MouseMove(1, 2, 140, 100);
        s.scene.CoordPic_MouseUp(1, 2, 140, 100);
        // A move of 40 out of 400 pixels shifts the window by a tenth of the scene size, and the
        // zoom of 100 plays no part. The second drag is measured from the same base. If drags
        // added up, it would end two tenths away.
        EXPECT_NEAR(s.scene.View.FinestraXMin, base - s.scene.View.DimensioneScena * 40 / 400,
                    1e-3);
    }

    // A left drag up by the whole height turns theta by +360 degrees.
    s.scene.CoordPic_MouseDown(1, 0, 200, 300);
    s.scene.CoordPic_MouseMove(1, 0, 200, 0);
    // The view starts at 90 degrees, so a full turn shows 450. Unlike the buttons, a drag does not
    // hold the angle within 180.
    EXPECT_EQ(s.scene.View.Thetatxt, "450.");
    EXPECT_TRUE(s.scene.View.thetalbl.Visible);
    s.scene.CoordPic_MouseUp(1, 0, 200, 0);

    // Shift and left in perspective: the cross-hair follows and the release sets the centre.
    s.scene.Popt_Click();
    const float centre = s.scene.View.ProspettivaX;
    s.scene.CoordPic_MouseDown(1, 1, 50, 50);
    EXPECT_TRUE(s.scene.CroceVisibile);
    s.scene.CoordPic_MouseMove(1, 1, 120, 80);
    EXPECT_EQ(s.scene.View.YlnX, 120);
    EXPECT_EQ(s.scene.View.XlnY, 80);
    // Shift has been let go before the button, so the cross-hair disappears but the centre stays.
    // Only the second drag, released with Shift still down, moves it.
    s.scene.CoordPic_MouseUp(1, 0, 120, 80);
    EXPECT_FALSE(s.scene.CroceVisibile);
    EXPECT_EQ(s.scene.View.ProspettivaX, centre);
    s.scene.CoordPic_MouseDown(1, 1, 120, 80);
    s.scene.CoordPic_MouseUp(1, 1, 120, 80);
    EXPECT_NE(s.scene.View.ProspettivaX, centre);
    s.scene.DisegnaImmagineQ();
}

// Each step changes the shift by 0.1 and is applied to the positions as a total, so ten steps move
// datum 2 by 1 m.
TEST(Scene3DTest, DataShiftStepsAndBoxes)
{
    Scene s;
    s.Track(3);
    const float x = s.state.Traiettoria[2].x;
    for (int i = 0; i < 10; ++i)
    {
        s.scene.PassoTraslazione(false, true, 1);
    }
    EXPECT_EQ(s.scene.TestTxt, "1.0");
    EXPECT_NEAR(s.state.Traiettoria[2].x, x + 1.0f, 1e-3f);
    s.scene.PassoTraslazione(false, false, -1);
    EXPECT_EQ(s.scene.TnordTxt, "-0.1");
    s.scene.TraslazioneDigitata(false, true, "12.34");
    EXPECT_EQ(s.scene.TestTxt, "12.34");
    s.scene.PassoTraslazione(false, true, 1);
    // A step from a typed 12.34 leads to 12.44, which is brought to one decimal and becomes 12.4.
    EXPECT_EQ(s.scene.TestTxt, "12.4");
    // The left edge of datum 2's first cell still lies halfway between the shifted positions, so
    // the cells were rebuilt along with the track.
    EXPECT_NEAR(s.scene.FourArray[11][1].x,
                s.state.Traiettoria[1].x / 2 + s.state.Traiettoria[2].x / 2, 1e-2f);
}

// Numbers already taken in the folder are passed over, so img1 is kept and the two saves write
// img2 and img3.
TEST(Scene3DTest, SavedPicturesTakeTheNextFreeNumber)
{
    test::TempFolder folder;
    std::ofstream(folder.File("img1.bmp")) << "earlier";
    Scene s;
    s.scene.DisegnaImmagineQ();
    s.scene.SaveCmd_Click(s.prompts, folder.Path().string());
    s.scene.SaveCmd_Click(s.prompts, folder.Path().string());
    EXPECT_EQ(s.scene.NomeImmagine, "img3");
    std::string earlier;
    std::getline(std::ifstream(folder.File("img1.bmp")), earlier);
    EXPECT_EQ(earlier, "earlier");
    // The file has a 54-byte header and three bytes per pixel. A row of 400 x 3 = 1200 bytes is
    // already a multiple of 4, so the BMP format needs no padding here.
    EXPECT_EQ(std::filesystem::file_size(folder.File("img2.bmp")), 54u + 400u * 300u * 3u);
    EXPECT_TRUE(s.prompts.History().empty());
    s.scene.SaveCmd_Click(s.prompts, folder.File("no/such/folder"));
    ASSERT_EQ(s.prompts.History().size(), 1u);
    // Numbering goes on from the last saved name, so the failed attempt is reported as img4 even
    // though the folder is a different one. The failure reaches the user as one message and not as
    // an exception.
    EXPECT_NE(s.prompts.History()[0].text.find("img4.bmp"), std::string::npos);
}

TEST(Scene3DTest, ALongSurveyDrawsWithoutHanging)
{
    Scene s;
    s.state.PosizioniUTM = true;
    s.state.Dati.Redim(1, 5000);
    s.state.NumDati = 5000;
    for (int i = 1; i <= 5000; ++i)
    {
        // The northing cycles through 7 values, which gives the survey an extent in both
        // directions. Resistivities vary in channel 3 alone.
        s.state.Dati[i].UTMx = 500000.0 + i;
        s.state.Dati[i].UTMy = 5000000.0 + (i % 7);
        s.state.Dati[i].RhoCanale[3] = static_cast<float>(i % 13);
    }
    AnalisiFile(s.state, s.scene);
    s.scene.CreaFourArray();
    s.picture.ClearCalls();
    s.scene.DisegnaImmagineQ();
    EXPECT_EQ(s.scene.NumQuadrilateri, 50000);
    EXPECT_EQ(s.scene.ptlbl.Count(), 5000);
}
} // namespace
} // namespace resivo
