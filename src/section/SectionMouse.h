#pragma once

#include "plot/ScalaColori.h"
#include "section/SectionWindow.h"

#include <optional>
#include <string>

namespace resivo
{

/// Buttons as a mask (1 left, 2 right, 3 both) and the keys held (1 Shift, 2 Ctrl, 4 Alt,
/// summed), as the section picture reports them; every test compares the exact value.
constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 2;
constexpr int kMouseBoth = 3;
constexpr int kKeyShift = 1;
constexpr int kKeyCtrl = 2;
constexpr int kKeyAlt = 4;
/// Key codes of Z and F11.
constexpr int kKeyCodeZ = 90;
constexpr int kKeyCodeF11 = 122;

/// A cell of the section grid: its upper-left node (row r, column c, both from 1).
struct CellaSezione
{
    int Riga = 0;
    int Colonna = 0;
};

/// The cell under (x, y) as the last drawing placed the nodes (planes 1 and 2 of
/// GrigliaSezione): columns scanned before rows, edges inclusive, so a shared edge gives the
/// lower column, then the lower row. Only nodes inside the grid are read; none when no cell
/// holds the point.
std::optional<CellaSezione> CellaSotto(const DataSet& ds, double x, double y);

/// The shortened caption of a user label for the value v, followed by one blank: v with
/// FormatoValoriBassi up to 1 in magnitude, whole up to 10, in fives up to 100, in tens up to
/// 500, beyond in fifties with FormatoValoriAlti (halves to the even neighbour).
std::string DidascaliaEtichetta(const DataSet& ds, double v);

/// Press on the section picture: colour-bar grab, then the cell's read-out, a user label, a
/// contour at the cell's or at a typed value, or the anchor of Shape1. Failures abandon the
/// press quietly.
void PicBlock_MouseDown(SectionWindow& window, int button, int shift, double x, double y);
/// Pointer movement: AStBar panel 7, GeoLbl, the size of Shape1 or the colour-bar drag.
void PicBlock_MouseMove(SectionWindow& window, int button, int shift, double x, double y);
/// Release: hides Rholbl after a right press, then commits a colour-bar gesture.
void PicBlock_MouseUp(SectionWindow& window, int button, int shift, double x, double y);
/// Double-click: resets the active colour scale after a grab on its bar; otherwise, with
/// no model section and no interactive pseudosection, loads the default result file.
void PicBlock_DblClick(SectionWindow& window);
/// Ctrl+Z or Ctrl+F11 while the interactive pseudosection is shown: one edit back (the last
/// Level Interpolation while nothing changed the data since, else one skip step).
void PicBlock_KeyDown(SectionWindow& window, int keyCode, int shift);

/// Double-click on user label `index` (1..UltimaEtichetta): exchanges its caption with field
/// 1 of its Tag. An index without a label does nothing.
void rhoc_DblClick(SectionWindow& window, int index);
/// Press on user label `index`: Shift+right hides it, Ctrl+right asks a new text for it.
void rhoc_MouseDown(SectionWindow& window, int index, int button, int shift, double x, double y);

/// The window's handler of the active scale's ScaleChange: recolours on a drag, redraws on a
/// commit or a reset, blanks the section on a grab. A scale index outside ScaleColori or a
/// failure ends it quietly.
void LSCE_ScaleChange(SectionWindow& window, std::int16_t index, ScaleChangeCode code);

} // namespace resivo
