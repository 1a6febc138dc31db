/*
 * Turns mouse events on the 3D picture into changes of angles, window, zoom or vanishing point. A
 * press records the starting state; each move computes the new view from that state rather than
 * from the previous move, so rounding does not build up, and draws a quick frame; the release asks
 * for the full redraw. Press and move each choose the gesture from button and shift, while the
 * release relies mostly on the flags and pointer left in mouse_. Geometry and drawing are
 * callbacks supplied by the owner, run in a fixed order.
 */
#include "view3d/MouseEvs.h"

#include "common/Error.h"
#include "common/Numeric.h"

#include <algorithm>
#include <cmath>

namespace resivo
{

namespace
{

// Holds a marker position, measured in half picture heights from the middle, between the top edge
// (-1) and the bottom edge (1).
float Limita(float x)
{
    return std::clamp(x, -1.0f, 1.0f);
}

} // namespace

void NavigazioneEvs::Esegui(const std::function<void()>& step) const
{
    // Calling an empty std::function would throw std::bad_function_call, so steps that were not
    // supplied are skipped here.
    if (step)
    {
        step();
    }
}

void NavigazioneEvs::Nascondi()
{
    mouse_.AngoliVisibili = false;
    mouse_.ZoomlblVisibile = false;
    layout_.Xln.Visible = false;
    layout_.Yln.Visible = false;
}

void NavigazioneEvs::TreDpic_MouseDown(std::int16_t button, std::int16_t shift, float x, float y)
{
    PassOver(
        [&]
        {
            const auto prendiAngoli = [&]
            {
                mouse_.XMouseIniziale = x;
                mouse_.YMouseIniziale = y;
                mouse_.ThetaIniziale = vista_.Theta;
                mouse_.PhiIniziale = vista_.Phi;
                mouse_.GammaIniziale = vista_.Gamma;
            };
            // Tested before the plain left button: without the perspective option, Shift and left
            // fall through to the rotation branch below.
            if (Controlli.Popt && button == kTastoSinistro && shift == kMaiuscole)
            {
                // Only the ends that span the picture are set here. The coordinates that follow
                // the mouse come with the first move, so until then the guides stand where they
                // were last.
                layout_.Yln.Y1 = vista_.PixelAlto;
                layout_.Yln.Y2 = vista_.PixelBasso;
                layout_.Xln.X1 = vista_.PixelSinistra;
                layout_.Xln.X2 = vista_.PixelDestra;
                layout_.Xln.Visible = true;
                layout_.Yln.Visible = true;
            }
            else if (button == kTastoSinistro && shift == kControllo)
            {
                // The pointer doubles as the panning flag: TreDpic_MouseUp recognises a pan by it.
                mouse_.MousePointer = PuntatoreEvs::Spostamento;
                mouse_.XMouseIniziale = x;
                mouse_.YMouseIniziale = y;
            }
            else if (button == kTastoSinistro)
            {
                prendiAngoli();
                mouse_.RotazioneInCorso = true;
                // The slices are built at the first rotation and reused by later ones. The flag
                // belongs to the caller, and nothing in this class clears it. It is set after the
                // three steps, so a failure in one of them makes the next press try again.
                if (!sliceGenerate_)
                {
                    Esegui(passi_.GeneraSlice);
                    Esegui(passi_.ImpostaFinestra);
                    Esegui(passi_.CreaFourArrayRaw2);
                    sliceGenerate_ = true;
                }
                Esegui(passi_.RuotaSlices);
                AggiornaZoom(vista_);
                Esegui(passi_.DisegnaSlices);
            }
            else if (button == kTastoDestro)
            {
                // The zoom is kept as a base-10 exponent, 100 becoming 2, because CalcolaZoom adds
                // the drag to it.
                vista_.LogZoomIniziale = ToSingle(Log(vista_.Zoom) / std::log(10.0));
                mouse_.ZoomInCorso = true;
                // Start and current marker positions begin equal, so a drag starts with no change
                // of zoom.
                mouse_.ShpZoomTop = y;
                mouse_.YZoomIniziale = mouse_.ShpZoomTop;
                prendiAngoli();
                Esegui(passi_.GeneraSlice);
                // Unlike the slices, which each right press rebuilds, a window that is already set
                // is kept.
                if (!vista_.FinestraImpostata)
                {
                    Esegui(passi_.ImpostaFinestra);
                }
                Esegui(passi_.CreaFourArrayRaw2);
                Esegui(passi_.RuotaSlices);
                AggiornaZoom(vista_);
                Esegui(passi_.DisegnaSlices);
            }
        });
}

void NavigazioneEvs::TreDpic_MouseMove(std::int16_t button, std::int16_t shift, float x, float y)
{
    PassOver(
        [&]
        {
            if (passi_.MostraPannelli)
            {
                // Runs at every move, drags included: the panels show only with no button down and
                // y below 15, so y = 14 shows them and y = 15 hides them.
                passi_.MostraPannelli(button == 0 && y < kStrisciaAlta);
            }
            // Draws one quick frame in back-to-front order: rear axes, slices, front axes, labels,
            // so later items paint over earlier ones. Axes are turned again only when the angles
            // may have changed, which pan and zoom do not do.
            const auto quadroRapido = [&](bool ruotaAssi)
            {
                Esegui(passi_.Pulisci);
                if (Controlli.AxesChk == 1)
                {
                    if (ruotaAssi)
                    {
                        Esegui(passi_.RuotaAssi);
                    }
                    Esegui(passi_.DisegnaAssiDietro);
                }
                Esegui(passi_.DisegnaSlices);
                if (Controlli.AxesChk == 1)
                {
                    Esegui(passi_.DisegnaAssiAvanti);
                }
                if (Controlli.LblChk == 1)
                {
                    Esegui(passi_.DisegnaLBL_Convex);
                }
            };
            if (shift == kMaiuscole && button == kTastoSinistro && Controlli.Popt)
            {
                layout_.Yln.X1 = x;
                layout_.Yln.Y1 = vista_.PixelAlto;
                layout_.Yln.X2 = x;
                layout_.Yln.Y2 = vista_.PixelBasso;
                layout_.Xln.X1 = vista_.PixelSinistra;
                layout_.Xln.Y1 = y;
                layout_.Xln.X2 = vista_.PixelDestra;
                layout_.Xln.Y2 = y;
            }
            else if (shift == kControllo && button == kTastoSinistro)
            {
                mouse_.XMouse = x;
                mouse_.YMouse = y;
                const double w = vista_.PixelDestra - vista_.PixelSinistra;
                const double h = vista_.PixelBasso - vista_.PixelAlto;
                const double d = vista_.DimensioneScena;
                const double sx = Divide(x - mouse_.XMouseIniziale, w) * d;
                const double sz = Divide(y - mouse_.YMouseIniziale, h) * d;
                // Each pan starts again from the window centred on the scene.
                const double mezzaLarghezza = 0.5 * d * Divide(w, h);
                // With a picture of 800 by 600, scene size 12 and centre 0, the half width is 8. A
                // drag of 80 pixels to the right gives sx = 1.2, so the window runs from -9.2 to
                // 6.8.
                vista_.FinestraXMin = ToSingle(-mezzaLarghezza + vista_.CentroX - sx);
                vista_.FinestraXMax = ToSingle(mezzaLarghezza + vista_.CentroX - sx);
                vista_.FinestraZMin = ToSingle(-0.5 * d + vista_.CentroZ - sz);
                vista_.FinestraZMax = ToSingle(0.5 * d + vista_.CentroZ - sz);
                AggiornaZoom(vista_);
                quadroRapido(false);
            }
            else if (button == kTastoSinistro)
            {
                mouse_.XMouse = x;
                mouse_.YMouse = y;
                // Phi follows the horizontal drag in both cases; Alt swaps Theta for Gamma on the
                // vertical one. Other modifiers leave the angles alone, yet the frame is still
                // redrawn.
                if (shift == 0)
                {
                    CalcolaThetaPhi(true, false, true);
                }
                else if (shift == kAlt)
                {
                    CalcolaThetaPhi(false, true, true);
                }
                Esegui(passi_.RuotaSlices);
                quadroRapido(true);
                if (Controlli.NordVisibile)
                {
                    Esegui(passi_.DisegnaNordG);
                }
            }
            else if (button == kTastoDestro)
            {
                mouse_.ShpZoomTop = y;
                CalcolaZoom();
                AggiornaZoom(vista_);
                quadroRapido(false);
            }
        });
}

void NavigazioneEvs::TreDpic_MouseUp(std::int16_t /*button*/, std::int16_t shift, float /*x*/,
                                     float /*y*/)
{
    PassOver(
        [&]
        {
            if (shift == kMaiuscole && Controlli.Popt)
            {
                // The new vanishing point shows at the next redraw.
                ImpostaProspettiva(vista_, layout_.Yln.X1, layout_.Xln.Y1);
            }
            else if (mouse_.RotazioneInCorso || mouse_.MousePointer == PuntatoreEvs::Spostamento)
            {
                mouse_.RotazioneInCorso = false;
                Esegui(passi_.DisegnaImmagineQ);
            }
            else if (mouse_.ZoomInCorso)
            {
                mouse_.ZoomInCorso = false;
                Esegui(passi_.DisegnaImmagineQ);
            }
            // Reset only after the tests above, since they read the pointer to recognise a pan.
            mouse_.MousePointer = PuntatoreEvs::Croce;
            Nascondi();
        });
}

void NavigazioneEvs::Form_MouseMove()
{
    Nascondi();
}

void NavigazioneEvs::CalcolaThetaPhi(bool ruotaTheta, bool ruotaGamma, bool ruotaPhi)
{
    const double w = vista_.PixelDestra - vista_.PixelSinistra;
    const double alto = vista_.PixelAlto;
    const double basso = vista_.PixelBasso;
    const MouseEvs& m = mouse_;
    // No wrap or limit during the drag: the angle may leave the range the buttons keep.
    if (Controlli.PhiChk == 1 && ruotaPhi)
    {
        // The two -1 terms cancel, leaving the starting angle plus kPiVista times the fraction of
        // the picture width dragged.
        vista_.Phi = m.PhiIniziale + kPiVista * (Divide(m.XMouse - vista_.PixelSinistra, w) - 1) -
                     kPiVista * (Divide(m.XMouseIniziale - vista_.PixelSinistra, w) - 1);
    }
    if (Controlli.ThetaChk == 1 && ruotaTheta)
    {
        // Measured from the bottom edge upwards, so dragging up increases Theta: with edges at 0
        // and 600, going from 300 to 150 adds a quarter of kPiVista.
        vista_.Theta = m.ThetaIniziale + kPiVista * (Divide(m.YMouse - basso, alto - basso) - 1) -
                       kPiVista * (Divide(m.YMouseIniziale - basso, alto - basso) - 1);
    }
    if (Controlli.GammaChk == 1 && ruotaGamma)
    {
        // Measured from the top edge downwards, the reverse of Theta: the same upward drag takes a
        // quarter of kPiVista away.
        vista_.Gamma = m.GammaIniziale + kPiVista * (Divide(m.YMouse - alto, basso - alto) - 1) -
                       kPiVista * (Divide(m.YMouseIniziale - alto, basso - alto) - 1);
    }
    // All three read-outs are refreshed, including those of angles that this drag leaves fixed.
    mouse_.thetalbl = "Theta= " + TestoAngolo(vista_.Theta);
    mouse_.gammalbl = "Gamma= " + TestoAngolo(vista_.Gamma);
    mouse_.philbl = "Phi= " + TestoAngolo(vista_.Phi);
    mouse_.Thetatxt = TestoAngolo(vista_.Theta);
    mouse_.GammaTxt = TestoAngolo(vista_.Gamma);
    mouse_.Phitxt = TestoAngolo(vista_.Phi);
    mouse_.AngoliVisibili = true;
}

void NavigazioneEvs::CalcolaZoom()
{
    const double t = vista_.PixelAlto;
    const double b = vista_.PixelBasso;
    // Maps the marker to -1 at the top edge, 0 in the middle and 1 at the bottom; positions
    // outside the picture are held at the edges.
    const float a = Limita(ToSingle(Divide(2.0 * mouse_.YZoomIniziale - t - b, b - t)));
    const float c = Limita(ToSingle(Divide(2.0 * mouse_.ShpZoomTop - t - b, b - t)));
    // Dragging down enlarges: from zoom 1, a press in the middle dragged to the bottom gives
    // exponent 1 + 0 - 0 and zoom 10, and to the top zoom 0.1. A drag over the full height changes
    // it by a factor of 100.
    const float esponente = ToSingle(static_cast<double>(c) + vista_.LogZoomIniziale - a);
    vista_.Zoom = ToSingle(std::pow(10.0, static_cast<double>(esponente)));
    mouse_.Zoomtxt = TestoZoom(vista_.Zoom);
    mouse_.Zoomlbl = "Zoom= " + TestoZoom(vista_.Zoom);
    mouse_.ZoomlblVisibile = true;
}

} // namespace resivo
