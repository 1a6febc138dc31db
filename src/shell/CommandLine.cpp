/*
 * Turns the program's arguments into one path at start-up and opens that path at the first
 * activation. TakeCommandLine fills the CommandLineState that OpenCommandLineFile later uses up,
 * so it has to run first.
 */
#include "shell/CommandLine.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "shell/SaveOpen.h"

namespace resivo
{

std::string CommandLinePath(const std::vector<std::string>& arguments)
{
    // Joining restores a path that was split at its blanks: the arguments C:\My and Data\a.dat
    // become C:\My Data\a.dat.
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        if (i > 0)
        {
            joined += ' ';
        }
        joined += arguments[i];
    }
    std::string_view text = TrimSpaces(joined);
    if (!text.empty() && text.front() == '"')
    {
        text.remove_prefix(1);
    }
    // Emptiness is tested again because a lone quote is already used up by the step above, and
    // back() on an empty view is undefined.
    if (!text.empty() && text.back() == '"')
    {
        text.remove_suffix(1);
    }
    return std::string(TrimSpaces(text));
}

void TakeCommandLine(CommandLineState& state, const std::vector<std::string>& arguments)
{
    state.RigaComando = CommandLinePath(arguments);
    if (!state.RigaComando.empty())
    {
        state.FileDaAprire = 1;
    }
}

std::optional<std::string> TitleAfterLastSeparator(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string_view::npos)
    {
        return std::nullopt;
    }
    return std::string(path.substr(separator + 1));
}

void OpenCommandLineFile(CommandLineState& state, SaveOpen& dialogoFile,
                         const std::function<void()>& openDataSetWindow)
{
    if (state.FileDaAprire != 1)
    {
        return;
    }
    // Cleared first: opening the file may pump messages, and an activation arriving then
    // must not open it a second time.
    state.FileDaAprire = 0;
    // Each step has its own PassOver, so a name or tag that cannot be set does not keep the later
    // steps from being tried.
    PassOver([&] { dialogoFile.SetFileName(state.RigaComando); });
    PassOver(
        [&]
        {
            if (auto title = TitleAfterLastSeparator(state.RigaComando))
            {
                dialogoFile.SetTag(*title);
            }
        });
    PassOver(
        [&]
        {
            if (!dialogoFile.FileName().empty() && openDataSetWindow)
            {
                openDataSetWindow();
            }
        });
}

} // namespace resivo
