/*
 * Keeps two vectors and derives their lengths and the angle between them. The angle methods divide
 * by stored lengths, so AMod and BMod must be called after a vector changes and before CosAlpha or
 * SinAlpha: with A newly set to (3, 4, 0), the divisor still lacks its 5 until AMod runs.
 */
#include "shell/DueVettori.h"

#include "common/Numeric.h"
#include "platform/Prompts.h"

namespace resivo
{

namespace
{

double Length(double x, double y, double z)
{
    return Sqrt(CheckFinite(x * x + y * y + z * z, "squared vector length"));
}

} // namespace

DueVettori::DueVettori(Prompts& prompts) : prompts_(prompts) {}

void DueVettori::A(double x, double y, double z)
{
    Set(a_, x, y, z);
}

void DueVettori::B(double x, double y, double z)
{
    Set(b_, x, y, z);
}

void DueVettori::Set(Vector& vector, double x, double y, double z)
{
    vector = {x, y, z};
    // The test is exact, so a tiny non-zero vector is kept as given.
    if (x == 0.0 && y == 0.0 && z == 0.0)
    {
        prompts_.MessageBox("Zero Length Vector", "Warning", MessageButtons::Ok);
        vector = {1.0, 0.0, 0.0};
    }
}

double DueVettori::AMod()
{
    aMod_ = Length(a_[0], a_[1], a_[2]);
    return aMod_;
}

double DueVettori::BMod()
{
    bMod_ = Length(b_[0], b_[1], b_[2]);
    return bMod_;
}

double DueVettori::CosAlpha() const
{
    const double dot = CheckFinite(a_[0] * b_[0] + a_[1] * b_[1] + a_[2] * b_[2], "scalar product");
    return Divide(dot, aMod_ * bMod_);
}

double DueVettori::SinAlpha() const
{
    return Divide(Length(a_[1] * b_[2] - a_[2] * b_[1], a_[2] * b_[0] - a_[0] * b_[2],
                         a_[0] * b_[1] - a_[1] * b_[0]),
                  aMod_ * bMod_);
}

} // namespace resivo
