#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"

namespace resivo
{

/// Reads a standard Syscal binary file (records of 248 bytes) named by FileDati. The file
/// must be 1029 + 248 n bytes long, n at least 1. A full read appends after NumMisure:
/// electrode number = round(x / PassoOriginale) + roll-along count + 1, 0 for an absent
/// electrode (x of 99999 or more); when the data set is empty it first asks the spacing
/// ("Distance between electrodes", default the least distance between the electrodes of a
/// record), and a Cancel changes nothing. Values-only pours SP, V, I, Rho, M and Q of the first
/// min(n, NumMisure) records onto measurements 1.. and changes no electrode. Keeps the header
/// and the raw records (a full read) and sets FormatoBin to 1. All or nothing: a refused file
/// or a spacing not above 0 leaves the data set as it was (only InfoSBPanel1 is set).
LoadResult LeggiBin2(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

} // namespace resivo
