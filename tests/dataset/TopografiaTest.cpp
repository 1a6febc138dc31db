#include "dataset/Topografia.h"

#include "common/Fields.h"
#include "common/TextInput.h"
#include "dataset/FakeEditWindow.h"
#include "import/FormatRecognition.h"
#include "support/Samples.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

// Loads a topography file of this text on the window through the scripted dialog.
void Load(test::FakeEditWindow& w, const test::TempFolder& folder, const std::string& text)
{
    w.files.Choose({folder.Write("topo.txt", text)});
    CaricaTopoGLinear(w);
}

std::string Lines(const std::vector<std::string>& lines, const std::string& end)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + end;
    }
    return text;
}

// Neighbours of the run first..last lie `spacing` apart along the ground, and every Z lies
// on the straight line between the run's ends.
void ExpectSlope(const DataSet& ds, int first, int last, float spacing)
{
    const float z0 = ds.Elettrodi(first).Z;
    const float step = (ds.Elettrodi(last).Z - z0) / static_cast<float>(last - first);
    for (int e = first + 1; e <= last; ++e)
    {
        const DatiElettrodo& a = ds.Elettrodi(e - 1);
        const DatiElettrodo& b = ds.Elettrodi(e);
        EXPECT_NEAR(std::hypot(b.X - a.X, static_cast<double>(b.Z - a.Z)), spacing, 1e-4) << e;
        EXPECT_NEAR(b.Z, z0 + step * static_cast<float>(e - first), 1e-4) << e;
    }
}

struct TopographyCase
{
    const char* name;
    std::vector<std::string> lines;
    std::function<void(const DataSet&)> check;
};

