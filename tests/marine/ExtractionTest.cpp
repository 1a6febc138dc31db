#include "marine/Extraction.h"

#include "common/NumberText.h"

#include "dataset/AnalisiFile.h"
#include "import/ImportTestSupport.h"
#include "import/SyscalBinReader.h"
#include "marine/Cable.h"
#include "marine/MarineAnalysis.h"
#include "marine/MarineReaders.h"
#include "marine/MarineTestSupport.h"
#include "marine/Selection.h"
#include "marine/UtmZone.h"
#include "shell/FattoriProfondita.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace resivo
{
namespace
{

using test::AppendDatum;
using test::FloatAt;
using test::Int16At;
using test::Slurp;
using test::TempFolder;

const FixedClock kClock({2026, 12, 14, 9, 5, 7});

// Datum 1 at 45 N 9.1 E; easting 507881.53, northing 4982955.34 in zone 32.
constexpr double kLat = 45.0;
constexpr double kLon = 9.1;

// A survey in decimal degrees, zone 32, with the cable C1 0, C2 5, E1..E11 10, 15 ... 60.
// Every datum has I 0.5, V 0.25 and Rho 100.5 on every channel.
struct Survey
{
    MarineState state = test::NewMarineState();
    ScriptedPrompts prompts;
    TempFolder folder;
    FileOutOptions options;

    Survey()
    {
        state.ConvertitoreGeo->SetLatLonFormat("D.DDDD");
        state.ConvertitoreGeo->SetUTMzone(32);
        state.PosizioniCavo[kCableC1] = 0.0f;
        state.PosizioniCavo[kCableC2] = 5.0f;
        for (int e = 1; e <= 11; ++e)
        {
            state.PosizioniCavo[e] = 5.0f + 5.0f * static_cast<float>(e);
        }
        options.FileOutTxt = folder.File("root");
    }

    // UTM position of a latitude and longitude through the survey's converter.
    std::pair<double, double> Utm(double lat, double lon)
    {
        MarineGeoGeo& geo = *state.ConvertitoreGeo;
        geo.SetLat(PlainText(lat));
        geo.SetLon(PlainText(lon));
        geo.Geo2UTM();
        return {geo.UTMx(), geo.UTMy()};
    }

    // Adds a datum `east` and `north` metres from datum 1's place (45 N 9.1 E), its latitude
    // and longitude found by Newton steps on the converter's own projection.
    DatoMisura& Add(double east = 0.0, double north = 0.0, float depth = 0.0f)
    {
        const auto [x0, y0] = Utm(kLat, kLon);
        double lat = kLat;
        double lon = kLon;
        for (int step = 0; step < 4 && (east != 0.0 || north != 0.0); ++step)
        {
            const double h = 1e-5;
            const auto [x, y] = Utm(lat, lon);
            const auto [xLat, yLat] = Utm(lat + h, lon);
            const auto [xLon, yLon] = Utm(lat, lon + h);
            const double a = (xLat - x) / h, b = (xLon - x) / h;
            const double c = (yLat - y) / h, d = (yLon - y) / h;
            const double ex = x0 + east - x, ey = y0 + north - y;
            const double det = a * d - b * c;
            lat += (d * ex - b * ey) / det;
            lon += (a * ey - c * ex) / det;
        }
        DatoMisura& d = AppendDatum(state, lat, lon, depth);
        d.Corrente1 = 0.5f;
        d.Corrente2 = -0.5f;
        for (int j = 1; j <= kMarineChannels; ++j)
        {
            d.Tensione1[j] = 0.5f;
            d.RhoCanale[j] = 100.5f;
        }
        return d;
    }

    void Select(std::int32_t a, std::int32_t b)
    {
        AzzeraSelezione(state);
        PassoSelezione(state, MarkerKind::Data, a);
        PassoSelezione(state, MarkerKind::Data, b);
    }

    // Saves with the two offsets typed.
    SaveOutResult Save(const std::string& cable = "2", const std::string& echo = "0")
    {
        prompts.AnswerInput(cable);
        prompts.AnswerInput(echo);
        return SalvaEstrattoFile(state, options, prompts, kClock);
    }

    std::string Out(const std::string& extension) const
    {
        return Slurp(options.FileOutTxt + extension);
    }
    bool Exists(const std::string& extension) const
    {
        return std::filesystem::exists(options.FileOutTxt + extension);
    }
};

TEST(ExtractionTest, NoCompleteSelectionSavesNothing)
{
    Survey s;
    s.Add();
    s.options.BinChk = true;
    s.state.StatoSelezione = 1;
    EXPECT_EQ(SalvaEstrattoFile(s.state, s.options, s.prompts, kClock).Message,
              "No points selected");
    ASSERT_EQ(s.prompts.History().size(), 1u);
    EXPECT_EQ(s.prompts.History()[0].title, "");
    EXPECT_FALSE(s.Exists(".bin"));
}

struct RefusalCase
{
    const char* e1;
    const char* e2;
    bool gps;
    bool sameC;
    const char* says;
};

TEST(ExtractionTest, ABadSelectionOrCableIsRefusedBeforeAnythingIsWritten)
{
    const std::vector<RefusalCase> cases = {
        {"0", "2", false, false, "First extreme \"0\" is not a datum (1 to 3)"},
        {"-5", "2", false, false, "First extreme"},
        {"1e9", "2", false, false, "First extreme"},
        {"abc", "2", false, false, "First extreme"},
        {"1e400", "2", false, false, "First extreme"},
        {"1", "4", false, false, "Second extreme \"4\" is not a datum (1 to 3)"},
        {"1", "3", true, false, "First extreme picked on a GPS point"},
        {"1", "3", false, true, "C1 and C2 are at the same place"},
    };
    for (const RefusalCase& c : cases)
    {
        Survey s;
        s.Add();
        s.Add(5.0);
        s.Add(10.0);
        s.options.BinChk = s.options.TxtChk = s.options.EchoZChk = true;
        s.state.StatoSelezione = 2;
        s.state.E1Txt = c.e1;
        s.state.E2txt = c.e2;
        s.state.PrimoLbl.Kind = c.gps ? MarkerKind::Gps : MarkerKind::Data;
        if (c.sameC)
        {
            s.state.PosizioniCavo[kCableC2] = 0.0f;
        }
        const SaveOutResult r = SalvaEstrattoFile(s.state, s.options, s.prompts, kClock);
        EXPECT_EQ(r.Message.rfind(c.says, 0), 0u) << c.e1 << " " << r.Message;
        EXPECT_TRUE(r.Written.empty());
        EXPECT_TRUE(std::filesystem::is_empty(s.folder.Path())) << c.e1;
        ASSERT_EQ(s.prompts.History().size(), 1u) << "no offset asked";
    }
}

TEST(ExtractionTest, ElectrodeGridFromTheCableAndTheDistance)
{
    Survey s;
    s.Add();
    s.Add(7.0);
    s.Select(1, 2);
    const SaveOutResult r = s.Save("2", "0");
    EXPECT_TRUE(r.Message.empty());
    const auto& records = s.state.DatiEstratti;
    ASSERT_EQ(records.Upper(), 20);
    for (int j = 1; j <= 10; ++j)
    {
        const SyscalRecordFields& f = records.At(j);
        EXPECT_EQ(f.ArrayCode, 9);
        EXPECT_EQ(
            f.X, (std::array<float, 4>{2.0f, 7.0f, 12.0f + 5.0f * (j - 1), 17.0f + 5.0f * (j - 1)}))
            << j;
        EXPECT_EQ(f.Y, (std::array<float, 4>{}));
        EXPECT_EQ(f.Z, (std::array<float, 4>{}));
        EXPECT_EQ(f.I, 0.5f);
        EXPECT_EQ(f.V, 0.25f);
        EXPECT_EQ(f.Rho, 100.5f);
        EXPECT_EQ(f.Counter, j);
    }
    EXPECT_EQ(records.At(11).X[0], 7.0f);
    EXPECT_EQ(records.At(11).X[1], 12.0f);
    EXPECT_EQ(records.At(11).X[2], 17.0f);

    // The offset keeps its value as the next default; a second save does not accumulate.
    EXPECT_EQ(s.prompts.History()[0].text, "Set Cable Offset Value ");
    EXPECT_EQ(s.prompts.History()[0].title, "Distance of the first floating Electrode from Syscal");
    EXPECT_EQ(s.prompts.History()[1].title, "Distance of EchoSounder from Syscal");
    s.Save("0", "0");
    EXPECT_EQ(s.prompts.History()[2].defaultText, "2");
    EXPECT_EQ(s.state.DatiEstratti.At(1).X[0], 0.0f);
}

// Data 20 m apart on the ground are 19.99 m apart in UTM (the projection's scale): each moves
// the cable by four 5 m steps, so C1 of datum k stands at 20 (k - 1) m and the line ends 160 m
// along, where E11 of datum 6 is. The map position each record carries lies as far from the
// first datum's as its C1 from the first C1, within half a step.
TEST(ExtractionTest, ADistanceJustShortOfWholeStepsMovesTheCableByTheNearestSteps)
{
    Survey s;
    for (int k = 0; k < 6; ++k)
    {
        s.Add(19.99 * k);
    }
    s.Select(1, 6);
    ASSERT_TRUE(s.Save("0", "0").Message.empty());
    const SyscalRecordFields& first = s.state.DatiEstratti.At(1);
    for (int k = 1; k <= 6; ++k)
    {
        const SyscalRecordFields& channel1 = s.state.DatiEstratti.At((k - 1) * 10 + 1);
        EXPECT_EQ(channel1.X[0], 20.0f * static_cast<float>(k - 1)) << k;
        EXPECT_EQ(channel1.X[2], 20.0f * static_cast<float>(k - 1) + 10.0f) << k;
        const double onTheMap = std::hypot(static_cast<double>(channel1.XGeo) - first.XGeo,
                                           static_cast<double>(channel1.YGeo) - first.YGeo);
        EXPECT_NEAR(onTheMap, 19.99 * (k - 1), 0.5) << k;
        EXPECT_NEAR(channel1.X[0] - first.X[0], onTheMap, 2.5) << k;
    }
    EXPECT_EQ(s.state.DatiEstratti.At(60).X[3], 160.0f);
}

// Cables as typed: the grid step, and every electrode of a datum on a point of its own.
TEST(ExtractionTest, TheGridKeepsEveryCableElectrodeApart)
{
    struct Case
    {
        const char* cable;
        float step;
    };
    const std::vector<Case> cases = {
        {"C1 0 C2 5 E1 10 E2 15 E3 20 E4 25 E5 30 E6 35 E7 40 E8 45 E9 50 E10 55 E11 60", 5.0f},
        {"C1 0 C2 5 E1 10 E2 12 E3 14 E4 16 E5 18 E6 20 E7 22 E8 24 E9 26 E10 28 E11 30", 1.0f},
        {"C1 0 C2 10 E1 15 E2 20 E3 25 E4 30 E5 35 E6 40 E7 45 E8 50 E9 55 E10 60 E11 65", 5.0f},
        {"C1 0 C2 2.5 E1 5 E2 7.5 E3 10 E4 12.5 E5 15 E6 17.5 E7 20 E8 22.5 E9 25 E10 27.5 "
         "E11 30",
         2.5f},
        {"C1 0 C2 5 E1 5.333 E2 7.1 E3 9.9 E4 13 E5 17 E6 21 E7 25 E8 29 E9 33 E10 37 E11 41",
         0.333f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cable);
        Survey s;
        s.prompts.AnswerInput(c.cable);
        ModificaCavo(s.state, s.prompts);
        EXPECT_NEAR(ElectrodeGridStep(s.state.PosizioniCavo), c.step, 1e-5f);
        s.Add();
        s.Add(13.0);
        s.Select(1, 2);
        ASSERT_TRUE(s.Save("0", "0").Message.empty());
        for (int r = 1; r <= 20; ++r)
        {
            const std::array<float, 4>& x = s.state.DatiEstratti.At(r).X;
            EXPECT_LT(x[0], x[1]) << r;
            EXPECT_LT(x[1], x[2]) << r;
            EXPECT_LT(x[2], x[3]) << r;
        }
        // The second datum's electrodes move by whole steps: the C1-E1 distance is kept.
        const std::array<float, 4>& first = s.state.DatiEstratti.At(1).X;
        const std::array<float, 4>& second = s.state.DatiEstratti.At(11).X;
        EXPECT_NEAR(second[2] - second[0], first[2] - first[0], 1e-4f);
    }
}

TEST(ExtractionTest, OffsetsThatAreNotNumbersCountAsZero)
{
    for (const char* answer : {"abc", "1e400", ""})
    {
        Survey s;
        s.Add();
        s.state.OffsetCavo = 3.0;
        s.Select(1, 1);
        s.Save(answer, answer);
        EXPECT_EQ(s.state.OffsetCavo, 0.0) << answer;
        EXPECT_EQ(s.state.OffsetEcoscandaglio, 0.0) << answer;
        EXPECT_EQ(s.state.DatiEstratti.At(1).X[0], 0.0f) << answer;
    }
}

TEST(ExtractionTest, ReverseSelectionWritesTheSameFiles)
{
    std::vector<std::string> files;
    for (const auto& [a, b] : {std::pair{1, 3}, std::pair{3, 1}})
    {
        Survey s;
        s.Add(0.0, 0.0, 4.0f);
        s.Add(6.0, 1.0, 5.0f);
        s.Add(12.0, 2.0, 6.0f);
        s.options.BinChk = s.options.TxtChk = s.options.EchoZChk = s.options.TruePosChk = true;
        s.Select(a, b);
        EXPECT_EQ(s.Save().Written.size(), 4u);
        files.push_back(s.Out(".bin") + s.Out(".txt") + s.Out(".ecs") + s.Out(".ecst"));
    }
    EXPECT_EQ(files[0], files[1]);
}

struct TrueCase
{
    std::vector<double> east;
    std::vector<double> north;
    bool truePos;
    bool extGps;
    double dEast;
    double dNorth;
};

TEST(ExtractionTest, TruePositionMovesBackAlongTheTrack)
{
    // Off = |(-55 + -60) / 2| + 2 = 59.5.
    const std::vector<TrueCase> cases = {
        {{0.0}, {0.0}, true, false, 59.5, 0.0},
        {{0.0, 10.0}, {0.0, 0.0}, true, false, -59.5, 0.0},
        {{0.0, 10.0}, {0.0, 0.0}, true, true, 0.0, 0.0},
        {{0.0, 10.0}, {0.0, 0.0}, false, false, 0.0, 0.0},
        {{0.0, 0.0}, {0.0, 10.0}, true, false, 0.0, -59.5},
        {{0.0, -10.0}, {0.0, -10.0}, true, false, 59.5 / std::sqrt(2.0), 59.5 / std::sqrt(2.0)},
    };
    for (const TrueCase& c : cases)
    {
        Survey s;
        for (std::size_t i = 0; i < c.east.size(); ++i)
        {
            s.Add(c.east[i], c.north[i]);
        }
        s.options.TruePosChk = c.truePos;
        s.options.ExtGPSChk = c.extGps;
        s.Select(1, static_cast<std::int32_t>(c.east.size()));
        s.Save();
        for (std::int32_t k = 1; k <= s.state.NumDati; ++k)
        {
            const DatoMisura& d = s.state.Dati[k];
            EXPECT_NEAR(d.UTMxEstratto - d.UTMx, c.dEast, 1e-6) << c.east.size() << " " << k;
            EXPECT_NEAR(d.UTMyEstratto - d.UTMy, c.dNorth, 1e-6) << c.east.size() << " " << k;
        }
    }
}

// The fix belongs to the boat; the cable (C1 0, C2 5, E1..E11 10..60, E11 2 m behind the
// boat) trails it along the track. Ten data 20 m apart eastward, the water 10 m deep at the
// first fix and a tenth of a metre deeper for every metre on: the middle of each datum's
// current dipole stands 57.5 + 2 m behind its fix, and there is the map position the datum
// carries, with "True Position" ticked or not; every electrode's depth is the water's under
// the point of the track it trails over (the grid puts the cable L + 2 offsets beyond it),
// so the depth at the map position is the depth of the current dipole's electrodes. In the
// main program the line ends where the cable's front was at the last fix, not ahead of it.
TEST(ExtractionTest, DepthsAndMapPositionsComeFromThePointsOfTheTrackTheCableTrails)
{
    std::vector<float> eastings;
    for (const bool truePosition : {false, true})
    {
        SCOPED_TRACE(truePosition);
        Survey s;
        for (int k = 0; k < 10; ++k)
        {
            s.Add(20.0 * k, 0.0, 10.0f + 2.0f * static_cast<float>(k));
        }
        s.options.BinChk = s.options.EchoZChk = true;
        s.options.TruePosChk = truePosition;
        s.Select(1, 10);
        ASSERT_TRUE(s.Save("2", "0").Message.empty());
        const double east0 = s.state.Dati[1].UTMx;
        const double north0 = s.state.Dati[1].UTMy;
        const auto depthAt = [](double along) { return 10.0 + std::max(0.0, along) / 10.0; };
        for (int k = 1; k <= 10; ++k)
        {
            SCOPED_TRACE(k);
            const SyscalRecordFields& f = s.state.DatiEstratti.At((k - 1) * 10 + 1);
            const DatoMisura& d = s.state.Dati[k];
            EXPECT_NEAR(f.XGeo, d.UTMx - 59.5, 0.05);
            EXPECT_NEAR(f.YGeo, north0, 0.5);
            if (truePosition)
            {
                EXPECT_EQ(f.XGeo, eastings[static_cast<std::size_t>(k - 1)]);
            }
            else
            {
                eastings.push_back(f.XGeo);
            }
            // Grid x stands over the track x - 64 m from the first fix.
            for (int e = 0; e < 4; ++e)
            {
                EXPECT_NEAR(f.Z[e], depthAt(f.X[e] - 64.0), 1e-4) << e;
            }
            const double dipole = d.UTMx - 59.5 - east0;
            if (dipole > 0.0)
            {
                EXPECT_NEAR(depthAt(dipole), (f.Z[0] + f.Z[1]) / 2.0, 0.25 + 1e-4);
            }
        }

        DataSet ds(0);
        ds.FileDati = s.options.FileOutTxt + ".bin";
        ScriptedPrompts prompts;
        prompts.AnswerInput("5");
        ASSERT_EQ(LeggiSyscalPro3(ds, prompts).Status, LoadStatus::Loaded);
        FattoriProfondita tables;
        ImpostaValoriArray(tables);
        ASSERT_TRUE(AnalisiFile(ds, tables)) << ds.InfoSBPanel1;
        const double lastFix = s.state.Dati[10].UTMx;
        // Within half a step and the record's single precision.
        EXPECT_LE(ds.ElettrodiRilievo.At(ds.UltimoElettrodo).XGeo, lastFix - 2.0 + 2.5 + 0.1);
        for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
        {
            const DatiElettrodo& g = ds.ElettrodiRilievo.At(e);
            const double along = g.XGeo - east0;
            if (g.Mark == 1 && along > 0.0)
            {
                EXPECT_NEAR(-ds.Elettrodi.At(e).Z, depthAt(along), 0.25 + 1e-3) << e;
            }
        }
    }
}

// Six data written at one place (a track read in a coordinate format that does not fit it
// puts every fix within a metre) stand on the same thirteen electrodes; the main program
// refuses the file, naming what it could not read.
TEST(ExtractionTest, DataAtOnePlaceAreRefusedByTheMainProgramWithTheReason)
{
    Survey s;
    for (int k = 0; k < 6; ++k)
    {
        s.Add(0.01 * k);
    }
    s.options.BinChk = true;
    s.Select(1, 6);
    ASSERT_TRUE(s.Save("0", "0").Message.empty());
    DataSet ds(0);
    ds.FileDati = s.options.FileOutTxt + ".bin";
    ScriptedPrompts prompts;
    prompts.AnswerInput("5");
    ASSERT_EQ(LeggiSyscalPro3(ds, prompts).Status, LoadStatus::Loaded);
    EXPECT_EQ(ds.UltimoElettrodo, 13);
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    EXPECT_FALSE(AnalisiFile(ds, tables));
    EXPECT_EQ(ds.InfoSBPanel1, "Error in " + ds.FileDati +
                                   " Data File: Division by zero: only electrode 1 has a map "
                                   "position from the measurements, and the line's ends need two "
                                   "(every datum recorded at one place?)");
}

TEST(ExtractionTest, BinaryFileRecordsAndConstants)
{
    Survey s;
    s.Add();
    s.Add(7.0);
    s.options.BinChk = true;
    // A longer file of the same name is replaced whole.
    s.folder.Write("root.bin", std::string(20000, 'x'));
    s.Select(1, 2);
    EXPECT_EQ(s.Save().Written, std::vector<std::string>{s.options.FileOutTxt + ".bin"});
    const std::string bin = s.Out(".bin");
    ASSERT_EQ(bin.size(), 6629u);
    const std::string header = Slurp(test::FixturePath("marine-out/header_only.bin").string());
    EXPECT_EQ(bin.substr(0, 1029), header.substr(0, 1029));
    for (int r = 1; r <= 20; ++r)
    {
        const std::size_t at = 1029 + static_cast<std::size_t>(r - 1) * 280;
        EXPECT_EQ(Int16At(bin, at), 9);
        EXPECT_EQ(Int16At(bin, at + 2), 1);
        EXPECT_EQ(FloatAt(bin, at + 4), 500.0f);
        EXPECT_EQ(FloatAt(bin, at + 8), 40.0f);
        EXPECT_EQ(Int16At(bin, at + 12), 1);
        EXPECT_EQ(Int16At(bin, at + 14), 0);
        EXPECT_EQ(Int16At(bin, at + 248), 600);
        EXPECT_EQ(Int16At(bin, at + 250), r - 1);
        EXPECT_EQ(bin.substr(at + 252, 12), std::string("myseq\0      ", 12));
        EXPECT_EQ(FloatAt(bin, at + 264), 4982955.5f);
        EXPECT_EQ(FloatAt(bin, at + 272), 3.0f);
        EXPECT_EQ(bin.substr(at + 276, 4), std::string(4, '\0'));
    }
    EXPECT_EQ(s.state.DatiEstratti.At(11).Counter, 10);
    EXPECT_NEAR(s.state.Dati[1].UTMy, 4982955.34, 0.005);
}

TEST(ExtractionTest, OnlyExcludedDataWriteTheHeaderAndTheTableHead)
{
    Survey s;
    s.Add().Scartato = true;
    s.Add(5.0).Scartato = true;
    s.options.BinChk = s.options.TxtChk = true;
    s.Select(2, 1);
    s.Save();
    EXPECT_EQ(s.Out(".bin"), Slurp(test::FixturePath("marine-out/header_only.bin").string()));
    EXPECT_EQ(
        s.Out(".txt"),
        "N.\tAx\tBx\tMx\tNx\tAy\tBy\tMy\tNy\tAz\tBz\tMz\tNz\ti\tv\tRho\tq\tm\tUTMx\tUTMy\r\n");
}

TEST(ExtractionTest, TextTableMatchesTheReference)
{
    Survey s;
    s.Add();
    s.options.TxtChk = true;
    s.Select(1, 1);
    s.Save();
    EXPECT_EQ(s.Out(".txt"), Slurp(test::FixturePath("marine-out/one_datum.txt").string()));
}

TEST(ExtractionTest, TrackWriterPrintZonesAndNumbers)
{
    TempFolder folder;
    TrackProfile profile(3, 4, 0, 4);
    const std::vector<std::vector<double>> rows = {{500000.0, 4980000.125, 12.3456, 0.0},
                                                   {500007.0, 4980000.0, 7.0, 7.000001}};
    for (int i = 0; i < 2; ++i)
    {
        for (int c = 1; c <= 4; ++c)
        {
            profile.At(3 + i, c) = rows[i][c - 1];
        }
    }
    SalvaTraccia(folder.File("t.ecs"), profile, 3, 4);
    EXPECT_EQ(Slurp(folder.File("t.ecs")),
              Slurp(test::FixturePath("marine-out/two_rows.ecs").string()));
    SalvaTraccia(folder.File("empty.ecs"), profile, 4, 3);
    EXPECT_TRUE(std::filesystem::exists(folder.File("empty.ecs")));
    EXPECT_EQ(Slurp(folder.File("empty.ecs")), "");
}

struct DepthAtCase
{
    double tras;
    float depth;
};

TEST(ExtractionTest, DepthAlongTheTrackLiesBetweenTheRowsAroundTheDistance)
{
    TrackProfile p(1, 3, 0, 4);
    const double depth[] = {4.0, 5.0, 6.0};
    const double along[] = {0.0, 10.0, 20.0};
    for (int i = 1; i <= 3; ++i)
    {
        p.At(i, 3) = depth[i - 1];
        p.At(i, 4) = along[i - 1];
    }
    const std::vector<DepthAtCase> cases = {{-1.0, 4.0f}, {0.0, 4.0f},  {0.5, 4.05f},
                                            {10.0, 5.0f}, {15.0, 5.5f}, {99.0, 6.0f}};
    for (const DepthAtCase& c : cases)
    {
        EXPECT_EQ(AssegnaZ(p, 1, 3, c.tras), c.depth) << c.tras;
    }
    EXPECT_EQ(AssegnaZ(p, 3, 1, 5.0), 0.0f);
    EXPECT_EQ(dist(0.0, 0.0, 3.0, 4.0), 5.0);
}

TEST(ExtractionTest, EchoSounderTracksAndElectrodeDepths)
{
    Survey s;
    s.Add(0.0, 0.0, -4.0f);
    s.Add(30.0, 0.0, 5.0f);
    s.Add(60.0, 0.0, 6.0f);
    s.options.EchoZChk = s.options.TruePosChk = true;
    s.Select(1, 3);
    // Cable offset 0, echo sounder 55 m: the lookup of A (x = 0) is 55 - 60 < 0.
    EXPECT_EQ(s.Save("0", "55").Written.size(), 2u);
    const SyscalRecordFields& first = s.state.DatiEstratti.At(1);
    EXPECT_EQ(first.Z[0], 4.0f);
    EXPECT_EQ(first.Z[1], 4.0f);
    // E1 (x = 10) looks 5 m along the track, a sixth of the way from 4 m deep to 5 m.
    EXPECT_FLOAT_EQ(first.Z[2], 4.0f + 1.0f / 6.0f);
    const std::string ecs = s.Out(".ecs");
    const std::string ecst = s.Out(".ecst");
    const auto lines = [](const std::string& text)
    {
        std::vector<std::string> out;
        for (std::size_t at = 0; at < text.size();)
        {
            const std::size_t end = text.find("\r\n", at);
            out.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return out;
    };
    const std::vector<std::string> a = lines(ecs);
    const std::vector<std::string> b = lines(ecst);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(a[0].substr(0, 3), " 1 ");
    EXPECT_EQ(a[0].substr(56), "0.0");
    EXPECT_EQ(a[0].substr(42, 14), "4.0           ");
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(a[i].substr(0, 14), b[i].substr(0, 14));
        EXPECT_EQ(a[i].substr(56), b[i].substr(56));
        EXPECT_NE(a[i].substr(14, 14), b[i].substr(14, 14)) << "moved by True Position";
    }
    EXPECT_EQ(a[2].substr(56), "60.0");
}

TEST(ExtractionTest, AFailedWriterStopsTheLaterOnes)
{
    Survey s;
    s.Add();
    s.options.BinChk = s.options.TxtChk = s.options.EchoZChk = true;
    // A folder where the text file should go makes its rename fail.
    std::filesystem::create_directory(s.options.FileOutTxt + ".txt");
    s.Select(1, 1);
    const SaveOutResult r = s.Save();
    EXPECT_EQ(r.Message, "Error Saving " + s.options.FileOutTxt + ".txt");
    EXPECT_EQ(r.Written, std::vector<std::string>{s.options.FileOutTxt + ".bin"});
    EXPECT_EQ(s.Out(".bin").size(), 1029u + 2800u);
    EXPECT_FALSE(s.Exists(".ecs"));

    Survey missing;
    missing.Add();
    missing.options.BinChk = true;
    missing.options.FileOutTxt = missing.folder.File("no/such/root");
    missing.Select(1, 1);
    EXPECT_EQ(missing.Save().Message, "Error Saving " + missing.options.FileOutTxt + ".bin");
    EXPECT_TRUE(std::filesystem::is_empty(missing.folder.Path()));
}

TEST(ExtractionTest, KmlIsWrittenLastWhenTicked)
{
    Survey s;
    s.Add();
    s.Add(5.0);
    s.options.BinChk = s.options.KMLchk = true;
    s.Select(2, 1);
    s.prompts.AnswerInput("2");
    s.prompts.AnswerInput("0");
    s.prompts.AnswerInput("0");
    const SaveOutResult r = SalvaEstrattoFile(s.state, s.options, s.prompts, kClock);
    EXPECT_TRUE(r.Message.empty()) << r.Message;
    EXPECT_EQ(r.Written, (std::vector<std::string>{s.options.FileOutTxt + ".bin",
                                                   s.options.FileOutTxt + ".kml"}));
    EXPECT_NE(s.Out(".kml").find("<name>n. 2 - 10</name>"), std::string::npos);
}

TEST(ExtractionTest, NonFiniteResistivitiesAreWrittenAsTheyStand)
{
    Survey s;
    s.Add().RhoCanale[1] = std::numeric_limits<float>::quiet_NaN();
    s.options.BinChk = s.options.TxtChk = true;
    s.Select(1, 1);
    EXPECT_TRUE(s.Save().Message.empty());
    EXPECT_TRUE(std::isnan(FloatAt(s.Out(".bin"), 1029 + 76)));
    const std::string nan = PlainText(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(s.Out(".txt").find("0.25\t" + nan + "\t0.\t"), std::string::npos);
}

TEST(ExtractionTest, TheBinaryFileOpensInTheMainProgram)
{
    Survey s;
    s.Add();
    s.Add(5.0);
    s.Add(10.0);
    s.options.BinChk = s.options.TruePosChk = true;
    s.Select(1, 3);
    s.Save();
    DataSet ds(0);
    ds.FileDati = s.options.FileOutTxt + ".bin";
    ScriptedPrompts prompts;
    prompts.AnswerInput("5");
    const LoadResult result = LeggiSyscalPro3(ds, prompts);
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    EXPECT_EQ(ds.NumMisure, 30);
    const DatiMisura& q = ds.Misure(1);
    EXPECT_EQ(q.V, 0.25f);
    EXPECT_EQ(q.I, 0.5f);
    EXPECT_EQ(q.Rho, 100.5f);
    const DatoMisura& d = s.state.Dati[1];
    EXPECT_NEAR(q.YGeo, d.UTMyEstratto, 0.5);
    EXPECT_NEAR(q.XGeo, d.UTMxEstratto, 0.05);
    EXPECT_EQ(q.YGeo, static_cast<double>(s.state.DatiEstratti.At(1).YGeo));
    EXPECT_EQ(q.XGeo, static_cast<double>(s.state.DatiEstratti.At(1).XGeo));
}

TEST(ExtractionTest, ReadFileToSaveToTheMainProgram)
{
    // The instrument's records of three data at 45.001..45.003 N 9.1 E, read as the marine
    // program reads them, with the cable they carry.
    Survey s;
    s.state.ConvertitoreGeo->SetLatLonFormat("D.DDDD");
    s.state.ConvertitoreGeo->SetUTMzone(0);
    const MarineReadReport report =
        BatOperation(s.state, {test::MarineFixture("marine-bin/three_data_a.bin")}, s.prompts);
    ASSERT_EQ(s.state.NumDati, 3) << report.Donelbl;
    CreaCavoDaMisure(s.state);
    ZonaLettura(s.state);
    test::RecordingMarineScene scene;
    AnalisiFile(s.state, scene);
    s.options.BinChk = s.options.TxtChk = true;
    s.Select(3, 1);
    ASSERT_TRUE(s.Save("0", "0").Message.empty());

    // The cable's 2 m dipoles and 5 m current dipole lie on the 1 m grid written, which the
    // main program offers; the 5 m step would give two electrodes one number.
    DataSet ds(0);
    ds.FileDati = s.options.FileOutTxt + ".bin";
    ScriptedPrompts prompts;
    ASSERT_EQ(LeggiSyscalPro3(ds, prompts).Status, LoadStatus::Loaded);
    EXPECT_EQ(prompts.History().at(0).defaultText, " 1");
    const std::int32_t records = s.state.NumDati * 10;
    ASSERT_EQ(ds.NumMisure, records);
    // Each datum's map position is its current dipole's, that far behind its fix on the
    // straight track.
    const CablePositions& rel = s.state.PosizioniRelativeCavo;
    const double behind = std::fabs((rel[kCableC2] + rel[kCableC1]) / 2.0);
    ASSERT_GT(behind, 10.0);
    const DatoMisura& from = s.state.Dati[1];
    const DatoMisura& to = s.state.Dati[3];
    const double length = dist(from.UTMx, from.UTMy, to.UTMx, to.UTMy);
    for (std::int32_t r = 1; r <= records; ++r)
    {
        const SyscalRecordFields& f = s.state.DatiEstratti.At(r);
        const DatoMisura& d = s.state.Dati[(r - 1) / 10 + 1];
        EXPECT_EQ(ds.Misure(r).Rho, f.Rho) << r;
        EXPECT_EQ(ds.Misure(r).YGeo, static_cast<double>(f.YGeo)) << r;
        EXPECT_NEAR(ds.Misure(r).YGeo, d.UTMy - behind * (to.UTMy - from.UTMy) / length, 0.5) << r;
        EXPECT_NEAR(ds.Misure(r).XGeo, d.UTMx - behind * (to.UTMx - from.UTMx) / length, 0.05) << r;
    }
}

} // namespace
} // namespace resivo
