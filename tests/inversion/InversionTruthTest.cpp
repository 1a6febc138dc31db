// Whole inversions of known earths through the control file that the window writes with its
// defaults: the models found are checked against the earth, and the fit each stage reports
// against a computation of its own.
#include "InversionFixtures.h"
#include "SyntheticLines.h"

#include "common/NumberText.h"
#include "engine/EngineFiles.h"
#include "engine/Inversione2D.h"
#include "engine/RunState.h"
#include "engine/support/ControlFileGenerator.h"
#include "import/FormatRecognition.h"
#include "pseudo/PuntiPseudo.h"
#include "support/Samples.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

/// Counts the failure report that follows TempoFine.
struct RunEvents : Inversione2DEvents
{
    void TempoFine(const TimeOfDay&) override { ended = true; }
    void Informazione(const std::string& info) override
    {
        if (ended)
        {
            failure = info;
        }
    }
    bool ended = false;
    std::string failure;
};

/// Writes the control file of the harness's data set with the panel confirmed after `edit`,
/// and inverts it; the engine keeps the run's state.
void WriteAndInvert(WriterHarness& h, const TempFolder& folder, Inversione2D& engine,
                    std::function<void(PanelControls&)> edit = {})
{
    h.ds.CartellaDati = folder.Path().string() + "/";
    h.ds.RadiceFile = "line";
    h.ConfirmWith(std::move(edit));
    h.writer.CreaCtlArray();
    ASSERT_TRUE(h.writer.Written());
    RunEvents events;
    engine.SetEvents(&events);
    engine.CTLfile((folder.Path() / "line.CTL").string());
    engine.IMAfile((folder.Path() / "line.IMA").string());
    engine.ECHfile((folder.Path() / "line.ECH").string());
    engine.Modeling2D();
    engine.SetEvents(nullptr);
    ASSERT_TRUE(events.ended);
    ASSERT_EQ(events.failure, "");
}

void Print(const char* name, const Inversione2D& engine)
{
    std::cout << name << ":";
    for (const StageFit& fit : engine.Fits())
    {
        std::cout << " " << StageFitText(fit) << " (N " << fit.Data << ")";
    }
    std::cout << "\n";
}

// A 20 ohm m, 50 mV/V block, 2 % noise on the resistance, sqrt(0.5^2 + (0.02 M)^2) mV/V on
// the chargeability, inverted with the window's defaults and "Err. Rho" 0.02: both models
// find the block where it is, and both stages fit the data within their errors.
TEST(InversionTruthTest, AChargeableBlockIsFoundWhereItIs)
{
    WriterHarness h;
    ASSERT_EQ(SyntheticLine(h, {Valued(kBlock, 20)}, {Valued(kBlock, 0.5)}, 0.02, 0.5), "");
    TempFolder folder;
    Inversione2D engine;
    WriteAndInvert(h, folder, engine, [](PanelControls& c) { c.ErrCTxt = "0.02"; });
    Print("block", engine);
    const std::vector<Cell> cells = FinalCells(engine.State());
    const auto under = [](const Cell& c) { return c.x > 0 && c.x < 190 && c.z < 25; };
    const Cell* charged = nullptr;
    const Cell* conductive = nullptr;
    for (const Cell& c : cells)
    {
        if (under(c))
        {
            charged = charged == nullptr || c.charge > charged->charge ? &c : charged;
            conductive = conductive == nullptr || c.rho < conductive->rho ? &c : conductive;
        }
    }
    ASSERT_NE(charged, nullptr);
    std::cout << "chargeability max " << charged->charge << " at " << charged->x << ", "
              << charged->z << "; resistivity min " << conductive->rho << " at " << conductive->x
              << ", " << conductive->z << "\n";
    const auto inBlock = [](const Cell& c)
    { return c.x >= 90 && c.x <= 100 && c.z >= 3 && c.z <= 8; };
    EXPECT_TRUE(inBlock(*charged)) << charged->x << ", " << charged->z;
    EXPECT_GE(charged->charge, 35);
    EXPECT_TRUE(inBlock(*conductive)) << conductive->x << ", " << conductive->z;
    EXPECT_LE(conductive->rho, 35);
    ASSERT_EQ(engine.Fits().size(), 2u);
    EXPECT_LT(engine.Fits()[0].PerDatum(), 2);
    EXPECT_LT(engine.Fits()[1].PerDatum(), 2);
}

