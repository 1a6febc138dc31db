/*
 * Checks how the UTM zone is chosen and that positions are converted in it. SelezionaZonaUTM
 * derives a zone from a longitude, ZonaLettura applies one when data are read, and ImpostaZonaUTM
 * takes one from the user and converts again. The zone is held both in the state and in its
 * ConvertitoreGeo, and the two have to agree before AnalisiFile fills in the missing coordinates.
 */
#include "marine/UtmZone.h"

#include "common/Error.h"
#include "marine/MarineAnalysis.h"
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

TEST(MarineUtmZoneTest, ZoneOfALongitude)
{
    struct Case
    {
        float longitude;
        std::int16_t zone;
    };
    // Zones are 6 degrees wide, counted from -180: 9.5 gives 189.5 / 6 = 31.6, hence zone 32.
    // 915.5 and 1230 get the zones of 9 degrees 15.5 minutes and 12 degrees 30 minutes. At exactly
    // 180 the count runs on to 61.
    const std::vector<Case> cases = {
        {9.5f, 32}, {915.5f, 32}, {-3.0f, 30}, {1230.0f, 33}, {180.0f, 61}, {-180.0f, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SelezionaZonaUTM(c.longitude), c.zone) << c.longitude;
    }
    EXPECT_THROW(SelezionaZonaUTM(1e30f), RuntimeError);

    MarineState state = test::NewMarineState();
    // The converter holds 60 at most, so the 61 computed for longitude 180 ends up in the last
    // real zone.
    state.ConvertitoreGeo->SetUTMzone(SelezionaZonaUTM(180.0f));
    EXPECT_EQ(state.ConvertitoreGeo->UTMzone(), 60);
}

// Data read in decimal degrees and analysed as reading a file does.
MarineState ReadDegrees(const std::vector<std::pair<double, double>>& positions)
{
    MarineState state = test::NewMarineState();
    state.ConvertitoreGeo->SetLatLonFormat("D.DDDD");
    for (const auto& [lat, lon] : positions)
    {
        AppendDatum(state, lat, lon);
    }
    MarineScene scene;
    // The zone has to be set before the analysis, which computes the UTM coordinates with whatever
    // zone the converter holds.
    ZonaLettura(state);
    AnalisiFile(state, scene);
    return state;
}

TEST(MarineUtmZoneTest, SetUtmZoneConvertsAgainFromLatitudeAndLongitude)
{
    MarineState state = ReadDegrees({{45.0, 15.1}});
    state.ConvertitoreGeo->SetUTMzone(32);
    state.ZonaUTM = 32;
    // The first analysis left this flag true. Clearing it makes the next one start from latitude
    // and longitude again, now in zone 32 although 15.1 lies in zone 33.
    state.PosizioniUTM = false;
    RecordingMarineScene scene;
    AnalisiFile(state, scene);
    ASSERT_NEAR(state.Dati[1].Longitudine, 15.1, 1e-7);

    ScriptedPrompts prompts;
    prompts.AnswerInput("33");
    scene.Calls.clear();
    EXPECT_TRUE(ImpostaZonaUTM(state, scene, prompts));
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].text, "UTM Zone n. ");
    EXPECT_EQ(prompts.History()[0].title, "Set Universal Transverse Mercator Zone");
    EXPECT_EQ(prompts.History()[0].defaultText, " 32");
    EXPECT_EQ(state.ZonaUTM, 33);
    EXPECT_EQ(state.InfoLbl.Caption, "WGS 84 - UTM 33");
    // Zone 33 is centred on 15 degrees, where the easting is 500000; 0.1 degree further east at
    // latitude 45 adds about 7.9 km.
    EXPECT_NEAR(state.Dati[1].UTMx, 507881.53, 0.01);
    EXPECT_TRUE(state.PosizioniUTM);
    EXPECT_FALSE(scene.Calls.empty());
}

