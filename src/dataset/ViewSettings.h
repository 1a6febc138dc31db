#pragma once

#include "dataset/DataSet.h"
#include "platform/Prompts.h"
#include "shell/Messaggi.h"

#include <cstdint>
#include <optional>

namespace resivo
{

/// What a view-settings command leaves to be drawn again, in the order the window draws it:
/// the topography strip (DisegnaTopografia with 0), the section (DisegnaSezione), the
/// interactive pseudosection (DisegnaPseudoIAZoom with 0) and the window layout, which draws
/// everything again itself.
struct ViewRedraws
{
    bool Strip = false;
    bool Section = false;
    bool Interactive = false;
    bool Layout = false;
    /// SezioneVisibile becomes true after the drawing.
    bool ShowSectionAfter = false;
};

/// The view settings of the Image, Axes and Tools menus, one function per command. Each asks
/// what it needs through `ask`, checks and stores the answers in the data set and returns the
/// redraws due. A number is the answer's leading number; an empty answer (Cancel) keeps the
/// setting and asks no redraw unless said. An answer beyond the single range (or a font size
/// beyond 16 bits) ends the command there: what an earlier question of it stored stays, and
/// nothing is drawn.

/// "Set Cells Dimension": asks the cell width and height (messages 33 to 36, default half
/// the average spacing); an answer of 0 or less, or not finite, keeps that size.
/// CellePersonalizzate becomes 1; the section is due while it is shown.
ViewRedraws PersonalizzaCelle(DataSet& ds, Prompts& ask, const TabellaMessaggi& messaggi);
/// "Set Image Scale (X, Z)": asks the horizontal and vertical scales 1:N (messages 37 to 40)
/// into FinestraXZ items 0 and 1 (Cancel puts 1; an answer of 0 or less keeps the item);
/// items 2 and 3 become 1. The layout is due; the caller puts all four back when it fails.
ViewRedraws ImpostaXZ(DataSet& ds, Prompts& ask, const TabellaMessaggi& messaggi);
/// "Set Low Value Format" and "Set High Value Format": the answer as typed, even empty,
/// becomes FormatoValoriBassi or FormatoValoriAlti. Nothing is due.
ViewRedraws ImpostaFormatLR(DataSet& ds, Prompts& ask);
ViewRedraws ImpostaFormatHR(DataSet& ds, Prompts& ask);
/// "Label Dimension X" and "Z": FattoreEtichettePSX or FattoreEtichettePSZ; an answer of 0
/// or less becomes 1. The section is due.
ViewRedraws ImpostaFattPSx(DataSet& ds, Prompts& ask);
ViewRedraws ImpostaFattPSz(DataSet& ds, Prompts& ask);
/// "Offset X" and "Offset Z": LimitiDati items 13 and 14 [m]. The section is due.
ViewRedraws OffSetX(DataSet& ds, Prompts& ask);
ViewRedraws Offsety(DataSet& ds, Prompts& ask);
/// "Axis X Label Start" and "Axis Z Label Start": LimitiDati items 15 and 16 [m] (9999: the
/// drawing chooses). The section is due.
ViewRedraws LabelMinx(DataSet& ds, Prompts& ask);
ViewRedraws LabelMinZ(DataSet& ds, Prompts& ask);
/// "Grid X" and "Grid Z": the grid mode steps 0, 1, 2, 0. The section is due.
ViewRedraws ToggleGridX(DataSet& ds);
ViewRedraws ToggleGridZ(DataSet& ds);
/// "Rect. / Trap.": the cell shape of the grid shown (PseudoTrapezium while it holds the
/// pseudosection, else FattoreTrapezio) steps 0, 0.5, 1, 1.5, 2, 0. With results the
/// section is due, and then becomes visible.
ViewRedraws RettangoloTrapezio(DataSet& ds);
/// "View/Hide Geo Coord": MostraCoordinateGeo turns over; nothing is due (the pointer's
/// read-out follows it).
ViewRedraws TogCoord(DataSet& ds);
/// "Draw Depth Profile", "Draw Electrodes": the switch turns over. The section is due.
ViewRedraws DrawDepthXZ(DataSet& ds);
ViewRedraws SwitchElettrodi(DataSet& ds);
/// "Plot Fine", "Plot Coarse", "Plot Floating Electrodes", "Plot Floating Electrodes FW":
/// ModoPlot 0, 1, 2, 3. The section is due.
ViewRedraws SetPlotFine(DataSet& ds);
ViewRedraws SetPlotCoarse(DataSet& ds);
ViewRedraws SetPlotFloat(DataSet& ds);
ViewRedraws SetPlotFloatFixWater(DataSet& ds);
/// "Vert. Mirror": DirezioneVerticale turns between 1 and -1. The strip is due, then the
/// section while shown and the interactive pseudosection while shown.
ViewRedraws VertMirror(DataSet& ds);
/// "Horiz. Mirror": reverses the rows 1..NumRighe of every column 1..NumColonne in the
/// plane shown (-GrandezzaVisualizzata; quantity 4 is plane -3); row 0 and a middle row
/// stay. Nothing changes for an empty grid or a quantity without a plane. The section is due
/// while shown.
ViewRedraws HorizMirror(DataSet& ds);
/// "Font Size": asks the image font size (default `current`, PicBlock's size). Returns the
/// new whole size, 1 or more, and sets FattoreFont to it / 8 (the caller gives the size to
/// PicBlock and takes FattoreFont again from what PicBlock reports); nothing otherwise.
std::optional<std::int16_t> SetFontSize(DataSet& ds, Prompts& ask, double current);
/// "Label Font Size": asks the user labels' font size (default FontEtichette). Returns the
/// new whole size, 1 or more, stored in FontEtichette; nothing otherwise.
std::optional<std::int16_t> SetLabelFontSize(DataSet& ds, Prompts& ask);

} // namespace resivo
