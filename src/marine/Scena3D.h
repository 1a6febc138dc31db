#pragma once

#include "marine/GpsLinks.h"
#include "marine/MarineScene.h"
#include "marine/MarineState.h"
#include "marine/SceneView.h"
#include "marine/Selection.h"
#include "platform/Picture.h"
#include "platform/Prompts.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace resivo
{

/// One marker of the picture: a one-glyph label centred on a pixel point.
struct Marcatore
{
    /// Top-left corner [pixels of the picture].
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    bool Visible = false;
    Colour ForeColor = 0;
    std::string ToolTip;
};

/// A pool of markers: element 0 is the template (never placed), 1..Count() are created from
/// it. The tag of element 0 records a count as text; empty means none.
struct PoolMarcatori
{
    /// The glyph, its colour and its size [pixels].
    std::string Caption;
    Colour ForeColor = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::string Tag;
    std::vector<Marcatore> Elementi{Marcatore{}};

    /// Elements created besides the template.
    std::int32_t Count() const { return static_cast<std::int32_t>(Elementi.size()) - 1; }
    /// The count in the tag (empty or unreadable: 0).
    std::int32_t TagCount() const;
    /// Creates element i (the next one), hidden, in the template's colour.
    void Crea(std::int32_t i);
    /// Destroys every element but the template and empties the tag.
    void Scarica();
    /// Places element i centred on p.
    void Centra(std::int32_t i, const PixelPoint& p);
    /// Hides elements 1..n (those that exist).
    void Nascondi(std::int32_t n);
    /// Element i, or nothing outside 1..Count().
    Marcatore* Elemento(std::int32_t i);
};

/// The mouse pointer of the picture.
enum class PuntatoreScena
{
    Freccia,
    Pan,
    Croce,
};

/// The 3D picture of the marine program: the view, every scene object (data section, track,
/// external GPS, depth profile, cable, north arrow, frame), the colour legend, the marker
/// pools and the view controls' arithmetic. It draws on `picture` in pixels; the window shows
/// the picture and the markers and turns its events into the calls below.
class Scena3D : public MarineScene
{
public:
    /// `state` and `picture` must outlive the scene. Builds the colour scale and the 13 cable
    /// markers.
    Scena3D(MarineState& state, Picture& picture);

    /// The drawing area [pixels], from the layout.
    void ImpostaArea(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax);

    /// "90", "0", "0" and "1", the boxes' texts at load.
    void CaselleVistaIniziali() override;
    void ImpostaFinestra() override;
    void AggiornaZoom() override;
    void GeneraContorno() override;
    void GeneraEchoSounder() override;
    void GeneraNordG() override;
    void GeneraGPS() override;
    void GeneraGPSD() override;
    /// Builds the quadrilaterals of the data section: ten cells a datum, each from the
    /// midpoint with the previous datum to that with the next (its own point at a file's
    /// ends), PassoMedioDati high; left-out data keep zero cells. Seeds an unset colour range
    /// (both 0) with the data range.
    void CreaFourArray() override;
    /// Clears to white, sorts the cells far to near, paints each shaded by how squarely it
    /// faces the viewer, then the track markers and the objects switched on.
    void DisegnaImmagineQ() override;
    void GpsNonVisibile() override;
    void UnloadDataLabels() override;
    void UnloadGpsLabels() override;

    void RuotaFourArray();
    void ProiettaFourArray();
    void DisegnaTraiettoria();
    void TraiettoriaNonVisibile();
    void DisegnaGPS();
    void DisegnaGpsDpt();
    void DisegnaNordG();
    void DisegnaContorno();
    void DisegnaEchoSounder();
    void DepthNonVisibile();
    /// The 13 cable electrodes at a datum's UTM position along the track's slope `tanx`
    /// (north change per east change), or northwards when `flagy` (a north-south track).
    void GeneraCavoG(double utx, double uty, double tanx, bool flagy);
    void RuotaCavoG();
    void ProiettaCavoG();
    void DisegnaCavoG();
    void CavoGNonVisibile();
    /// Hides the labels of the track, the GPS points and the cable.
    void NascondiEtichette();

    /// The Image menu. Each returns after its redraw.
    void SHcolour_Click();
    void SetRange_Click(Prompts& prompts);
    void SHNord_Click();
    void SH2ndGps_Click();
    void SHdepth_Click();
    void SHelectrodes_Click();
    void SHtranslation_Click();

    /// The marker events. `button` 1 left, 2 right, 4 middle; `shift` 1 Shift, 2 Ctrl, 4 Alt.
    void ptlbl_MouseDown(std::int32_t index, int button, int shift, Prompts& prompts);
    void ptlbl_MouseUp(int button);
    /// A click on a datum's or a GPS point's marker: the next selection step, recolouring.
    SelectionStep ptlbl_Click(std::int32_t index);
    SelectionStep gpslbl_Click(std::int32_t index);
    /// Enter in an extreme box: the step on the data marker the text names.
    SelectionStep EstremoDigitato(const std::string& text);
    /// The selection the two extreme boxes show, taken as it stands (see SelezioneDaiRiquadri).
    SelectionStep EstremiDaiRiquadri(const std::string& first, const std::string& second);
    void dptlbl_DblClick(std::int32_t index, Prompts& prompts);

    /// The View frame. `angle` 0 theta, 1 gamma, 2 phi.
    void RuotaAngolo(int angle, int direction);
    void AngoloDigitato(int angle, const std::string& text);
    void MaxZoomcmd_Click();
    void MinZoomcmd_Click();
    void ZoomDigitato(const std::string& text);
    void TopViewCmd_Click();
    void ResCmd_Click();
    void Oopt_Click();
    void Popt_Click();
    /// "SP": saves the picture as imgN.bmp in `folder` (the current folder when empty), N the
    /// next number whose file does not exist; a failed save is shown naming the file.
    void SaveCmd_Click(Prompts& prompts, const std::string& folder = {});

    /// The mouse on the picture (pixels).
    void CoordPic_MouseDown(int button, int shift, float x, float y);
    void CoordPic_MouseMove(int button, int shift, float x, float y);
    void CoordPic_MouseUp(int button, int shift, float x, float y);

    /// The translation panels: `depth` picks the Depth panel; `east` the east shift; `step`
    /// +1 or -1 tenth of a metre.
    void PassoTraslazione(bool depth, bool east, int step);
    void TraslazioneDigitata(bool depth, bool east, const std::string& text);

    MarineState& State() { return state_; }
    VistaScena View;

    std::vector<Quadrilatero> FourArray;
    std::vector<Quadrilatero> FourArrayRuotato;
    std::vector<std::array<PixelPoint, 5>> FourArrayProiettato;
    std::int64_t NumQuadrilateri = 0;

    std::vector<ScenePoint> TraiettoriaRuotata;
    std::vector<PixelPoint> TraiettoriaProiettata;
    std::vector<ScenePoint> GPS, GPSRuotato, GPSD, GPSDRuotato;
    std::vector<PixelPoint> GPSProiettato, GPSDProiettato;
    std::vector<ScenePoint> EchoSounder, EchoSounderRuotato;
    std::vector<PixelPoint> EchoSounderProiettato;
    std::vector<ScenePoint> CavoG, CavoGRuotato;
    std::vector<PixelPoint> CavoGProiettato;
    std::vector<ScenePoint> NordG, NordGRuotato;
    std::vector<PixelPoint> NordGProiettato;
    ScenePoint CentroNordG;
    std::vector<ScenePoint> Contorno, ContornoRuotato;
    std::vector<PixelPoint> ContornoProiettato;

    PoolMarcatori ptlbl;
    PoolMarcatori dptlbl;
    PoolMarcatori gpslbl;
    PoolMarcatori CableLbl;

    /// Depth-profile shifts [m] and the texts of the four translation boxes.
    float TraslazioneEstProfondita = 0.0f;
    float TraslazioneNordProfondita = 0.0f;
    std::string TnordTxt = "0";
    std::string TestTxt = "0";
    std::string DTnordTxt = "0";
    std::string DTestTxt = "0";
    /// The two translation panels are shown.
    bool PannelliVisibili = false;

    /// Drag marks, the pointer and the cross-hair lines.
    int RotazioneInCorso = 0;
    int ZoomInCorso = 0;
    PuntatoreScena Puntatore = PuntatoreScena::Freccia;
    bool CroceVisibile = false;

    /// Pictures saved; the root name of the last.
    std::int32_t NumeroImmagine = 0;
    std::string NomeImmagine;

private:
    void Ruota(const std::vector<ScenePoint>& from, std::vector<ScenePoint>& to,
               const ScenePoint& centre);
    void Proietta(const std::vector<ScenePoint>& from, std::vector<PixelPoint>& to);
    void Polilinea(const std::vector<PixelPoint>& points, Colour colour);
    void Bianco();
    void Recolour(const SelectionStep& step);
    void StartDrag(float x, float y);
    void GeneraPuntiGPS(std::vector<ScenePoint>& points, std::vector<ScenePoint>& rotated,
                        std::vector<PixelPoint>& projected, bool depth);
    /// One tenth of a decade of zoom up (+1) or down (-1), held to 0.1..10.
    void PassoZoom(int direction);

    MarineState& state_;
    Picture& picture_;
};

} // namespace resivo
