/*
 * Turns the marine scene into pixels: it lays a world window around the scene centre, scales it by
 * the zoom, rotates points and projects them either flat or in perspective. VistaScena carries the
 * windows, drag positions and box texts from step to step, while MarineState holds the angles and
 * the zoom. ImpostaFinestra has to run first, because AggiornaZoom derives the visible window from
 * its result and ImpostaProspettiva places the perspective centre from its base copies. A
 * Proiettore then maps points that have already been rotated. For painting, OrdinaPoligoni puts
 * the section's cells in order of y and CosenoAngolo measures the angle between two vectors.
 */
#include "marine/SceneView.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "view3d/Routine3D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace resivo
{

namespace
{

// The slope that marks a vertical line.
constexpr float kVerticale = 9999.0f;

float Slope(const ScenePoint& a, const ScenePoint& b)
{
    // Exact equality keeps the division below from a zero divisor; two coincident points count as
    // vertical too.
    if (a.x == b.x)
    {
        return kVerticale;
    }
    return (b.y - a.y) / (b.x - a.x);
}

// One try at the crossing; false when the lines are parallel.
bool Cross(const ScenePoint& p1, const ScenePoint& p2, const ScenePoint& p3, const ScenePoint& p4,
           ScenePoint& result)
{
    const float m1 = Slope(p1, p3);
    const float m2 = Slope(p2, p4);
    result = {};
    // Two verticals count as a crossing at the mean of the four points, so the caller does not go
    // on to its shifted second try.
    if (m1 == kVerticale && m2 == kVerticale)
    {
        result.x = (p1.x + p2.x + p3.x + p4.x) / 4.0f;
        result.y = (p1.y + p2.y + p3.y + p4.y) / 4.0f;
        return true;
    }
    if (m1 == kVerticale)
    {
        result.x = p1.x;
        result.y = (result.x - p2.x) * m2 + p2.y;
        return true;
    }
    if (m2 == kVerticale)
    {
        result.x = p2.x;
        result.y = (result.x - p1.x) * m1 + p1.y;
        return true;
    }
    // Equal slopes would make the divisor m1 - m2 below zero.
    if (m1 == m2)
    {
        return false;
    }
    // Both lines are written as y = m (x - px) + py and equated. With P1 (0, 0), slope 1 and P2
    // (0, 4), slope -1, x = 4 / 2 = 2 and y = 2.
    result.x = (m1 * p1.x - m2 * p2.x + p2.y - p1.y) / (m1 - m2);
    result.y = (result.x - p1.x) * m1 + p1.y;
    return true;
}

// Ranges of at least this many quadrilaterals are sorted without the partition.
constexpr std::int64_t kOrdineDiretto = 20000;

// A sort key that is never NaN, so that the partition always moves on.
float KeyOf(const Quadrilatero& q)
{
    const float y = q[1].y;
    // NaN keys sort first and tie with each other, which also gives the stable sort the consistent
    // ordering it requires.
    return std::isnan(y) ? -std::numeric_limits<float>::infinity() : y;
}

float Key(const std::vector<Quadrilatero>& a, std::int64_t m)
{
    return KeyOf(a[static_cast<std::size_t>(m)]);
}

void SwapQuadrilaterals(std::vector<Quadrilatero>& a, std::int64_t m, std::int64_t n)
{
    // Corner 0 carries no data, so only corners 1 to 4 change places.
    for (int j = 1; j <= 4; ++j)
    {
        ScambiaVertici(a[static_cast<std::size_t>(m)][j], a[static_cast<std::size_t>(n)][j]);
    }
}

// The partition: the pivot is the key at lo, read afresh at every comparison; returns the
// pivot's final place.
std::int64_t Partition(std::vector<Quadrilatero>& a, std::int64_t lo, std::int64_t hi)
{
    // The first scan accepts the pivot itself, so i has left lo before any swap and the pivot
    // stays at lo until the end. Keys 3, 1, 4, 2 stop at i = 2 and j = 3 and become 3, 1, 2, 4;
    // the scans then cross with j = 2, and the last swap gives 2, 1, 3, 4 with the pivot at 2.
    std::int64_t i = lo;
    std::int64_t j = hi;
    do
    {
        while (i < hi && Key(a, i) <= Key(a, lo))
        {
            ++i;
        }
        while (lo < j && Key(a, j) >= Key(a, lo))
        {
            --j;
        }
        if (i < j)
        {
            SwapQuadrilaterals(a, i, j);
        }
    } while (i < j);
    SwapQuadrilaterals(a, lo, j);
    return j;
}

// A pointer position p as an angle: -pi at `from`, +pi at `to`.
double DragAngle(float p, std::int32_t from, std::int32_t to)
{
    // Positions outside the area are not held back and give angles beyond pi. From 0 to 400, p =
    // 300 gives 2 * 0.75 - 1 = 0.5, that is pi / 2.
    return (2.0 * Divide(static_cast<double>(p) - from, static_cast<double>(to) - from) - 1.0) *
           kPiGreco;
}

float Unit(double numerator, double denominator)
{
    return ToSingle(Divide(numerator, denominator));
}

} // namespace

std::int32_t ValoreInPixelV(float min, float max, float valore, std::int32_t pixelMin,
                            std::int32_t pixelMax)
{
    if (min != max)
    {
        // Values outside min..max extrapolate to pixels outside the area instead of being clamped.
        // For 0..10 onto pixels 0..200, 2.5 gives 50 and 12 gives 240.
        const float difference = valore - min;
        const float range = max - min;
        const double span = static_cast<double>(pixelMax) - static_cast<double>(pixelMin);
        return AddInt32(pixelMin, ToInt32(static_cast<double>(difference) * span / range));
    }
    return ToInt32((static_cast<double>(pixelMin) + static_cast<double>(pixelMax)) / 2.0);
}

std::int32_t ValoreInPixelV2(float min, float max, float valore, std::int32_t pixelMin,
                             std::int32_t pixelMax)
{
    return ValoreInPixelV(min, max, valore, pixelMin, pixelMax);
}

ScenePoint CalcolaIntersezione(ScenePoint& p1, ScenePoint& p2, ScenePoint& p3, ScenePoint& p4)
{
    ScenePoint result;
    if (Cross(p1, p2, p3, p4, result))
    {
        return result;
    }
    // P1 is a reference that the shift below changes, so the fallback needs this copy. The shift
    // alters each rise by 0.2, so the slopes separate only when the two lines span different
    // widths in x; with equal widths they stay parallel.
    const ScenePoint given = p1;
    p1.y += 0.1f;
    p2.y += 0.1f;
    p3.y -= 0.1f;
    p4.y -= 0.1f;
    if (Cross(p1, p2, p3, p4, result))
    {
        return result;
    }
    // Lines that stay parallel never cross: the point keeps its orthographic place.
    return {given.x, given.y, 0.0f, 0.0f};
}

void ImpostaFinestra(const MarineState& state, VistaScena& v)
{
    PassOver(
        [&]
        {
            const double w = static_cast<double>(v.PixelXMax) - v.PixelXMin;
            const double h = static_cast<double>(v.PixelYMax) - v.PixelYMin;
            const float estX = ToSingle(state.MaxUTMx - state.MinUTMx);
            const float estY = ToSingle(state.MaxUTMy - state.MinUTMy);
            // The floor of 0.01 keeps the window from collapsing when the data have no extent, as
            // with a single datum.
            const float s = std::max({estX, estY, 0.01f});
            v.DimensioneScena = s;
            const ScenePoint& c = state.CentroScena;
            v.FinestraYMin = c.z - 0.5 * s;
            v.FinestraYMax = c.z + 0.5 * s;
            // The width follows the shape of the area so that a metre is equally long both ways:
            // with S = 100 and an area of 800 by 400, half is 100 and the window is 200 wide and
            // 100 high.
            const double half = 0.5 * s * Divide(w, h);
            v.FinestraXMin = c.x - half;
            v.FinestraXMax = c.x + half;
            v.FinestraBaseXMin = ToSingle(v.FinestraXMin);
            v.FinestraBaseXMax = ToSingle(v.FinestraXMax);
            v.FinestraBaseYMin = ToSingle(v.FinestraYMin);
            v.FinestraBaseYMax = ToSingle(v.FinestraYMax);
            v.ProspettivaYMin = 0.0f;
            v.ProspettivaYMax = 0.01f;
        });
}

void AggiornaZoom(const MarineState& state, VistaScena& v)
{
    PassOver(
        [&]
        {
            // The zoom is applied about the window's centre, and the world window itself is left
            // alone, so repeated calls do not compound. A larger Zoom shows more of the world and
            // makes objects smaller. With centre 0, height 100 and zoom 1, the visible heights run
            // from -50 to 60.
            const float cx = ToSingle((v.FinestraXMin + v.FinestraXMax) / 2.0);
            const float w = ToSingle(v.FinestraXMax - v.FinestraXMin);
            const float cy = ToSingle((v.FinestraYMin + v.FinestraYMax) / 2.0);
            const float h = ToSingle(v.FinestraYMax - v.FinestraYMin);
            const double zoom = state.Zoom;
            v.VistaXMin = ToSingle(cx - (w / 2.0f) * zoom);
            v.VistaXMax = ToSingle(cx + (w / 2.0f) * zoom);
            v.VistaYMin = ToSingle(cy - (h / 2.0f) * zoom);
            v.VistaYMax = ToSingle(cy + (h / 2.0f) * zoom * 1.2);
        });
}

void CalcolaZoom(MarineState& state, VistaScena& v)
{
    PassOver(
        [&]
        {
            const double pixelMin = v.PixelYMin;
            const double pixelMax = v.PixelYMax;
            // Maps the pixel range to -1..1; a pointer dragged outside the area counts as being on
            // its edge.
            const auto u = [&](float y)
            {
                const float value = Unit(2.0 * y - pixelMin - pixelMax, pixelMax - pixelMin);
                return std::clamp(value, -1.0f, 1.0f);
            };
            // The drag adds to the logarithm of the zoom, so equal distances multiply it by equal
            // factors. On pixels 0..400, moving from 200 to 300 from a logarithm of 0 gives e =
            // 0.5 and a zoom of about 3.16. The visible window does not change until AggiornaZoom
            // runs.
            const float e =
                ToSingle(u(v.YCorrenteZoom) + state.LogZoomIniziale - u(v.YInizialeZoom));
            state.Zoom = ToSingle(std::pow(10.0, static_cast<double>(e)));
            v.Zoomtxt = FormatPattern(static_cast<float>(state.Zoom), "##0.##");
            v.Zoomlbl = {"Zoom= " + v.Zoomtxt, true};
        });
}

std::string AngleText(double angle)
{
    return FormatPattern(angle * 180.0 / kPiGreco, "##0.#");
}

void CalcolaThetaPhi(MarineState& state, VistaScena& v)
{
    PassOver(
        [&]
        {
            // Each angle is the one at the press plus the whole drag so far, so successive moves
            // do not accumulate error. Theta runs from PixelYMax to PixelYMin: with these at 400
            // and 0, a move from y 300 to 200 adds pi / 2. An unchecked angle keeps its value, but
            // its text is still refreshed.
            if (v.ThetaChk)
            {
                const auto a = [&](float y) { return DragAngle(y, v.PixelYMax, v.PixelYMin); };
                state.Theta = v.ThetaIniziale + a(v.YCorrente) - a(v.YIniziale);
            }
            if (v.PhiChk)
            {
                const auto b = [&](float x) { return DragAngle(x, v.PixelXMin, v.PixelXMax); };
                state.Phi = v.PhiIniziale + b(v.XCorrente) - b(v.XIniziale);
            }
            v.Thetatxt = AngleText(state.Theta);
            v.GammaTxt = AngleText(state.Gamma);
            v.Phitxt = AngleText(state.Phi);
            v.thetalbl = {"Theta= " + v.Thetatxt, true};
            v.gammalbl = {"Gamma= " + v.GammaTxt, true};
            v.philbl = {"Phi= " + v.Phitxt, true};
        });
}

void ImpostaProspettiva(VistaScena& v)
{
    PassOver(
        [&]
        {
            // The cross-hair maps with a factor of 4 about the far edge.
            const float px = 4.0f * static_cast<float>(v.YlnX) - static_cast<float>(v.PixelXMax);
            const float py = 4.0f * static_cast<float>(v.XlnY) - static_cast<float>(v.PixelYMax);
            v.ProspettivaZ = ToSingle((static_cast<double>(v.ProspettivaYMax) - v.ProspettivaYMin) *
                                          Divide(static_cast<double>(py) - v.PixelYMin,
                                                 static_cast<double>(v.PixelYMax) - v.PixelYMin) +
                                      v.ProspettivaYMin);
            // The base window is used so that a pan does not move the perspective centre. With
            // pixels 0..800, a line at 400 gives px = 800 and the right edge, and a line at 200
            // gives px = 0 and the left edge.
            v.ProspettivaX =
                ToSingle((static_cast<double>(v.FinestraBaseXMax) - v.FinestraBaseXMin) *
                             Divide(static_cast<double>(px) - v.PixelXMin,
                                    static_cast<double>(v.PixelXMax) - v.PixelXMin) +
                         v.FinestraBaseXMin);
            v.ProspettivaDistanza =
                ToSingle(static_cast<double>(v.ProspettivaX) - v.FinestraBaseXMin);
        });
}

ScenePoint RuotaPunto(const MarineState& state, const ScenePoint& p, const ScenePoint& centre)
{
    // The order of the turns matters, since rotations about different axes do not commute.
    return RuotaZ(RuotaY(RuotaX(p, centre, state.Theta), centre, state.Gamma), centre, state.Phi);
}

// The view is held by reference and must outlive the projector; its visible window is read afresh
// for each point, unlike the two stored points. These keep height in y, because the crossing is
// worked out in the plane of x and z. Subtracting the distance puts the second point at the base
// window's left edge.
Proiettore::Proiettore(const VistaScena& v)
    : v_(v), e_{v.ProspettivaX, v.ProspettivaZ, 0.0f, 0.0f}, f_{v.ProspettivaX -
                                                                    v.ProspettivaDistanza,
                                                                v.ProspettivaZ, 0.0f, 0.0f}
{
}

PixelPoint Proiettore::operator()(const ScenePoint& r)
{
    float x = r.x;
    float z = r.z;
    if (v_.Opzione == Proiezione::Prospettica)
    {
        ScenePoint a{r.x, r.z, 0.0f, 0.0f};
        // The depth behind FinestraBaseYMax is laid out along x, and the lines from a to the
        // centre and from b to the distance point cross at the projected place. With centre (10,
        // 0), distance point (0, 0), a = (0, 4) and a depth of 10, b is (10, 4) and the crossing
        // is (5, 2). At zero depth a and b coincide, so the point normally keeps its place.
        ScenePoint b{r.x + v_.FinestraBaseYMax - r.y, r.z, 0.0f, 0.0f};
        const ScenePoint crossing = CalcolaIntersezione(a, b, e_, f_);
        x = crossing.x;
        z = crossing.y;
    }
    PixelPoint q;
    q.X = ValoreInPixelV(v_.VistaXMin, v_.VistaXMax, x, v_.PixelXMin, v_.PixelXMax);
    q.Y = ValoreInPixelV2(v_.VistaYMin, v_.VistaYMax, z, v_.PixelYMin, v_.PixelYMax);
    return q;
}

void ProiettaPunti(const VistaScena& v, const std::vector<ScenePoint>& points,
                   std::vector<PixelPoint>& pixels, std::size_t first, std::size_t last)
{
    Proiettore proietta(v);
    PassOver(
        [&]
        {
            // The index last is included, and the pass also ends at the shorter of the two
            // vectors.
            for (std::size_t i = first; i <= last && i < points.size() && i < pixels.size(); ++i)
            {
                pixels[i] = proietta(points[i]);
            }
        });
}

void ScambiaVertici(ScenePoint& p, ScenePoint& q)
{
    const ScenePoint t = p;
    p = q;
    q = t;
}

void OrdinaPoligoni(std::vector<Quadrilatero>& a, std::int64_t lo, std::int64_t hi)
{
    // A range reaching outside the vector is left unsorted, without an error.
    if (lo < 0 || hi >= static_cast<std::int64_t>(a.size()))
    {
        return;
    }
    while (lo < hi)
    {
        // The partition's scans make it quadratic on many equal keys (a section seen from
        // above has ten): a long range is put in key order directly, equal keys in the
        // order they stand.
        if (hi - lo >= kOrdineDiretto)
        {
            // hi is inclusive, hence the + 1 for the end iterator.
            std::stable_sort(a.begin() + lo, a.begin() + hi + 1,
                             [](const Quadrilatero& p, const Quadrilatero& q)
                             { return KeyOf(p) < KeyOf(q); });
            return;
        }
        // The partition leaves a range whose keys never fall as it is (each pass only takes
        // its first quadrilateral off), so such a range is done at once.
        bool ordered = true;
        for (std::int64_t m = lo; m < hi && ordered; ++m)
        {
            ordered = Key(a, m) <= Key(a, m + 1);
        }
        if (ordered)
        {
            return;
        }
        const std::int64_t j = Partition(a, lo, hi);
        // The smaller part recurses, the larger one goes round the loop.
        if (j - lo < hi - j)
        {
            OrdinaPoligoni(a, lo, j);
            lo = j + 1;
        }
        else
        {
            OrdinaPoligoni(a, j + 1, hi);
            hi = j;
        }
    }
}

float CosenoAngolo(const ScenePoint& u, const ScenePoint& v)
{
    const auto length = [](const ScenePoint& p)
    {
        return std::sqrt(static_cast<double>(p.x) * p.x + static_cast<double>(p.y) * p.y +
                         static_cast<double>(p.z) * p.z);
    };
    const double lu = length(u);
    const double lv = length(v);
    // Non-finite lengths are treated like zero ones, so no NaN reaches the caller.
    if (lu == 0.0 || lv == 0.0 || !std::isfinite(lu) || !std::isfinite(lv))
    {
        return 1.0f;
    }
    const double dot = static_cast<double>(u.x) * v.x + static_cast<double>(u.y) * v.y +
                       static_cast<double>(u.z) * v.z;
    // Rounding can push the quotient for parallel vectors just past 1, so it is clamped to the
    // range of a cosine. For (1, 0, 0) and (1, 1, 0) the result is 1 / 1.414, about 0.707.
    return static_cast<float>(std::clamp(dot / (lu * lv), -1.0, 1.0));
}

} // namespace resivo
