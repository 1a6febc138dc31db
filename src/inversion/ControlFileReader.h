#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"

#include <cstdint>
#include <optional>

namespace resivo
{

/// Reads the control file FileDati, laid out as the control-file writer writes it. Into a
/// data set without measurements it brings the electrodes, the measurements, the key-node
/// mesh, the background blocks and the panel state (PannelloImpostato), so that the file can
/// be written again as it was; into one with measurements it appends the file's data, its
/// electrode numbers raised by `offset` and the new electrodes placed from `x0` on. The data
/// set changes only when the whole file was read: a failure changes nothing but
/// InfoSBPanel1 ("Error Loading " & FileDati & ...). On success InfoSBPanel1 is FileDati &
/// " Loaded".
LoadResult CaricaDaCTL(DataSet& ds, std::int16_t offset, float x0);

/// The first-activation loader of a control file: CaricaDaCTL with offset 0 and x0 0.
LoadResult CaricaCTLDataSet(DataSet& ds, Prompts& prompts);

/// The append reader of control files: CaricaDaCTL with the roll-along count and distance.
LoadResult CaricaDaCTLAccodato(DataSet& ds, Prompts& prompts, const ReadOptions& options);

/// Registers CaricaCTLDataSet as the loader of "CTL" files and CaricaDaCTLAccodato as the
/// append reader of files headed "FILE ".
void RegistraCaricatoreCTL();

/// Gives a data set read from a data file the mesh of the control file written for it
/// (CartellaDati & RadiceFile & ".CTL"), as a window opened from that file holds it: the
/// panel state, the key-node mesh, the inversion blocks, the background model, and the
/// bottoms (at the file's depth below each electrode) and node rows of the electrodes it
/// covers, found by their spacing along the line. Returns "" when done; otherwise why not
/// (no such file, a file that does not read, electrodes that do not match the data set's),
/// and the data set is unchanged.
std::string MeshFromControlFile(DataSet& ds);

/// The data file a control file says it was made from: its first line, "FILE " & the data
/// file; nullopt when the file cannot be read or its first line is not of that form.
std::optional<std::string> ControlFileMadeFrom(const std::string& ctl);

/// Whether `named` (as a control file names its data file) and `own` are one data file: the
/// same text, the same file on disk, or, where the named one is gone (its folder moved), the
/// same file name, letter case aside.
bool SameDataFile(const std::string& named, const std::string& own);

/// Gives a data set read from a data file the electrode positions and elevations of the
/// control file written for it (CartellaDati & RadiceFile & ".CTL", whose first line names
/// that data file) when the file covers as many electrodes as the data set but places them
/// elsewhere: the window had moved them (its step, a topography) before the file was made.
/// True when the electrodes moved; the caller analyses the data set again. Anything else
/// (no such file, another data file's, another count) changes nothing.
bool ElectrodesFromControlFile(DataSet& ds);

/// Picks values out of the data folder's control file (CartellaDati & RadiceFile & ".CTL")
/// by their fixed line numbers: DimensioneGrigliaCTL (twice the leading number of line 18),
/// CoefficienteErrore and RigaColonneCTL. Raises when the file cannot be read or is short.
void ControlloMemoria(DataSet& ds);

} // namespace resivo
