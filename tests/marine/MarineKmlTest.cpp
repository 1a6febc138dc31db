/*
 * Checks the KML curtain written from extracted data, in which each datum gives ten upright
 * rectangles, one per channel. The tests save a survey, read the file back into Placemark values
 * and compare names, colours and ring corners. TwoFileSurvey goes through the full path of reading
 * instrument files, selecting and saving, while Placed sets true positions directly and calls the
 * KML writer alone. Both answer the writer's questions through scripted prompts, which must be
 * queued before the call and in the order they are asked.
 */
#include "marine/MarineKml.h"

#include "common/NumberText.h"
#include "import/ImportTestSupport.h"
#include "marine/Extraction.h"
#include "marine/MarineTestSupport.h"
#include "marine/ReadPipeline.h"
#include "marine/ScalaColori3D.h"
#include "marine/Selection.h"
#include "marine/support/MarineFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::Slurp;
using test::TempFolder;

// Handed to the save so that the time it sees does not depend on when the test runs.
const FixedClock kClock({2026, 12, 14, 9, 5, 7});

// One placemark as written: its name, description, colour and ring (longitude, latitude,
// altitude of each coordinate line).
struct Placemark
{
    std::string name;
    std::string description;
    std::string colour;
    // Five corners, the last repeating the first. Corners 0 and 1 form the top edge, and 2 and 3
    // the bottom edge, with 3 below 0.
    std::vector<std::array<double, 3>> ring;
};

std::string Between(const std::string& text, const std::string& open, const std::string& close)
{
    const std::size_t at = text.find(open);
    // A missing opening tag gives an empty string, so the tests see an empty field rather than an
    // exception.
    if (at == std::string::npos)
    {
        return {};
    }
    const std::size_t from = at + open.size();
    // If the closing text is missing, the length becomes huge and substr returns the rest of the
    // text.
    return text.substr(from, text.find(close, from) - from);
}

std::vector<Placemark> Placemarks(const std::string& kml)
{
    std::vector<Placemark> out;
    for (std::size_t at = kml.find("<Placemark>"); at != std::string::npos;
         at = kml.find("<Placemark>", at + 1))
    {
        // Cutting the block at its closing tag keeps the searches below from finding tags of the
        // next placemark.
        const std::string block = kml.substr(at, kml.find("</Placemark>", at) - at);
        Placemark p{Between(block, "<name>", "</name>"),
                    Between(block, "<description>", "</description>"),
                    Between(block, "<color>", "</color>"),
                    {}};
        // The closing text includes the indentation before the tag. What is left then ends right
        // after the last line break, and the loop does not take the indentation for a coordinate
        // line.
        const std::string coordinates =
            Between(block, "<coordinates>\r\n", "          </coordinates>");
        for (std::size_t line = 0; line < coordinates.size();)
        {
            const std::size_t end = coordinates.find("\r\n", line);
            const std::string text = coordinates.substr(line, end - line);
            const std::size_t c1 = text.find(',');
            const std::size_t c2 = text.find(',', c1 + 1);
            p.ring.push_back({LeadingNumber(text.substr(0, c1)),
                              LeadingNumber(text.substr(c1 + 1, c2 - c1 - 1)),
                              LeadingNumber(text.substr(c2 + 1))});
            // Steps over the two characters of the line break.
            line = end + 2;
        }
        out.push_back(p);
    }
    return out;
}

// Twenty data in two instrument files of ten, read as the program reads them: datum 1 at
// 45 N 9.1 E, each next one 5 m east and 1 m north; Rho 10 x channel on a scale 10..100.
struct TwoFileSurvey
{
    TempFolder folder;
    MarineState state = test::NewMarineState();
    ScriptedPrompts prompts;
    FileOutOptions options;

