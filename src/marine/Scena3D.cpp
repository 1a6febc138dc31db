#include "marine/Scena3D.h"

#include "common/ColourTable.h"
#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "marine/MarineAnalysis.h"
#include "marine/ScalaColori3D.h"
#include "view3d/Routine3D.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

namespace resivo
{

namespace
{

constexpr Colour kBianco = 0xFFFFFF;
constexpr Colour kNero = 0;
constexpr Colour kRosso = 255;
constexpr Colour kBluScuro = 128 * 65536;
constexpr Colour kVerdeScuro = 128 * 256;
// Share of a cell's colour seen edge-on.
constexpr float kAmbiente = 0.3f;

// The design of the north arrow on a grid whose y grows downwards.
constexpr std::array<std::array<int, 2>, 18> kNordDisegno{{{12, 13},
                                                           {12, 9},
                                                           {17, 4},
                                                           {22, 9},
                                                           {22, 32},
                                                           {17, 27},
                                                           {12, 32},
                                                           {12, 13},
                                                           {13, 13},
                                                           {21, 21},
                                                           {21, 13},
                                                           {22, 13},
                                                           {22, 23},
                                                           {21, 23},
                                                           {13, 15},
                                                           {13, 23},
                                                           {12, 23},
                                                           {12, 13}}};

// How many data the scene objects may use: the count held, within what the arrays hold.
std::int32_t CountDati(const MarineState& state)
{
    const auto held = std::min<std::ptrdiff_t>(state.Dati.Upper(), state.Traiettoria.Upper());
    return std::max<std::int32_t>(
        0, std::min<std::int32_t>(state.NumDati, static_cast<std::int32_t>(held)));
}

std::int32_t CountGps(const MarineState& state)
{
    return std::max<std::int32_t>(
        0, std::min<std::int32_t>(state.NumGPS, static_cast<std::int32_t>(std::max<std::ptrdiff_t>(
                                                    state.GPSEsterno.Upper(), 0))));
}

float Singolo(double x)
{
    return ToSingle(x);
}

std::string DepthToolTip(const MarineState& state, std::int32_t i)
{
    const DatoMisura& d = state.Dati[i];
    return "File." + PlainText(d.NumeroFile) + " Data. " + PlainText(i) + " Lg." +
           FormatPattern(d.Longitudine, "###00.######") + " Lt." +
           FormatPattern(d.Latitudine, "###00.######") + " Dpt. " +
           FormatPattern(d.Profondita, "###0.##");
}

struct Punto2
{
    double x = 0.0;
    double y = 0.0;
};

} // namespace

std::int32_t PoolMarcatori::TagCount() const
{
    const double n = LeadingNumber(Tag);
    return n >= 1.0 && n <= 2147483647.0 ? static_cast<std::int32_t>(n) : 0;
}

void PoolMarcatori::Crea(std::int32_t i)
{
    while (Count() < i)
    {
        Elementi.push_back(Marcatore{0, 0, false, ForeColor, {}});
    }
}

void PoolMarcatori::Scarica()
{
    Elementi.resize(1);
    Tag.clear();
}

void PoolMarcatori::Centra(std::int32_t i, const PixelPoint& p)
{
    if (Marcatore* m = Elemento(i))
    {
        m->Left = p.X - Width / 2;
        m->Top = p.Y - Height / 2;
    }
}

void PoolMarcatori::Nascondi(std::int32_t n)
{
    for (std::int32_t i = 1; i <= std::min(n, Count()); ++i)
    {
        Elementi[static_cast<std::size_t>(i)].Visible = false;
    }
}

Marcatore* PoolMarcatori::Elemento(std::int32_t i)
{
    if (i < 1 || i > Count())
    {
        return nullptr;
    }
    return &Elementi[static_cast<std::size_t>(i)];
}

Scena3D::Scena3D(MarineState& state, Picture& picture) : state_(state), picture_(picture)
{
    CreaScalaColore(state_.ColoriScala);
    ptlbl = {"+", kNero, 6, 13, {}, {Marcatore{}}};
    dptlbl = {"x", kNero, 5, 13, {}, {Marcatore{}}};
    gpslbl = {"o", Rgb(255, 128, 0), 6, 13, {}, {Marcatore{}}};
    // A filled round dot.
    CableLbl = {"\u25CF", Rgb(0, 255, 0), 10, 12, {}, {Marcatore{}}};
    CableLbl.Crea(kCableElectrodes);
    CableLbl.Tag = "13";
    CavoG.assign(kCableElectrodes + 1, {});
    CavoGRuotato.assign(kCableElectrodes + 1, {});
    CavoGProiettato.assign(kCableElectrodes + 1, {});
}

void Scena3D::ImpostaArea(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin,
                          std::int32_t yMax)
{
    View.PixelXMin = xMin;
    View.PixelXMax = xMax;
    View.PixelYMin = yMin;
    View.PixelYMax = yMax;
}

void Scena3D::CaselleVistaIniziali()
{
    const VistaScena load;
    View.Thetatxt = load.Thetatxt;
    View.GammaTxt = load.GammaTxt;
    View.Phitxt = load.Phitxt;
    View.Zoomtxt = load.Zoomtxt;
}

void Scena3D::ImpostaFinestra()
{
    resivo::ImpostaFinestra(state_, View);
}

void Scena3D::AggiornaZoom()
{
    resivo::AggiornaZoom(state_, View);
}

void Scena3D::Ruota(const std::vector<ScenePoint>& from, std::vector<ScenePoint>& to,
                    const ScenePoint& centre)
{
    to.resize(from.size());
    for (std::size_t i = 1; i < from.size(); ++i)
    {
        to[i] = RuotaPunto(state_, from[i], centre);
    }
}

void Scena3D::Proietta(const std::vector<ScenePoint>& from, std::vector<PixelPoint>& to)
{
    to.resize(from.size());
    if (from.size() > 1)
    {
        ProiettaPunti(View, from, to, 1, from.size() - 1);
    }
}

void Scena3D::Polilinea(const std::vector<PixelPoint>& points, Colour colour)
{
    picture_.SetFillStyle(FillStyle::Solid);
    picture_.SetForeColor(colour);
    picture_.SetFillColor(colour);
    std::vector<UserPoint> line;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        line.push_back({static_cast<double>(points[i].X), static_cast<double>(points[i].Y)});
    }
    if (line.size() >= 2)
    {
        picture_.Polyline(line);
    }
}

