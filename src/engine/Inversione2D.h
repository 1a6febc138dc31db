#pragma once

#include "common/ResultLock.h"
#include "engine/EngineOptions.h"
#include "engine/OrvintalibExport.h"
#include "engine/RunState.h"
#include "engine/StageFit.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

class RunFiles;
class EngineKernels;

/// A time of day, local time.
struct TimeOfDay
{
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const TimeOfDay&) const = default;
};

/// The engine's nine events. Every method does nothing unless overridden. Arguments are
/// copies or const references to copies: a handler cannot change the run.
class ORVINTALIB_API Inversione2DEvents
{
public:
    virtual ~Inversione2DEvents();

    /// Once per run, at its start: the control file about to be read and the time of day.
    virtual void NuovoFile(const std::string& nfile, const TimeOfDay& tempo);
    /// Start of resistivity iteration niter (1, 2, ...).
    virtual void NuovaIterazione(std::int16_t niter);
    /// Weighted squared misfit of the model chosen by an iteration.
    virtual void NuovoChi(double chisqr);
    /// The Lagrange multiplier after an iteration.
    virtual void NuovoAlpha(double alpha);
    /// Start of chargeability iteration ipiter (1, 2, ...).
    virtual void NuovaIterazioneIP(std::int16_t ipiter);
    /// Declared for completeness; never raised.
    virtual void TempoInizio(const TimeOfDay& tempo);
    /// End of a run that was not stopped; a failed run follows it with one Informazione.
    virtual void TempoFine(const TimeOfDay& tempo);
    /// The run ended on a stop request.
    virtual void StopUtente();
    /// Progress words and failure reports.
    virtual void Informazione(const std::string& info);
};

/// The inversion engine: reads a control file, builds the mesh and computes the responses of
/// its model (forward run) or inverts its data. Reports only through the events; no failure
/// escapes Modeling2D. One run at a time per object; separate objects are independent.
class ORVINTALIB_API Inversione2D
{
public:
    /// No stop request, `Full` and `Echo` off, empty paths, no events, no yield, local clock.
    Inversione2D();
    ~Inversione2D();
    Inversione2D(const Inversione2D&) = delete;
    Inversione2D& operator=(const Inversione2D&) = delete;

    /// One complete run on `CTLfile`; returns when it has ended. A run ends with TempoFine,
    /// with StopUtente alone on a stop request, or on a failure with TempoFine and then one
    /// Informazione that reports it. A call made while a run of this object is going on (from
    /// a handler or a yield) is refused with the Informazione "Inversion already running",
    /// and the first run goes on.
    void Modeling2D();

    /// The stop request, tested at the start of a run, at the fixed points of its loops, at
    /// every checkpoint inside an iteration (before each forward calculation, each reweighting
    /// pass and each Occam trial) and, on the fast path, inside the long steps (between the
    /// pieces of a forward calculation's solves, of J'WJ and of each trial's solve), where it
    /// ends the run with StopUtente alone; the iteration it interrupts is not saved. It stays
    /// set until the caller clears it. The one member that another thread may set while a run
    /// goes on.
    bool StopInve() const { return stopInve_.load(std::memory_order_relaxed) != 0; }
    void StopInve(bool value) { stopInve_.store(value ? -1 : 0, std::memory_order_relaxed); }

    /// Path of the control file that the next run reads.
    const std::string& CTLfile() const { return ctlFile_; }
    void CTLfile(std::string path) { ctlFile_ = std::move(path); }
    /// Path of the echo file that an inversion writes when `Echo` is on.
    const std::string& ECHfile() const { return echFile_; }
    void ECHfile(std::string path) { echFile_ = std::move(path); }
    /// Path of the result file that an inversion writes. Its first saved iteration takes away
    /// an older echo file beside it (the name with "ECH" or "ech" for ".IMA", any case) that
    /// this run does not write, as that file answers the older result.
    const std::string& IMAfile() const { return imaFile_; }
    void IMAfile(std::string path) { imaFile_ = std::move(path); }

    /// True: solve the regularised normal equations directly instead of iteratively.
    void Full(bool value) { full_ = value ? -1 : 0; }
    /// True: write the echo file after each saved resistivity iteration.
    void Echo(bool value) { echo_ = value ? -1 : 0; }

