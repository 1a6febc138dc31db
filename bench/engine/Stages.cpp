/*
 * Turns a control file into a measured run of one stage. RunStage opens the result writer, then
 * either drives a whole Inversione2D or prepares a RunState and passes it, with the chosen
 * kernels, to the function for that stage. The steps share the RunState and rely on what earlier
 * ones left in it: the forward calculation comes before the normal matrix, and that before the
 * Occam search and the model update. Timings and arrays go to the writer under names, and failures
 * become exit codes.
 */
#include "Stages.h"

#include "NormalKernels.h"
#include "StageResults.h"
#include "engine/ControlFile.h"
#include "engine/EngineKernels.h"
#include "engine/Inversione2D.h"
#include "engine/Mesh.h"
#include "engine/ModelUpdate.h"
#include "engine/NormalEquations.h"
#include "engine/OccamSearch.h"
#include "engine/Parameters.h"
#include "engine/RunState.h"
#include "engine/RunTables.h"
#include "engine/Sensitivities.h"
#include "engine/support/EventRecorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

namespace resivo::bench
{
namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

/// The run state of an inversion file as the run driver has it before its first iteration:
/// read, meshed, data converted, divided into blocks, with the arrays of the forward
/// calculation and, for the stages with a Jacobian, the work arrays of an inversion, sized
/// by the path's own steps.
void Prepare(RunState& s, EngineKernels& kernels, const std::string& ctl, Stage stage)
{
    ImpostaNumeriOnda(s);
    LeggiCTL(s, ctl);
    CreaMaglia(s);
    CalcolaPassoMinimo(s);
    ConvertData(s);
    s.ContatoreIterazioni = 0;
    CreaParametri(s);
    // Looked at once, after all the reading and meshing steps. The exception is caught in
    // RunStage, which prints it and returns 2.
    if (s.ParolaErrore != 0)
    {
        throw std::runtime_error("the control file sets error word " +
                                 std::to_string(s.ParolaErrore));
    }
    s.IndicePasso = 1;
    kernels.AllocateForward(s);
    // The plain forward stage goes without the inversion arrays, so they do not add to the peak
    // memory reported for it.
    if (stage != Stage::Forward)
    {
        kernels.AllocateInversion(s);
        s.StoriaMisfit.Fill(0.0);
        s.LunghezzePasso.Fill(0.0);
        s.LunghezzePasso(1) = 1;
        InizializzaStoria(s);
        // Copied before any ReweightAndTarget, so PesiOriginali holds the weights the inversion
        // starts from.
        std::copy(s.Pesi.begin(), s.Pesi.end(), s.PesiOriginali.begin());
        s.RipesaturaConclusa = 0;
    }
}

void WriteResponses(StageResultWriter& out, const std::string& name, const RunState& s)
{
    out.Values(name, s.RispostaModello.Data(), s.RispostaModello.Size());
}

/// One forward calculation, with or without the Jacobian.
void RunForward(RunState& s, EngineKernels& kernels, bool jacobian, StageResultWriter& out)
{
    s.ContatoreIterazioni = 1;
    s.FlagSensibilita = jacobian ? 1 : 0;
    s.FlagRispostaIP = 0;
    const Clock::time_point start = Clock::now();
    kernels.Forward(s);
    // The clock is read while the arguments are evaluated, before anything is written, so file
    // output is not part of the time.
    out.Value(jacobian ? "time.jacobian" : "time.forward", Seconds(start, Clock::now()));
    WriteResponses(out, "responses", s);
    if (jacobian)
    {
        // The iterators are turned into a plain pointer and a length, which needs the Jacobian's
        // storage to be contiguous.
        out.Values("jacobian", &*s.Jacobiano.begin(),
                   static_cast<std::size_t>(s.Jacobiano.end() - s.Jacobiano.begin()));
    }
}

/// The first iteration's forward calculation with the Jacobian, timed.
void TimedJacobian(RunState& s, EngineKernels& kernels, StageResultWriter& out)
{
    // Leaves the Jacobian and the responses in s for the normal matrix that follows; unlike
    // RunForward, it writes only the time.
    s.ContatoreIterazioni = 1;
    s.FlagSensibilita = 1;
    s.FlagRispostaIP = 0;
    const Clock::time_point start = Clock::now();
    kernels.Forward(s);
    out.Value("time.jacobian", Seconds(start, Clock::now()));
}

/// The driver's first resistivity iteration, step by step, without its events and checks.
void RunIteration(RunState& s, EngineKernels& kernels, StageResultWriter& out)
{
    TimedJacobian(s, kernels, out);
    Clock::time_point start;
    WriteResponses(out, "responses", s);
    out.Values("jacobian", &*s.Jacobiano.begin(),
               static_cast<std::size_t>(s.Jacobiano.end() - s.Jacobiano.begin()));

    // Restarted here to leave out the writing of the arrays above. This time.normal includes
    // ReweightAndTarget, while the one in RunNormal does not, so the two are not directly
    // comparable.
    start = Clock::now();
    ReweightAndTarget(s, 1);
    kernels.NormalMatrix(s, s.Dati, s.RispostaCalcolata, s.Pesi);
    out.Value("time.normal", Seconds(start, Clock::now()));
    const std::size_t blocks = static_cast<std::size_t>(s.NumParametri);
    // Reading blocks * blocks values from the first row on relies on the rows lying one after
    // another without padding.
    out.Values("normal", s.Normale.Row(1), blocks * blocks);
    out.Values("gradient", s.Gradiente.Data(), blocks);

    start = Clock::now();
    SmoothnessWeightsIfAsked(s);
    // As in RunForward, 0 leaves the Jacobian out of the forward calculations made from here on.
    s.FlagSensibilita = 0;
    s.ModoOccam = 2;
    // Taken before the search, so that it holds the Alfa this step began with.
    s.AlfaPrecedente = s.Alfa;
    // With ProveOccam at 0 or below there is no search: time.occam then covers only the lines
    // above, and alpha and solution are written as the state holds them.
    if (s.ProveOccam > 0)
    {
        InversioneOccam(s, TrialOfPass(s, kernels));
    }
    out.Value("time.occam", Seconds(start, Clock::now()));
    out.Value("alpha", s.Alfa);
    out.Values("solution", s.Soluzione.Data(), s.Soluzione.Size());

    start = Clock::now();
    AggiornaModello(
        s, [&kernels](RunState& state) { kernels.Forward(state); }, kernels);
    out.Value("time.update", Seconds(start, Clock::now()));
    out.Value("chi", s.StoriaMisfit(5));
    out.Values("parameters", s.Parametri.Data(), s.Parametri.Size());
    // Needs a name of its own, because the reader would join a second array called "responses" to
    // the first.
    WriteResponses(out, "responses.kept", s);
}

/// J'WJ of the first iteration by the engine's kernel and by the baseline one, timed in the
/// same process, and compared bit for bit.
void RunNormal(RunState& s, EngineKernels& kernels, bool checkNormal, int repeats,
               StageResultWriter& out)
{
    TimedJacobian(s, kernels, out);
    Clock::time_point start;
    ReweightAndTarget(s, 1);

    // The baseline gets as many threads as the engine's kernels report, so that the two times can
    // be compared.
    WorkerPool pool(kernels.Threads());
    const std::size_t blocks = static_cast<std::size_t>(s.NumParametri);
    std::vector<double> landed;
    double landedTime = INFINITY;
    double engineTime = INFINITY;
    // At least one turn is run, even with repeats at 0. The fastest turn counts: times of 12, 10
    // and 11 ms give 10.
    for (int turn = 0; turn < std::max(1, repeats); ++turn)
    {
        start = Clock::now();
        LandedNormalMatrix(s, s.Dati, s.RispostaCalcolata, s.Pesi, pool);
        landedTime = std::min(landedTime, Seconds(start, Clock::now()));
        // Both kernels write to the same arrays of s, so the baseline's result is copied before
        // the engine's kernel replaces it. With 3 blocks the copy holds the matrix at 0 to 8, the
        // diagonal at 9 to 11 and the gradient at 12 to 14.
        if (turn == 0)
        {
            landed.assign(s.Normale.Row(1), s.Normale.Row(1) + blocks * blocks);
            landed.insert(landed.end(), s.DiagonaleNormale.begin(), s.DiagonaleNormale.end());
            landed.insert(landed.end(), s.Gradiente.begin(), s.Gradiente.end());
        }
        // Done between the two timed spans, so its cost falls in neither.
        s.Normale.Redim(s.NumParametri);
        start = Clock::now();
        kernels.NormalMatrix(s, s.Dati, s.RispostaCalcolata, s.Pesi);
        engineTime = std::min(engineTime, Seconds(start, Clock::now()));
    }
    out.Value("time.normal.landed", landedTime);
    out.Value("time.normal", engineTime);
    const auto differs = [](const double* a, const double* b, std::size_t n)
    {
        long count = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            count += std::memcmp(a + i, b + i, sizeof(double)) == 0 ? 0 : 1;
        }
        return count;
    };
    // At this point s holds the engine's result from the last turn, set against the baseline's
    // from the first. The gradient's offset, blocks * (blocks + 1), is 12 for 3 blocks.
    const long differ =
        differs(s.Normale.Row(1), landed.data(), blocks * blocks) +
        differs(s.DiagonaleNormale.Data(), landed.data() + blocks * blocks, blocks) +
        differs(s.Gradiente.Data(), landed.data() + blocks * (blocks + 1), blocks);
    out.Value("normal.landed.differ", static_cast<double>(differ));
    // Swapping with an empty vector gives the copy's memory back before the check; clear() would
    // keep it.
    std::vector<double>().swap(landed);
    out.Value("blocks", static_cast<double>(blocks));
    out.Value("data", s.NumDati);
    // The plain loop checks the engine's matrix and diagonal, which are still in s; it does not
    // cover the gradient.
    if (checkNormal)
    {
        start = Clock::now();
        out.Value("normal.plain.differ", static_cast<double>(CheckNormalMatrix(s, s.Pesi, pool)));
        out.Value("normal.plain.seconds", Seconds(start, Clock::now()));
    }
}

