#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"

namespace resivo
{

/// Reads the ERS text file named by FileDati after the NumMisure measurements already held:
/// a "key=value" header (line 6 the count of data lines, line 7 the spacing, line 9 DatiIP),
/// then after the line "[Profile=0]" one line per quadrupole whose first eight characters
/// are not read. Electrode numbers above 0 get the roll-along count; new electrodes are
/// placed from the roll distance at the spacing. Asks nothing. All or nothing: a refused file
/// leaves the data set as it was (only InfoSBPanel1 is set).
LoadResult LeggiERS(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

} // namespace resivo
