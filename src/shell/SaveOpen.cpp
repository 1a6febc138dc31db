/*
 * Runs a window's Open and Save dialogs through a backend and keeps what was chosen for the next
 * one. Both kinds go through Show, which builds a request from the stored title, filters and start
 * folder, then splits the first accepted path into folder, title and extension. A cancelled dialog
 * clears only the chosen paths and the file name. The free functions at the end handle filter
 * texts and folder paths without touching that state.
 */
#include "shell/SaveOpen.h"

#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace resivo
{

namespace
{

const FileFilter kAllFiles{"All Files", "*.*"};

/// A relative path with a folder part made absolute against the current folder, with "." and
/// ".." taken out. A bare name stays as it is (the dialog proposes it in the folder it shows),
/// and so does a path that is absolute or cannot be made so.
std::string AbsoluteName(const std::string& path)
{
    if (path.find('/') == std::string::npos || std::filesystem::path(path).is_absolute())
    {
        return path;
    }
    std::error_code error;
    // With "/work" as current folder, "out/../a.dat" becomes "/work/a.dat"; on an error the path
    // goes back unchanged instead of an exception being thrown.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().generic_string();
}

} // namespace

SaveOpen::SaveOpen(FileDialogBackend& backend, std::string initialFolder)
    : backend_(&backend), initialFolder_(std::move(initialFolder))
{
    // An empty text yields the "All Files" entry, so filters_ has an entry from the start, as the
    // clamp in Show requires.
    SetFilter({});
}

void SaveOpen::SetFileName(std::string_view name)
{
    // Without a NUL, find gives npos and substr keeps the whole name.
    fileName_ = std::string(name.substr(0, name.find('\0')));
}

std::vector<std::string> SaveOpen::GetFileNames() const
{
    std::vector<std::string> names{""};
    names.insert(names.end(), paths_.begin(), paths_.end());
    return names;
}

std::vector<std::string> SaveOpen::GetFileTitles() const
{
    std::vector<std::string> titles{""};
    for (const std::string& path : paths_)
    {
        // Files outside the first file's folder lose their own folder part instead. With folder_
        // "d/", "d/a.dat" gives "a.dat" and "e/b.dat" gives "b.dat".
        const bool inFolder = path.compare(0, folder_.size(), folder_) == 0;
        titles.push_back(path.substr(inFolder ? folder_.size() : FolderOf(path).size()));
    }
    return titles;
}

void SaveOpen::SetIFilter(std::string_view index)
{
    filterIndex_ = ToInt16(LeadingNumber(index));
}

void SaveOpen::SetFilter(std::string_view entries)
{
    std::vector<std::string> pieces;
    for (const std::string& piece : SplitText(entries, ";"))
    {
        pieces.emplace_back(TrimSpaces(piece));
    }
    filterText_.clear();
    for (const std::string& piece : pieces)
    {
        filterText_ += piece;
        filterText_ += '\0';
    }
    filters_.clear();
    // Pieces are taken in pairs, and i + 1 must exist: "Data ; *.dat ; Text" gives one filter and
    // drops "Text".
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
    {
        if (pieces[i].empty() || pieces[i + 1].empty())
        {
            break;
        }
        filters_.push_back({pieces[i], pieces[i + 1]});
    }
    if (filters_.empty())
    {
        filters_.push_back(kAllFiles);
        filterText_ = kAllFiles.Description + '\0' + kAllFiles.Pattern + '\0';
    }
}

void SaveOpen::FOpen()
{
    Show(FileDialogRequest::Kind::Open);
}

void SaveOpen::FSave()
{
    Show(FileDialogRequest::Kind::Save);
}

void SaveOpen::Show(FileDialogRequest::Kind kind)
{
    const int count = static_cast<int>(filters_.size());
    FileDialogRequest request;
    request.DialogKind = kind;
    request.Title = dialogTitle_;
    request.Filters = filters_;
    // Only the request is clamped, filterIndex_ keeps its value: with two filters, 5 asks for 2
    // and 0 asks for 1.
    request.FilterIndex = std::clamp<int>(filterIndex_, 1, count);
    request.Folder = initialFolder_;
    request.MultiSelect = kind == FileDialogRequest::Kind::Open;
    if (kind == FileDialogRequest::Kind::Save)
    {
        // A relative path means a file under the current folder, as it does to the writers;
        // the dialog would take it from the folder it shows.
        request.PresetName = AbsoluteName(fileName_);
    }

    const FileDialogResult result = backend_->Show(request);
    std::vector<std::string> chosen;
    if (result.Accepted)
    {
        std::copy_if(result.Paths.begin(), result.Paths.end(), std::back_inserter(chosen),
                     [](const std::string& p) { return !TrimSpaces(p).empty(); });
    }
    // nfiles() returns 16 bits, so more than 32767 paths count as nothing chosen.
    if (chosen.empty() || chosen.size() > std::numeric_limits<std::int16_t>::max())
    {
        // Cancelled, or nothing usable chosen: folder, title and extension stay.
        paths_.clear();
        fileName_.clear();
        return;
    }
    paths_ = std::move(chosen);
    fileName_ = paths_.front();
    folder_ = FolderOf(fileName_);
    // folder_ is a prefix of fileName_, so its length is where the title starts.
    fileTitle_ = fileName_.substr(folder_.size());
    // The first dot counts, not the last: "line.v2.dat" has the extension "v2.dat".
    const std::size_t dot = fileTitle_.find('.');
    extension_ = dot == std::string::npos ? std::string() : fileTitle_.substr(dot + 1);
    initialFolder_ = folder_;
    // An index outside the list leaves the previous filter selected.
    if (result.FilterIndex >= 1 && result.FilterIndex <= count)
    {
        filterIndex_ = static_cast<std::int16_t>(result.FilterIndex);
    }
}

std::string FilterEntries(const std::vector<FileFilter>& filters)
{
    std::string entries;
    for (const FileFilter& f : filters)
    {
        // The separator goes only between entries, giving "Data ; *.dat ; All Files ; *.*", which
        // SetFilter splits back into the same pairs.
        entries += (entries.empty() ? "" : " ; ") + f.Description + " ; " + f.Pattern;
    }
    return entries;
}

std::string FolderOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string DialogStartFolder(const std::string& dataFolder, const std::string& startFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = startFolder.empty() ? fs::current_path(error) : fs::path(startFolder);
    // An absolute data folder replaces the base when joined. Otherwise "/home/u/" with "../d"
    // gives "/home/d", worked out on the text alone, so the folder need not exist.
    const fs::path folder = (base / dataFolder).lexically_normal();
    std::string text = folder.generic_string();
    if (!text.empty() && text.back() != '/')
    {
        text += '/';
    }
    return text;
}

} // namespace resivo
