#pragma once

#include "import/LoadResult.h"
#include "inversion/Results.h"
#include "platform/Prompts.h"

#include <string>

namespace resivo
{

/// How an EVS load ended: the grid taken, the overlap question answered with nothing, or the
/// file not read (missing, or not a section that fits).
enum class EsitoEVS
{
    Caricato,
    Annullato,
    NonCaricato,
};

/// The "Load Results (.EVS)" command: clears the resistivity and chargeability colour
/// limits, loads folder & root & ".EVS" (or, for a data set made of two appended files, the
/// EVS file the user picks, joined onto the result shown), gives the electrodes their ZB
/// from the grid's bottom row unless it was set, and draws the section when a result is
/// present. FileEVSRisultato is set even when the dialog is cancelled. A file that does not
/// load changes nothing and is named in InfoSB panel 1 ("Error Loading " & the file & why).
void CaricaRisultatoEVS(ResultsWindow& w);

/// Loads an EVS point file (field 1 X, 3 Z, 4 value, 5 the tag "A" & column & "B" & row)
/// into plane -q of the section grid, q being the quantity shown with 4 taken as 3;
/// resistivity is stored as its logarithm. With FileAccodato the file is joined after the
/// present result, overlapping by the number of electrodes the user types ("" loads
/// nothing). The file is read into a copy that replaces the window's state only when the
/// whole file was read: tags below 1 or above 32767, more than 2^21 cells, all X equal or
/// cells outside the grid load nothing.
EsitoEVS CaricaFileEVS(ResultsWindow& w, const std::string& file);

/// Loads FileDati as a matrix (one node per line: X, Z, value; X or Z running fastest; a first
/// line that begins with a letter is a heading and skipped) as a
/// whole data set shown as quantity 1: offers the top row's repeated value as background
/// ("Set Background Value"), crops the grid to the cells that differ from it and places
/// NumColonne + 1 electrodes along the top. All or nothing: a file that cannot be read,
/// holds more than 4096 distinct X, too few lines for its grid, one column, or only
/// background cells changes nothing but InfoSBPanel1, "Error Loading Matrix File".
LoadResult CaricaDaMatrixFile(DataSet& ds, Prompts& prompts);

/// Registers CaricaDaMatrixFile as the loader of "XYZ" and "ASC" files.
void RegistraCaricatoreMatrice();

} // namespace resivo
