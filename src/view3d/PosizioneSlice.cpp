/*
 * Turns the section list into slices standing in the 3D scene and draws them as wire frames.
 * GeneraSlice writes the corners and outlines to the store, the origin and box to AssiEvs, and the
 * bounds and centre to VistaEvs. RuotaSlices reads the placed points and writes turned copies, and
 * the projecting and drawing functions read only those copies, so it has to run again after a new
 * placement or a change of view. Scene coordinates are world coordinates less the origin. Entry 0
 * of a slice's corners and outline holds counts instead of a point.
 */
#include "view3d/PosizioneSlice.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <algorithm>
#include <cmath>

namespace resivo
{

namespace
{

const Colour kVerde = Rgb(0, 128, 0);
const Colour kBluScuro = Rgb(0, 0, 128);

// A number of the section list, as written (a map coordinate keeps its centimetres).
double NumeroCella(const CellaGriglia& cella, std::int16_t riga, std::int16_t colonna)
{
    return CheckFinite(LeadingNumber(cella(riga, colonna)), "section list");
}

// The bounds only ever grow here, so they must first be set to a real point, as GeneraSlice does;
// left at 0 they would always take in the origin.
void Allarga(VistaEvs& v, float x, float y, float z)
{
    v.ScenaXMin = std::min(v.ScenaXMin, x);
    v.ScenaXMax = std::max(v.ScenaXMax, x);
    v.ScenaYMin = std::min(v.ScenaYMin, y);
    v.ScenaYMax = std::max(v.ScenaYMax, y);
    v.ScenaZMin = std::min(v.ScenaZMin, z);
    v.ScenaZMax = std::max(v.ScenaZMax, z);
}

std::int16_t Colonne(const SliceStore& store, std::int16_t s)
{
    // Entry 0 of a slice's corners is a header whose X is the column count, stored as a single.
    return ToInt16(store.VerticiSlice.At(s, 0).X);
}

// Places slice s: its corners from its list row, then its outline.
void PosizionaSlice(SliceStore& store, const CellaGriglia& cella, const AssiEvs& assi,
                    std::int16_t s, std::int16_t& numColonne3D)
{
    // The origin comes off in double, before narrowing to single. With an origin of 5000000,
    // 5000012.34 becomes 12.34; narrowed first, it would have become 5000012.5 and left 12.5.
    NodoSlice c1;
    c1.X = ToSingle(NumeroCella(cella, s, 1) - assi.OrigineX);
    c1.Y = ToSingle(NumeroCella(cella, s, 2) - assi.OrigineY);
    c1.Z = ToSingle(NumeroCella(cella, s, 3) - assi.OrigineZ);
    NodoSlice c2;
    c2.X = ToSingle(NumeroCella(cella, s, 4) - assi.OrigineX);
    c2.Y = ToSingle(NumeroCella(cella, s, 5) - assi.OrigineY);
    c2.Z = ToSingle(NumeroCella(cella, s, 6) - assi.OrigineZ);
    const float depth = ToSingle(NumeroCella(cella, s, 7));
    // The braces replace the whole node, so V is read back to survive. Corners 3 and 4 repeat the
    // plan positions of 2 and 1, shifted by the depth, so that 1-2-3-4-1 walks round the frame
    // without crossing it.
    store.VerticiSlice.At(s, 1) = {c1.X, c1.Y, c1.Z, store.VerticiSlice.At(s, 1).V};
    store.VerticiSlice.At(s, 2) = {c2.X, c2.Y, c2.Z, store.VerticiSlice.At(s, 2).V};
    store.VerticiSlice.At(s, 3) = {c2.X, c2.Y, ToSingle(c2.Z + double{depth}),
                                   store.VerticiSlice.At(s, 3).V};
    store.VerticiSlice.At(s, 4) = {c1.X, c1.Y, ToSingle(c1.Z + double{depth}),
                                   store.VerticiSlice.At(s, 4).V};

    const std::int16_t nx = Colonne(store, s);
    numColonne3D = nx;
    // One column has no step; its outline collapses onto the first corner's vertical.
    const double dx = nx > 1 ? Divide(double{c2.X} - c1.X, nx - 1.0) : 0.0;
    const double dy = nx > 1 ? Divide(double{c2.Y} - c1.Y, nx - 1.0) : 0.0;
    // Row 0 of the stored values holds the column tops and row -1 the bottoms. The first top is
    // the reference level that is tied to corner 1.
    const float top1 = store.ValoriSlice.At(s, 0, 1);
    for (std::int16_t i = 1; i <= nx; ++i)
    {
        NodoSlice& p = store.ContornoSlice.At(s, i);
        // The step is taken from corner 1 each time, so errors do not add up. With 5 columns
        // between X 0 and 100 the step is 25, and column 5 lands on 100, which is corner 2.
        p.X = ToSingle(c1.X + (i - 1) * dx);
        p.Y = ToSingle(c1.Y + (i - 1) * dy);
        // Only differences between tops count, so the stored values may have any common zero
        // level: tops 10, 12 and 9 with corner 1 at Z 0 give 0, 2 and -1.
        p.Z = ToSingle(c1.Z + (double{store.ValoriSlice.At(s, 0, i)} - top1));
    }
    for (std::int16_t i = 1; i <= nx; ++i)
    {
        // The bottoms are laid down from the last column back to the first, so the outline is one
        // continuous ring. With 3 columns, points 1 to 3 are the tops, 4 to 6 the bottoms of
        // columns 3, 2 and 1, and 7 repeats point 1.
        const std::int16_t c = static_cast<std::int16_t>(nx - i + 1);
        const NodoSlice top = store.ContornoSlice.At(s, c);
        NodoSlice& p = store.ContornoSlice.At(s, nx + i);
        p.X = top.X;
        p.Y = top.Y;
        p.Z = ToSingle(top.Z +
                       (double{store.ValoriSlice.At(s, -1, c)} - store.ValoriSlice.At(s, 0, c)));
    }
    // This closing point makes an outline 2 * nx + 1 points long, which is the second extent the
    // outline arrays need. The coordinates are copied one by one so that V is left alone.
    NodoSlice& closing = store.ContornoSlice.At(s, 2 * nx + 1);
    const NodoSlice first = store.ContornoSlice.At(s, 1);
    closing.X = first.X;
    closing.Y = first.Y;
    closing.Z = first.Z;
}

// Entry 0 of the pixel lists is unused, so callers pass 1 as first. A count that reaches past the
// end of the list is cut short there.
void Polilinea(Picture& picture, const std::vector<PuntoPixel>& pixels, std::size_t first,
               std::size_t count, Colour colour)
{
    std::vector<UserPoint> points;
    for (std::size_t i = first; i < first + count && i < pixels.size(); ++i)
    {
        points.push_back({static_cast<double>(pixels[i].X), static_cast<double>(pixels[i].Y)});
    }
    picture.SetForeColor(colour);
    picture.Polyline(points);
}

} // namespace

bool SliceMostrata(const CellaGriglia& cella, std::int16_t s)
{
    // The comparison is exact: any other text in column 9 hides the slice.
    return cella(s, 9) == kSliceVisibile;
}

SlicePoint Centro(const VistaEvs& vista)
{
    SlicePoint c;
    c.X = vista.CentroX;
    c.Y = vista.CentroY;
    c.Z = vista.CentroZ;
    return c;
}

ParametriProiezione Parametri(const VistaEvs& vista, Proiezione modo)
{
    ParametriProiezione p;
    p.PuntoFugaX = vista.PuntoFugaX;
    p.PuntoFugaZ = vista.PuntoFugaZ;
    p.DistanzaVista = vista.DistanzaVista;
    p.ScenaYMax = vista.ScenaYMax;
    p.VistaXMin = vista.VistaXMin;
    p.VistaXMax = vista.VistaXMax;
    p.VistaZMin = vista.VistaZMin;
    p.VistaZMax = vista.VistaZMax;
    p.PixelSinistra = vista.PixelSinistra;
    p.PixelDestra = vista.PixelDestra;
    p.PixelAlto = vista.PixelAlto;
    p.PixelBasso = vista.PixelBasso;
    // Any mode other than the orthogonal one counts as perspective here, which is why
    // ProiettaContorniSlice and DisegnaSlice turn away unknown modes before they ask for the
    // parameters.
    p.Ortogonale = modo == Proiezione::Ortogonale;
    return p;
}

void GeneraSlice(SliceStore& store, const CellaGriglia& cella, AssiEvs& assi, VistaEvs& vista,
                 Proiezione modo, std::int16_t& numColonne3D, const PassiGenera& passi)
{
    PassOver(
        [&]
        {
            const double x1 = NumeroCella(cella, 1, 1);
            const double y1 = NumeroCella(cella, 1, 2);
            const double z1 = NumeroCella(cella, 1, 3);
            if (x1 != assi.OrigineX || y1 != assi.OrigineY || z1 != assi.OrigineZ)
            {
                // The origin has to be settled before anything is placed, since PosizionaSlice
                // subtracts it from every corner and the map callback runs right after.
                assi.OrigineX = x1;
                assi.OrigineY = y1;
                assi.OrigineZ = z1;
            }
            if (passi.RiscalaMappa)
            {
                passi.RiscalaMappa();
            }
            for (std::int16_t s = 1; s <= store.NumSlice; ++s)
            {
                PosizionaSlice(store, cella, assi, s, numColonne3D);
            }
            // Without slices there is no point to start the bounds from, so bounds, box, axes and
            // centre keep their values.
            if (store.NumSlice < 1)
            {
                return;
            }

            const NodoSlice& start = store.VerticiSlice.At(1, 1);
            // Starting from a corner of slice 1 discards the old bounds, including what
            // RuotaSlices added for earlier views.
            vista.ScenaXMin = vista.ScenaXMax = start.X;
            vista.ScenaYMin = vista.ScenaYMax = start.Y;
            vista.ScenaZMin = vista.ScenaZMax = start.Z;
            for (std::int16_t s = 1; s <= store.NumSlice; ++s)
            {
                const std::int16_t nx = Colonne(store, s);
                numColonne3D = nx;
                for (int k = 1; k <= 4; ++k)
                {
                    const NodoSlice& c = store.VerticiSlice.At(s, k);
                    Allarga(vista, c.X, c.Y, c.Z);
                }
                // Of the outline only the tops, points 1 to nx, are measured; they can rise above
                // or fall below the levels of the corners.
                for (std::int16_t i = 1; i <= nx; ++i)
                {
                    const NodoSlice& p = store.ContornoSlice.At(s, i);
                    Allarga(vista, p.X, p.Y, p.Z);
                }
            }

            // The horizontal face nearer to Z 0 becomes box corners 1 to 4. With bounds -30 and 2,
            // those corners lie at 2 and corners 5 to 8 at -30, so "low" below can be the upper
            // face. On a tie ScenaZMin goes first.
            const bool zMaxNearer = std::fabs(vista.ScenaZMax) < std::fabs(vista.ScenaZMin);
            const float zA = zMaxNearer ? vista.ScenaZMax : vista.ScenaZMin;
            const float zB = zMaxNearer ? vista.ScenaZMin : vista.ScenaZMax;
            // The plan corners go round the rectangle, so neighbours in the list share an edge,
            // and box corners k and k + 4 stand on the same vertical.
            const std::array<std::pair<float, float>, 4> plan = {
                std::pair{vista.ScenaXMin, vista.ScenaYMin},
                std::pair{vista.ScenaXMin, vista.ScenaYMax},
                std::pair{vista.ScenaXMax, vista.ScenaYMax},
                std::pair{vista.ScenaXMax, vista.ScenaYMin}};
            for (std::size_t k = 0; k < 4; ++k)
            {
                SlicePoint& low = assi.VerticiScatola[k + 1];
                SlicePoint& high = assi.VerticiScatola[k + 5];
                low.X = high.X = plan[k].first;
                low.Y = high.Y = plan[k].second;
                low.Z = zA;
                high.Z = zB;
            }

            assi.AsseX.AMin = vista.ScenaXMin;
            assi.AsseX.AMax = vista.ScenaXMax;
            assi.AsseY.AMin = vista.ScenaYMin;
            assi.AsseY.AMax = vista.ScenaYMax;
            assi.AsseZ.AMin = vista.ScenaZMin;
            assi.AsseZ.AMax = vista.ScenaZMax;

            // The centre is taken from the unturned bounds. RuotaSlices later widens the bounds
            // but does not move it, so the centre of rotation stays put.
            vista.CentroX = (vista.ScenaXMax + vista.ScenaXMin) / 2;
            vista.CentroY = (vista.ScenaYMax + vista.ScenaYMin) / 2;
            vista.CentroZ = (vista.ScenaZMax + vista.ScenaZMin) / 2;

            // This comes last so that the callback finds the bounds, box and centre of the new
            // placement.
            if (modo == Proiezione::Prospettica && passi.ImpostaProspettiva)
            {
                passi.ImpostaProspettiva();
            }
        });
}

void RuotaSlices(SliceStore& store, VistaEvs& vista)
{
    PassOver(
        [&]
        {
            for (std::int16_t s = 1; s <= store.NumSlice; ++s)
            {
                for (int k = 1; k <= 4; ++k)
                {
                    // The turn always starts from the placed corners and leaves them untouched, so
                    // repeated views do not pile up rounding.
                    const NodoSlice r = RuotaVista(store.VerticiSlice.At(s, k), vista);
                    NodoSlice& out = store.VerticiSliceRuotati.At(s, k);
                    out.X = r.X;
                    out.Y = r.Y;
                    out.Z = r.Z;
                    Allarga(vista, r.X, r.Y, r.Z);
                }
                // V of outline entry 0 is the number of points, 2 * nx + 1. The loader of the
                // project sets it and GeneraSlice does not, so a slice whose V is 0 has no outline
                // turned.
                const std::int32_t n = ToInt32(store.ContornoSlice.At(s, 0).V);
                for (std::int32_t i = 1; i <= n; ++i)
                {
                    const NodoSlice r = RuotaVista(store.ContornoSlice.At(s, i), vista);
                    NodoSlice& out = store.ContornoSliceRuotato.At(s, i);
                    out.X = r.X;
                    out.Y = r.Y;
                    out.Z = r.Z;
                }
            }
        });
}

std::vector<PuntoPixel> ProiettaContorniSlice(const SliceStore& store, std::int16_t s,
                                              const VistaEvs& vista, Proiezione modo)
{
    // The stored count is held between 0 and the last index of the turned outlines, so it can
    // neither size the list wrongly nor lead the loop past the array.
    const std::int32_t n =
        std::clamp<std::int32_t>(ToInt32(store.ContornoSlice.At(s, 0).V), 0,
                                 static_cast<std::int32_t>(store.ContornoSliceRuotato.Upper(1)));
    std::vector<PuntoPixel> pixels(static_cast<std::size_t>(n) + 1);
    if (modo != Proiezione::Ortogonale && modo != Proiezione::Prospettica)
    {
        return pixels;
    }
    const ParametriProiezione p = Parametri(vista, modo);
    PassOver(
        [&]
        {
            for (std::int32_t i = 1; i <= n; ++i)
            {
                const NodoSlice& node = store.ContornoSliceRuotato.At(s, i);
                SlicePoint point;
                point.X = node.X;
                point.Y = node.Y;
                point.Z = node.Z;
                // A point that fails ends the loop, and those from there on are not projected.
                ProiettaPunto(pixels[static_cast<std::size_t>(i)], point, p);
            }
        });
    return pixels;
}

void DisegnaSlice(Picture& treDpic, const SliceStore& store, std::int16_t s, const VistaEvs& vista,
                  Proiezione modo, const MostraSlice& mostra)
{
    if (modo != Proiezione::Ortogonale && modo != Proiezione::Prospettica)
    {
        return;
    }
    // Frame and outline share one guard, so a failure in the frame also skips the outline.
    PassOver(
        [&]
        {
            if (mostra.MostraCornice == 1)
            {
                const ParametriProiezione p = Parametri(vista, modo);
                std::vector<PuntoPixel> corners(6);
                for (int k = 1; k <= 5; ++k)
                {
                    // The fifth point is corner 1 again, which closes the frame.
                    const NodoSlice& node = store.VerticiSliceRuotati.At(s, k == 5 ? 1 : k);
                    SlicePoint point;
                    point.X = node.X;
                    point.Y = node.Y;
                    point.Z = node.Z;
                    ProiettaPunto(corners[static_cast<std::size_t>(k)], point, p);
                }
                Polilinea(treDpic, corners, 1, 5,
                          modo == Proiezione::Ortogonale ? kVerde : kBluScuro);
            }
            if (mostra.MostraContorno == 1)
            {
                const std::vector<PuntoPixel> outline =
                    ProiettaContorniSlice(store, s, vista, modo);
                // The list has at least its unused entry 0, so the subtraction cannot wrap round;
                // without outline points the count is 0.
                Polilinea(treDpic, outline, 1, outline.size() - 1, kVerde);
            }
        });
}

void DisegnaSlices(Picture& treDpic, const SliceStore& store, const CellaGriglia& cella,
                   const VistaEvs& vista, Proiezione modo, const MostraSlice& mostra)
{
    for (std::int16_t s = 1; s <= store.NumSlice; ++s)
    {
        // Slices are drawn in list order with no sorting by depth, so later ones go over earlier
        // ones. DisegnaSlice guards itself, so a slice that fails to draw does not stop the rest.
        if (SliceMostrata(cella, s))
        {
            DisegnaSlice(treDpic, store, s, vista, modo, mostra);
        }
    }
}

} // namespace resivo
