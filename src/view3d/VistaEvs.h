#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace resivo
{

/// The viewer's pi: the 15-digit value, not the full double pi.
inline constexpr double kPiVista = 3.14159265358979;
/// The angle wrap limits of the view controls.
inline constexpr double kDuePiVista = 6.28318530717958;
inline constexpr double kQuattroPiVista = 12.56637061435916;

/// The view of the 3D viewer: angles, zoom, scene bounds and centre, the unzoomed and the
/// zoomed scene window, the pixel bounds of the drawing picture, the perspective set-up and
/// the picture's magnification and scroll. Angles are radians. The values are those the
/// window has when it loads.
struct VistaEvs
{
    /// Rotations about the scene X, Y and Z axes.
    double Theta = kPiVista;
    double Gamma = 0;
    double Phi = 0;
    /// The shown window's half-sizes are the unzoomed ones times Zoom (larger shows more).
    float Zoom = 1;
    /// log10 of Zoom when a zoom drag starts.
    float LogZoomIniziale = 0;

    float CentroX = 0;
    float CentroY = 0;
    float CentroZ = 0;
    float ScenaXMin = 0;
    float ScenaXMax = 0;
    float ScenaYMin = 0;
    float ScenaYMax = 0;
    float ScenaZMin = 0;
    float ScenaZMax = 0;

    /// Scene extents and their copies for the north arrow.
    float EstensioneX = 0;
    float EstensioneY = 0;
    float EstensioneZ = 0;
    double AmpiezzaX = 0;
    double AmpiezzaY = 0;
    /// The smallest and the largest extent; the unzoomed window is DimensioneScena high.
    float DimensioneMin = 0;
    float DimensioneScena = 0;

    /// The unzoomed window: scene X at the left and right edges, scene Z at top and bottom.
    float FinestraXMin = 0;
    float FinestraXMax = 0;
    float FinestraZMin = 0;
    float FinestraZMax = 0;
    /// The zoomed window every projection uses.
    float VistaXMin = 0;
    float VistaXMax = 0;
    float VistaZMin = 0;
    float VistaZMax = 0;

    /// The drawing picture's edges in its own units (pixels).
    std::int32_t PixelSinistra = 0;
    std::int32_t PixelDestra = 0;
    std::int32_t PixelAlto = 0;
    std::int32_t PixelBasso = 0;

    /// Perspective: scene X and Z of the vanishing point, and the viewing distance.
    float PuntoFugaX = 0;
    float PuntoFugaZ = 0;
    float DistanzaVista = 0;

    /// ImpostaFinestra has completed at least once.
    bool FinestraImpostata = false;
    /// Picture size as a multiple of its container, 1 to 16.
    std::int16_t IngrandimentoX = 1;
    std::int16_t IngrandimentoY = 1;
    /// How far the picture is moved left and up in its container, in twips.
    float ScorrimentoX = 0;
    float ScorrimentoY = 0;
    /// A resize happened with the left button held; the full redraw waits for the timer.
    bool RidisegnoDifferito = false;
};

/// An angle as the view controls show it: degrees in "##0.#".
std::string TestoAngolo(double radians);
/// The zoom factor as the text box shows it, in the given pattern.
std::string TestoZoom(float zoom, std::string_view pattern = "##0.##");

/// The six angle buttons.
enum class PulsanteAngolo
{
    LeftTheta,
    RightTheta,
    LeftGamma,
    RightGamma,
    LeftPhi,
    RightPhi,
};

/// One degree down or up with the button's limit rule (Theta and Gamma wrap to 0 beyond
/// -4 pi and 4 pi; Phi stops at -2 pi going down and wraps to 0 above 4 pi). Returns the
/// angle's new text.
std::string PremiPulsanteAngolo(VistaEvs& vista, PulsanteAngolo pulsante);

/// Enter in an angle text box: the text's leading number in degrees; outside -360..360 it
/// becomes 0. Returns the new text. A number beyond the double range raises the overflow
/// error and leaves the angle unchanged.
std::string ImpostaAngoloTesto(double& angle, std::string_view text);

/// Enter in Zoomtxt: the leading number as a single, held within 0.1..10, becomes Zoom;
/// returns the new text. A number beyond the single range raises the overflow error and
/// leaves Zoom unchanged. The caller then runs AggiornaZoom.
std::string ImpostaZoomTesto(VistaEvs& vista, std::string_view text);
/// MaxZoomcmd and MinZoomcmd: Zoom up or down by 0.05 decade, within 0.1..10; return the
/// new text.
std::string AumentaZoom(VistaEvs& vista);
std::string DiminuisciZoom(VistaEvs& vista);

/// The zoomed window from the unzoomed one (single precision); the side at the bottom of
/// the picture is stretched by 1.2. An arithmetic failure stops it, keeping what it set.
void AggiornaZoom(VistaEvs& vista);

/// The perspective set-up from the guide lines: `guidaX` is the X of the vertical guide
/// (Yln), `guidaZ` the Y of the horizontal one (Xln), both in picture units. An arithmetic
/// failure (a picture of zero width or height) stops it, keeping what it set.
void ImpostaProspettiva(VistaEvs& vista, double guidaX, double guidaZ);

/// The scene extents and the unzoomed window from the scene bounds and the pixel bounds,
/// then `generaNordG` (the north arrow's sizing) and FinestraImpostata. A picture of zero
/// height stops it before the X edges.
void ImpostaFinestra(VistaEvs& vista, const std::function<void()>& generaNordG = {});

/// The angles and the zoom of the load view (Reset); the text boxes are not the view's.
void RipristinaVista(VistaEvs& vista);

/// ZoomPIA's change of the magnification: 1 doubles IngrandimentoX, 2 halves it, 3 and 4
/// the same on IngrandimentoY, within 1..16; other codes change nothing. A picture of the
/// new size (container width and height in pixels times the factors) that the picture limit
/// refuses keeps the old factors. Returns whether a factor changed.
bool CambiaIngrandimento(VistaEvs& vista, std::int16_t n, int containerWidthPixels,
                         int containerHeightPixels);
/// ResetZoom's change: magnifications 1, scroll 0.
void AzzeraIngrandimento(VistaEvs& vista);

} // namespace resivo