    TwoFileSurvey()
    {
        // A degree of latitude is about 111132 m, so this is 1 m in degrees. A degree of longitude
        // shrinks with the cosine of the latitude, which the next line allows for in its 5 m.
        const float north = 1.0f / 111132.0f;
        const float east = 5.0f / (111319.0f * std::cos(45.0f * 3.14159265f / 180.0f));
        std::vector<std::string> paths;
        for (int file = 0; file < 2; ++file)
        {
            std::vector<test::MarineDatumSpec> data;
            for (int i = 0; i < 10; ++i)
            {
                // Runs from 0 to 19 over both files, so the second file carries on the line: datum
                // 11 has n = 10 and lies 50 m east of datum 1.
                const auto n = static_cast<float>(file * 10 + i);
                data.push_back(
                    {.Datum = 1, .Latitude = 45.0f + n * north, .Longitude = 9.1f + n * east});
            }
            paths.push_back(folder.File("part" + std::to_string(file + 1) + ".bin"));
            folder.Write("part" + std::to_string(file + 1) + ".bin",
                         test::MarineFile(test::MarineRecords(data)));
        }
        test::RecordingMarineScene scene;
        const ReadFileResult read =
            ConvertAsciiCmd_Click(state, paths, 2, BadGpsOption::NoFilter, prompts, scene);
        EXPECT_TRUE(read.Read) << read.Message;
        for (std::int32_t k = 1; k <= state.NumDati; ++k)
        {
            for (int j = 1; j <= kMarineChannels; ++j)
            {
                // Replaces the values read, so each channel's value can be told from its number:
                // channel 7 has 70. Channels count from 1.
                state.Dati[k].RhoCanale[static_cast<std::size_t>(j)] = 10.0f * j;
            }
        }
        // The scale ends match channels 1 and 10, which therefore get the first and last colours.
        ImpostaScalaColori(state, 10.0f, 100.0f);
        // Marking datum 1 and then datum 20 selects the whole survey for the save.
        PassoSelezione(state, MarkerKind::Data, 1);
        PassoSelezione(state, MarkerKind::Data, 20);
        options.FileOutTxt = folder.File("root");
        // The KML option is left alone here, and the tests that need it turn it on.
        options.BinChk = options.TxtChk = options.EchoZChk = true;
    }

    // Saves with cable and echo-sounder offsets 0 and the vertical offset typed.
    SaveOutResult Save(const std::string& offZ)
    {
        // The answers are used in the order they were queued, so the offset under test has to come
        // third.
        prompts.AnswerInput("0");
        prompts.AnswerInput("0");
        prompts.AnswerInput(offZ);
        return SalvaEstrattoFile(state, options, prompts, kClock);
    }
};

TEST(MarineKmlTest, TheSaveWritesTheKmlLastAndOnlyWhenTicked)
{
    TwoFileSurvey s;
    ASSERT_EQ(s.state.NumDati, 20);
    SaveOutResult r = s.Save("0");
    EXPECT_TRUE(r.Message.empty()) << r.Message;
    EXPECT_FALSE(std::filesystem::exists(s.options.FileOutTxt + ".kml"));
    // The three ticked options give four files, since the echo-sounder option writes both .ecs and
    // .ecst.
    EXPECT_EQ(r.Written.size(), 4u);

    s.options.KMLchk = true;
    r = s.Save("0");
    EXPECT_TRUE(r.Message.empty()) << r.Message;
    const std::string root = s.options.FileOutTxt;
    // The list keeps the order of writing, so this also proves that the KML comes last.
    EXPECT_EQ(r.Written, (std::vector<std::string>{root + ".bin", root + ".txt", root + ".ecs",
                                                   root + ".ecst", root + ".kml"}));
    const auto& asked = s.prompts.History();
    ASSERT_GE(asked.size(), 3u);
    // The vertical offset is the last question asked, as it belongs to the last file.
    EXPECT_EQ(asked.back().text, "Add vertical offset [m]");
    EXPECT_EQ(asked.back().title, "OffSet Z");
    EXPECT_EQ(asked.back().defaultText, "0");
}

