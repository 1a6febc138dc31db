#pragma once

#include "marine/MarineState.h"
#include "platform/Picture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace resivo
{

/// pi as the marine picture writes it.
inline constexpr double kPiGreco = 3.14159265358979;

/// The two projections of the picture: the option buttons "OW" and "PW".
enum class Proiezione
{
    Ortografica,
    Prospettica,
};

/// The view of the 3D picture besides the angles and the zoom (which MarineState holds).
struct VistaScena
{
    /// The drawing area [pixels]; y grows downwards.
    std::int32_t PixelXMin = 0;
    std::int32_t PixelXMax = 0;
    std::int32_t PixelYMin = 0;
    std::int32_t PixelYMax = 0;
    /// S, the side of the scene window [m]: the larger data extent, at least 0.01.
    float DimensioneScena = 0.0f;
    /// The world window: rotated x across, rotated z up and down, at zoom 1.
    double FinestraXMin = 0.0;
    double FinestraXMax = 0.0;
    double FinestraYMin = 0.0;
    double FinestraYMax = 0.0;
    /// The world window as ImpostaFinestra last laid it (a pan leaves these).
    float FinestraBaseXMin = 0.0f;
    float FinestraBaseXMax = 0.0f;
    float FinestraBaseYMin = 0.0f;
    float FinestraBaseYMax = 0.0f;
    /// The visible window: the world window scaled by the zoom, 1.2 times higher above.
    float VistaXMin = 0.0f;
    float VistaXMax = 0.0f;
    float VistaYMin = 0.0f;
    float VistaYMax = 0.0f;
    /// The perspective centre and viewing distance, and the height range of the cross-hair.
    float ProspettivaX = 0.0f;
    float ProspettivaZ = 0.0f;
    float ProspettivaDistanza = 0.0f;
    float ProspettivaYMin = 0.0f;
    float ProspettivaYMax = 0.0f;
    Proiezione Opzione = Proiezione::Ortografica;
    /// Whether a drag may turn theta and phi.
    bool ThetaChk = true;
    bool PhiChk = true;
    /// Pointer at the press and at the latest move of a drag [pixels].
    float XIniziale = 0.0f;
    float YIniziale = 0.0f;
    float XCorrente = 0.0f;
    float YCorrente = 0.0f;
    /// The angles at the press of a rotation or zoom drag [rad].
    double ThetaIniziale = 0.0;
    double PhiIniziale = 0.0;
    double GammaIniziale = 0.0;
    /// Pointer y at the press and at the latest move of a zoom drag.
    float YInizialeZoom = 0.0f;
    float YCorrenteZoom = 0.0f;
    /// The cross-hair: the x of the vertical line Yln and the y of the horizontal line Xln
    /// [pixels]; at load 5820, 4410 twips.
    std::int32_t YlnX = 388;
    std::int32_t XlnY = 294;
    /// The angle and zoom boxes and the feedback labels, as shown.
    std::string Thetatxt = "90";
    std::string GammaTxt = "0";
    std::string Phitxt = "0";
    std::string Zoomtxt = "1";
    MarineLabel thetalbl;
    MarineLabel gammalbl;
    MarineLabel philbl;
    MarineLabel Zoomlbl;
};

/// The pixel of a value: Min..Max mapped onto PixelMin..PixelMax, rounded half to even; the
/// middle pixel when Min = Max. A pixel beyond 32 bits, or a value that is not finite, raises
/// the overflow error.
std::int32_t ValoreInPixelV(float min, float max, float valore, std::int32_t pixelMin,
                            std::int32_t pixelMax);
/// The same, for the pixel y.
std::int32_t ValoreInPixelV2(float min, float max, float valore, std::int32_t pixelMin,
                             std::int32_t pixelMax);

/// The crossing of the line P1-P3 with the line P2-P4 (x and y of each read), in x and y of
/// the result. Parallel lines move P1 and P2 up and P3 and P4 down by 0.1, in the caller's
/// points, and try once more; still parallel, the result is P1 as it was given.
ScenePoint CalcolaIntersezione(ScenePoint& p1, ScenePoint& p2, ScenePoint& p3, ScenePoint& p4);

/// Lays the world window around CentroScena: S from the data extents, the window S high and
/// as wide as the drawing area's shape, its base copies, the cross-hair's height range. A
/// drawing area of no height stops after the height of the window.
void ImpostaFinestra(const MarineState& state, VistaScena& v);
/// The visible window from the world window and the zoom.
void AggiornaZoom(const MarineState& state, VistaScena& v);
/// The zoom from a zoom drag (YInizialeZoom to YCorrenteZoom), with its box and label.
void CalcolaZoom(MarineState& state, VistaScena& v);
/// Theta and phi from a rotation drag, as the check boxes allow, with the boxes and labels.
void CalcolaThetaPhi(MarineState& state, VistaScena& v);
/// The perspective centre from the cross-hair.
void ImpostaProspettiva(VistaScena& v);

/// An angle [rad] as its box shows it in degrees ("##0.#").
std::string AngleText(double angle);

/// A scene point turned by Theta about X, Gamma about Y, then Phi about Z, about `centre`.
ScenePoint RuotaPunto(const MarineState& state, const ScenePoint& p, const ScenePoint& centre);

/// The projection of rotated scene points to pixels by the projection chosen; the perspective
/// centre and the distance point are taken once, when it is made, and a parallel pair of
/// lines moves them 0.1 lower for the rest of its points.
class Proiettore
{
public:
    explicit Proiettore(const VistaScena& v);
    /// The pixel of a rotated point; raises the overflow error beyond 32 bits.
    PixelPoint operator()(const ScenePoint& r);

private:
    const VistaScena& v_;
    ScenePoint e_;
    ScenePoint f_;
};

/// Projects points[first..last] into pixels[first..last] by the projection chosen (the
/// perspective centre taken once for the whole pass). A point whose pixel raises stops the
/// pass there: it and the later points keep their pixels. Both vectors must be long enough.
void ProiettaPunti(const VistaScena& v, const std::vector<ScenePoint>& points,
                   std::vector<PixelPoint>& pixels, std::size_t first, std::size_t last);

/// One quadrilateral of the data section: corners 1..4 (0 unused).
using Quadrilatero = std::array<ScenePoint, 5>;

/// Swaps two scene points.
void ScambiaVertici(ScenePoint& p, ScenePoint& q);

/// Sorts the quadrilaterals lo..hi of `a` by the y of corner 1, ascending, with the
/// partition that fixes the order of equal keys; the larger part is handled by the loop, so
/// any input keeps the recursion shallow. A range of 20000 or more is sorted stably instead
/// (equal keys keep their order), which keeps large sections quick.
void OrdinaPoligoni(std::vector<Quadrilatero>& a, std::int64_t lo, std::int64_t hi);

/// The cosine of the angle between u and v (x, y, z); 1 when either has no length.
float CosenoAngolo(const ScenePoint& u, const ScenePoint& v);

} // namespace resivo
