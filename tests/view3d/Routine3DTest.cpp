/*
 * Checks the geometry routines behind a 3D view: rotations, vector products, scaling of values to
 * pixels, projection, cell sorting, contour tracing and convex hulls. The tests share no state.
 * Small builders prepare their input: one makes a fixed view whose scale gives whole-number
 * pixels, another makes cells tagged with their original place so that a sort can be followed.
 * Drawing goes into a recording picture, from which the polylines are read back as segments. The
 * cell sort is compared with a plain recursive version in this code, because the order of equal
 * keys matters as well as the order of the keys.
 */
#include "view3d/Routine3D.h"

#include "common/Error.h"
#include "common/UniformRandom.h"
#include "platform/RecordingPicture.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace resivo
{
namespace
{

// A point type local to this test. The header cannot know it, so the routines that take it must be
// generic over the point type and use the members x, y, z and w. The zero defaults let later cases
// give only x and y.
struct P
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

constexpr double kQuarter = std::numbers::pi / 2.0;

// Coordinates get a tolerance because sine and cosine round. The value w has to match exactly,
// since it is copied or set and not calculated.
void ExpectPoint(const P& p, float x, float y, float z, float w)
{
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
    EXPECT_NEAR(p.z, z, 1e-5f);
    EXPECT_EQ(p.w, w);
}

TEST(Routine3DTest, QuarterTurnsAboutACentreKeepTheAxisAndTheValue)
{
    // The centre's w of 99 differs from the 7 of the points, so a result that took its value from
    // the centre would fail.
    const P c{1.0f, 2.0f, 3.0f, 99.0f};
    // One unit along each of the other two axes from the centre, w carried along.
    ExpectPoint(RuotaX(P{5.0f, 3.0f, 3.0f, 7.0f}, c, kQuarter), 5.0f, 2.0f, 2.0f, 7.0f);
    // Offsets from the centre are (y, z) = (0, 1). A positive quarter turn about X takes +z to +y,
    // and in the case before it +y to -z, which fixes the direction of rotation.
    ExpectPoint(RuotaX(P{5.0f, 2.0f, 4.0f, 7.0f}, c, kQuarter), 5.0f, 3.0f, 3.0f, 7.0f);
    ExpectPoint(RuotaY(P{2.0f, 9.0f, 3.0f, 7.0f}, c, kQuarter), 1.0f, 9.0f, 2.0f, 7.0f);
    ExpectPoint(RuotaY(P{1.0f, 9.0f, 4.0f, 7.0f}, c, kQuarter), 2.0f, 9.0f, 3.0f, 7.0f);
    ExpectPoint(RuotaZ(P{2.0f, 2.0f, 8.0f, 7.0f}, c, kQuarter), 1.0f, 1.0f, 8.0f, 7.0f);
    ExpectPoint(RuotaZ(P{1.0f, 3.0f, 8.0f, 7.0f}, c, kQuarter), 2.0f, 2.0f, 8.0f, 7.0f);
    // The centre itself stays.
    ExpectPoint(RuotaZ(RuotaY(RuotaX(c, c, 0.3), c, 0.7), c, 1.1), 1.0f, 2.0f, 3.0f, 99.0f);
}

TEST(Routine3DTest, CrossProductOfTheAxesAndItsValueIsZero)
{
    ExpectPoint(ProdottoVettoriale(P{1, 0, 0, 5}, P{0, 1, 0, 6}), 0.0f, 0.0f, 1.0f, 0.0f);
    ExpectPoint(ProdottoVettoriale(P{0, 1, 0, 5}, P{0, 0, 1, 6}), 1.0f, 0.0f, 0.0f, 0.0f);
    // By components: 3*7 - 4*6 = -3, 4*5 - 2*7 = 6, 2*6 - 3*5 = -3.
    ExpectPoint(ProdottoVettoriale(P{2, 3, 4, 0}, P{5, 6, 7, 0}), -3.0f, 6.0f, -3.0f, 0.0f);
    ExpectPoint(ProdottoVettoriale(P{2, 3, 4, 0}, P{2, 3, 4, 0}), 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST(Routine3DTest, SlicePointsTurnAboutTheOriginAndKeepValueAndSlice)
{
    const SlicePoint origin;
    struct Case
    {
        SlicePoint p;
        float y;
        float z;
    };
    // Both cases lie on an axis, so the expected y and z show the same direction of turn as for P:
    // +y goes to -z, and +z goes to +y.
    for (const Case& c :
         {Case{{0, 1, 0, 4.5, 7}, 0.0f, -1.0f}, Case{{0, 0, 1, 4.5, 7}, 1.0f, 0.0f}})
    {
        const SlicePoint r = RuotaX(c.p, origin, kQuarter);
        EXPECT_EQ(r.X, 0.0f);
        EXPECT_NEAR(r.Y, c.y, 1e-6);
        EXPECT_NEAR(r.Z, c.z, 1e-6);
        EXPECT_EQ(r.V, 4.5);
        EXPECT_EQ(r.Slice, 7);
    }
    // An angle of zero has to give back the coordinates exactly, hence the equality checks without
    // tolerance.
    const SlicePoint p{3, -2, 5, 1.25, 4};
    for (const SlicePoint& r :
         {RuotaX(p, origin, 0.0), RuotaY(p, origin, 0.0), RuotaZ(p, origin, 0.0)})
    {
        EXPECT_EQ(r.X, 3.0f);
        EXPECT_EQ(r.Y, -2.0f);
        EXPECT_EQ(r.Z, 5.0f);
        EXPECT_EQ(r.V, 1.25);
        EXPECT_EQ(r.Slice, 4);
    }
    // The operands carry different values and slices (9, 3 and 8, 2). The product takes neither
    // pair and leaves both members at zero.
    const SlicePoint cross =
        ProdottoVettoriale(SlicePoint{1, 0, 0, 9, 3}, SlicePoint{0, 1, 0, 8, 2});
    EXPECT_EQ(cross.Z, 1.0f);
    EXPECT_EQ(cross.V, 0.0);
    EXPECT_EQ(cross.Slice, 0);
}

TEST(Routine3DTest, ValueToPixel)
{
    struct Case
    {
        float vmin, vmax, v;
        std::int32_t pmin, pmax, expected;
    };
    // The value's share of the window is applied to the pixel range. In the third case 0 lies
    // about 16.67 / 133.33, an eighth, along the window, which is pixel 100 of 800. In the last,
    // 20 is twice the window's length, giving 200 with no clamping.
    const Case cases[] = {
        {3.0f, 3.0f, 8.0f, 0, 5, 2}, // equal bounds: the middle, 2.5 to even
        {3.0f, 3.0f, 8.0f, 0, 7, 4}, // 3.5 to even
        {-16.666664f, 116.66666f, 0.0f, 0, 800, 100},
        {0.0f, 10.0f, 10.0f, 500, 100, 100}, // an axis growing upwards
        {0.0f, 10.0f, 20.0f, 0, 100, 200},   // outside the window, outside the pixels
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ValoreInPixel(c.vmin, c.vmax, c.v, c.pmin, c.pmax), c.expected) << c.v;
    }
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A result that is not finite or does not fit the pixel type must throw. Equal bounds give no
    // way round this for a NaN value, and 1e10 over a window of 1e-30 is far beyond 32 bits. The
    // expected field is not used here.
    for (const Case& c : {Case{0, 1, nan, 0, 10, 0}, Case{0, 1, inf, 0, 10, 0},
                          Case{2, 2, nan, 0, 10, 0}, Case{0, 1e-30f, 1e10f, 0, 10, 0}})
    {
        EXPECT_THROW(ValoreInPixel(c.vmin, c.vmax, c.v, c.pmin, c.pmax), RuntimeError) << c.v;
    }
}

TEST(Routine3DTest, SquaredCosineAndLineIntersection)
{
    // A zero vector has no direction; the result is defined as 1, as if the vectors were parallel,
    // which avoids dividing by zero.
    EXPECT_EQ(CosenoQuadro(P{0, 0, 0, 0}, P{1, 2, 3, 0}), 1.0f);
    // Opposite directions also give 1, because squaring drops the sign.
    EXPECT_NEAR(CosenoQuadro(P{1, 2, 3, 0}, P{-2, -4, -6, 0}), 1.0f, 1e-6f);
    EXPECT_EQ(CosenoQuadro(P{1, 0, 0, 0}, P{0, 5, 0, 0}), 0.0f);
    // The dot product is 1 and the squared lengths are 2 and 1, so the result is 1 / 2.
    EXPECT_NEAR(CosenoQuadro(P{1, 1, 0, 0}, P{1, 0, 0, 0}), 0.5f, 1e-6f);
    EXPECT_THROW(CosenoQuadro(P{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}, P{1, 0, 0, 0}),
                 RuntimeError);

    struct Case
    {
        P a, b, c, d;
        float x, y;
    };
    const Case cases[] = {
        // Two verticals: the mean of the four points.
        {{1, 0}, {3, 2}, {1, 4}, {3, 6}, 2.0f, 3.0f},
        // Parallel oblique lines.
        {{0, 0}, {0, 1}, {1, 1}, {1, 2}, 0.0f, 0.0f},
        // Line 1 vertical, line 2 y = x.
        {{2, 0}, {0, 0}, {2, 5}, {1, 1}, 2.0f, 2.0f},
        // Line 2 vertical, line 1 y = 2x + 1.
        {{0, 1}, {3, 0}, {1, 3}, {3, 9}, 3.0f, 7.0f},
        // y = x and y = -x + 4.
        {{0, 0}, {0, 4}, {1, 1}, {4, 0}, 2.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        const P r = IntersezioneRette(c.a, c.b, c.c, c.d);
        EXPECT_NEAR(r.x, c.x, 1e-6f);
        EXPECT_NEAR(r.y, c.y, 1e-6f);
        EXPECT_EQ(r.z, 0.0f);
        EXPECT_EQ(r.w, 0.0f);
    }
}

// Builds the view shared by the projection and contour tests. Both axes span 100 scene units over
// 400 pixels, so one unit is 4 pixels; changing these numbers invalidates the pixel values
// expected in those tests.
ParametriProiezione Vista(bool ortogonale)
{
    ParametriProiezione v;
    v.PuntoFugaX = 50.0f;
    v.PuntoFugaZ = 20.0f;
    v.DistanzaVista = 150.0f;
    // The picture plane lies at this y. Points on it project alike in both modes, and smaller y
    // values lie behind it.
    v.ScenaYMax = 40.0f;
    v.VistaXMin = 0.0f;
    v.VistaXMax = 100.0f;
    // The z bounds run downwards, so z = 100 falls on pixel row 0 and z = 0 on row 400: larger z
    // is higher in the picture.
    v.VistaZMin = 100.0f;
    v.VistaZMax = 0.0f;
    v.PixelSinistra = 0;
    v.PixelDestra = 400;
    v.PixelAlto = 0;
    v.PixelBasso = 400;
    v.Ortogonale = ortogonale;
    return v;
}

TEST(Routine3DTest, PerspectiveMeetsTheOrthogonalPictureOnThePicturePlane)
{
    const ParametriProiezione ortho = Vista(true);
    const ParametriProiezione persp = Vista(false);
    PuntoPixel a;
    PuntoPixel b;
    // With y = 40 the point is on the picture plane: x = 30 gives 30 * 4 = 120, and z = 70 gives
    // (100 - 70) * 4 = 120.
    const SlicePoint onPlane{30.0f, 40.0f, 70.0f, 0.0, 0};
    ProiettaPunto(a, onPlane, ortho);
    ProiettaPunto(b, onPlane, persp);
    EXPECT_EQ(a.X, 120);
    EXPECT_EQ(a.Y, 120);
    EXPECT_EQ(b.X, a.X);
    EXPECT_EQ(b.Y, a.Y);

    // Behind the plane by half the viewing distance: a third of the way to the vanishing point.
    ProiettaPunto(b, SlicePoint{20.0f, -35.0f, 80.0f, 0.0, 0}, persp);
    EXPECT_EQ(b.X, 120); // x = 20 + (50 - 20) / 3 = 30
    EXPECT_EQ(b.Y, 160); // z = 80 - (80 - 20) / 3 = 60
    // The vanishing point maps to itself; level with it and off its vertical, both
    // construction lines are horizontal and the point lands on scene (0, 0).
    ProiettaPunto(b, SlicePoint{50.0f, -100.0f, 20.0f, 0.0, 0}, persp);
    EXPECT_EQ(b.X, 200);
    EXPECT_EQ(b.Y, 320);
    ProiettaPunto(b, SlicePoint{10.0f, -100.0f, 20.0f, 0.0, 0}, persp);
    EXPECT_EQ(b.X, 0);
    EXPECT_EQ(b.Y, 400);
    EXPECT_THROW(
        ProiettaPunto(b, SlicePoint{std::numeric_limits<float>::infinity(), 0, 0, 0, 0}, ortho),
        RuntimeError);
}

// Makes one cell per key, indexed from 1. The sort key is the Y of vertex 1; the other vertices
// carry only tags. The third cell's second vertex, for example, gets V = 32.
Array1<SliceCell> Cells(const std::vector<float>& keys)
{
    Array1<SliceCell> cells(1, static_cast<int>(keys.size()));
    for (std::size_t k = 0; k < keys.size(); ++k)
    {
        SliceCell& cell = cells(static_cast<int>(k) + 1);
        cell[1].Y = keys[k];
        // Tag every vertex with the cell's original place to follow it through the sort.
        for (int v = 1; v <= 4; ++v)
        {
            cell[v].Slice = static_cast<std::int16_t>(k + 1);
            cell[v].V = static_cast<double>(k + 1) * 10.0 + v;
        }
    }
    return cells;
}

// The plain recursive form of the same partition steps.
void Riferimento(Array1<SliceCell>& c, int first, int last)
{
    // A range of one cell or none is already sorted and ends the recursion.
    if (first >= last)
    {
        return;
    }
    int i = first;
    int j = last;
    while (true)
    {
        // The pivot stays at first during the scans: i steps past it at once, so the swaps touch
        // only later cells. Both scans also pass over keys equal to the pivot, which decides where
        // ties end up.
        while (i < last && c(i)[1].Y <= c(first)[1].Y)
        {
            ++i;
        }
        while (j > first && c(j)[1].Y >= c(first)[1].Y)
        {
            --j;
        }
        if (i >= j)
        {
            break;
        }
        std::swap(c(i), c(j));
    }
    // Puts the pivot at its place j. If it was the largest key, j may equal last and the left call
    // gets the same range again; that still ends, because the largest key now sits at the end and
    // the next scan from the right moves past it.
    std::swap(c(first), c(j));
    Riferimento(c, first, j);
    Riferimento(c, j + 1, last);
}

// Reads back the original places in the current order. It also checks that the four vertices of a
// cell moved together, since a sort that moved only vertex 1 would give the same list.
std::vector<int> Order(const Array1<SliceCell>& cells)
{
    std::vector<int> order;
    for (const SliceCell& cell : cells)
    {
        order.push_back(cell[1].Slice);
        for (int v = 1; v <= 4; ++v)
        {
            EXPECT_EQ(cell[v].V, cell[1].Slice * 10.0 + v);
        }
    }
    return order;
}

TEST(Routine3DTest, CellSortMatchesTheRecursiveQuicksort)
{
    Array1<SliceCell> small = Cells({3, 1, 2});
    OrdinaQuadrilateri(small, 1, 3);
    EXPECT_EQ(Order(small), (std::vector<int>{2, 3, 1}));
    // A range of a single cell leaves the array as it was.
    OrdinaQuadrilateri(small, 2, 2);
    EXPECT_EQ(Order(small), (std::vector<int>{2, 3, 1}));

    SeededRandom random(7);
    std::vector<float> keys;
    for (int k = 0; k < 1000; ++k)
    {
        // Few distinct keys, so that ties are many.
        keys.push_back(static_cast<float>(static_cast<int>(random.NextFraction() * 40.0)));
    }
    // The second set has 50 equal keys: no cell changes place, and each partition splits off just
    // one cell.
    for (const std::vector<float>& set : {keys, std::vector<float>(50, 2.0f)})
    {
        // Both sorts work in place, so each needs its own copy of the cells.
        Array1<SliceCell> sorted = Cells(set);
        Array1<SliceCell> reference = Cells(set);
        OrdinaQuadrilateri(sorted, 1, static_cast<int>(set.size()));
        Riferimento(reference, 1, static_cast<int>(set.size()));
        EXPECT_EQ(Order(sorted), Order(reference));
    }

    Array1<SliceCell> bad = Cells({1, std::numeric_limits<float>::quiet_NaN(), 0});
    // A NaN key cannot be ordered. The call has to throw before any cell is moved, which the
    // unchanged order on the next line confirms.
    EXPECT_THROW(OrdinaQuadrilateri(bad, 1, 3), RuntimeError);
    EXPECT_EQ(Order(bad), (std::vector<int>{1, 2, 3}));
    EXPECT_THROW(OrdinaQuadrilateri(bad, 1, 4), RuntimeError);
}

// Has the signature that pthread_create needs. The pointer refers to the caller's array, which
// must outlive the thread.
void* SortOrderedCells(void* cells)
{
    auto& c = *static_cast<Array1<SliceCell>*>(cells);
    OrdinaQuadrilateri(c, 1, static_cast<int>(c.Upper()));
    return nullptr;
}

TEST(Routine3DTest, OrderedCellsSortOnASmallStack)
{
    // An ordered mesh makes every partition split off one cell; with one call level per cell
    // this would need far more than the small stack given here.
    std::vector<float> keys;
    for (int k = 0; k < 3000; ++k)
    {
        // Integer division gives every key three times: 0, 0, 0, 1, 1, 1 and so on up to 999.
        keys.push_back(static_cast<float>(k / 3));
    }
    Array1<SliceCell> cells = Cells(keys);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 128 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, SortOrderedCells, &cells), 0);
    // The join has to come before the cells are read, because the thread sorts them in place.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    for (int k = 2; k <= 3000; ++k)
    {
        ASSERT_LE(cells(k - 1)[1].Y, cells(k)[1].Y);
    }
}

// The y of 0 has no effect on the contour tests, which use the orthogonal view.
SlicePoint Vertex(float x, float z, double v)
{
    return SlicePoint{x, 0.0f, z, v, 0};
}

// Keeps only the polylines, in the order they were drawn; other recorded calls are skipped.
std::vector<std::vector<UserPoint>> Segments(const RecordingPicture& picture)
{
    std::vector<std::vector<UserPoint>> segments;
    for (const RecordingPicture::Call& call : picture.Calls())
    {
        if (call.Kind == RecordingPicture::CallKind::Polyline)
        {
            segments.push_back(call.Points);
        }
    }
    return segments;
}

TEST(Routine3DTest, ContourSegmentsOfOneTriangle)
{
    const ParametriProiezione vista = Vista(true);
    // Scene (x, z) maps to pixel (4x, 4(100 - z)).
    const SlicePoint a = Vertex(10, 90, 1.0);
    const SlicePoint b = Vertex(50, 90, 2.0);
    const SlicePoint c = Vertex(30, 50, 3.0);

    RecordingPicture picture(400, 400);
    // Start and end level are both 2, so one level is traced. Edges V1-V2 and V2-V3 both reach 2
    // exactly at V2, so the segment has both ends at scene (50, 90), pixel (200, 40).
    TracciaContorni(picture, a, b, c, 2.0f, 2.0f, 1.0f, Rgb(0, 0, 128), vista);
    auto segments = Segments(picture);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0][0].X, 200);
    EXPECT_EQ(segments[0][0].Y, 40);
    EXPECT_EQ(segments[0][1].X, 200);
    EXPECT_EQ(segments[0][1].Y, 40);
    EXPECT_EQ(picture.Calls().back().ForeColor, Rgb(0, 0, 128));

    // V1 between the other two: from V1 to the middle of edge V2-V3.
    RecordingPicture fromVertex(400, 400);
    TracciaContorni(fromVertex, Vertex(10, 90, 1.0), Vertex(50, 90, 0.0), Vertex(30, 50, 2.0), 1.0f,
                    1.0f, 1.0f, 0, vista);
    segments = Segments(fromVertex);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0][0].X, 40);
    EXPECT_EQ(segments[0][0].Y, 40);
    // The middle of (50, 90) and (30, 50) is scene (40, 70), which is pixel (160, 120).
    EXPECT_EQ(segments[0][1].X, 160);
    EXPECT_EQ(segments[0][1].Y, 120);

    // Levels 0.5, 1.5, 2.5, 3.5: two of them cross; an edge on its level uses its middle.
    RecordingPicture levels(400, 400);
    TracciaContorni(levels, a, b, c, 0.5f, 3.5f, 1.0f, 0, vista);
    EXPECT_EQ(Segments(levels).size(), 2u);
    RecordingPicture flat(400, 400);
    TracciaContorni(flat, Vertex(10, 90, 2.0), Vertex(50, 90, 2.0), c, 2.0f, 2.0f, 1.0f, 0, vista);
    segments = Segments(flat);
    ASSERT_EQ(segments.size(), 1u);
    // Both ends of edge V1-V2 have the value 2, so interpolation would divide by zero. Its middle,
    // x = 30, gives pixel 120.
    EXPECT_EQ(segments[0][0].X, 120);

    RecordingPicture below(400, 400);
    TracciaContorni(below, a, b, c, 5.0f, 9.0f, 1.0f, 0, vista);
    EXPECT_TRUE(Segments(below).empty());
}

