/*
 * Exercises the GPS track readers for csv, six-column, nav and sav files, together with the date
 * parser and the Bezier curve that thickens a sav track. Each reader takes a MarineState, a path,
 * scripted answers and a recording scene; the tests then compare the fixes stored in the state,
 * the messages asked and the order of scene calls. Answers have to be queued before the reader
 * runs, because it consumes them as it goes. A refused file must leave the earlier track and the
 * scene untouched, so several tests start from a state that already holds one point.
 */
#include "marine/GpsFiles.h"

#include "common/NumberText.h"
#include "common/TextInput.h"
#include "marine/BezierCubic.h"
#include "marine/MarineAnalysis.h"
#include "marine/MarineTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::MarineFixture;
using test::RecordingMarineScene;

// Scene calls expected after a csv or nav load. The whole vector is compared, so a missing,
// additional or reordered call fails the test.
const std::vector<std::string> kCsvCalls = {"GeneraGPS",       "GeneraGPSD",   "UnloadGpsLabels",
                                            "ImpostaFinestra", "AggiornaZoom", "DisegnaImmagineQ"};

// A state holding a track of one point at (1, 2) metres, to see that a refused file keeps it.
MarineState WithHeldTrack()
{
    MarineState state = test::NewMarineState();
    // Fixes are numbered from 1, so the bounds 0 to 1 hold one point and slot 0 stays unused.
    // NumGPS is a separate count and has to be set to match the array.
    state.GPSEsterno.Redim(0, 1);
    state.GPSEsterno[1].UTMx = 1.0;
    state.GPSEsterno[1].UTMy = 2.0;
    state.NumGPS = 1;
    return state;
}

bool KeepsHeldTrack(const MarineState& state)
{
    // The count, the array bound and the marker easting 1.0 are checked together, so a reader that
    // resized the array but left the count alone would still be noticed.
    return state.NumGPS == 1 && state.GPSEsterno.Upper() == 1 && state.GPSEsterno[1].UTMx == 1.0;
}

// Latitude and longitude of a UTM position in a zone, as the converter reads them back.
std::pair<double, double> Geographic(double east, double north, std::int16_t zone)
{
    // The zone and both coordinates must be set before UTM2Geo, which works from them. The results
    // come back as text, hence LeadingNumber. Tests can compare with exact equality because the
    // expected value takes this same route through the converter.
    ScriptedPrompts prompts;
    MarineGeoGeo geo{prompts};
    geo.SetUTMzone(zone);
    geo.SetUTMx(east);
    geo.SetUTMy(north);
    geo.UTM2Geo();
    return {LeadingNumber(geo.Lat()), LeadingNumber(geo.Lon())};
}

