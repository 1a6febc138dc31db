/*
 * Runs the entries of a batch list one after another on a single engine and sums up how they
 * ended. The runner is the engine's event receiver: Run hands an entry to RunEntry, the engine
 * calls back into the handlers during Modeling2D, and these set the flags from which RunEntry then
 * derives the outcome. The same handlers forward events to the observer of the current Run. Before
 * an entry runs, its output paths are checked against the control files of the whole list.
 */
#include "batch/BatchRun.h"

#include "common/FileSave.h"

#include <filesystem>
#include <system_error>

namespace resivo
{

void BatchObserver::EntryStarting(std::int32_t, std::int32_t, const BatchEntry&) {}
void BatchObserver::EntryEnded(std::int32_t, const EntryOutcome&) {}
void BatchObserver::LockNotice(const std::string&) {}

namespace
{

/// Whether two paths name one file: the same path once resolved, or (both existing) the same
/// file under two names.
bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b || ResolvedPath(a) == ResolvedPath(b))
    {
        return true;
    }
    std::error_code error;
    // Catches two names of one file, such as hard links. The error_code form does not throw, and a
    // failed comparison counts as different files.
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace

ControlFiles::ControlFiles(const std::vector<BatchEntry>& entries)
{
    for (const BatchEntry& e : entries)
    {
        // Both spellings are kept, so Holds matches a path as written or once resolved.
        paths_.insert(e.CTLfile);
        paths_.insert(ResolvedPath(e.CTLfile));
    }
}

bool ControlFiles::Holds(const std::string& path) const
{
    return paths_.contains(path) || paths_.contains(ResolvedPath(path));
}

std::string OverwriteRefusal(const BatchEntry& entry, const ControlFiles& controls)
{
    // The control files of all entries count, not just this one's: a result written by entry 1
    // over the control file of entry 3 would destroy input still to be read.
    if (controls.Holds(entry.IMAfile))
    {
        return "Not run: the result file " + entry.IMAfile + " is a control file of the list";
    }
    if (controls.Holds(entry.ECHfile))
    {
        return "Not run: the echo file " + entry.ECHfile + " is a control file of the list";
    }
    if (SameFile(entry.ECHfile, entry.IMAfile))
    {
        return "Not run: the echo file " + entry.ECHfile + " is the result file " + entry.IMAfile;
    }
    return {};
}

BatchRunner::BatchRunner(BatchEngine& engine) : engine_(engine)
{
    // The engine keeps a plain pointer to this runner, so the engine must outlive it; the
    // destructor takes the pointer back.
    engine_.SetEvents(this);
}

BatchRunner::~BatchRunner()
{
    engine_.SetEvents(nullptr);
}

std::optional<BatchSummary> BatchRunner::Run(const BatchList& list, const BatchOptions& options,
                                             BatchObserver& observer)
{
    if (Running())
    {
        // One engine object runs one inversion at a time: a second batch cannot nest.
        return std::nullopt;
    }
    observer_ = &observer;
    // Clears observer_ on every way out, exceptions included, so that later events do not reach an
    // observer that may be gone.
    struct Idle
    {
        BatchObserver*& observer;
        ~Idle() { observer = nullptr; }
    } idle{observer_};

    // A stop pressed during an earlier batch or while idle must not end this one.
    engine_.StopInve(false);
    const ControlFiles controls(list.Entries);
    BatchSummary summary;
    summary.Count = list.Count;
    bool lockNoticed = false;
    std::int32_t i = 0;
    // A stop does not leave this loop. The request stays set, so the engine meets it at the start
    // of each later run, and those entries are counted as stopped too.
    for (const BatchEntry& entry : list.Entries)
    {
        ++i;
        engine_.CTLfile(entry.CTLfile);
        engine_.ECHfile(entry.ECHfile);
        engine_.IMAfile(entry.IMAfile);
        observer.EntryStarting(i, list.Count, entry);

        EntryOutcome outcome;
        // A refused entry never reaches Modeling2D, yet the observer still gets its start, the
        // reason and its end.
        if (std::string refusal = OverwriteRefusal(entry, controls); !refusal.empty())
        {
            outcome = {EntryResult::Failed, std::move(refusal), {}, {}};
            observer.Informazione(outcome.Report);
        }
        else
        {
            engine_.Full(options.Full);
            engine_.Echo(options.Echo);
            outcome = RunEntry();
            // Only the first notice of a batch is passed on, however many runs give one.
            if (std::string notice = engine_.LockNotice(); !notice.empty() && !lockNoticed)
            {
                lockNoticed = true;
                observer.LockNotice(notice);
            }
        }

        // An entry that kept nothing leaves the field empty, so a later one can still fill it.
        if (outcome.Result != EntryResult::Completed && summary.FirstKept.empty())
        {
            summary.FirstKept = outcome.Kept;
        }
        switch (outcome.Result)
        {
        case EntryResult::Completed:
            ++summary.Completed;
            break;
        case EntryResult::Stopped:
            ++summary.Stopped;
            break;
        case EntryResult::Failed:
            // The old value is compared: it is 0 only at the first failure, whose report is the
            // one kept.
            if (summary.Failed++ == 0)
            {
                summary.FirstFailure = outcome.Report;
            }
            break;
        }
        observer.EntryEnded(i, outcome);
    }
    return summary;
}

EntryOutcome BatchRunner::RunEntry()
{
    // The handlers only set these, so leftovers from the previous entry would decide this one's
    // outcome.
    ended_ = false;
    stopped_ = false;
    failure_.reset();
    engine_.Modeling2D();
    // Tested before the end flag, so a stopped run counts as stopped whether or not TempoFine also
    // came.
    if (stopped_)
    {
        return {EntryResult::Stopped, {}, {}, engine_.KeptResult()};
    }
    if (!ended_)
    {
        return {EntryResult::Failed,
                failure_.value_or("The run ended without reporting its end"),
                {},
                engine_.KeptResult()};
    }
    if (failure_)
    {
        return {EntryResult::Failed, *failure_, {}, engine_.KeptResult()};
    }
    return {EntryResult::Completed, {}, FitNote(engine_.Fits()), {}, engine_.Fits(),
            engine_.DataNote()};
}

void BatchRunner::Stop()
{
    // Only sets the request; the run ends when the engine next tests it. Run clears it on
    // starting, so a stop made beforehand has no effect.
    engine_.StopInve(true);
}

void BatchRunner::NuovoFile(const std::string& nfile, const TimeOfDay& tempo)
{
    if (observer_)
    {
        observer_->NuovoFile(nfile, tempo);
    }
}

void BatchRunner::NuovaIterazione(std::int16_t niter)
{
    if (observer_)
    {
        observer_->NuovaIterazione(niter);
    }
}

void BatchRunner::NuovoChi(double chisqr)
{
    if (observer_)
    {
        observer_->NuovoChi(chisqr);
    }
}

void BatchRunner::NuovoAlpha(double alpha)
{
    if (observer_)
    {
        observer_->NuovoAlpha(alpha);
    }
}

void BatchRunner::NuovaIterazioneIP(std::int16_t ipiter)
{
    if (observer_)
    {
        observer_->NuovaIterazioneIP(ipiter);
    }
}

void BatchRunner::TempoInizio(const TimeOfDay&)
{
    // Never raised by the engine, and the batch has nothing to show for it.
}

void BatchRunner::TempoFine(const TimeOfDay& tempo)
{
    // Set before forwarding, because Informazione tells a failure from a progress message by this
    // flag.
    ended_ = true;
    if (observer_)
    {
        observer_->TempoFine(tempo);
    }
}

void BatchRunner::StopUtente()
{
    stopped_ = true;
    if (observer_)
    {
        observer_->StopUtente();
    }
}

void BatchRunner::Informazione(const std::string& info)
{
    // A failure is reported by the one Informazione that follows TempoFine.
    if (ended_ && !failure_)
    {
        // Only the first message after the end is kept as the failure; later ones are just
        // forwarded.
        failure_ = info;
    }
    if (observer_)
    {
        observer_->Informazione(info);
    }
}

} // namespace resivo
