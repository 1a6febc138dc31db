/*
 * Exercises the converter between geographic angles and UTM metres through its setters, its
 * getters and the two conversions. Angle texts are read and printed in the format current at that
 * moment, so a test picks the format before it sets or reads an angle. A longitude also sets the
 * zone and the central meridian that Geo2UTM projects about, while UTM2Geo starts from the zone.
 * Warnings go to scripted prompts, whose empty history shows that nothing was refused. Later steps
 * of a test often build on the state left by earlier ones.
 */
#include "export/GeoGeo.h"

#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

// The central meridian is held in radians, so expected degrees are scaled by this.
constexpr double kDegree = 3.14159265358979 / 180.0;

class GeoGeoTest : public ::testing::Test
{
protected:
    // Declared before geo, which is built from it: members are constructed in the order of their
    // declaration.
    ScriptedPrompts prompts;
    GeoGeo geo{prompts};
};

TEST_F(GeoGeoTest, NewInstanceHoldsTheInitialValues)
{
    // Zone 0 lies outside the 1 to 60 that SetUTMzone lets through, so it tells that no zone has
    // been set yet.
    EXPECT_EQ(geo.IndiceDatum, 1);
    EXPECT_EQ(geo.NumeroDatum, 11);
    EXPECT_EQ(geo.Datum(), "WGS84");
    EXPECT_EQ(geo.LatLonFormat(), "DMM.MMM");
    EXPECT_EQ(geo.UTMzone(), 0);
    EXPECT_TRUE(geo.Nord());
    EXPECT_EQ(geo.UTMx(), 0.0);
    EXPECT_EQ(geo.MeridianoCentrale(), 0.0);
}

TEST_F(GeoGeoTest, LongitudeSetsZoneAndMeridianThenGeo2UTMProjectsAboutIt)
{
    geo.SetLatLonFormat("D.DDDD");
    // Zones are 6 degrees wide, counted from 180 west: (9.1 + 180) / 6 is 31.5, hence zone 32,
    // whose middle is 32 * 6 - 183 = 9 degrees.
    geo.SetLon("9.1");
    EXPECT_EQ(geo.UTMzone(), 32);
    EXPECT_DOUBLE_EQ(geo.MeridianoCentrale(), 9 * kDegree);
    geo.SetLat("45");
    geo.Geo2UTM();
    // 0.1 degree east of the meridian is about 7.9 km at this latitude, on top of the false
    // easting of 500000 m.
    EXPECT_NEAR(geo.UTMx(), 507881.53, 0.01);
    EXPECT_NEAR(geo.UTMy(), 4982955.34, 0.01);
    EXPECT_TRUE(prompts.History().empty());
}

// Longitude 11.9 is 2.9 degrees off the meridian, close to the zone's edge at 12, where a series
// expansion about the meridian is least exact.
TEST_F(GeoGeoTest, RoundTripOffTheMeridianComesBackWithinADecimetre)
{
    geo.SetLatLonFormat("D.DDDD");
    geo.SetLat("45");
    geo.SetLon("11.9");
    ASSERT_EQ(geo.UTMzone(), 32);
    geo.Geo2UTM();
    const double x = geo.UTMx();
    const double y = geo.UTMy();

    // Clearing the angles proves that the result comes from UTM2Geo. Longitude 0 also moves the
    // zone to 31, so 32 has to be set after it.
    geo.SetLat("0");
    geo.SetLon("0");
    geo.SetUTMzone(32);
    geo.SetUTMx(x);
    geo.SetUTMy(y);
    geo.UTM2Geo();
    const double lat = LeadingNumber(geo.Lat());
    const double lon = LeadingNumber(geo.Lon());
    // Metres per degree at 45 degrees of latitude.
    EXPECT_LT(std::abs(lat - 45.0) * 111132.0, 0.1);
    EXPECT_LT(std::abs(lon - 11.9) * 78847.0, 0.1);
    // SetUTMzone leaves the meridian alone, so UTM2Geo must have derived it again from zone 32.
    EXPECT_DOUBLE_EQ(geo.MeridianoCentrale(), 9 * kDegree);
}