TEST(MarineGpsFilesTest, DatesAndTimesOfTheFixes)
{
    struct Case
    {
        const char* text;
        bool reads;
        // Compared only for rows that read; refused rows leave it at its default.
        LocalDateTime moment;
    };
    // Accepted rows show day-first dates with slashes or dots, year-first dates with dashes,
    // repeated spaces, missing seconds taken as 0 and a fraction dropped, so 59.75 gives 59.
    // Refused rows cover days that do not exist, minute 60, a two-digit year, a missing time, a
    // one-digit month in the year-first form and trailing letters.
    const std::vector<Case> cases = {
        {"14/06/2021 10:00:00", true, {2021, 6, 14, 10, 0, 0}},
        {"4/6/2021 9:05", true, {2021, 6, 4, 9, 5, 0}},
        {"14.06.2021 23:59:59.75", true, {2021, 6, 14, 23, 59, 59}},
        {"2021-06-14  07:08:09", true, {2021, 6, 14, 7, 8, 9}},
        {"29/02/2020 00:00:00", true, {2020, 2, 29, 0, 0, 0}},
        {"31/02/2021 10:00:00", false, {}},
        {"29/02/2021 10:00:00", false, {}},
        {"14/06/2021 25:61:00", false, {}},
        {"14/06/2021 10:60", false, {}},
        {"14/06/21 10:00:00", false, {}},
        {"14/06/2021", false, {}},
        {" ", false, {}},
        {"2021-6-14 10:00:00", false, {}},
        {"14/06/2021 10:00:0x", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::optional<LocalDateTime> moment = GpsDateTime(c.text);
        // Has to be an ASSERT: going on after a mismatch could dereference an empty optional.
        ASSERT_EQ(moment.has_value(), c.reads);
        if (c.reads)
        {
            EXPECT_EQ(SecondsOf(*moment), SecondsOf(c.moment));
            EXPECT_EQ(moment->Day, c.moment.Day);
            EXPECT_EQ(moment->Second, c.moment.Second);
        }
    }
    // 2021 has no 29 February, so these two moments are one second apart. The next line spans leap
    // year 2020, 366 days or 31622400 seconds.
    EXPECT_EQ(SecondsOf({2021, 3, 1, 0, 0, 0}) - SecondsOf({2021, 2, 28, 23, 59, 59}), 1);
    EXPECT_EQ(SecondsOf({2021, 1, 1, 0, 0, 0}) - SecondsOf({2020, 1, 1, 0, 0, 0}), 366 * 86400);
}

// The same csv bytes are saved under different names, so any difference in behaviour comes from
// the ending. Matching ignores case, and a name without a known ending, including "acsv" with no
// dot, goes to the six-column reader.
TEST(MarineGpsFilesTest, TheEndingOfThePathChoosesTheReader)
{
    test::TempFolder folder;
    const std::string csv = ReadFileBytes(MarineFixture("marine-gps/three_fixes.csv"));
    struct Case
    {
        const char* name;
        const char* reader;
    };
    const std::vector<Case> cases = {
        {"a.sav", "sav"}, {"a.SAV", "sav"}, {"a.Nav", "nav"}, {"a.csv", "csv"},
        {"a.CSV", "csv"}, {"a.txt", "six"}, {"acsv", "six"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MarineState state = test::NewMarineState();
        ScriptedFileDialog dialogs;
        dialogs.Choose({folder.Write(c.name, csv)});
        SaveOpen dialogoGPS{dialogs};
        ScriptedPrompts prompts;
        RecordingMarineScene scene;
        LeggiGPSEsterno(state, dialogoGPS, prompts, scene);
        ASSERT_EQ(dialogs.Requests().size(), 1u);
        EXPECT_EQ(dialogs.Requests()[0].Title, "Select GPS file (Lat, Lon, Depth)");
        EXPECT_EQ(dialogs.Requests()[0].Filters.size(), 1u);
        // The reader is recognised by its traces on csv content: sav first asks for the Bezier
        // points, six columns refuses the file with an error, csv stores three fixes silently, and
        // nav stores none silently because its fixes start after a long header. Anything else
        // becomes "?", which matches no row.
        const std::string first = prompts.History().empty() ? "" : prompts.History()[0].text;
        const std::string reader = first == "N Bezier Points"            ? "sav"
                                   : first.starts_with("Error Loading ") ? "six"
                                   : state.NumGPS == 3                   ? "csv"
                                   : state.NumGPS == 0 && first.empty()  ? "nav"
                                                                         : "?";
        EXPECT_EQ(reader, c.reader);
    }

    // Cancelling the dialog must be silent: the track stays, no message appears and the scene gets
    // no call.
    MarineState state = WithHeldTrack();
    ScriptedFileDialog dialogs;
    dialogs.Cancel();
    SaveOpen dialogoGPS{dialogs};
    ScriptedPrompts prompts;
    RecordingMarineScene scene;
    EXPECT_EQ(LeggiGPSEsterno(state, dialogoGPS, prompts, scene).Status, LoadStatus::Cancelled);
    EXPECT_TRUE(KeepsHeldTrack(state));
    EXPECT_TRUE(prompts.History().empty());
    EXPECT_TRUE(scene.Calls.empty());
}

TEST(MarineGpsFilesTest, CsvFixesInUtm)
{
    MarineState state = test::NewMarineState();
    ScriptedPrompts prompts;
    RecordingMarineScene scene;
    ASSERT_EQ(
        LeggiFileCSV(state, MarineFixture("marine-gps/three_fixes.csv"), prompts, scene).Status,
        LoadStatus::Loaded);
    ASSERT_EQ(state.NumGPS, 3) << "the final line end adds no fix";
    ASSERT_EQ(state.GPSEsterno.Upper(), 3);
    const DatoGPS& first = state.GPSEsterno[1];
    EXPECT_EQ(first.UTMx, 512000.0);
    EXPECT_EQ(first.UTMy, 4987000.0);
    EXPECT_EQ(first.Profondita, 12.5);
    ASSERT_TRUE(first.Tempo.has_value());
    EXPECT_EQ(ShortDateText(*first.Tempo) + " " + TimeOfDayText(*first.Tempo),
              ShortDateText({2021, 6, 14, 10, 0, 0}) + " " +
                  TimeOfDayText({2021, 6, 14, 10, 0, 0}));
    // Zone 32 is the zone the fresh state converts with, which is also why no zone question is
    // expected at the end of this test.
    const auto [lat, lon] = Geographic(512000.0, 4987000.0, 32);
    EXPECT_EQ(first.Latitudine, lat);
    EXPECT_EQ(first.Longitudine, lon);
    for (std::int32_t i = 1; i <= 3; ++i)
    {
        // The fixes lie 10 m apart and the running distance starts at zero, giving 0, 10 and 20.
        EXPECT_EQ(state.GPSEsterno[i].DistanzaProgressiva, 10.0 * (i - 1));
    }
    EXPECT_TRUE(state.MostraGPS2);
    EXPECT_EQ(scene.Calls, kCsvCalls);
    EXPECT_TRUE(prompts.History().empty());
}

TEST(MarineGpsFilesTest, CsvAsksTheZoneOnceWhenNoneIsSet)
{
    const std::string path = MarineFixture("marine-gps/three_fixes.csv");
    MarineState state = WithHeldTrack();
    // Zone 0 stands for "not set" and triggers the question. The file has three fixes, yet the
    // history must hold a single entry.
    state.ZonaUTM = 0;
    ScriptedPrompts prompts;
    prompts.AnswerInput("33");
    RecordingMarineScene scene;
    ASSERT_EQ(LeggiFileCSV(state, path, prompts, scene).Status, LoadStatus::Loaded);
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].text, "Zone n.");
    EXPECT_EQ(prompts.History()[0].title, "Set UTM zone");
    EXPECT_EQ(prompts.History()[0].defaultText, "32");
    EXPECT_EQ(state.ZonaUTM, 33);
    // Checks that the answer reached the converter before the fixes were converted: the second fix
    // must have its longitude in zone 33, not in the proposed 32.
    EXPECT_EQ(state.GPSEsterno[2].Longitudine, Geographic(512010.0, 4987000.0, 33).second);

    MarineState cancelled = WithHeldTrack();
    cancelled.ZonaUTM = 0;
    ScriptedPrompts cancel;
    cancel.CancelInput();
    RecordingMarineScene untouched;
    EXPECT_EQ(LeggiFileCSV(cancelled, path, cancel, untouched).Status, LoadStatus::Failed);
    EXPECT_TRUE(KeepsHeldTrack(cancelled));
    // Both copies of the zone, in the state and in its converter, must still be 0 after a
    // cancelled question; a leftover value in either would leave the two disagreeing.
    EXPECT_EQ(cancelled.ZonaUTM, 0);
    EXPECT_EQ(cancelled.ConvertitoreGeo->UTMzone(), 0);
    ASSERT_EQ(cancel.History().size(), 2u);
    EXPECT_EQ(cancel.History()[1].text, "Error Loading " + path + ": no UTM zone given");
    EXPECT_TRUE(untouched.Calls.empty());
}