    /// Receiver of the events; not owned, null for none. Must outlive the runs it watches.
    void SetEvents(Inversione2DEvents* events) { events_ = events; }
    /// Called at the run's yield points only (the caller's message pump); empty by default.
    void SetYield(std::function<void()> yield) { yield_ = std::move(yield); }
    /// Called at every checkpoint inside an iteration, before the stop request is tested (the
    /// caller's message pump, or a look at its own stop signal); empty by default. Unlike the
    /// yield it raises no event and is not one of the run's fixed yield points.
    void SetPoll(std::function<void()> poll) { poll_ = std::move(poll); }
    /// Gives the time of day of NuovoFile and TempoFine; the local clock by default.
    void SetClock(std::function<TimeOfDay()> clock);
    /// How the next runs compute: the fast path on as many threads as the process may use by
    /// default. Every path gives the same results, events and files.
    void SetEngineOptions(const EngineOptions& options) { options_ = options; }
    const EngineOptions& GetEngineOptions() const { return options_; }

    /// The call that takes the result lock; flock when null (the default). Tests play a file
    /// system that takes no lock through it.
    void SetLockCall(LockCall call) { lockCall_ = call; }
    /// Empty, or the notice of the last run that its result file was written without a lock
    /// (the file system takes none): the run went on, and the caller says so once.
    const std::string& LockNotice() const { return lockNotice_; }
    /// Empty, or, after a run whose control file's data end before the end of the file (at a
    /// line of words, an empty line, a line with an electrode below 1), how many data it read
    /// and where they end.
    const std::string& DataNote() const { return dataNote_; }
    /// Empty, or where the earlier complete result is kept (`<result>~`) after the last run,
    /// which began to replace it and did not complete (stopped or failed).
    const std::string& KeptResult() const { return keptResult_; }

    /// The fit of each stage that the last inversion ended (resistivity, then chargeability),
    /// against the errors its control file states; empty after a forward run, a stop or a
    /// failure before the end of the resistivity stage.
    const std::vector<StageFit>& Fits() const { return fits_; }

    /// The state left by the last run (for tests and diagnostics).
    const RunState& State() const { return *state_; }
    /// Gives back the large work arrays of the last run (sensitivities, normal matrix,
    /// potentials, band matrix, response history); the rest of State stays. Not during a run.
    void ReleaseWork();

private:
    enum class RunEnd
    {
        Stopped, ///< StopUtente raised; no TempoFine
        Ended,   ///< TempoFine follows, then the failure report when there is one
    };

    RunEnd Run();
    /// Creates the inversion's work arrays and runs the resistivity iterations; `last` is the
    /// last iteration begun (0 for none), `endedAt` 0 or the iteration the stage ended at
    /// because the next one did not lower the misfit (that one given up, not saved).
    RunEnd ResistivityIterations(RunState& s, EngineKernels& kernels, std::int16_t& last,
                                 std::int16_t& endedAt);
    /// Inverts the chargeability data about the final resistivity model, when the file asks
    /// for chargeability iterations, then counts the run's last iteration number.
    RunEnd ChargeabilityIterations(RunState& s, EngineKernels& kernels);
    RunEnd EndWith(std::string failure);
    void YieldPoint();
    /// Calls the poll, then ends the run (by throwing to Modeling2D) on a stop request.
    void Checkpoint();
    /// The trial with a checkpoint before each call.
    std::function<double()> CheckedTrials(std::function<double()> trial);
    Inversione2DEvents& Events();
    TimeOfDay Now() const;

    std::atomic<std::int16_t> stopInve_{0};
    std::int16_t full_ = 0;
    std::int16_t echo_ = 0;
    std::string ctlFile_;
    std::string echFile_;
    std::string imaFile_;

    Inversione2DEvents* events_ = nullptr;
    std::function<void()> yield_;
    std::function<void()> poll_;
    std::function<TimeOfDay()> clock_;
    EngineOptions options_;

    bool running_ = false;
    std::string runPath_; ///< the control file of the run, as NuovoFile gave it
    std::string failure_; ///< the report that follows TempoFine, empty for none
    LockCall lockCall_ = nullptr;
    std::string lockNotice_;
    std::vector<StageFit> fits_;
    std::string keptResult_;
    std::string dataNote_;
    RunFiles* files_ = nullptr; ///< the files of the running inversion, while it runs
    std::unique_ptr<RunState> state_;
};

/// Creates the engine object registered under `name`, compared without regard to case
/// ("Orvintalib.Inversione2D"); null for a name that is not registered.
ORVINTALIB_API std::unique_ptr<Inversione2D> CreateComponent(std::string_view name);

} // namespace resivo