void Scena3D::Bianco()
{
    picture_.Box(View.PixelXMin, View.PixelYMin, View.PixelXMax, View.PixelYMax, kBianco, true);
}

void Scena3D::GeneraNordG()
{
    NordG.assign(19, {});
    NordGRuotato.assign(19, {});
    NordGProiettato.assign(19, {});
    for (std::size_t i = 1; i <= 18; ++i)
    {
        NordG[i].x = static_cast<float>(kNordDisegno[i - 1][0]);
        NordG[i].y = static_cast<float>(kNordDisegno[i - 1][1]);
    }
    PassOver(
        [&]
        {
            const double s = View.DimensioneScena;
            for (std::size_t i = 1; i <= 18; ++i)
            {
                const double x = NordG[i].x;
                const double y = NordG[i].y;
                NordG[i].x = Singolo((x - 17.0) * state_.EstensioneX / 200.0 - 0.75 * s);
                NordG[i].y = Singolo(-0.85 * s - (y - 17.0) * state_.EstensioneY / 200.0);
            }
            float minX = NordG[1].x, maxX = NordG[1].x, minY = NordG[1].y, maxY = NordG[1].y;
            for (std::size_t i = 2; i <= 18; ++i)
            {
                minX = std::min(minX, NordG[i].x);
                maxX = std::max(maxX, NordG[i].x);
                minY = std::min(minY, NordG[i].y);
                maxY = std::max(maxY, NordG[i].y);
            }
            CentroNordG = {Singolo((static_cast<double>(minX) + maxX) / 2.0),
                           Singolo((static_cast<double>(minY) + maxY) / 2.0), 0.0f, 0.0f};
        });
}

void Scena3D::GeneraContorno()
{
    const std::int32_t n = CountDati(state_);
    const auto size = static_cast<std::size_t>(2 * n + 2);
    Contorno.assign(size, {});
    ContornoRuotato.assign(size, {});
    ContornoProiettato.assign(size, {});
    if (n < 1)
    {
        return;
    }
    const float d = static_cast<float>(state_.NumCanali) * state_.PassoMedioDati;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const ScenePoint& t = state_.Traiettoria[i];
        const ScenePoint& back = state_.Traiettoria[n + 1 - i];
        Contorno[static_cast<std::size_t>(i)] = {t.x, t.y, t.z, 0.0f};
        Contorno[static_cast<std::size_t>(n + i)] = {back.x, back.y, back.z - d, 0.0f};
    }
    const ScenePoint& first = state_.Traiettoria[1];
    Contorno[static_cast<std::size_t>(2 * n + 1)] = {first.x, first.y, first.z, 0.0f};
}

void Scena3D::GeneraEchoSounder()
{
    const std::int32_t n = CountDati(state_);
    const auto size = static_cast<std::size_t>(2 * n + 2);
    EchoSounder.assign(size, {});
    EchoSounderRuotato.assign(size, {});
    EchoSounderProiettato.assign(size, {});
    if (n < 1)
    {
        return;
    }
    PassOver(
        [&]
        {
            const double f = state_.PassoMedioDati;
            const auto depth = [&](const ScenePoint& t)
            { return Singolo(-std::abs(static_cast<double>(t.w)) * f); };
            for (std::int32_t i = 1; i <= n; ++i)
            {
                const ScenePoint& t = state_.Traiettoria[i];
                const ScenePoint& back = state_.Traiettoria[n + 1 - i];
                EchoSounder[static_cast<std::size_t>(i)] = {
                    Singolo(static_cast<double>(t.x) + TraslazioneEstProfondita),
                    Singolo(static_cast<double>(t.y) + TraslazioneNordProfondita), depth(t), 0.0f};
                EchoSounder[static_cast<std::size_t>(n + i)] = {back.x, back.y, depth(back), 0.0f};
            }
            const ScenePoint& first = state_.Traiettoria[1];
            EchoSounder[static_cast<std::size_t>(2 * n + 1)] = {first.x, first.y, depth(first),
                                                                0.0f};
        });
}

