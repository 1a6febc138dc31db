#pragma once

#include "dataset/DataSet.h"
#include "export/ExportConventions.h"
#include "shell/ProgramContext.h"

#include <cstdint>

namespace resivo
{

/// Writes the section grid as an EVS point file placed on a map line that the user gives
/// (its two ends, and an offset added to every elevation): one line per cell, column by
/// column, with X, Y, Z, the value (the anti-logarithm for resistivity, 9999.99 for a cell
/// cut by the trapezoid shape), the tag "A" & column & "B" & row and the surface elevation.
/// Nothing happens unless a section is drawn (SezioneVisibile) and a file is chosen. Sets
/// DimCellaX and clears the pick flag of the context's CoordProfilo; an answer without ";" or
/// "," ends it without a file. The file is written whole or not at all: success shows "File
/// EVS saved", any failure "Error saving File EVS".
EsitoEsportazione EsportaEVS(DataSet& ds, ProgramContext& context);

/// Writes the section grid as an EVS point file placed on the electrodes' own coordinates:
/// n = NumColonne / electrodes columns per spacing, rows from the electrode elevation down to
/// the terrain (the first electrode's node rows give that band) and from the terrain down to
/// the bottom elevation; 99999.99 for cut cells. Asks "Z top", whose answer is read and not
/// used. Success shows "File .EVS saved", any failure "Error saving File .EVS" and leaves no
/// file.
EsitoEsportazione EsportaEVS_Coordinate(DataSet& ds, ProgramContext& context);

/// Reserved coordinate loading of the data-set window: returns 0 and does nothing.
std::int16_t CaricaCoordinate();

} // namespace resivo