TEST(MarineKmlTest, CurtainOfTwentyDataInTwoFiles)
{
    TwoFileSurvey s;
    // With the other outputs off, the save produces the KML alone.
    s.options.BinChk = s.options.TxtChk = s.options.EchoZChk = false;
    s.options.KMLchk = true;
    ASSERT_TRUE(s.Save("3").Message.empty());

    const std::string kml = Slurp(s.options.FileOutTxt + ".kml");
    EXPECT_TRUE(kml.ends_with("\r\n\r\n</Document> \r </kml>\r\n"));
    const std::vector<Placemark> marks = Placemarks(kml);
    // 20 data x 10 channels. The count is asserted because fixed indexes are used further down.
    ASSERT_EQ(marks.size(), 200u);
    for (std::size_t n = 0; n < marks.size(); ++n)
    {
        // Placemarks go datum by datum and, within a datum, channel by channel: n = 37 is datum 4,
        // channel 8, described by "Rho: 80.0 Level: 8".
        const int k = static_cast<int>(n / 10) + 1;
        const int j = static_cast<int>(n % 10) + 1;
        const Placemark& p = marks[n];
        EXPECT_EQ(p.name, "n. " + std::to_string(k) + " - " + std::to_string(j));
        EXPECT_NE(
            p.description.find("Rho: " + std::to_string(10 * j) + ".0 Level: " + std::to_string(j)),
            std::string::npos)
            << p.description;
        ASSERT_EQ(p.ring.size(), 5u);
        // A KML ring has to close on its first point.
        EXPECT_EQ(p.ring[0], p.ring[4]);
        // OffZ 3 lifts channel 1 to 3..2 and channel 10 to -6..-7.
        EXPECT_EQ(p.ring[0][2], 3.0 - (j - 1));
        EXPECT_EQ(p.ring[2][2], 3.0 - j);
    }
    // KML colours are written as alpha, blue, green, red. C8 is the shared opacity, the first
    // channel is violet-blue (FE blue, 78 red) and the last is nearly pure red.
    EXPECT_EQ(marks[0].colour, "C8FE0078");
    EXPECT_EQ(marks[9].colour, "C80009FF");
    EXPECT_EQ(marks[0].description.substr(0, 6), "UTMx: ");

    // Datum 1's first corner is its true position, at 45 N 9.1 E.
    const DatoMisura& d1 = s.state.Dati[1];
    // The survey's own converter still holds the zone of the save, so converting the extracted
    // position back must give the corner to within 1e-9 degrees. The looser checks against 9.1 and
    // 45 do not rely on the converter.
    MarineGeoGeo& geo = *s.state.ConvertitoreGeo;
    geo.SetLatLonFormat("D.DDDD");
    geo.SetUTMx(d1.UTMxEstratto);
    geo.SetUTMy(d1.UTMyEstratto);
    geo.UTM2Geo();
    EXPECT_NEAR(marks[0].ring[0][0], LeadingNumber(geo.Lon()), 1e-9);
    EXPECT_NEAR(marks[0].ring[0][1], LeadingNumber(geo.Lat()), 1e-9);
    EXPECT_NEAR(marks[0].ring[0][0], 9.1, 1e-5);
    EXPECT_NEAR(marks[0].ring[0][1], 45.0, 1e-5);

    // Neighbours of one file share their edges; the two files are not bridged: datum 10 ends
    // and datum 11 begins at its own position.
    const auto corner = [&](int k, int c)
    { return marks[static_cast<std::size_t>((k - 1) * 10)].ring[c]; };
    // Corner 1 of a datum meets corner 0 of the next. The last datum is drawn backwards, from its
    // own position to the midpoint, so datum 19 meets corner 1 of datum 20 instead.
    for (int k = 2; k <= 19; ++k)
    {
        if (k == 10)
        {
            // Datum 10 closes the first file, so it shares no edge with datum 11.
            continue;
        }
        EXPECT_EQ(corner(k, 1), corner(k + 1, k + 1 == 20 ? 1 : 0)) << k;
    }
    EXPECT_EQ(corner(1, 1), corner(2, 0));
    // Placemark 99 is channel 10 of datum 10, so the edge is the same from the top channel to the
    // bottom one.
    EXPECT_EQ(corner(10, 1)[0], marks[99].ring[1][0]);
    const double ownLon10 = corner(10, 1)[0];
    const double ownLon11 = corner(11, 0)[0];
    // 5 m at this latitude is about 6.4e-5 degrees. The limit lies above half a step, 3.2e-5, so
    // an edge moved to the midpoint would fail.
    EXPECT_GT(ownLon11 - ownLon10, 4e-5) << "one step of 5 m between them, no rectangle";
    for (const Placemark& p : marks)
    {
        // Taking the smaller and the larger longitude is needed because a last datum's ring runs
        // westwards.
        const double west = std::min(p.ring[0][0], p.ring[1][0]);
        const double east = std::max(p.ring[0][0], p.ring[1][0]);
        EXPECT_TRUE(east <= ownLon10 || west >= ownLon11) << p.name;
    }
}

