#pragma once

#include "common/BoundedArray.h"
#include "common/Numeric.h"
#include "platform/Picture.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace resivo
{

/// A point record that begins with three float coordinates, named X, Y, Z (the 3D viewer's
/// records) or x, y, z (the marine view's). The rotations and the cross product below work
/// on any such record.
template <typename P>
concept Punto3D = requires(P p)
{
    p.X = 0.0f;
    p.Y = 0.0f;
    p.Z = 0.0f;
}
|| requires(P p)
{
    p.x = 0.0f;
    p.y = 0.0f;
    p.z = 0.0f;
};

/// A record with two float plane coordinates, X and Y (or x and y).
template <typename P>
concept PuntoPiano = requires(P p)
{
    p.X = 0.0f;
    p.Y = 0.0f;
}
|| requires(P p)
{
    p.x = 0.0f;
    p.y = 0.0f;
};

/// The coordinates of either kind of record.
template <typename P> decltype(auto) CoordX(P& p)
{
    if constexpr (requires { p.X; })
    {
        return (p.X);
    }
    else
    {
        return (p.x);
    }
}
template <typename P> decltype(auto) CoordY(P& p)
{
    if constexpr (requires { p.Y; })
    {
        return (p.Y);
    }
    else
    {
        return (p.y);
    }
}
template <typename P> decltype(auto) CoordZ(P& p)
{
    if constexpr (requires { p.Z; })
    {
        return (p.Z);
    }
    else
    {
        return (p.z);
    }
}

/// One point of a cell mesh: scene coordinates, the section value there (in the stored units:
/// logarithms for resistivity) and the slice the cell belongs to (set on vertex 1).
struct SlicePoint
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    double V = 0.0;
    std::int16_t Slice = 0;
};

/// One quadrilateral cell: vertices 1 to 4 are top-left, top-right, bottom-right, bottom-left.
struct SliceCell
{
    std::array<SlicePoint, 4> Vertici{};

    /// Vertex k, 1 to 4.
    SlicePoint& operator[](int k) { return Vertici[static_cast<std::size_t>(k - 1)]; }
    const SlicePoint& operator[](int k) const { return Vertici[static_cast<std::size_t>(k - 1)]; }
};

