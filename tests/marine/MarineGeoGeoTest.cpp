/*
 * Checks the converter between geographic and UTM coordinates. Text set as latitude or longitude
 * is read in the format held, and the first longitude also fixes the UTM zone, which later
 * conversions keep until it is set again.
 */
#include "marine/MarineGeoGeo.h"

#include "common/NumberText.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

class MarineGeoGeoTest : public ::testing::Test
{
protected:
    ScriptedPrompts prompts;
    // Declared after the prompts, which must exist before the converter is built on them.
    MarineGeoGeo geo{prompts};
};

TEST_F(MarineGeoGeoTest, NewConverterHasNoZoneAndDegreesAndMinutes)
{
    EXPECT_EQ(geo.UTMzone(), 0);
    EXPECT_EQ(geo.LatLonFormat(), "DMM.MMM");
}

TEST_F(MarineGeoGeoTest, RefusedFormatWarnsAndKeepsTheFormatHeld)
{
    geo.SetLatLonFormat("D.DDDD");
    geo.SetLatLonFormat("DDMM");
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].text, "Only DMMSS DMM.MMM D.DDDD formats allowed");
    EXPECT_EQ(prompts.History()[0].title, "Warning");
    EXPECT_EQ(geo.LatLonFormat(), "D.DDDD");
    // Reading 9.5 back shows that decimal degrees are still in force.
    geo.SetLon("9.5");
    EXPECT_EQ(LeadingNumber(geo.Lon()), 9.5);
}

TEST_F(MarineGeoGeoTest, OnlyTheFirstLongitudeSetsTheZone)
{
    geo.SetLatLonFormat("D.DDDD");
    geo.SetLon("9.1");
    EXPECT_EQ(geo.UTMzone(), 32);
    geo.SetLon("15");
    EXPECT_EQ(geo.UTMzone(), 32);
    EXPECT_EQ(LeadingNumber(geo.Lon()), 15.0);

    MarineGeoGeo minutes{prompts};
    // In the default format 1230 means 12 degrees 30 minutes, or 12.5, which lies in zone 33 (12
    // to 18 E).
    minutes.SetLon("1230");
    EXPECT_EQ(minutes.UTMzone(), 33);
    MarineGeoGeo beyond{prompts};
    beyond.SetLatLonFormat("D.DDDD");
    beyond.SetLon("1230.0");
    EXPECT_EQ(beyond.UTMzone(), 33) << "beyond 180 read as degrees and minutes";
}

TEST_F(MarineGeoGeoTest, ProjectsAboutTheMeridianOfTheZoneHeld)
{
    geo.SetLatLonFormat("D.DDDD");
    geo.SetUTMzone(32);
    // 14.9 lies 5.9 degrees east of zone 32's meridian at 9, and 9.1 lies 5.9 west of zone 33's at
    // 15. The eastings therefore mirror about 500000 and add up to 1000000, with equal northings.
    geo.SetLat("45");
    geo.SetLon("14.9");
    geo.Geo2UTM();
    const double east32 = geo.UTMx();
    const double north32 = geo.UTMy();

    geo.SetUTMzone(33);
    geo.SetLon("9.1");
    geo.Geo2UTM();
    EXPECT_NEAR(east32 + geo.UTMx(), 1000000.0, 0.01);
    EXPECT_NEAR(north32, geo.UTMy(), 0.01);

    geo.SetUTMzone(32);
    geo.SetUTMx(east32);
    geo.SetUTMy(north32);
    geo.UTM2Geo();
    // The two series of the conversion differ by some centimetres near the meridian and by
    // about a metre 6 degrees from it.
    EXPECT_NEAR(LeadingNumber(geo.Lon()), 14.9, 2e-5);
    EXPECT_NEAR(LeadingNumber(geo.Lat()), 45.0, 2e-5);
}

TEST_F(MarineGeoGeoTest, ZoneIsClampedAndAnUnreadableLongitudeChangesNothing)
{
    geo.SetUTMzone(0);
    EXPECT_EQ(geo.UTMzone(), 1);
    geo.SetUTMzone(75);
    EXPECT_EQ(geo.UTMzone(), 60);

    MarineGeoGeo fresh{prompts};
    fresh.SetLatLonFormat("D.DDDD");
    fresh.SetLon("7");
    // The 7 before it has already set zone 32, so this number is stored without a zone being
    // worked out from it.
    fresh.SetLon("1E30");
    EXPECT_EQ(fresh.UTMzone(), 32);
    EXPECT_DOUBLE_EQ(LeadingNumber(fresh.Lon()), 1e30) << "a zone already held is not computed";
    MarineGeoGeo none{prompts};
    none.SetLatLonFormat("D.DDDD");
    // With no zone held, one would have to be computed from this value. That fails, and both zone
    // and longitude stay as they were.
    none.SetLon("1E30");
    EXPECT_EQ(none.UTMzone(), 0);
    EXPECT_EQ(LeadingNumber(none.Lon()), 0.0);
}

} // namespace
} // namespace resivo