// A survey of data placed directly by their true positions, zone 32, decimal degrees.
struct Placed
{
    TempFolder folder;
    MarineState state = test::NewMarineState();
    ScriptedPrompts prompts;

    Placed()
    {
        // The format held is degrees and minutes, unlike the decimal degrees the tests switch to,
        // so a format that was not put back can be noticed.
        state.ConvertitoreGeo->SetLatLonFormat("DMM.MMM");
        state.ConvertitoreGeo->SetUTMzone(32);
        CreaScalaColore(state.ColoriScala);
        ImpostaScalaColori(state, 0.0f, 100.0f);
    }

    DatoMisura& Add(double east, std::int16_t file = 1)
    {
        DatoMisura& d = test::AppendDatum(state, 0.0, 0.0);
        // Offsets are metres east of 45 N 9.1 E. Latitude and longitude stay 0, as the KML takes
        // the extracted position.
        d.UTMxEstratto = 507881.53 + east;
        d.UTMyEstratto = 4982955.34;
        d.NumeroFile = file;
        // 50 is the middle of the 0 to 100 scale.
        d.RhoCanale.fill(50.0f);
        return d;
    }

    std::vector<Placemark> Write(std::int32_t first, std::int32_t last)
    {
        // Left empty, the vertical offset does not stop the file from being written.
        prompts.AnswerInput("");
        EXPECT_EQ(SalvaKML(state, folder.File("root"), first, last, prompts), KmlOutcome::Written);
        return Placemarks(Slurp(folder.File("root.kml")));
    }

    // Easting of a longitude at the placement's latitude, through the converter.
    double East(double lon, double lat)
    {
        MarineGeoGeo& geo = *state.ConvertitoreGeo;
        // The converter belongs to the survey, so its format is kept and put back after the
        // decimal values are read. The zone is already set, so the longitude does not change it.
        const std::string format = geo.LatLonFormat();
        geo.SetLatLonFormat("D.DDDD");
        geo.SetLat(PlainText(lat));
        geo.SetLon(PlainText(lon));
        geo.Geo2UTM();
        geo.SetLatLonFormat(format);
        return geo.UTMx() - 507881.53;
    }
};

struct SpanCase
{
    const char* what;
    std::vector<double> east;
    std::vector<std::int16_t> file;
    // May be shorter than the list of data; those beyond its end are not excluded.
    std::vector<bool> excluded;
    // The range handed to the writer, counted from 1 with both ends included.
    std::int32_t first;
    std::int32_t last;
    /// Per datum written: easting of corner 1 and of corner 2 (relative).
    std::vector<std::array<double, 2>> spans;
};

