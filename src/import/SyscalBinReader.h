#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"

namespace resivo
{

/// Reads the Syscal binary file named by FileDati into the data set, after the NumMisure
/// measurements already held (or, values-only, into measurements 1..N). Decides between
/// surface and cross-hole data from the electrode positions, asks for the electrode spacing
/// ("Electrodes XY Step" / "SURFACE FILE" or "Electrodes Z Step" / "CROSS HOLE DATA") when
/// the data set is empty, numbers the electrodes and builds the electrode table; keeps the
/// header and the raw records in SyscalBinHeader and RecordPro and sets FormatoBin to 2.
/// All or nothing: a refused file, a bad answer or a Cancel leaves the data set as it was
/// (a failure only sets InfoSBPanel1). The analysis is the caller's next step.
LoadResult LeggiSyscalPro3(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

} // namespace resivo