TEST(MarineGpsFilesTest, SixColumnFixesInTheConvertersFormat)
{
    const std::string path = MarineFixture("marine-gps/four_fixes_six_columns.txt");
    MarineState state = test::NewMarineState();
    ScriptedPrompts prompts;
    RecordingMarineScene scene;
    ASSERT_EQ(LeggiGPS6Col(state, path, prompts, scene).Status, LoadStatus::Loaded);
    ASSERT_EQ(state.NumGPS, 4);
    const DatoGPS& first = state.GPSEsterno[1];
    // Latitude and longitude are kept in the notation the converter accepts, not in decimal
    // degrees: 4530.25 is far beyond any latitude in degrees.
    EXPECT_EQ(first.Longitudine, 907.5);
    EXPECT_EQ(first.Latitudine, 4530.25);
    EXPECT_EQ(first.Intero, 1);
    EXPECT_EQ(first.Profondita, 12.5);
    // An independent converter is given the same numbers as text, zone first, so the UTM results
    // can be compared exactly.
    ScriptedPrompts silent;
    MarineGeoGeo geo{silent};
    geo.SetUTMzone(32);
    geo.SetLat("4530.25");
    geo.SetLon("907.5");
    geo.Geo2UTM();
    EXPECT_EQ(first.UTMx, geo.UTMx());
    EXPECT_EQ(first.UTMy, geo.UTMy());
    EXPECT_EQ(state.GPSEsterno[2].Intero, 2) << "a ';' line";
    EXPECT_EQ(state.GPSEsterno[3].Longitudine, 907.0) << "a comma is no separator";
    EXPECT_GT(state.GPSEsterno[2].DistanzaProgressiva, 0.0);
    // Shorter than the csv sequence: this reader neither unloads labels nor sets the window and
    // zoom.
    EXPECT_EQ(scene.Calls,
              (std::vector<std::string>{"GeneraGPS", "GeneraGPSD", "DisegnaImmagineQ"}));

    // Five pieces while eight data are held.
    for (const MessageResult answer : {MessageResult::Ok, MessageResult::Cancel})
    {
        // The file yields fewer pieces than the eight data appended here, which is what raises the
        // question.
        MarineState held = WithHeldTrack();
        for (int i = 0; i < 8; ++i)
        {
            test::AppendDatum(held, 45.0, 9.0);
        }
        ScriptedPrompts asked;
        asked.AnswerMessage(answer);
        RecordingMarineScene redrawn;
        LeggiGPS6Col(held, path, asked, redrawn);
        ASSERT_EQ(asked.History().size(), 1u);
        EXPECT_EQ(asked.History()[0].text, "not enough GPS points");
        EXPECT_EQ(asked.History()[0].buttons, MessageButtons::OkCancel);
        // Ok gives up the load, so the one held point remains and nothing is redrawn; Cancel
        // carries on and reads the four fixes. Swapping the two answers would reverse the outcome.
        EXPECT_EQ(held.NumGPS, answer == MessageResult::Ok ? 1 : 4);
        EXPECT_EQ(redrawn.Calls.empty(), answer == MessageResult::Ok);
    }
}

