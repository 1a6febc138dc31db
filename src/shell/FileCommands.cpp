#include "shell/FileCommands.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/TextInput.h"
#include "shell/CommandLine.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace resivo
{

namespace
{

FileCommand Command(const char* name, const char* title, std::int16_t filter, bool tagFromTitle)
{
    FileCommand c;
    c.Name = name;
    c.DialogTitle = title;
    c.FilterIndex = filter;
    c.TagFromTitle = tagFromTitle;
    return c;
}

FileCommand Import(const char* name, const char* title, const char* filter, const char* tipo)
{
    FileCommand c = Command(name, title, 1, true);
    c.OwnFilter = filter;
    c.ClearsTipoStrumento = false;
    c.TipoStrumento = tipo;
    return c;
}

} // namespace

const std::vector<FileCommand>& FileCommands()
{
    static const std::vector<FileCommand> commands = {
        Command("Apri_Click", "Open New Data File", 1, true),
        Command("LoadTextSequence_Click", "Open New Data File (Sequence)", 11, false),
        Command("CaricaUnCTL", "Load New CTL File", 2, true),
        Command("Leggigrimis_Click", "Select GridMeasurement File", 5, false),
        Command("LoadMatrix_Click", "Select Matrix File (X,Z, V)", 6, false),
        Import("FileMAE_Click", "Open New Data File (.TSV)", "MAE [TSV] ; *.TSV", "MAE"),
        Import("FilePASI_Click", "Open New Data File (.PAS)", "PASI [PAS] ; *.PAS", "PASI"),
        Command("OpenRsvx_Click", "Select Resivo File", 3, false),
    };
    return commands;
}

const FileCommand* FindFileCommand(const std::string& name)
{
    for (const FileCommand& c : FileCommands())
    {
        if (c.Name == name)
        {
            return &c;
        }
    }
    return nullptr;
}

bool ChooseFile(const FileCommand& command, SaveOpen& dialog, std::string& tipoStrumento)
{
    if (command.ClearsTipoStrumento)
    {
        tipoStrumento.clear();
    }
    dialog.SetDialogTitle(command.DialogTitle);
    if (command.OwnFilter.empty())
    {
        dialog.SetFilterN(command.FilterIndex);
        dialog.FOpen();
    }
    else
    {
        const std::string mainList = FilterEntries(dialog.Filters());
        dialog.SetFilter(command.OwnFilter);
        dialog.SetIFilter(std::to_string(command.FilterIndex));
        dialog.FOpen();
        dialog.SetFilter(mainList);
    }
    if (dialog.FileName().empty())
    {
        return false;
    }
    if (command.TagFromTitle)
    {
        dialog.SetTag(dialog.FileTitle());
    }
    if (!command.TipoStrumento.empty())
    {
        tipoStrumento = command.TipoStrumento;
    }
    return true;
}

std::optional<std::string> ProjectDataFile(const std::string& projectPath)
{
    std::string text;
    if (!PassOver([&] { text = ReadFileBytes(projectPath); }))
    {
        return std::nullopt;
    }
    LineReader lines(text);
    std::string first;
    std::string second;
    if (!lines.Next(first) || !lines.Next(second))
    {
        return std::nullopt;
    }
    if (first.find('\0') != std::string::npos || second.find('\0') != std::string::npos)
    {
        return std::nullopt;
    }
    if (second.empty())
    {
        return second;
    }
    // Where the data may be, in order: the stored path (from the project's folder when it is
    // relative), the stored path from the current folder (older projects kept the window's
    // caption as it stood), and a file of the same name beside the project (a project handed
    // on with its files to another folder or machine). The first that exists is the one.
    namespace fs = std::filesystem;
    const fs::path stored(second);
    const fs::path folder = fs::path(projectPath).parent_path();
    std::vector<fs::path> candidates;
    if (stored.is_absolute())
    {
        candidates.push_back(stored);
    }
    else
    {
        candidates.push_back(folder / stored);
        candidates.push_back(stored);
    }
    if (const auto name = TitleAfterLastSeparator(second))
    {
        candidates.push_back(folder / *name);
    }
    for (const fs::path& candidate : candidates)
    {
        std::error_code error;
        if (fs::is_regular_file(candidate, error))
        {
            return candidate.string();
        }
    }
    return candidates.front().string();
}

namespace
{

// True when `path` ends in `extension` (upper case, with its dot), in any case.
bool EndsWithExtension(const std::string& path, std::string_view extension)
{
    return AsciiUpper(path).ends_with(extension);
}

} // namespace

bool IsProjectFileName(const std::string& path)
{
    return EndsWithExtension(path, ".RSVX");
}

std::optional<std::string> NoReaderFor(const std::string& path)
{
    // The URF export has no reader: read by its first bytes, the file would go to the Syscal
    // binary reader and open an empty window.
    if (EndsWithExtension(path, ".URF"))
    {
        return "the program writes URF files but has no reader for them";
    }
    return std::nullopt;
}

} // namespace resivo
