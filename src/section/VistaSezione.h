#pragma once

#include "section/SectionWindow.h"

#include <cstdint>

namespace resivo
{

/// Largest zoom of a zoom step.
inline constexpr float kZoomMassimo = 16.0f;

/// Sets the user scales of PicBlock (for the view: interactive pseudosection, pseudosection
/// grid, cross-hole data, or a shown model section; otherwise PicBlock keeps its scale) and of
/// PicTom, and with the model layout AmpiezzaX, AmpiezzaZ, DimCellaX/Z and FattoreZPseudo.
/// Raises NumColonne and NumRighe from 0 to 1 first and writes LimitiDati element 0. Raises
/// the typed error when a scale cannot be set (a zero or non-finite extent).
void ImpostaFinestreGrafiche(SectionWindow& window);
/// The scale of the topography strip PicTom: above a section drawn in metres (a
/// pseudosection, or a model shown) the part of PicBlock in view, scrolled and zoomed with
/// it; otherwise the data's extent with a margin. Its height follows the electrodes.
void ScalaStriscia(SectionWindow& window);

/// A zoom step: 1 doubles ZoomX (at most kZoomMassimo), 2 halves it (rounded first, at least
/// 1), 3 and 4 the same for ZoomZ; any other code changes nothing. The window then scrolls and
/// lays itself out; when that layout fails (a picture beyond the largest) the zoom goes back.
void ZoomPIA(SectionWindow& window, std::int16_t index);

/// Both zooms back to 1, PicBlock cleared, the window laid out.
void ResetZoom(SectionWindow& window);

/// Asks the picture size in pixels ("W x H", default " W; H") and gives PicBlock that size,
/// with the zooms it makes over PicCont. An answer that is empty, holds no ";", gives a size
/// of 0 or less, or a picture beyond the largest, changes nothing; so does a layout that
/// fails with the new size.
void ImpostaBmp(SectionWindow& window);

/// The same for the section inside its margins (1.1 across, 1.5 down).
void ImpostaSection(SectionWindow& window);

/// The largest and the smallest of three values.
float MaxdiTre(float a, float b, float c);
float MindiTre(float a, float b, float c);

} // namespace resivo