void Scena3D::GeneraGPS()
{
    GeneraPuntiGPS(GPS, GPSRuotato, GPSProiettato, false);
}

void Scena3D::GeneraGPSD()
{
    GeneraPuntiGPS(GPSD, GPSDRuotato, GPSDProiettato, true);
}

void Scena3D::GeneraPuntiGPS(std::vector<ScenePoint>& points, std::vector<ScenePoint>& rotated,
                             std::vector<PixelPoint>& projected, bool depth)
{
    const std::int32_t n = CountGps(state_);
    points.assign(static_cast<std::size_t>(n + 1), {});
    rotated.assign(points.size(), {});
    projected.assign(points.size(), {});
    PassOver(
        [&]
        {
            for (std::int32_t i = 1; i <= n; ++i)
            {
                const DatoGPS& g = state_.GPSEsterno[i];
                // The depth keeps the sign the file gives it.
                const double z =
                    depth ? static_cast<double>(state_.PassoMedioDati) * g.Profondita : 0.0;
                points[static_cast<std::size_t>(i)] = {Singolo(g.UTMx - state_.CentroX),
                                                       Singolo(g.UTMy - state_.CentroY), Singolo(z),
                                                       0.0f};
            }
        });
}

void Scena3D::CreaFourArray()
{
    const std::int32_t n = std::max<std::int32_t>(
        0, std::min<std::int32_t>(
               state_.NumDati,
               static_cast<std::int32_t>(std::max<std::ptrdiff_t>(state_.Dati.Upper(), 0))));
    NumQuadrilateri = 10 * static_cast<std::int64_t>(n);
    FourArray.assign(static_cast<std::size_t>(NumQuadrilateri + 1), {});
    FourArrayRuotato.assign(FourArray.size(), {});
    std::int64_t last = 0;
    const bool built = PassOver(
        [&]
        {
            const auto own = [&](std::int32_t d) {
                return Punto2{state_.Dati[d].UTMx, state_.Dati[d].UTMy};
            };
            const auto mid = [&](std::int32_t a, std::int32_t b)
            {
                return Punto2{(state_.Dati[a].UTMx + state_.Dati[b].UTMx) / 2.0,
                              (state_.Dati[a].UTMy + state_.Dati[b].UTMy) / 2.0};
            };
            const auto file = [&](std::int32_t d) { return state_.Dati[d].NumeroFile; };
            const double p = state_.PassoMedioDati;
            for (std::int32_t i = 1; i <= n; ++i)
            {
                const DatoMisura& d = state_.Dati[i];
                if (d.UTMy == 0.0 || d.UTMx == 0.0 || d.Scartato)
                {
                    continue;
                }
                Punto2 l;
                Punto2 r;
                if (n == 1)
                {
                    // A single datum has no neighbour: its column has no width.
                    l = r = own(1);
                }
                else if (i == 1)
                {
                    l = own(1);
                    r = mid(1, 2);
                }
                else if (i == n)
                {
                    l = mid(n - 1, n);
                    r = own(n);
                }
                else if (file(i - 1) == file(i + 1))
                {
                    l = mid(i - 1, i);
                    r = mid(i, i + 1);
                }
                else if (file(i - 1) == file(i))
                {
                    l = mid(i - 1, i);
                    r = own(i);
                }
                else
                {
                    l = own(i);
                    r = mid(i, i + 1);
                }
                const float lx = Singolo(l.x - state_.CentroX + state_.TraslazioneEstDati);
                const float ly = Singolo(l.y - state_.CentroY + state_.TraslazioneNordDati);
                const float rx = Singolo(r.x - state_.CentroX + state_.TraslazioneEstDati);
                const float ry = Singolo(r.y - state_.CentroY + state_.TraslazioneNordDati);
                for (int k = 1; k <= kMarineChannels; ++k)
                {
                    const std::int64_t q = (static_cast<std::int64_t>(i) - 1) * 10 + k;
                    const float top = -Singolo((k - 1) * p);
                    const float bottom = -Singolo(k * p);
                    const float w = d.RhoCanale[static_cast<std::size_t>(k)];
                    Quadrilatero& cell = FourArray[static_cast<std::size_t>(q)];
                    cell[1] = {lx, ly, top, w};
                    cell[2] = {rx, ry, top, w};
                    cell[3] = {rx, ry, bottom, w};
                    cell[4] = {lx, ly, bottom, w};
                    last = q;
                }
            }
        });
    if (!built)
    {
        return;
    }
    if (state_.MinScala == 0.0f && state_.MaxScala == 0.0f)
    {
        state_.MinScala = state_.MinDati;
        state_.MaxScala = state_.MaxDati;
    }
    NumQuadrilateri = last;
}

