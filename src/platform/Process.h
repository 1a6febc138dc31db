#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{

/// A program to start: its path and its arguments, each passed as one argument as it
/// stands (never through a shell, so blanks and quotes need no escaping).
struct ProcessRequest
{
    std::string Program;
    std::vector<std::string> Arguments;
    /// Folder the program starts in ("" keeps the current one).
    std::string WorkingFolder;
};

/// Starts other programs.
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;

    /// Starts the program and returns at once; false when it could not be started.
    virtual bool StartDetached(const ProcessRequest& request) = 0;

    /// Starts the program like StartDetached and returns its task number (the process id),
    /// through which its window can be reached; no value when it could not be started. The
    /// default starts it through StartDetached and numbers every task 0.
    virtual std::optional<std::int64_t> StartTask(const ProcessRequest& request)
    {
        return StartDetached(request) ? std::optional<std::int64_t>(0) : std::nullopt;
    }

    /// Starts the program and waits for it to end, polling every `pollMilliseconds` and
    /// pumping window messages between polls. Returns its exit code, or no value when it
    /// could not be started or did not end normally.
    virtual std::optional<int> RunAndWait(const ProcessRequest& request,
                                          int pollMilliseconds = 100) = 0;
};

/// A ProcessLauncher for tests: records every request and answers from a queue.
/// With nothing queued a program starts and ends with exit code 0.
class ScriptedProcessLauncher : public ProcessLauncher
{
public:
    /// Queues the outcome of the next start: an exit code, or no value for a failed start.
    void Answer(std::optional<int> exitCode) { answers_.push_back(exitCode); }

    bool StartDetached(const ProcessRequest& request) override;
    std::optional<int> RunAndWait(const ProcessRequest& request,
                                  int pollMilliseconds = 100) override;

    const std::vector<ProcessRequest>& Requests() const { return requests_; }

private:
    std::optional<int> Next(const ProcessRequest& request);

    std::deque<std::optional<int>> answers_;
    std::vector<ProcessRequest> requests_;
};

} // namespace resivo
