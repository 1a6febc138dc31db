#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"

namespace resivo
{

/// Reads the acquisition sequence named by FileDati: after the first line that begins with
/// "#" (leading blanks aside), one electrode per line (number, x, y, z) up to the second "#"
/// line, then one quadrupole per line (fields 2 to 5: A, B, M, N; "0" or "REM" in any case
/// for no electrode) up to the end of the file or a third "#" line. Blank lines are passed
/// over. The quadrupoles, with zero values, go after NumMisure; a data set without a spacing
/// gets 1.0. Writes AStBar panels 1 to 3 and the label steps of LimitiDati. Asks nothing.
/// All or nothing: a file with fewer than two "#" lines or no quadrupole is refused and
/// leaves the data set as it was (only InfoSBPanel1 is set).
LoadResult CaricaSequenza(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

} // namespace resivo
