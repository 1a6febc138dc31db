/*
 * Takes rotated 3D points to the screen and answers plane questions about the pixels that result.
 * ProiettaPunto turns a scene point into a pixel through ValoreInPixel, and TracciaContorni uses
 * it for both ends of each contour segment it draws. OrdinaQuadrilateri puts mesh cells in depth
 * order, moving whole cells in place. InviluppoConvesso must run before PuntoInPoligono, which
 * reads the hull indices it leaves in h and writes one more entry behind them. The functions keep
 * no state between calls: results go back through the arguments or the return value.
 */
#include "view3d/Routine3D.h"

#include "common/Error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace resivo
{

namespace
{

// π and its multiples as the hull stores them (15 digits, not the full double).
constexpr double kPiGreco = 3.14159265358979;
// This and the next two are one half, three halves and twice kPiGreco to the last digit, so the
// quadrants in AngoloDirezione join without a mismatch.
constexpr double kMezzoPiGreco = 1.570796326794895;
constexpr double kTreMezziPiGreco = 4.712388980384685;
constexpr double kDuePiGreco = 6.28318530717958;

// The planar point of the perspective construction (scene X and Z held as X and Y).
struct PuntoCostruzione
{
    float X = 0.0f;
    float Y = 0.0f;
};

// The depth of a cell's middle: a corner's depth would put a long cell that reaches towards
// the viewer behind a short one that stands beside its far end.
float Chiave(const SliceCell& cell)
{
    return (cell[1].Y + cell[2].Y + cell[3].Y + cell[4].Y) / 4.0f;
}

// Goes point by point so that V travels with the coordinates, and so does the slice number held on
// vertex 1.
void ScambiaCelle(SliceCell& a, SliceCell& b)
{
    for (int k = 1; k <= 4; ++k)
    {
        ScambiaPunti(a[k], b[k]);
    }
}

// One partition of first..last (first < last) by the key of cell `first`; returns j, the
// pivot's new place.
std::int32_t Partiziona(Array1<SliceCell>& cells, std::int32_t first, std::int32_t last)
{
    // The key is copied because the swaps below may move cells, while cells(first) itself stays
    // put until the end. Keys 3, 1, 4, 2 show the course: the scans stop at 4 and 2, which change
    // places, then meet, and the pivot goes to the third place: 2, 1, 3, 4.
    const float pivot = Chiave(cells(first));
    std::int32_t i = first;
    std::int32_t j = last;
    while (true)
    {
        // Both scans step over keys equal to the pivot, so a swap only happens between a larger
        // key on the left and a smaller one on the right. After it each scan can move on, which is
        // why the indices need no step of their own.
        while (i < last && Chiave(cells(i)) <= pivot)
        {
            ++i;
        }
        while (j > first && Chiave(cells(j)) >= pivot)
        {
            --j;
        }
        if (i >= j)
        {
            break;
        }
        ScambiaCelle(cells(i), cells(j));
    }
    // Here cells(j) is either the pivot itself or a smaller key, so it may go to the front.
    ScambiaCelle(cells(first), cells(j));
    return j;
}

// Whether level l lies between the two end values of an edge, ends included.
bool Attraversato(float l, float va, float vb)
{
    // Either end may be the larger. Because the ends count, a level equal to a vertex value
    // crosses both edges that meet there.
    return (va <= l && l <= vb) || (vb <= l && l <= va);
}

// The point of level l on the edge from a to b; the middle when both ends hold one value.
SlicePoint PuntoSulLato(const SlicePoint& a, const SlicePoint& b, float l)
{
    const float va = static_cast<float>(a.V);
    const float vb = static_cast<float>(b.V);
    SlicePoint r;
    if (va == vb)
    {
        r.X = ToSingle((static_cast<double>(a.X) + b.X) / 2.0);
        r.Y = ToSingle((static_cast<double>(a.Y) + b.Y) / 2.0);
        r.Z = ToSingle((static_cast<double>(a.Z) + b.Z) / 2.0);
    }
    else
    {
        // The end values at single precision, as the crossing test takes them, keep t in 0..1.
        const double t = (static_cast<double>(l) - va) / (static_cast<double>(vb) - va);
        // With X from 2 to 6 and V from 10 to 20, level 15 gives t = 0.5 and X = 4.
        r.X = ToSingle(a.X + (static_cast<double>(b.X) - a.X) * t);
        r.Y = ToSingle(a.Y + (static_cast<double>(b.Y) - a.Y) * t);
        r.Z = ToSingle(a.Z + (static_cast<double>(b.Z) - a.Z) * t);
    }
    r.V = l;
    return r;
}

// Direction angle from `from` to `to` on the pixel grid, 0 to 2π.
double AngoloDirezione(const PuntoPixel& from, const PuntoPixel& to)
{
    // Subtracted as doubles, since two 32-bit coordinates can lie further apart than 32 bits hold.
    const double dx = static_cast<double>(to.X) - from.X;
    const double dy = static_cast<double>(to.Y) - from.Y;
    if (dx == 0.0)
    {
        // Coincident points also come here and get π/2.
        return dy >= 0.0 ? kMezzoPiGreco : kTreMezziPiGreco;
    }
    // The slope only gives the angle to the horizontal, 0 to π/2; the signs of dx and dy then
    // choose the quadrant. For dx = -3, dy = 3 it is π/4 and the result 3π/4; for dx = 3, dy = -3
    // the result is 7π/4.
    const double a = std::abs(std::atan(dy / dx));
    if (dx > 0.0)
    {
        return dy >= 0.0 ? a : kDuePiGreco - a;
    }
    return dy >= 0.0 ? kPiGreco - a : kPiGreco + a;
}

const PuntoPixel& PuntoIndice(const std::vector<PuntoPixel>& p, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= p.size())
    {
        Raise(ErrorKind::SubscriptOutOfRange,
              "hull index " + std::to_string(index) + " outside the points");
    }
    return p[static_cast<std::size_t>(index)];
}

// The doubled area of the triangle t, q1, q2, in 32-bit integers.
std::int32_t Termine(const PuntoPixel& t, const PuntoPixel& q1, const PuntoPixel& q2)
{
    // With t (0, 0), q1 (4, 0) and q2 (0, 3), a is 12 and b is 0: twice the area 6.
    const std::int32_t a = MulInt32(SubInt32(q2.Y, t.Y), SubInt32(q1.X, t.X));
    const std::int32_t b = MulInt32(SubInt32(q2.X, t.X), SubInt32(q1.Y, t.Y));
    const std::int32_t d = SubInt32(a, b);
    // The smallest 32-bit value has no positive counterpart, so negating it below would overflow.
    if (d == std::numeric_limits<std::int32_t>::min())
    {
        Raise(ErrorKind::Overflow, "hull term beyond 32 bits");
    }
    return d < 0 ? -d : d;
}

} // namespace

