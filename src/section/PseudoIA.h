#pragma once

#include "section/SectionWindow.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// Prepares the active colour scale for the interactive pseudosection's boxes: the limits of
/// the shown quantity (resistivity and conductivity as antilogarithms with logarithmic mapping,
/// normalised IP on the chargeability limits, anything else on the parameter's), LogLegend,
/// the legend format and PicBlock as its picture. Raises the typed error when ScalaAttiva
/// names no scale or a limit's antilogarithm overflows.
void ImpostaScalaColoriPseudoIA(SectionWindow& window);

/// While ScalaColoriVisibile: places the 256 x 20 pixel bar centred on PicBlock, 1.8 text
/// heights under the horizontal axis, gives it its titles and draws it. Raises on a failure.
void DisegnaScalaColoriPseudoIA(SectionWindow& window);

/// The vertical axis (levels, or receiver depths on cross-hole data) and then the horizontal
/// axis of the interactive pseudosection over FinestraPseudoIA. Raises on a failure.
void DisegnaAssiPseudoIA(SectionWindow& window);

/// The prompt of the array-type question: the codes present read as a number; none when no
/// codes are present (no data analysed).
std::string DomandaTipoArray(const DataSet& ds);

/// The interactive pseudosection of array type `tipo`; 0 asks for the type ("3/ip" also sets
/// the quantity keyword, a plain answer empties it). An empty answer, or no codes to offer,
/// changes nothing. The pointer is put back on every path; a failure ends the command quietly.
void DisegnaPseudoInterattiva(SectionWindow& window, std::int16_t tipo);

} // namespace resivo
