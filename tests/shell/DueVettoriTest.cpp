/*
 * Checks the lengths and the angle read from a pair of vectors. Each case builds the object on
 * scripted prompts, so that a zero vector's warning can be read back from their history.
 */
#include "shell/DueVettori.h"

#include "platform/Prompts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace resivo
{
namespace
{

TEST(DueVettoriTest, NewObjectIsTwoEqualUnitVectors)
{
    ScriptedPrompts prompts;
    DueVettori v(prompts);
    EXPECT_EQ(v.CosAlpha(), 1.0);
    EXPECT_EQ(v.SinAlpha(), 0.0);
    EXPECT_EQ(v.AMod(), 1.0);
    EXPECT_TRUE(prompts.History().empty());
}

TEST(DueVettoriTest, ZeroVectorWarnsAndBecomesTheUnitX)
{
    ScriptedPrompts prompts;
    DueVettori v(prompts);
    v.A(0, 0, 0);
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].text, "Zero Length Vector");
    EXPECT_EQ(prompts.History()[0].title, "Warning");
    EXPECT_EQ(prompts.History()[0].buttons, MessageButtons::Ok);
    v.B(0, 2, 0);
    EXPECT_EQ(v.AMod(), 1.0);
    EXPECT_EQ(v.BMod(), 2.0);
    EXPECT_EQ(v.CosAlpha(), 0.0);
    EXPECT_EQ(v.SinAlpha(), 1.0);
    EXPECT_EQ(prompts.History().size(), 1u);
}

TEST(DueVettoriTest, AnglesUseTheLengthsLastRead)
{
    ScriptedPrompts prompts;
    DueVettori v(prompts);
    v.A(3, 0, 0);
    v.B(0, 4, 0);
    EXPECT_EQ(v.CosAlpha(), 0.0);
    // Neither length has been read since the vectors were set, so the cross product 3 * 4 = 12 is
    // still divided by the starting lengths of 1.
    EXPECT_EQ(v.SinAlpha(), 12.0);
    EXPECT_EQ(v.AMod(), 3.0);
    EXPECT_EQ(v.BMod(), 4.0);
    EXPECT_EQ(v.SinAlpha(), 1.0);
    // The new B needs its length read again before the cosine is right: 3 / (3 * sqrt(2)) =
    // sqrt(0.5).
    v.B(1, 1, 0);
    (void)v.BMod();
    EXPECT_NEAR(v.CosAlpha(), std::sqrt(0.5), 1e-15);
}

} // namespace
} // namespace resivo
