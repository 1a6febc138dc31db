#pragma once

#include "view3d/CelleEvs.h"
#include "view3d/ScatolaEvs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace resivo
{

/// The drawing check boxes: 1 ticked; 0 or 2 (greyed) not.
struct CaselleEvs
{
    std::int16_t mapchk = 0;
    std::int16_t AxesChk = 0;
    std::int16_t ScaleChk = 0;
    std::int16_t LblChk = 0;
    std::int16_t ColorChk = 0;
    std::int16_t Contourchk = 0;
    std::int16_t NChk = 0;
};

/// The layers that other parts of the viewer draw, and the picture's visibility. Empty
/// layers draw nothing.
struct StratiEvs
{
    std::function<void()> DisegnaMappa;
    std::function<void()> DisegnaAssiXYZ;
    std::function<void()> DisegnaLBL_Convex;
    std::function<void()> DisegnaNordG;
    /// The colour legend for a picture h high and w wide, in pixels.
    std::function<void(float h, float w)> DisegnaScalaColori3D;
    /// Contourchk's click, raised when the drawing clears the ticked box.
    std::function<void()> Contourchk_Click;
    /// Hides or shows the drawing picture.
    std::function<void(bool visible)> MostraTreDpic;
};

/// What the scene redraw reads and draws on.
struct ImmagineEvs
{
    Picture& TreDpic;
    MeshEvs& Mesh;
    AssiEvs& Assi;
    VistaEvs& Vista;
    Proiezione Modo = Proiezione::Ortogonale;
    const TabellaConnessioni& Connessioni;
    ColoriSezioni Colori;
    CaselleEvs& Caselle;
    bool NordVisibile = false;
    StratiEvs Strati;
};

/// The whole 3D picture (DisegnaImmagineQ), composed with the picture hidden: white, the
/// map when the near corner is 5 to 8, the box behind, the cells far to near, the box in
/// front, the axis scales or else the corner labels, the map when the near corner is 1 to 4,
/// the north arrow, the legend; then the picture is shown and refreshed once. A failure in a
/// layer passes to the caller with the picture still hidden.
void DisegnaImmagineQ(ImmagineEvs& immagine);

/// The redraw as every handler runs it: a failure still shows the picture with what was
/// drawn, and its reason is returned for the main window's status bar.
std::optional<std::string> Ridisegna(ImmagineEvs& immagine);

/// The quick picture of a resize: white, the box behind, the slice outlines, the box in
/// front and the corner labels, with the box turned first.
void DisegnoRapido(ImmagineEvs& immagine, const SliceStore& store, const CellaGriglia& cella);

} // namespace resivo
