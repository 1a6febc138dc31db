#pragma once

#include <cmath>

namespace resivo
{

/// A point of a 3D scene: x, y, z and a carried value w, each a float member. The rotations
/// and the cross product below work on any such type.
template <typename P>
concept Punto3D = requires(P p)
{
    p.x = 0.0f;
    p.y = 0.0f;
    p.z = 0.0f;
    p.w = 0.0f;
};

/// `p` turned by `a` radians about the line through `c` parallel to the X axis; w is kept.
/// Worked in double precision, stored as floats.
template <Punto3D P> P RuotaX(const P& p, const P& c, double a)
{
    const double dy = static_cast<double>(p.y) - c.y;
    const double dz = static_cast<double>(p.z) - c.z;
    P r = p;
    r.y = static_cast<float>(std::cos(a) * dy + std::sin(a) * dz + c.y);
    r.z = static_cast<float>(-std::sin(a) * dy + std::cos(a) * dz + c.z);
    return r;
}

/// `p` turned by `a` radians about the line through `c` parallel to the Y axis; w is kept.
template <Punto3D P> P RuotaY(const P& p, const P& c, double a)
{
    const double dx = static_cast<double>(p.x) - c.x;
    const double dz = static_cast<double>(p.z) - c.z;
    P r = p;
    r.x = static_cast<float>(std::cos(a) * dx + std::sin(a) * dz + c.x);
    r.z = static_cast<float>(-std::sin(a) * dx + std::cos(a) * dz + c.z);
    return r;
}

/// `p` turned by `a` radians about the line through `c` parallel to the Z axis; w is kept.
template <Punto3D P> P RuotaZ(const P& p, const P& c, double a)
{
    const double dx = static_cast<double>(p.x) - c.x;
    const double dy = static_cast<double>(p.y) - c.y;
    P r = p;
    r.x = static_cast<float>(std::cos(a) * dx + std::sin(a) * dy + c.x);
    r.y = static_cast<float>(-std::sin(a) * dx + std::cos(a) * dy + c.y);
    return r;
}

/// The cross product u x v, with w 0; each component stored as a float.
template <Punto3D P> P ProdottoVettoriale(const P& u, const P& v)
{
    P r{};
    r.x = static_cast<float>(static_cast<double>(u.y) * v.z - static_cast<double>(u.z) * v.y);
    r.y = static_cast<float>(static_cast<double>(u.z) * v.x - static_cast<double>(u.x) * v.z);
    r.z = static_cast<float>(static_cast<double>(u.x) * v.y - static_cast<double>(u.y) * v.x);
    r.w = 0.0f;
    return r;
}

} // namespace resivo