void Scena3D::RuotaFourArray()
{
    PassOver(
        [&]
        {
            FourArrayRuotato.resize(FourArray.size());
            for (std::int64_t q = 1; q <= NumQuadrilateri; ++q)
            {
                for (int j = 1; j <= 4; ++j)
                {
                    FourArrayRuotato[static_cast<std::size_t>(q)][j] = RuotaPunto(
                        state_, FourArray[static_cast<std::size_t>(q)][j], state_.CentroScena);
                }
            }
        });
}

void Scena3D::ProiettaFourArray()
{
    FourArrayProiettato.assign(static_cast<std::size_t>(NumQuadrilateri + 1), {});
    Proiettore proietta(View);
    PassOver(
        [&]
        {
            for (std::int64_t q = 1; q <= NumQuadrilateri; ++q)
            {
                for (int j = 1; j <= 4; ++j)
                {
                    FourArrayProiettato[static_cast<std::size_t>(q)][j] =
                        proietta(FourArrayRuotato[static_cast<std::size_t>(q)][j]);
                }
            }
        });
}

void Scena3D::DisegnaImmagineQ()
{
    PassOver(
        [&]
        {
            Bianco();
            if (static_cast<std::size_t>(NumQuadrilateri) >= FourArray.size())
            {
                NumQuadrilateri = 0;
            }
            RuotaFourArray();
            OrdinaPoligoni(FourArrayRuotato, 1, NumQuadrilateri);
            ProiettaFourArray();
            const ScenePoint luce{0.0f, 1.0f, 0.0f, 0.0f};
            for (std::int64_t q = 1; q <= NumQuadrilateri; ++q)
            {
                const Quadrilatero& cell = FourArrayRuotato[static_cast<std::size_t>(q)];
                ScenePoint c;
                c.x = (cell[1].x + cell[2].x + cell[3].x + cell[4].x) / 4.0f;
                c.y = (cell[1].y + cell[2].y + cell[3].y + cell[4].y) / 4.0f;
                c.z = (cell[1].z + cell[2].z + cell[3].z + cell[4].z) / 4.0f;
                const std::int32_t colour =
                    CreaColore(state_.ColoriScala, state_.MaxScala, state_.MinScala, cell[4].w);
                std::int16_t red = 0;
                std::int16_t green = 0;
                std::int16_t blue = 0;
                ScomponiRGB(colour, red, green, blue);
                const ScenePoint u{cell[1].x - c.x, cell[1].y - c.y, cell[1].z - c.z, 0.0f};
                const ScenePoint v{cell[2].x - c.x, cell[2].y - c.y, cell[2].z - c.z, 0.0f};
                const float s = CosenoAngolo(ProdottoVettoriale(u, v), luce);
                const float f = std::abs(s) * (1.0f - kAmbiente) + kAmbiente;
                const Colour shaded = Rgb(static_cast<int>(RoundHalfEven(red * f)),
                                          static_cast<int>(RoundHalfEven(green * f)),
                                          static_cast<int>(RoundHalfEven(blue * f)));
                picture_.SetFillStyle(FillStyle::Solid);
                picture_.SetFillColor(shaded);
                picture_.SetForeColor(shaded);
                const auto& corners = FourArrayProiettato[static_cast<std::size_t>(q)];
                picture_.PolygonPixels({corners[1], corners[2], corners[3], corners[4]});
            }
        });
    DisegnaTraiettoria();
    if (state_.MostraNord)
    {
        DisegnaNordG();
    }
    if (state_.MostraScalaColori)
    {
        DisegnaScalaColori3D(picture_, state_, static_cast<float>(picture_.ScaleHeight()),
                             static_cast<float>(picture_.ScaleWidth()));
    }
    if (state_.MostraProfondita)
    {
        DisegnaEchoSounder();
    }
    if (state_.MostraGPS2)
    {
        DisegnaGPS();
        DisegnaGpsDpt();
    }
}

void Scena3D::DisegnaTraiettoria()
{
    if (!state_.MostraElettrodi)
    {
        return;
    }
    PassOver(
        [&]
        {
            const std::int32_t n = CountDati(state_);
            std::vector<ScenePoint> track(static_cast<std::size_t>(n + 1));
            for (std::int32_t i = 1; i <= n; ++i)
            {
                track[static_cast<std::size_t>(i)] = state_.Traiettoria[i];
            }
            Ruota(track, TraiettoriaRuotata, state_.CentroScena);
            Proietta(TraiettoriaRuotata, TraiettoriaProiettata);
            const bool create = ptlbl.Tag.empty();
            for (std::int32_t i = 1; i <= n; ++i)
            {
                if (create)
                {
                    ptlbl.Crea(i);
                    dptlbl.Crea(i);
                }
                Marcatore* marker = ptlbl.Elemento(i);
                if (marker == nullptr)
                {
                    return;
                }
                ptlbl.Centra(i, TraiettoriaProiettata[static_cast<std::size_t>(i)]);
                marker->ToolTip = DatumToolTip(state_, i);
                marker->Visible = !state_.Dati[i].Scartato;
            }
            ptlbl.Tag = PlainText(n);
        });
}

