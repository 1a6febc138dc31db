/*
 * Checks how measured data take their positions and depths from a shown external GPS track.
 * Linking goes either by time, interpolating between the fixes around each datum, or by position,
 * stretching the data between two connections that join a datum to a track point. TimedData and
 * ConnectedData build a state ready for one way or the other. The refusal tests spoil a single
 * thing in such a state and hand it to ExpectNothingLinked. The last two tests cover the marker
 * presses that define the connections and the slope of the track at a datum. Data and track points
 * are numbered from 1 throughout.
 */
#include "marine/GpsLinks.h"

#include "marine/MarineAnalysis.h"
#include "marine/MarineReaders.h"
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

// Minutes count from 10:00 and may run from -60 to 59. A negative one falls in the hour before, so
// At(-1, 0) gives hour 9 and minute (-1 + 60) % 60 = 59, that is 09:59:00.
LocalDateTime At(int minute, int second)
{
    return {2021, 6, 14, 10 + (minute < 0 ? -1 : 0), (minute + 60) % 60, second};
}

// A shown external track of the given points.
void UseTrack(MarineState& state, const std::vector<DatoGPS>& points)
{
    // The bounds run from 0 to the number of points. Slot 0 stays unused, because connections and
    // tests address the track from 1.
    state.GPSEsterno.Redim(0, static_cast<std::int32_t>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        state.GPSEsterno[static_cast<std::int32_t>(i) + 1] = points[i];
    }
    // The count leaves out slot 0, so it is also the number of the last point.
    state.NumGPS = static_cast<std::int32_t>(points.size());
    state.MostraGPS2 = true;
}

// Data in decimal degrees with a fix each 10 s apart, at 10:00:00 (45.0, depth 10) and
// 10:00:10 (45.1, depth 20), and records at the given times.
MarineState TimedData(const std::vector<LocalDateTime>& times)
{
    MarineState state = test::NewMarineState();
    state.ConvertitoreGeo->SetLatLonFormat("D.DDDD");
    state.ConvertitoreGeo->SetUTMzone(32);
    for (const LocalDateTime& t : times)
    {
        // The starting position, 44 N 9 E, differs from both fixes, so a datum that was not moved
        // cannot pass for a linked one. With no times the state has a track and no data, ready for
        // records read from a file.
        AppendDatum(state, 44.0, 9.0).DataOra = t;
    }
    DatoGPS first;
    first.Latitudine = 45.0;
    first.Longitudine = 9.1;
    first.Profondita = 10.0;
    first.Tempo = At(0, 0);
    // Copying keeps the longitude at 9.1 in both fixes, so any linked datum must end at exactly
    // 9.1, whatever its time.
    DatoGPS second = first;
    second.Latitudine = 45.1;
    second.Profondita = 20.0;
    second.Tempo = At(0, 10);
    UseTrack(state, {first, second});
    return state;
}

// A link that refuses: it returns false, changes nothing, redraws nothing and says the message
// (nothing when there is none).
void ExpectNothingLinked(MarineState& state, bool (*link)(MarineState&, MarineScene&, Prompts&),
                         const char* message)
{
    // The state as text before the call. Comparing it afterwards catches a link that changes some
    // data before it finds a reason to refuse.
    const std::string before = test::MarineSnapshot(state);
    ScriptedPrompts prompts;
    RecordingMarineScene scene;
    EXPECT_FALSE(link(state, scene, prompts));
    EXPECT_EQ(test::MarineSnapshot(state), before);
    EXPECT_TRUE(scene.Calls.empty());
    if (message == nullptr)
    {
        EXPECT_TRUE(prompts.History().empty());
    }
    else
    {
        // Stops the helper here when the count is wrong, since the next line reads the first
        // entry.
        ASSERT_EQ(prompts.History().size(), 1u);
        EXPECT_EQ(prompts.History()[0].text, message);
    }
}

