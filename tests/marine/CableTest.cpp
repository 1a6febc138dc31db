/*
 * Checks the cable geometry of a MarineState: taken from measured data by CreaCavoDaMisure,
 * written as text by CableText and replaced by a typed line in ModificaCavo. Positions, centred
 * positions and StringaCavo describe one cable and have to change together or not at all. Most
 * tests start from WithFixtureCable, which reads a fixture before deriving the cable, since
 * deriving it without data throws.
 */
#include "marine/Cable.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "marine/MarineReaders.h"
#include "marine/MarineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

// The double spaces matter: one separates name and number, the other is the place of the sign,
// which a negative position fills with its minus.
const std::string kFixtureCable = "C1  0 C2  5 E1  10 E2  12 E3  14 E4  16 E5  18 E6  20 E7  22 "
                                  "E8  24 E9  26 E10  28 E11  30";

// The state after reading a fixture whose datum 1 has C1 at 0, C2 at 5 and E1..E11 at
// 10, 12 ... 30, and taking the cable from it.
MarineState WithFixtureCable()
{
    MarineState state = test::NewMarineState();
    ScriptedPrompts prompts;
    BatOperation(state, {test::MarineFixture("marine-bin/three_data_a.bin")}, prompts);
    CreaCavoDaMisure(state);
    return state;
}

// Centred positions are measured from the midpoint of E1 and E2, here (10 + 12) / 2 = 11, so C1
// becomes 0 - 11 = -11 and E11 becomes 30 - 11 = 19.
TEST(MarineCableTest, TakenFromTheFirstDatum)
{
    const MarineState state = WithFixtureCable();
    EXPECT_EQ(state.StringaCavo, kFixtureCable);
    EXPECT_EQ(state.PosizioniCavo[kCableC1], 0.0f);
    EXPECT_EQ(state.PosizioniCavo[kCableC2], 5.0f);
    EXPECT_EQ(state.PosizioniCavo[11], 30.0f);
    EXPECT_EQ(state.PosizioniCavoCentrate[kCableC1], -11.0f);
    EXPECT_EQ(state.PosizioniCavoCentrate[1], -1.0f);
    EXPECT_EQ(state.PosizioniCavoCentrate[2], 1.0f);
    EXPECT_EQ(state.PosizioniCavoCentrate[11], 19.0f);
}

TEST(MarineCableTest, TextWritesEachPositionInTheSignedForm)
{
    CablePositions p{};
    for (const auto& [c1, text] : std::vector<std::pair<float, const char*>>{
             {0.5f, "C1  .5 C2  0"}, {-2.5f, "C1 -2.5 C2  0"}, {1234567.0f, "C1  1234567 C2  0"}})
    {
        p[kCableC1] = c1;
        // Compares just the beginning, since the text goes on with E1 to E11. The cases cover a
        // fraction without its leading zero, a minus in the sign's place and a large value written
        // without an exponent.
        EXPECT_EQ(CableText(p).substr(0, std::string(text).size()), text);
    }
}

TEST(MarineCableTest, NoDataNoCable)
{
    MarineState state = WithFixtureCable();
    const std::string before = state.StringaCavo;
    ScriptedPrompts prompts;
    // A read of nothing leaves the earlier elements in Dati, but none of them is data.
    BatOperation(state, {}, prompts);
    EXPECT_THROW(CreaCavoDaMisure(state), RuntimeError);
    EXPECT_EQ(state.StringaCavo, before);
    MarineState empty = test::NewMarineState();
    EXPECT_THROW(CreaCavoDaMisure(empty), RuntimeError);
}

TEST(MarineCableTest, TypedConfigurationReplacesTheGeometry)
{
    struct Case
    {
        const char* answer; // nullptr: Cancel
        bool taken;
        // C1, C2, E1..E11 after the answer.
        std::vector<float> positions;
    };
    const std::vector<float> unchanged = {0, 5, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
    const std::vector<float> counted = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // Numbers are assigned by their place in the line, whatever the names say, and semicolons
    // separate as spaces do. Places left out or unreadable become 0 instead of keeping their old
    // value. Blank input, Cancel and 1e39, which is beyond the range of a float, leave the cable
    // alone.
    const std::vector<Case> cases = {
        {"A 1 B 2 c 3 d 4 e 5 f 6 g 7 h 8 i 9 j 10 k 11 l 12 m 13", true, counted},
        {"A;1;B;2;c;3;d;4;e;5;f;6;g;7;h;8;i;9;j;10;k;11;l;12;m;13", true, counted},
        {"C1 0 C2 5", true, {0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"C1 0 C2 5 E1 10 E2 14", true, {0, 5, 10, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"C1 x C2 .5", true, {0, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {kFixtureCable.c_str(), true, unchanged},
        {"", false, unchanged},
        {"   ", false, unchanged},
        {nullptr, false, unchanged},
        {"C1 1e39 C2 5", false, unchanged},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer ? c.answer : "Cancel");
        MarineState state = WithFixtureCable();
        ScriptedPrompts prompts;
        if (c.answer)
        {
            prompts.AnswerInput(c.answer);
        }
        else
        {
            prompts.CancelInput();
        }
        EXPECT_EQ(ModificaCavo(state, prompts), c.taken);
        ASSERT_EQ(prompts.History().size(), 1u);
        EXPECT_EQ(prompts.History()[0].text, "Set String");
        EXPECT_EQ(prompts.History()[0].title, "Cable Configuration");
        EXPECT_EQ(prompts.History()[0].defaultText, kFixtureCable);
        EXPECT_EQ(state.PosizioniCavo[kCableC1], c.positions[0]);
        EXPECT_EQ(state.PosizioniCavo[kCableC2], c.positions[1]);
        for (std::size_t e = 1; e <= 11; ++e)
        {
            // The expected list starts with C1 and C2, so electrode e is at index e + 1.
            EXPECT_EQ(state.PosizioniCavo[e], c.positions[e + 1]) << e;
        }
        // The typed line is kept as it was apart from outer spaces, not rewritten in the form
        // CableText gives. The null answer of Cancel is never dereferenced here, because its case
        // is not taken.
        EXPECT_EQ(state.StringaCavo, c.taken ? std::string(TrimSpaces(c.answer)) : kFixtureCable);
        // The centred positions follow the typed geometry.
        const float middle = (state.PosizioniCavo[1] + state.PosizioniCavo[2]) / 2.0f;
        EXPECT_EQ(state.PosizioniCavoCentrate[2], state.PosizioniCavo[2] - middle);
        EXPECT_EQ(state.PosizioniCavoCentrate[kCableC1], state.PosizioniCavo[kCableC1] - middle);
    }
    // A worked value to go with the formula above: E1 10 and E2 14 have their middle at 12, so E2
    // is centred at 2, where the fixture's cable had 1.
    MarineState state = WithFixtureCable();
    ScriptedPrompts prompts;
    prompts.AnswerInput("C1 0 C2 5 E1 10 E2 14");
    ModificaCavo(state, prompts);
    EXPECT_EQ(state.PosizioniCavoCentrate[2], 2.0f);
}

} // namespace
} // namespace resivo
