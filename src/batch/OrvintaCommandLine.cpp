/*
 * Turns the batch program's arguments into a list of control files and runs it on one engine
 * without a window, printing progress as text. Arguments are parsed first, then the list is read
 * or built and its count checked, and the engine is made after that, so bad input ends with
 * kExitBadInput before any engine exists. During the run BatchRunner passes the engine's events to
 * ProgressReport, which gathers pieces of text from several events into whole lines. The same
 * object polls the caller's stop function and hands a stop to the runner.
 */
#include "batch/OrvintaCommandLine.h"

#include "batch/BatchLabels.h"
#include "batch/BatchRun.h"
#include "engine/EarlierResult.h"

#include <charconv>

namespace resivo
{
namespace
{

int ThreadCount(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no blanks and takes no "+", and it stops at the first character that is not
    // a digit. So "8x" parses as 8 but leaves last before end and is refused; empty text and
    // numbers too large for int come back as an error code.
    if (error != std::errc() || last != end || value < 1 || value > kMaxThreads)
    {
        throw CommandLineError("--threads needs a whole number from 1 to " +
                               std::to_string(kMaxThreads) + ", not \"" + text + "\"");
    }
    return value;
}

/// Writes the progress of a batch as lines of text, in the window's words.
class ProgressReport : public BatchObserver
{
public:
    ProgressReport(std::ostream& out, std::ostream& err, BatchRunner& runner,
                   const std::function<bool()>& stop)
        : out_(out), err_(err), runner_(runner), stop_(stop)
    {
    }

    /// The engine's yield: passes a stop request on.
    void PollStop()
    {
        // The stop function may be empty, as it is by default, and calling an empty std::function
        // would throw.
        if (stop_ && stop_())
        {
            runner_.Stop();
        }
    }

    void EntryStarting(std::int32_t i, std::int32_t count, const BatchEntry&) override
    {
        // Run clears the stop request before its first entry, so a stop that was already wanted
        // takes effect only when polled again here, ahead of the entry's run.
        PollStop();
        counter_ = FileCounterText(i, count);
        // Stays false until NuovoFile arrives; EntryEnded uses it to tell an entry that began from
        // one that ended before its run.
        started_ = false;
        endTime_.clear();
    }
    void NuovoFile(const std::string& nfile, const TimeOfDay& tempo) override
    {
        started_ = true;
        Line(counter_ + "  File Name: " + nfile + " - " + TimeText(tempo));
    }
    void NuovaIterazione(std::int16_t niter) override { iteration_ = IterationText(niter); }
    void NuovaIterazioneIP(std::int16_t ipiter) override { iteration_ = IPIterationText(ipiter); }
    void NuovoChi(double chisqr) override { error_ = SqErrorText(chisqr); }
    void NuovoAlpha(double alpha) override
    {
        // One line per NuovoAlpha: the iteration and error texts were only stored by their own
        // events, so the line shows the latest of each.
        Line(iteration_ + "  " + RegFactorText(alpha) + "  " + error_);
    }
    // Kept rather than printed, because the engine can still report a failure after TempoFine;
    // only EntryEnded knows whether "Done" is true.
    void TempoFine(const TimeOfDay& tempo) override { endTime_ = TimeText(tempo); }
    void EntryEnded(std::int32_t, const EntryOutcome& outcome) override
    {
        switch (outcome.Result)
        {
        case EntryResult::Completed:
            Line("Done - " + endTime_ + outcome.Fit);
            if (!outcome.Data.empty())
            {
                Line(outcome.Data);
            }
            break;
        case EntryResult::Stopped:
            // Entries after a stop end before they start and print nothing.
            if (started_)
            {
                Line("Inversion Stop");
            }
            break;
        case EntryResult::Failed:
            // An entry that never started has no "File Name" line above it, so its failure line
            // carries the counter itself.
            Line((started_ ? std::string() : counter_ + "  ") + "Failed: " + outcome.Report);
            break;
        }
        if (!outcome.Kept.empty())
        {
            Line(KeptResultText(outcome.Kept));
        }
    }

