#include "Stages.h"

#include "StageResults.h"
#include "engine/ControlFile.h"
#include "engine/EngineKernels.h"
#include "engine/Forward.h"
#include "engine/Inversione2D.h"
#include "engine/Mesh.h"
#include "engine/ModelUpdate.h"
#include "engine/NormalEquations.h"
#include "engine/OccamSearch.h"
#include "engine/Parameters.h"
#include "engine/RunState.h"
#include "engine/RunTables.h"
#include "engine/Sensitivities.h"

#include <chrono>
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
    if (s.ParolaErrore != 0)
    {
        throw std::runtime_error("the control file sets error word " +
                                 std::to_string(s.ParolaErrore));
    }
    s.IndicePasso = 1;
    kernels.AllocateForward(s);
    if (stage != Stage::Forward)
    {
        kernels.AllocateInversion(s);
        s.StoriaMisfit.Fill(0.0);
        s.LunghezzePasso.Fill(0.0);
        s.LunghezzePasso(1) = 1;
        InizializzaStoria(s);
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
    out.Value(jacobian ? "time.jacobian" : "time.forward", Seconds(start, Clock::now()));
    WriteResponses(out, "responses", s);
    if (jacobian)
    {
        out.Values("jacobian", &*s.Jacobiano.begin(),
                   static_cast<std::size_t>(s.Jacobiano.end() - s.Jacobiano.begin()));
    }
}

/// The driver's first resistivity iteration, step by step, without its events and checks.
void RunIteration(RunState& s, EngineKernels& kernels, StageResultWriter& out)
{
    s.ContatoreIterazioni = 1;
    s.FlagSensibilita = 1;
    s.FlagRispostaIP = 0;
    Clock::time_point start = Clock::now();
    kernels.Forward(s);
    out.Value("time.jacobian", Seconds(start, Clock::now()));
    WriteResponses(out, "responses", s);
    out.Values("jacobian", &*s.Jacobiano.begin(),
               static_cast<std::size_t>(s.Jacobiano.end() - s.Jacobiano.begin()));

    start = Clock::now();
    if (1 > s.InizioRipesatura && s.RipesaturaConclusa != 1)
    {
        for (std::int16_t pass = 1; pass <= s.PassiRipesatura; ++pass)
        {
            Ripesatura(s.NumDati, s.Dati, s.RispostaCalcolata, s.Pesi, s.PesiOriginali,
                       s.RipesaturaConclusa);
        }
    }
    s.MisfitCorrente = ErroreQuadratico(s.NumDati, s.Dati, s.RispostaModello, s.Pesi);
    s.MisfitObiettivo = s.MisfitCorrente / s.FattoreRiduzione;
    if (s.MisfitObiettivo < s.NumDati)
    {
        s.MisfitObiettivo = s.NumDati;
    }
    kernels.NormalMatrix(s, s.Dati, s.RispostaCalcolata, s.Pesi);
    out.Value("time.normal", Seconds(start, Clock::now()));
    const std::size_t blocks = static_cast<std::size_t>(s.NumParametri);
    out.Values("normal", s.Normale.Row(1), blocks * blocks);
    out.Values("gradient", s.Gradiente.Data(), blocks);

    start = Clock::now();
    if (s.EsponentePesi > 0 && s.TipoRugosita == 2)
    {
        SmoothnessWeights(s);
    }
    s.FlagSensibilita = 0;
    s.ModoOccam = 2;
    s.AlfaPrecedente = s.Alfa;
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
    WriteResponses(out, "responses.kept", s);
}

/// Keeps the events and the yields of a run as text lines, and at the yield after each save
/// the saved model, straight from the engine's state.
class InversionRecorder : public Inversione2DEvents
{
public:
    InversionRecorder(const Inversione2D& engine, StageResultWriter& out)
        : engine_(engine), out_(out), caller_(std::this_thread::get_id())
    {
    }

