/*
 * Loads a text file of surveyed points onto a line's electrodes and checks what reaches the data
 * set and the window. Each case builds a FakeEditWindow, stores the survey in MemoryFiles under
 * the path that the faked file dialog will return, calls CaricaGPS, then reads back the
 * electrodes, the recorded window calls and the info lines. The dialog's answer has to be queued
 * before the call. The parser, ReadGpsPoints, is also tested by itself on the same sample lines.
 */
#include "dataset/CaricaGPS.h"

#include "FakeEditWindow.h"
#include "common/NumberText.h"
#include "import/SyscalStandardReader.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

const std::vector<std::string> kGpsLines = {
    "header",
    "1 500000 4980000 0",
    "24 500068.15 4980000 7.3",
    "48 500135.14 4980000 33.07",
    "72 500203.31 4980000 50.8",
    "80 1 2 3 4",
};

// The terminator follows the last line too, so the text does not end on a number.
std::string Joined(const std::string& end)
{
    std::string text;
    for (const std::string& line : kGpsLines)
    {
        text += line + end;
    }
    return text;
}

// The RB2 line read by the standard binary reader at 3 m and analysed.
void LoadRB2(test::FakeEditWindow& w)
{
    w.ds.FileDati =
        (test::SamplesFolder() / "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin").string();
    w.prompts.AnswerInput("3");
    // The ASSERT macros need a function that returns void, and a failure leaves only this helper:
    // the calling test runs on and has to check the line for itself.
    ASSERT_EQ(LeggiBin2(w.ds, w.prompts).Status, LoadStatus::Loaded) << w.ds.InfoSBPanel1;
    w.RealAnalysis = true;
    ASSERT_TRUE(w.AnalisiFile());
    // Drops what the setup recorded, so that a test can compare the whole list with the calls
    // CaricaGPS makes.
    w.calls.clear();
}

TEST(CaricaGPSTest, SurveyedElectrodesAndTheRestInterpolated)
{
    RESIVO_REQUIRE_SAMPLES();
    for (const std::string end : {"\r\n", "\n"})
    {
        // The length, 2 or 1, tells which line ending failed without printing control characters.
        SCOPED_TRACE(end.size());
        test::FakeEditWindow w;
        LoadRB2(w);
        ASSERT_EQ(w.ds.UltimoElettrodo, 72);
        MemoryFiles files;
        files.Files["/gps/line.txt"] = Joined(end);
        w.files.Choose({"/gps/line.txt"});
        CaricaGPS(w, files);

        const auto& request = w.files.Requests().at(0);
        EXPECT_EQ(request.Title, "Open GPS File (n., UTMx, UTMy, Z, ....)");
        // Equal to the number of filters, so with filters numbered from 1 the last one is
        // preselected.
        EXPECT_EQ(request.FilterIndex, static_cast<int>(request.Filters.size()));
        EXPECT_EQ(w.calls, (std::vector<std::string>{"AnalisiFile", "DisegnaTopografia(0)",
                                                     "DisegnaSezione"}));
        // The easting and northing are the map position; the line runs along the surveyed
        // points from electrode 1's X (0), so X is the easting less 500000 on this track.
        struct Surveyed
        {
            int e;
            double east;
            float z;
        };
        for (const Surveyed& s : {Surveyed{1, 500000.0, 0.0f}, Surveyed{24, 500068.15, 7.3f},
                                  Surveyed{48, 500135.14, 33.07f}, Surveyed{72, 500203.31, 50.8f}})
        {
            SCOPED_TRACE(s.e);
            const DatiElettrodo& el = w.ds.Elettrodi(s.e);
            EXPECT_NEAR(el.XGeo, s.east, 1e-6);
            EXPECT_NEAR(el.YGeo, 4980000.0, 1e-6);
            EXPECT_NEAR(el.X, s.east - 500000.0, 1e-6);
            EXPECT_EQ(el.Y, 0.0);
            EXPECT_NEAR(el.Z, s.z, 1e-4);
            EXPECT_EQ(el.Mark, 4);
        }
        // These are the direct neighbours of the surveyed electrodes, where a mark set one place
        // off would show.
        for (const int e : {2, 23, 25, 47, 49, 71})
        {
            EXPECT_EQ(w.ds.Elettrodi(e).Mark, 0) << e;
        }
        // Electrode 36 is midway between 24 and 48. Only the bounds are required, not the
        // straight-line mean of 20.185, so the shape of the elevation curve stays open.
        const float z36 = w.ds.Elettrodi(36).Z;
        EXPECT_GT(z36, 7.3f);
        EXPECT_LT(z36, 33.07f);
        // Between two surveyed electrodes the map positions lie evenly on the straight line.
        EXPECT_NEAR(w.ds.Elettrodi(30).XGeo, 500068.15 + (500135.14 - 500068.15) / 4.0, 1e-6);
        EXPECT_NEAR(w.ds.Elettrodi(30).X, 68.15 + (135.14 - 68.15) / 4.0, 1e-6);
        EXPECT_EQ(w.infoSB.back(), "Topography line.txt read as map positions by electrode "
                                   "number: 4 of 5 points on electrodes 1 to 72, 1 outside them "
                                   "skipped; the electrodes lie along the line as far apart as "
                                   "their map positions");
    }
}

