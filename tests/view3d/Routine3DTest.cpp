#include "view3d/Routine3D.h"

#include <gtest/gtest.h>

#include <numbers>

namespace resivo
{
namespace
{

struct P
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

constexpr double kQuarter = std::numbers::pi / 2.0;

void ExpectPoint(const P& p, float x, float y, float z, float w)
{
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
    EXPECT_NEAR(p.z, z, 1e-5f);
    EXPECT_EQ(p.w, w);
}

TEST(Routine3DTest, QuarterTurnsAboutACentreKeepTheAxisAndTheValue)
{
    const P c{1.0f, 2.0f, 3.0f, 99.0f};
    // One unit along each of the other two axes from the centre, w carried along.
    ExpectPoint(RuotaX(P{5.0f, 3.0f, 3.0f, 7.0f}, c, kQuarter), 5.0f, 2.0f, 2.0f, 7.0f);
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
    ExpectPoint(ProdottoVettoriale(P{2, 3, 4, 0}, P{5, 6, 7, 0}), -3.0f, 6.0f, -3.0f, 0.0f);
    ExpectPoint(ProdottoVettoriale(P{2, 3, 4, 0}, P{2, 3, 4, 0}), 0.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace
} // namespace resivo