    void LockNotice(const std::string& notice) override { err_ << notice << std::endl; }

private:
    // std::endl flushes, so each line shows during a long run even when the output is a pipe or a
    // file.
    void Line(const std::string& text) { out_ << text << std::endl; }

    std::ostream& out_;
    std::ostream& err_;
    BatchRunner& runner_;
    const std::function<bool()>& stop_;
    std::string counter_;
    std::string iteration_;
    std::string error_;
    std::string endTime_;
    bool started_ = false;
};

} // namespace

// Walks the arguments once, collecting values, and chooses the mode only after the loop, so files
// and options may come in any order. `options` records that something other than --list or a file
// was given, which separates a bare call (mode Window) from options that lack a file.
OrvintaArguments ParseOrvintaArguments(const std::vector<std::string>& arguments)
{
    OrvintaArguments parsed;
    bool options = false;
    bool list = false;
    bool onlyFiles = false;
    for (std::size_t k = 0; k < arguments.size(); ++k)
    {
        const std::string& a = arguments[k];
        if (onlyFiles)
        {
            parsed.Files.push_back(a);
        }
        else if (a == "--")
        {
            // Everything after it is a file name, whatever its first character.
            onlyFiles = true;
            // Counts as an option so that "orvinta --" alone is refused for want of a file instead
            // of being taken as a call without arguments.
            options = true;
        }
        else if (a == "--help")
        {
            // Drops whatever earlier arguments set; returning here also skips the checks after the
            // loop, so "--full --help" is not refused for lacking a file.
            parsed = OrvintaArguments();
            parsed.mode = OrvintaArguments::Mode::Help;
            return parsed;
        }
        else if (a == "--full")
        {
            parsed.Full = true;
            options = true;
        }
        else if (a == "--echo")
        {
            parsed.Echo = true;
            options = true;
        }
        else if (a == "--threads" || a == "--list")
        {
            if (k + 1 >= arguments.size())
            {
                throw CommandLineError(a + " needs a value");
            }
            // Advancing k consumes the value, so it is never examined as an argument itself: a
            // list name may begin with "-".
            const std::string& value = arguments[++k];
            if (a == "--threads")
            {
                parsed.Threads = ThreadCount(value);
                options = true;
            }
            else
            {
                if (list)
                {
                    throw CommandLineError("--list is given twice");
                }
                // A flag of its own, since testing parsed.List for emptiness would miss a --list
                // whose value is an empty string.
                list = true;
                parsed.List = value;
            }
        }
        else if (a.size() > 1 && a[0] == '-')
        {
            throw CommandLineError("unknown option " + a);
        }
        else
        {
            parsed.Files.push_back(a);
        }
    }
    if (list && !parsed.Files.empty())
    {
        throw CommandLineError("--list takes no control files beside it");
    }
    if (list)
    {
        parsed.mode = OrvintaArguments::Mode::List;
    }
    else if (!parsed.Files.empty())
    {
        parsed.mode = OrvintaArguments::Mode::Files;
    }
    else if (options)
    {
        throw CommandLineError("no control file given");
    }
    return parsed;
}

std::string OrvintaUsage()
{
    return "Usage: orvinta [--full] [--echo] [--threads N] [--] FILE.CTL...\n"
           "       orvinta [--full] [--echo] [--threads N] --list LIST\n"
           "       orvinta --help\n"
           "Without arguments orvinta opens its window. With arguments it inverts each control\n"
           "file in turn without a window, writing FILE.IMA (and FILE.ECH with --echo) beside\n"
           "it, or the entries of a batch list with the paths the list names.\n"
           "  --full        full-matrix solution (\"Full Mat. Res.\")\n"
           "  --echo        write the echo files\n"
           "  --threads N   compute on N threads\n"
           "  --list LIST   run the batch list LIST\n"
           "  --            what follows is a control file, even when it begins with \"-\"\n"
           "Exit status: 0 every entry completed, 1 an entry failed or was stopped, 2 a bad\n"
           "command line or list (nothing run). Ctrl-C stops the running entry and the batch.\n";
}

// The dot counts only when it lies past the first character of the file name. "runs/m.v2.CTL" with
// ".IMA" gives "runs/m.v2.IMA"; in "a.b/model" the dot is at 1 and the name starts at 4, so the
// result is "a.b/model.IMA".
std::string WithExtension(std::string_view path, std::string_view extension)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    // A dot that starts the name (".hidden") is not an extension.
    const bool hasExtension = dot != std::string_view::npos && dot > nameStart;
    return std::string(hasExtension ? path.substr(0, dot) : path) + std::string(extension);
}

