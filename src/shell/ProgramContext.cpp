/*
 * Builds the program-wide context around its platform services and normalises folder paths.
 */
#include "shell/ProgramContext.h"

#include <algorithm>

namespace resivo
{

ProgramContext::ProgramContext(PlatformServices services)
    : Platform(services), DialogoFile(services.FileDialogs), Messaggi(NuovaTabellaMessaggi())
{
}

std::string FolderWithSlash(std::string folder)
{
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // Tested after the replacement, so "C:\data\" gains no second "/"; "" becomes "/".
    if (folder.empty() || folder.back() != '/')
    {
        folder += '/';
    }
    return folder;
}

} // namespace resivo
