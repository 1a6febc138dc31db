#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"

namespace resivo
{

/// Reads the Syscal Kid text export named by FileDati into an empty data set: one header
/// line, then one measurement per line (twelve numbers). A second line beginning with "7"
/// reads the whole file as Wenner, any other as dipole-dipole (V negated); the electrode
/// numbers come from the position and spacing of each line, and electrodes 1..NumElettrodi lie
/// one metre apart from X = 0. A data set that holds measurements is never replaced: the file
/// is refused. The roll-along count and distance and the values-only flag are not read. All
/// or nothing: a refused file leaves the data set as it was (only InfoSBPanel1 changes).
LoadResult LeggiSyscalKid(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

} // namespace resivo