std::int32_t ValoreInPixel(float vmin, float vmax, float v, std::int32_t pmin, std::int32_t pmax)
{
    CheckFinite(vmin, "scene window");
    CheckFinite(vmax, "scene window");
    CheckFinite(v, "scene coordinate");
    if (vmax == vmin)
    {
        return ToInt32((static_cast<double>(pmin) + pmax) / 2.0);
    }
    const float dv = v - vmin;
    const float dr = vmax - vmin;
    // A reversed pixel range makes the offset negative: 2.5 on [0, 10] over pixels 400 to 0 gives
    // -100, hence pixel 300. The offset is rounded before pmin is added, so a half goes to the
    // even offset, not the even pixel: 2.5 from pmin 1 gives 3.
    const double offset =
        static_cast<double>(dv) * (static_cast<double>(pmax) - pmin) / static_cast<double>(dr);
    return AddInt32(pmin, ToInt32(offset));
}

float CosenoQuadro(float ax, float ay, float az, float bx, float by, float bz)
{
    // Squares of floats always fit a double; only the length, once narrowed to float, can become
    // infinite, which the checks below catch.
    const float la =
        static_cast<float>(std::sqrt(static_cast<double>(ax) * ax + static_cast<double>(ay) * ay +
                                     static_cast<double>(az) * az));
    const float lb =
        static_cast<float>(std::sqrt(static_cast<double>(bx) * bx + static_cast<double>(by) * by +
                                     static_cast<double>(bz) * bz));
    CheckFinite(la, "vector length");
    CheckFinite(lb, "vector length");
    float c = 1.0f;
    if (la != 0.0f && lb != 0.0f)
    {
        const double dot = static_cast<double>(ax) * bx + static_cast<double>(ay) * by +
                           static_cast<double>(az) * bz;
        c = ToSingle(dot / (static_cast<double>(lb) * la));
    }
    // Squaring drops the sign, so opposite vectors give 1 just as parallel ones do. For (1, 0, 0)
    // and (1, 1, 0) the result is about 0.5.
    return ToSingle(static_cast<double>(c) * c);
}