TEST(TopografiaTest, TopographyFilesOnALineOfTwentyElectrodes)
{
    const std::vector<TopographyCase> cases = {
        {"elevations by electrode number",
         {"1;100", "10;109", "20;99"},
         [](const DataSet& ds)
         {
             EXPECT_EQ(ds.Topografia(0, 0), 2.0f);
             for (int e = 1; e <= 20; ++e)
             {
                 const bool known = e == 1 || e == 10 || e == 20;
                 EXPECT_EQ(ds.Elettrodi(e).Mark, known ? 2 : 0) << e;
                 EXPECT_EQ(ds.Elettrodi(e).ZTerreno, ds.Elettrodi(e).Z) << e;
             }
             EXPECT_EQ(ds.Elettrodi(10).Z, 109.0f);
             EXPECT_EQ(ds.Elettrodi(20).Z, 99.0f);
             EXPECT_EQ(ds.Elettrodi(1).X, 0.0);
             ExpectSlope(ds, 1, 10, 5.0f);
             ExpectSlope(ds, 10, 20, 5.0f);
             EXPECT_EQ(ds.QuotaMassima, 109.0f);
             EXPECT_EQ(ds.LimitiDati(9), 99.0f);
         }},
        {"a header of three words is point 0, skipped",
         {"El X Z", "5;12;3"},
         [](const DataSet& ds)
         {
             EXPECT_EQ(ds.Topografia(0, 0), 3.0f);
             EXPECT_EQ(ds.Topografia(1, 1), 0.0f);
             EXPECT_EQ(ds.Elettrodi(5).Mark, 3);
             EXPECT_EQ(ds.Elettrodi(5).Z, 3.0f);
             EXPECT_EQ(ds.Elettrodi(1).Mark, 1);
         }},
        {"a line of six numbers changes nothing",
         {"3;7", "5;1;2;3;4;6"},
         [](const DataSet& ds)
         {
             EXPECT_EQ(ds.Topografia(0, 0), 2.0f);
             for (int k = 0; k <= 4; ++k)
             {
                 EXPECT_EQ(ds.Topografia(2, k), 0.0f) << k;
             }
             EXPECT_EQ(ds.Elettrodi(3).Mark, 2);
             EXPECT_EQ(ds.Elettrodi(5).Mark, 0);
         }},
        {"point numbers round half to even, the last one counting; the line's own X and Y",
         {"3.5;15;0;1", "4.5;20;0;2", "5.5;25;0;3"},
         [](const DataSet& ds)
         {
             // Points where the line lies are its own coordinates, read as they stand.
             EXPECT_FALSE(TopographyUseOf(ds).MapPositions);
             EXPECT_EQ(ds.Elettrodi(6).X, 25.0);
             EXPECT_EQ(ds.Elettrodi(6).YGeo, 25.0);
             EXPECT_EQ(ds.Elettrodi(4).Mark, 4);
             EXPECT_EQ(ds.Elettrodi(4).Z, 2.0f);
             EXPECT_EQ(ds.Elettrodi(5).Mark, 0);
             EXPECT_EQ(ds.Elettrodi(6).Mark, 4);
             EXPECT_EQ(ds.Elettrodi(6).Z, 3.0f);
         }},
        {"four numbers of map positions: the line lies along them",
         {"1;500000;5000000.66;100", "20;500057;5000076.66;119"},
         [](const DataSet& ds)
         {
             // 95 m in plan (57 east, 76 north) over 19 steps: 5 m each, as before.
             for (int e = 1; e <= 20; ++e)
             {
                 const DatiElettrodo& el = ds.Elettrodi(e);
                 EXPECT_NEAR(el.XGeo, 500000.0 + 3.0 * (e - 1), 1e-6) << e;
                 EXPECT_NEAR(el.YGeo, 5000000.66 + 4.0 * (e - 1), 1e-6) << e;
                 EXPECT_NEAR(el.X, 5.0 * (e - 1), 1e-6) << e;
                 EXPECT_EQ(el.Y, 0.0) << e;
                 EXPECT_FLOAT_EQ(el.Z, 100.0f + static_cast<float>(e - 1)) << e;
             }
             EXPECT_TRUE(ds.CoordinateGeo);
             EXPECT_TRUE(TopographyUseOf(ds).MapPositions);
         }},
        {"distances along the line: a 0 and a number not whole",
         {"0;100", "47.5;100", "95;109", "120;109"},
         [](const DataSet& ds)
         {
             // Electrode e stands 5 (e - 1) m along the ground from the profile's distance 0.
             for (int e = 1; e <= 20; ++e)
             {
                 EXPECT_EQ(ds.Elettrodi(e).Mark, 2) << e;
             }
             for (int e = 1; e <= 10; ++e)
             {
                 EXPECT_FLOAT_EQ(ds.Elettrodi(e).Z, 100.0f) << e;
             }
             const double slope = std::hypot(47.5, 9.0);
             EXPECT_NEAR(ds.Elettrodi(20).Z, 100.0 + 9.0 * (95.0 - 47.5) / slope, 1e-4);
             ExpectSlope(ds, 1, 10, 5.0f);
         }},
        {"distances along the line: a 0 and a number below the first electrode; words and "
         "blank lines no point",
         {"abc;def", "0;50", "", "-3;50", "95;69"},
         [](const DataSet& ds)
         {
             // From distance 0 the ground rises 19 m over 95 m; electrode e stands 5 (e - 1) m
             // along it.
             const double slope = std::hypot(95.0, 19.0);
             for (int e = 1; e <= 20; ++e)
             {
                 EXPECT_EQ(ds.Elettrodi(e).Mark, 2) << e;
                 EXPECT_NEAR(ds.Elettrodi(e).Z, 50.0 + 19.0 * 5.0 * (e - 1) / slope, 1e-4) << e;
             }
         }},
    };
    for (const TopographyCase& c : cases)
    {
        for (const char* end : {"\r\n", "\n"})
        {
            SCOPED_TRACE(std::string(c.name) + (end[1] == 0 ? ", LF ends" : ", CR LF ends"));
            test::TempFolder folder;
            test::FakeEditWindow w;
            test::MakeLine(w.ds, 20, 5.0f);
            Load(w, folder, Lines(c.lines, end));
            c.check(w.ds);
            EXPECT_EQ(w.calls, (std::vector<std::string>{"AnalisiFile", "DisegnaTopografia(0)",
                                                         "DisegnaSezione"}));
            ASSERT_EQ(w.files.Requests().size(), 1u);
            EXPECT_EQ(w.files.Requests()[0].Title, "Open Topography Coordinate File (El, Z, ....)");
            EXPECT_EQ(w.files.Requests()[0].FilterIndex, 11);
        }
    }
}

// A roll-along window of electrodes 25..44 (5 m apart from X 120) given elevations by electrode
// number of the whole survey, electrode e at 100 + e.
void MakeWindow25To44(DataSet& ds)
{
    test::MakeLine(ds, 44, 5.0f);
    for (int e = 1; e <= 44; ++e)
    {
        ds.Elettrodi(e).Mark = 0;
    }
    ds.PrimoElettrodo = 25;
    ds.NumElettrodi = 20;
    ds.Elettrodi(25).Mark = 1;
    ds.Elettrodi(44).Mark = 1;
}