// A negative latitude turns Nord() false, yet the northing stays negative, counted from the
// equator; after SetNord(false) Geo2UTM adds the 10000000 m of the south.
TEST_F(GeoGeoTest, HemisphereAndFalseNorthing)
{
    geo.SetLatLonFormat("D.DDDD");
    geo.SetLon("9");
    geo.SetLat("-45");
    EXPECT_FALSE(geo.Nord());
    geo.Geo2UTM();
    const double alone = geo.UTMy();
    EXPECT_LT(alone, 0.0);
    EXPECT_NEAR(geo.UTMx(), 500000.0, 1e-6);

    geo.SetNord(false);
    geo.Geo2UTM();
    EXPECT_NEAR(geo.UTMy(), alone + 10000000.0, 1e-6);

    // The southern point comes back with its sign.
    geo.SetUTMzone(32);
    geo.UTM2Geo();
    EXPECT_NEAR(LeadingNumber(geo.Lat()), -45.0, 1e-6);

    geo.SetNord(true);
    geo.SetLat("45");
    EXPECT_TRUE(geo.Nord());
}

TEST_F(GeoGeoTest, AngleTextsInEachFormat)
{
    // The literal is split because a hex escape swallows every hex digit after it, so the 30 would
    // become part of \xB0. The marks are dropped and the comma counts as a decimal point.
    geo.SetLat("45\xC2\xB0"
               "30,25'");
    EXPECT_EQ(geo.Lat(), "4530.25");

    geo.SetLatLonFormat("DMMSS");
    // Read from the right as 15 seconds, 30 minutes and 7 degrees, so -7.50417 degrees: (180 -
    // 7.504) / 6 is 28.7, zone 29, meridian -9.
    geo.SetLon("-0073015");
    EXPECT_EQ(geo.Lon(), "-73015.0");
    EXPECT_EQ(geo.UTMzone(), 29);
    EXPECT_DOUBLE_EQ(geo.MeridianoCentrale(), -9 * kDegree);
    // The latitude typed in the former format is printed anew: 30.25 minutes are 30 minutes 15
    // seconds.
    EXPECT_EQ(geo.Lat(), "453015.0");

    geo.SetLatLonFormat(" d.dddd ");
    EXPECT_EQ(geo.LatLonFormat(), "D.DDDD");
    EXPECT_EQ(geo.Lon(), "-7.5041666667");
    EXPECT_TRUE(prompts.History().empty());
}

// A refused format is stored as an empty one, in which angles pass without any scaling.
TEST_F(GeoGeoTest, RefusedFormatWarnsAndAnglesReadAsRadians)
{
    geo.SetLatLonFormat("DDMM");
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].text, "Only DMMSS DMM.MMM D.DDDD formats allowed");
    EXPECT_EQ(prompts.History()[0].title, "Warning");
    EXPECT_EQ(prompts.History()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(geo.LatLonFormat(), "");
    EXPECT_EQ(geo.Lat(), " 0");
    geo.SetLat("0.5");
    EXPECT_EQ(geo.Lat(), " .5");
}

TEST_F(GeoGeoTest, ZoneIsClampedAndOnlySetByLongitude)
{
    geo.SetUTMzone(0);
    EXPECT_EQ(geo.UTMzone(), 1);
    geo.SetUTMzone(75);
    EXPECT_EQ(geo.UTMzone(), 60);
    EXPECT_EQ(geo.MeridianoCentrale(), 0.0);

    // Packed degrees and minutes beyond 180: 1230.5 is 12.5 degrees.
    geo.SetLatLonFormat("D.DDDD");
    geo.SetLon("1230.5");
    EXPECT_EQ(geo.UTMzone(), 33);
    // (180 + 180) / 6 + 1 is 61: the limit of 60 in SetUTMzone does not apply to a zone derived
    // from a longitude.
    geo.SetLon("180");
    EXPECT_EQ(geo.UTMzone(), 61);
}

TEST_F(GeoGeoTest, DatumByNameAndOutOfRangeIndex)
{
    geo.SetDatum("wgs72 ");
    EXPECT_EQ(geo.IndiceDatum, 3);
    EXPECT_EQ(geo.Datum(), "WGS72");
    EXPECT_TRUE(prompts.History().empty());

    // An unknown name does not keep the datum chosen before: index 3 falls back to 1.
    geo.SetDatum("ED50");
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].text, "Wrong Datum Name");
    EXPECT_EQ(prompts.History()[0].title, "");
    EXPECT_EQ(geo.IndiceDatum, 1);

    // An index outside the table is taken as datum 1.
    geo.SetLatLonFormat("D.DDDD");
    geo.SetLon("9.1");
    geo.SetLat("45");
    // The index is a public field and takes any number, so the check has to happen where it is
    // used; the table ends at 11.
    geo.IndiceDatum = 12;
    EXPECT_EQ(geo.Datum(), "WGS84");
    geo.Geo2UTM();
    EXPECT_NEAR(geo.UTMx(), 507881.53, 0.01);
    geo.IndiceDatum = -1;
    geo.UTM2Geo();
    EXPECT_NEAR(LeadingNumber(geo.Lat()), 45.0, 1e-6);

    // Another ellipsoid gives another northing.
    geo.IndiceDatum = 6;
    geo.Geo2UTM();
    EXPECT_GT(std::abs(geo.UTMy() - 4982955.34), 10.0);
}

