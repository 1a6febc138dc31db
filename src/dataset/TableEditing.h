#pragma once

#include "dataset/DataSet.h"
#include "dataset/GridTable.h"
#include "platform/Prompts.h"
#include "shell/ChildWindow.h"
#include "shell/FattoriProfondita.h"

#include <cstdint>
#include <functional>
#include <string>

namespace resivo
{

/// Largest count of quadrupoles that the data table shows.
inline constexpr std::int32_t kMaxTableRows = 32000;

/// What the data and electrode tables and the status-bar commands work on: the window's
/// records and state, its table Grid1, its prompts, and the window itself, whose named
/// operations ("RidisponiFinestra", "DisegnaSezione", "CaricaIterazione"...) are called by
/// name (a missing or failing one raises RuntimeError).
struct DataSetCommands
{
    DataSet& ds;
    GridTable& Grid1;
    Prompts& Ask;
    ChildWindow& Window;
    /// The depth-factor tables, for the analysis after a change of the average step.
    const FattoriProfondita& Fattori;
    /// Writes panel 1 of the main window's status bar InfoSB.
    std::function<void(const std::string&)> SetInfoSBPanel1;
};

/// Sets Grid1 up as the data table: tag "dati", 14 columns, each right-aligned (6) with its
/// header text in row 0 and its width in twips.
void ConfiguraEditData(GridTable& grid);
/// Writes the data table: NumMisure + 1 rows, row i showing record i (and remembering it).
/// K is KGeom of the electrode numbers and PassoMedio, or the record's own K where the data
/// set's factors come from the electrodes' positions (a grid, a floating cable).
void ScriviGrid(const DataSet& ds, GridTable& grid);
/// Reads the data table back: the records the rows remember are gathered in row order (rows
/// deleted drop theirs), then every shown field is read; a cell left as ScriviGrid wrote it
/// keeps the record's value, K always takes the number shown. Nothing changes unless every
/// cell converts: otherwise a message box names the row, the column header and the text, the
/// current cell goes to that cell and the result is false. With no data row, nothing is read.
/// Sets AStBar panel 2 to "QP. " & NumMisure and clears PseudoInterattivaVisibile.
bool LeggiGrid(DataSet& ds, GridTable& grid, Prompts& prompts);
/// Opens the data table when it is closed, reads it back and closes it when it is open (an
/// open electrode table is dropped unread). More than 32000 quadrupoles give a warning and
/// leave it closed; a read-back that fails leaves it open.
void EditaDati(DataSetCommands& c);

/// Sets Grid1 up as the electrode table: tag "elettrodi", 8 right-aligned columns.
void ConfiguraEditElec(GridTable& grid);
/// Writes the electrode table: NumElettrodi + 1 rows, row r showing electrode
/// PrimoElettrodo + r - 1 up to UltimoElettrodo.
void EditElectrodes(const DataSet& ds, GridTable& grid);
/// Reads the electrode table back into PrimoElettrodo..UltimoElettrodo (and Z, ZB, ZTerreno
/// of the surveyed copies), recomputes Progressiva and PassoMedio (two decimals, also
/// LimitiDati item 6) and drops skipped electrodes at either end of the range with their
/// markers. A cell left as written keeps the record's value; a typed X or Y is read as a
/// double. With one electrode PassoMedio stays 0 and the range stays; when every electrode
/// is skipped the range stays. Nothing changes unless every cell converts (message box, the
/// current cell on the failing cell, false). The section's frame follows the electrodes
/// read (SezioneSuElettrodi).
bool ReadElectrodes(DataSet& ds, GridTable& grid, Prompts& prompts);
/// The extents the section is framed by, from the electrodes PrimoElettrodo..UltimoElettrodo:
/// LimitiDati items 7, 8 (distance along the line), 9, 10 (Z), 11, 12 (ZB) and QuotaMassima.
void SezioneSuElettrodi(DataSet& ds);
/// Opens the electrode table when it is closed, reads it back and closes it when it is open
/// (an open data table is dropped unread); a read-back that fails leaves it open.
void EditaElettrodi(DataSetCommands& c);

/// The block operations over rows r1..r2 and columns c1..c2 (each pair in either order):
/// each asks for a value (Cancel ends) and rewrites every cell with its number plus the
/// value, times the value, or the value, as decimal text with a point. A result that is not
/// finite, or an answer beyond the double range, changes nothing and beeps.
void SommaFattore(GridTable& grid, Prompts& prompts, std::int32_t r1, std::int32_t r2,
                  std::int32_t c1, std::int32_t c2);
void MoltiplicaFattore(GridTable& grid, Prompts& prompts, std::int32_t r1, std::int32_t r2,
                       std::int32_t c1, std::int32_t c2);
void AssegnaValore(GridTable& grid, Prompts& prompts, std::int32_t r1, std::int32_t r2,
                   std::int32_t c1, std::int32_t c2);
/// Linear index of a cell: columns x row + column.
std::int32_t IndiceCella(const GridTable& grid, std::int16_t row, std::int16_t column);

/// Key codes of the grid's handlers.
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;

/// A key pressed in the grid: Delete removes the whole rows selected from the current row
/// down to the far row (an upward selection removes nothing); in the electrode table, and
/// when no data row would be left, it beeps instead.
void Grid1_KeyDown(GridTable& grid, Prompts& prompts, int keyCode);
/// A character typed in the grid: Backspace deletes as Delete; "+", "*" and "=" run the
/// block operations on the selection. Returns true when the grid's editor should open
/// (Enter).
bool Grid1_KeyPress(GridTable& grid, Prompts& prompts, int keyAscii);
/// A mouse button pressed in the grid: the right button (2) fills the selection, from the
/// current cell towards the far corner only, with the text typed ("Rho Block =").
void Grid1_MouseDown(GridTable& grid, Prompts& prompts, int button);

} // namespace resivo