void RunInversion(const std::string& ctl, const EngineOptions& options, const std::string& out,
                  StageResultWriter& results)
{
    Inversione2D engine;
    test::EventRecorder recorder;
    const std::thread::id caller = std::this_thread::get_id();
    int elsewhere = 0;
    // At the yield after each save, the model saved, straight from the engine's state.
    recorder.after = [&](const std::string& line)
    {
        // Counts the calls that arrive on a thread other than the one that started the inversion;
        // the total is written as "elsewhere".
        if (std::this_thread::get_id() != caller)
        {
            ++elsewhere;
        }
        const std::vector<std::string>& log = recorder.log;
        // The yield just recorded is the last entry of the log, so the event before it sits at
        // size - 2, which needs at least two entries.
        if (line != "Yield" || log.size() < 2)
        {
            return;
        }
        const RunState& s = engine.State();
        if (log[log.size() - 2] == "Informazione Save Iteration")
        {
            // As the result file shows it: resistivity cell by cell.
            std::vector<double> resistivity(s.Conducibilita.Size());
            for (std::size_t c = 0; c < resistivity.size(); ++c)
            {
                resistivity[c] = 1 / s.Conducibilita.Data()[c];
            }
            // Each save adds an array under the same name. With 100 cells and 3 saves the reader
            // gets 300 values, the second model at 100 to 199.
            results.Values("models", resistivity.data(), resistivity.size());
        }
        else if (log[log.size() - 2] == "Informazione Save IP Iteration")
        {
            results.Values("chargeabilities", s.Caricabilita.Data(), s.Caricabilita.Size());
        }
    };
    engine.SetEngineOptions(options);
    engine.SetEvents(&recorder);
    engine.SetYield(recorder.Yield());
    // A fixed time of day, so that the clock cannot make one run differ from the next.
    engine.SetClock([] { return TimeOfDay{12, 0, 0}; });
    engine.CTLfile(ctl);
    engine.IMAfile(out + ".ima");
    engine.ECHfile(out + ".ech");
    const Clock::time_point start = Clock::now();
    engine.Modeling2D();
    // Includes the time the hook above spends converting and writing models while the inversion
    // runs.
    results.Value("time.inversion", Seconds(start, Clock::now()));
    results.Lines("events", recorder.log);
    results.Values("alphas", recorder.alphas.data(), recorder.alphas.size());
    results.Values("chis", recorder.chis.data(), recorder.chis.size());
    results.Value("iterations",
                  static_cast<double>(std::count_if(recorder.log.begin(), recorder.log.end(),
                                                    [](const std::string& line) {
                                                        return line.starts_with("NuovaIterazione ");
                                                    })));
    results.Value("elsewhere", elsewhere);
    const RunState& s = engine.State();
    results.Values("responses", s.RispostaModello.Data(), s.RispostaModello.Size());
}

