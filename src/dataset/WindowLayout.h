#pragma once

#include "dataset/DataSet.h"

#include <array>
#include <optional>

namespace resivo
{

/// A control's rectangle in twips, in its parent's coordinates.
struct TwipsRect
{
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
};

/// Where a control of the data-set window stands and whether it is shown.
struct ControlPlace
{
    TwipsRect Box;
    bool Visible = false;
};

/// The places of the data-set window's controls that the layout moves. PicBlock lies inside
/// PicCont; all the others inside the window.
struct ArrayElPlaces
{
    ControlPlace PicTom;
    ControlPlace PicCont;
    ControlPlace PicBlock;
    ControlPlace HSB;
    ControlPlace VSB;
    ControlPlace Rcmd;
    ControlPlace Grid1;
    ControlPlace grtxt;
    ControlPlace GridFrame;
    ControlPlace MeshFrame;
};

/// The window the layout fills: its scale area in twips and the height of its status bar
/// AStBar, docked at the bottom.
struct LayoutWindow
{
    double ScaleLeft = 0.0;
    double ScaleTop = 0.0;
    double ScaleWidth = 0.0;
    double ScaleHeight = 0.0;
    double AStBarHeight = 0.0;
};

/// Which layout was made, and so what the window does after placing the controls.
enum class LayoutKind
{
    /// The section: PicBlock cleared, the topography strip and the section drawn, Grid1
    /// reset to 2 rows.
    Section,
    /// The data table fills the window (ConfiguraEditData follows).
    DataTable,
    /// The electrode table fills the window (ConfiguraEditElec follows).
    ElectrodeTable,
    /// Both table flags: only the frames were placed.
    FramesOnly,
};

/// A layout made: the controls' new places and RapportiLayout (items 0..3).
struct WindowLayoutResult
{
    LayoutKind Kind = LayoutKind::Section;
    ArrayElPlaces Places;
    std::array<float, 4> RapportiLayout{};
};

/// The geometry of RidisponiFinestra: the places of every control for the window's view
/// (section, zoomed section, data or electrode table) and the margin ratios RapportiLayout,
/// from the window's size, the current places (kept where the layout keeps them) and the
/// view fields of the data set (ZoomX, ZoomZ, DatiSuperficie, DatiCrossHole, FinestraXZ,
/// FattoreFont, ScaleProporzionali, AmpiezzaX, AmpiezzaZ, ScostamentoX, ScostamentoZ,
/// PannelloTabella, TabellaElettrodi, RapportiLayout).
/// No value when the layout fails: a size that is negative or not finite, a margin
/// denominator of 0 or less (a container narrower than its margins, a section of no
/// length at a fixed scale, a zero scale), or a PicBlock beyond the largest picture; the
/// window then changes nothing.
std::optional<WindowLayoutResult> ComputeWindowLayout(const DataSet& ds, const LayoutWindow& window,
                                                      const ArrayElPlaces& current);

/// Range of the scroll bars HSB and VSB.
inline constexpr int kScrollBarMaximum = 32767;

/// AggiustaFinestra: the scroll offsets ScostamentoX and ScostamentoZ [twips] from the
/// positions of HSB and VSB (0..kScrollBarMaximum) and the sizes of PicBlock and PicCont,
/// then FinestraPseudoIA: X of the first electrode (0 when it has no record), that plus
/// AmpiezzaX, 0 and AmpiezzaZ.
void AggiustaFinestra(DataSet& ds, const TwipsRect& picBlock, const TwipsRect& picCont,
                      int hsbValue, int vsbValue);

} // namespace resivo