TEST(TopografiaTest, TwoNumberFilesByElectrodeNumberSkipThePointsOutsideTheWindow)
{
    std::vector<std::string> survey;
    for (int e = 1; e <= 44; ++e)
    {
        survey.push_back(std::to_string(e) + ";" + std::to_string(100 + e));
    }
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
        bool window25;
        std::function<void(const DataSet&)> check;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"the survey's file on electrodes 25..44", survey, true,
         [](const DataSet& ds)
         {
             for (int e = 25; e <= 44; ++e)
             {
                 EXPECT_EQ(ds.Elettrodi(e).Z, static_cast<float>(100 + e)) << e;
                 EXPECT_EQ(ds.Elettrodi(e).Mark, 2) << e;
             }
         },
         "Topography topo.txt read by electrode number: 20 of 44 points on electrodes 25 to 44, "
         "24 outside them skipped"},
        {"numbers beyond the last electrode of 1..20",
         {"1;100", "10;109", "20;99", "30;150", "45;170"},
         false,
         [](const DataSet& ds)
         {
             EXPECT_EQ(ds.Elettrodi(1).Z, 100.0f);
             EXPECT_EQ(ds.Elettrodi(10).Z, 109.0f);
             EXPECT_EQ(ds.Elettrodi(20).Z, 99.0f);
             EXPECT_EQ(ds.Elettrodi(10).Mark, 2);
             EXPECT_EQ(ds.Elettrodi(11).Mark, 0);
             ExpectSlope(ds, 10, 20, 5.0f);
         },
         "Topography topo.txt read by electrode number: 3 of 5 points on electrodes 1 to 20, 2 "
         "outside them skipped"},
        {"numbers of which none is an electrode of 1..20: distances",
         {"30;100", "125;119"},
         false,
         [](const DataSet& ds)
         {
             // The ground is flat at 100 before its first point, 30 m along.
             for (int e = 1; e <= 7; ++e)
             {
                 EXPECT_FLOAT_EQ(ds.Elettrodi(e).Z, 100.0f) << e;
             }
             const double slope = std::hypot(95.0, 19.0);
             EXPECT_NEAR(ds.Elettrodi(20).Z, 100.0 + 19.0 * (95.0 - 30.0) / slope, 1e-4);
         },
         "Topography topo.txt read as distances along the line, 2 points (its first column "
         "holds no electrode of 1 to 20)"},
        {"a 0 in the first column: distances",
         {"0;100", "95;100"},
         false,
         [](const DataSet& ds) { EXPECT_FLOAT_EQ(ds.Elettrodi(10).Z, 100.0f); },
         "Topography topo.txt read as distances along the line, 2 points (its first column "
         "holds a 0)"},
        {"a number that is not whole: distances",
         {"2.5;100", "95;100"},
         false,
         [](const DataSet& ds) { EXPECT_FLOAT_EQ(ds.Elettrodi(10).Z, 100.0f); },
         "Topography topo.txt read as distances along the line, 2 points (its first column "
         "holds a number that is not whole)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::FakeEditWindow w;
        if (c.window25)
        {
            MakeWindow25To44(w.ds);
        }
        else
        {
            test::MakeLine(w.ds, 20, 5.0f);
        }
        Load(w, folder, Lines(c.lines, "\r\n"));
        c.check(w.ds);
        ASSERT_FALSE(w.infoSB.empty());
        EXPECT_EQ(w.infoSB.back(), c.said);
    }
}

TEST(TopografiaTest, TwoNumberFilesStartingAtZeroHoldDistances)
{
    // 24 electrodes 1 m apart; the profile climbs 0.5 m per metre from 100 m at distance 0, so
    // electrode e, (e - 1) m along the ground, stands at 100 + 0.5 (e - 1) / sqrt(1.25).
    std::vector<std::string> profile;
    for (int d = 0; d <= 23; ++d)
    {
        // Written by hand: std::to_string would put the locale's decimal comma in the file.
        profile.push_back(std::to_string(d) + " " + std::to_string(100 + d / 2) +
                          (d % 2 == 1 ? ".5" : ""));
    }
    std::vector<std::string> headed = profile;
    headed.insert(headed.begin(), "Distance Elevation");
    const auto onTheProfile = [](const DataSet& ds)
    {
        for (int e = 1; e <= 24; ++e)
        {
            EXPECT_EQ(ds.Elettrodi(e).Mark, 2) << e;
            EXPECT_NEAR(ds.Elettrodi(e).Z, 100.0 + 0.5 * (e - 1) / std::sqrt(1.25), 1e-4) << e;
        }
    };
    const std::vector<TopographyCase> cases = {
        {"a first line \"0 100\"", profile, onTheProfile},
        {"a heading before \"0 100\"", headed, onTheProfile},
        {"electrode numbers after a heading",
         {"El Z", "1 100", "24 111.5"},
         [](const DataSet& ds)
         {
             EXPECT_EQ(ds.Elettrodi(1).Z, 100.0f);
             EXPECT_EQ(ds.Elettrodi(24).Z, 111.5f);
             EXPECT_EQ(ds.Elettrodi(1).Mark, 2);
             EXPECT_EQ(ds.Elettrodi(12).Mark, 0);
             EXPECT_NEAR(ds.Elettrodi(12).Z, 100.0 + 11.5 * 11.0 / 23.0, 1e-4);
         }},
    };
    for (const TopographyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::FakeEditWindow w;
        test::MakeLine(w.ds, 24, 1.0f);
        Load(w, folder, Lines(c.lines, "\r\n"));
        c.check(w.ds);
    }
}

