#pragma once

#include "dataset/DataSet.h"
#include "platform/Prompts.h"
#include "shell/SaveOpen.h"

#include <string>
#include <string_view>

namespace resivo
{

/// Background = the plane of the quantity shown over the whole section grid, as values the
/// control file can carry: resistivity and conductivity as resistivities (AntiLogScala of
/// the stored logarithm; an empty cell, 0, stays 0), other quantities as stored.
/// `base10` is the shared InterruttoreLog.
void ResultAsBkg(DataSet& ds, bool base10);

/// Background = averages of the quantity shown over the section cells inside the selection
/// rectangle Shape1 (resistivity averaged as resistivity), which is then hidden. Returns the
/// status text "Selected Region Set as Background", also when the rectangle is hidden and
/// nothing changes. A failure ends it quietly, keeping what was changed.
std::string SelectionAsBkg(DataSet& ds, bool base10);

/// Every background row replaced by its mean over columns 1..NumColonne. Returns "Selected
/// Region Averaged", or "" when it failed.
std::string AverageBkg(DataSet& ds);

/// A two-layer background from three questions (interface depth, first and second layer
/// resistivity); an empty answer or Cancel changes nothing and returns "". Returns "Two Layer
/// Model Set".
std::string TopografiaProfondità(DataSet& ds, Prompts& ask);

/// Asks for a point file ("Save BackGround Information") and writes the background to it,
/// column by column, through a temporary file beside it. A cancelled dialog or a failure
/// writes nothing.
void SalvaBackGround(const DataSet& ds, SaveOpen& dialog);

/// Writes the background as a point file at `path` (replacing it only once written whole).
void ScriviBackGround(const DataSet& ds, const std::string& path);

/// Column and row of a point file's cell tag ("A" & column & "B" & row): the whole part of
/// the number after the first character, and of the number after the last non-digit (0
/// where there is none).
struct ColonnaRiga
{
    double Colonna = 0.0;
    double Riga = 0.0;
};
ColonnaRiga LeggiTagEVS(std::string_view tag);

/// Asks for a point file ("Load BackGround [EVS]") and reads it with CaricaBkgEvs.
void CaricaBkgEvs(DataSet& ds, SaveOpen& dialog);

/// Reads a background point file: field 4 of each line is the value, field 5 the tag
/// "A" & column & "B" & row. Returns false and leaves GrigliaBkg unchanged when the file
/// cannot be read or its tags give a grid beyond 2^24 cells or an index below 0.
bool CaricaBkgEvs(DataSet& ds, const std::string& path);

/// Background from the blocks BlocchiBkg (each covers columns ix1..ix2 - 1 and rows
/// iz1..iz2 - 1; a later block overwrites an earlier one); NumCelleBkg counts the cells
/// written with a value above 0.
void AnalizzaBkg(DataSet& ds);

/// Flips BackgroundInCTL.
void CTLconBkg(DataSet& ds);

} // namespace resivo
