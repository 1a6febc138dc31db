#pragma once

#include "batch/BatchEngine.h"
#include "batch/BatchList.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// Exit status of a command-line batch: every entry completed.
inline constexpr int kExitCompleted = 0;
/// Exit status: an entry failed or was stopped.
inline constexpr int kExitNotCompleted = 1;
/// Exit status: a bad command line or list, or no engine; nothing was run.
inline constexpr int kExitBadInput = 2;

/// What the batch program's arguments ask for.
struct OrvintaArguments
{
    enum class Mode
    {
        Window, ///< no argument: the window
        Help,   ///< --help
        Files,  ///< control files named on the command line
        List,   ///< --list LIST
    };

    Mode mode = Mode::Window;
    bool Full = false;
    bool Echo = false;
    /// --threads N: the engine's fast path on N threads.
    std::optional<int> Threads;
    std::vector<std::string> Files;
    std::string List;
};

/// A command line that cannot be used; what() says why.
class CommandLineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Largest thread count that --threads takes.
inline constexpr int kMaxThreads = 1024;

/// The arguments after the program name; raises CommandLineError for an unknown option, a
/// missing or bad value, --list together with files or twice, or options without any file.
/// --help anywhere asks for the help alone.
OrvintaArguments ParseOrvintaArguments(const std::vector<std::string>& arguments);

/// The usage text, lines ending in "\n".
std::string OrvintaUsage();

/// The path with its extension (from the last "." of its file name) replaced by `extension`
/// (".IMA"), or with `extension` added when it has none.
std::string WithExtension(std::string_view path, std::string_view extension);

/// The entries for control files named on the command line: each with its ".ECH" and ".IMA"
/// beside it; the count is the number of files.
BatchList ListOfControlFiles(const std::vector<std::string>& files);

/// Runs the batch program without a window: parses the arguments, makes the engine with
/// `makeEngine` (only when something is to be run), runs the batch and reports in the window's
/// words on `out`, errors and the usage on `err`. `stopRequested` is polled before each entry
/// and at the engine's yield points and checkpoints; once it says true, the running entry stops and
/// no further entry starts. Returns the exit status (kExitCompleted, kExitNotCompleted,
/// kExitBadInput; 0 for --help).
int RunOrvintaCommandLine(const std::vector<std::string>& arguments,
                          const std::function<std::unique_ptr<BatchEngine>()>& makeEngine,
                          std::ostream& out, std::ostream& err,
                          const std::function<bool()>& stopRequested = {});

} // namespace resivo