TEST(TopografiaTest, FiveNumberFilesByDistanceAlongTheLine)
{
    test::TempFolder folder;
    // A zero fifth column: every point goes on the electrode of its place in the file.
    {
        test::FakeEditWindow w;
        test::MakeLine(w.ds, 20, 5.0f);
        std::vector<std::string> lines;
        for (int e = 1; e <= 20; ++e)
        {
            lines.push_back(std::to_string(e) + ";" + std::to_string(100 + e) + ";" +
                            std::to_string(200 + e) + ";" + std::to_string(300 + e) + ";0");
        }
        Load(w, folder, Lines(lines, "\r\n"));
        for (int e = 1; e <= 20; ++e)
        {
            const DatiElettrodo& el = w.ds.Elettrodi(e);
            EXPECT_EQ(el.Mark, 5) << e;
            EXPECT_EQ(el.X, 100 + e);
            EXPECT_EQ(el.YGeo, 100 + e);
            EXPECT_EQ(el.Y, 200 + e);
            EXPECT_EQ(el.XGeo, 200 + e);
            EXPECT_EQ(el.ZTerreno, 300.0f + e);
            EXPECT_EQ(el.Z, 300.0f + e);
            EXPECT_EQ(w.ds.ElettrodiRilievo(e).X, el.X);
        }
        EXPECT_TRUE(w.ds.CoordinateGeo);
    }
    // Points from 12 m on: electrodes 1..3 (0, 5, 10 m) lie before them and are cleared, and
    // nothing is interpolated; the others take the nearer point.
    {
        test::FakeEditWindow w;
        test::MakeLine(w.ds, 20, 5.0f);
        w.ds.Elettrodi(2).ZTerreno = 7.0f;
        w.ds.Elettrodi(9).NodoTopografia = 2;
        std::vector<std::string> lines;
        for (int d = 12; d <= 96; d += 6)
        {
            lines.push_back("0 " + std::to_string(d) + " 1 50 " + std::to_string(d));
        }
        Load(w, folder, Lines(lines, "\r\n"));
        for (int e = 1; e <= 3; ++e)
        {
            const DatiElettrodo& el = w.ds.Elettrodi(e);
            EXPECT_EQ(el.Mark, 0) << e;
            EXPECT_EQ(el.X, 0.0) << e;
            EXPECT_EQ(el.Z, 0.0f) << e;
        }
        EXPECT_EQ(w.ds.Elettrodi(2).ZTerreno, 7.0f);
        // Electrode 4 at 15 m lies halfway between 12 and 18: the later point.
        EXPECT_EQ(w.ds.Elettrodi(4).X, 18.0);
        EXPECT_EQ(w.ds.Elettrodi(5).X, 18.0);
        EXPECT_EQ(w.ds.Elettrodi(9).ZTerreno, 50.0f);
        EXPECT_EQ(w.ds.Elettrodi(9).Z, 0.0f);
        // The last electrode at 95 m takes the nearest point, 96 m.
        EXPECT_EQ(w.ds.Elettrodi(20).X, 96.0);
        EXPECT_EQ(w.ds.Elettrodi(20).Mark, 5);
    }
    // Fewer points than electrodes: no point is read beyond the file, and d(P) = d(U) needs
    // both points.
    {
        test::FakeEditWindow w;
        test::MakeLine(w.ds, 20, 5.0f);
        Load(w, folder, "1;0;0;9;0\r\n2;0;0;9;0\r\n");
        EXPECT_EQ(w.ds.Elettrodi(3).Mark, 0);
        EXPECT_EQ(w.ds.Elettrodi(19).Mark, 0);
        EXPECT_EQ(w.ds.Elettrodi(1).Mark, 5);
        // The empty piece after the last line end is point 3, at 0 m like the others.
        EXPECT_EQ(w.ds.Elettrodi(20).Mark, 5);
    }
}

