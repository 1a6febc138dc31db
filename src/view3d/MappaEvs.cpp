/*
 * Keeps the map's points in two parallel arrays, world and scene-relative, and paints the
 * scene-relative one. The arrays must be sized, filled and re-scaled before drawing, which reads
 * only the scene copy.
 */
#include "view3d/MappaEvs.h"

#include "common/Error.h"
#include "common/Numeric.h"

namespace resivo
{

void DimensionaPuntiMappa(MappaEvs& mappa, std::int32_t n)
{
    if (n < 0)
    {
        Raise(ErrorKind::InvalidArgument, "negative map point count");
    }
    mappa.PuntiMappa.Redim(0, n);
    mappa.PuntiMappaScena.Redim(0, n);
    mappa.NumPuntiMappa = n;
}

void RiscalaMappa(MappaEvs& mappa, const AssiEvs& assi)
{
    // The counter is a field: an exception leaves it at the point that failed.
    for (mappa.IndicePuntoMappa = 1; mappa.IndicePuntoMappa <= mappa.NumPuntiMappa;
         ++mappa.IndicePuntoMappa)
    {
        const std::int32_t n = mappa.IndicePuntoMappa;
        const PuntoMappa& p = mappa.PuntiMappa.At(n);
        SlicePoint& s = mappa.PuntiMappaScena.At(n);
        // The difference is taken in double and only then narrowed: near 500000 a float moves in
        // steps of 1/32, so narrowing first would lose small offsets.
        s.X = ToSingle(p.X - assi.OrigineX);
        s.Y = ToSingle(p.Y - assi.OrigineY);
        s.Z = ToSingle(p.Z - assi.OrigineZ);
        s.V = p.Colore;
    }
}

void DisegnaMappa(Picture& treDpic, const MappaEvs& mappa, const VistaEvs& vista, Proiezione modo)
{
    // Anything but the orthogonal option projects in perspective.
    const ParametriProiezione p = Parametri(vista, modo);
    const int width = treDpic.DrawWidth();
    treDpic.SetDrawWidth(1);
    // A point that fails to project throws, and the caller's pen width must still be restored.
    try
    {
        for (std::int32_t n = 1; n <= mappa.NumPuntiMappa; ++n)
        {
            const SlicePoint r = RuotaVista(mappa.PuntiMappaScena.At(n), vista);
            PuntoPixel pixel;
            ProiettaPunto(pixel, r, p);
            treDpic.PSet(pixel.X, pixel.Y, ToInt32(mappa.PuntiMappaScena.At(n).V));
        }
    }
    catch (...)
    {
        treDpic.SetDrawWidth(width);
        throw;
    }
    treDpic.SetDrawWidth(width);
}

} // namespace resivo
