#pragma once

#include "shell/ColourStrips.h"
#include "shell/SharedSettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// Name of the configuration file.
inline constexpr const char* kNomeFileConfigurazione = "Resivo.cnf";
/// Lines of the configuration file: 43 of settings and 256 of colours.
inline constexpr int kRigheConfigurazione = 299;

/// Where "Resivo.cnf" lives. The per-user file is read when it exists, else the file beside
/// the program (which the program ships with); "Save" writes only the per-user file, since
/// the program's folder may be read-only.
struct ConfigurationFiles
{
    /// The per-user file; "" when the user has no configuration folder.
    std::string UserFile;
    /// PercorsoProgramma & "Resivo.cnf".
    std::string ProgramFile;

    /// The file that is read: the per-user one when it exists, else the program's.
    const std::string& ReadPath() const;
};

/// The files for a program folder (ending in "/") and a per-user file.
ConfigurationFiles LocateConfiguration(const std::string& percorsoProgramma,
                                       const std::string& userFile);

/// The user's configuration folder, ending in "/": $XDG_CONFIG_HOME/resivo/ when
/// XDG_CONFIG_HOME holds an absolute folder, else $HOME/.config/resivo/; "" when neither is set.
std::string UserConfigurationFolder();

/// The per-user file named by the environment: UserConfigurationFolder() & "Resivo.cnf"; ""
/// when there is no such folder.
std::string UserConfigurationPath();

/// The batch list that the main program writes and the batch program reads: the file named by
/// RESIVO_BATCH_LIST when it is set and not empty, else UserConfigurationFolder() &
/// "batch.ent"; "" when neither gives a path.
std::string BatchListPath();

/// The 299 lines of the file, without line ends: the settings of lines 0..42 and, on lines
/// 43..298, the four strips' colours of columns 1..256 in print zones.
std::vector<std::string> ConfigurationLines(const SharedSettings& settings,
                                            const ColourStrips& strips);

/// Reads the settings of lines 0..42 from the file's text in line order, then, when the text
/// splits into at least 300 pieces, paints the colour block into the strips. The reading stops
/// quietly at the first failure (a missing line, a number too large for its field); what was
/// already set keeps its new value.
void ReadConfigurationText(std::string_view text, SharedSettings& settings, ColourStrips& strips);

/// True when the per-user file or the program's file exists and its length can be obtained
/// (an empty file counts); every failure gives false.
bool EsisteFileConfigurazione(const ConfigurationFiles& files);

/// Reads the configuration file (see ConfigurationFiles) into the settings and the strips;
/// does nothing when neither file exists or the file cannot be read. No message is shown.
void LeggiConfigurazione(const ConfigurationFiles& files, SharedSettings& settings,
                         ColourStrips& strips);

/// Writes the configuration file at `path` (CR LF, Windows-1252), creating its folder. The
/// file is written beside under a temporary name and renamed over the old one, so a failure
/// leaves the old file whole; it raises the cannot-open error naming the file and the reason.
void SalvaConfigurazione(const std::string& path, const SharedSettings& settings,
                         const ColourStrips& strips);

} // namespace resivo