TEST(MarineGpsFilesTest, NavigationFixesAfterTheHeader)
{
    MarineState state = test::NewMarineState();
    ScriptedPrompts prompts;
    RecordingMarineScene scene;
    ASSERT_EQ(
        LeggiFileNav(state, MarineFixture("marine-gps/two_fixes_after_header.nav"), prompts, scene)
            .Status,
        LoadStatus::Loaded);
    ASSERT_EQ(state.NumGPS, 2) << "the fix among the header lines is not read";
    const DatoGPS& first = state.GPSEsterno[1];
    EXPECT_EQ(first.UTMy, 5000000.0);
    EXPECT_EQ(first.UTMx, 500000.0);
    EXPECT_EQ(first.Profondita, 12.5);
    // The nav reader stores no time, so the optional must stay empty rather than hold a default
    // date.
    EXPECT_FALSE(first.Tempo.has_value());
    const auto [lat, lon] = Geographic(500000.0, 5000000.0, 32);
    EXPECT_EQ(first.Latitudine, lat);
    EXPECT_EQ(first.Longitudine, lon);
    // Depth is the 14th field of a nav line. A line that stops at 13 is still a fix, with depth 0.
    EXPECT_EQ(state.GPSEsterno[2].Profondita, 0.0) << "13 fields";
    EXPECT_EQ(state.GPSEsterno[2].DistanzaProgressiva, 10.0);
    EXPECT_EQ(scene.Calls, kCsvCalls);
}

