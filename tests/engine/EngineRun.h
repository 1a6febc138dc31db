#pragma once

#include "EngineFiles.h"
#include "engine/Inversione2D.h"
#include "engine/RunReport.h"
#include "engine/support/EventRecorder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace resivo::test
{

/// An engine object with a recorder for its events and yields, a clock at noon and a result
/// file in the scratch folder.
struct RecordedEngine
{
    std::unique_ptr<Inversione2D> engine = std::make_unique<Inversione2D>();
    EventRecorder events;

    RecordedEngine()
    {
        engine->IMAfile(ScratchPath("recorded.ima"));
        engine->SetEvents(&events);
        engine->SetYield(events.Yield());
        engine->SetClock([] { return TimeOfDay{12, 0, 0}; });
    }

    /// Runs the control file at `path` and returns the events and yields of that run.
    std::vector<std::string> Run(const std::string& path)
    {
        events.log.clear();
        events.chis.clear();
        events.alphas.clear();
        engine->CTLfile(path);
        engine->Modeling2D();
        return events.log;
    }
};

/// Writes the described control file under `name` in the scratch folder, runs it on a fresh
/// engine with `options` and returns that engine.
inline std::unique_ptr<RecordedEngine> RunDescription(const ControlDescription& d,
                                                      const std::string& name,
                                                      const EngineOptions& options = {})
{
    auto run = std::make_unique<RecordedEngine>();
    run->engine->SetEngineOptions(options);
    const std::string path = ScratchPath(name);
    WriteControlFile(path, d);
    run->Run(path);
    return run;
}

/// Writes the described control file under `name` in the scratch folder; returns its path.
inline std::string ControlFileAt(const std::string& name, const ControlDescription& d)
{
    const std::string path = ScratchPath(name);
    WriteControlFile(path, d);
    return path;
}

/// An inversion file over `electrodes` electrodes (F foreground cell rows, exploration depth
/// F m), dipole-dipole a = 1, n = 1 .. levels, whose data are the engine's own forward
/// response of 100 ohm m with `block` (node columns and rows of a rectangle) at 10 ohm m.
/// Start = reference = 100 ohm m; the writer's records and errors 0.00001 and 0.02.
inline ControlDescription SyntheticInversion(int electrodes, int f, int levels,
                                             const ModelRectangle& block)
{
    ControlDescription d;
    d.electrodes = electrodes;
    d.celleZPrimoPiano = f;
    d.profonditaEsplorazione = f;
    d.data = DipoleDipole(electrodes, levels);
    d.erroreAssoluto = "0.00001";
    d.coefficienteErrore = 0.02f;

    ControlDescription forward = d;
    forward.flagInversione = 0;
    forward.start = ModelBlock::Uniform(100, {block});
    const auto run = RunDescription(forward, "synthetic_forward.ctl");
    const RunState& s = run->engine->State();
    for (std::size_t i = 0; i < d.data.size(); ++i)
    {
        d.data[i].value = s.RispostaModello(static_cast<std::int32_t>(i) + 1);
    }
    return d;
}

/// The writer's inversion record with other resistivity iterations, Occam trials, first
/// reweighted iteration and final sensitivities.
inline std::string InversionRecord(int iterations, int trials = 5, int reweightFrom = 1,
                                   int finalSensitivities = 0)
{
    return "1 0.00005 " + std::to_string(trials) + " 0.001 11 " + std::to_string(iterations) +
           " 1 1 2 " + std::to_string(finalSensitivities) + " 5 0.125 1 " +
           std::to_string(reweightFrom) + " 3 0";
}

/// A small inversion: 12 electrodes, F 4 (180 blocks), 24 dipole-dipole data of a 10 ohm m
/// block under electrodes 5 - 8.
inline ControlDescription SmallInversion(int iterations)
{
    static const ControlDescription base =
        SyntheticInversion(12, 4, 3, ModelRectangle{10, 18, 24, 2, 3});
    ControlDescription d = base;
    d.inversionRecord = InversionRecord(iterations);
    return d;
}

/// The events of one resistivity iteration with its yields, up to its NuovoAlpha.
inline std::vector<std::string> Iteration(int niter, bool occam = true)
{
    std::vector<std::string> log = {"NuovaIterazione " + std::to_string(niter),
                                    "Informazione Forward Calculation",
                                    "Yield",
                                    "Informazione Reweighting",
                                    "Yield",
                                    "Informazione Smoothness",
                                    "Yield"};
    if (occam)
    {
        log.insert(log.end(), {"Informazione Occam Inversion", "Yield"});
    }
    log.insert(log.end(), {"NuovoChi", "NuovoAlpha"});
    return log;
}

/// What follows the NuovoAlpha of a resistivity iteration that is saved.
inline const std::vector<std::string>& Saved()
{
    static const std::vector<std::string> saved = {"Yield", "Informazione Save Iteration", "Yield"};
    return saved;
}

/// The memory report of the run state's inversion.
inline std::string Allocating(const RunState& s)
{
    return "Informazione Allocating " +
           std::to_string(BytesToAllocate(s.NumParametri, s.NumDati, s.NumElettrodi, s.NumNodi)) +
           " Bytes";
}

} // namespace resivo::test
