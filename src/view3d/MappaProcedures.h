#pragma once

#include "common/BoundedArray.h"
#include "platform/Picture.h"
#include "shell/ProgramContext.h"
#include "view3d/MappaEvs.h"
#include "view3d/ScenaEvs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace resivo
{

/// Key code of Ctrl+V, which pastes the clipboard's image into the map picture.
inline constexpr int kTastoIncolla = 22;

/// The window fields of the map overlay that turn the map picture into map points: the last
/// press on the picture, the two reference points, the transparent colour and the pixel
/// grid of the last analysis.
struct RiferimentoMappa
{
    /// Position of the last button press on the map picture [pixels].
    float XMouseMappa = 0;
    float YMouseMappa = 0;
    /// Reference clicks taken: 1 after the first point, 2 after the second, 0 again at the
    /// third.
    std::int16_t ContaPuntiMappa = 0;
    /// Picture positions of the two reference points [pixels].
    float XPixelMappa1 = 0;
    float YPixelMappa1 = 0;
    float XPixelMappa2 = 0;
    float YPixelMappa2 = 0;
    /// World coordinates typed for the two points.
    float XMappa1 = 0;
    float YMappa1 = 0;
    float XMappa2 = 0;
    float YMappa2 = 0;
    /// Colour last picked with Shift and the left button.
    Colour ColoreSceltoMappa = 0;
    /// The swatch `TraShape`: the colour picked last, white until one is.
    Colour TraShape = 0xFFFFFF;
    /// Red, green and blue of the transparent colour; white at first.
    std::int16_t RossoTrasparente = 255;
    std::int16_t VerdeTrasparente = 255;
    std::int16_t BluTrasparente = 255;
    /// Last pixel column and row analysed (columns and rows from 1; 0 is not analysed).
    std::int32_t ColonneMappa = 0;
    std::int32_t RigheMappa = 0;
    /// World X of each pixel column and world Y of each pixel row (index 0 unused).
    Array1<float> XColonnaMappa{0, 0};
    Array1<float> YRigaMappa{0, 0};
    /// Colour of each analysed pixel, by (row, column); row 0 and column 0 unused.
    Array2<Colour> ColoriMappa{0, 0, 0, 0};
    /// Text for panel 1 of the main window's status bar; none leaves the panel as it is. The
    /// window shows it and clears it.
    std::optional<std::string> InfoSBPanel1;
};

/// What the map procedures ask of the window; an empty hook does nothing.
struct MappaHooks
{
    /// The full redraw of the 3D picture (what a click of mapchk does).
    std::function<void()> DisegnaImmagineQ;
};

/// The procedures of the map overlay that need no window: loading or pasting the map
/// picture, picking the transparent colour, the two-point geo-reference, the analysis that
/// turns the picture into map points, and the elevation of the map plane. The map picture
/// is passed to each call that reads or replaces it (its scale is its pixels).
class MappaProcedures
{
public:
    /// Everything is owned by the caller and must outlive this object.
    MappaProcedures(RiferimentoMappa& riferimento, MappaEvs& mappa, const AssiEvs& assi,
                    ProgramContext& context, MappaHooks& hooks)
        : rif_(riferimento), mappa_(mappa), assi_(assi), context_(context), hooks_(hooks)
    {
    }

    /// "Select Map File (BMP)" (bitmaps); the chosen picture replaces the map picture, which
    /// takes its size, and the 3D picture is redrawn. A file that cannot be read as a
    /// picture, or is larger than the largest picture, leaves the map picture as it was,
    /// says "Error Loading " & path in panel 1 and raises its error again (so that the
    /// command that called it ends).
    void CaricaMappaBMP(Picture& mapPic);
    /// Ctrl+V (key code 22): the clipboard's image replaces the map picture and the 3D
    /// picture is redrawn. An empty clipboard and other keys change nothing.
    void MapPic_KeyPress(int keyAscii, Picture& mapPic);
    /// A press at (x, y) pixels: kept as the last press. The left button with Shift alone
    /// (button 1, shift 1) also picks the colour under it into the swatch and panel 1; a
    /// press outside the picture picks none.
    void MapPic_MouseDown(int button, int shift, double x, double y, const Picture& mapPic);
    /// A double click: ImpostaCoordinateMappa at the last press.
    void MapPic_DblClick(const Picture& mapPic);
    /// The swatch's colour becomes the transparent colour of the next analysis.
    void ImpostaTrasparenza();
    /// One step of the two-point reference at (x, y) pixels: the first and second clicks ask
    /// for the point's world coordinates "X;Y"; the second then runs the analysis when the
    /// two points differ in world X and Y and lie in different pixel columns and rows, and
    /// otherwise warns "Bad points selection"; the third click only resets the count. An
    /// empty answer keeps the count. A number beyond the single range raises the overflow
    /// error, keeping the count and the earlier coordinates.
    void ImpostaCoordinateMappa(float x, float y, const Picture& mapPic);
    /// Turns every pixel of the map picture from column and row 1 on that is not the
    /// transparent colour (each component within 4) into a map point at QuotaMappa, by the
    /// two reference points, then places the points in the scene. The busy pointer shows
    /// while it runs. Reference points in one pixel column or row raise the division error
    /// and change no map point.
    void AnalisiMappa(const Picture& mapPic);
    /// With map points only: asks "Quote z [m]" with the current height; an answer moves
    /// every point to its leading number, places them again and redraws. Cancel changes
    /// nothing; a number beyond the single range raises the overflow error and changes
    /// nothing.
    void ImpostaQuotaMappa();

private:
    bool Trasparente(Colour colore) const;

    RiferimentoMappa& rif_;
    MappaEvs& mappa_;
    const AssiEvs& assi_;
    ProgramContext& context_;
    MappaHooks& hooks_;
};

} // namespace resivo
