/*
 * Computes the viewer's angles, zoom, scene window and perspective as plain arithmetic on a
 * VistaEvs, without touching a widget. ImpostaFinestra derives the extents and the unzoomed window
 * from the scene and pixel bounds; AggiornaZoom scales that window, so it has to run again after
 * the window or Zoom changes. ImpostaProspettiva uses DimensioneScena and therefore relies on
 * ImpostaFinestra having filled it. These three work inside PassOver and keep what they set before
 * a failure, while the text setters assign only after their conversion has succeeded.
 */
#include "view3d/VistaEvs.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "platform/Picture.h"

#include <algorithm>
#include <cmath>

namespace resivo
{

namespace
{

constexpr double kGrado = kPiVista / 180;

// Single-precision arithmetic that fails as a run-time error instead of giving an infinity.
float Finite(float x)
{
    // isfinite is false for NaN as well as for the infinities, so an undefined result is stopped
    // here too.
    if (!std::isfinite(x))
    {
        Raise(ErrorKind::Overflow, "single-precision overflow");
    }
    return x;
}

} // namespace

std::string TestoAngolo(double radians)
{
    return FormatPattern(radians * 180 / kPiVista, "##0.#");
}

std::string TestoZoom(float zoom, std::string_view pattern)
{
    return FormatPattern(zoom, pattern);
}

std::string PremiPulsanteAngolo(VistaEvs& vista, PulsanteAngolo pulsante)
{
    // Theta with an upward step is the starting choice, which is why RightTheta has nothing to
    // set.
    double* angle = &vista.Theta;
    double step = kGrado;
    switch (pulsante)
    {
    case PulsanteAngolo::LeftTheta:
        step = -kGrado;
        break;
    case PulsanteAngolo::RightTheta:
        break;
    case PulsanteAngolo::LeftGamma:
        angle = &vista.Gamma;
        step = -kGrado;
        break;
    case PulsanteAngolo::RightGamma:
        angle = &vista.Gamma;
        break;
    case PulsanteAngolo::LeftPhi:
        angle = &vista.Phi;
        step = -kGrado;
        break;
    case PulsanteAngolo::RightPhi:
        angle = &vista.Phi;
        break;
    }
    // The limits are tested after the step: from 720 degrees RightTheta reaches 721 and becomes 0,
    // not 1, so no remainder is carried over.
    double a = *angle + step;
    if (step > 0 && a > kQuattroPiVista)
    {
        a = 0;
    }
    else if (step < 0 && pulsante == PulsanteAngolo::LeftPhi && a < -kDuePiVista)
    {
        // Phi stops at -360 degrees going down; it does not wrap.
        a = -kDuePiVista;
    }
    else if (step < 0 && pulsante != PulsanteAngolo::LeftPhi && a < -kQuattroPiVista)
    {
        a = 0;
    }
    *angle = a;
    return TestoAngolo(a);
}

std::string ImpostaAngoloTesto(double& angle, std::string_view text)
{
    // Converted into a local first, so a failure leaves the caller's angle alone. 90 gives about
    // 1.5708; 400 gives about 6.98, beyond 2 pi, and becomes 0 rather than 40 degrees.
    double a = CheckFinite(LeadingNumber(text) * kPiVista / 180, "angle");
    if (a < -kDuePiVista)
    {
        a = 0;
    }
    if (a > kDuePiVista)
    {
        a = 0;
    }
    angle = a;
    return TestoAngolo(a);
}

std::string ImpostaZoomTesto(VistaEvs& vista, std::string_view text)
{
    float z = ToSingle(LeadingNumber(text));
    // An entry of 0 or below ends as 0.1, which keeps the logarithm in AumentaZoom and
    // DiminuisciZoom defined.
    z = std::max(z, 0.1f);
    z = std::min(z, 10.0f);
    vista.Zoom = z;
    return TestoZoom(vista.Zoom);
}

std::string AumentaZoom(VistaEvs& vista)
{
    // The step is taken on the exponent: from Zoom 1 it goes from 0 to 0.05 and Zoom to about
    // 1.122. Capping the exponent at 1 caps Zoom at 10.
    float e = ToSingle(Log(vista.Zoom) / Log(10) + 0.05);
    e = std::min(e, 1.0f);
    vista.Zoom = ToSingle(std::pow(10.0, static_cast<double>(e)));
    return TestoZoom(vista.Zoom, "###0.##");
}

std::string DiminuisciZoom(VistaEvs& vista)
{
    float e = ToSingle(Log(vista.Zoom) / Log(10) - 0.05);
    // The floor of -1 on the exponent stands for a Zoom of 0.1; from Zoom 1 one step gives about
    // 0.891.
    e = std::max(e, -1.0f);
    vista.Zoom = ToSingle(std::pow(10.0, static_cast<double>(e)));
    return TestoZoom(vista.Zoom);
}

void AggiornaZoom(VistaEvs& vista)
{
    PassOver(
        [&]
        {
            const float cx = Finite((vista.FinestraXMin + vista.FinestraXMax) / 2);
            const float wx = Finite(vista.FinestraXMax - vista.FinestraXMin);
            const float cz = Finite((vista.FinestraZMin + vista.FinestraZMax) / 2);
            const float wz = Finite(vista.FinestraZMax - vista.FinestraZMin);
            // With edges 0 and 100 and Zoom 2 the centre is 50 and the half-width 50 grows to 100,
            // so the new edges are 150 and -50.
            vista.VistaXMax = Finite(cx + (wx / 2) * vista.Zoom);
            vista.VistaXMin = Finite(cx - (wx / 2) * vista.Zoom);
            // The bottom side is stretched by 1.2: the centre sits at 1/2.2 of the height.
            vista.VistaZMax = Finite(cz + (wz / 2) * (vista.Zoom * 1.2f));
            vista.VistaZMin = Finite(cz - (wz / 2) * vista.Zoom);
        });
}

void ImpostaProspettiva(VistaEvs& vista, double guidaX, double guidaZ)
{
    PassOver(
        [&]
        {
            const double d = vista.DimensioneScena;
            const double alto = vista.PixelAlto;
            const double basso = vista.PixelBasso;
            const double sinistra = vista.PixelSinistra;
            const double destra = vista.PixelDestra;
            // For a picture from 0 to 400 a guide at 200 cancels the second term and gives
            // ScenaZMin; a guide at 300 adds half of d.
            vista.PuntoFugaZ =
                ToSingle(vista.ScenaZMin + Divide(d * (2 * guidaZ - basso - alto), basso - alto));
            // Horizontally the neutral place is one third of the width: from 0 to 600 a guide at
            // 200 gives ScenaXMin and one at 300 adds half of d.
            vista.PuntoFugaX = ToSingle(
                vista.ScenaXMin + Divide(d * (3 * guidaX - destra - sinistra), destra - sinistra));
            vista.DistanzaVista = ToSingle(3.0 * ToSingle(vista.PuntoFugaX - vista.ScenaXMin));
        });
}

void ImpostaFinestra(VistaEvs& vista, const std::function<void()>& generaNordG)
{
    PassOver(
        [&]
        {
            vista.EstensioneX = Finite(vista.ScenaXMax - vista.ScenaXMin);
            vista.EstensioneY = Finite(vista.ScenaYMax - vista.ScenaYMin);
            vista.EstensioneZ = Finite(vista.ScenaZMax - vista.ScenaZMin);
            vista.AmpiezzaX = vista.EstensioneX;
            vista.AmpiezzaY = vista.EstensioneY;
            vista.DimensioneMin =
                std::min({vista.EstensioneX, vista.EstensioneY, vista.EstensioneZ});
            vista.DimensioneScena =
                std::max({vista.EstensioneX, vista.EstensioneY, vista.EstensioneZ});
            const double d = vista.DimensioneScena;
            vista.FinestraZMin = ToSingle(-0.5 * d + vista.CentroZ);
            vista.FinestraZMax = ToSingle(0.5 * d + vista.CentroZ);
            // The width follows the pixel ratio so that one scene unit is equally long both ways:
            // 800 by 400 pixels with d 100 give a window 200 wide.
            const double w = static_cast<double>(vista.PixelDestra) - vista.PixelSinistra;
            const double h = static_cast<double>(vista.PixelBasso) - vista.PixelAlto;
            vista.FinestraXMin = ToSingle(Divide(-0.5 * d * w, h) + vista.CentroX);
            vista.FinestraXMax = ToSingle(Divide(0.5 * d * w, h) + vista.CentroX);
            if (generaNordG)
            {
                generaNordG();
            }
            // Set last, so a failed division or a failing generaNordG leaves the flag as it was.
            vista.FinestraImpostata = true;
        });
}

// The window fields keep their old values, so the caller has to rebuild them before the restored
// Zoom shows.
void RipristinaVista(VistaEvs& vista)
{
    vista.Theta = kPiVista;
    vista.Gamma = 0;
    vista.Phi = 0;
    vista.LogZoomIniziale = 0;
    vista.Zoom = 1;
}

bool CambiaIngrandimento(VistaEvs& vista, std::int16_t n, int containerWidthPixels,
                         int containerHeightPixels)
{
    // The factors are worked out in copies and stored after the size check. From 8 code 1 gives
    // 16, and a further press stays at 16.
    std::int16_t x = vista.IngrandimentoX;
    std::int16_t y = vista.IngrandimentoY;
    switch (n)
    {
    case 1:
        x = static_cast<std::int16_t>(std::min(x * 2, 16));
        break;
    case 2:
        x = static_cast<std::int16_t>(std::max(x / 2, 1));
        break;
    case 3:
        y = static_cast<std::int16_t>(std::min(y * 2, 16));
        break;
    case 4:
        y = static_cast<std::int16_t>(std::max(y / 2, 1));
        break;
    default:
        return true;
    }
    if (!PictureSizeAllowed(static_cast<double>(containerWidthPixels) * x,
                            static_cast<double>(containerHeightPixels) * y))
    {
        // False stands for a size the picture limit refused; an unknown code has already returned
        // true.
        return false;
    }
    vista.IngrandimentoX = x;
    vista.IngrandimentoY = y;
    return true;
}

void AzzeraIngrandimento(VistaEvs& vista)
{
    vista.IngrandimentoX = 1;
    vista.IngrandimentoY = 1;
    vista.ScorrimentoX = 0;
    vista.ScorrimentoY = 0;
}

} // namespace resivo
