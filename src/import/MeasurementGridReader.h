#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"

namespace resivo
{

/// Reads the measurement-grid file (".GRM") named by FileDati after the NumMisure measurements
/// held: one header line, then one quadrupole per line with the fourteen columns of the data
/// table (Num., A, B, M, N, V, I, V/I, K, Rho, m, q, Array, Skip). Electrode numbers other than
/// 0 are raised by the roll-along count; the electrodes met are laid out every PassoOriginale
/// (1 m when the data set has no step) from the roll distance. Writes AStBar panels 1 to 3 and
/// the label steps. Blank lines at the end are no data. All or nothing: a refused file leaves
/// the data set as it was (only InfoSBPanel1 changes).
LoadResult CaricaDaGrigliaMIsure(DataSet& ds, const ReadOptions& options);

/// The loader of a first activation: CaricaDaGrigliaMIsure with no roll-along. Asks nothing.
LoadResult CaricaDaGrigliaMIsure(DataSet& ds, Prompts& prompts);

} // namespace resivo
