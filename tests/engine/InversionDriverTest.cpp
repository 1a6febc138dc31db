/*
 * Runs whole inversions through a recorded engine and compares the log of raised events, line by
 * line or at its end, with what the driver should do. Each test writes a control file, may hook
 * the events.after callback to inspect or stop the engine while it runs, and then examines the
 * final RunState. The cases cover the normal sequence of iterations, a stop request, runs without
 * iterations or Occam trials, data that fit at once, and numerical failures. Hooks have to be set
 * before Run, since the events are raised during that call.
 */
#include "EngineRun.h"

#include "engine/Forward.h"
#include "engine/RunReport.h"
#include "engine/Sensitivities.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// Checks the order of events over two iterations and, from inside the run, that the response and
// misfit reported belong to the current model.
TEST(InversionDriverTest, TwoIterationsRaiseTheirEventsInOrder)
{
    RecordedEngine run;
    // After each iteration (its last yield): the response of the current model is that of a
    // fresh forward calculation of its parameters, and NuovoChi gave its misfit.
    bool afterAlpha = false;
    // Counts the checks made in the callback. Without the later comparison with 2, a callback
    // whose condition was not met would let the test pass unnoticed.
    int checked = 0;
    run.events.after = [&](const std::string& line)
    {
        // An iteration can raise several Yield events. The flag picks the first one after
        // NuovoAlpha and is then cleared, so the comparison is made once per iteration.
        if (line == "NuovoAlpha")
        {
            afterAlpha = true;
        }
        else if (line == "Yield" && afterAlpha)
        {
            afterAlpha = false;
            ++checked;
            // This one is a copy, so recalculating its response leaves the running engine's state
            // alone, while s below refers to the live state.
            RunState fresh = run.engine->State();
            const RunState& s = run.engine->State();
            // The run's own path keeps no potentials in its state: give the copy the
            // reference's arrays.
            AllocateForwardArrays(fresh);
            CalcoloDiretto(fresh);
            for (std::int32_t i = 1; i <= s.NumDati; ++i)
            {
                EXPECT_NEAR(s.RispostaModello(i), fresh.RispostaModello(i),
                            1e-12 * std::abs(fresh.RispostaModello(i)));
                EXPECT_EQ(s.StoriaRisposte(i, s.ContatoreIterazioni), s.RispostaModello(i));
            }
            EXPECT_EQ(run.events.chis.back(),
                      ErroreQuadratico(s.NumDati, s.Dati, s.RispostaModello, s.Pesi));
            EXPECT_EQ(run.events.alphas.back(), s.Alfa);
        }
    };
    const std::string path = ControlFileAt("two_iterations.ctl", SmallInversion(2));
    const std::vector<std::string> log = run.Run(path);
    const RunState& s = run.engine->State();
    ASSERT_EQ(s.NumParametri, 180);
    ASSERT_EQ(s.NumDati, 24);

    std::vector<std::string> expected = {"NuovoFile " + path, "Yield", Allocating(s)};
    for (int niter : {1, 2})
    {
        const std::vector<std::string> iteration = Iteration(niter);
        expected.insert(expected.end(), iteration.begin(), iteration.end());
        // begin and end come from two separate calls, which relies on Saved returning a reference
        // to one lasting list.
        expected.insert(expected.end(), Saved().begin(), Saved().end());
    }
    expected.push_back("TempoFine");
    EXPECT_THAT(log, ElementsAreArray(expected));
    EXPECT_EQ(checked, 2);
    ASSERT_EQ(run.events.chis.size(), 2u);
    // The target misfit is 24, one per datum. A first misfit below it could end the run early and
    // leave nothing of the second iteration to check.
    EXPECT_GE(run.events.chis[0], 24) << "the first iteration must not end the run";
    EXPECT_LT(run.events.chis[1], run.events.chis[0]);
    // Two iterations, the final forward calculation and the end of the run count one each, giving
    // 4.
    EXPECT_EQ(s.ContatoreIterazioni, 4);
    EXPECT_EQ(s.MisfitObiettivo, 24);
}

