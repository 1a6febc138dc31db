#pragma once

#include "dataset/DataSet.h"
#include "plot/ScalaColori.h"
#include "shell/SaveOpen.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace resivo
{

/// The window operations the project reader calls, in the order it restores the window.
class ProjectWindow
{
public:
    virtual ~ProjectWindow() = default;
    /// Loads the inversion results named in the data set (mode "" takes the default names).
    virtual void CaricaRisultatoIMA(const std::string& mode) = 0;
    /// Shows an iteration; the window may correct it to one that exists.
    virtual void CaricaIterazione(std::int16_t& iterazione) = 0;
    /// Redraws the section.
    virtual void DisegnaSezione() = 0;
    /// Lets pending window events run once.
    virtual void ProcessEvents() = 0;
    /// Shows `quantity` (GrandezzaVisualizzata) at its iteration, as the window's quantity
    /// panels do.
    virtual void MostraGrandezza(std::int16_t /*quantity*/) {}
};

/// Path of the project file of a data set: CartellaDati & RadiceFile & ".RSVX".
std::string ProjectFilePath(const DataSet& ds);

/// The data-file line of a project kept in `projectFolder`: the data file's path (the window
/// caption, absolute or from the current folder) written from the project's folder, so that a
/// project copied with its files to another folder still finds them; the caption unchanged
/// when it is empty or no relative path leads to it.
std::string ProjectDataLine(const std::string& caption, const std::string& projectFolder);

/// The project file's text: the data-file line (the window caption), the result files,
/// the iterations, the contour levels, the labels, the colour limits and the active scale's
/// palette, then the electrodes' positions and elevations (none for a data set without
/// electrodes), each line ending in CR LF. With `projectFolder` the result files are written
/// from that folder (ProjectDataLine), else as the window holds them.
std::string TestoProgetto(const DataSet& ds, const std::string& caption,
                          const ScalaColori& activeScale,
                          const std::optional<std::string>& projectFolder = std::nullopt);

/// Writes the project file beside its target and renames it over it, so a failed save
/// keeps the old file. The data-file line and the result files are written from the
/// project's folder (ProjectDataLine). Returns "" when saved, else "Error Saving " & path.
std::string SalvaFile_rsvx(const DataSet& ds, const std::string& caption,
                           const ScalaColori& activeScale);

/// As above, to the file `path`, the data-file line taken from its folder.
std::string SalvaFile_rsvx(const std::string& path, const DataSet& ds, const std::string& caption,
                           const ScalaColori& activeScale);

/// What a window knows of the project file it last wrote or read, to tell its own file from
/// one that another window or program has written since.
struct ProjectFileRecord
{
    /// ProjectFilePath of the window when it wrote or read the file.
    std::string Target;
    /// The file written or read; empty before the first.
    std::string Path;
    /// Its last-write time then.
    std::filesystem::file_time_type Written{};
};

/// The window's record of `path`, written or read just now while its default project name
/// was `target`; a file that cannot be seen is recorded without a time.
ProjectFileRecord RecordProjectFile(const std::string& target, const std::string& path);

/// The file a project save writes: the window's own project file `own` while the default
/// name has not moved since, else the default name ProjectFilePath. That file is written at
/// once when it does not exist, or when it is the window's own and nobody has written it
/// since; a file that another window or program wrote is replaced only through the Save
/// dialog "Save Resivo Project" (filter 3, preset with it), whose answer is returned: ""
/// when the user cancelled.
std::string DestinazioneProgetto(const DataSet& ds, const ProjectFileRecord& own, SaveOpen& dialog);

/// What RestoreElectrodes did.
struct ElectrodesRestored
{
    /// The electrodes took the project's positions and elevations.
    bool Restored = false;
    /// Why not, when the project holds electrodes that do not fit the data set; empty when
    /// they were restored or the project holds none (one written before they were kept).
    std::string Why;
};

/// Puts back the electrodes a project keeps ("<ELECTRODES>": their count, then one line per
/// electrode PrimoElettrodo..UltimoElettrodo of number ; X ; Y ; Z ; ZTerreno ; ZB) into a
/// data set just opened from its data file, so that a line whose step or topography was
/// changed in the window comes back as it was shown, with its extents (LimitiDati items 7..10,
/// QuotaMassima). The data set changes only when the project's electrodes are the data set's,
/// number for number, and every value reads.
ElectrodesRestored RestoreElectrodes(const std::string& path, DataSet& ds);

/// Reads a project file into a window that has just opened its data file, restoring in
/// order the result files, the iteration, the contours, the labels, the colour limits and
/// the active scale, then redraws. A missing section, a bad number or a count beyond the
/// lines that remain ends the reading there: what was restored before stays. A missing or
/// unreadable file changes nothing.
void CaricaFile_rsvx(const std::string& path, DataSet& ds, std::span<ScalaColori> scales,
                     ProjectWindow& window);

} // namespace resivo