// Reset restores datum, format, zone and hemisphere but not the coordinates or the meridian, so
// zone 0 then stands beside a meridian of 9 degrees.
TEST_F(GeoGeoTest, ResetKeepsThePosition)
{
    geo.SetDatum("Airy 1830");
    geo.SetLatLonFormat("D.DDDD");
    geo.SetLon("9.1");
    geo.SetLat("-45");
    geo.SetNord(false);
    geo.Geo2UTM();
    const double x = geo.UTMx();
    const double y = geo.UTMy();
    const double meridian = geo.MeridianoCentrale();

    geo.Reset();
    EXPECT_EQ(geo.IndiceDatum, 1);
    EXPECT_EQ(geo.LatLonFormat(), "DMM.MMM");
    EXPECT_EQ(geo.UTMzone(), 0);
    EXPECT_TRUE(geo.Nord());
    EXPECT_EQ(geo.UTMx(), x);
    EXPECT_EQ(geo.UTMy(), y);
    EXPECT_EQ(geo.MeridianoCentrale(), meridian);
    geo.SetLatLonFormat("D.DDDD");
    EXPECT_EQ(geo.Lat(), "-45.0000");
    EXPECT_EQ(geo.Lon(), "9.1000");
}

// A text whose parts would start before it leaves the angle, zone and meridian as they were;
// other odd texts give what their leading numbers give.
TEST_F(GeoGeoTest, OddTextsChangeNothingOrGiveTheirLeadingNumbers)
{
    struct Case
    {
        const char* format;
        const char* text;
        const char* lon;
        std::int16_t zone;
    };
    const std::vector<Case> cases = {
        {"DMMSS", "123", "93000.0", 32},
        {"DMMSS", "123.4", "93000.0", 32},
        {"DMMSS", "", "93000.0", 32},
        {"DMMSS", "0093000.0N", "93000.0", 32},
        {"DMM.MMM", "", "930.00", 32},
        {"DMM.MMM", "5.5", "930.00", 32},
        {"DMM.MMM", "abc", "000.00", 31},
        // A stray letter counts in the positions: minutes "0x.0", degrees "123".
        {"DMM.MMM", "1230x", "12300.00", 51},
        {"D.DDDD", "", "0.0000", 31},
        {"D.DDDD", "abc", "0.0000", 31},
        {"D.DDDD", "12.5E", "12.5000", 33},
        {"D.DDDD", "9.5 \xE2\x80\xB3", "9.5000", 32},
        // Zones beyond 16 bits.
        {"D.DDDD", "1e300", "9.5000", 32},
        {"D.DDDD", "-1e38", "9.5000", 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.format) + " [" + c.text + "]");
        // Every case starts from 9.5 degrees in zone 32, so 93000.0 or 930.00 in the results is
        // that same angle in the case's format.
        geo.SetLatLonFormat("D.DDDD");
        geo.SetLon("9.5");
        const double meridian = geo.MeridianoCentrale();
        geo.SetLatLonFormat(c.format);
        geo.SetLon(c.text);
        EXPECT_EQ(geo.Lon(), c.lon);
        EXPECT_EQ(geo.UTMzone(), c.zone);
        if (c.zone == 32)
        {
            EXPECT_EQ(geo.MeridianoCentrale(), meridian);
        }
    }
    EXPECT_TRUE(prompts.History().empty());
}

TEST_F(GeoGeoTest, FailedConversionsLeaveZeros)
{
    // Radians in the empty format: a huge angle makes the series overflow.
    geo.SetLatLonFormat("");
    geo.SetLat("1e303");
    // Nonzero values first, so that the zeros below can only come from the failed conversion.
    geo.SetUTMx(1.0);
    geo.SetUTMy(1.0);
    geo.Geo2UTM();
    EXPECT_EQ(geo.UTMx(), 0.0);
    EXPECT_EQ(geo.UTMy(), 0.0);

    geo.SetUTMzone(32);
    geo.SetUTMx(1e300);
    geo.SetUTMy(4982955.34);
    geo.UTM2Geo();
    EXPECT_EQ(geo.Lat(), " 0");
    EXPECT_EQ(geo.Lon(), " 0");
}

} // namespace
} // namespace resivo