TEST(MarineGpsLinksTest, ByTimeInterpolatesBetweenTheFixesAroundEachDatum)
{
    MarineState state = TimedData({At(0, 2), At(0, 10), At(0, 0), At(-1, 0), At(5, 0)});
    ScriptedPrompts prompts;
    RecordingMarineScene scene;
    GpsTimeLink link;
    ASSERT_TRUE(LinkDataGPST(state, scene, prompts, &link));
    // 10:00:02 is 2 s into the 10 s gap, a fraction of 0.2: latitude 45.0 + 0.2 x 0.1 = 45.02 and
    // depth 10 + 0.2 x 10 = 12.
    EXPECT_DOUBLE_EQ(state.Dati[1].Latitudine, 45.02);
    EXPECT_EQ(state.Dati[1].Profondita, 12.0f);
    EXPECT_EQ(state.Dati[1].Longitudine, 9.1);
    // A datum exactly on a fix takes that fix's values without rounding, hence the exact
    // comparison.
    EXPECT_EQ(state.Dati[2].Latitudine, 45.1);
    EXPECT_EQ(state.Dati[2].Profondita, 20.0f);
    EXPECT_EQ(state.Dati[3].Latitudine, 45.0);
    // 09:59:00 takes the first fix, 10:05:00 the last.
    EXPECT_EQ(state.Dati[4].Latitudine, 45.0);
    EXPECT_EQ(state.Dati[4].Profondita, 10.0f);
    EXPECT_EQ(state.Dati[5].Latitudine, 45.1);
    EXPECT_EQ(state.Dati[5].Profondita, 20.0f);
    for (int i : {4, 5})
    {
        EXPECT_EQ(state.Dati[i].Longitudine, 9.1) << i;
    }
    // Both ends of the track count as inside: 10:00:02, 10:00:10 and 10:00:00 are linked, while
    // 09:59:00 and 10:05:00 are counted as clamped.
    EXPECT_EQ(link.Linked, 3);
    EXPECT_EQ(link.Clamped, 2);
    EXPECT_EQ(link.FirstFix, "10:00:00");
    EXPECT_EQ(link.LastFix, "10:00:10");
    // Linking by time hides the track, whereas linking by position leaves it shown.
    EXPECT_FALSE(state.MostraGPS2);
    // Converted from the new latitude and longitude, so the analysis ran from them.
    EXPECT_NEAR(state.Dati[3].UTMx, 507881.53, 0.01);
    ASSERT_FALSE(scene.Calls.empty());
    // The track is taken off the scene before the window is set, and the drawing comes last. The
    // calls in between are left unchecked.
    EXPECT_EQ(scene.Calls.front(), "GpsNonVisibile");
    EXPECT_EQ(scene.Calls[1], "ImpostaFinestra");
    EXPECT_EQ(std::vector<std::string>(scene.Calls.end() - 2, scene.Calls.end()),
              (std::vector<std::string>{"CreaFourArray", "DisegnaImmagineQ"}));
    EXPECT_TRUE(prompts.History().empty());
}

TEST(MarineGpsLinksTest, ByTimeMovesNothingWithoutTimesOrAShownTrack)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*spoil)(MarineState&);
        const char* message;
    };
    const std::vector<Case> cases = {
        {"track hidden", [](MarineState& s) { s.MostraGPS2 = false; }, nullptr},
        {"a datum without a time", [](MarineState& s) { s.Dati[2].DataOra.reset(); },
         "No time in the data: link by position"},
        {"a fix without a time", [](MarineState& s) { s.GPSEsterno[1].Tempo.reset(); },
         "No time in the GPS points: link by position"},
        {"every datum outside the track's times",
         [](MarineState& s)
         {
             // One datum lies a minute before the first fix and the other a second after the last.
             // Data outside the times are clamped when others lie within, but with none inside the
             // link refuses rather than pile them all on the end fixes.
             s.Dati[1].DataOra = At(-1, 0);
             s.Dati[2].DataOra = At(0, 11);
         },
         "No datum was measured within the GPS times (10:00:00 to 10:00:10): nothing linked"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MarineState state = TimedData({At(0, 2), At(0, 3)});
        c.spoil(state);
        // LinkDataGPST takes a further, optional argument for its counts, so its type does not
        // match the helper's pointer. The lambda leaves that argument out.
        ExpectNothingLinked(
            state,
            [](MarineState& st, MarineScene& sc, Prompts& p) { return LinkDataGPST(st, sc, p); },
            c.message);
    }
}

