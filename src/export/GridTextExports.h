#pragma once

#include "dataset/DataSet.h"
#include "dataset/GridTable.h"
#include "export/ExportConventions.h"
#include "shell/ProgramContext.h"

namespace resivo
{

/// Writes the section grid of the quantity shown as a text matrix ".HDF", rows 1.. by
/// columns 1.., each item followed by a zone step: an interpolated pseudosection
/// (DatiInterpolati) as stored with "#####0.##"; otherwise a drawn section (SezioneVisibile)
/// in the general number form, resistivity as anti-logarithms; otherwise no line. Beeps when
/// written (an empty file when nothing is drawn); a failure shows "Error Saving " & path and
/// keeps the old file.
EsitoEsportazione EsportaHDF(const DataSet& ds, ProgramContext& context);

/// Writes the table `grid1` as a grid-measurement file ".GRM": one line per row from 0, one
/// item per column from 0, each followed by a zone step; a cell that reads ".", "", "REM" or
/// "REM." (trimmed, any case) is written "0", any other as it stands. Nothing is shown on
/// success; a failure shows "Error Saving " & path and keeps the old file.
EsitoEsportazione EsportaGM(const DataSet& ds, const GridTable& grid1, ProgramContext& context);

/// Writes the pseudosection points PrimoPuntoPseudo..UltimoPuntoPseudo with a header line:
/// X, Z negated, apparent resistivity, chargeability and K. Proposes the start-up folder
/// PercorsoCorrente; shows "Pseudo Section Data Stored in File " & path, or "Error Saving
/// Pseudo Section Data" with the old file kept.
EsitoEsportazione SalvaPSC(const DataSet& ds, ProgramContext& context);

} // namespace resivo
