#include "EngineRun.h"

#include "engine/StageFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

// The sums of a stage by hand: residuals 1 and -2 against errors 0.5 and 1 give 4 + 4; the
// datum of weight 0 takes no part, whatever its residual.
TEST(StageFitTest, SumsOverTheDataThatWeigh)
{
    const std::vector<double> d = {10, 20, 40, 5};
    const std::vector<double> F = {9, 22, 40, 500};
    const std::vector<double> w0 = {4, 1, 1, 0};
    const StageFit rho = ResistivityFit(4, d.data(), F.data(), w0.data());
    EXPECT_FALSE(rho.Chargeability);
    EXPECT_EQ(rho.Data, 3);
    EXPECT_DOUBLE_EQ(rho.ChiSquare, 8);
    EXPECT_DOUBLE_EQ(rho.PerDatum(), 8.0 / 3);
    // Residuals of 10 % and -10 % and 0 %.
    EXPECT_DOUBLE_EQ(rho.Rms, std::sqrt(200.0 / 3));

    // Chargeability data R x M / 100: residuals of 1 and -2 on R = 50 and 200 are 2 and
    // -1 mV/V.
    const std::vector<double> r = {50, 200, 80, 10};
    const StageFit ip = ChargeabilityFit(4, d.data(), F.data(), w0.data(), r.data());
    EXPECT_TRUE(ip.Chargeability);
    EXPECT_DOUBLE_EQ(ip.ChiSquare, 8);
    EXPECT_DOUBLE_EQ(ip.Rms, std::sqrt(5.0 / 3));
}

// A stage is fitted when its chi-squared is at most the number of its data, give or take its
// search's tolerance; the note says so, with a figure that never reads as fitted when the stage
// is not, and says where a stage ended early and what data it had no reading of.
TEST(StageFitTest, TheNoteSaysWhenAStageIsNotFitted)
{
    const StageFit rho{false, 100, 100.05, 2.13, 0.001};
    const StageFit ip{true, 90, 1944, 0.6, 0.01};
    const StageFit aboveTolerance{false, 100, 100.2, 5, 0.001};
    const StageFit justAbove{false, 477, 477 * 1.0035, 1.0, 0.001};
    const StageFit justWithin{false, 477, 477 * 1.0009, 1.0, 0.001};
    const StageFit ipJustAbove{true, 1000, 1012.4, 1.2, 0.01};
    const StageFit ended{false, 100, 161, 3.1, 0.001, 0, 4};
    const StageFit withoutReading{true, 288, 285, 1.1, 0.01, 576};
    const StageFit noData{true, 0, 0, 0, 0.01, 30};
    struct Case
    {
        std::vector<StageFit> fits;
        std::string note;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{rho}, " (Rho \u03c7\u00b2/N 1.0, RMS 2.13 %)"},
        {{rho, ip},
         " (not fitted: Rho \u03c7\u00b2/N 1.0, RMS 2.13 %; IP \u03c7\u00b2/N 21.6, RMS "
         "0.6 mV/V)"},
        // Above its target by more than the search aims within: not fitted, however close,
        // with the digits that show it is above 1 + the tolerance.
        {{aboveTolerance}, " (not fitted: Rho \u03c7\u00b2/N 1.002, RMS 5.0 %)"},
        {{justAbove}, " (not fitted: Rho \u03c7\u00b2/N 1.004, RMS 1.0 %)"},
        {{justWithin}, " (Rho \u03c7\u00b2/N 1.0, RMS 1.0 %)"},
        {{justWithin, ipJustAbove},
         " (not fitted: Rho \u03c7\u00b2/N 1.0, RMS 1.0 %; IP \u03c7\u00b2/N 1.012, RMS 1.2 "
         "mV/V)"},
        {{ended},
         " (not fitted: Rho \u03c7\u00b2/N 1.61, RMS 3.1 %, ended at iteration 4: the next "
         "did not lower the misfit)"},
        {{rho, withoutReading},
         " (Rho \u03c7\u00b2/N 1.0, RMS 2.13 %; IP \u03c7\u00b2/N 0.99, RMS 1.1 mV/V, 576 data "
         "without IP left out)"},
        {{rho, noData},
         " (Rho \u03c7\u00b2/N 1.0, RMS 2.13 %; IP without data, 30 data without IP "
         "left out)"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FitNote(c.fits), c.note);
    }
    EXPECT_EQ(FitText({rho, ip}), "not fitted: Rho \u03c7\u00b2/N 1.0, RMS 2.13 %; IP "
                                  "\u03c7\u00b2/N 21.6, RMS 0.6 mV/V");
    EXPECT_EQ(StagesText({rho, ip}),
              "Rho \u03c7\u00b2/N 1.0, RMS 2.13 %; IP \u03c7\u00b2/N 21.6, RMS 0.6 mV/V");
}

