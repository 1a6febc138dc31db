#pragma once

#include "platform/Process.h"
#include "platform/Prompts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{

/// A data-set window as the batch list sees it: its caption, its data folder (ending in the
/// separator; relative when its file was opened by a relative name) and its file root.
struct FinestraBatch
{
    std::string Caption;
    std::string CartellaDati;
    std::string RadiceFile;
};

/// The entry of the batch list for a window, folder & root as an absolute path (a relative
/// folder is taken from `startFolder`, the folder the program was started from, ending in "/"),
/// however the window's file was named; nullopt when its control file (folder & root & ".CTL")
/// does not exist.
std::optional<std::string> RadiceBatch(const FinestraBatch& window, const std::string& startFolder);

/// Writes the batch list at `path`, making its folder when it is missing: the count (" 2 "),
/// then per entry of `radici` its ".CTL", ".ECH" and ".IMA" paths, each on a CR LF line. The
/// list is written beside `path` and renamed over it, so a failure leaves the old list whole.
/// Returns 1 when written, 0 when it could not be (an empty path included).
std::int16_t ScriviListaBatch(const std::vector<std::string>& radici, const std::string& path);

/// What the batch command says when no open data set can be listed.
inline constexpr const char* kNothingToInvert =
    "Nothing to invert: no open data set has a control file. Make the control file of each "
    "data set first (\"Make the Control File (.CTL)\"); the batch program was not started.";

/// The batch program to start: "orvinta" beside the main program (in percorsoProgramma), else
/// in the build tree's folder of its own (percorsoProgramma & "../orvinta/"), else in the
/// first absolute folder of `searchPath` (a PATH list) that holds it; the first that is a
/// runnable file. When none is, the path beside the main program.
std::string ProgrammaBatch(const std::string& percorsoProgramma, const std::string& searchPath);

/// Lists the windows that RadiceBatch takes, in order, writes the list, lets pending messages
/// run once, and starts the batch program that ProgrammaBatch finds on the PATH of the
/// environment, without arguments (none is passed through a shell) and without waiting. No
/// window to list shows kNothingToInvert and writes and starts nothing; windows left out for
/// want of a control file are named through `setInfoSBPanel1`. A list that cannot be written
/// shows "Error creating list file" and starts nothing; a program that cannot be started shows
/// "Error starting " & its path through `setInfoSBPanel1`.
void LanciaInversioneBatch(const std::vector<FinestraBatch>& windows, const std::string& listPath,
                           const std::string& startFolder, const std::string& percorsoProgramma,
                           ProcessLauncher& launcher, Prompts& ask,
                           const std::function<void(const std::string&)>& setInfoSBPanel1);

} // namespace resivo
