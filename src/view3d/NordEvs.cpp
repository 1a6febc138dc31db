/*
 * Draws two fittings of the 3D view: a north arrow, and the world coordinates beside the corners
 * of the projected scene box. The arrow passes through stages kept in NordEvs, from scene points
 * to turned points to pixels, each stage reading the one before. GeneraNordG fills the first stage
 * and the centre of rotation, so it has to run before DisegnaNordG, which renews the later stages
 * for the current view and then draws. The labels use none of that state: they take box corners
 * already turned from AssiEvs and project them on the spot.
 */
#include "view3d/NordEvs.h"

#include "view3d/AssiGraduati.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <algorithm>
#include <vector>

namespace resivo
{

namespace
{

const Colour kBluScuro = Rgb(0, 0, 128);

} // namespace

// Points 1, 8 and 18 are all (12, 13), so a single polyline closes the outline, runs round the
// letter and ends where it began. A changed model has to keep that joint, or a stray line appears.
const std::array<std::array<int, 2>, 19> kModelloNord = {{
    {0, 0},   {12, 13}, {12, 9},  {17, 4},  {22, 9},  {22, 32}, {17, 27},
    {12, 32}, {12, 13}, {13, 13}, {21, 21}, {21, 13}, {22, 13}, {22, 23},
    {21, 23}, {13, 15}, {13, 23}, {12, 23}, {12, 13},
}};

void GeneraNordG(NordEvs& nord, const VistaEvs& vista)
{
    nord = NordEvs{};
    for (std::size_t i = 1; i <= 18; ++i)
    {
        nord.NordG[i].X = static_cast<float>(kModelloNord[i][0]);
        nord.NordG[i].Y = static_cast<float>(kModelloNord[i][1]);
    }
    PassOver(
        [&]
        {
            const double d = vista.DimensioneScena;
            for (std::size_t i = 1; i <= 18; ++i)
            {
                SlicePoint& p = nord.NordG[i];
                // Model point (17, 17) is the anchor. Y is subtracted because the model's Y grows
                // away from the tip: with both widths 160 and d 100, the tip (17, 4) lands at
                // (-45, 158) and the tail (12, 32) at (-50, 130).
                p.X = ToSingle((kModelloNord[i][0] - 17.0) * vista.AmpiezzaX / 160 + -0.45 * d);
                p.Y = ToSingle(1.45 * d - (kModelloNord[i][1] - 17.0) * vista.AmpiezzaY / 160);
            }
            float minX = nord.NordG[1].X;
            float maxX = minX;
            float minY = nord.NordG[1].Y;
            float maxY = minY;
            for (std::size_t i = 2; i <= 18; ++i)
            {
                minX = std::min(minX, nord.NordG[i].X);
                maxX = std::max(maxX, nord.NordG[i].X);
                minY = std::min(minY, nord.NordG[i].Y);
                maxY = std::max(maxY, nord.NordG[i].Y);
            }
            // The model spans X 12 to 22 and Y 4 to 32, so this centre is model point (17, 18),
            // not the anchor. A failure among the points leaves it at the 0 of the reset.
            nord.CentroNordX = ToSingle((static_cast<double>(minX) + maxX) / 2);
            nord.CentroNordY = ToSingle((static_cast<double>(minY) + maxY) / 2);
            nord.CentroNordZ = 0;
        });
}

void RuotaNordG(NordEvs& nord, const VistaEvs& vista)
{
    PassOver(
        [&]
        {
            SlicePoint c;
            c.X = nord.CentroNordX;
            c.Y = nord.CentroNordY;
            c.Z = nord.CentroNordZ;
            for (std::size_t i = 1; i <= 18; ++i)
            {
                // Turns about different axes do not commute, so the order X, Y, Z matters.
                // Starting from NordG each time keeps rounding from building up over many views.
                nord.NordGRuotato[i] = RuotaZ(
                    RuotaY(RuotaX(nord.NordG[i], c, vista.Theta), c, vista.Gamma), c, vista.Phi);
            }
        });
}

void ProiettaNordG(NordEvs& nord, const VistaEvs& vista)
{
    PassOver(
        [&]
        {
            for (std::size_t i = 1; i <= 18; ++i)
            {
                // The turned Y is depth and is dropped; X gives the column and Z the row.
                const SlicePoint& r = nord.NordGRuotato[i];
                nord.NordGPixel[i].X = ValoreInPixel(vista.FinestraXMin, vista.FinestraXMax, r.X,
                                                     vista.PixelSinistra, vista.PixelDestra);
                nord.NordGPixel[i].Y = ValoreInPixel(vista.FinestraZMin, vista.FinestraZMax, r.Z,
                                                     vista.PixelAlto, vista.PixelBasso);
            }
        });
}

void DisegnaNordG(Picture& treDpic, NordEvs& nord, const VistaEvs& vista)
{
    PassOver(
        [&]
        {
            RuotaNordG(nord, vista);
            ProiettaNordG(nord, vista);
            treDpic.SetForeColor(kBluScuro);
            treDpic.SetFillColor(kBluScuro);
            treDpic.SetFillStyle(FillStyle::Solid);
            std::vector<UserPoint> points;
            for (std::size_t i = 1; i <= 18; ++i)
            {
                points.push_back({static_cast<double>(nord.NordGPixel[i].X),
                                  static_cast<double>(nord.NordGPixel[i].Y)});
            }
            treDpic.Polyline(points);
        });
}

std::string EtichettaAngolo(const AssiEvs& assi, std::int16_t k)
{
    const SlicePoint& v = assi.VerticiScatola.at(static_cast<std::size_t>(k));
    // The origin is added in double, because a single near 5,000,000 moves in steps of 0.5.
    const auto testo = [](float coordinate, double origine)
    { return FormatPattern(CheckFinite(static_cast<double>(coordinate) + origine), "###0.#"); };
    return " (" + testo(v.X, assi.OrigineX) + ";" + testo(v.Y, assi.OrigineY) + ";" +
           testo(v.Z, assi.OrigineZ) + ") ";
}

void DisegnaLBL_Convex(Picture& treDpic, const AssiEvs& assi, const VistaEvs& vista,
                       Proiezione modo)
{
    const ParametriProiezione parametri = ParametriScatola(vista, modo);
    // The corners that project, compacted from index 1; a corner beyond the pixel range is
    // left out of the outline and gets no label.
    std::vector<PuntoPixel> p(1);
    std::vector<std::int16_t> angoli(1);
    for (std::int16_t k = 1; k <= 8; ++k)
    {
        PuntoPixel pixel;
        if (PassOver(
                [&]
                { ProiettaPunto(pixel, assi.VerticiScatolaRuotati[std::size_t(k)], parametri); }))
        {
            // Both lists grow together, so one index serves both: if corner 1 fails to project,
            // p[1] and angoli[1] both stand for corner 2.
            p.push_back(pixel);
            angoli.push_back(k);
        }
    }
    const auto n = static_cast<std::int16_t>(p.size() - 1);
    if (n < 1)
    {
        return;
    }
    std::vector<std::int16_t> h;
    InviluppoConvesso(p, n, h);
    const std::int64_t ym = MezzoInviluppo(p, h);
    // h[0] holds the number of outline points; the entries after it are indices into p, not box
    // corner numbers.
    const int count = h[0];
    for (int k = 1; k <= count; ++k)
    {
        const auto c = static_cast<std::size_t>(h[static_cast<std::size_t>(k)]);
        PassOver(
            [&]
            {
                const std::string label = EtichettaAngolo(assi, angoli[c]);
                const double w = treDpic.TextWidth(label);
                // Tests where a label written to the right would end. For a corner at column 200
                // and a width of 80 that is 280; if this is not outside the outline, the text
                // starts at 120 and ends at the corner.
                const PuntoPixel prova{ToInt32(p[c].X + RoundHalfEven(w)), p[c].Y};
                const bool fuori = PuntoInPoligono(prova, p, h) == -1;
                treDpic.SetCurrentX(fuori ? p[c].X : p[c].X - w);
                // Pixel rows grow downwards, so a corner at or above the middle row has its text
                // lifted by the text height.
                treDpic.SetCurrentY(p[c].Y <= ym ? p[c].Y - treDpic.TextHeight(label) : p[c].Y);
                treDpic.Print(label);
            });
    }
}

} // namespace resivo