// The engine reports each stage's fit against the errors the file states, before any
// reweighting, here with a reweighting of 3 passes per iteration: a file of 24 electrodes
// whose data come from a two-layer forward run, with a chargeability datum without a reading
// that weighs nothing.
TEST(StageFitTest, TheRunReportsTheFitAgainstTheStatedErrors)
{
    ControlDescription d;
    d.electrodes = 24;
    d.data = DipoleDipole(24, 4);
    {
        ControlDescription forward = d;
        forward.flagInversione = 0;
        forward.iterazioniIP = 1;
        forward.start = ModelBlock::Uniform(100, {ModelRectangle{30, 1, 100, 4, 20}});
        forward.chargeability = ModelBlock::Uniform(0.1, {ModelRectangle{0.3, 1, 100, 4, 20}});
        const auto run = RunDescription(forward, "stage_fit_forward.ctl");
        const RunState& s = run->engine->State();
        ASSERT_EQ(s.NumDati, static_cast<std::int32_t>(d.data.size()));
        for (std::size_t i = 0; i < d.data.size(); ++i)
        {
            const auto datum = static_cast<std::int32_t>(i) + 1;
            d.data[i].value = s.RispostaModello(datum);
            d.data[i].ip = s.RispostaIP(datum);
            d.data[i].ipError = std::hypot(s.RispostaModello(datum) / 100, 0.05 * d.data[i].ip);
        }
    }
    d.flagErrori = 0;
    d.iterazioniIP = 2;
    d.inversionRecord = "1 0.00005 5 0.001 11 3 1 1 2 0 5 0.125 1 1 3 0";
    d.data[4].ip = 0;
    d.data[4].ipError = 1e200;
    const auto run = RunDescription(d, "stage_fit.ctl");
    ASSERT_EQ(run->events.log.back(), "TempoFine");
    const RunState& s = run->engine->State();
    const std::vector<StageFit>& fits = run->engine->Fits();
    ASSERT_EQ(fits.size(), 2u);

    // The resistivity stage against sqrt(0.00001^2 + (0.01 R)^2), with the responses the
    // final model gives in a forward run of its own.
    double chi = 0;
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        const double sigma = std::hypot(0.00001, 0.01 * s.Dati(i));
        chi += std::pow((s.Dati(i) - s.RispostaModello(i)) / sigma, 2);
    }
    EXPECT_EQ(fits[0].Data, s.NumDati);
    EXPECT_NEAR(fits[0].ChiSquare, chi, 1e-9 * chi);

    const RunState again = FinalModelResponses(s);
    double chiIP = 0;
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        const Datum& datum = d.data[static_cast<std::size_t>(i - 1)];
        if (i != 5)
        {
            chiIP += std::pow((s.MisureIP(i) - again.RispostaIP(i)) / datum.ipError, 2);
        }
    }
    EXPECT_EQ(fits[1].Data, s.NumDati - 1);
    EXPECT_NEAR(fits[1].ChiSquare, chiIP, 1e-6 * chiIP);
}

} // namespace
} // namespace resivo::test