TEST(MarineGpsLinksTest, ByTimeWithTheInstrumentsRecords)
{
    for (const char* file : {"timed_6_data.bin", "three_data_a.bin"})
    {
        SCOPED_TRACE(file);
        // Starts with the track alone, so the data come entirely from the instrument file.
        MarineState state = TimedData({});
        ScriptedPrompts prompts;
        BatOperation(state, {test::MarineFixture(std::string("marine-bin/") + file)}, prompts);
        ASSERT_GT(state.NumDati, 0);
        // Whether the file's first record carries a time decides which outcome to expect, so the
        // same loop covers a link and a refusal.
        const bool timed = state.Dati[1].DataOra.has_value();
        RecordingMarineScene scene;
        EXPECT_EQ(LinkDataGPST(state, scene, prompts), timed);
        if (timed)
        {
            EXPECT_DOUBLE_EQ(state.Dati[1].Latitudine, 45.02) << "10:00:02";
            EXPECT_EQ(state.Dati[2].Latitudine, 45.1) << "after the last fix: the last fix";
        }
        else
        {
            // The last message is the one to look at, as reading the file may have put others in
            // the same history.
            EXPECT_EQ(prompts.History().back().text, "No time in the data: link by position");
            EXPECT_NE(state.Dati[1].Latitudine, 45.0);
        }
    }
}

// Data 0, 50 and 100 m along their own track (UTM input, analysed), and a shown track whose
// points lie 0, 90, 110 and 200 m along it, 1 km north, at depths 1, 9, 11, 20.
MarineState ConnectedData()
{
    MarineState state = test::NewMarineState();
    state.PosizioniUTM = true;
    state.ConvertitoreGeo->SetUTMzone(32);
    for (const double east : {500000.0, 500050.0, 500100.0})
    {
        // With UTM input the two coordinates are northing and easting. The data's own depth of 3
        // matches none of the depths expected from the track, so a depth left unchanged is
        // noticed.
        AppendDatum(state, 5000000.0, east, 3.0f);
    }
    MarineScene scene;
    AnalisiFile(state, scene);
    std::vector<DatoGPS> track;
    for (const auto [along, depth] : std::vector<std::pair<double, double>>{
             {0.0, 1.0}, {90.0, 9.0}, {110.0, 11.0}, {200.0, 20.0}})
    {
        DatoGPS g;
        g.UTMx = 500000.0 + along;
        g.UTMy = 5001000.0;
        g.Profondita = depth;
        // The distance along the track is filled in by hand, and the link depends on it: with all
        // distances at 0 it refuses, even though the UTM positions still differ.
        g.DistanzaProgressiva = along;
        track.push_back(g);
    }
    UseTrack(state, track);
    // The connections join datum 1 to track point 1 and datum 3 to track point 4, so the data span
    // the whole track.
    state.NumConnessioni = 2;
    state.DatoConnessione1 = 1;
    state.GPSConnessione1 = 1;
    state.DatoConnessione2 = 3;
    state.GPSConnessione2 = 4;
    return state;
}

