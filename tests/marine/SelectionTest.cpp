/*
 * Checks how the two extremes of a data selection are chosen, shown and cleared, and how a single
 * depth is corrected from its neighbours. PassoSelezione moves the state through none, one and two
 * extremes, and a further step clears both. EstremoDaTesto feeds typed numbers into the same
 * sequence. Each step reports the markers to paint red or to restore, while texts and captions
 * stay in the MarineState. Depth correction asks first and then has the scene redrawn, which a
 * recording scene makes visible.
 */
#include "marine/Selection.h"

#include "marine/MarineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::AppendDatum;
using test::RecordingMarineScene;

// Datum i gets depth i, so a test can tell from a depth alone which datum it came from.
MarineState DataAndGps(int numDati, int numGps)
{
    MarineState state = test::NewMarineState();
    for (int i = 1; i <= numDati; ++i)
    {
        AppendDatum(state, 45.0, 9.0 + 0.001 * i, static_cast<float>(i)).NumeroFile = 1;
    }
    state.NumGPS = numGps;
    state.GPSEsterno.Redim(0, numGps);
    return state;
}

// Joins the whole visible selection into one string, so that a single comparison shows whether
// anything at all has changed.
std::string SelectionText(const MarineState& s)
{
    return std::to_string(s.StatoSelezione) + "|" + s.E1Txt + "|" + s.E2txt + "|" +
           s.PrimoLbl.Caption + "|" + std::to_string(s.PrimoLbl.Tag) + "|" + s.SecondoLbl.Caption +
           "|" + std::to_string(s.SecondoLbl.Tag);
}

TEST(SelectionTest, TwoStepsSelectAndTheThirdClearsBoth)
{
    MarineState state = DataAndGps(25, 0);
    const SelectionStep a = PassoSelezione(state, MarkerKind::Data, 5);
    const SelectionStep b = PassoSelezione(state, MarkerKind::Data, 20);
    EXPECT_EQ(state.E1Txt, "5");
    EXPECT_EQ(state.E2txt, "20");
    EXPECT_EQ(state.StatoSelezione, 2);
    EXPECT_EQ(a.Red, (std::vector<MarkerRef>{{MarkerKind::Data, 5}}));
    EXPECT_EQ(b.Red, (std::vector<MarkerRef>{{MarkerKind::Data, 20}}));
    EXPECT_EQ(state.PrimoLbl.Caption, DatumToolTip(state, 5));
    EXPECT_EQ(state.SecondoLbl.Tag, 20);

    // The third step only clears: 7 is accepted but does not become the new first extreme. Both
    // old markers are reported in the order they were chosen, and texts, captions and tags go back
    // to empty or zero.
    const SelectionStep c = PassoSelezione(state, MarkerKind::Data, 7);
    EXPECT_TRUE(c.Accepted);
    EXPECT_TRUE(c.Red.empty());
    EXPECT_EQ(c.Cleared, (std::vector<MarkerRef>{{MarkerKind::Data, 5}, {MarkerKind::Data, 20}}));
    EXPECT_EQ(SelectionText(state), "0||||0||0");
}

TEST(SelectionTest, EnterInEitherBoxSetsTheNextExtreme)
{
    MarineState state = DataAndGps(25, 0);
    EXPECT_TRUE(EstremoDaTesto(state, "12").Accepted);
    EXPECT_EQ(state.StatoSelezione, 1);
    EXPECT_EQ(state.E1Txt, "12");
    // A leading space is skipped and the fraction dropped, so " 3.4" names datum 3. It may be
    // smaller than the first extreme, as the two are not put in order.
    EXPECT_TRUE(EstremoDaTesto(state, " 3.4").Accepted);
    EXPECT_EQ(state.E2txt, "3");
}

TEST(SelectionTest, ToolTipsOfDataAndGpsMarkers)
{
    MarineState state = DataAndGps(12, 7);
    DatoMisura& d = state.Dati[12];
    d.Longitudine = 9.5;
    d.Latitudine = 45.123456;
    d.DistanzaProgressiva = 123.4;
    // The longitude's whole part is padded to two digits. Data positions keep up to six decimals,
    // whereas the GPS text below cuts 9.1234 to 09.12.
    EXPECT_EQ(DatumToolTip(state, 12), "File.1 Data. 12 Lg.09.5 Lt.45.123456 D.Prog. 123.4");
    DatoGPS& g = state.GPSEsterno[7];
    g.Profondita = 12.5;
    g.Longitudine = 9.1234;
    g.Latitudine = 45.5;
    g.DistanzaProgressiva = 350.0;
    EXPECT_EQ(GpsToolTip(state, 7), " GPS: 7 Depth: 12.5 Lg.09.12 Lt.45.5 D.Prog. 350.0");

    PassoSelezione(state, MarkerKind::Gps, 7);
    EXPECT_EQ(state.PrimoLbl.Caption, GpsToolTip(state, 7));
    EXPECT_EQ(state.PrimoLbl.Kind, MarkerKind::Gps);
}

