/*
 * Places the viewer's controls by arithmetic on the LayoutEvs rectangles and schedules the redraws
 * that follow a resize. The container comes from the window size, the picture from the container
 * and the magnification, and the pixel bounds in VistaEvs from the picture, so each stage needs
 * the one before it. Scrolling only moves the picture and the map within sizes already laid out. A
 * resize paints a quick picture and starts the timer, whose tick repeats the layout and paints the
 * full scene.
 */
#include "view3d/LayoutEvs.h"

#include "common/Numeric.h"
#include "platform/MessagePump.h"
#include "platform/Twips.h"

#include <algorithm>

namespace resivo
{

namespace
{

// Room for the caption and the bottom border, in twips.
constexpr double kMargineBasso = 400;

double NotNegative(double x)
{
    return std::max(x, 0.0);
}

} // namespace

void ConfiguraEVS(LayoutEvs& layout, VistaEvs& vista)
{
    const double w = layout.Width;
    const double h = layout.Height;
    const double optHeight = RoundHalfEven(layout.OptFrame.Height);
    // With the default panel (Top -90, Height 2130) the list gets Top 0 and Height 2040.
    layout.GridFile.Left = 45;
    layout.GridFile.Top = layout.OptFrame.Top + 90;
    layout.GridFile.Height = NotNegative(optHeight - 90);
    const double gL = layout.GridFile.Left;
    const double gT = layout.GridFile.Top;

    RettangoloControllo& cont = layout.TreDCont;
    // At magnification 1 by 1 the sum is 2 and the bars stay hidden. For a window of 12000 by 8000
    // with the list at Top 0, the container is then 11910 by 7600; with the bars, each 255 thick,
    // it is 11655 by 7345.
    if (vista.IngrandimentoX + vista.IngrandimentoY > 2)
    {
        layout.VSB.Left = gL;
        layout.VSB.Top = 2 * gT;
        layout.VSB.Height = NotNegative(h - 3 * gT - kMargineBasso - layout.HSB.Height);
        layout.VSB.Visible = true;
        layout.HSB.Left = layout.VSB.Left + layout.VSB.Width;
        layout.HSB.Top = layout.VSB.Top + layout.VSB.Height;
        layout.HSB.Width = NotNegative(w - 2 * gL - layout.VSB.Width);
        layout.HSB.Visible = true;
        cont.Left = gL + layout.VSB.Width;
        cont.Top = 2 * gT;
        cont.Width = NotNegative(w - 2 * gL - layout.VSB.Width);
        cont.Height = NotNegative(h - 3 * gT - kMargineBasso - layout.HSB.Height);
    }
    else
    {
        cont.Left = gL;
        cont.Top = 2 * gT;
        cont.Width = NotNegative(w - 2 * gL);
        cont.Height = NotNegative(h - 3 * gT - kMargineBasso);
        layout.HSB.Visible = false;
        layout.VSB.Visible = false;
    }

    RettangoloControllo& pic = layout.TreDpic;
    pic.Left = -vista.ScorrimentoX;
    pic.Top = -vista.ScorrimentoY;
    pic.Width = vista.IngrandimentoX * cont.Width;
    pic.Height = vista.IngrandimentoY * cont.Height;
    layout.MapPic.Left = pic.Left;
    layout.MapPic.Top = pic.Top;

    // The picture is scaled in pixels, its top-left at (0, 0).
    vista.PixelSinistra = 0;
    vista.PixelDestra = TwipsToPixels(pic.Width) + vista.PixelSinistra;
    vista.PixelAlto = 0;
    vista.PixelBasso = TwipsToPixels(pic.Height) + vista.PixelAlto;

    // The sum is taken in double so that a half pixel survives: bounds 0 and 507 give 253.5.
    const double m = (static_cast<double>(vista.PixelBasso) + vista.PixelAlto) / 2;
    layout.Xln.X1 = vista.PixelSinistra;
    layout.Xln.Y1 = m;
    layout.Xln.X2 = vista.PixelDestra;
    layout.Xln.Y2 = m;
    const double c = (static_cast<double>(vista.PixelDestra) + vista.PixelSinistra) / 2;
    layout.Yln.X1 = c;
    layout.Yln.Y1 = vista.PixelAlto;
    layout.Yln.X2 = c;
    layout.Yln.Y2 = vista.PixelBasso;
}

void AggiustaFinestra(LayoutEvs& layout, VistaEvs& vista)
{
    // The bar's fraction is applied to the part of the picture that overhangs the container. A
    // picture of 23310 in a container of 11655 scrolls by 11655 at value 32767, which brings its
    // right edge to the container's, and by 0 at value 0.
    vista.ScorrimentoX = static_cast<float>((layout.TreDpic.Width - layout.TreDCont.Width) *
                                            (layout.HSBValue / double{kScorrimentoMassimo}));
    vista.ScorrimentoY = static_cast<float>((layout.TreDpic.Height - layout.TreDCont.Height) *
                                            (layout.VSBValue / double{kScorrimentoMassimo}));
    layout.TreDpic.Left = -vista.ScorrimentoX;
    layout.TreDpic.Top = -vista.ScorrimentoY;
    layout.MapPic.Left = layout.TreDpic.Left;
    layout.MapPic.Top = layout.TreDpic.Top;
}

void Form_Resize(VistaEvs& vista, Timer& timer2, const PassiRidisegno& passi)
{
    const bool held = passi.LeftButtonHeld && passi.LeftButtonHeld();
    vista.RidisegnoDifferito = held;
    // The quick picture now, the full one at the timer's next tick: at once after a resize
    // with the button up (a maximise, the window shown again), after the release otherwise.
    timer2.SetEnabled(true);
    if (passi.Layout)
    {
        passi.Layout();
    }
    if (passi.DisegnoRapido)
    {
        passi.DisegnoRapido();
    }
}

void Timer2_Timer(VistaEvs& vista, Timer& timer2, const PassiRidisegno& passi)
{
    // While the button stays down the timer is left running, so the next tick asks again. The flag
    // is cleared before the redraw, so a failure does not leave a deferred redraw pending.
    if (vista.RidisegnoDifferito)
    {
        if (passi.LeftButtonHeld && passi.LeftButtonHeld())
        {
            PumpMessages();
            return;
        }
        vista.RidisegnoDifferito = false;
    }
    try
    {
        if (passi.Layout)
        {
            passi.Layout();
        }
        if (passi.DisegnaImmagineQ)
        {
            passi.DisegnaImmagineQ();
        }
    }
    catch (...)
    {
        // A failed redraw must not come back every 50 ms.
        timer2.SetEnabled(false);
        throw;
    }
    timer2.SetEnabled(false);
}

} // namespace resivo