void ScambiaPunti(SlicePoint& a, SlicePoint& b)
{
    std::swap(a, b);
}

void OrdinaQuadrilateri(Array1<SliceCell>& cells, std::int32_t first, std::int32_t last)
{
    if (first >= last)
    {
        return;
    }
    if (first < cells.Lower() || last > cells.Upper())
    {
        Raise(ErrorKind::SubscriptOutOfRange, "cells " + std::to_string(first) + " to " +
                                                  std::to_string(last) + " outside the mesh");
    }
    // A NaN pivot would stop both scans of Partiziona at once and make it swap the same two cells
    // for ever, so each key is tested first. The mean is tested, not the coordinates, which also
    // catches a sum that overflows.
    for (std::int32_t k = first; k <= last; ++k)
    {
        if (!std::isfinite(Chiave(cells(k))))
        {
            Raise(ErrorKind::Overflow, "cell " + std::to_string(k) + " has no finite depth");
        }
    }
    // Each partition leaves two disjoint ranges, first..j and j + 1..last; the order in which
    // they are sorted does not change the result, so the larger waits on the stack and the
    // smaller goes first, which bounds the stack by log2 of the count.
    std::array<std::pair<std::int32_t, std::int32_t>, 64> pending{};
    std::size_t count = 0;
    pending[count++] = {first, last};
    while (count > 0)
    {
        auto [lo, hi] = pending[--count];
        while (lo < hi)
        {
            // j can equal hi, when the pivot is the largest key and the last one is smaller. The
            // left part is then the whole range again, but the largest key now stands at hi, so
            // the next partition ends below it: 2, 1 becomes 1, 2 and then splits.
            const std::int32_t j = Partiziona(cells, lo, hi);
            if (j - lo < hi - j)
            {
                pending[count++] = {j + 1, hi};
                hi = j;
            }
            else
            {
                pending[count++] = {lo, j};
                lo = j + 1;
            }
        }
    }
}

