#include "EngineRun.h"

#include "common/TextInput.h"
#include "engine/EngineKernels.h"
#include "engine/ModelUpdate.h"
#include "engine/NormalEquations.h"
#include "engine/OccamSearch.h"
#include "engine/WorkerPool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

namespace resivo::test
{
namespace
{

/// A 24-electrode inversion file with chargeability, F 3 (270 blocks), a = 1 and n = 1 .. 6:
/// its data are the reference forward of 100 ohm m with a 10 and a 1,000 ohm m block, and of
/// 0.02 chargeability with a 0.1 block. Errors 0.00001 and 0.005, 3 resistivity and 2
/// chargeability iterations.
ControlDescription SmallSurvey(bool dipole)
{
    ControlDescription d;
    d.electrodes = 24;
    d.celleZPrimoPiano = 3;
    d.profonditaEsplorazione = 3;
    d.data =
        Quadrupoles(dipole ? ArrayKind::DipoleDipole : ArrayKind::WennerSchlumberger, 24, 1, 6);
    d.erroreAssoluto = "0.00001";
    d.coefficienteErrore = 0.005f;
    d.inversionRecord = InversionRecord(3);
    d.iterazioniIP = 2;

    ControlDescription truth = d;
    truth.flagInversione = 0;
    truth.iterazioniIP = 1;
    truth.start = ModelBlock::Uniform(
        100, {ModelRectangle{10, 20, 28, 2, 4}, ModelRectangle{1000, 36, 44, 2, 4}});
    truth.chargeability = ModelBlock::Uniform(0.02, {ModelRectangle{0.1, 24, 32, 2, 4}});
    const auto run = RunDescription(truth, dipole ? "fast_dd_truth.ctl" : "fast_ws_truth.ctl",
                                    {EnginePath::Reference, 1});
    const RunState& s = run->engine->State();
    for (std::size_t i = 0; i < d.data.size(); ++i)
    {
        d.data[i].value = s.RispostaModello(static_cast<std::int32_t>(i) + 1);
        d.data[i].ip = s.RispostaIP(static_cast<std::int32_t>(i) + 1);
    }
    return d;
}

const ControlDescription& Survey(bool dipole)
{
    static const ControlDescription dd = SmallSurvey(true);
    static const ControlDescription ws = SmallSurvey(false);
    return dipole ? dd : ws;
}

/// The run state of the file as the driver has it before its first iteration, its arrays
/// sized by `kernels`.
RunState Prepared(const ControlDescription& d, EngineKernels& kernels, bool full)
{
    RunState s = ReadDescription(d, "fast_prepared.ctl");
    CreaMaglia(s);
    CalcolaPassoMinimo(s);
    ConvertData(s);
    CreaParametri(s);
    ImpostaNumeriOnda(s);
    kernels.AllocateForward(s);
    kernels.AllocateInversion(s);
    std::copy(s.Pesi.begin(), s.Pesi.end(), s.PesiOriginali.begin());
    s.Full = full ? -1 : 0;
    return s;
}

/// Expects the n values at a and b to be the same to the last bit; reports the first that
/// differs and the largest relative difference.
void ExpectSameBits(const double* a, const double* b, std::size_t n, const std::string& what)
{
    if (n == 0 || std::memcmp(a, b, n * sizeof(double)) == 0)
    {
        return;
    }
    double largest = 0;
    double worst = 0;
    std::size_t first = n;
    for (std::size_t i = 0; i < n; ++i)
    {
        largest = std::max(largest, std::abs(b[i]));
        if (std::memcmp(a + i, b + i, sizeof(double)) != 0)
        {
            first = std::min(first, i);
            worst = std::max(worst, std::abs(a[i] - b[i]));
        }
    }
    ADD_FAILURE() << what << " differs first at " << first << ": " << a[first] << " against "
                  << b[first] << "; largest difference " << worst / largest << " of the largest";
}

void ExpectSameBits(const Array1<double>& a, const Array1<double>& b, const std::string& what)
{
    ASSERT_EQ(a.Size(), b.Size()) << what;
    ExpectSameBits(a.Data(), b.Data(), a.Size(), what);
}

struct StepCase
{
    bool dipole;
    bool full;
    int threads;
};

class FastStepsTest : public ::testing::TestWithParam<StepCase>
{
};

// Every step of an iteration, on both paths from the same state: the responses with the
// Jacobian and the chargeability response, J'WJ with its diagonal and gradient, one
// regularised solution (by conjugate gradients or directly), the linear prediction and a
// forward calculation without the Jacobian. All are the reference's to the last bit.
TEST_P(FastStepsTest, GiveTheReferenceValuesBitForBit)
{
    const StepCase c = GetParam();
    const ControlDescription& d = Survey(c.dipole);
    EngineKernels& reference = ReferenceKernels();
    const std::unique_ptr<EngineKernels> fast = MakeKernels({EnginePath::Fast, c.threads});
    ASSERT_EQ(fast->Threads(), c.threads);
    RunState r = Prepared(d, reference, c.full);
    RunState f = Prepared(d, *fast, c.full);
    EXPECT_EQ(f.Potenziali.Size(), 0u) << "the fast path keeps no potentials";

    // Sets up both states alike, then runs a step on each path.
    const auto both = [&](const std::function<void(RunState&)>& set,
                          const std::function<void(EngineKernels&, RunState&)>& step)
    {
        set(r);
        set(f);
        step(reference, r);
        step(*fast, f);
    };
    both(
        [](RunState& s)
        {
            s.ContatoreIterazioni = 1;
            s.FlagSensibilita = 1;
            s.FlagRispostaIP = 1;
        },
        [](EngineKernels& k, RunState& s) { k.Forward(s); });
    ExpectSameBits(f.RispostaModello, r.RispostaModello, "responses");
    ExpectSameBits(f.RispostaIP, r.RispostaIP, "chargeability responses");
    ExpectSameBits(&*f.Jacobiano.begin(), &*r.Jacobiano.begin(),
                   static_cast<std::size_t>(r.Jacobiano.end() - r.Jacobiano.begin()), "Jacobian");

    reference.NormalMatrix(r, r.Dati, r.RispostaCalcolata, r.Pesi);
    fast->NormalMatrix(f, f.Dati, f.RispostaCalcolata, f.Pesi);
    const std::size_t blocks = static_cast<std::size_t>(r.NumParametri);
    ExpectSameBits(f.Normale.Row(1), r.Normale.Row(1), blocks * blocks, "J'WJ");
    ExpectSameBits(f.DiagonaleNormale, r.DiagonaleNormale, "its diagonal");
    ExpectSameBits(f.Gradiente, r.Gradiente, "gradient");

    both(
        [](RunState& s)
        {
            s.Alfa = 0.3;
            s.Smorzamento = 0.01;
            LogVettore(s.Parametri, s.LogParametri, s.NumParametri);
        },
        [](EngineKernels& k, RunState& s) { k.SolveNormalEquations(s, s.LogParametri); });
    ExpectSameBits(f.Soluzione, r.Soluzione, c.full ? "direct solution" : "iterative solution");

    reference.Predict(r, r.RispostaModello);
    fast->Predict(f, f.RispostaModello);
    ExpectSameBits(f.RispostaCalcolata, r.RispostaCalcolata, "prediction");

    both(
        [](RunState& s)
        {
            s.ParametriPrecedenti = s.Parametri;
            s.LunghezzePasso(1) = 1;
            s.IndicePasso = 1;
            ApplicaPasso(s);
            s.FlagSensibilita = 0;
            s.FlagRispostaIP = 0;
            s.ContatoreIterazioni = 2;
        },
        [](EngineKernels& k, RunState& s) { k.Forward(s); });
    ExpectSameBits(f.RispostaModello, r.RispostaModello, "responses of the next model");
}

std::string StepName(const ::testing::TestParamInfo<StepCase>& info)
{
    return std::string(info.param.dipole ? "DipoleDipole" : "WennerSchlumberger") +
           (info.param.full ? "Direct" : "Iterative") + std::to_string(info.param.threads) +
           "Threads";
}

INSTANTIATE_TEST_SUITE_P(BothArrays, FastStepsTest,
                         ::testing::Values(StepCase{true, false, 1}, StepCase{true, false, 2},
                                           StepCase{true, false, 3}, StepCase{true, true, 1},
                                           StepCase{true, true, 2}, StepCase{true, true, 3},
                                           StepCase{false, false, 1}, StepCase{false, false, 2},
                                           StepCase{false, false, 3}, StepCase{false, true, 1},
                                           StepCase{false, true, 2}, StepCase{false, true, 3}),
                         StepName);

// One block column across the whole of a mesh with 75 cells a spacing: the node differences
// of its more than 512 cells take more room than a thread's usual scratch, and the Jacobian
// is still the reference's.
TEST(FastStepsWideBlockTest, GiveTheReferenceJacobian)
{
    ControlDescription d;
    d.electrodes = 8;
    d.celleXPasso = 75;
    d.celleZPrimoPiano = 2;
    d.profonditaEsplorazione = 2;
    d.data = DipoleDipole(8, 2);
    const int nx = KeyNodes(d).nx;
    d.columnPartition = std::array<int, 7>{1, 1, nx, nx, 0, 1, 0};
    EngineKernels& reference = ReferenceKernels();
    const std::unique_ptr<EngineKernels> fast = MakeKernels({EnginePath::Fast, 2});
    RunState r = Prepared(d, reference, false);
    RunState f = Prepared(d, *fast, false);
    ASSERT_EQ(r.ColonneParametri, 1);
    ASSERT_GT(r.UltimaColonnaBlocco(1) - r.PrimaColonnaBlocco(1) + 1, 512);
    for (RunState* s : {&r, &f})
    {
        s->ContatoreIterazioni = 1;
        s->FlagSensibilita = 1;
        s->FlagRispostaIP = 0;
    }
    reference.Forward(r);
    fast->Forward(f);
    ExpectSameBits(f.RispostaModello, r.RispostaModello, "responses");
    ExpectSameBits(&*f.Jacobiano.begin(), &*r.Jacobiano.begin(),
                   static_cast<std::size_t>(r.Jacobiano.end() - r.Jacobiano.begin()), "Jacobian");
}

/// A recorder that also checks that every event and yield arrives on the thread that
/// started the run.
class CallerThreadRecorder : public EventRecorder
{
public:
    std::thread::id caller = std::this_thread::get_id();
    int elsewhere = 0;

