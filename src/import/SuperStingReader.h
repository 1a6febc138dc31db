#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"

namespace resivo
{

/// Reads the SuperSting ".stg" text file named by FileDati after the NumMisure measurements
/// already held. Each data line gives the positions of A, B, M and N; a role whose position
/// never changes over the file is remote (number 0). On a first file it finds the origin,
/// asks for the spacing ("Distance between electrodes") and, when the answer holds more
/// fields ("spacing;grid;row length;X0;Y0"), numbers by a grid; otherwise every electrode is
/// numbered by its distance from the origin in spacings plus the roll-along count, and the
/// line, straight or bent, is straightened onto the x axis. Two positions more than half a
/// spacing apart that get one number refuse the file, naming both (off one line, the reason
/// points to the grid answer). Sets FormatoBin to 0. The values-only
/// flag is not read. All or nothing: a refused file, a bad answer or a Cancel leaves the data
/// set as it was (a failure only sets InfoSBPanel1).
LoadResult LeggiStingStg3(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

} // namespace resivo
