#pragma once

#include "shell/SaveOpen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{

/// One command that opens a file in a new data-set window: how it sets up the main
/// window's file dialog and the instrument kind.
struct FileCommand
{
    /// The handler's name ("Apri_Click") or the procedure's ("CaricaUnCTL").
    std::string Name;
    std::string DialogTitle;
    std::int16_t FilterIndex = 1;
    /// A filter list of its own for this dialog only ("MAE [TSV] ; *.TSV"); "" for the main
    /// list.
    std::string OwnFilter;
    /// Clears TipoStrumento before the dialog.
    bool ClearsTipoStrumento = true;
    /// After OK: DialogoFile's Tag becomes the chosen file's title.
    bool TagFromTitle = false;
    /// After OK: TipoStrumento becomes this ("MAE", "PASI"); "" leaves it.
    std::string TipoStrumento;
};

/// The file-opening commands: "Apri_Click" (as NuovoFileMisure), "LoadTextSequence_Click"
/// (as NuovoFileSequenza), "CaricaUnCTL", "Leggigrimis_Click", "LoadMatrix_Click",
/// "FileMAE_Click", "FilePASI_Click" and "OpenRsvx_Click".
const std::vector<FileCommand>& FileCommands();
/// The command of that name, or nullptr.
const FileCommand* FindFileCommand(const std::string& name);

/// The common open sequence up to the new window: sets the dialog's title and filter (an
/// own filter list only for this dialog, the main list put back also after Cancel), shows
/// the Open dialog and, after OK, sets Tag and TipoStrumento as the command says. True when
/// a file was chosen (in `dialog.FileName()`).
bool ChooseFile(const FileCommand& command, SaveOpen& dialog, std::string& tipoStrumento);

/// The data file that a project file names on its second line: the stored path (taken from
/// the project's folder when relative), else the stored path from the current folder (as
/// older projects kept it), else a file of the same name beside the project; the first that
/// exists, or the first of these when none does. Nothing when the file cannot be read, holds
/// fewer than two lines, or its first two lines hold a NUL (a binary file).
std::optional<std::string> ProjectDataFile(const std::string& projectPath);

/// True when `path` ends in ".RSVX", in any case: a project file.
bool IsProjectFileName(const std::string& path);

/// Why no data-set window opens `path`, for a file that the program writes but no reader
/// of it reads (".URF" in any case); nothing for any other file.
std::optional<std::string> NoReaderFor(const std::string& path);

} // namespace resivo