    std::vector<std::string> log;
    std::vector<double> alphas;
    std::vector<double> chis;
    int iterations = 0;

    void NuovoFile(const std::string&, const TimeOfDay&) override { Record("NuovoFile"); }
    void NuovaIterazione(std::int16_t niter) override
    {
        ++iterations;
        Record("NuovaIterazione " + std::to_string(niter));
    }
    void NuovoChi(double chisqr) override
    {
        chis.push_back(chisqr);
        Record("NuovoChi");
    }
    void NuovoAlpha(double alpha) override
    {
        alphas.push_back(alpha);
        Record("NuovoAlpha");
    }
    void NuovaIterazioneIP(std::int16_t ipiter) override
    {
        Record("NuovaIterazioneIP " + std::to_string(ipiter));
    }
    void TempoFine(const TimeOfDay&) override { Record("TempoFine"); }
    void StopUtente() override { Record("StopUtente"); }
    void Informazione(const std::string& info) override { Record("Informazione " + info); }

    void Yield()
    {
        const std::string last = log.empty() ? std::string() : log.back();
        Record("Yield");
        const RunState& s = engine_.State();
        if (last == "Informazione Save Iteration")
        {
            // The model as the result file shows it: resistivity cell by cell.
            std::vector<double> resistivity(s.Conducibilita.Size());
            for (std::size_t c = 0; c < resistivity.size(); ++c)
            {
                resistivity[c] = 1 / s.Conducibilita.Data()[c];
            }
            out_.Values("models", resistivity.data(), resistivity.size());
        }
        else if (last == "Informazione Save IP Iteration")
        {
            out_.Values("chargeabilities", s.Caricabilita.Data(), s.Caricabilita.Size());
        }
    }

private:
    void Record(std::string line)
    {
        if (std::this_thread::get_id() != caller_)
        {
            line += " (not on the caller's thread)";
        }
        log.push_back(std::move(line));
    }

    const Inversione2D& engine_;
    StageResultWriter& out_;
    std::thread::id caller_;
};

void RunInversion(const std::string& ctl, const EngineOptions& options, const std::string& out,
                  StageResultWriter& results)
{
    Inversione2D engine;
    InversionRecorder recorder(engine, results);
    engine.SetEngineOptions(options);
    engine.SetEvents(&recorder);
    engine.SetYield([&recorder] { recorder.Yield(); });
    engine.CTLfile(ctl);
    engine.IMAfile(out + ".ima");
    engine.ECHfile(out + ".ech");
    const Clock::time_point start = Clock::now();
    engine.Modeling2D();
    results.Value("time.inversion", Seconds(start, Clock::now()));
    results.Lines("events", recorder.log);
    results.Values("alphas", recorder.alphas.data(), recorder.alphas.size());
    results.Values("chis", recorder.chis.data(), recorder.chis.size());
    results.Value("iterations", recorder.iterations);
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
    double peak = -1;
    while (std::fgets(line, sizeof(line), status) != nullptr)
    {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
        {
            peak = std::strtod(line + 6, nullptr);
        }
    }
    std::fclose(status);
    return peak;
}

} // namespace

const std::vector<Stage>& AllStages()
{
    static const std::vector<Stage> stages = {Stage::Forward, Stage::Jacobian, Stage::Iteration,
                                              Stage::Inversion};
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
    }
    return "?";
}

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
             const std::string& out)
{
    try
    {
        StageResultWriter results(out);
        if (stage == Stage::Inversion)
        {
            RunInversion(ctl, options, out, results);
        }
        else
        {
            RunState s;
            const std::unique_ptr<EngineKernels> kernels = MakeKernels(options);
            Prepare(s, *kernels, ctl, stage);
            if (stage == Stage::Iteration)
            {
                RunIteration(s, *kernels, results);
            }
            else
            {
                RunForward(s, *kernels, stage == Stage::Jacobian, results);
            }
        }
        results.Value("threads", ThreadsOf(options));
        results.Value("peak", PeakResidentKiB());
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