// The file allows three iterations, so an end within the second can come only from the stop
// request.
TEST(InversionDriverTest, StopRequestEndsTheIterationBeforeItsForwardCalculation)
{
    RecordedEngine run;
    bool second = false;
    run.events.after = [&](const std::string& line)
    {
        // The flag stays set once iteration 2 has begun, so the Yield events of iteration 1 pass
        // without a stop.
        second = second || line == "NuovaIterazione 2";
        if (second && line == "Yield")
        {
            run.engine->StopInve(true); // at Y2 of iteration 2
        }
    };
    const std::string path = ControlFileAt("stop.ctl", SmallInversion(3));
    const std::vector<std::string> log = run.Run(path);

    std::vector<std::string> expected = {"NuovoFile " + path, "Yield",
                                         Allocating(run.engine->State())};
    std::vector<std::string> iteration = Iteration(1);
    expected.insert(expected.end(), iteration.begin(), iteration.end());
    expected.insert(expected.end(), Saved().begin(), Saved().end());
    iteration = Iteration(2);
    // Only the first three events of iteration 2 remain. StopUtente then takes the place of
    // TempoFine, and no Saved events follow for the unfinished iteration.
    expected.insert(expected.end(), iteration.begin(), iteration.begin() + 3);
    expected.push_back("StopUtente");
    EXPECT_THAT(log, ElementsAreArray(expected));
}

TEST(InversionDriverTest, WithoutIterationsOnlyTheFinalForwardIsMade)
{
    // The default 48-electrode file: its memory figure, then one forward calculation.
    for (int finalSensitivities : {0, 1})
    {
        ControlDescription d;
        // This gives 45 + 44 + 43 + 42 + 41 + 40 = 255 data for n = 1 to 6, the count expected
        // below.
        d.data = DipoleDipole(48, 6);
        d.inversionRecord = InversionRecord(0, 5, 1, finalSensitivities);
        RecordedEngine run;
        const std::string path = ControlFileAt("no_iterations.ctl", d);
        EXPECT_THAT(run.Run(path), ElementsAreArray(std::vector<std::string>{
                                       "NuovoFile " + path, "Yield",
                                       "Informazione Allocating 11019648 Bytes", "TempoFine"}));
        const RunState& s = run.engine->State();
        EXPECT_EQ(s.NumParametri, 1020);
        EXPECT_EQ(s.NumDati, 255);
        EXPECT_EQ(s.NumNodi, 1582);
        // The final forward calculation and the end of the run count one each.
        EXPECT_EQ(s.ContatoreIterazioni, 2);
        EXPECT_EQ(s.FlagSensibilita, finalSensitivities);
        for (std::int32_t i = 1; i <= s.NumDati; ++i)
        {
            // With no iteration made, the final response goes to history column 0 and column 1
            // keeps its zeros.
            EXPECT_EQ(s.StoriaRisposte(i, 0), s.RispostaModello(i));
            EXPECT_EQ(s.StoriaRisposte(i, 1), 0);
        }
        const bool any =
            std::any_of(s.Jacobiano.begin(), s.Jacobiano.end(), [](double v) { return v != 0; });
        EXPECT_EQ(any, finalSensitivities == 1);
        EXPECT_EQ(s.LogParametri(1), std::log(s.Parametri(1)));
    }
    // The result is beyond the range of 32-bit integers, signed or unsigned, so the sizes have to
    // be multiplied in 64 bits.
    EXPECT_EQ(BytesToAllocate(20000, 20000, 200, 10000), 6416160000);
}

TEST(InversionDriverTest, WithoutOccamTrialsTheUpdateKeepsItsAlfa)
{
    ControlDescription d = SmallInversion(1);
    d.inversionRecord = InversionRecord(1, 0);
    RecordedEngine run;
    const std::string path = ControlFileAt("no_trials.ctl", d);
    const std::vector<std::string> log = run.Run(path);
    std::vector<std::string> expected = {"NuovoFile " + path, "Yield",
                                         Allocating(run.engine->State())};
    // The second argument leaves the events of the Occam trials out of the expected list. The alfa
    // is then reported once, with its starting value of 1.
    const std::vector<std::string> iteration = Iteration(1, false);
    expected.insert(expected.end(), iteration.begin(), iteration.end());
    expected.insert(expected.end(), Saved().begin(), Saved().end());
    expected.push_back("TempoFine");
    EXPECT_THAT(log, ElementsAreArray(expected));
    EXPECT_THAT(run.events.alphas, ::testing::ElementsAre(1));
}

