#pragma once

#include "dataset/DataSet.h"
#include "section/SectionWindow.h"

namespace resivo
{

/// Asks the vertical factor of the levels ("Set Z Scale factor", "Level vs. Depth"): an empty
/// answer keeps it; an answer not above 0 (text without a number included) sets 1.0; one
/// beyond single precision keeps it. Nothing is redrawn.
void ImpostaZPS(SectionWindow& window);

/// Sorts the electrodes PrimoElettrodo..UltimoElettrodo by X (equal X keep their order),
/// renumbers them by position and carries the quadrupoles' electrode numbers along (0,
/// remote electrodes and numbers below PrimoElettrodo keep theirs), then clears the ready
/// flags of the pseudosection. Every number is checked first: an electrode number beyond
/// UltimoElettrodo (in a quadrupole or a record) changes nothing and gives false.
bool OrdinaElettrodiPerPosizione(DataSet& ds);

/// Toggles the shared logarithm switch (base 10 / natural); nothing is redrawn.
void LogLog(bool& interruttoreLog);

/// Toggles the proportional X and Z scales and lays the window out again.
void ImpostaXZProporzionali(SectionWindow& window);

} // namespace resivo