// Markers run from 1 to their count, here 25 data and 4 GPS points, so 0 and the number just past
// the end are both refused. One extreme is chosen first, because a refusal must also leave a
// half-made selection as it was.
TEST(SelectionTest, NumbersNamingNoMarkerChangeNothing)
{
    MarineState state = DataAndGps(25, 4);
    PassoSelezione(state, MarkerKind::Data, 3);
    const std::string before = SelectionText(state);
    for (const std::int32_t index : {0, 26, -5})
    {
        EXPECT_FALSE(PassoSelezione(state, MarkerKind::Data, index).Accepted) << index;
    }
    for (const std::int32_t index : {0, 5})
    {
        EXPECT_FALSE(PassoSelezione(state, MarkerKind::Gps, index).Accepted) << index;
    }
    for (const char* text : {"0", "-5", "1e9", "abc", "1e400", "", "26"})
    {
        EXPECT_FALSE(EstremoDaTesto(state, text).Accepted) << text;
    }
    EXPECT_EQ(SelectionText(state), before);
}

TEST(SelectionTest, ClearingGivesEachExtremeBackOnItsOwnKindOfMarker)
{
    MarineState state = DataAndGps(25, 4);
    PassoSelezione(state, MarkerKind::Gps, 2);
    PassoSelezione(state, MarkerKind::Data, 9);
    // The GPS extreme comes back as a GPS marker although the last two steps were on data. With
    // the numbers alone, data marker 2 would be restored and GPS marker 2 would stay red.
    const SelectionStep c = PassoSelezione(state, MarkerKind::Data, 1);
    EXPECT_EQ(c.Cleared, (std::vector<MarkerRef>{{MarkerKind::Gps, 2}, {MarkerKind::Data, 9}}));
}

TEST(SelectionTest, ReadFileStartsANewSelection)
{
    MarineState state = DataAndGps(25, 0);
    PassoSelezione(state, MarkerKind::Data, 3);
    AzzeraSelezione(state);
    // In contrast to the clearing step, a reset proposes the whole survey, from 1 to 25, and puts
    // the default captions in place. The space before 25 is part of the expected text.
    EXPECT_EQ(SelectionText(state), "0|1| 25|Extreme 1|0|Extreme 2|0");
}

struct DepthCase
{
    std::int32_t index;
    float expected;
};

TEST(SelectionTest, DepthCorrectionTakesTheNeighbours)
{
    // Depths 1, 2, ..., 20, with 4.0 and 6.0 around datum 10.
    const std::vector<DepthCase> cases = {{10, 5.0f}, {1, 2.0f}, {20, 19.0f}};
    for (const DepthCase& c : cases)
    {
        MarineState state = DataAndGps(20, 0);
        state.Dati[9].Profondita = 4.0f;
        state.Dati[11].Profondita = 6.0f;
        ScriptedPrompts prompts;
        RecordingMarineScene scene;
        // No answer has been scripted, and the correction goes through, so the scripted prompts
        // reply OK by default.
        EXPECT_TRUE(CorreggiProfondita(state, c.index, prompts, scene));
        EXPECT_EQ(state.Dati[c.index].Profondita, c.expected) << c.index;
        ASSERT_EQ(prompts.History().size(), 1u);
        EXPECT_EQ(prompts.History()[0].text, "Correct Depth Value?");
        EXPECT_EQ(prompts.History()[0].title, "");
        EXPECT_EQ(prompts.History()[0].buttons, MessageButtons::OkCancel);
        ASSERT_FALSE(scene.Calls.empty());
        // The window is set first and the drawing comes last, so the picture shows the corrected
        // depth.
        EXPECT_EQ(scene.Calls.front(), "ImpostaFinestra");
        EXPECT_EQ(scene.Calls.back(), "DisegnaImmagineQ");
    }
}

TEST(SelectionTest, DepthCorrectionCancelledOrWithoutNeighboursChangesNothing)
{
    MarineState state = DataAndGps(5, 0);
    ScriptedPrompts prompts;
    RecordingMarineScene scene;
    prompts.AnswerMessage(MessageResult::Cancel);
    EXPECT_FALSE(CorreggiProfondita(state, 3, prompts, scene));
    EXPECT_EQ(state.Dati[3].Profondita, 3.0f);
    // Datum 6 of 5, datum 0 and a lone datum are refused before the question is asked. The single
    // prompt counted at the end belongs to the cancelled call.
    EXPECT_FALSE(CorreggiProfondita(state, 6, prompts, scene));
    EXPECT_FALSE(CorreggiProfondita(state, 0, prompts, scene));

    MarineState single = DataAndGps(1, 0);
    EXPECT_FALSE(CorreggiProfondita(single, 1, prompts, scene));
    EXPECT_EQ(single.Dati[1].Profondita, 1.0f);
    EXPECT_TRUE(scene.Calls.empty());
    EXPECT_EQ(prompts.History().size(), 1u);
}

} // namespace
} // namespace resivo
