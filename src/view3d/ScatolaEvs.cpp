/*
 * Turns the corners of the scene box to the current view and draws three faces at its far corner
 * and three edges at its near one. RuotaAssi has to run first after a change of view: it fills the
 * turned corners and the far and near corner numbers in AssiEvs, which both drawing functions only
 * read. These walk the connection table from one of those two corners and pass corner numbers to
 * Spezzata, which projects and joins them.
 */
#include "view3d/ScatolaEvs.h"

#include "common/Error.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

const Colour kRossoScuro = Rgb(128, 0, 0);
const Colour kVerdeScuro = Rgb(0, 128, 0);

// Slot 0 of the array exists but is no corner, so a plain index would let 0 through; the check
// refuses it along with numbers above 8.
const SlicePoint& Angolo(const AssiEvs& assi, std::int16_t k)
{
    if (k < 1 || k > 8)
    {
        Raise(ErrorKind::SubscriptOutOfRange, "box corner " + std::to_string(k));
    }
    return assi.VerticiScatolaRuotati[static_cast<std::size_t>(k)];
}

void Spezzata(Picture& treDpic, const AssiEvs& assi, const ParametriProiezione& p,
              std::initializer_list<std::int16_t> corners)
{
    // The points are gathered before anything is drawn, so a bad corner number leaves no partial
    // line.
    std::vector<UserPoint> points;
    for (const std::int16_t k : corners)
    {
        PuntoPixel pixel;
        ProiettaPunto(pixel, Angolo(assi, k), p);
        points.push_back({static_cast<double>(pixel.X), static_cast<double>(pixel.Y)});
    }
    treDpic.Polyline(points);
}

} // namespace

ParametriProiezione ParametriScatola(const VistaEvs& vista, Proiezione modo)
{
    // Nessuna and Mappa also become perspective here, so the box is never projected as a map.
    return Parametri(vista, modo == Proiezione::Ortogonale ? Proiezione::Ortogonale
                                                           : Proiezione::Prospettica);
}

void RuotaAssi(AssiEvs& assi, const VistaEvs& vista, const TabellaConnessioni& connessioni)
{
    PassOver(
        [&]
        {
            for (std::size_t k = 1; k <= 8; ++k)
            {
                const SlicePoint r = RuotaVista(assi.VerticiScatola[k], vista);
                SlicePoint& out = assi.VerticiScatolaRuotati[k];
                out.X = r.X;
                out.Y = r.Y;
                out.Z = r.Z;
            }
            std::int16_t far = 1;
            for (std::int16_t k = 1; k <= 8; ++k)
            {
                // The strict comparison keeps the lower corner number when two turned Y are equal.
                if (assi.VerticiScatolaRuotati[static_cast<std::size_t>(k)].Y <
                    assi.VerticiScatolaRuotati[static_cast<std::size_t>(far)].Y)
                {
                    far = k;
                }
            }
            assi.VerticeLontano = far;
            assi.VerticeVicino = connessioni.At(far, 4);
        });
}

void DisegnaAssiDietro(Picture& treDpic, const AssiEvs& assi, const VistaEvs& vista,
                       Proiezione modo, const TabellaConnessioni& connessioni)
{
    PassOver(
        [&]
        {
            const ParametriProiezione p = ParametriScatola(vista, modo);
            const std::int16_t k = assi.VerticeLontano;
            const std::int16_t a = connessioni.At(k, 1);
            const std::int16_t b = connessioni.At(k, 2);
            const std::int16_t c = connessioni.At(k, 3);
            treDpic.SetForeColor(kRossoScuro);
            // The third corner is reached through a: one step along X from k, then one along Y,
            // gives the corner diagonal to k on that face.
            Spezzata(treDpic, assi, p, {k, a, connessioni.At(a, 2), b, k});
            Spezzata(treDpic, assi, p, {k, a, connessioni.At(a, 3), c, k});
            Spezzata(treDpic, assi, p, {k, b, connessioni.At(b, 3), c, k});
        });
}

void DisegnaAssiAvanti(Picture& treDpic, const AssiEvs& assi, const VistaEvs& vista,
                       Proiezione modo, const TabellaConnessioni& connessioni)
{
    PassOver(
        [&]
        {
            const ParametriProiezione p = ParametriScatola(vista, modo);
            const std::int16_t n = assi.VerticeVicino;
            const std::int16_t a = connessioni.At(n, 1);
            const std::int16_t b = connessioni.At(n, 2);
            const std::int16_t c = connessioni.At(n, 3);
            treDpic.SetForeColor(kVerdeScuro);
            // Going back to n after each edge lets one polyline draw all three without joining a,
            // b and c.
            Spezzata(treDpic, assi, p, {n, a, n, b, n, c, n});
        });
}

} // namespace resivo