/// A pixel position in the picture's own units.
struct PuntoPixel
{
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

/// The view state that maps a rotated scene point to a pixel, in the order every caller
/// passes it: vanishing point, viewing distance and depth of the picture plane (perspective),
/// the scene window shown, the picture's pixel edges, and the projection switch.
struct ParametriProiezione
{
    float PuntoFugaX = 0.0f;
    float PuntoFugaZ = 0.0f;
    float DistanzaVista = 0.0f;
    float ScenaYMax = 0.0f;
    float VistaXMin = 0.0f;
    float VistaXMax = 0.0f;
    float VistaZMin = 0.0f;
    float VistaZMax = 0.0f;
    std::int32_t PixelSinistra = 0;
    std::int32_t PixelDestra = 0;
    std::int32_t PixelAlto = 0;
    std::int32_t PixelBasso = 0;
    /// True: orthogonal projection; false: perspective.
    bool Ortogonale = true;
};

/// Scene value v on [vmin, vmax] to a pixel on [pmin, pmax] (pmin may exceed pmax), rounded
/// half to even; the middle of the range when vmin = vmax. Values outside the range map
/// outside it. A non-finite input or a pixel beyond 32 bits raises the overflow error.
std::int32_t ValoreInPixel(float vmin, float vmax, float v, std::int32_t pmin, std::int32_t pmax);

/// `p` turned by `angle` radians about the line through `c` parallel to the X axis (Y and Z
/// turn); every field after Z is carried unchanged. Worked in double precision, stored as
/// floats; a coordinate that is not finite or beyond the float range raises the overflow error.
template <Punto3D P, Punto3D C> P RuotaX(const P& p, const C& c, double angle)
{
    const double dy = static_cast<double>(CoordY(p)) - CoordY(c);
    const double dz = static_cast<double>(CoordZ(p)) - CoordZ(c);
    P r = p;
    CoordY(r) = ToSingle(CoordY(c) + std::cos(angle) * dy + std::sin(angle) * dz);
    CoordZ(r) = ToSingle(CoordZ(c) - std::sin(angle) * dy + std::cos(angle) * dz);
    return r;
}

/// `p` turned about the line through `c` parallel to the Y axis (X and Z turn).
template <Punto3D P, Punto3D C> P RuotaY(const P& p, const C& c, double angle)
{
    const double dx = static_cast<double>(CoordX(p)) - CoordX(c);
    const double dz = static_cast<double>(CoordZ(p)) - CoordZ(c);
    P r = p;
    CoordX(r) = ToSingle(CoordX(c) + std::cos(angle) * dx + std::sin(angle) * dz);
    CoordZ(r) = ToSingle(CoordZ(c) - std::sin(angle) * dx + std::cos(angle) * dz);
    return r;
}

/// `p` turned about the line through `c` parallel to the Z axis (X and Y turn).
template <Punto3D P, Punto3D C> P RuotaZ(const P& p, const C& c, double angle)
{
    const double dx = static_cast<double>(CoordX(p)) - CoordX(c);
    const double dy = static_cast<double>(CoordY(p)) - CoordY(c);
    P r = p;
    CoordX(r) = ToSingle(CoordX(c) + std::cos(angle) * dx + std::sin(angle) * dy);
    CoordY(r) = ToSingle(CoordY(c) - std::sin(angle) * dx + std::cos(angle) * dy);
    return r;
}

/// The cross product a × b; every field after Z is zero. A component beyond the float range
/// raises the overflow error.
template <Punto3D P> P ProdottoVettoriale(const P& a, const P& b)
{
    const double ax = CoordX(a);
    const double ay = CoordY(a);
    const double az = CoordZ(a);
    const double bx = CoordX(b);
    const double by = CoordY(b);
    const double bz = CoordZ(b);
    P r{};
    CoordX(r) = ToSingle(ay * bz - az * by);
    CoordY(r) = ToSingle(az * bx - ax * bz);
    CoordZ(r) = ToSingle(ax * by - ay * bx);
    return r;
}

/// The squared cosine of the angle between a and b, in [0, 1]; 1 when either has length 0.
/// A non-finite result raises the overflow error.
float CosenoQuadro(float ax, float ay, float az, float bx, float by, float bz);
template <Punto3D P, Punto3D Q> float CosenoQuadro(const P& a, const Q& b)
{
    return CosenoQuadro(CoordX(a), CoordY(a), CoordZ(a), CoordX(b), CoordY(b), CoordZ(b));
}

/// Where line 1 (through a and c) meets line 2 (through b and d), in the plane of the first
/// two coordinates. A slope of 9999 counts as vertical: two vertical lines give the mean of
/// the four points, parallel oblique ones (0, 0). The result has X and Y set and every other
/// field zero. A result beyond the float range raises the overflow error.
template <PuntoPiano P> P IntersezioneRette(const P& a, const P& b, const P& c, const P& d);

/// Exchanges every field of a and b.
void ScambiaPunti(SlicePoint& a, SlicePoint& b);

/// Sorts cells first..last ascending on the mean Y of their four vertices (far cells first),
/// by a quicksort whose
/// steps fix the order of equal keys. Its pending ranges are kept on its own stack, the smaller
/// one sorted first, so an ordered input needs no deep recursion. A range outside the array or
/// a key that is not finite raises the typed error before any cell moves.
void OrdinaQuadrilateri(Array1<SliceCell>& cells, std::int32_t first, std::int32_t last);

/// The pixel of the rotated point `p`: orthogonal, or perspective by the distance-point
/// construction. Raises the overflow error on a non-finite or out-of-range pixel.
void ProiettaPunto(PuntoPixel& pixel, const SlicePoint& p, const ParametriProiezione& vista);

/// Draws the contour segments of the triangle v1, v2, v3 (values V) for the levels from, from
/// + step, ... up to `to`, in `colour`, each segment one Polyline of two pixels on `picture`,
/// which must be on its pixel scale. The picture's fore colour becomes `colour`. A level that
/// adding the step no longer changes ends the levels, as do 32767 levels. A failure in a
/// level ends this triangle's drawing quietly.
void TracciaContorni(Picture& picture, const SlicePoint& v1, const SlicePoint& v2,
                     const SlicePoint& v3, float from, float to, float step, Colour colour,
                     const ParametriProiezione& vista);

/// Walks the convex hull of p(1..n) (p(0) must exist) from its topmost point by direction
/// angles. H(0) receives the count of entries and H(1..H(0)) the indices in order, the start
/// repeated at the end when the hull closes. H is enlarged to indices 0..n + 3 when smaller.
/// Raises the invalid-argument error when p holds fewer than n + 1 entries or n < 1.
void InviluppoConvesso(const std::vector<PuntoPixel>& p, std::int16_t n,
                       std::vector<std::int16_t>& h);

/// Where t lies against the hull h of p (from InviluppoConvesso, whose entry H(0) + 1 is set
/// here): -1 outside, 0 inside or on the boundary (1 for an open hull that t meets on no
/// edge). An index of h outside p raises the subscript error; 32-bit overflow of a term
/// raises the overflow error.
std::int16_t PuntoInPoligono(const PuntoPixel& t, const std::vector<PuntoPixel>& p,
                             std::vector<std::int16_t>& h);

template <PuntoPiano P> P IntersezioneRette(const P& a, const P& b, const P& c, const P& d)
{
    constexpr float kVerticale = 9999.0f;
    const double ax = CoordX(a);
    const double ay = CoordY(a);
    const double bx = CoordX(b);
    const double by = CoordY(b);
    const double cx = CoordX(c);
    const double cy = CoordY(c);
    const double dx = CoordX(d);
    const double dy = CoordY(d);
    const float m1 = ax == cx ? kVerticale : ToSingle(Divide(cy - ay, cx - ax));
    const float m2 = bx == dx ? kVerticale : ToSingle(Divide(dy - by, dx - bx));
    double x = 0.0;
    double y = 0.0;
    if (m1 == kVerticale && m2 == kVerticale)
    {
        x = (ax + bx + cx + dx) / 4.0;
        y = (ay + by + cy + dy) / 4.0;
    }
    else if (m1 == kVerticale)
    {
        x = ax;
        y = (x - bx) * m2 + by;
    }
    else if (m2 == kVerticale)
    {
        x = bx;
        y = (x - ax) * m1 + ay;
    }
    else if (m1 != m2)
    {
        x = ToSingle(Divide(static_cast<double>(m1) * ax - static_cast<double>(m2) * bx + (by - ay),
                            static_cast<double>(m1) - m2));
        y = (x - ax) * m1 + ay;
    }
    P r{};
    CoordX(r) = ToSingle(x);
    CoordY(r) = ToSingle(y);
    return r;
}

} // namespace resivo