TEST(MarineKmlTest, EdgesStandAtMidpointsOrAtTheDatumItself)
{
    // With data at 0, 10 and 20, the first spans 0 to 5, the middle one 5 to 15, and the last runs
    // back from 20 to 15. The first datum written starts at its own position even when an earlier
    // one exists. A neighbour outside the written range still gives a midpoint, but one that is
    // excluded or from another file does not. With no usable neighbour, both corners fall on the
    // datum.
    const std::vector<SpanCase> cases = {
        {"three data", {0, 10, 20}, {1, 1, 1}, {}, 1, 3, {{0, 5}, {5, 15}, {20, 15}}},
        {"one datum reaches the next", {0, 10, 20}, {1, 1, 1}, {}, 2, 2, {{10, 15}}},
        {"one datum at the end reaches back", {0, 10, 20}, {1, 1, 1}, {}, 3, 3, {{20, 15}}},
        {"the only datum", {0}, {1}, {}, 1, 1, {{0, 0}}},
        {"a new file",
         {0, 10, 20, 30},
         {1, 1, 2, 2},
         {},
         1,
         4,
         {{0, 5}, {5, 10}, {20, 25}, {30, 25}}},
        {"an excluded neighbour",
         {0, 10, 20, 30},
         {1, 1, 1, 1},
         {false, false, true, false},
         1,
         4,
         {{0, 5}, {5, 10}, {30, 30}}},
        {"a one-datum file", {0, 10, 20}, {1, 2, 3}, {}, 1, 3, {{0, 0}, {10, 10}, {20, 20}}},
        {"all excluded", {0, 10}, {1, 1}, {true, true}, 1, 2, {}},
    };
    for (const SpanCase& c : cases)
    {
        Placed s;
        for (std::size_t i = 0; i < c.east.size(); ++i)
        {
            s.Add(c.east[i], c.file[i]).Scartato = i < c.excluded.size() && c.excluded[i];
        }
        const std::vector<Placemark> marks = s.Write(c.first, c.last);
        // Excluded data get no placemarks, so the count follows the expected spans and not the
        // data.
        ASSERT_EQ(marks.size(), c.spans.size() * 10) << c.what;
        for (std::size_t n = 0; n < c.spans.size(); ++n)
        {
            // The first of the datum's ten rectangles is enough for the span, as they share their
            // edges.
            const Placemark& p = marks[n * 10];
            EXPECT_NEAR(s.East(p.ring[0][0], p.ring[0][1]), c.spans[n][0], 0.01) << c.what << n;
            EXPECT_NEAR(s.East(p.ring[1][0], p.ring[1][1]), c.spans[n][1], 0.01) << c.what << n;
            // The bottom corner of channel 10 has the longitude of the top corner of channel 1, so
            // the curtain hangs vertically.
            EXPECT_EQ(p.ring[0][0], marks[n * 10 + 9].ring[3][0]) << c.what;
        }
        if (c.spans.empty())
        {
            // A range with nothing to draw still gives a complete document, just without
            // placemarks.
            const std::string kml = Slurp(s.folder.File("root.kml"));
            EXPECT_EQ(kml.find("<Placemark>"), std::string::npos);
            EXPECT_NE(kml.find("</Document>"), std::string::npos);
        }
    }
}

TEST(MarineKmlTest, ANeighbourWithoutATruePositionIsAnEdge)
{
    Placed s;
    s.Add(0.0);
    s.Add(10.0);
    // An extracted easting of 0 marks a datum without a true position. Datum 1 then has no
    // neighbour to reach, and its top edge shrinks to a point instead of stretching towards
    // easting 0.
    s.state.Dati[2].UTMxEstratto = 0.0;
    const std::vector<Placemark> marks = s.Write(1, 1);
    ASSERT_EQ(marks.size(), 10u);
    EXPECT_EQ(marks[0].ring[0], marks[0].ring[1]);
}

TEST(MarineKmlTest, ColoursOfTheScaleEndsEqualEndsAndNaN)
{
    Placed s;
    s.Add(0.0);
    s.Add(10.0);
    DatoMisura& d = s.state.Dati[1];
    // The first two values sit on the ends of the 0 to 100 scale, and the third is no number.
    // Channel j appears in placemark j - 1.
    d.RhoCanale[1] = 0.0f;
    d.RhoCanale[2] = 100.0f;
    d.RhoCanale[3] = std::numeric_limits<float>::quiet_NaN();
    std::vector<Placemark> marks = s.Write(1, 2);
    ASSERT_EQ(marks.size(), 20u);
    EXPECT_EQ(marks[0].colour, "C8FE0078");
    EXPECT_EQ(marks[1].colour, "C80009FF");
    // A value that is not a number gets opaque-level C8 black instead of a colour from the scale.
    EXPECT_EQ(marks[2].colour, "C8000000");
    // Both searches must stop at the same place, which means the first "Rho: " is followed
    // directly by the formatted value.
    EXPECT_EQ(marks[2].description.find("Rho: " + FormatPattern(d.RhoCanale[3], "###0.0##")),
              marks[2].description.find("Rho: "));

    // With equal ends the scale has no width to place a value in, so all rectangles turn black,
    // even those whose value is exactly 50.
    ImpostaScalaColori(s.state, 50.0f, 50.0f);
    marks = s.Write(1, 2);
    for (const Placemark& p : marks)
    {
        EXPECT_EQ(p.colour, "C8000000") << p.name;
    }
    // Writing needs decimal degrees, yet the format held before must be back afterwards.
    EXPECT_EQ(s.state.ConvertitoreGeo->LatLonFormat(), "DMM.MMM");
}

struct ZoneCase
{
    const char* answer;
    bool cancel;
    std::int16_t zone; ///< 0: nothing written
};

