#pragma once

#include "EngineFiles.h"
#include "engine/Inversione2D.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace resivo::test
{

/// Keeps the events of a run, and the yield calls when the recorder is the yield, as lines:
/// "NuovoFile <path>", "Yield", "Informazione <text>", "TempoFine", "StopUtente"...
class EventRecorder : public Inversione2DEvents
{
public:
    std::vector<std::string> log;
    std::vector<TimeOfDay> times; ///< of NuovoFile and TempoFine, in order
    /// Called with each line just recorded, so that a test can act inside the run.
    std::function<void(const std::string&)> after;

    void NuovoFile(const std::string& nfile, const TimeOfDay& tempo) override
    {
        times.push_back(tempo);
        Record("NuovoFile " + nfile);
    }
    void NuovaIterazione(std::int16_t niter) override
    {
        Record("NuovaIterazione " + std::to_string(niter));
    }
    void NuovoChi(double) override { Record("NuovoChi"); }
    void NuovoAlpha(double) override { Record("NuovoAlpha"); }
    void NuovaIterazioneIP(std::int16_t ipiter) override
    {
        Record("NuovaIterazioneIP " + std::to_string(ipiter));
    }
    void TempoInizio(const TimeOfDay&) override { Record("TempoInizio"); }
    void TempoFine(const TimeOfDay& tempo) override
    {
        times.push_back(tempo);
        Record("TempoFine");
    }
    void StopUtente() override { Record("StopUtente"); }
    void Informazione(const std::string& info) override { Record("Informazione " + info); }

    /// A yield that records itself as "Yield".
    std::function<void()> Yield()
    {
        return [this] { Record("Yield"); };
    }

private:
    void Record(std::string line)
    {
        log.push_back(std::move(line));
        if (after)
        {
            after(log.back());
        }
    }
};

/// An engine object with a recorder for its events and yields and a clock at noon.
struct RecordedEngine
{
    std::unique_ptr<Inversione2D> engine = std::make_unique<Inversione2D>();
    EventRecorder events;

    RecordedEngine()
    {
        engine->SetEvents(&events);
        engine->SetYield(events.Yield());
        engine->SetClock([] { return TimeOfDay{12, 0, 0}; });
    }

    /// Runs the control file at `path` and returns the events and yields of that run.
    std::vector<std::string> Run(const std::string& path)
    {
        events.log.clear();
        engine->CTLfile(path);
        engine->Modeling2D();
        return events.log;
    }
};

/// Writes the described control file under `name` in the scratch folder, runs it on a fresh
/// engine and returns that engine.
inline std::unique_ptr<RecordedEngine> RunDescription(const ControlDescription& d,
                                                      const std::string& name)
{
    auto run = std::make_unique<RecordedEngine>();
    const std::string path = ScratchPath(name);
    WriteControlFile(path, d);
    run->Run(path);
    return run;
}

} // namespace resivo::test
