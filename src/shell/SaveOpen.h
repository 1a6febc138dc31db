#pragma once

#include "platform/FileDialog.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// A window's file dialog: title, filter list and pre-selected filter for the next Open or
/// Save dialog, and the chosen paths, folder, title and extension of the last one.
/// The main window's object (`DialogoFile`) also carries the chosen file to a new data-set
/// window. State persists between dialogs: the next dialog starts in the folder of the last
/// chosen file with the last chosen filter.
///
/// Paths use "/" and have no length limit. The Save dialog accepts a new file and asks
/// before replacing an existing one.
class SaveOpen
{
public:
    /// `initialFolder` is where the first dialog starts; the backend must outlive the object.
    explicit SaveOpen(FileDialogBackend& backend, std::string initialFolder = {});

    /// Title of the next dialog.
    void SetDialogTitle(std::string title) { dialogTitle_ = std::move(title); }
    const std::string& DialogTitle() const { return dialogTitle_; }

    /// The chosen path after a dialog (the first when several were chosen); "" after a
    /// cancelled one; or the name last given by SetFileName.
    const std::string& FileName() const { return fileName_; }
    /// Stores a name, which the next Save dialog proposes. Text from a NUL on is dropped
    /// (callers may pass fixed-length padded buffers).
    void SetFileName(std::string_view name);

    /// Number of chosen files: 1 or more after an accepted dialog, 0 after a cancelled one.
    std::int16_t nfiles() const { return static_cast<std::int16_t>(paths_.size()); }
    /// Element 0 "", then the chosen paths (elements 1..nfiles).
    std::vector<std::string> GetFileNames() const;
    /// Element 0 "", then the chosen paths less the folder.
    std::vector<std::string> GetFileTitles() const;

    /// Shows the Open dialog (several files may be chosen).
    void FOpen();
    /// Shows the Save dialog, proposing FileName.
    void FSave();

    /// Folder of the last chosen file, ending in "/".
    const std::string& FRoot() const { return folder_; }
    /// Folder the next dialog starts in.
    void SetIDir(std::string folder) { initialFolder_ = std::move(folder); }
    const std::string& IDir() const { return initialFolder_; }
    /// Filter index of the next dialog given as text, read by the lenient number rule;
    /// a value beyond 16 bits raises the overflow error.
    void SetIFilter(std::string_view index);

    /// Sets the filter list from entries "description ; pattern ;" (the last ";" may be
    /// missing). Pieces are trimmed of blanks. The list ends at an empty piece, and a
    /// description without its pattern is dropped. A list left empty is "All Files" / "*.*".
    void SetFilter(std::string_view entries);
    /// The filter list as the dialog receives it: the trimmed pieces, each followed by NUL.
    const std::string& Filter() const { return filterText_; }
    /// The entries of the filter list, at least one.
    const std::vector<FileFilter>& Filters() const { return filters_; }

    /// Filter index (1 is the first entry) of the next dialog; after a dialog, the entry the
    /// user chose. An index outside the list shows the nearest entry (beyond it, the last).
    void SetFilterN(std::int16_t index) { filterIndex_ = index; }
    std::int16_t FilterN() const { return filterIndex_; }

    /// Free text carried for the caller; the object never changes it.
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    /// Title (name without folder) of the last chosen file.
    const std::string& FileTitle() const { return fileTitle_; }
    void SetFileTitle(std::string title) { fileTitle_ = std::move(title); }
    /// Extension of the last chosen file: the title's text after its first "."; "" if none.
    const std::string& FileExtension() const { return extension_; }

private:
    void Show(FileDialogRequest::Kind kind);

    FileDialogBackend* backend_;
    std::string extension_;
    std::string folder_;
    std::string fileTitle_;
    std::vector<std::string> paths_;
    std::string fileName_;
    std::string tag_;
    std::string dialogTitle_;
    std::string initialFolder_;
    std::string filterText_;
    std::vector<FileFilter> filters_;
    std::int16_t filterIndex_ = 1;
};

/// A filter list in the form SetFilter reads back.
std::string FilterEntries(const std::vector<FileFilter>& filters);

/// The folder part of a path, up to and including its last "/" ("" when it has none).
std::string FolderOf(std::string_view path);

/// Where a data set's file dialogs start, as an absolute folder ending in "/": its data folder,
/// a relative one taken from `startFolder` (the folder the program was started from, ending in
/// "/"; the current folder when empty), or `startFolder` itself when the data folder is empty
/// (a file opened by its bare name). Never the program's own folder.
std::string DialogStartFolder(const std::string& dataFolder, const std::string& startFolder);

} // namespace resivo