TEST(MarineUtmZoneTest, AnswersToSetUtmZone)
{
    struct Case
    {
        const char* answer;
        bool taken;
        std::int16_t zone;
    };
    // Blank or far too large answers are refused and keep zone 32. Other text counts as 0, and
    // numbers are brought into 1 to 60. Halves round to the even zone: 32.5 gives 32, 33.5 gives
    // 34.
    const std::vector<Case> cases = {
        {"", false, 32},    {"   ", false, 32}, {"99999999", false, 32}, {"abc", true, 1},
        {"0", true, 1},     {"61", true, 60},   {"75", true, 60},        {"32.5", true, 32},
        {"33.5", true, 34}, {"-4", true, 1},    {" 31 ", true, 31},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("answer \"") + c.answer + "\"");
        MarineState state = ReadDegrees({{45.0, 9.1}, {45.001, 9.1}});
        const std::string before = test::MarineSnapshot(state);
        ScriptedPrompts prompts;
        prompts.AnswerInput(c.answer);
        RecordingMarineScene scene;
        EXPECT_EQ(ImpostaZonaUTM(state, scene, prompts), c.taken);
        EXPECT_EQ(state.ZonaUTM, c.zone);
        EXPECT_EQ(state.ConvertitoreGeo->UTMzone(), c.zone);
        EXPECT_EQ(state.InfoLbl.Caption, "WGS 84 - UTM " + std::to_string(c.zone));
        if (!c.taken)
        {
            EXPECT_EQ(test::MarineSnapshot(state), before);
            EXPECT_TRUE(state.PosizioniUTM);
            EXPECT_TRUE(scene.Calls.empty());
        }
    }
}

TEST(MarineUtmZoneTest, ReadingTakesTheZoneOfTheFirstFixBeforeTheAnalysis)
{
    MarineState state = ReadDegrees({{45.0, 9.1}});
    EXPECT_EQ(state.ZonaUTM, 32);

    // A second file in the next zone is analysed in its own zone.
    state.NumDati = 0;
    state.PosizioniUTM = false;
    // Overwrites the appended datum with an empty one. Taken as a position, its longitude 0 would
    // select zone 31.
    AppendDatum(state, 0.0, 0.0) = DatoMisura{};
    AppendDatum(state, 45.0, 15.1);
    ZonaLettura(state);
    EXPECT_EQ(state.InfoLbl.Caption, "WGS 84 - UTM 33");
    EXPECT_EQ(state.ConvertitoreGeo->UTMzone(), 33);
    MarineScene scene;
    AnalisiFile(state, scene);
    EXPECT_NEAR(state.Dati[2].UTMx, 507881.53, 0.01);
    EXPECT_EQ(state.ZonaUTM, 33) << "a first datum without a fix does not choose zone 31";
}

TEST(MarineUtmZoneTest, ZoneAtReadingByInputFormat)
{
    struct Case
    {
        const char* format;
        double longitude;
        std::int16_t zone;
    };
    // The same zone has to come out of each notation: 91530 in DMMSS is 9 degrees 15 minutes 30
    // seconds, zone 32.
    const std::vector<Case> cases = {
        {"D.DDDD", 9.1, 32},     {"D.DDDD", -3.0, 30},   {"DMM.MMM", 915.5, 32},
        {"DMM.MMM", 1230.0, 33}, {"DMMSS", 91530.0, 32}, {"DMMSS", 145959.9, 33},
        {"D.DDDD", 180.0, 60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.longitude));
        MarineState state = test::NewMarineState();
        state.ConvertitoreGeo->SetLatLonFormat(c.format);
        AppendDatum(state, 45.0, c.longitude);
        ZonaLettura(state);
        EXPECT_EQ(state.ZonaUTM, c.zone);
        EXPECT_EQ(state.ConvertitoreGeo->UTMzone(), c.zone);
    }

    MarineState none = test::NewMarineState();
    none.ZonaUTM = 35;
    AppendDatum(none, 0.0, 0.0);
    // A latitude alone is not a fix: with longitude 0 the datum is passed over and zone 35 stays.
    AppendDatum(none, 45.0, 0.0);
    ZonaLettura(none);
    EXPECT_EQ(none.ZonaUTM, 35) << "no datum with a fix keeps the zone";
    EXPECT_EQ(none.InfoLbl.Caption, "WGS 84 - UTM 35");
}

TEST(MarineUtmZoneTest, UtmInputConvertsInTheZoneHeld)
{
    MarineState state = test::NewMarineState();
    state.PosizioniUTM = true;
    state.ConvertitoreGeo->SetLatLonFormat("D.DDDD");
    // Northing comes first, then easting. The same easting occurs in every zone, so it cannot
    // select one and the zone already held is used.
    AppendDatum(state, 4982955.34, 507881.53);
    ZonaLettura(state);
    EXPECT_EQ(state.ConvertitoreGeo->UTMzone(), 32);
    EXPECT_EQ(state.InfoLbl.Caption, "WGS 84 - UTM 32");
    MarineScene scene;
    AnalisiFile(state, scene);
    EXPECT_NEAR(state.Dati[1].Latitudine, 45.0, 1e-6);
    EXPECT_NEAR(state.Dati[1].Longitudine, 9.1, 1e-6);
}

} // namespace
} // namespace resivo