void Scena3D::TraiettoriaNonVisibile()
{
    const std::int32_t n = ptlbl.TagCount();
    ptlbl.Nascondi(n);
    dptlbl.Nascondi(n);
}

void Scena3D::UnloadDataLabels()
{
    ptlbl.Scarica();
    dptlbl.Scarica();
}

void Scena3D::UnloadGpsLabels()
{
    gpslbl.Scarica();
}

void Scena3D::GpsNonVisibile()
{
    gpslbl.Nascondi(gpslbl.TagCount());
}

void Scena3D::DisegnaGPS()
{
    PassOver(
        [&]
        {
            const std::int32_t last = std::min<std::int32_t>(
                static_cast<std::int32_t>(std::max<std::ptrdiff_t>(state_.GPSEsterno.Upper(), 0)),
                static_cast<std::int32_t>(GPS.size()) - 1);
            if (last < 1)
            {
                return;
            }
            Ruota(GPS, GPSRuotato, state_.CentroScena);
            Proietta(GPSRuotato, GPSProiettato);
            const std::int32_t count = gpslbl.TagCount();
            for (std::int32_t i = 1; i <= last; ++i)
            {
                if (i > count)
                {
                    gpslbl.Crea(i);
                }
                gpslbl.Centra(i, GPSProiettato[static_cast<std::size_t>(i)]);
                Marcatore* marker = gpslbl.Elemento(i);
                marker->ToolTip = GpsToolTip(state_, i);
                marker->Visible = true;
            }
            gpslbl.Tag = PlainText(last);
        });
}

void Scena3D::DisegnaGpsDpt()
{
    if (GPSD.size() < 2)
    {
        return;
    }
    Ruota(GPSD, GPSDRuotato, state_.CentroScena);
    Proietta(GPSDRuotato, GPSDProiettato);
    Polilinea(GPSDProiettato, kBluScuro);
}

void Scena3D::DisegnaNordG()
{
    if (NordG.size() < 19)
    {
        return;
    }
    Ruota(NordG, NordGRuotato, CentroNordG);
    NordGProiettato.resize(NordG.size());
    PassOver(
        [&]
        {
            // Always orthographic through the world window: the zoom leaves the arrow.
            for (std::size_t i = 1; i <= 18; ++i)
            {
                const ScenePoint& r = NordGRuotato[i];
                NordGProiettato[i] = {
                    ValoreInPixelV(Singolo(View.FinestraXMin), Singolo(View.FinestraXMax), r.x,
                                   View.PixelXMin, View.PixelXMax),
                    ValoreInPixelV2(Singolo(View.FinestraYMin), Singolo(View.FinestraYMax), r.z,
                                    View.PixelYMin, View.PixelYMax)};
            }
        });
    Polilinea(NordGProiettato, kBluScuro);
}

void Scena3D::DisegnaContorno()
{
    Bianco();
    Ruota(Contorno, ContornoRuotato, state_.CentroScena);
    Proietta(ContornoRuotato, ContornoProiettato);
    Polilinea(ContornoProiettato, kVerdeScuro);
}

void Scena3D::DisegnaEchoSounder()
{
    const std::int32_t n = std::min<std::int32_t>(
        CountDati(state_), static_cast<std::int32_t>(EchoSounder.size() / 2) - 1);
    if (n < 1)
    {
        return;
    }
    Ruota(EchoSounder, EchoSounderRuotato, state_.CentroScena);
    Proietta(EchoSounderRuotato, EchoSounderProiettato);
    Polilinea(EchoSounderProiettato, kBluScuro);
    PassOver(
        [&]
        {
            for (std::int32_t i = 1; i <= n; ++i)
            {
                Marcatore* marker = dptlbl.Elemento(i);
                if (marker == nullptr)
                {
                    return;
                }
                dptlbl.Centra(i, EchoSounderProiettato[static_cast<std::size_t>(i)]);
                marker->ToolTip = DepthToolTip(state_, i);
                marker->Visible = !state_.Dati[i].Scartato;
            }
        });
}

void Scena3D::DepthNonVisibile()
{
    dptlbl.Nascondi(ptlbl.TagCount());
}

void Scena3D::GeneraCavoG(double utx, double uty, double tanx, bool flagy)
{
    PassOver(
        [&]
        {
            for (int k = 1; k <= kCableElectrodes; ++k)
            {
                const double d = state_.PosizioniCavoCentrate[static_cast<std::size_t>(k)];
                ScenePoint& p = CavoG[static_cast<std::size_t>(k)];
                if (flagy)
                {
                    p.x = Singolo(utx - state_.CentroX);
                    p.y = Singolo(d + uty - state_.CentroY);
                }
                else
                {
                    const double s = std::sqrt(tanx * tanx + 1.0);
                    const double sn = tanx / s;
                    const double cs = std::sqrt(1.0 - sn * sn);
                    p.x = Singolo(d * cs + utx - state_.CentroX);
                    p.y = Singolo(d * sn + uty - state_.CentroY);
                }
                p.z = 0.0f;
            }
        });
}

void Scena3D::RuotaCavoG()
{
    Ruota(CavoG, CavoGRuotato, state_.CentroScena);
}