TEST(MarineGpsFilesTest, BadFilesAreReadAsTheFormatSaysOrRefusedKeepingTheTrack)
{
    // Exactly 34 lines are skipped by the nav reader, so a file made of this text alone has no fix
    // and the first line added after it is fix 1.
    const std::string header34 = []
    {
        std::string text;
        for (int i = 1; i <= 34; ++i)
        {
            text += "h\r\n";
        }
        return text;
    }();
    struct Case
    {
        const char* what;
        const char* ending;
        std::string bytes;
        int fixes; // -1: refused
    };
    // Empty input is a valid track of 0 fixes for csv, six columns and nav, but sav needs at least
    // two positions to form a segment. In the csv rows the date and time are fields 3 and 4,
    // easting and northing fields 10 and 11. A number such as 1e400, too large for a double,
    // refuses the file, and so does 40000 in a 16-bit field. Missing six-column fields, the text
    // NaN and a nav line of plain text still give one fix.
    const std::vector<Case> cases = {
        {"empty csv", ".csv", "", 0},
        {"header-only csv", ".csv", "N;Name;Date\r\n", 0},
        {"csv date 31/02", ".csv", "h\r\n1;P;31/02/2021;10:00:00;;;;1;;512000;4987000\r\n", -1},
        {"csv time 25:61", ".csv", "h\r\n1;P;14/06/2021;25:61:00;;;;1;;512000;4987000\r\n", -1},
        {"csv no date", ".csv", "h\r\n1;P;;;;;;1;;512000;4987000\r\n", -1},
        {"csv easting 1e400", ".csv", "h\r\n1;P;14/06/2021;10:00:00;;;;1;;1e400;4987000\r\n", -1},
        {"csv NaN", ".csv", "h\r\n1;P;14/06/2021;10:00:00;;;;1;;NaN;NaN\r\n", 1},
        {"six columns of 3 fields", ".txt", "h\r\n14/06/2021 10:00:00 1\r\n", 1},
        {"six columns, 1e400", ".txt", "h\r\n14/06/2021 10:00:00 1 1e400 4530 1\r\n", -1},
        {"six columns, Intero beyond 16 bits", ".txt", "h\r\n14/06/2021 10:00:00 40000 9 45 1\r\n",
         -1},
        {"empty six columns", ".txt", "", 0},
        {"34-line nav", ".nav", header34, 0},
        {"nav with a line of text", ".nav", header34 + "text\r\n", 1},
        {"nav depth 1e400", ".nav", header34 + "1 2 3 4 5 6 7 8 9 10 11 12 13 1e400\r\n", -1},
        {"empty sav", ".sav", "", -1},
        {"one-line sav", ".sav", "512000,4987000,1\r\n", -1},
    };
    test::TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = folder.Write(std::string("f") + c.ending, c.bytes);
        MarineState state = WithHeldTrack();
        ScriptedPrompts prompts;
        RecordingMarineScene scene;
        const std::string ending = c.ending;
        // The readers are called directly here, so the choice made by LeggiGPSEsterno plays no
        // part in these results.
        const LoadResult result = ending == ".csv"   ? LeggiFileCSV(state, path, prompts, scene)
                                  : ending == ".nav" ? LeggiFileNav(state, path, prompts, scene)
                                  : ending == ".sav" ? LeggiFileSav(state, path, prompts, scene)
                                                     : LeggiGPS6Col(state, path, prompts, scene);
        if (c.fixes < 0)
        {
            EXPECT_EQ(result.Status, LoadStatus::Failed);
            EXPECT_TRUE(KeepsHeldTrack(state));
            ASSERT_FALSE(prompts.History().empty());
            // The last message is examined, not the first, since a reader may have asked a
            // question before refusing.
            EXPECT_TRUE(prompts.History().back().text.starts_with("Error Loading " + path + ": "))
                << prompts.History().back().text;
            EXPECT_TRUE(scene.Calls.empty());
        }
        else
        {
            EXPECT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
            EXPECT_EQ(state.NumGPS, c.fixes);
            for (std::int32_t i = 1; i <= state.NumGPS; ++i)
            {
                const DatoGPS& g = state.GPSEsterno[i];
                // Matters most for the NaN row and the rows with missing fields: what they store
                // must still be usable numbers.
                EXPECT_TRUE(std::isfinite(g.UTMx) && std::isfinite(g.Latitudine));
            }
        }
    }

    MarineState state = WithHeldTrack();
    ScriptedPrompts prompts;
    RecordingMarineScene scene;
    const std::string missing = folder.File("missing.csv");
    EXPECT_EQ(LeggiFileCSV(state, missing, prompts, scene).Status, LoadStatus::Failed);
    EXPECT_TRUE(KeepsHeldTrack(state));
}

