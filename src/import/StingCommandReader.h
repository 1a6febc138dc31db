#pragma once

#include "common/FileAccess.h"
#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// Reads a Sting survey: the command file named by FileDati (LeggiStingCmd), then the
/// measurement file beside it (LeggiStingStg), after the NumMisure measurements already held.
/// Electrode numbers other than 0 get the roll-along count; geometry x gets the roll distance
/// and the window's origin. Asks nothing. All or nothing: a refused file in either step
/// leaves the data set as it was (only InfoSBPanel1 is set); on success FileDati names the
/// measurement file.
LoadResult LeggiSting(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

/// LeggiSting with the files served by `files`.
LoadResult LeggiSting(DataSet& ds, const ReadOptions& options, const FileAccess& files);

/// Builds electrodes from the ":GEOMETRY" block and quadrupoles from the ":COMMANDS" block of
/// the command file FileDati: each digit 1 to 8 of a command's field 12 names one measured
/// receiver dipole (at most eight per command; other characters make none). The quadrupoles
/// lie after NumMisure, which is left as it was; `count` receives how many were made. Raises
/// FileRefused or a run-time error on a bad file, with the data set half changed: callers
/// work on a copy.
void LeggiStingCmd(DataSet& ds, const ReadOptions& options, std::int32_t& count,
                   const FileAccess& files);

/// Puts the measured values of the measurement file (FileDati with its ".cmd" extension
/// replaced by ".stg") onto the `count` quadrupoles waiting after NumMisure and adds the
/// records the file declares to NumMisure; the quadrupoles left over are dropped. FileDati
/// names the measurement file afterwards. A file that declares more records than `count`,
/// or holds fewer lines than it declares, is refused; so is a FileDati without ".cmd".
/// Raises as LeggiStingCmd does.
void LeggiStingStg(DataSet& ds, std::int32_t count, const FileAccess& files);

/// The measurement file of a command file: its final extension, when it is ".cmd" in any
/// case, replaced by ".stg" (".STG" after ".CMD"); "" when the name has no such extension.
std::string StingMeasurementPath(const std::string& commandPath);

} // namespace resivo