void Scena3D::ProiettaCavoG()
{
    Proietta(CavoGRuotato, CavoGProiettato);
}

void Scena3D::DisegnaCavoG()
{
    for (int k = 1; k <= kCableElectrodes; ++k)
    {
        CableLbl.Centra(k, CavoGProiettato[static_cast<std::size_t>(k)]);
        if (Marcatore* marker = CableLbl.Elemento(k))
        {
            marker->ToolTip = " Electrode: " + PlainText(k);
            marker->Visible = true;
        }
    }
}

void Scena3D::CavoGNonVisibile()
{
    CableLbl.Nascondi(kCableElectrodes);
}

void Scena3D::NascondiEtichette()
{
    TraiettoriaNonVisibile();
    GpsNonVisibile();
    CavoGNonVisibile();
}

void Scena3D::SHcolour_Click()
{
    state_.MostraScalaColori = !state_.MostraScalaColori;
    DisegnaImmagineQ();
}

void Scena3D::SetRange_Click(Prompts& prompts)
{
    if (resivo::SetRange_Click(state_, prompts))
    {
        DisegnaImmagineQ();
    }
}

void Scena3D::SHNord_Click()
{
    state_.MostraNord = !state_.MostraNord;
    DisegnaImmagineQ();
}

void Scena3D::SH2ndGps_Click()
{
    state_.MostraGPS2 = !state_.MostraGPS2;
    if (!state_.MostraGPS2)
    {
        GpsNonVisibile();
    }
    DisegnaImmagineQ();
}

void Scena3D::SHdepth_Click()
{
    state_.MostraProfondita = !state_.MostraProfondita;
    if (!state_.MostraProfondita)
    {
        DepthNonVisibile();
    }
    DisegnaImmagineQ();
}

void Scena3D::SHelectrodes_Click()
{
    state_.MostraElettrodi = !state_.MostraElettrodi;
    if (!state_.MostraElettrodi)
    {
        TraiettoriaNonVisibile();
        CavoGNonVisibile();
    }
    DisegnaImmagineQ();
}

void Scena3D::SHtranslation_Click()
{
    state_.MostraPannelloTraslazione = !state_.MostraPannelloTraslazione;
    PannelliVisibili = state_.MostraPannelloTraslazione;
}

void Scena3D::ptlbl_MouseDown(std::int32_t index, int button, int shift, Prompts& prompts)
{
    if (button == static_cast<int>(MarkerButton::Right) && shift == 0)
    {
        return;
    }
    if (index < 1 || index > CountDati(state_))
    {
        return;
    }
    const TrackSlope slope = PendenzaTraccia(state_, index);
    GeneraCavoG(state_.Dati[index].UTMx, state_.Dati[index].UTMy, slope.Slope, slope.NorthSouth);
    RuotaCavoG();
    ProiettaCavoG();
    DisegnaCavoG();
    DefinisciConnessione(state_, index, static_cast<MarkerButton>(button), shift, prompts);
}

void Scena3D::ptlbl_MouseUp(int button)
{
    if (button == static_cast<int>(MarkerButton::Right))
    {
        CavoGNonVisibile();
    }
}

void Scena3D::Recolour(const SelectionStep& step)
{
    const auto paint = [&](const MarkerRef& ref, Colour colour)
    {
        PoolMarcatori& pool = ref.Kind == MarkerKind::Data ? ptlbl : gpslbl;
        if (Marcatore* marker = pool.Elemento(ref.Index))
        {
            marker->ForeColor = colour;
        }
    };
    for (const MarkerRef& ref : step.Cleared)
    {
        paint(ref, kNero);
    }
    for (const MarkerRef& ref : step.Red)
    {
        paint(ref, kRosso);
    }
}

SelectionStep Scena3D::ptlbl_Click(std::int32_t index)
{
    const SelectionStep step = PassoSelezione(state_, MarkerKind::Data, index);
    Recolour(step);
    return step;
}

SelectionStep Scena3D::gpslbl_Click(std::int32_t index)
{
    const SelectionStep step = PassoSelezione(state_, MarkerKind::Gps, index);
    Recolour(step);
    return step;
}

SelectionStep Scena3D::EstremoDigitato(const std::string& text)
{
    const SelectionStep step = EstremoDaTesto(state_, text);
    Recolour(step);
    return step;
}

SelectionStep Scena3D::EstremiDaiRiquadri(const std::string& first, const std::string& second)
{
    const SelectionStep step = SelezioneDaiRiquadri(state_, first, second);
    Recolour(step);
    return step;
}

void Scena3D::dptlbl_DblClick(std::int32_t index, Prompts& prompts)
{
    CorreggiProfondita(state_, index, prompts, *this);
}