TEST(TopografiaTest, BadFilesChangeNothing)
{
    test::TempFolder folder;
    for (const std::string& text :
         {std::string("1;2\r\n5;1e40\r\n"), std::string("1;1e400\r\n"), std::string()})
    {
        SCOPED_TRACE(text);
        test::FakeEditWindow w;
        test::MakeLine(w.ds, 20, 5.0f);
        w.ds.Elettrodi(5).Mark = 1;
        w.ds.Elettrodi(5).Z = 3.0f;
        Load(w, folder, text);
        EXPECT_EQ(w.ds.Elettrodi(5).Mark, text.empty() ? 0 : 1);
        if (!text.empty())
        {
            EXPECT_EQ(w.ds.Topografia.Upper(0), 1);
            EXPECT_TRUE(w.calls.empty());
        }
    }
    // A binary file reads leniently; a cancelled dialog or a missing file does nothing.
    test::FakeEditWindow w;
    test::MakeLine(w.ds, 20, 5.0f);
    Load(w, folder, std::string("\0\x01\xff\r\n\x7f;\x80\r\n", 10));
    EXPECT_EQ(w.calls.size(), 3u);
    w.calls.clear();
    w.files.Cancel();
    CaricaTopoGLinear(w);
    w.files.Choose({folder.File("missing.txt")});
    CaricaTopoGLinear(w);
    EXPECT_TRUE(w.calls.empty());
}

// Elevations alone keep each electrode as far from its neighbour along the ground as the
// cable put it: a file that would stand one higher above its neighbour than that is refused,
// naming the electrode, and nothing moves; a step as tall as the distance is taken.
TEST(TopografiaTest, ElevationsNoCableCanReachAreRefusedAndNothingMoves)
{
    test::TempFolder folder;
    struct Case
    {
        const char* text;
        const char* refusal; // "" when the file is taken
    };
    const std::vector<Case> cases = {
        // 9.5 m up over two steps of 3 m: 4.75 m per step.
        {"1;0\r\n3;9.5\r\n5;0\r\n",
         ": electrode 2 would stand 4.75 m above electrode 1, which is 3.0 m from it along the "
         "ground; the topography was not applied"},
        {"1;10\r\n2;10\r\n3;10\r\n4;10\r\n5;6.5\r\n",
         ": electrode 5 would stand 3.5 m below electrode 4, which is 3.0 m from it along the "
         "ground; the topography was not applied"},
        {"1;0\r\n2;3\r\n5;3\r\n", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        test::FakeEditWindow w;
        test::MakeLine(w.ds, 5, 3.0f);
        w.ds.Elettrodi(3).Mark = 1;
        const DataSet before = w.ds;
        Load(w, folder, c.text);
        if (*c.refusal == '\0')
        {
            EXPECT_EQ(w.infoSB, std::vector<std::string>{"Topography topo.txt read by electrode "
                                                         "number: 3 of 3 points on electrodes 1 "
                                                         "to 5"});
            EXPECT_EQ(w.ds.Elettrodi(2).Z, 3.0f);
            EXPECT_NEAR(w.ds.Elettrodi(2).X, 0.0, 1e-6);
            continue;
        }
        EXPECT_EQ(w.infoSB,
                  std::vector<std::string>{"Error Loading " + folder.File("topo.txt") + c.refusal});
        EXPECT_TRUE(w.calls.empty());
        EXPECT_EQ(w.ds.Topografia.Upper(0), before.Topografia.Upper(0));
        for (int e = 1; e <= 5; ++e)
        {
            EXPECT_EQ(w.ds.Elettrodi(e).X, before.Elettrodi(e).X) << e;
            EXPECT_EQ(w.ds.Elettrodi(e).Z, before.Elettrodi(e).Z) << e;
            EXPECT_EQ(w.ds.Elettrodi(e).ZB, before.Elettrodi(e).ZB) << e;
            EXPECT_EQ(w.ds.Elettrodi(e).Mark, before.Elettrodi(e).Mark) << e;
        }
    }
}

TEST(TopografiaTest, OlderFilesReachNoElectrode)
{
    test::TempFolder folder;
    test::FakeEditWindow w;
    test::MakeLine(w.ds, 5, 2.0f);
    w.ds.Elettrodi(5).Z = 1.2f;
    w.ds.Elettrodi(3).Mark = 1;
    w.files.Choose({folder.Write("old.txt", "\r\n3 40\r\n  \r\n4 41\n")});
    CaricaTopoG(w);
    EXPECT_EQ(w.files.Requests()[0].Title, "Open Topography File");
    EXPECT_EQ(w.ds.Topografia(0, 0), 0.0f);
    EXPECT_EQ(w.ds.Topografia(1, 1), 3.0f);
    EXPECT_EQ(w.ds.Topografia(2, 1), 4.0f);
    EXPECT_EQ(w.ds.Topografia(2, 2), 41.0f);
    EXPECT_EQ(w.ds.Topografia(3, 1), 0.0f);
    EXPECT_EQ(w.ds.Topografia.Upper(1), 2);
    EXPECT_EQ(w.ds.Elettrodi(3).Mark, 0);
    EXPECT_EQ(w.ds.Elettrodi(3).Z, 0.6f);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"AnalisiFile", "DisegnaTopografia(0)"}));
}

