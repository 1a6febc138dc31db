#pragma once

#include "dataset/DataSet.h"
#include "dataset/TableEditing.h"

namespace resivo
{

/// The label steps of the section axes: LimitiDati items 5 and 1 (10 x the line length /
/// 200, rounded, or 2 x PassoMedio when that is not above 0), items 4 and 0 (2 x PassoMedio).
void ImpostaPassiEtichette(DataSet& ds);

/// A new average electrode step, already stored in PassoMedio: PassoOriginale takes it, each
/// electrode after the first is placed that far from the one before along the slope (or
/// horizontally where the height step is not smaller), LimitiDati item 6 and the label
/// steps follow, the data set is analysed again and the strip and section redrawn; InfoSB
/// panel 1 says "New Average Step = " and the step. A step that is not above 0, or a failure,
/// ends it with "Error Setting New Average Step" there, keeping what was done.
void ImpostaPassoMedio(DataSetCommands& c);

/// A click on panel 1..16 of the window's status bar AStBar: the tables (1, 2), the average
/// step (3), the axis label steps (7), the colour limits (8), the iterations (10 to 12) and
/// the quantity shown (13 to 16); the other panels do nothing. A failing step, or an
/// operation the window does not offer, ends the action quietly, keeping what it did.
void AStBar_PanelClick(DataSetCommands& c, int panel);

} // namespace resivo