TEST(Routine3DTest, LevelsThatTheStepCannotMoveEnd)
{
    const ParametriProiezione vista = Vista(true);
    const SlicePoint a = Vertex(10, 90, 1000.0);
    const SlicePoint b = Vertex(50, 90, 1000.001);
    const SlicePoint c = Vertex(30, 50, 1000.002);
    RecordingPicture picture(400, 400);
    // Near 1000 neighbouring floats are about 6e-5 apart, so adding 1e-6 leaves the level
    // unchanged. The loop must notice this and stop after the first level.
    TracciaContorni(picture, a, b, c, 1000.0f, 1000.002f, 1e-6f, 0, vista);
    EXPECT_EQ(Segments(picture).size(), 1u);
    // A zero step, and a step that would need more levels than the limit.
    RecordingPicture zero(400, 400);
    TracciaContorni(zero, a, b, c, 1000.0f, 1001.0f, 0.0f, 0, vista);
    EXPECT_EQ(Segments(zero).size(), 1u);
    RecordingPicture many(400, 400);
    // Steps of 0.001 up to 2000 would make two million levels. Tracing stops at 32767, and each of
    // those levels crosses the triangle once.
    TracciaContorni(many, Vertex(10, 90, 0.0), Vertex(50, 90, 1e6), Vertex(30, 50, 2e6), 0.0f,
                    2000.0f, 0.001f, 0, vista);
    EXPECT_EQ(Segments(many).size(), 32767u);
    // A vertex that cannot be projected ends the triangle quietly.
    RecordingPicture broken(400, 400);
    TracciaContorni(broken, Vertex(std::numeric_limits<float>::infinity(), 0, 1.0), b, c, 1.0f,
                    2.0f, 0.5f, 0, vista);
    EXPECT_TRUE(Segments(broken).empty());
}

