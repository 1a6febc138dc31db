#pragma once

#include "batch/BatchLabels.h"
#include "engine/Inversione2D.h"

#include <string>
#include <vector>

namespace resivo::test
{

/// The committed control files of the batch tests, in tests/data/batch.
inline std::string BatchFixture(const std::string& name)
{
    return std::string(RESIVO_TEST_DATA) + "/batch/" + name;
}

/// The names of the three fixtures: a resistivity inversion, one with a chargeability
/// iteration, and one whose start model holds an unknown letter.
inline const std::vector<std::string>& BatchFixtureNames()
{
    static const std::vector<std::string> names = {"resistivity.CTL", "chargeability.CTL",
                                                   "unknown_letter.CTL"};
    return names;
}

/// What the engine library itself does with a control file: the iteration lines the batch
/// program prints for it ("Iteration n.  1  Reg. F. : ...") and the failure report, if any.
struct ReferenceRun : Inversione2DEvents
{
    std::vector<std::string> iterations;
    std::string failure;

    /// Runs `ctl` with the library, writing `ima` (and `ech` when `echo`).
    ReferenceRun(const std::string& ctl, const std::string& ima, const std::string& ech, bool full,
                 bool echo)
    {
        Inversione2D engine;
        engine.SetEvents(this);
        engine.CTLfile(ctl);
        engine.IMAfile(ima);
        engine.ECHfile(ech);
        engine.Full(full);
        engine.Echo(echo);
        engine.Modeling2D();
    }

    void NuovaIterazione(std::int16_t niter) override { label_ = IterationText(niter); }
    void NuovaIterazioneIP(std::int16_t ipiter) override { label_ = IPIterationText(ipiter); }
    void NuovoChi(double chisqr) override { error_ = SqErrorText(chisqr); }
    void NuovoAlpha(double alpha) override
    {
        iterations.push_back(label_ + "  " + RegFactorText(alpha) + "  " + error_);
    }
    void TempoFine(const TimeOfDay&) override { ended_ = true; }
    void Informazione(const std::string& info) override
    {
        if (ended_)
        {
            failure = info;
        }
    }

private:
    std::string label_;
    std::string error_;
    bool ended_ = false;
};

} // namespace resivo::test
