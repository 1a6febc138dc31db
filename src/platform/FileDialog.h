#pragma once

#include <deque>
#include <string>
#include <vector>

namespace resivo
{

/// One entry of a file dialog's filter list.
struct FileFilter
{
    std::string Description;
    /// Patterns as the lists give them, such as "*.BIN" or "*.*".
    std::string Pattern;
};

/// What a file dialog is asked to show.
struct FileDialogRequest
{
    enum class Kind
    {
        Open,
        Save,
    };

    Kind DialogKind = Kind::Open;
    std::string Title;
    /// At least one entry.
    std::vector<FileFilter> Filters;
    /// 1-based entry of Filters selected at first, within 1..Filters.size().
    int FilterIndex = 1;
    /// Folder the dialog starts in ("" lets the dialog choose).
    std::string Folder;
    /// Name proposed in the name box (Save only): a bare name or a full path.
    std::string PresetName;
    /// Several files may be chosen (Open only).
    bool MultiSelect = false;
};

/// What the user chose. A cancelled dialog has Accepted false and nothing else set.
struct FileDialogResult
{
    bool Accepted = false;
    /// Full paths with "/" separators, in the order the dialog gives them.
    std::vector<std::string> Paths;
    /// 1-based entry of the filter list in force when the dialog closed.
    int FilterIndex = 1;
};

/// The system's Open and Save dialogs. An Open dialog returns existing files only; a Save
/// dialog accepts a new name and asks before an existing file is replaced.
class FileDialogBackend
{
public:
    virtual ~FileDialogBackend() = default;

    /// Shows the dialog modally and returns the user's choice.
    virtual FileDialogResult Show(const FileDialogRequest& request) = 0;
};

/// A FileDialogBackend for tests: answers from a queue and records each request.
/// With no answer queued the dialog is cancelled.
class ScriptedFileDialog : public FileDialogBackend
{
public:
    /// Queues the choice of these paths with the filter entry in force.
    void Choose(std::vector<std::string> paths, int filterIndex = 1);
    /// Queues a Cancel.
    void Cancel();

    FileDialogResult Show(const FileDialogRequest& request) override;

    /// Every request shown so far, oldest first.
    const std::vector<FileDialogRequest>& Requests() const { return requests_; }
    std::size_t PendingAnswers() const { return answers_.size(); }

private:
    std::deque<FileDialogResult> answers_;
    std::vector<FileDialogRequest> requests_;
};

/// The glob patterns a dialog on this platform should use for a filter pattern: the pieces
/// separated by ";" or blanks, "*.*" read as every file ("*"), and each pattern also in
/// lower and upper case, since names on this system are case-sensitive ("*.BIN" gives
/// "*.BIN", "*.bin").
std::vector<std::string> DialogGlobPatterns(const std::string& pattern);

} // namespace resivo