// RB2's electrodes surveyed 2.5 m apart on a bearing of 30 degrees north of east from
// (500000, 5000000): each electrode's map position is its easting and its northing, in that
// order, as the exports offer and read them.
TEST(CaricaGPSTest, EastingsAndNorthingsAreTheElectrodesMapPositions)
{
    RESIVO_REQUIRE_SAMPLES();
    test::FakeEditWindow w;
    LoadRB2(w);
    const double east = 2.5 * std::cos(std::numbers::pi / 6.0);
    const double north = 2.5 * std::sin(std::numbers::pi / 6.0);
    std::string text;
    for (int e = 1; e <= 72; ++e)
    {
        // Two decimals move a coordinate by up to 0.005, which is why the map positions below are
        // allowed 0.0051. X depends on both rounded coordinates and gets 0.011; for electrode 72
        // it should be 71 * 2.5 = 177.5.
        text += std::to_string(e) + " " + FormatPattern(500000.0 + east * (e - 1), "0.00") + " " +
                FormatPattern(5000000.0 + north * (e - 1), "0.00") + " 100.00\r\n";
    }
    MemoryFiles files;
    files.Files["/gps/rb2.txt"] = text;
    w.files.Choose({"/gps/rb2.txt"});
    CaricaGPS(w, files);
    for (const int e : {1, 36, 72})
    {
        SCOPED_TRACE(e);
        const DatiElettrodo& el = w.ds.Elettrodi(e);
        // Written to the centimetre, kept to the centimetre.
        EXPECT_NEAR(el.XGeo, 500000.0 + east * (e - 1), 0.0051);
        EXPECT_NEAR(el.YGeo, 5000000.0 + north * (e - 1), 0.0051);
        EXPECT_NEAR(el.X, 2.5 * (e - 1), 0.011);
        EXPECT_EQ(el.Y, 0.0);
    }
}

TEST(CaricaGPSTest, TheBottomsFollowTheSurveyedElevations)
{
    // A flat line whose bottoms lie 5.75 m down; the fixes put it 100 to 102.5 m high.
    for (const bool set : {true, false})
    {
        SCOPED_TRACE(set);
        test::FakeEditWindow w;
        test::MakeLine(w.ds, 10, 1.0f);
        w.ds.PrimoElettrodo = 1;
        w.ds.UltimoElettrodo = 10;
        for (int e = 1; e <= 10; ++e)
        {
            w.ds.Elettrodi(e).ZB = -5.75f;
        }
        // Decides whether the bottoms move with the surface. Electrode 10 rises to 102.5, so its
        // bottom goes to 96.75 when this is set and stays at -5.75 when it is not.
        w.ds.QuotaFondoImpostata = set;
        MemoryFiles files;
        files.Files["/g.txt"] = "1 500000 4980000 100\r\n10 500009 4980000 102.5\r\n";
        w.files.Choose({"/g.txt"});
        CaricaGPS(w, files);
        for (int e = 1; e <= 10; ++e)
        {
            const DatiElettrodo& el = w.ds.Elettrodi(e);
            EXPECT_GE(el.Z, 100.0f) << e;
            // Bottoms never set stay as they were.
            EXPECT_NEAR(el.ZB, set ? el.Z - 5.75f : -5.75f, 1e-4) << e;
        }
    }
}