TEST(TopografiaTest, SteepSegmentsKeepTheirAbscissaeAndTheRunGoesOn)
{
    DataSet ds(0);
    test::MakeLine(ds, 6, 2.0f);
    ds.Topografia.Redim(0, 0, 0, 4);
    ds.Topografia(0, 0) = 2.0f;
    ds.Elettrodi(3).Mark = 2;
    ds.Elettrodi(3).Z = 10.0f;
    ds.Elettrodi(6).Z = 13.0f;
    EXPECT_TRUE(InterpolaTopografia(ds));
    // 10 m up in two steps of 2 m: X stays, Z on the straight line.
    EXPECT_EQ(ds.Elettrodi(2).X, 2.0);
    EXPECT_EQ(ds.Elettrodi(3).X, 4.0);
    EXPECT_EQ(ds.Elettrodi(2).Z, 5.0f);
    // The next segment: 3 m up over 6 m along the ground.
    EXPECT_NEAR(ds.Elettrodi(6).X, 4.0 + std::sqrt(27.0), 1e-5);
    EXPECT_EQ(ds.Elettrodi(5).Z, 12.0f);
    EXPECT_EQ(ds.QuotaMassima, 13.0f);
    EXPECT_EQ(ds.Elettrodi(6).ZTerreno, 13.0f);
    EXPECT_NEAR(ds.LimitiDati(8), 4.0 + std::sqrt(27.0), 1e-5);

    // Horizontal distances (C = 3) and map positions (C = 4) by their own rules.
    ds.Topografia(0, 0) = 4.0f;
    ds.Elettrodi(6).X = 10.0;
    ds.Elettrodi(6).Y = 3.0;
    EXPECT_TRUE(InterpolaTopografia(ds));
    EXPECT_EQ(ds.Elettrodi(4).X, 6.0);
    EXPECT_EQ(ds.Elettrodi(5).Y, 2.0);
    EXPECT_EQ(ds.Elettrodi(5).Z, 12.0f);
    ds.Topografia(0, 0) = 3.0f;
    ds.Elettrodi(6).X = 9.0;
    EXPECT_TRUE(InterpolaTopografia(ds));
    EXPECT_NEAR(ds.Elettrodi(6).X, 4.0 + 4.0, 1e-6);

    // One electrode, or none: nothing.
    DataSet single(0);
    test::MakeLine(single, 1, 2.0f);
    single.QuotaMassima = 7.0f;
    EXPECT_TRUE(InterpolaTopografia(single));
    EXPECT_EQ(single.QuotaMassima, 7.0f);
}

// A line laid 4 m apart in plan over a hill with a flat top, 5 or 4 m apart along the
// ground: its own elevations loaded again leave it where it stands; new elevations move the
// electrodes in plan but keep them as far apart along the ground as the cable holds them.
TEST(TopografiaTest, ElevationsKeepEachElectrodesDistanceAlongTheGround)
{
    const float hill[] = {0.0f, 3.0f, 3.0f, 3.0f, 0.0f};
    const auto line = [&](test::FakeEditWindow& w)
    {
        test::MakeLine(w.ds, 5, 4.0f);
        for (int e = 1; e <= 5; ++e)
        {
            w.ds.Elettrodi(e).Z = hill[e - 1];
            w.ds.Elettrodi(e).ZTerreno = hill[e - 1];
        }
        // The mean step along the ground, as the analysis gives it.
        w.ds.PassoMedio = 4.5f;
    };
    test::TempFolder folder;
    test::FakeEditWindow same;
    line(same);
    Load(same, folder, Lines({"1 0", "2 3", "3 3", "4 3", "5 0"}, "\r\n"));
    for (int e = 1; e <= 5; ++e)
    {
        EXPECT_EQ(same.ds.Elettrodi(e).X, 4.0 * (e - 1)) << e;
        EXPECT_EQ(same.ds.Elettrodi(e).Z, hill[e - 1]) << e;
    }
    EXPECT_EQ(same.ds.LimitiDati(8), 16.0f);

    // Only the ends, both at 0: the cable lies flat, its 18 m along the ground now in plan.
    test::FakeEditWindow flat;
    line(flat);
    Load(flat, folder, Lines({"1 0", "5 0"}, "\r\n"));
    for (int e = 1; e <= 5; ++e)
    {
        EXPECT_NEAR(flat.ds.Elettrodi(e).X, 4.5 * (e - 1), 1e-5) << e;
        EXPECT_EQ(flat.ds.Elettrodi(e).Z, 0.0f) << e;
    }

    // The interpolation alone takes the mean step: 6 m along the ground, 3 m up, level, down.
    test::FakeEditWindow mean;
    line(mean);
    EXPECT_EQ(GroundDistances(mean.ds), (std::vector<double>{0.0, 5.0, 9.0, 13.0, 18.0}));
    mean.ds.PassoMedio = 6.0f;
    mean.ds.Topografia.Redim(0, 0, 0, 4);
    mean.ds.Topografia(0, 0) = 2.0f;
    for (int e = 1; e <= 5; ++e)
    {
        mean.ds.Elettrodi(e).Mark = 2;
    }
    EXPECT_TRUE(InterpolaTopografia(mean.ds));
    EXPECT_NEAR(mean.ds.Elettrodi(5).X, 2.0 * std::sqrt(27.0) + 12.0, 1e-5);
}

