/*
 * Hands the open data sets over to a separate batch program. LanciaInversioneBatch turns each
 * window into an absolute file root with RadiceBatch, writes the roots to a list file with
 * ScriviListaBatch, then finds the program with ProgrammaBatch and starts it without waiting. The
 * list has to be complete on disk before the start, and each step that fails ends the run with a
 * message.
 */
#include "inversion/BatchHandOver.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/TextWriter.h"
#include "platform/MessagePump.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace resivo
{

std::optional<std::string> RadiceBatch(const FinestraBatch& window, const std::string& startFolder)
{
    namespace fs = std::filesystem;
    if (window.RadiceFile.empty())
    {
        return std::nullopt;
    }
    // The batch program runs from a folder of its own: every path of the list is whole.
    const fs::path stem =
        (fs::path(startFolder) / (window.CartellaDati + window.RadiceFile)).lexically_normal();
    std::error_code error;
    // An absolute data folder has replaced startFolder in the join above; when neither is
    // absolute, the stem stays relative and the window is refused. An error while looking at the
    // file counts as no control file.
    if (!stem.is_absolute() || !fs::is_regular_file(stem.string() + ".CTL", error))
    {
        return std::nullopt;
    }
    return stem.string();
}

std::int16_t ScriviListaBatch(const std::vector<std::string>& radici, const std::string& path)
{
    if (path.empty())
    {
        return 0;
    }
    // A fresh home has no folder for the user's settings yet: the list makes it.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent folder, and nothing is made for it.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
    {
        std::filesystem::create_directories(folder, error);
        if (error)
        {
            return 0;
        }
    }
    try
    {
        TextFileWriter list(path, TextFileWriter::Mode::Replace);
        // The count is of data sets, not of lines: two entries give a first line of 2 and six path
        // lines after it.
        list.WriteLine(ListText(static_cast<std::int32_t>(radici.size())));
        for (const std::string& stem : radici)
        {
            list.WriteLine(stem + ".CTL");
            list.WriteLine(stem + ".ECH");
            list.WriteLine(stem + ".IMA");
        }
        list.Commit();
    }
    catch (const RuntimeError&)
    {
        return 0;
    }
    return 1;
}

namespace
{

#ifdef _WIN32
constexpr const char* kBatchProgram = "orvinta.exe";
constexpr char kPathListSeparator = ';';
#else
constexpr const char* kBatchProgram = "orvinta";
constexpr char kPathListSeparator = ':';
#endif

/// A file that the user may run.
bool Runnable(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::is_regular_file(status))
    {
        return false;
    }
    // One execute bit of any class is enough, so a file may pass here and still not start for this
    // user; the caller reports that case.
    constexpr fs::perms kAnyExec =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (status.permissions() & kAnyExec) != fs::perms::none;
}

} // namespace

std::string ProgrammaBatch(const std::string& percorsoProgramma, const std::string& searchPath)
{
    namespace fs = std::filesystem;
    // The name is appended as plain text, so percorsoProgramma must end in a separator.
    const fs::path beside = fs::path(percorsoProgramma + kBatchProgram);
    if (Runnable(beside))
    {
        return beside.string();
    }
    // The build tree keeps each program in a folder of its own: apps/resivo, apps/orvinta.
    const fs::path built =
        (fs::path(percorsoProgramma) / ".." / "orvinta" / kBatchProgram).lexically_normal();
    if (!percorsoProgramma.empty() && Runnable(built))
    {
        return built.string();
    }
    std::size_t start = 0;
    // Runs while start is at most the size, which lets the last entry end at the end of the text.
    // For "/usr/bin:/opt/bin" the entries are 0..7 and 9..16; start then becomes 18, beyond the
    // size of 17, and the loop ends.
    while (start <= searchPath.size())
    {
        const std::size_t end =
            std::min(searchPath.find(kPathListSeparator, start), searchPath.size());
        const std::string folder = searchPath.substr(start, end - start);
        // An empty entry of the search path names nothing here: the program is never taken
        // from whatever folder happens to be current.
        if (!folder.empty() && fs::path(folder).is_absolute() &&
            Runnable(fs::path(folder) / kBatchProgram))
        {
            return (fs::path(folder) / kBatchProgram).string();
        }
        start = end + 1;
    }
    // With nothing found, the path beside the main program is returned anyway, so that the failed
    // start has a path to name in its message.
    return beside.string();
}

void LanciaInversioneBatch(const std::vector<FinestraBatch>& windows, const std::string& listPath,
                           const std::string& startFolder, const std::string& percorsoProgramma,
                           ProcessLauncher& launcher, Prompts& ask,
                           const std::function<void(const std::string&)>& setInfoSBPanel1)
{
    std::vector<std::string> radici;
    std::string left;
    for (const FinestraBatch& w : windows)
    {
        if (std::optional<std::string> radice = RadiceBatch(w, startFolder))
        {
            radici.push_back(std::move(*radice));
        }
        else
        {
            // Windows left out are gathered for one message and do not stop the others.
            left += (left.empty() ? "" : ", ") + w.CartellaDati + w.RadiceFile + ".CTL";
        }
    }
    if (radici.empty())
    {
        // An empty list would start a batch program that runs nothing and calls it done.
        ask.MessageBox(kNothingToInvert, "");
        return;
    }
    if (!left.empty())
    {
        setInfoSBPanel1("Not in the batch list, no control file: " + left);
    }
    const std::int16_t written = ScriviListaBatch(radici, listPath);
    PumpMessages();
    if (written != 1)
    {
        ask.MessageBox("Error creating list file", "");
        return;
    }
    // getenv returns null when PATH is not set; a std::string must not be built from null, so an
    // empty list stands in for it.
    const char* searchPath = std::getenv("PATH");
    const std::string program =
        ProgrammaBatch(percorsoProgramma, searchPath == nullptr ? "" : searchPath);
    if (!launcher.StartDetached({program, {}, {}}))
    {
        setInfoSBPanel1("Error starting " + program);
    }
}

} // namespace resivo
