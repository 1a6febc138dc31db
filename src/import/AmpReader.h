#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"

namespace resivo
{

/// Reads the AMP text file named by FileDati after the NumMisure measurements already held:
/// line 5 gives the count of header lines and of data lines, line 9 the layout ("XYZ:0",
/// "XYZ:1" or "XYZ:3"), line 10 the spacing. Electrode positions become numbers counted in
/// spacings from the origin OrigineX: with three coordinates per electrode the origin is
/// first found over every line (the first line's first present electrode, moved to any
/// smaller x), with one the window's origin is kept. X of 999999 is an absent electrode
/// (number 0); "N/A" leaves a value out. All or nothing: a refused file (an unknown layout
/// among them) leaves the data set as it was (only InfoSBPanel1 is set).
LoadResult LeggiAMP(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

} // namespace resivo
