#pragma once

#include "dataset/DataSet.h"
#include "section/SectionWindow.h"

#include <optional>
#include <string>
#include <string_view>

namespace resivo
{

/// The colour-limits input box of the shown quantity: its prompt (text, range shown) and its
/// default (the current limits), numbers with "######0.#".
struct DomandaLimiti
{
    std::string Prompt;
    std::string Default;
};

/// Title of the colour-limits input box.
inline constexpr std::string_view kTitoloLimiti = "Set Colour Range Limit";

/// Element `s` of the window's colour scales; raises the subscript error when there is none.
ScalaColori& Scala(SectionWindow& window, std::int16_t s);

/// The colour-limits question for the shown quantity; none for a quantity outside 0..4.
/// Logarithmic limits and ranges are shown as values (0 where the antilogarithm overflows).
std::optional<DomandaLimiti> DomandaLimitiColori(const DataSet& ds, bool base10);

/// Stores the trimmed answer in TestoLimitiColori and, when it holds a ";", the numbers before
/// and after the first ";" as the shown quantity's lower and upper limits, in the order typed
/// (logarithms for resistivity and conductivity, 0 for a value not above 0), and as the
/// user's (UserScaleLimits). True when the limits were stored; false for an answer without ";", a
/// quantity outside 0..4 or a number beyond single precision (nothing but the text stored).
bool MemorizzaLimitiColori(DataSet& ds, std::string_view answer, bool base10);

/// The window's colour commands. Each redraw is DisegnaSezione.

/// Next colour scale 1..5 (after 5, 1), 15 bands, scale 0 rebuilt as its 8-band average, LSCE
/// on the new scale; redraws.
void CambiaScala(SectionWindow& window);
/// Scale 0 with 8 bands, LSCE on scale 0; redraws.
void View8(SectionWindow& window);
/// Reverses the active scale's palette; redraws.
void InvertiScalaColori(SectionWindow& window);
/// Writes LSCE's palette to `path`; a failure keeps the old file and shows "Error Saving
/// RAINBOW.DAT" in InfoSB panel 1.
void SalvaColori(SectionWindow& window, const std::string& path = "RAINBOW.DAT");
/// Asks the colour limits of the shown quantity, stores them, writes AStBar panel 8 and
/// redraws the section when shown (and the interactive pseudosection when shown).
void ImpostaLimitiScalaColori(SectionWindow& window);
/// Asks the legend format: a "/" keeps the text before it and sets LegendaLog; redraws.
void ImpostaFormatSC(SectionWindow& window);
/// Shows or hides the colour scale; redraws.
void ScalaColoriSiNo(SectionWindow& window);
/// Repaints the records PrimoPuntoPseudo..UltimoPuntoPseudo of CelleDisegnate that exist in
/// the active scale's colour of their Valore, stopping at a value without colour, then
/// refreshes PicBlock once.
void AggiornaColoriPseudoIA(SectionWindow& window);

/// The contour switches; each redraws. The automatic contours of a configuration's contour
/// text that gives no level say so, and how to set them, in InfoSB panel 1.
void AutoContourPlot(SectionWindow& window);
void ManualContourPlot(SectionWindow& window);
void SwitchContourPlot(SectionWindow& window);
void RimuoviContourPlot(SectionWindow& window);

} // namespace resivo