void ProiettaPunto(PuntoPixel& pixel, const SlicePoint& p, const ParametriProiezione& vista)
{
    float x = p.X;
    float z = p.Z;
    if (!vista.Ortogonale)
    {
        // t is the depth behind the picture plane. The image lies on the line from the point to
        // the vanishing point, at the fraction t / (t + DistanzaVista), found by crossing it with
        // the line b to d. From (0, 0) with t = 100, vanishing point (100, 50) and distance 300,
        // the fraction is 1/4 and the image (25, 12.5). At t = 0 the point stays where it is.
        const float t = ToSingle(static_cast<double>(vista.ScenaYMax) - p.Y);
        const PuntoCostruzione a{p.X, p.Z};
        const PuntoCostruzione b{ToSingle(static_cast<double>(p.X) + t), p.Z};
        const PuntoCostruzione c{vista.PuntoFugaX, vista.PuntoFugaZ};
        const PuntoCostruzione d{
            ToSingle(static_cast<double>(vista.PuntoFugaX) - vista.DistanzaVista),
            vista.PuntoFugaZ};
        const PuntoCostruzione image = IntersezioneRette(a, b, c, d);
        x = image.X;
        z = image.Y;
    }
    pixel.X =
        ValoreInPixel(vista.VistaXMin, vista.VistaXMax, x, vista.PixelSinistra, vista.PixelDestra);
    pixel.Y = ValoreInPixel(vista.VistaZMin, vista.VistaZMax, z, vista.PixelAlto, vista.PixelBasso);
}

void TracciaContorni(Picture& picture, const SlicePoint& v1, const SlicePoint& v2,
                     const SlicePoint& v3, float from, float to, float step, Colour colour,
                     const ParametriProiezione& vista)
{
    constexpr int kMassimoLivelli = 32767;
    picture.SetForeColor(colour);
    const float f1 = static_cast<float>(v1.V);
    const float f2 = static_cast<float>(v2.V);
    const float f3 = static_cast<float>(v3.V);
    // Segments drawn before a failure stay on the picture. SetForeColor stands outside, so an
    // error from it reaches the caller.
    try
    {
        float l = from;
        // The sign of step chooses the end test, so levels may also run downwards.
        for (int count = 0; count < kMassimoLivelli && (step >= 0.0f ? l <= to : l >= to); ++count)
        {
            SlicePoint a;
            SlicePoint b;
            // A level between the values at v1 and v3 also lies on edge 1-2 or 2-3, so edge 1-3
            // needs no test of its own. With values 0, 10, 20, level 5 joins edges 1-2 and 1-3,
            // and level 15 joins 2-3 and 1-3.
            if (Attraversato(l, f1, f2))
            {
                a = PuntoSulLato(v1, v2, l);
                b = Attraversato(l, f2, f3) ? PuntoSulLato(v2, v3, l) : PuntoSulLato(v1, v3, l);
            }
            else if (Attraversato(l, f2, f3))
            {
                a = PuntoSulLato(v2, v3, l);
                b = PuntoSulLato(v1, v3, l);
            }
            if (Attraversato(l, f1, f2) || Attraversato(l, f2, f3))
            {
                PuntoPixel pa;
                PuntoPixel pb;
                ProiettaPunto(pa, a, vista);
                ProiettaPunto(pb, b, vista);
                picture.Polyline({{static_cast<double>(pa.X), static_cast<double>(pa.Y)},
                                  {static_cast<double>(pb.X), static_cast<double>(pb.Y)}});
            }
            // A level that the step no longer moves would repeat for ever.
            const float next = l + step;
            // At 16777216 a step of 1 rounds back to the same float; a step of 0 ends here after
            // one level.
            if (next == l)
            {
                break;
            }
            l = next;
        }
    }
    catch (const RuntimeError&)
    {
    }
}