TEST(MarineGpsLinksTest, ByPositionSpreadsTheDataAlongTheTrackBetweenTheConnections)
{
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "connections given in reverse" : "in order");
        MarineState state = ConnectedData();
        if (reversed)
        {
            // Each datum stays paired with its own track point and only the order of the two
            // connections changes, so the result has to be the same.
            std::swap(state.DatoConnessione1, state.DatoConnessione2);
            std::swap(state.GPSConnessione1, state.GPSConnessione2);
        }
        ScriptedPrompts prompts;
        RecordingMarineScene scene;
        ASSERT_TRUE(LinkDataGPSP(state, scene, prompts));
        // The 100 m of data are stretched over 200 m of track. Datum 2, at 50 m, lands at 100 m,
        // halfway between the points at 90 and 110, and so gets depth 9 + 0.5 x (11 - 9) = 10.
        const std::vector<double> east = {500000.0, 500100.0, 500200.0};
        const std::vector<float> depth = {1.0f, 10.0f, 20.0f};
        for (std::int32_t i = 1; i <= 3; ++i)
        {
            EXPECT_DOUBLE_EQ(state.Dati[i].UTMx, east[i - 1]) << i;
            EXPECT_EQ(state.Dati[i].UTMy, 5001000.0);
            EXPECT_EQ(state.Dati[i].Profondita, depth[i - 1]);
        }
        // The connections outlive the link and the track stays shown.
        EXPECT_EQ(state.NumConnessioni, 2);
        EXPECT_TRUE(state.MostraGPS2);
        EXPECT_EQ(std::vector<std::string>(scene.Calls.end() - 2, scene.Calls.end()),
                  (std::vector<std::string>{"CreaFourArray", "DisegnaImmagineQ"}));
    }
}

