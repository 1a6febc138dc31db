#pragma once

#include "platform/Process.h"
#include "platform/Prompts.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// An open window as the batch list sees it: its caption and, for a data-set window, the
/// data folder (ending in the separator) and the file root.
struct FinestraBatch
{
    std::string Caption;
    std::string CartellaDati;
    std::string RadiceFile;
};

/// Whether a caption names a data file by an absolute path: "/..." or a drive letter, a
/// colon and a separator ("C:\..." or "C:/...").
bool CaptionAssoluta(std::string_view caption);

/// Writes the batch list at `path`, making its folder when it is missing: the count of the windows
/// whose caption is absolute (" 2 ", " 0 " when none), then per window, in order, its folder & root
/// & ".CTL", ".ECH" and
/// ".IMA", each on a CR LF line. The list is written beside `path` and renamed over it, so a
/// failure leaves the old list whole. Returns 1 when written, 0 when it could not be (an
/// empty path included).
std::int16_t ScriviListaBatch(const std::vector<FinestraBatch>& windows, const std::string& path);

/// The batch program to start: "orvinta" beside the main program (in percorsoProgramma), else
/// in the build tree's folder of its own (percorsoProgramma & "../orvinta/"), else in the
/// first absolute folder of `searchPath` (a PATH list) that holds it; the first that is a
/// runnable file. When none is, the path beside the main program.
std::string ProgrammaBatch(const std::string& percorsoProgramma, const std::string& searchPath);

/// Writes the list, lets pending messages run once, and starts the batch program that
/// ProgrammaBatch finds on the PATH of the environment, without arguments (none is
/// passed through a shell) and without waiting. A list that cannot
/// be written shows "Error creating list file" and starts nothing; a program that cannot be
/// started shows "Error starting " & its path through `setInfoSBPanel1`.
void LanciaInversioneBatch(const std::vector<FinestraBatch>& windows, const std::string& listPath,
                           const std::string& percorsoProgramma, ProcessLauncher& launcher,
                           Prompts& ask,
                           const std::function<void(const std::string&)>& setInfoSBPanel1);

} // namespace resivo
