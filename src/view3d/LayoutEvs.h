#pragma once

#include "platform/Timer.h"
#include "view3d/VistaEvs.h"

#include <functional>

namespace resivo
{

/// A control's place in twips and whether it is shown.
struct RettangoloControllo
{
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool Visible = true;
};

/// A line control on the drawing picture, in picture units.
struct LineaGuida
{
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
    bool Visible = false;
};

/// The top of the scroll bars' range; their value is taken as a fraction of it.
inline constexpr int kScorrimentoMassimo = 32767;

/// The places of the viewer's controls, in twips; the window applies them.
struct LayoutEvs
{
    /// The window's inner size.
    double Width = 0;
    double Height = 0;
    /// The option panel; its place is fixed and only read here.
    RettangoloControllo OptFrame{9420, -90, 2670, 2130, true};
    RettangoloControllo GridFile{45, 0, 7000, 2040, true};
    RettangoloControllo TreDCont;
    RettangoloControllo TreDpic;
    RettangoloControllo MapPic{0, 0, 0, 0, false};
    /// The scroll bars keep their thickness; their values run 0..kScorrimentoMassimo.
    RettangoloControllo HSB{0, 0, 0, 255, false};
    RettangoloControllo VSB{0, 0, 255, 0, false};
    int HSBValue = 0;
    int VSBValue = 0;
    /// The perspective guides: Xln horizontal, Yln vertical.
    LineaGuida Xln;
    LineaGuida Yln;
};

/// The layout (ConfiguraEVS): list, scroll bars (only while the picture is magnified),
/// container and picture; then the pixel bounds of the picture (its pixel size from its
/// twips) and the guides back to its middle. Negative sizes become 0. Scroll offsets are
/// kept.
void ConfiguraEVS(LayoutEvs& layout, VistaEvs& vista);

/// Scrolling (AggiustaFinestra): the offsets from the scroll bars' values; the picture is
/// moved, not redrawn.
void AggiustaFinestra(LayoutEvs& layout, VistaEvs& vista);

/// The steps the deferred redraw runs, each a window procedure.
struct PassiRidisegno
{
    /// ConfiguraEVS, then ImpostaFinestra (and AggiornaZoom after it).
    std::function<void()> Layout;
    /// The quick picture: white, box behind, outlines, box in front, corner labels.
    std::function<void()> DisegnoRapido;
    /// The full redraw, DisegnaImmagineQ.
    std::function<void()> DisegnaImmagineQ;
    /// Whether the left mouse button is held now.
    std::function<bool()> LeftButtonHeld;
};

/// Form_Resize: notes whether the left button is held, lays out, draws the quick picture and
/// starts the timer, whose tick draws the full picture (once the button is released).
void Form_Resize(VistaEvs& vista, Timer& timer2, const PassiRidisegno& passi);

/// Timer2_Timer: while a deferred redraw waits and the button is held, lets pending messages
/// run; otherwise lays out, draws the full picture and stops the timer.
void Timer2_Timer(VistaEvs& vista, Timer& timer2, const PassiRidisegno& passi);

} // namespace resivo