TEST(MarineGpsFilesTest, BezierSegmentPoints)
{
    BezierCubic curve;
    std::vector<double> xs = curve.GetXInterpolated();
    std::vector<double> ys = curve.GetYInterpolated();
    // Slot 0 is unused here too, so the default of 10 points gives 11 entries. The default curve
    // runs from (0, 0) to (0, 1).
    ASSERT_EQ(xs.size(), 11u);
    EXPECT_EQ(xs[0], 0.0);
    EXPECT_EQ(xs[1], 0.0);
    EXPECT_EQ(ys[1], 0.0);
    EXPECT_EQ(xs[10], 0.0);
    EXPECT_EQ(ys[10], 1.0);

    curve.SetNofInterpPoint(3);
    xs = curve.GetXInterpolated();
    ys = curve.GetYInterpolated();
    // The middle point is at t = 0.5, where each inner control weighs 3/8. The controls' x values
    // must therefore add up to 2 to give 0.75.
    EXPECT_EQ(xs, (std::vector<double>{0.0, 0.0, 0.75, 0.0}));
    EXPECT_EQ(ys, (std::vector<double>{0.0, 0.0, 0.5, 1.0}));

    curve.SetNofInterpPoint(2);
    curve.SetBasePoints(1.0, 2.0, 5.0, 5.0, 6.0, 6.0, 3.0, 4.0);
    // With two points only the ends of the curve are produced, so the inner controls (5, 5) and
    // (6, 6) leave no trace.
    EXPECT_EQ(curve.GetXInterpolated(), (std::vector<double>{0.0, 1.0, 3.0}));
    EXPECT_EQ(curve.GetYInterpolated(), (std::vector<double>{0.0, 2.0, 4.0}));

    curve.SetNofInterpPoint(7);
    // Evenly spaced controls on a line make the curve linear in t. Seven points make six steps, so
    // x advances by 3/6 = 0.5 and y by 6/6 = 1. Sixths are not exact in binary, hence the
    // tolerance.
    curve.SetBasePoints(0.0, 0.0, 1.0, 2.0, 2.0, 4.0, 3.0, 6.0);
    xs = curve.GetXInterpolated();
    ys = curve.GetYInterpolated();
    for (std::size_t i = 1; i <= 7; ++i)
    {
        EXPECT_NEAR(xs[i], 0.5 * static_cast<double>(i - 1), 1e-12);
        EXPECT_NEAR(ys[i], 1.0 * static_cast<double>(i - 1), 1e-12);
    }

    // A zero or negative count leaves just the unused slot 0 and must not ask for a negative size.
    curve.SetNofInterpPoint(0);
    EXPECT_EQ(curve.GetXInterpolated().size(), 1u);
    curve.SetNofInterpPoint(-4);
    EXPECT_EQ(curve.GetYInterpolated().size(), 1u);
}

// A copy of the three-position track in a folder of its own, since the reader writes beside it.
std::string SavCopy(const test::TempFolder& folder)
{
    return folder.Write("line7.sav",
                        ReadFileBytes(MarineFixture("marine-gps/three_positions.sav")));
}

