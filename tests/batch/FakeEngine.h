#pragma once

#include "batch/BatchEngine.h"

#include <functional>
#include <string>
#include <vector>

namespace resivo::test
{

/// What the batch handed to the engine for one call of Modeling2D.
struct FakeRun
{
    std::string CTLfile;
    std::string ECHfile;
    std::string IMAfile;
    bool Full = false;
    bool Echo = false;
};

/// An engine that raises scripted events, with the real engine's stop rule: a stop request
/// set at the start of a run or before an iteration ends the run with StopUtente alone, and
/// stays set until cleared. By default a run gives NuovoFile at 12:00:00, two resistivity
/// iterations and TempoFine at 12:00:05; a control path that holds "bad" fails after TempoFine
/// with "Error in control file " & path & ": unknown letter".
class FakeEngine : public BatchEngine
{
public:
    /// Every call of Modeling2D, in order.
    std::vector<FakeRun> runs;
    /// Replaces the default run after the entry test of the stop request.
    std::function<void(FakeEngine&)> script;
    /// Called at the start of each iteration, before its stop check (a test presses STOP here).
    std::function<void(FakeEngine&, int)> onIteration;
    bool stop = false;
    int yields = 0;
    /// What LockNotice gives after every run.
    std::string lockNotice;
    /// What Fits gives after every run.
    std::vector<StageFit> fits;
    /// What KeptResult gives after every run.
    std::string keptResult;

    /// The members set and called, in order: "CTLfile <path>", "Full 1", "StopInve 0",
    /// "Modeling2D"...
    std::vector<std::string> calls;

    void CTLfile(std::string path) override
    {
        calls.push_back("CTLfile " + path);
        ctl_ = std::move(path);
    }
    void ECHfile(std::string path) override
    {
        calls.push_back("ECHfile " + path);
        ech_ = std::move(path);
    }
    void IMAfile(std::string path) override
    {
        calls.push_back("IMAfile " + path);
        ima_ = std::move(path);
    }
    void Full(bool value) override
    {
        calls.push_back(value ? "Full 1" : "Full 0");
        full_ = value;
    }
    void Echo(bool value) override
    {
        calls.push_back(value ? "Echo 1" : "Echo 0");
        echo_ = value;
    }
    void StopInve(bool value) override
    {
        calls.push_back(value ? "StopInve 1" : "StopInve 0");
        stop = value;
    }
    void SetEvents(Inversione2DEvents* events) override { events_ = events; }
    void SetYield(std::function<void()> yield) override { yield_ = std::move(yield); }
    void SetEngineOptions(const EngineOptions& options) override { options_ = options; }
    std::string LockNotice() const override { return lockNotice; }
    std::vector<StageFit> Fits() const override { return fits; }
    std::string KeptResult() const override { return keptResult; }

    void Modeling2D() override
    {
        calls.push_back("Modeling2D");
        runs.push_back({ctl_, ech_, ima_, full_, echo_});
        if (stop)
        {
            Events().StopUtente();
            return;
        }
        Events().NuovoFile(ctl_, {12, 0, 0});
        if (script)
        {
            script(*this);
            return;
        }
        for (int k = 1; k <= 2; ++k)
        {
            if (!Iteration(k, 123.456, 4.0))
            {
                return;
            }
        }
        Events().TempoFine({12, 0, 5});
        if (ctl_.find("bad") != std::string::npos)
        {
            Events().Informazione("Error in control file " + ctl_ + ": unknown letter");
        }
    }

    /// One resistivity iteration; false (after StopUtente) when the stop request is set.
    bool Iteration(int niter, double chisqr, double alpha)
    {
        if (onIteration)
        {
            onIteration(*this, niter);
        }
        Yield();
        if (stop)
        {
            Events().StopUtente();
            return false;
        }
        Events().NuovaIterazione(static_cast<std::int16_t>(niter));
        Events().Informazione("Forward Calculation");
        Events().NuovoChi(chisqr);
        Events().NuovoAlpha(alpha);
        return true;
    }

    void Yield()
    {
        ++yields;
        if (yield_)
        {
            yield_();
        }
    }

    Inversione2DEvents& Events() { return events_ ? *events_ : none_; }
    const std::string& CurrentControlFile() const { return ctl_; }
    const EngineOptions& Options() const { return options_; }

private:
    std::string ctl_;
    std::string ech_;
    std::string ima_;
    bool full_ = false;
    bool echo_ = false;
    Inversione2DEvents* events_ = nullptr;
    Inversione2DEvents none_;
    std::function<void()> yield_;
    EngineOptions options_;
};

/// Hands a FakeEngine to an owner that takes engines by unique_ptr, while the test keeps it.
class BorrowedEngine : public BatchEngine
{
public:
    explicit BorrowedEngine(FakeEngine& engine) : engine_(engine) {}

    void CTLfile(std::string path) override { engine_.CTLfile(std::move(path)); }
    void ECHfile(std::string path) override { engine_.ECHfile(std::move(path)); }
    void IMAfile(std::string path) override { engine_.IMAfile(std::move(path)); }
    void Full(bool value) override { engine_.Full(value); }
    void Echo(bool value) override { engine_.Echo(value); }
    void StopInve(bool value) override { engine_.StopInve(value); }
    void Modeling2D() override { engine_.Modeling2D(); }
    void SetEvents(Inversione2DEvents* events) override { engine_.SetEvents(events); }
    void SetYield(std::function<void()> yield) override { engine_.SetYield(std::move(yield)); }
    void SetEngineOptions(const EngineOptions& options) override
    {
        engine_.SetEngineOptions(options);
    }
    std::string LockNotice() const override { return engine_.LockNotice(); }
    std::vector<StageFit> Fits() const override { return engine_.Fits(); }
    std::string KeptResult() const override { return engine_.KeptResult(); }

private:
    FakeEngine& engine_;
};

} // namespace resivo::test