/// Data that every model fits exactly: each datum's current enters and leaves at one
/// electrode, so its response is exactly 0, and so is its value.
ControlDescription ExactlyFitted(bool reweightAtOnce)
{
    // The data are the start model's own response: 100 ohm m everywhere.
    ControlDescription d = SyntheticInversion(12, 4, 3, ModelRectangle{100, 18, 24, 2, 3});
    // Ten iterations are allowed, so a run that ends after one has stopped because of the fit and
    // not because of the limit.
    d.inversionRecord = InversionRecord(10, 5, reweightAtOnce ? 0 : 1);
    return d;
}

/// Data of 1 whose current electrodes are one and the same: every response and sensitivity
/// is 0.
ControlDescription WithoutSensitivities()
{
    ControlDescription d = SmallInversion(10);
    for (Datum& datum : d.data)
    {
        datum.b = datum.a;
        datum.value = 1;
    }
    return d;
}

TEST(InversionDriverTest, ExactlyFittedDataEndAfterOneIteration)
{
    for (bool reweightAtOnce : {false, true})
    {
        RecordedEngine run;
        // The reweighting's state after the iteration: the end of the run clears it.
        double concluded = -1;
        run.events.after = [&](const std::string& line)
        {
            if (line == "NuovoAlpha")
            {
                // Each NuovoAlpha overwrites the value, so the last one raised counts. The initial
                // -1 differs from both expected results and would reveal that the event was
                // missing.
                concluded = run.engine->State().RipesaturaConclusa;
            }
        };
        const std::vector<std::string> log =
            run.Run(ControlFileAt("fitted.ctl", ExactlyFitted(reweightAtOnce)));
        EXPECT_EQ(log.back(), "TempoFine");
        EXPECT_EQ(std::count(log.begin(), log.end(), "NuovaIterazione 1"), 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "NuovaIterazione 2"), 0);
        const RunState& s = run.engine->State();
        ASSERT_EQ(run.events.chis.size(), 1u);
        EXPECT_LT(run.events.chis[0], 1e-6 * s.NumDati);
        EXPECT_EQ(concluded, reweightAtOnce ? 1 : 0);
        for (std::int32_t i = 1; i <= s.NumDati; ++i)
        {
            EXPECT_NEAR(s.RispostaModello(i), s.Dati(i), 1e-6 * std::fabs(s.Dati(i)));
        }
        for (double p : s.Parametri)
        {
            // The start model already equals the true one, so the parameters have to stay at 1,
            // although the resistivity is 100 ohm m.
            EXPECT_NEAR(p, 1, 1e-6);
        }
    }
}

TEST(InversionDriverTest, DirectSolutionOfASingularSystemEndsTheRun)
{
    // With every sensitivity 0 the normal matrix of a trial is 0.
    RecordedEngine run;
    // Selects the direct solution, whose factorisation needs a positive definite matrix.
    run.engine->Full(true);
    const std::string path = ControlFileAt("singular.ctl", WithoutSensitivities());
    const std::vector<std::string> log = run.Run(path);
    // The size is asserted first because log.size() - 2 is unsigned and would wrap round on a
    // shorter log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "TempoFine");
    EXPECT_THAT(log.back(), HasSubstr("Informazione Error 5 in Orvintalib "));
    EXPECT_THAT(log.back(), HasSubstr("matrix not positive definite"));
    EXPECT_THAT(log.back(), EndsWith("(" + path + ")"));
    EXPECT_TRUE(run.events.chis.empty());
    for (double x : run.engine->State().Soluzione)
    {
        EXPECT_FALSE(std::isnan(x));
    }
}

TEST(InversionDriverTest, MisfitThatIsNotFiniteEndsTheRunNamingTheIteration)
{
    ControlDescription d = SmallInversion(3);
    // Each datum gets a fixed error of 1. With an error of 1 % of the value, the residual of 1e300
    // would be divided by 1e298 and its square would be only about 1e4. With an error of 1 the
    // square is 1e600, beyond the 1.8e308 a double can hold.
    d.flagErrori = 0;
    d.erroreAssoluto = "0";
    d.coefficienteErrore = 0;
    for (Datum& datum : d.data)
    {
        datum.error = 1;
    }
    d.data[5].value = 1e300; // its squared residual overflows
    RecordedEngine run;
    const std::string path = ControlFileAt("overflow.ctl", d);
    const std::vector<std::string> log = run.Run(path);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "TempoFine");
    EXPECT_EQ(log.back(), "Informazione Error 6 in Orvintalib Overflow: misfit is not finite in "
                          "iteration 1 (" +
                              path + ")");
}

} // namespace
} // namespace resivo::test
