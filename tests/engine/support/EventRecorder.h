#pragma once

#include "engine/Inversione2D.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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
    std::vector<double> chis;     ///< of NuovoChi, in order
    std::vector<double> alphas;   ///< of NuovoAlpha, in order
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

} // namespace resivo::test