BatchList ListOfControlFiles(const std::vector<std::string>& files)
{
    BatchList list;
    list.Count = static_cast<std::int32_t>(files.size());
    for (const std::string& file : files)
    {
        // The order is control, echo, result. A control file that itself ends in ".IMA" gets its
        // own path as result, which OverwriteRefusal turns into a failed entry.
        list.Entries.push_back({file, WithExtension(file, ".ECH"), WithExtension(file, ".IMA")});
    }
    return list;
}

int RunOrvintaCommandLine(const std::vector<std::string>& arguments,
                          const std::function<std::unique_ptr<BatchEngine>()>& makeEngine,
                          std::ostream& out, std::ostream& err,
                          const std::function<bool()>& stopRequested)
{
    OrvintaArguments parsed;
    try
    {
        parsed = ParseOrvintaArguments(arguments);
    }
    catch (const CommandLineError& e)
    {
        err << "orvinta: " << e.what() << "\n" << OrvintaUsage();
        return kExitBadInput;
    }
    switch (parsed.mode)
    {
    case OrvintaArguments::Mode::Help:
        out << OrvintaUsage();
        return kExitCompleted;
    // The mode of an empty command line is an error here, as this function opens no window.
    case OrvintaArguments::Mode::Window:
        err << "orvinta: no control file given\n" << OrvintaUsage();
        return kExitBadInput;
    case OrvintaArguments::Mode::Files:
    case OrvintaArguments::Mode::List:
        break;
    }

    BatchList list;
    try
    {
        list = parsed.mode == OrvintaArguments::Mode::List ? ReadBatchList(parsed.List)
                                                           : ListOfControlFiles(parsed.Files);
    }
    catch (const BatchListError& e)
    {
        err << e.what() << "\n";
        return kExitBadInput;
    }
    // A list whose count and entries disagree is refused outright, whereas the window runs it and
    // shows the mismatch afterwards.
    if (std::string mismatch = ListCountMismatch(list); !mismatch.empty())
    {
        err << BatchListError(parsed.List, mismatch).what() << "\n";
        return kExitBadInput;
    }

    std::unique_ptr<BatchEngine> engine = makeEngine ? makeEngine() : nullptr;
    if (!engine)
    {
        err << "Inversion engine not available\n";
        return kExitBadInput;
    }
    if (parsed.Threads)
    {
        // Without --threads the engine keeps the options it was made with.
        engine->SetEngineOptions({EnginePath::Fast, *parsed.Threads});
    }
    // Declaration order matters: the report refers to the runner and the runner to the engine, and
    // destruction runs in reverse, so each goes before what it refers to.
    BatchRunner runner(*engine);
    ProgressReport report(out, err, runner, stopRequested);
    engine->SetYield([&report] { report.PollStop(); });
    engine->SetPoll([&report] { report.PollStop(); });
    const std::optional<BatchSummary> summary =
        runner.Run(list, {parsed.Full, parsed.Echo}, report);
    // The engine is destroyed after the report, so the callbacks that hold a reference to the
    // report are removed as soon as the run is over.
    engine->SetYield({});
    engine->SetPoll({});
    if (list.Entries.empty())
    {
        // A list of no entry is not a batch that was done.
        out << kNothingToRun << std::endl;
        return kExitCompleted;
    }
    // Run gives nullopt only when this runner is already running; it was made just above, so the
    // summary is present.
    out << "Inversion Done: " << summary->Completed << " of " << summary->Count << " completed"
        << std::endl;
    // Failed and stopped entries both leave Completed short: with 3 entries and 1 failure, 2
    // differs from 3 and the status is kExitNotCompleted.
    return summary->Completed == static_cast<std::int32_t>(list.Entries.size()) ? kExitCompleted
                                                                                : kExitNotCompleted;
}

} // namespace resivo