// The block above and, deeper under x 130 - 150 m, z 7 - 12 m, a body of the background's
// resistivity and 50 mV/V, with chargeability noise of 0.7 mV/V: stated as it is (the
// configuration's floor 0.7 mV/V in place of 1), the error lets the deeper body's core (x 135
// - 145 m, z 8 - 11 m) show nearer its chargeability than the default floor does, the data
// fitted as well within them. (The single highest cell is no measure: fitted to the noise's
// level, one cell of a smooth model may stand above the body's value.)
TEST(InversionTruthTest, TheStatedChargeabilityFloorShowsADeeperBody)
{
    const ModelRectangle deeper{0.5, 205, 235, 15, 25};
    double cores[2] = {0, 0};
    double peaks[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
    {
        WriterHarness h;
        h.settings.DefaultInversione.ErrIPFloor = k == 0 ? 1.0f : 0.7f;
        ASSERT_EQ(SyntheticLine(h, {Valued(kBlock, 20)}, {Valued(kBlock, 0.5), deeper}, 0.02, 0.7),
                  "");
        TempFolder folder;
        Inversione2D engine;
        WriteAndInvert(h, folder, engine, [](PanelControls& c) { c.ErrCTxt = "0.02"; });
        Print(k == 0 ? "two bodies, floor 1" : "two bodies, floor 0.7", engine);
        double sum = 0;
        int count = 0;
        for (const Cell& c : FinalCells(engine.State()))
        {
            if (c.x >= 130 && c.x <= 150 && c.z >= 5)
            {
                peaks[k] = std::max(peaks[k], c.charge);
            }
            if (c.x >= 135 && c.x <= 145 && c.z >= 8 && c.z <= 11)
            {
                sum += c.charge;
                ++count;
            }
        }
        ASSERT_GT(count, 0);
        cores[k] = sum / count;
        ASSERT_EQ(engine.Fits().size(), 2u);
        EXPECT_TRUE(engine.Fits()[1].Fitted());
    }
    std::cout << "deeper body's core: " << cores[0] << " mV/V with the floor of 1 mV/V, "
              << cores[1] << " with 0.7; highest cell " << peaks[0] << " and " << peaks[1] << "\n";
    EXPECT_GE(cores[1], cores[0] + 5);
    EXPECT_NEAR(cores[1], 50, 10);
    EXPECT_LE(peaks[1], 70);
}

/// Reads a Syscal binary file into the harness's data set, answering the spacing question, and
/// analyses it.
void Load(WriterHarness& h, const std::string& file, const char* spacing)
{
    h.ds.FileDati = file;
    ScriptedPrompts prompts;
    prompts.AnswerInput(spacing);
    const LoadResult result = LeggiFile(h.ds, prompts);
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    ASSERT_TRUE(AnalisiFile(h.ds, tables));
    ASSERT_TRUE(CreaDatiPseudoSezione(h.ds, true));
}

// The bundled sample (80 ohm m, 4 mV/V over 400 ohm m, 30 mV/V, the interface from 3 m to
// 9 m deep, no noise) with "Invert IP" on and the window's defaults: the upper layer keeps its
// chargeability, and the basement's shows under it.
TEST(InversionTruthTest, TheSampleKeepsTheChargeabilityOfItsTwoLayers)
{
    WriterHarness h;
    Load(h, std::string(RESIVO_EXAMPLES) + "/two-layer-line_m.bin", "2");
    ASSERT_EQ(h.ds.DatiIP, 1);
    TempFolder folder;
    Inversione2D engine;
    WriteAndInvert(h, folder, engine);
    Print("sample", engine);
    // The cells of the upper layer (x 4 - 90 m, above 3.5 m; the interface lies 3 m under the
    // first electrode and 9 m under the last, 94 m away), and those below 7 m under the first
    // half of the line, all in the basement.
    double deepSum = 0;
    int deepCount = 0;
    double upperLowest = 1e300;
    double upperHighest = -1e300;
    for (const Cell& c : FinalCells(engine.State()))
    {
        if (c.x >= 4 && c.x <= 90 && c.bottom <= 3.5)
        {
            upperLowest = std::min(upperLowest, c.charge);
            upperHighest = std::max(upperHighest, c.charge);
        }
        if (c.x >= 0 && c.x <= 50 && c.top >= 7)
        {
            deepSum += c.charge;
            ++deepCount;
        }
    }
    ASSERT_GT(deepCount, 0);
    std::cout << "upper layer " << upperLowest << " .. " << upperHighest << " mV/V; below 7 m "
              << deepSum / deepCount << " mV/V over " << deepCount << " cells\n";
    // Within 1.25 mV/V of 4: the smooth model leans towards the basement in the cells next to
    // the interface (x 4 - 15 m) and loses a little under the line's last electrodes.
    EXPECT_GE(upperLowest, 2.75);
    EXPECT_LE(upperHighest, 5.25);
    EXPECT_GE(deepSum / deepCount, 12);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A real roll-along line with the window's defaults: the final chargeability model predicts
// apparent chargeabilities like the data's, and the fit each stage reports is the one computed
// here from the errors the window states and from a forward calculation of the final models.
TEST(InversionTruthTest, ARealLineIsFittedAsItsReportSays)
{
    RESIVO_REQUIRE_SAMPLES();
    WriterHarness h;
    Load(h, (SamplesFolder() / "syscal-bin/reda-data_syscal_rollalong/profile_1.bin").string(),
         "1");
    ASSERT_EQ(h.ds.DatiIP, 1);
    TempFolder folder;
    Inversione2D engine;
    WriteAndInvert(h, folder, engine);
    Print("profile_1", engine);
    ASSERT_EQ(engine.Fits().size(), 2u);

    // The responses of the final models.
    const RunState s = FinalModelResponses(engine.State());

    const double errRho = h.ds.CoefficienteErrore;
    const double errIP = h.ds.CoefficienteErroreIP;
    double chiRho = 0;
    double chiIP = 0;
    int countIP = 0;
    std::vector<double> observed;
    std::vector<double> predicted;
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        const double r = s.Dati(i);
        const double sigma = std::hypot(0.00001, errRho * r);
        chiRho += std::pow((r - s.RispostaCalcolata(i)) / sigma, 2);
        if (s.MisureIP(i) != 0)
        {
            // 1 mV/V at least, in the data line's unit R x M / 100.
            const double sigmaIP = std::hypot(std::abs(r) / 100, errIP * s.MisureIP(i));
            chiIP += std::pow((s.MisureIP(i) - s.RispostaIP(i)) / sigmaIP, 2);
            ++countIP;
            observed.push_back(100 * s.MisureIP(i) / r);
            predicted.push_back(100 * s.RispostaIP(i) / s.RispostaCalcolata(i));
        }
    }
    const double dataMedian = Median(observed);
    const double modelMedian = Median(predicted);
    std::cout << "median apparent chargeability: data " << dataMedian << ", model " << modelMedian
              << " mV/V; chi2/N " << chiRho / s.NumDati << ", " << chiIP / countIP << "\n";
    EXPECT_NEAR(modelMedian, dataMedian, 0.25 * dataMedian);
    EXPECT_EQ(engine.Fits()[0].Data, s.NumDati);
    EXPECT_NEAR(engine.Fits()[0].PerDatum(), chiRho / s.NumDati, 1e-6 * chiRho / s.NumDati);
    EXPECT_EQ(engine.Fits()[1].Data, countIP);
    EXPECT_NEAR(engine.Fits()[1].PerDatum(), chiIP / countIP, 1e-6 * chiIP / countIP);
}

} // namespace
} // namespace resivo::test