TEST(MarineGpsFilesTest, SavDensifiesShowsAndResamples)
{
    test::TempFolder folder;
    const std::string path = SavCopy(folder);
    MarineState state = test::NewMarineState();
    ScriptedPrompts prompts;
    // Answers are used in the order queued: first the points per segment, then the resampling
    // step.
    prompts.AnswerInput("20");
    prompts.AnswerInput("1000000");
    RecordingMarineScene scene;
    ASSERT_EQ(LeggiFileSav(state, path, prompts, scene).Status, LoadStatus::Loaded);
    ASSERT_EQ(prompts.History().size(), 2u);
    EXPECT_EQ(prompts.History()[0].text, "N Bezier Points");
    EXPECT_EQ(prompts.History()[0].title, "Set the interpolation");
    EXPECT_EQ(prompts.History()[0].defaultText, "20");
    EXPECT_EQ(prompts.History()[1].text, "Resampling @");
    EXPECT_EQ(prompts.History()[1].title, "Extract data");
    EXPECT_EQ(prompts.History()[1].defaultText, "1.0");

    // Three positions make two segments of 20 points each. Each segment includes both of its ends,
    // so the middle position appears twice, as points 20 and 21, and the running distance does not
    // grow between them.
    ASSERT_EQ(state.NumGPS, 40);
    const auto& q = state.GPSEsterno;
    EXPECT_EQ(q[1].UTMx, 512000.0);
    EXPECT_EQ(q[20].UTMx, 512100.0);
    EXPECT_EQ(q[21].UTMx, 512100.0);
    EXPECT_EQ(q[21].UTMy, 4987000.0);
    EXPECT_EQ(q[40].UTMx, 512200.0);
    EXPECT_EQ(q[40].UTMy, 4987100.0);
    // Depth is interpolated evenly over the segment: 20 points make 19 steps between 10 and 20, so
    // the second point is one nineteenth of the way.
    EXPECT_DOUBLE_EQ(q[2].Profondita, 10.0 + 10.0 / 19.0);
    EXPECT_EQ(q[1].Latitudine, Geographic(512000.0, 4987000.0, 32).first);
    EXPECT_FALSE(q[1].Tempo.has_value());
    EXPECT_EQ(q[21].DistanzaProgressiva, q[20].DistanzaProgressiva);
    EXPECT_TRUE(state.MostraGPS2);
    // With no data held, the view centres on the middle of the track's extent: (512000 + 512200) /
    // 2 and (4987000 + 4987100) / 2.
    EXPECT_EQ(state.CentroX, 512100.0f);
    EXPECT_EQ(state.CentroY, 4987050.0f);
    EXPECT_EQ(state.MaxProfondita, 30.0f);

    // A step longer than the track writes its first and last points.
    EXPECT_EQ(ReadFileBytes(path + "@1000000"),
              "512000.0,4987000.0,10.0\r\n512200.0,4987100.0,30.0\r\n");
    const std::vector<std::string> shown = {"GeneraGPS", "GeneraGPSD", "ImpostaFinestra",
                                            "AggiornaZoom", "DisegnaImmagineQ"};
    std::vector<std::string> calls = shown;
    // The scene is refreshed twice in one load. The second run is the same sequence as kCsvCalls;
    // the first lacks UnloadGpsLabels.
    calls.insert(calls.end(), {"GeneraGPS", "GeneraGPSD", "UnloadGpsLabels", "ImpostaFinestra",
                               "AggiornaZoom", "DisegnaImmagineQ"});
    EXPECT_EQ(scene.Calls, calls);

    // After reading, the analysis of the data keeps the track where it is.
    test::AppendDatum(state, 45.0, 9.1);
    AnalisiFile(state, scene);
    EXPECT_EQ(state.GPSEsterno[40].UTMx, 512200.0);
}