    CallerThreadRecorder()
    {
        after = [this](const std::string&)
        {
            if (std::this_thread::get_id() != caller)
            {
                ++elsewhere;
            }
            if (check)
            {
                check(log.back());
            }
        };
    }
    std::function<void(const std::string&)> check;
};

/// A whole run with echo file on one path; what it raised and wrote.
struct WholeRun
{
    std::vector<std::string> log;
    std::string ima;
    std::string ech;
    RunState state;
    int elsewhere = 0;
};

WholeRun RunWhole(const std::string& ctl, const EngineOptions& options, bool full,
                  const std::string& name,
                  const std::function<void(Inversione2D&, const std::string&)>& check = {})
{
    Inversione2D engine;
    CallerThreadRecorder events;
    engine.SetEngineOptions(options);
    engine.SetEvents(&events);
    engine.SetYield(events.Yield());
    engine.SetClock([] { return TimeOfDay{12, 0, 0}; });
    engine.IMAfile(ScratchPath(name + ".ima"));
    engine.ECHfile(ScratchPath(name + ".ech"));
    engine.Echo(true);
    engine.Full(full);
    engine.CTLfile(ctl);
    if (check)
    {
        events.check = [&](const std::string& line) { check(engine, line); };
    }
    std::filesystem::remove(ScratchPath(name + ".ima"));
    std::filesystem::remove(ScratchPath(name + ".ech"));
    engine.Modeling2D();
    WholeRun run;
    run.log = events.log;
    run.elsewhere = events.elsewhere;
    for (const auto& [file, into] : {std::pair{".ima", &run.ima}, std::pair{".ech", &run.ech}})
    {
        if (std::filesystem::exists(ScratchPath(name + file)))
        {
            *into = ReadFileBytes(ScratchPath(name + file));
        }
    }
    run.state = engine.State();
    return run;
}

struct WholeCase
{
    bool dipole;
    bool full;
};

class FastWholeRunTest : public ::testing::TestWithParam<WholeCase>
{
};

// Whole runs with three resistivity and two chargeability iterations, the echo file on:
// the same events and yields, the same result and echo files byte for byte, and the same
// final state, on 1, 2 and 3 threads; every event on the caller's thread, and no thread
// left once the run has ended.
TEST_P(FastWholeRunTest, MatchesTheReference)
{
    const WholeCase c = GetParam();
    const std::string ctl =
        ControlFileAt(c.dipole ? "fast_dd.ctl" : "fast_ws.ctl", Survey(c.dipole));
    const WholeRun reference = RunWhole(ctl, {EnginePath::Reference, 1}, c.full, "fast_ref");
    ASSERT_EQ(reference.log.back(), "TempoFine");
    ASSERT_EQ(
        std::count(reference.log.begin(), reference.log.end(), "Informazione Save IP Iteration"),
        2);
    for (const int threads : {1, 2, 3})
    {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const std::size_t before = ThreadsOfProcessAtRest();
        std::size_t during = 0;
        const WholeRun fast = RunWhole(ctl, {EnginePath::Fast, threads}, c.full, "fast_run",
                                       [&](Inversione2D&, const std::string& line)
                                       {
                                           if (line == "Informazione Save Iteration")
                                           {
                                               during = ThreadsOfProcess();
                                           }
                                       });
        EXPECT_EQ(during, before + static_cast<std::size_t>(threads) - 1);
        EXPECT_EQ(ThreadsOfProcessSettledAt(before), before);
        EXPECT_EQ(fast.elsewhere, 0);
        EXPECT_EQ(fast.log, reference.log);
        EXPECT_EQ(fast.ima, reference.ima);
        EXPECT_EQ(fast.ech, reference.ech);
        ExpectSameBits(fast.state.RispostaModello, reference.state.RispostaModello,
                       "final responses");
        ExpectSameBits(fast.state.Conducibilita, reference.state.Conducibilita,
                       "resistivity model");
        ExpectSameBits(fast.state.Caricabilita, reference.state.Caricabilita,
                       "chargeability model");
    }
}

INSTANTIATE_TEST_SUITE_P(BothArrays, FastWholeRunTest,
                         ::testing::Values(WholeCase{true, false}, WholeCase{true, true},
                                           WholeCase{false, false}, WholeCase{false, true}),
                         [](const ::testing::TestParamInfo<WholeCase>& info)
                         {
                             return std::string(info.param.dipole ? "DipoleDipole"
                                                                  : "WennerSchlumberger") +
                                    (info.param.full ? "Direct" : "Iterative");
                         });

// Forward runs, with and without the chargeability response: the same responses, where the
// fast path keeps the potentials in pages of their own (there is no normal matrix) or only
// those at the electrodes.
TEST(FastPathRunTest, ForwardRunsMatchTheReference)
{
    for (const int ip : {1, 0})
    {
        ControlDescription d = Survey(true);
        d.flagInversione = 0;
        d.iterazioniIP = ip;
        d.start = ModelBlock::Uniform(100, {ModelRectangle{10, 20, 28, 2, 4}});
        d.chargeability = ModelBlock::Uniform(0.02, {ModelRectangle{0.1, 24, 32, 2, 4}});
        const std::string ctl = ControlFileAt("fast_forward.ctl", d);
        const WholeRun reference = RunWhole(ctl, {EnginePath::Reference, 1}, false, "fast_fwd");
        const WholeRun fast = RunWhole(ctl, {EnginePath::Fast, 3}, false, "fast_fwd");
        EXPECT_EQ(reference.log.back(), "TempoFine");
        EXPECT_EQ(fast.log, reference.log);
        ExpectSameBits(fast.state.RispostaModello, reference.state.RispostaModello, "responses");
        ExpectSameBits(fast.state.RispostaIP, reference.state.RispostaIP,
                       "chargeability responses");
        if (ip > 0)
        {
            EXPECT_NE(reference.state.RispostaIP(1), 0);
        }
    }
}

// StopInve set at the yield before the second iteration's forward calculation: both paths
// raise the same events up to StopUtente, before that forward calculation, all on the
// caller's thread.
TEST(FastPathRunTest, StopAtTheSecondIterationGivesTheSameEvents)
{
    const std::string ctl = ControlFileAt("fast_stop.ctl", Survey(true));
    const auto stopAtSecondForward = []
    {
        return [second = false](Inversione2D& engine, const std::string& line) mutable
        {
            if (line == "NuovaIterazione 2")
            {
                second = true;
            }
            else if (line == "Yield" && second)
            {
                second = false;
                engine.StopInve(true);
            }
        };
    };
    const WholeRun reference =
        RunWhole(ctl, {EnginePath::Reference, 1}, false, "fast_stop_ref", stopAtSecondForward());
    const WholeRun fast =
        RunWhole(ctl, {EnginePath::Fast, 3}, false, "fast_stop", stopAtSecondForward());
    ASSERT_GE(reference.log.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(reference.log.end() - 3, reference.log.end()),
                ::testing::ElementsAre("Informazione Forward Calculation", "Yield", "StopUtente"));
    EXPECT_EQ(std::count(reference.log.begin(), reference.log.end(), "NuovaIterazione 2"), 1);
    EXPECT_EQ(fast.log, reference.log);
    EXPECT_EQ(fast.elsewhere, 0);
    EXPECT_EQ(fast.ima, reference.ima);
}

// StopInve set at the yield after "Reweighting" of the second iteration, which has no
// reweighting pass and so no checkpoint before J'WJ: the fast path sees it inside J'WJ and
// ends the run there, where the reference path goes on to the first Occam trial. Both keep
// iteration 1 alone, byte for byte that of a run stopped before iteration 2's forward.
TEST(FastPathRunTest, AStopInsideJWJEndsTheRunThereWithTheCompletedIterationsKept)
{
    ControlDescription d = Survey(true);
    d.inversionRecord = InversionRecord(3, 5, 99);
    const std::string ctl = ControlFileAt("fast_stop_jwj.ctl", d);
    const auto stopAfter = [](const std::string& word)
    {
        return [word, second = false, armed = false](Inversione2D& engine,
                                                     const std::string& line) mutable
        {
            second = second || line == "NuovaIterazione 2";
            if (second && line == "Informazione " + word)
            {
                armed = true;
            }
            else if (armed && line == "Yield")
            {
                armed = false;
                engine.StopInve(true);
            }
        };
    };
    const WholeRun fast =
        RunWhole(ctl, {EnginePath::Fast, 3}, false, "fast_jwj", stopAfter("Reweighting"));
    const WholeRun reference =
        RunWhole(ctl, {EnginePath::Reference, 1}, false, "fast_jwj_ref", stopAfter("Reweighting"));
    const WholeRun beforeForward = RunWhole(ctl, {EnginePath::Fast, 3}, false, "fast_jwj_fwd",
                                            stopAfter("Forward Calculation"));
    ASSERT_GE(fast.log.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(fast.log.end() - 3, fast.log.end()),
                ::testing::ElementsAre("Informazione Reweighting", "Yield", "StopUtente"));
    ASSERT_GE(reference.log.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(reference.log.end() - 3, reference.log.end()),
                ::testing::ElementsAre("Informazione Occam Inversion", "Yield", "StopUtente"));
    EXPECT_EQ(std::count(fast.log.begin(), fast.log.end(), "Informazione Save Iteration"), 1);
    EXPECT_FALSE(fast.ima.empty());
    EXPECT_EQ(fast.ima, beforeForward.ima);
    EXPECT_EQ(fast.ech, beforeForward.ech);
    EXPECT_EQ(reference.ima, beforeForward.ima);
}

// A stop request that the fast steps watch ends each long step before it finishes, with
// StopRequested, on one thread and on three; once it is cleared the same steps run whole and
// give the reference's bits, nothing of the stopped ones left over.
TEST(FastStepsStopTest, EachLongStepEndsOnAWatchedStopRequest)
{
    for (const int threads : {1, 3})
    {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const std::unique_ptr<EngineKernels> fast = MakeKernels({EnginePath::Fast, threads});
        RunState f = Prepared(Survey(true), *fast, true);
        RunState r = Prepared(Survey(true), ReferenceKernels(), true);
        std::atomic<std::int16_t> stop{-1};
        fast->WatchStop(&stop);
        for (RunState* s : {&f, &r})
        {
            s->ContatoreIterazioni = 1;
            s->FlagSensibilita = 1;
            s->FlagRispostaIP = 1;
            s->Alfa = 0.3;
            s->Smorzamento = 0.01;
        }
        const std::function<void()> steps[] = {
            [&] { fast->Forward(f); },
            [&] { fast->NormalMatrix(f, f.Dati, f.RispostaCalcolata, f.Pesi); },
            [&] { fast->SolveNormalEquations(f, f.LogParametri); },
            [&] { fast->Predict(f, f.RispostaModello); },
        };
        for (const auto& step : steps)
        {
            EXPECT_THROW(step(), StopRequested);
        }
        f.FlagSensibilita = 0;
        EXPECT_THROW(fast->Forward(f), StopRequested) << "a forward without the Jacobian";
        f.FlagSensibilita = 1;

        stop = 0;
        fast->Forward(f);
        ReferenceKernels().Forward(r);
        fast->NormalMatrix(f, f.Dati, f.RispostaCalcolata, f.Pesi);
        ReferenceKernels().NormalMatrix(r, r.Dati, r.RispostaCalcolata, r.Pesi);
        LogVettore(f.Parametri, f.LogParametri, f.NumParametri);
        LogVettore(r.Parametri, r.LogParametri, r.NumParametri);
        fast->SolveNormalEquations(f, f.LogParametri);
        ReferenceKernels().SolveNormalEquations(r, r.LogParametri);
        ExpectSameBits(f.RispostaModello, r.RispostaModello, "responses");
        ExpectSameBits(f.Gradiente, r.Gradiente, "gradient");
        ExpectSameBits(f.Soluzione, r.Soluzione, "solution");
    }
}

// A failing run ends alike on both paths, its threads gone: a control file whose mesh is
// turned upside down fails in the first forward calculation, and the direct solution of a
// normal matrix that is not positive definite fails in the first Occam trial.
TEST(FastPathRunTest, FailuresEndTheRunAlike)
{
    ControlDescription inverted = Survey(true);
    inverted.upsideDown = true;
    // Each datum's current enters and leaves at one electrode: every sensitivity is 0.
    ControlDescription singular = Survey(true);
    for (Datum& datum : singular.data)
    {
        datum.b = datum.a;
        datum.value = 0;
    }
    struct Case
    {
        const char* name;
        ControlDescription d;
        bool full;
    };
    const Case cases[] = {{"inverted mesh", inverted, false}, {"singular direct", singular, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string ctl = ControlFileAt("fast_failure.ctl", c.d);
        const WholeRun reference =
            RunWhole(ctl, {EnginePath::Reference, 1}, c.full, "fast_failure_ref");
        const std::size_t before = ThreadsOfProcessAtRest();
        const WholeRun fast = RunWhole(ctl, {EnginePath::Fast, 3}, c.full, "fast_failure");
        EXPECT_EQ(ThreadsOfProcessSettledAt(before), before);
        ASSERT_GE(reference.log.size(), 2u);
        EXPECT_EQ(reference.log[reference.log.size() - 2], "TempoFine");
        EXPECT_THAT(reference.log.back(),
                    ::testing::StartsWith("Informazione Error 5 in Orvintalib"));
        EXPECT_EQ(fast.log, reference.log);
    }
}

// J'WJ of sensitivities made up here, of sizes that leave partial tiles and blocks, over
// several passes of data (the last one short) or none, with a stale matrix to overwrite: the
// reference's bits on one and on three threads.
TEST(FastNormalMatrixTest, GivesTheReferenceBitsForAnySize)
{
    struct Size
    {
        std::int32_t data;
        std::int32_t blocks;
    };
    for (const Size size : {Size{300, 37}, Size{129, 290}, Size{0, 20}, Size{5, 1}})
    {
        RunState r;
        r.NumDati = size.data;
        r.NumParametri = size.blocks;
        r.Jacobiano.Redim(size.data, size.blocks);
        std::uint32_t seed = 12345;
        for (double& value : r.Jacobiano)
        {
            seed = seed * 1664525u + 1013904223u;
            value = (static_cast<double>(seed >> 8) / (1 << 24) - 0.5) * 1e-3;
        }
        r.Normale.Redim(size.blocks);
        r.DiagonaleNormale.Redim(1, size.blocks);
        r.Gradiente.Redim(1, size.blocks);
        Array1<double> d(1, size.data), F(1, size.data), w(1, size.data);
        for (std::int32_t j = 1; j <= size.data; ++j)
        {
            d(j) = 1.0 / j;
            F(j) = 0.5 + 0.25 / j;
            w(j) = 1e4 / (j + 3);
        }
        RunState f = r;
        ReferenceKernels().NormalMatrix(r, d, F, w);
        for (const int threads : {1, 3})
        {
            SCOPED_TRACE(std::to_string(size.data) + " data, " + std::to_string(size.blocks) +
                         " blocks, " + std::to_string(threads) + " threads");
            std::fill(f.Normale.Row(1), f.Normale.Row(1) + size.blocks * size.blocks, 7.0);
            MakeKernels({EnginePath::Fast, threads})->NormalMatrix(f, d, F, w);
            const std::size_t blocks = static_cast<std::size_t>(size.blocks);
            ExpectSameBits(f.Normale.Row(1), r.Normale.Row(1), blocks * blocks, "J'WJ");
            ExpectSameBits(f.DiagonaleNormale, r.DiagonaleNormale, "its diagonal");
            ExpectSameBits(f.Gradiente, r.Gradiente, "gradient");
        }
    }
}

TEST(EngineOptionsTest, DefaultIsTheFastPathOnEveryAvailableProcessor)
{
    const EngineOptions options;
    EXPECT_EQ(options.path, EnginePath::Fast);
    EXPECT_EQ(ThreadsOf(options), AvailableProcessors());
    EXPECT_EQ(ThreadsOf({EnginePath::Fast, 3}), 3);
    EXPECT_EQ(ThreadsOf({EnginePath::Reference, 3}), 1);
    EXPECT_EQ(Inversione2D().GetEngineOptions().path, EnginePath::Fast);
    EXPECT_EQ(MakeKernels({EnginePath::Fast, 2})->Threads(), 2);
    EXPECT_EQ(MakeKernels({EnginePath::Reference, 2})->Threads(), 1);

    // The processors the calling thread may run on: one when it is bound to one.
    std::thread bound(
        []
        {
            cpu_set_t set;
            CPU_ZERO(&set);
            ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
            int first = 0;
            while (!CPU_ISSET(first, &set))
            {
                ++first;
            }
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(first, &one);
            ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
            EXPECT_EQ(AvailableProcessors(), 1);
            EXPECT_EQ(ThreadsOf(EngineOptions{}), 1);
        });
    bound.join();
}

} // namespace
} // namespace resivo::test
