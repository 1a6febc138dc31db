#pragma once

#include "dataset/DataSet.h"
#include "platform/Picture.h"
#include "section/SectionWindow.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// The data-set window as the interactive pseudosection sees it: the section's view of it, and
/// the electrode markers of the topography strip that the picking colours and reads.
class InteractiveWindow
{
public:
    virtual ~InteractiveWindow() = default;

    virtual SectionWindow& Section() = 0;
    /// Whether marker `e` of EL is loaded; its colour; its top-left corner in PicTom's user
    /// units.
    virtual bool HasMarker(int e) const = 0;
    virtual Colour MarkerColour(int e) const = 0;
    virtual void SetMarkerColour(int e, Colour colour) = 0;
    virtual UserPoint MarkerCorner(int e) const = 0;
    /// The strip's labels (lblA..lblN, LabelPS) or level lines changed: show them as the data
    /// set holds them.
    virtual void ShowStrip() {}
};

/// Sets up the interactive pseudosection of the points built for the requested type: rows,
/// FattoreZPseudo (0.87 pole-pole, 0.52 Wenner, else 1), DimCellaZ, AmpiezzaX and AmpiezzaZ,
/// the spacing in LimitiDati item 6 and FinestraPseudoIA; then lays the pictures out, shows
/// the boxes of the points, draws and writes the colour limits into AStBar panel 8. A failure
/// ends it quietly, leaving PicBlock as the failure left it.
void CreaPseudoSezioneInterattiva(InteractiveWindow& window);

/// The same set-up for surface data over the electrodes' range, without showing the boxes
/// (nothing in the program calls it).
void CreaSezioneBlocchi(InteractiveWindow& window);

/// Draws the interactive pseudosection: the strip's scale, a white PicBlock, the colour scale,
/// one box per point PrimoPuntoPseudo..UltimoPuntoPseudo (place, tag, tooltip, visibility,
/// colour and CelleDisegnate), the axes, the legend, framePS(0)'s tag and "Pseudo Section OK".
/// A failure ends it quietly, PicBlock left hidden; false then.
bool DisegnaPseudoIAZoom(InteractiveWindow& window);

/// Hides every level-line segment of the strip (Lna) and clears the strip's drawing.
void CancellaLineeLivello(InteractiveWindow& window);

/// The tag of a point's box: A;B;M;N, each trimmed, a remote electrode (+-1000) as 0.
std::string TagPunto(const PuntoPseudo& p);
/// The tooltip of box i.
std::string ToolTipPunto(const PuntoPseudo& p, std::int32_t i);

/// Loads the boxes framePS up to n (with 0 unloads all but the template) and writes the count
/// into framePSTag.
void ScaricaCaricaFrame(DataSet& ds, std::int32_t n);
/// Hides boxes 0..n (those loaded).
void FrameNonVisibili(DataSet& ds, std::int32_t n);
/// Shows boxes first..last (those loaded) and hides box 0.
void FrameVisibili(DataSet& ds, std::int32_t first, std::int32_t last);

/// Paints box i as it stands: filled in its colour with its border and caption when visible;
/// when hidden, the background over it and then the visible boxes that overlap it. Nothing
/// for an index outside the boxes.
void DisegnaRiquadro(Picture& picture, const DataSet& ds, std::int32_t i);
/// The topmost visible box under (x, y) in PicBlock's user units; 0 when none.
std::int32_t RiquadroSotto(const DataSet& ds, double x, double y);

/// Paints the strip's visible level lines over a cleared strip.
void DisegnaLineeLivello(Picture& strip, const DataSet& ds);

} // namespace resivo