/// The peak resident memory of this process since it started this program, in KiB (VmHWM):
/// unlike the resource usage that wait4 reports, it leaves out what the process held before
/// its exec, which is the parent's memory.
double PeakResidentKiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
    {
        return -1;
    }
    char line[256];
    // Stays -1 when the file has no such line, the same value as when it cannot be opened.
    double peak = -1;
    while (std::fgets(line, sizeof(line), status) != nullptr)
    {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
        {
            // strtod skips the blanks and stops at the unit: "VmHWM:   20480 kB" gives 20480.
            peak = std::strtod(line + 6, nullptr);
        }
    }
    std::fclose(status);
    return peak;
}

} // namespace

const std::vector<Stage>& AllStages()
{
    // StageOfName searches this list, so a stage left out of it cannot be chosen by name. A new
    // stage also needs a case in StageName, which otherwise gives "?".
    static const std::vector<Stage> stages = {Stage::Forward, Stage::Jacobian, Stage::Iteration,
                                              Stage::Inversion, Stage::Normal};
    return stages;
}

std::string StageName(Stage stage)
{
    switch (stage)
    {
    case Stage::Forward:
        return "forward";
    case Stage::Jacobian:
        return "forward+J";
    case Stage::Iteration:
        return "iteration 1";
    case Stage::Inversion:
        return "inversion";
    case Stage::Normal:
        return "normal";
    }
    return "?";
}