void InviluppoConvesso(const std::vector<PuntoPixel>& p, std::int16_t n,
                       std::vector<std::int16_t>& h)
{
    if (n < 1 || p.size() < static_cast<std::size_t>(n) + 1)
    {
        Raise(ErrorKind::InvalidArgument,
              "hull of " + std::to_string(n) + " points over " + std::to_string(p.size()));
    }
    // The walk writes as far as index n + 2, and PuntoInPoligono may then use n + 3.
    if (h.size() < static_cast<std::size_t>(n) + 4)
    {
        h.resize(static_cast<std::size_t>(n) + 4, 0);
    }
    std::int16_t start = 1;
    for (std::int16_t j = 2; j <= n; ++j)
    {
        if (p[static_cast<std::size_t>(j)].Y < p[static_cast<std::size_t>(start)].Y)
        {
            start = j;
        }
    }
    h[1] = start;
    h[0] = 1;
    // Directions grow from edge to edge around the hull, so each step takes the smallest angle
    // above the last one. For (5, 0), (10, 5), (5, 10), (0, 5) the angles are π/4, 3π/4, 5π/4 and
    // 7π/4, and h becomes 5, 1, 2, 3, 4, 1.
    double previous = 0.0;
    std::int16_t current = start;
    std::int16_t candidate = 0;
    do
    {
        double best = kDuePiGreco;
        bool found = false;
        for (std::int16_t j = 1; j <= n; ++j)
        {
            if (j == current)
            {
                continue;
            }
            const double angle = AngoloDirezione(p[static_cast<std::size_t>(current)],
                                                 p[static_cast<std::size_t>(j)]);
            if (angle < kDuePiGreco && angle > previous && (!found || angle < best))
            {
                best = angle;
                candidate = j;
                found = true;
            }
        }
        // When no point qualifies, the previous candidate is entered again and `previous` becomes
        // 2π. Nothing can qualify after that, and the count limit ends the walk.
        ++h[0];
        h[static_cast<std::size_t>(h[0])] = candidate;
        previous = best;
        current = candidate;
    } while (candidate != start && h[0] <= n + 1);
}

std::int16_t PuntoInPoligono(const PuntoPixel& t, const std::vector<PuntoPixel>& p,
                             std::vector<std::int16_t>& h)
{
    if (h.empty() || h[0] < 1 || static_cast<std::size_t>(h[0]) >= h.size())
    {
        Raise(ErrorKind::SubscriptOutOfRange, "hull without its entries");
    }
    const std::int16_t m = h[0];
    if (static_cast<std::size_t>(m) + 1 >= h.size())
    {
        h.resize(static_cast<std::size_t>(m) + 2, 0);
    }
    // This gives the last entry a following point for the edge loop. In a closed hull, entry m
    // already is the start, so that last edge has no length.
    h[static_cast<std::size_t>(m) + 1] = h[1];
    const auto q = [&](int k) -> const PuntoPixel&
    { return PuntoIndice(p, h[static_cast<std::size_t>(k)]); };

    std::int32_t minX = q(1).X;
    std::int32_t maxX = minX;
    std::int32_t minY = q(1).Y;
    std::int32_t maxY = minY;
    for (int k = 2; k <= m + 1; ++k)
    {
        minX = std::min(minX, q(k).X);
        maxX = std::max(maxX, q(k).X);
        minY = std::min(minY, q(k).Y);
        maxY = std::max(maxY, q(k).Y);
    }
    // Before rounding, the middle of a convex hull's bounding box lies in the hull, so its
    // triangles with the edges add up to the hull's doubled area. A point outside gets a larger
    // sum: for the four points (5, 0), (10, 5), (5, 10), (0, 5) the centre gives 100 and (12, 5)
    // gives 140.
    const PuntoPixel centre{ToInt32((static_cast<double>(minX) + maxX) / 2.0),
                            ToInt32((static_cast<double>(minY) + maxY) / 2.0)};
    float sumCentre = 0.0f;
    float sumPoint = 0.0f;
    bool zeroTerm = false;
    for (int k = 1; k <= m; ++k)
    {
        sumCentre += static_cast<float>(Termine(centre, q(k), q(k + 1)));
        const std::int32_t term = Termine(t, q(k), q(k + 1));
        zeroTerm = zeroTerm || term == 0;
        sumPoint += static_cast<float>(term);
    }
    if (sumPoint > sumCentre)
    {
        return -1;
    }
    // The edge without length in a closed hull has term 0 for any t, so zeroTerm is set and a
    // point inside gives 0.
    return sumPoint == sumCentre && !zeroTerm ? 1 : 0;
}

} // namespace resivo