TEST(TopografiaTest, ResetsToAFlatLineAndToARegularLayout)
{
    test::FakeEditWindow w;
    test::MakeLine(w.ds, 5, 3.0f);
    for (int e = 1; e <= 5; ++e)
    {
        w.ds.Elettrodi(e).Z = 102.5f - e;
        w.ds.Elettrodi(e).ZTerreno = 102.5f;
        w.ds.Elettrodi(e).Mark = 2;
    }
    w.ds.Elettrodi(1).Z = 102.5f;
    w.ds.Elettrodi(1).ZB = 98.0f;
    w.ds.QuotaMassima = 102.5f;
    ResetTopografia(w);
    for (int e = 1; e <= 5; ++e)
    {
        const DatiElettrodo& el = w.ds.Elettrodi(e);
        EXPECT_EQ(el.Z, 0.0f);
        EXPECT_EQ(el.ZTerreno, 0.0f);
        EXPECT_EQ(el.ZB, 4.5f);
        EXPECT_EQ(el.X, 3.0 * (e - 1));
        EXPECT_EQ(el.Mark, e == 1 || e == 5 ? 2 : 0);
    }
    EXPECT_EQ(w.ds.LimitiDati(8), 12.0f);
    EXPECT_EQ(w.ds.QuotaMassima, 102.5f);
    EXPECT_EQ(w.infoSB, std::vector<std::string>{"Topography Reset"});
    EXPECT_EQ(w.calls, (std::vector<std::string>{"AnalisiFile", "DisegnaTopografia(0)"}));

    // Two boreholes, the second marked 2 and starting one spacing lower.
    DataSet ds(0);
    test::MakeLine(ds, 16, 1.0f);
    ds.DatiSuperficie = false;
    ds.DatiCrossHole = true;
    ReSetCoordinateElettrodi(ds);
    for (int e = 1; e <= 16; ++e)
    {
        const DatiElettrodo& el = ds.Elettrodi(e);
        EXPECT_EQ(el.X, e <= 8 ? 0.0 : 15.0) << e;
        EXPECT_EQ(el.Z, e <= 8 ? 1.0f - e : 8.0f - e) << e;
        EXPECT_EQ(el.InForo, e <= 8 ? 1 : 2) << e;
        EXPECT_EQ(el.Mark, static_cast<int>(std::set<int>{1, 8, 9, 16}.count(e))) << e;
    }
    ds.DatiSuperficie = true;
    ds.DatiCrossHole = false;
    ReSetCoordinateElettrodi(ds);
    EXPECT_EQ(ds.Elettrodi(16).X, 15.0);
    EXPECT_EQ(ds.Elettrodi(16).Z, 0.0f);
    EXPECT_EQ(ds.Elettrodi(12).InForo, 1);
}

// The RB2 line (72 flat electrodes 3 m apart) loaded and analysed, in a window whose
// analysis is AnalisiFile.
void LoadRb2(test::FakeEditWindow& w)
{
    w.RealAnalysis = true;
    w.ds.FileDati =
        (test::SamplesFolder() / "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin").string();
    ScriptedPrompts prompts;
    prompts.AnswerInput("3");
    ASSERT_EQ(LeggiFile(w.ds, prompts).Status, LoadStatus::Loaded);
    ASSERT_TRUE(resivo::AnalisiFile(w.ds, w.factors));
    ASSERT_EQ(w.ds.UltimoElettrodo, 72);
}