TEST(MarineGpsFilesTest, SavAnswersAndTheNameOfItsOutput)
{
    struct Case
    {
        const char* bezier;
        const char* step;
        std::int32_t points;
        const char* ending;
    };
    // The track has two segments, so points is twice the count used. A count of 2.5 gives 2 and
    // 3.5 gives 4, halves going to the even number; "20abc" gives 20. Empty, 1, -3 and 40000 fall
    // back to 10, not to the proposed 20. A step that is empty, zero, negative, not a number or
    // too large becomes 1, while 1e-300 is kept. The ending shows how the step is written: 0.5
    // loses its leading zero.
    const std::vector<Case> cases = {
        {"", "", 20, "@1"},        {"2.5", "0.5", 4, "@.5"}, {"3.5", "2.5", 8, "@2.5"},
        {"20abc", "0", 40, "@1"},  {"1", "abc", 20, "@1"},   {"-3", "1e-300", 20, "@1E-300"},
        {"40000", "-2", 20, "@1"}, {"2", "1e400", 4, "@1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.bezier) + " / " + c.step);
        // A new folder per row, because several rows write the same "@1" name and an output left
        // by an earlier row would satisfy the check.
        test::TempFolder folder;
        const std::string path = SavCopy(folder);
        MarineState state = test::NewMarineState();
        ScriptedPrompts prompts;
        prompts.AnswerInput(c.bezier);
        prompts.AnswerInput(c.step);
        RecordingMarineScene scene;
        ASSERT_EQ(LeggiFileSav(state, path, prompts, scene).Status, LoadStatus::Loaded);
        EXPECT_EQ(state.NumGPS, c.points);
        EXPECT_TRUE(std::filesystem::exists(path + c.ending));
    }
}

TEST(MarineGpsFilesTest, SavResamplesAtTheStep)
{
    test::TempFolder folder;
    // Two positions 10 m apart make one straight segment.
    const std::string path = folder.Write("two.sav", "0,0,1\r\n10,0,2\r\n");
    MarineState state = test::NewMarineState();
    ScriptedPrompts prompts;
    prompts.AnswerInput("11");
    prompts.AnswerInput("2");
    RecordingMarineScene scene;
    ASSERT_EQ(LeggiFileSav(state, path, prompts, scene).Status, LoadStatus::Loaded);
    ASSERT_EQ(state.NumGPS, 11);
    // The controls sit at x = 2.5 and 7.5, so the densified x values begin 0, 0.82, 1.76, 2.79.
    // Output lines are existing densified points, not new ones placed exactly 2 m apart, so the
    // gaps are 2.79, 2.21, 2.21 and 2.79. The fourth point has depth 1 + 3 × 0.1 = 1.3. The last,
    // empty piece comes from the final line end.
    const std::vector<std::string> lines = SplitFileLines(ReadFileBytes(path + "@2"));
    // The controls a quarter of the way in put the densified points closer together near the
    // ends; the running length counts the chord leaving each point examined.
    EXPECT_EQ(lines, (std::vector<std::string>{"0.0,0.0,1.0", "2.79,0.0,1.3", "5.0,0.0,1.5",
                                               "7.21,0.0,1.7", "10.0,0.0,2.0", ""}));
}

TEST(MarineGpsFilesTest, SavOfManyPointsIsReadOrRefusedWithoutHanging)
{
    test::TempFolder folder;
    std::string same;
    for (int i = 0; i < 100000; ++i)
    {
        same += "512000.0,4987000.0,12.5\r\n";
    }
    const std::string path = folder.Write("same.sav", same);
    MarineState state = WithHeldTrack();
    ScriptedPrompts prompts;
    prompts.AnswerInput("2");
    RecordingMarineScene scene;
    ASSERT_EQ(LeggiFileSav(state, path, prompts, scene).Status, LoadStatus::Loaded);
    // 100000 positions make 99999 segments of two points. They all coincide, so the running length
    // never reaches the step and the output holds just the first and last points.
    EXPECT_EQ(state.NumGPS, 199998);
    EXPECT_EQ(ReadFileBytes(path + "@1"), "512000.0,4987000.0,12.5\r\n512000.0,4987000.0,12.5\r\n");

    // 400 positions of 30000 points a segment would be more than 10 million points.
    std::string many;
    for (int i = 0; i < 400; ++i)
    {
        many += std::to_string(512000 + i) + ",4987000,1\r\n";
    }
    MarineState held = WithHeldTrack();
    ScriptedPrompts asked;
    // 399 segments of 30000 points would be 11970000. The count itself is acceptable, so the
    // refusal has to come from the total, after the question and before any output file is
    // created.
    asked.AnswerInput("30000");
    RecordingMarineScene shown;
    EXPECT_EQ(LeggiFileSav(held, folder.Write("many.sav", many), asked, shown).Status,
              LoadStatus::Failed);
    EXPECT_TRUE(KeepsHeldTrack(held));
    EXPECT_TRUE(asked.History().back().text.starts_with("Error Loading "));
    EXPECT_FALSE(std::filesystem::exists(folder.File("many.sav@1")));
}

TEST(MarineGpsFilesTest, SavKeepsTheSceneOfTheDataHeld)
{
    test::TempFolder folder;
    const std::string path = SavCopy(folder);
    MarineState state = test::NewMarineState();
    test::AppendDatum(state, 45.0, 9.1);
    // Marker values: with a datum held, loading a track must leave the centre and extent alone,
    // unlike the load into an empty state, which recentres the view.
    state.CentroX = 7.0f;
    state.MaxUTMx = 9.0;
    ScriptedPrompts prompts;
    RecordingMarineScene scene;
    ASSERT_EQ(LeggiFileSav(state, path, prompts, scene).Status, LoadStatus::Loaded);
    EXPECT_EQ(state.CentroX, 7.0f);
    EXPECT_EQ(state.MaxUTMx, 9.0);

    // An output that cannot be written is said, and the densified track stays.
    std::filesystem::remove(path + "@1");
    // A folder that is not empty now occupies the output name, so no file can be written there.
    // The earlier output is removed first because a folder cannot be created over a file.
    std::filesystem::create_directories(path + "@1/x");
    ScriptedPrompts failing;
    RecordingMarineScene shown;
    ASSERT_EQ(LeggiFileSav(state, path, failing, shown).Status, LoadStatus::Loaded);
    EXPECT_EQ(state.NumGPS, 40);
    // Two questions and then the saving error. The status is still Loaded, since the track was
    // already in the state when the writing failed.
    ASSERT_EQ(failing.History().size(), 3u);
    EXPECT_TRUE(failing.History()[2].text.starts_with("Error Saving " + path + "@1: "));
}

} // namespace
} // namespace resivo