TEST(Routine3DTest, HullOfABoxAndPointsAgainstIt)
{
    // Eight projected corners of a box in general position (index 0 unused).
    const std::vector<PuntoPixel> p = {{0, 0},     {120, 40},  {300, 60},  {330, 210}, {140, 190},
                                       {110, 100}, {290, 120}, {320, 280}, {130, 260}};
    std::vector<std::int16_t> h(17, 0);
    // The result holds its entry count in h[0], followed by the point numbers, with the start
    // repeated at the end to close the outline. The walk starts at the topmost point, the smallest
    // Y. Corners 4 and 6 lie inside and are left out.
    InviluppoConvesso(p, 8, h);
    ASSERT_GE(h[0], 3);
    EXPECT_EQ(h[1], 1);
    EXPECT_EQ(h[static_cast<std::size_t>(h[0])], 1);
    EXPECT_EQ(std::vector<std::int16_t>(h.begin() + 1, h.begin() + h[0] + 1),
              (std::vector<std::int16_t>{1, 2, 3, 7, 8, 5, 1}));
    // The answer is -1 for a point outside the outline and 0 for one inside.
    EXPECT_EQ(PuntoInPoligono(PuntoPixel{1000, 1000}, p, h), -1);
    EXPECT_EQ(PuntoInPoligono(PuntoPixel{220, 160}, p, h), 0);

    // Two points tied for the top: the lower index starts.
    const std::vector<PuntoPixel> tie = {{0, 0}, {50, 50}, {90, 10}, {10, 10}, {60, 90}};
    std::vector<std::int16_t> h2;
    InviluppoConvesso(tie, 4, h2);
    EXPECT_EQ(h2[1], 2);
    // The walk cannot come back to a start whose tie lies to its left (angle 0): it stops
    // after n + 2 entries.
    EXPECT_EQ(h2[0], 6);

    // Five points would need index 5, but the vector ends at index 4 because entry 0 is unused.
    EXPECT_THROW(InviluppoConvesso(tie, 5, h2), RuntimeError);
    // The list announces two entries, and the second names point 40, which the five-element vector
    // does not have.
    std::vector<std::int16_t> wrong = {2, 1, 40};
    EXPECT_THROW(PuntoInPoligono(PuntoPixel{}, tie, wrong), RuntimeError);
}

} // namespace
} // namespace resivo
