#include "section/DisegnaGriglia.h"

#include "section/SectionInputs.h"

#include <cmath>

namespace resivo
{

namespace
{

// What both grid procedures derive from the window's values.
struct GridExtent
{
    // Depth of the grid below the highest elevation: relief plus model rows.
    float D = 0.0f;
    // Span from the first to the last electrode along X.
    float S = 0.0f;
};

GridExtent Extent(std::string_view tag, const Array1<float>& limitiDati,
                  const Array1<DatiElettrodo>& elettrodi, float dimCellaZ)
{
    GridExtent extent;
    const int r = WholeInt16(ElementoLimiti(limitiDati, -3)).value_or(0);
    extent.D = static_cast<float>(std::abs(std::abs(ElementoLimiti(limitiDati, 3)) -
                                           std::abs(ElementoLimiti(limitiDati, 4))) +
                                  static_cast<double>(r) * dimCellaZ);
    // Without a model column count or without both electrodes the span stays 0.
    const int c = WholeInt16(ElementoLimiti(limitiDati, -4)).value_or(0);
    const DatiElettrodo* first = ElettrodoIn(elettrodi, TagInteger(tag, 1));
    const DatiElettrodo* last = ElettrodoIn(elettrodi, TagInteger(tag, 2));
    if (c != 0 && first != nullptr && last != nullptr)
    {
        extent.S = static_cast<float>(c * ((last->X - first->X) / c));
    }
    return extent;
}

// Calls `line` at each position from `from` by `step` while it does not pass `to` (going
// down when `down`), in a single-precision counter, at most kMaxLineeGriglia times. A step
// that is not above 0, and ends that are not finite, give no position.
template <class Line> void Walk(float from, float to, float step, bool down, Line line)
{
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(from) || !std::isfinite(to))
    {
        return;
    }
    float at = from;
    for (int count = 0; count < kMaxLineeGriglia && (down ? at >= to : at <= to); ++count)
    {
        line(at);
        at = down ? at - step : at + step;
    }
}

// Draws the first set of lines dashed and, in mode 2, the second dotted, each set ending
// with the solid style.
template <class Set> void DrawSets(Picture& picture, std::int16_t mode, Set set)
{
    if (mode >= 1)
    {
        picture.SetDrawStyle(DrawStyle::Dash);
        set(0);
        picture.SetDrawStyle(DrawStyle::Solid);
    }
    if (mode == 2)
    {
        picture.SetDrawStyle(DrawStyle::Dot);
        set(1);
        picture.SetDrawStyle(DrawStyle::Solid);
    }
}

// One direction of grid lines: horizontal lines step down from the highest elevation over
// the grid depth and run across the electrode span; vertical lines step along the section
// and run over the grid depth.
void DisegnaGriglia(Picture& picture, std::string_view picBlockTag, const Array1<float>& limitiDati,
                    const Array1<DatiElettrodo>& elettrodi, std::int16_t mode, float dimCellaZ,
                    bool datiSuperficie, bool horizontal)
{
    const GridExtent extent = Extent(picBlockTag, limitiDati, elettrodi, dimCellaZ);
    const float left = ElementoLimiti(limitiDati, 1);
    const float top = ElementoLimiti(limitiDati, 4);
    const float bottom = top - extent.D;
    const double xl = left - extent.S / 60.0;
    const double xr = left + extent.S;
    // Lines whose own ends are not finite are not drawn.
    const bool across = horizontal ? std::isfinite(xl) && std::isfinite(xr)
                                   : std::isfinite(bottom) && std::isfinite(top);
    if (datiSuperficie && across)
    {
        DrawSets(picture, mode,
                 [&](int set)
                 {
                     if (horizontal)
                     {
                         Walk(top, bottom, ElementoLimiti(limitiDati, set == 0 ? -2 : -6), true,
                              [&](float z) { picture.Line(xl, z, xr, z, kColoreGriglia); });
                     }
                     else
                     {
                         Walk(left, ElementoLimiti(limitiDati, 2),
                              ElementoLimiti(limitiDati, set == 0 ? -1 : -5), false,
                              [&](float x) { picture.Line(x, bottom, x, top, kColoreGriglia); });
                     }
                 });
    }
    picture.Refresh();
}

} // namespace

void DisegnaGrigliaX(Picture& picture, std::string_view picBlockTag,
                     const Array1<float>& limitiDati, const Array1<DatiElettrodo>& elettrodi,
                     std::int16_t mode, float dimCellaZ, bool datiSuperficie)
{
    DisegnaGriglia(picture, picBlockTag, limitiDati, elettrodi, mode, dimCellaZ, datiSuperficie,
                   true);
}

void DisegnaGrigliaZ(Picture& picture, std::string_view picBlockTag,
                     const Array1<float>& limitiDati, const Array1<DatiElettrodo>& elettrodi,
                     std::int16_t mode, float dimCellaZ, bool datiSuperficie)
{
    DisegnaGriglia(picture, picBlockTag, limitiDati, elettrodi, mode, dimCellaZ, datiSuperficie,
                   false);
}

} // namespace resivo
