#pragma once

#include "dataset/DataSet.h"
#include "export/ExportConventions.h"
#include "shell/ProgramContext.h"

namespace resivo
{

/// Writes the section grid as CartellaDati & RadiceFile & ".MSH", TAB-separated: a header
/// ("X [m]", then "Z" & r and "Rho" & r, or "Par" & r for a quantity other than
/// resistivity), then per column its X (row 1) and, per row, Z and the value of the quantity
/// shown (resistivity as anti-logarithms; conductivity from plane -3); every line ends with a
/// TAB. Shows path & " Saved"; the own data file is not replaced unasked; a failure shows
/// "Error Saving " & path and keeps the old file.
EsitoEsportazione EsportaMesh(const DataSet& ds, ProgramContext& context);

/// Writes the section grid as a column matrix: for resistivity, chargeability or normalised
/// IP a header and one line X, Z, value per cell, column by column, which "&Load Matrix
/// File" reads back. The name is chosen in the Save dialog "Export Image Results as Column
/// Matrix" (filter 6, preset CartellaDati & RadiceFile & ".XYZ"). Shows path & " Saved"; with
/// no section, or another quantity shown, it says so and writes nothing; a failure shows
/// "Error Saving " & path and keeps the old file.
EsitoEsportazione EsportaMatriceColonne(const DataSet& ds, ProgramContext& context);

} // namespace resivo
