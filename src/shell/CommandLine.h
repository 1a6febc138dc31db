#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

class SaveOpen;

/// The main window's command-line file and whether it still waits to be opened.
struct CommandLineState
{
    /// The path of the file to open, as taken at start-up.
    std::string RigaComando;
    /// 1 while the command-line file waits for the first activation, 0 otherwise.
    std::int16_t FileDaAprire = 0;
};

/// The path named by the program's arguments (those after the program name): the arguments
/// joined by single blanks, a leading and a trailing double quote dropped where present,
/// then blanks trimmed. "" when nothing is left (no arguments, blanks, a lone quote).
std::string CommandLinePath(const std::vector<std::string>& arguments);

/// Start-up step 3: RigaComando from the arguments; FileDaAprire 1 when it names a file.
void TakeCommandLine(CommandLineState& state, const std::vector<std::string>& arguments);

/// The file name of a path: the text after its last "/" or "\"; no value when it has neither.
std::optional<std::string> TitleAfterLastSeparator(std::string_view path);

/// The main window's first-activation work. When a command-line file waits: DialogoFile's
/// FileName becomes it, its Tag the file name when the path has a folder, then
/// `openDataSetWindow` is called for a non-empty name. FileDaAprire is cleared before any
/// of this, so an activation during the opening does nothing.
/// A failing step is passed over. Later calls find FileDaAprire 0 and do nothing.
void OpenCommandLineFile(CommandLineState& state, SaveOpen& dialogoFile,
                         const std::function<void()>& openDataSetWindow);

} // namespace resivo