TEST(MarineKmlTest, AConverterWithoutAZoneAsksForOne)
{
    // Zones run from 1 to 60, and the check comes before any fraction is dropped: 0.6 and 60.4 are
    // refused although they would round to 1 and 60, while 32.5 gives 32. Text, a cancelled
    // question and 1e400, which is beyond the range of a double, give no zone either.
    const std::vector<ZoneCase> cases = {
        {"0", false, 0},   {"61", false, 0},    {"abc", false, 0},
        {"", true, 0},     {"0.6", false, 0},   {"60.4", false, 0},
        {"32", false, 32}, {"32.5", false, 32}, {"1e400", false, 0}};
    for (const ZoneCase& c : cases)
    {
        Placed s;
        // Drops the zone that Placed has set, so the writer has to ask.
        s.state.ConvertitoreGeo->Reset();
        s.state.ConvertitoreGeo->SetLatLonFormat("DMMSS");
        s.Add(0.0);
        s.Add(10.0);
        if (c.cancel)
        {
            s.prompts.CancelInput();
        }
        else
        {
            s.prompts.AnswerInput(c.answer);
        }
        // Meant for the vertical offset, which is asked only after a zone has been accepted.
        s.prompts.AnswerInput("");
        const KmlOutcome outcome = SalvaKML(s.state, s.folder.File("root"), 1, 2, s.prompts);
        EXPECT_EQ(outcome, c.zone == 0 ? KmlOutcome::NoZone : KmlOutcome::Written) << c.answer;
        EXPECT_EQ(std::filesystem::exists(s.folder.File("root.kml")), c.zone != 0) << c.answer;
        // A refused answer leaves the converter without a zone, and an accepted one is kept for
        // later use.
        EXPECT_EQ(s.state.ConvertitoreGeo->UTMzone(), c.zone) << c.answer;
        EXPECT_EQ(s.state.ConvertitoreGeo->LatLonFormat(), "DMMSS") << c.answer;
        ASSERT_FALSE(s.prompts.History().empty());
        EXPECT_EQ(s.prompts.History()[0].text, "UTM Zone n.");
        EXPECT_EQ(s.prompts.History()[0].title, "UTM Zone (1- 60)");
        EXPECT_EQ(s.prompts.History()[0].defaultText, "0");
        // A refusal ends after one question; otherwise the vertical offset follows as the second.
        EXPECT_EQ(s.prompts.History().size(), c.zone == 0 ? 1u : 2u) << c.answer;
    }

    // A zone already set is not asked.
    Placed set;
    set.Add(0.0);
    set.Write(1, 1);
    ASSERT_EQ(set.prompts.History().size(), 1u);
    EXPECT_EQ(set.prompts.History()[0].title, "OffSet Z");
}

TEST(MarineKmlTest, AFailedFileIsReportedAndLeavesNoPartialFile)
{
    TwoFileSurvey s;
    s.options.BinChk = s.options.TxtChk = s.options.EchoZChk = false;
    s.options.KMLchk = true;
    const std::string format = s.state.ConvertitoreGeo->LatLonFormat();
    const std::string file = s.options.FileOutTxt + ".kml";

    // A place where the file cannot go, and a missing folder: no partial file either way.
    std::filesystem::create_directory(file);
    SaveOutResult r = s.Save("0");
    EXPECT_EQ(r.Message, "Error Saving " + file);
    EXPECT_TRUE(r.Written.empty());
    EXPECT_TRUE(std::filesystem::is_directory(file));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(s.folder.Path()))
    {
        // Adds 1 for each regular file, so a leftover temporary file of any name would raise the
        // count.
        files += entry.is_regular_file();
    }
    EXPECT_EQ(files, 2u) << "only the two input files";
    // The format is put back on the failing path too.
    EXPECT_EQ(s.state.ConvertitoreGeo->LatLonFormat(), format);

    // Missing parent folders are reported as an error and are not created.
    s.options.FileOutTxt = s.folder.File("no/such/root");
    r = s.Save("0");
    EXPECT_EQ(r.Message, "Error Saving " + s.options.FileOutTxt + ".kml");
    EXPECT_FALSE(std::filesystem::exists(s.folder.File("no")));
}

} // namespace
} // namespace resivo