std::string Rb2TopographyPath()
{
    return (test::SamplesFolder() / "syscal-bin/reda_testing-RB2_example/RB2_topo.txt").string();
}

TEST(TopografiaTest, TheRealTopographyFileAsItStands)
{
    RESIVO_REQUIRE_SAMPLES();
    test::FakeEditWindow w;
    LoadRb2(w);
    w.files.Choose({Rb2TopographyPath()});
    CaricaTopoGLinear(w);
    EXPECT_EQ(w.ds.Topografia(0, 0), 2.0f);
    // Its lines are (distance, elevation), the distances not whole: the profile of the
    // ground, along which the electrodes stand 3 m apart, so point k is electrode k.
    const std::vector<std::string> lines = SplitFileLines(ReadFileBytes(Rb2TopographyPath()));
    ASSERT_GE(lines.size(), 72u);
    for (int e = 1; e <= 72; ++e)
    {
        const DatiElettrodo& el = w.ds.Elettrodi(e);
        EXPECT_EQ(el.Mark, 2) << e;
        EXPECT_EQ(el.ZTerreno, el.Z) << e;
        EXPECT_NEAR(el.Z, CampoNumerico(lines[static_cast<std::size_t>(e - 1)], "", 2), 0.02) << e;
    }
    EXPECT_NEAR(w.ds.Elettrodi(72).Z, 50.8, 1e-4);
    EXPECT_NEAR(w.ds.QuotaMassima, 50.8, 1e-4);
    EXPECT_NEAR(w.ds.Elettrodi(72).X, 203.31, 0.5);
}

TEST(TopografiaTest, AFieldThatIsNotWhollyANumberRefusesTheFileWithItsLine)
{
    for (const std::string& text :
         {std::string("1;100\r\n12;1,2\r\n"), std::string("1;100\r\n12;1.2x\r\n")})
    {
        SCOPED_TRACE(text);
        test::TempFolder folder;
        test::FakeEditWindow w;
        test::MakeLine(w.ds, 20, 5.0f);
        w.ds.Elettrodi(5).Mark = 1;
        const DataSet before = w.ds;
        Load(w, folder, text);
        ASSERT_EQ(w.infoSB.size(), 1u);
        EXPECT_EQ(
            w.infoSB[0].rfind("Error Loading " + folder.File("topo.txt") + ": line 2, field 2", 0),
            0u)
            << w.infoSB[0];
        EXPECT_TRUE(w.calls.empty());
        EXPECT_EQ(w.ds.Elettrodi(5).Mark, 1);
        EXPECT_EQ(w.ds.Elettrodi(12).Z, before.Elettrodi(12).Z);
        EXPECT_EQ(w.ds.Topografia.Upper(0), before.Topografia.Upper(0));
    }
}

TEST(TopografiaTest, TheRealTopographyByElectrodeNumber)
{
    RESIVO_REQUIRE_SAMPLES();
    test::FakeEditWindow w;
    LoadRb2(w);
    const std::vector<std::string> lines = SplitFileLines(ReadFileBytes(Rb2TopographyPath()));
    ASSERT_EQ(lines.size(), 72u);
    std::string text;
    std::vector<double> distances;
    std::vector<float> elevations;
    for (std::size_t k = 0; k < lines.size(); ++k)
    {
        distances.push_back(CampoNumerico(lines[k], "", 1));
        elevations.push_back(static_cast<float>(CampoNumerico(lines[k], "", 2)));
        text += std::to_string(k + 1) + ";" + lines[k].substr(lines[k].find('\t') + 1) + "\r\n";
    }
    test::TempFolder folder;
    Load(w, folder, text);
    for (int e = 1; e <= 72; ++e)
    {
        const DatiElettrodo& el = w.ds.Elettrodi(e);
        EXPECT_EQ(el.Mark, 2) << e;
        EXPECT_EQ(el.Z, elevations[static_cast<std::size_t>(e - 1)]) << e;
        EXPECT_NEAR(el.X, distances[static_cast<std::size_t>(e - 1)], 0.01) << e;
    }
    EXPECT_NEAR(w.ds.Elettrodi(72).X, 203.31, 0.01);
    EXPECT_EQ(w.ds.LimitiDati(7), 0.0f);
    EXPECT_NEAR(w.ds.LimitiDati(8), 203.31, 0.01);
    EXPECT_EQ(w.ds.LimitiDati(9), 0.0f);
    EXPECT_NEAR(w.ds.LimitiDati(10), 50.8, 1e-5);
    EXPECT_NEAR(w.ds.QuotaMassima, 50.8, 1e-5);
    EXPECT_EQ(w.ds.PassoMedio, 3.0f);
}

} // namespace
} // namespace resivo