// Leaves stage unchanged when no name matches, so the caller must look at the return value.
bool StageOfName(std::string_view name, Stage& stage)
{
    for (Stage s : AllStages())
    {
        if (StageName(s) == name)
        {
            stage = s;
            return true;
        }
    }
    return false;
}

int RunStage(const std::string& ctl, Stage stage, const EngineOptions& options,
             const StageOptions& extra, const std::string& out)
{
    try
    {
        StageResultWriter results(out);
        // The whole inversion builds its own engine from options, so nothing in extra affects it.
        if (stage == Stage::Inversion)
        {
            RunInversion(ctl, options, out, results);
        }
        else
        {
            RunState s;
            const std::unique_ptr<EngineKernels> kernels =
                extra.landed ? std::make_unique<LandedKernels>(ThreadsOf(options))
                             : MakeKernels(options);
            Prepare(s, *kernels, ctl, stage);
            if (stage == Stage::Iteration)
            {
                RunIteration(s, *kernels, results);
            }
            else if (stage == Stage::Normal)
            {
                RunNormal(s, *kernels, extra.checkNormal, extra.repeats, results);
            }
            else
            {
                RunForward(s, *kernels, stage == Stage::Jacobian, results);
            }
        }
        // The RunState is already destroyed here, but VmHWM is a high-water mark and still counts
        // its memory.
        results.Value("peak", PeakResidentKiB());
        // A result file that could not be opened or fully written shows only here, as 3, after the
        // stage has run; 2 stands for an exception.
        return results.Close() ? 0 : 3;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "stage %s of %s failed: %s\n", StageName(stage).c_str(), ctl.c_str(),
                     e.what());
        return 2;
    }
}

} // namespace resivo::bench
