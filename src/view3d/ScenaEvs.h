#pragma once

#include "common/BoundedArray.h"
#include "platform/Picture.h"
#include "view3d/Routine3D.h"
#include "view3d/SliceStore.h"
#include "view3d/VistaEvs.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace resivo
{

/// The text of a cell of the section list: (row, column), row 0 the header. A row that the
/// list does not hold raises the subscript error.
using CellaGriglia = std::function<std::string(std::int16_t riga, std::int16_t colonna)>;

/// The section list's marker of a shown slice (column 9), compared exactly.
inline constexpr const char* kSliceVisibile = "[o]";

/// Whether row s of the section list shows "[o]".
bool SliceMostrata(const CellaGriglia& cella, std::int16_t s);

/// The projection chosen by the option buttons Oopt, Popt and Mopt; one is selected at a
/// time, or none.
enum class Proiezione
{
    Nessuna,
    Ortogonale,
    Prospettica,
    Mappa,
};

/// One axis of the scene box: its extent and its labels, in scene coordinates.
struct DatiAsse3D
{
    double AMin = 0;
    double AMax = 0;
    double LabelMin = 0;
    double LabelMax = 0;
    /// 0: the labels are still to be derived from the extent.
    double LabelStep = 0;
};

/// The scene box, its axes and the scene origin.
struct AssiEvs
{
    DatiAsse3D AsseX;
    DatiAsse3D AsseY;
    DatiAsse3D AsseZ;
    /// World coordinates of the scene origin; scene coordinates are world minus origin.
    /// Doubles: an easting or northing keeps its centimetres.
    double OrigineX = 0;
    double OrigineY = 0;
    double OrigineZ = 0;
    /// Corners 1..8 (0 unused): 1-4 on the Z bound of smaller magnitude, 5-8 on the other.
    std::array<SlicePoint, 9> VerticiScatola{};
    std::array<SlicePoint, 9> VerticiScatolaRuotati{};
    /// The far corner (smallest rotated Y) and the corner opposite it.
    std::int16_t VerticeLontano = 1;
    std::int16_t VerticeVicino = 1;
};

/// The four pixel corners of one cell, numbered 1 to 4.
struct CellaPixel
{
    std::array<PuntoPixel, 4> Vertici{};

    PuntoPixel& operator[](int k) { return Vertici[static_cast<std::size_t>(k - 1)]; }
    const PuntoPixel& operator[](int k) const { return Vertici[static_cast<std::size_t>(k - 1)]; }
};

/// The cell mesh of the shown slices, turned and projected for the current view.
struct MeshEvs
{
    /// Cells 1..NumeroQuadrilateri in build order; cell 0 unused.
    Array1<SliceCell> FourArray{0, 0};
    /// The cells turned to the view, then sorted far to near.
    Array1<SliceCell> FourArrayRuotato{0, 0};
    /// The pixels of FourArrayRuotato's cells, in its order.
    Array1<CellaPixel> FourArrayPixel{0, 0};
    std::int32_t NumeroQuadrilateri = 0;
    /// Smallest and largest value of vertex 1 over the cells built; kept when none is.
    float MinimoQuadrilateri = 0;
    float MassimoQuadrilateri = 0;
    /// Step between contour levels; 0 until contours are first drawn.
    float PassoContour = 0;
};

/// The projection parameters of the current view and mode.
ParametriProiezione Parametri(const VistaEvs& vista, Proiezione modo);

/// The scene centre as a point, the centre of every view rotation.
SlicePoint Centro(const VistaEvs& vista);

/// A point turned by Theta about X, then Gamma about Y, then Phi about Z, about the centre.
template <Punto3D P> P RuotaVista(const P& p, const VistaEvs& vista)
{
    const SlicePoint c = Centro(vista);
    return RuotaZ(RuotaY(RuotaX(p, c, vista.Theta), c, vista.Gamma), c, vista.Phi);
}

} // namespace resivo