TEST(MarineGpsLinksTest, ByPositionRefusesWhatCannotBePlaced)
{
    struct Case
    {
        const char* what;
        void (*spoil)(MarineState&);
        const char* message;
    };
    // Two connections on one datum or one track point, or distances that are all 0, leave no
    // length to stretch over. The index cases sit just outside the valid numbers: datum 4 of 3,
    // point 5 of 4, and point 0. A hidden track is refused without a message.
    const std::vector<Case> cases = {
        {"one connection", [](MarineState& s) { s.NumConnessioni = 1; },
         "You must define two connection before link data and gps"},
        {"same GPS point", [](MarineState& s) { s.GPSConnessione2 = 1; }, "Something wrong"},
        {"GPS distances all 0",
         [](MarineState& s)
         {
             for (DatoGPS& g : s.GPSEsterno)
             {
                 g.DistanzaProgressiva = 0.0;
             }
         },
         "Something wrong"},
        {"same datum", [](MarineState& s) { s.DatoConnessione2 = 1; }, "Something wrong"},
        {"datum beyond the data", [](MarineState& s) { s.DatoConnessione2 = 4; },
         "Something wrong"},
        {"GPS point beyond the track", [](MarineState& s) { s.GPSConnessione2 = 5; },
         "Something wrong"},
        {"GPS point 0", [](MarineState& s) { s.GPSConnessione1 = 0; }, "Something wrong"},
        {"track hidden", [](MarineState& s) { s.MostraGPS2 = false; }, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MarineState state = ConnectedData();
        c.spoil(state);
        // This link has exactly the parameters the helper expects, so it is passed directly.
        ExpectNothingLinked(state, LinkDataGPSP, c.message);
    }
}

TEST(MarineGpsLinksTest, ConnectionsFromPressesOnTheMarkers)
{
    MarineState state = ConnectedData();
    state.NumConnessioni = 0;
    // The question offers the track point already held as its default, so clearing it makes the
    // first default 0.
    state.GPSConnessione1 = 0;
    ScriptedPrompts prompts;
    // A press counts only with the right button and Shift alone. The other combinations are
    // ignored without a question.
    EXPECT_FALSE(DefinisciConnessione(state, 1, MarkerButton::Left, kShiftKey, prompts));
    EXPECT_FALSE(DefinisciConnessione(state, 1, MarkerButton::Right, 0, prompts));
    EXPECT_FALSE(
        DefinisciConnessione(state, 1, MarkerButton::Right, kShiftKey | kCtrlKey, prompts));
    EXPECT_TRUE(prompts.History().empty());
    EXPECT_EQ(state.NumConnessioni, 0);

    // The press names the datum and the answer names the track point. An answer of 0 is raised to
    // the first point, 1.
    prompts.AnswerInput("0");
    EXPECT_TRUE(DefinisciConnessione(state, 1, MarkerButton::Right, kShiftKey, prompts));
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].text, "Data n. 1");
    EXPECT_EQ(prompts.History()[0].title, "Connection  1 (Data <--> GPS");
    EXPECT_EQ(prompts.History()[0].defaultText, "0");
    EXPECT_EQ(state.GPSConnessione1, 1);
    EXPECT_EQ(state.DatoConnessione1, 1);

    // After a cancelled question the count stays at 1, so the next press asks for connection 2
    // again.
    prompts.CancelInput();
    EXPECT_FALSE(DefinisciConnessione(state, 3, MarkerButton::Right, kShiftKey, prompts));
    EXPECT_EQ(state.NumConnessioni, 1) << "an empty answer holds the count back";
    EXPECT_EQ(state.DatoConnessione2, 3);
    // 99 is cut to 4, the last point of the track. The default of 4 is what ConnectedData had
    // stored for connection 2.
    prompts.AnswerInput("99");
    EXPECT_TRUE(DefinisciConnessione(state, 3, MarkerButton::Right, kShiftKey, prompts));
    EXPECT_EQ(prompts.History().back().title, "Connection  2 (Data <--> GPS");
    EXPECT_EQ(prompts.History().back().defaultText, "4");
    EXPECT_EQ(state.GPSConnessione2, 4);
    EXPECT_EQ(state.NumConnessioni, 2);

    // With two connections defined, a further press clears the count, so that a new pair can be
    // started.
    const std::size_t asked = prompts.History().size();
    EXPECT_FALSE(DefinisciConnessione(state, 2, MarkerButton::Right, kShiftKey, prompts));
    EXPECT_EQ(state.NumConnessioni, 0);
    EXPECT_EQ(prompts.History().size(), asked) << "the third press asks nothing";

    // The count is 0 from the press above, and a press while the track is hidden must leave it
    // there.
    state.MostraGPS2 = false;
    EXPECT_FALSE(DefinisciConnessione(state, 2, MarkerButton::Right, kShiftKey, prompts));
    EXPECT_EQ(state.NumConnessioni, 0);
}

TEST(MarineGpsLinksTest, TrackSlopeAtADatum)
{
    MarineState state = test::NewMarineState();
    // The values below are therefore northing and easting, and the slope is the change in northing
    // over the change in easting.
    state.PosizioniUTM = true;
    AppendDatum(state, 0.0, 0.0);
    AppendDatum(state, 5.0, 10.0);
    AppendDatum(state, 10.0, 20.0);
    AppendDatum(state, 30.0, 20.0);
    struct Case
    {
        std::int32_t index;
        double slope;
        bool northSouth;
    };
    // An inner datum uses both its neighbours: at datum 3, (30 - 5) / (20 - 10) = 2.5. The first
    // datum uses the next one, 5 / 10 = 0.5. The last uses the one before it, where the easting
    // does not change, so the slope is 0 and the north-south flag is set. Index 0 is no datum and
    // gives the same answer.
    const std::vector<Case> cases = {
        {1, 0.5, false}, {2, 0.5, false}, {3, 2.5, false}, {4, 0.0, true}, {0, 0.0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        const TrackSlope slope = PendenzaTraccia(state, c.index);
        EXPECT_EQ(slope.Slope, c.slope);
        EXPECT_EQ(slope.NorthSouth, c.northSouth);
    }
}

} // namespace
} // namespace resivo
