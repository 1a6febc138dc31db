#pragma once

#include "section/SectionWindow.h"

namespace resivo
{

/// Tooltip, caption and tag texts of electrode markers, and their colour.
inline constexpr const char* kTooltipElettrodo = "Elect. n. ";
/// The middle dot a marker shows.
inline constexpr const char* kPuntoElettrodo = "\u00B7";
/// Colour of the bar ticks of DisegnaScalaColori: entry 1 of the 16-colour palette.
inline constexpr Colour kBluTacche = 128 * 65536;

/// A black disc on PicBlock at each electrode's (X, Z), P..U, of radius 0.75 x its marker's
/// width; the fill colour is white afterwards. A failure ends it quietly.
void DisegnaElettrodi(SectionWindow& window);

/// The line of the mesh's topography nodes under the control file's electrodes (fields 3 and
/// 4 of PicBlock's tag, written into ElettrodoInizialeCTL and ElettrodoFinaleCTL): each node
/// at its electrode's X and its elevation. Only segments whose two nodes (and electrodes)
/// exist are drawn.
void DisegnaDepthXZ(SectionWindow& window);

/// The grid lines the two grid modes ask for (mode 0: none).
void DisegnaGrid(SectionWindow& window);

/// Moves every user label to its stored place (x less the caption's width on a picture whose
/// x grows to the left) and lets the window show them.
void DisegnaLabel(SectionWindow& window);

/// Shows the background model as quantity 3 on the resistivity scale: its values above 0 (as
/// logarithms) into plane -3 where the grid has the cell, then the drawing and "Background
/// Model". A failure ends it quietly.
void VisualizzaBackGround(SectionWindow& window);

/// A colour bar in PicBlock's user units from the raw colours of the active scale: a gap `a`
/// below the reference height `y0`, proportioned to the width `w`, with blue ticks, five
/// plain labels and two titles. Raises the typed error on a failure (ZoomX 0, a zero image
/// factor, a limit whose antilogarithm overflows).
void DisegnaScalaColori(SectionWindow& window, float a, float w, float y0);

/// Places the electrode markers on the topography strip (after laying out the pictures when
/// `argomento` is 0): end electrodes without a mark get Mark 1; every marker at (Progressiva,
/// or X for cross-hole data, less half its width; Z plus half its height), red when marked.
void DisegnaTopografia(SectionWindow& window, std::int16_t argomento);

} // namespace resivo