TEST(CaricaGPSTest, OnlyLinesOfTwoToFourFieldsArePoints)
{
    const Array2<double> points = ReadGpsPoints(Joined("\n"));
    // Row 0 is kept for a count and the six lines take rows 1 to 6, whether or not they are
    // points: the header in row 1 and the five-field line in row 6 read as 0.
    ASSERT_EQ(points.Upper(0), 7);
    EXPECT_FLOAT_EQ(points.At(0, 0), 4.0f);
    EXPECT_FLOAT_EQ(points.At(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(points.At(3, 4), 7.3f);
    EXPECT_FLOAT_EQ(points.At(6, 1), 0.0f);
    // One point of two fields gives 2 here, so the cell holds the number of fields, not of points.
    EXPECT_FLOAT_EQ(ReadGpsPoints("3 10\r\n").At(0, 0), 2.0f);
    // The array holds doubles, yet a value beyond the range of a single, about 3.4e38, is refused.
    EXPECT_THROW(ReadGpsPoints("3 1e40 2 1"), RuntimeError);
}

TEST(CaricaGPSTest, FailuresAndOddNumbersChangeNothingBadly)
{
    struct Case
    {
        const char* what;
        const char* text; // null: the file is missing
        bool loads;
    };
    // An unreadable file or number stops the load, whereas an electrode number that is not on the
    // line only loses its own point and the load still completes.
    for (const Case& c : {Case{"missing file", nullptr, false},
                          Case{"number beyond a single", "5 1e40 0 0\r\n", false},
                          Case{"electrode beyond 16 bits", "70000 1 2 3\r\n", true},
                          Case{"electrode outside the line", "-4 1 2 3\r\n99 1 2 3\r\n", true}})
    {
        SCOPED_TRACE(c.what);
        test::FakeEditWindow w;
        test::MakeLine(w.ds, 10, 5.0f);
        w.ds.PrimoElettrodo = 1;
        w.ds.UltimoElettrodo = 10;
        // Serves as a tracer: a completed load resets this mark to 0, and a failed one must leave
        // it at 1.
        w.ds.Elettrodi(5).Mark = 1;
        MemoryFiles files;
        if (c.text != nullptr)
        {
            files.Files["/g.txt"] = c.text;
        }
        w.files.Choose({"/g.txt"});
        CaricaGPS(w, files);
        if (c.loads)
        {
            EXPECT_EQ(w.calls.size(), 3u);
            EXPECT_EQ(w.ds.Elettrodi(5).Mark, 0);
            // Nine steps of 5: with no usable point the electrodes keep their spacing.
            EXPECT_DOUBLE_EQ(w.ds.Elettrodi(10).X, 45.0);
        }
        else
        {
            EXPECT_TRUE(w.calls.empty());
            ASSERT_EQ(w.infoSB.size(), 1u);
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix and leaves the reason after it free.
            EXPECT_EQ(w.infoSB[0].rfind("Error Loading /g.txt: ", 0), 0u) << w.infoSB[0];
            EXPECT_EQ(w.ds.Elettrodi(5).Mark, 1);
        }
    }
    test::FakeEditWindow cancelled;
    cancelled.files.Cancel();
    CaricaGPS(cancelled);
    EXPECT_TRUE(cancelled.calls.empty());
}

} // namespace
} // namespace resivo
