#pragma once

#include "dataset/DataSet.h"
#include "plot/ScalaColori.h"

#include <cstdint>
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
/// palette, each line ending in CR LF.
std::string TestoProgetto(const DataSet& ds, const std::string& caption,
                          const ScalaColori& activeScale);

/// Writes the project file beside its target and renames it over it, so a failed save
/// keeps the old file. The data-file line is ProjectDataLine of the caption. Returns "" when saved,
/// else "Error Saving " & path.
std::string SalvaFile_rsvx(const DataSet& ds, const std::string& caption,
                           const ScalaColori& activeScale);

/// Reads a project file into a window that has just opened its data file, restoring in
/// order the result files, the iteration, the contours, the labels, the colour limits and
/// the active scale, then redraws. A missing section, a bad number or a count beyond the
/// lines that remain ends the reading there: what was restored before stays. A missing or
/// unreadable file changes nothing.
void CaricaFile_rsvx(const std::string& path, DataSet& ds, std::span<ScalaColori> scales,
                     ProjectWindow& window);

} // namespace resivo