namespace
{

double& Angolo(MarineState& state, int angle)
{
    return angle == 0 ? state.Theta : angle == 1 ? state.Gamma : state.Phi;
}

std::string& BoxOf(VistaScena& v, int angle)
{
    return angle == 0 ? v.Thetatxt : angle == 1 ? v.GammaTxt : v.Phitxt;
}

// The number at the start of a box's text, 0 when there is none; nothing for a number
// beyond the double range.
std::optional<double> Digitato(const std::string& text)
{
    try
    {
        const double value = LeadingNumber(text);
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    catch (const RuntimeError&)
    {
        return std::nullopt;
    }
}

} // namespace

void Scena3D::RuotaAngolo(int angle, int direction)
{
    double& a = Angolo(state_, angle);
    a = std::clamp(a + direction * kPiGreco / 180.0, -kPiGreco, kPiGreco);
    BoxOf(View, angle) = AngleText(a);
    NascondiEtichette();
    DisegnaImmagineQ();
}

void Scena3D::AngoloDigitato(int angle, const std::string& text)
{
    const std::optional<double> degrees = Digitato(text);
    if (!degrees)
    {
        return;
    }
    double& a = Angolo(state_, angle);
    a = std::clamp(*degrees * kPiGreco / 180.0, -kPiGreco, kPiGreco);
    BoxOf(View, angle) = AngleText(a);
    DisegnaImmagineQ();
}

void Scena3D::MaxZoomcmd_Click()
{
    PassoZoom(1);
}

void Scena3D::MinZoomcmd_Click()
{
    PassoZoom(-1);
}

void Scena3D::PassoZoom(int direction)
{
    const bool done = PassOver(
        [&]
        {
            // Each button holds only its own end: a dragged zoom beyond the other stays.
            const float e = ToSingle(Log(state_.Zoom) / std::log(10.0)) + 0.1f * direction;
            const float held = direction > 0 ? std::min(e, 1.0f) : std::max(e, -1.0f);
            state_.Zoom = ToSingle(std::pow(10.0, static_cast<double>(held)));
        });
    if (!done)
    {
        return;
    }
    View.Zoomtxt = FormatPattern(static_cast<float>(state_.Zoom), "##0.##");
    NascondiEtichette();
    AggiornaZoom();
    DisegnaImmagineQ();
}

void Scena3D::ZoomDigitato(const std::string& text)
{
    const std::optional<double> zoom = Digitato(text);
    if (!zoom)
    {
        return;
    }
    state_.Zoom = static_cast<float>(std::clamp(*zoom, 0.1, 10.0));
    View.Zoomtxt = FormatPattern(static_cast<float>(state_.Zoom), "##0.##");
    AggiornaZoom();
    DisegnaImmagineQ();
}

void Scena3D::TopViewCmd_Click()
{
    for (int angle = 0; angle <= 2; ++angle)
    {
        double& a = Angolo(state_, angle);
        a = angle == 0 ? kPiGreco / 2.0 : 0.0;
        BoxOf(View, angle) = AngleText(a);
    }
    state_.Zoom = 1.0;
    View.Zoomtxt = FormatPattern(1.0f, "##0.##");
    NascondiEtichette();
    ImpostaFinestra();
    AggiornaZoom();
    DisegnaImmagineQ();
}

void Scena3D::ResCmd_Click()
{
    ImpostaFinestra();
    AggiornaZoom();
    DisegnaImmagineQ();
    DisegnaTraiettoria();
}

void Scena3D::Oopt_Click()
{
    View.Opzione = Proiezione::Ortografica;
    NascondiEtichette();
    DisegnaImmagineQ();
}

void Scena3D::Popt_Click()
{
    View.Opzione = Proiezione::Prospettica;
    NascondiEtichette();
    ImpostaProspettiva(View);
    DisegnaImmagineQ();
}

void Scena3D::SaveCmd_Click(Prompts& prompts, const std::string& folder)
{
    namespace fs = std::filesystem;
    const auto pathOf = [&](std::int32_t n)
    {
        const std::string name = "img" + PlainText(n) + ".bmp";
        return folder.empty() ? fs::path(name) : fs::path(folder) / name;
    };
    // Earlier pictures are kept: the next number whose file does not exist is taken.
    std::error_code ec;
    do
    {
        if (NumeroImmagine == std::numeric_limits<std::int32_t>::max())
        {
            return;
        }
        ++NumeroImmagine;
    } while (fs::exists(pathOf(NumeroImmagine), ec));
    NomeImmagine = "img" + PlainText(NumeroImmagine);
    const std::string path = pathOf(NumeroImmagine).string();
    try
    {
        picture_.Save(path, ImageFormat::Bmp);
    }
    catch (const RuntimeError&)
    {
        prompts.MessageBox("Error Saving " + path, "");
    }
}

void Scena3D::StartDrag(float x, float y)
{
    View.XIniziale = x;
    View.YIniziale = y;
    View.ThetaIniziale = state_.Theta;
    View.PhiIniziale = state_.Phi;
    View.GammaIniziale = state_.Gamma;
}

void Scena3D::CoordPic_MouseDown(int button, int shift, float x, float y)
{
    if (View.Opzione == Proiezione::Prospettica && button == 1 && shift == 1)
    {
        CroceVisibile = true;
    }
    else if (button == 1 && shift == 2)
    {
        Puntatore = PuntatoreScena::Pan;
        NascondiEtichette();
        View.XIniziale = x;
        View.YIniziale = y;
    }
    else if (button == 1)
    {
        RotazioneInCorso = 1;
        StartDrag(x, y);
        NascondiEtichette();
        AggiornaZoom();
        CreaFourArray();
        DisegnaContorno();
    }
    else if (button == 2)
    {
        if (!PassOver([&]
                      { state_.LogZoomIniziale = ToSingle(Log(state_.Zoom) / std::log(10.0)); }))
        {
            return;
        }
        ZoomInCorso = 1;
        View.YInizialeZoom = y;
        StartDrag(x, y);
        NascondiEtichette();
        CreaFourArray();
        AggiornaZoom();
        DisegnaContorno();
    }
}

void Scena3D::CoordPic_MouseMove(int button, int shift, float x, float y)
{
    if (View.Opzione == Proiezione::Prospettica && button == 1 && shift == 1)
    {
        View.YlnX = static_cast<std::int32_t>(std::clamp(std::round(x), -1e9f, 1e9f));
        View.XlnY = static_cast<std::int32_t>(std::clamp(std::round(y), -1e9f, 1e9f));
        return;
    }
    if (button == 1 && shift == 2)
    {
        View.XCorrente = x;
        View.YCorrente = y;
        const bool panned = PassOver(
            [&]
            {
                const double w = static_cast<double>(View.PixelXMax) - View.PixelXMin;
                const double h = static_cast<double>(View.PixelYMax) - View.PixelYMin;
                const double s = View.DimensioneScena;
                const double dx = static_cast<double>(View.XCorrente) - View.XIniziale;
                const double dy = static_cast<double>(View.YCorrente) - View.YIniziale;
                const double xc = state_.CentroScena.x;
                const double yc = state_.CentroScena.z;
                const double half = 0.5 * s * Divide(w, h);
                const double shiftX = s * Divide(dx, w);
                const double shiftY = s * Divide(dy, h);
                View.FinestraXMin = xc - half - shiftX;
                View.FinestraXMax = xc + half - shiftX;
                View.FinestraYMin = yc - 0.5 * s - shiftY;
                View.FinestraYMax = yc + 0.5 * s - shiftY;
            });
        if (!panned)
        {
            return;
        }
        AggiornaZoom();
    }
    else if (button == 1)
    {
        View.XCorrente = x;
        View.YCorrente = y;
        if (shift == 0)
        {
            CalcolaThetaPhi(state_, View);
        }
    }
    else if (button == 2)
    {
        View.YCorrenteZoom = y;
        CalcolaZoom(state_, View);
        AggiornaZoom();
        Bianco();
    }
    else
    {
        return;
    }
    DisegnaContorno();
    if (state_.MostraNord)
    {
        DisegnaNordG();
    }
}

void Scena3D::CoordPic_MouseUp(int /*button*/, int shift, float /*x*/, float /*y*/)
{
    if (shift == 1 && View.Opzione == Proiezione::Prospettica)
    {
        ImpostaProspettiva(View);
    }
    else if (RotazioneInCorso == 1 || Puntatore == PuntatoreScena::Pan)
    {
        RotazioneInCorso = 0;
        DisegnaImmagineQ();
    }
    else if (ZoomInCorso == 1)
    {
        ZoomInCorso = 0;
        DisegnaImmagineQ();
    }
    Puntatore = PuntatoreScena::Croce;
    View.thetalbl.Visible = false;
    View.gammalbl.Visible = false;
    View.philbl.Visible = false;
    View.Zoomlbl.Visible = false;
    CroceVisibile = false;
}

void Scena3D::PassoTraslazione(bool depth, bool east, int step)
{
    if (depth)
    {
        float& shift = east ? TraslazioneEstProfondita : TraslazioneNordProfondita;
        shift = static_cast<float>(static_cast<double>(shift) + 0.1 * step);
        (east ? DTestTxt : DTnordTxt) = FormatPattern(shift, "####0.0");
        GeneraEchoSounder();
    }
    else
    {
        double& shift = east ? state_.TraslazioneEstDati : state_.TraslazioneNordDati;
        shift += 0.1 * step;
        (east ? TestTxt : TnordTxt) = FormatPattern(shift, "####0.0");
        CreaFourArray();
        AnalisiFile(state_, *this);
    }
    DisegnaImmagineQ();
}

void Scena3D::TraslazioneDigitata(bool depth, bool east, const std::string& text)
{
    (depth ? (east ? DTestTxt : DTnordTxt) : (east ? TestTxt : TnordTxt)) = text;
    const std::optional<double> value = Digitato(text);
    if (!value)
    {
        return;
    }
    if (depth)
    {
        float& shift = east ? TraslazioneEstProfondita : TraslazioneNordProfondita;
        if (!PassOver([&] { shift = ToSingle(*value); }))
        {
            return;
        }
        GeneraEchoSounder();
    }
    else
    {
        (east ? state_.TraslazioneEstDati : state_.TraslazioneNordDati) = *value;
        CreaFourArray();
        AnalisiFile(state_, *this);
    }
    DisegnaImmagineQ();
}

} // namespace resivo
