#pragma once

#include <array>

namespace resivo
{

class Prompts;

/// Two vectors in space, both (1, 0, 0) at creation, with their lengths and the cosine and
/// sine of the angle between them. Arithmetic is in double; an overflow or a division by
/// zero raises the typed error to the caller.
class DueVettori
{
public:
    /// `prompts` shows the zero-length warning; it must outlive the object.
    explicit DueVettori(Prompts& prompts);

    /// Sets vector A. A zero vector shows "Zero Length Vector" / "Warning" and becomes
    /// (1, 0, 0).
    void A(double x, double y, double z);
    /// Sets vector B, as A.
    void B(double x, double y, double z);

    /// Length of A; kept for the angles.
    double AMod();
    /// Length of B; kept for the angles.
    double BMod();

    /// Cosine of the angle, over the lengths kept by the last reads of AMod and BMod.
    double CosAlpha() const;
    /// Sine of the angle (|A x B|), over the lengths kept by the last AMod and BMod.
    double SinAlpha() const;

private:
    using Vector = std::array<double, 3>;

    void Set(Vector& vector, double x, double y, double z);

    Prompts& prompts_;
    Vector a_{1.0, 0.0, 0.0};
    Vector b_{1.0, 0.0, 0.0};
    double aMod_ = 1.0;
    double bMod_ = 1.0;
};

} // namespace resivo
