#pragma once

#include "batch/BatchEngine.h"
#include "batch/BatchList.h"
#include "engine/Inversione2D.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace resivo
{

/// How an entry of a batch ended.
enum class EntryResult
{
    Completed, ///< the run ended with TempoFine and no failure report
    Stopped,   ///< the run ended on the stop request (StopUtente)
    Failed,    ///< the engine reported a failure after TempoFine, or the entry was not run
};

struct EntryOutcome
{
    EntryResult Result = EntryResult::Completed;
    /// Failed: the engine's report, or why the entry was not run; empty otherwise.
    std::string Report;
    /// Completed: FitNote of the run's stages (" (Rho χ²/N ...)"), empty when it has none.
    std::string Fit;
    /// Stopped or Failed: where the earlier result that the run began to replace is kept;
    /// empty when none is.
    std::string Kept;
    /// Completed: the fit of each stage of the run; empty when it has none.
    std::vector<StageFit> Fits;
    /// Completed: how many data the run read and where they end, when that is before the
    /// end of the control file (Inversione2D::DataNote); empty otherwise.
    std::string Data;
};

/// The switches every entry of a batch runs with, read once at Start.
struct BatchOptions
{
    bool Full = false; ///< full-matrix solution
    bool Echo = false; ///< echo file written
};

/// What a batch came to.
struct BatchSummary
{
    std::int32_t Count = 0; ///< the count as the list gives it
    std::int32_t Completed = 0;
    std::int32_t Stopped = 0;
    std::int32_t Failed = 0;
    std::string FirstFailure; ///< report of the first failed entry; empty when none failed
    std::string FirstKept;    ///< Kept of the first entry that has one; empty when none has
};

/// Follows a batch: the engine's events of every run (the inherited methods) and the start
/// and end of each entry. Every method does nothing unless overridden.
class BatchObserver : public Inversione2DEvents
{
public:
    /// Entry i of count, its paths already handed to the engine, before its run.
    virtual void EntryStarting(std::int32_t i, std::int32_t count, const BatchEntry& entry);
    /// Entry i has ended.
    virtual void EntryEnded(std::int32_t i, const EntryOutcome& outcome);
    /// Once per batch, after the first entry whose result was written without a lock (the
    /// file system takes none): the engine's notice.
    virtual void LockNotice(const std::string& notice);
};

/// The control files of a list, to tell whether a path names one of them: the same text, or
/// the same file once links and "." and ".." are resolved.
class ControlFiles
{
public:
    explicit ControlFiles(const std::vector<BatchEntry>& entries);
    bool Holds(const std::string& path) const;

private:
    std::set<std::string> paths_; ///< as the list gives them and resolved
};

/// Why an entry must not run: its result or echo path names a control file of the list, or
/// its echo path names its result file. "" when it may run.
std::string OverwriteRefusal(const BatchEntry& entry, const ControlFiles& controls);

/// Runs the entries of batch lists, one after the other, on one engine object.
class BatchRunner : private Inversione2DEvents
{
public:
    /// The engine must outlive the runner; the runner receives its events.
    explicit BatchRunner(BatchEngine& engine);
    ~BatchRunner() override;
    BatchRunner(const BatchRunner&) = delete;
    BatchRunner& operator=(const BatchRunner&) = delete;

    /// Clears the stop request, then for each entry in order: hands its control, echo and
    /// result paths to the engine, tells the observer, and, unless OverwriteRefusal refuses it
    /// (reported as Failed and as one Informazione), sets `Full` and `Echo` and runs it. An
    /// entry's outcome never ends the batch: after a stop every later entry ends at once on
    /// the stop request. nullopt, with nothing done, when a batch of this runner is running.
    std::optional<BatchSummary> Run(const BatchList& list, const BatchOptions& options,
                                    BatchObserver& observer);

    /// Sets the engine's stop request: the running entry stops at the engine's next check,
    /// and every later entry of the batch ends at once.
    void Stop();

    /// True while Run is going on.
    bool Running() const { return observer_ != nullptr; }

private:
    void NuovoFile(const std::string& nfile, const TimeOfDay& tempo) override;
    void NuovaIterazione(std::int16_t niter) override;
    void NuovoChi(double chisqr) override;
    void NuovoAlpha(double alpha) override;
    void NuovaIterazioneIP(std::int16_t ipiter) override;
    void TempoInizio(const TimeOfDay& tempo) override;
    void TempoFine(const TimeOfDay& tempo) override;
    void StopUtente() override;
    void Informazione(const std::string& info) override;

    EntryOutcome RunEntry();

    BatchEngine& engine_;
    BatchObserver* observer_ = nullptr;
    // The current run's end, as its events told it.
    bool ended_ = false;
    bool stopped_ = false;
    std::optional<std::string> failure_;
};

} // namespace resivo
