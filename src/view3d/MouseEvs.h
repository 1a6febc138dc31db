#pragma once

#include "view3d/LayoutEvs.h"
#include "view3d/VistaEvs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace resivo
{

/// The mouse buttons and keys as the picture's handlers receive them.
inline constexpr std::int16_t kTastoSinistro = 1;
inline constexpr std::int16_t kTastoDestro = 2;
inline constexpr std::int16_t kMaiuscole = 1;
inline constexpr std::int16_t kControllo = 2;
inline constexpr std::int16_t kAlt = 4;
/// The height of the strip at the top of the picture that shows the list and the panel.
inline constexpr float kStrisciaAlta = 15;

/// The picture's mouse pointer: the cross when idle, the move pointer while panning.
enum class PuntatoreEvs
{
    Croce,
    Spostamento,
};

/// The drag fields of the picture and what the drag shows over it.
struct MouseEvs
{
    /// The angles and the mouse position when the last left or right button went down.
    double ThetaIniziale = 0;
    double GammaIniziale = 0;
    double PhiIniziale = 0;
    float XMouseIniziale = 0;
    float YMouseIniziale = 0;
    /// The mouse position at the last drag step.
    float XMouse = 0;
    float YMouse = 0;
    /// The zoom marker's vertical position when the right button went down, and now.
    float YZoomIniziale = 0;
    float ShpZoomTop = 0;
    bool RotazioneInCorso = false;
    bool ZoomInCorso = false;
    PuntatoreEvs MousePointer = PuntatoreEvs::Croce;

    /// The live read-outs over the picture and whether they are shown.
    std::string thetalbl = "theta";
    std::string gammalbl = "gamma";
    std::string philbl = "phi";
    std::string Zoomlbl = "zoom";
    bool AngoliVisibili = false;
    bool ZoomlblVisibile = false;
    /// New texts for the angle and zoom boxes; the window shows and clears them.
    std::optional<std::string> Thetatxt;
    std::optional<std::string> GammaTxt;
    std::optional<std::string> Phitxt;
    std::optional<std::string> Zoomtxt;
};

/// The check boxes and options the mouse handlers read: a box counts when its value is 1.
struct ControlliMouse
{
    std::int16_t ThetaChk = 1;
    std::int16_t GammaChk = 1;
    std::int16_t PhiChk = 1;
    std::int16_t AxesChk = 0;
    std::int16_t LblChk = 0;
    /// The perspective option is selected.
    bool Popt = false;
    bool NordVisibile = false;
};

/// The window's procedures the drag runs; empty ones do nothing.
struct PassiMouse
{
    std::function<void()> GeneraSlice;
    std::function<void()> ImpostaFinestra;
    std::function<void()> CreaFourArrayRaw2;
    std::function<void()> RuotaSlices;
    std::function<void()> DisegnaSlices;
    std::function<void()> RuotaAssi;
    std::function<void()> DisegnaAssiDietro;
    std::function<void()> DisegnaAssiAvanti;
    std::function<void()> DisegnaLBL_Convex;
    std::function<void()> DisegnaNordG;
    /// The full redraw.
    std::function<void()> DisegnaImmagineQ;
    /// White over the picture bounds.
    std::function<void()> Pulisci;
    /// Shows (true) or hides the section list and the option panel.
    std::function<void(bool)> MostraPannelli;
};

/// The mouse navigation of the 3D picture over the window's view, layout and drag fields:
/// a left drag turns the scene (Alt: Gamma in place of Theta), a Ctrl+left drag pans it, a
/// right drag zooms it, Shift+left in perspective places the vanishing point by the guides.
/// Each step draws the quick wire frame; releasing the button draws the full picture. Every
/// handler stops at its first failure, keeping what it set.
class NavigazioneEvs
{
public:
    /// Everything is owned by the caller and must outlive this object.
    NavigazioneEvs(MouseEvs& mouse, VistaEvs& vista, LayoutEvs& layout, bool& sliceGenerate,
                   PassiMouse passi)
        : mouse_(mouse), vista_(vista), layout_(layout), sliceGenerate_(sliceGenerate),
          passi_(std::move(passi))
    {
    }

    /// The controls as they stand, read before each event.
    ControlliMouse Controlli;

    /// Buttons: 1 left, 2 right (as a mask); shift: 1 Shift, 2 Ctrl, 4 Alt (summed); x, y in
    /// pixels of the picture.
    void TreDpic_MouseDown(std::int16_t button, std::int16_t shift, float x, float y);
    void TreDpic_MouseMove(std::int16_t button, std::int16_t shift, float x, float y);
    void TreDpic_MouseUp(std::int16_t button, std::int16_t shift, float x, float y);
    /// The mouse over the window outside the picture: read-outs and guides hidden.
    void Form_MouseMove();

    /// The drag's angles from the mouse positions for the angles allowed (their box ticked
    /// and the flag set), then the read-outs. A picture of no width or height raises the
    /// division-by-zero error.
    void CalcolaThetaPhi(bool ruotaTheta, bool ruotaGamma, bool ruotaPhi);
    /// The zoom from the marker's positions: up to a factor 10 each way per half picture
    /// height, the positions held within the picture; then the read-out.
    void CalcolaZoom();

private:
    void Esegui(const std::function<void()>& step) const;
    void Nascondi();

    MouseEvs& mouse_;
    VistaEvs& vista_;
    LayoutEvs& layout_;
    bool& sliceGenerate_;
    PassiMouse passi_;
};

} // namespace resivo
