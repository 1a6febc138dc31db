#include "marine/MarineAnalysis.h"

#include "common/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace resivo
{

namespace
{

// 2 pi as the factor has always been written.
constexpr double kTwoPi = 6.2832;
constexpr const char* kBadGpsWarning = "Some Data have incorrect GPS position";

// x, or 0 when it is not finite.
double FiniteOrZero(double x)
{
    return std::isfinite(x) ? x : 0.0;
}

// x as a single, or 0 when it is not finite or beyond the single range.
float SingleOrZero(double x)
{
    if (!std::isfinite(x) || std::abs(x) > std::numeric_limits<float>::max())
    {
        return 0.0f;
    }
    return static_cast<float>(x);
}

bool HasPosition(const DatoMisura& d)
{
    return d.Latitudine != 0.0 && d.Longitudine != 0.0;
}

// One term of the factor's sum: 1 / distance, or nothing for a zero distance.
float Reciprocal(float from, float to)
{
    const float distance = from != to ? std::abs(from - to) : 0.0f;
    return distance > 0.0f ? 1.0f / distance : 0.0f;
}

// Reads a position (and the values the analysis keeps) that is not finite as 0, so that no
// NaN or infinity reaches the extremes, the track or the scene.
void ClearNonFinite(DatoMisura& d)
{
    d.Latitudine = FiniteOrZero(d.Latitudine);
    d.Longitudine = FiniteOrZero(d.Longitudine);
    d.UTMx = FiniteOrZero(d.UTMx);
    d.UTMy = FiniteOrZero(d.UTMy);
    d.Profondita = SingleOrZero(d.Profondita);
    for (float& rho : d.RhoCanale)
    {
        rho = SingleOrZero(rho);
    }
}

// Each channel's apparent resistivity from its two readings, where both currents are
// non-zero; otherwise the stored value stays.
void Resistivities(const MarineState& state, DatoMisura& d)
{
    if (d.Corrente1 == 0.0f || d.Corrente2 == 0.0f)
    {
        return;
    }
    for (int c = 1; c <= kMarineChannels; ++c)
    {
        const double rho = (static_cast<double>(d.Tensione1[c]) / d.Corrente1 +
                            static_cast<double>(d.Tensione2[c]) / d.Corrente2) *
                           state.FattoreK[c] / 2.0;
        d.RhoCanale[c] = SingleOrZero(rho);
    }
}

// Converts one datum through the converter: from UTM when those are the master coordinates,
// else from latitude and longitude. The text form is the plain one, read back by the
// leading-number rule.
void Convert(MarineState& state, DatoMisura& d)
{
    MarineGeoGeo& geo = *state.ConvertitoreGeo;
    if (state.PosizioniUTM)
    {
        // A zero easting or northing is no fix: (0, 0) metres is not converted.
        if (d.UTMx == 0.0 || d.UTMy == 0.0)
        {
            d.Latitudine = 0.0;
            d.Longitudine = 0.0;
            return;
        }
        geo.SetUTMy(d.UTMy);
        geo.SetUTMx(d.UTMx);
        geo.UTM2Geo();
        d.Latitudine = FiniteOrZero(LeadingNumber(geo.Lat()));
        d.Longitudine = FiniteOrZero(LeadingNumber(geo.Lon()));
        return;
    }
    geo.SetLat(PlainText(d.Latitudine));
    geo.SetLon(PlainText(d.Longitudine));
    geo.Geo2UTM();
    d.UTMy = FiniteOrZero(geo.UTMy());
    d.UTMx = FiniteOrZero(geo.UTMx());
}

ScenePoint TrackPoint(const MarineState& state, const DatoMisura& d)
{
    return {SingleOrZero(d.UTMx - state.CentroX + state.TraslazioneEstDati),
            SingleOrZero(d.UTMy - state.CentroY + state.TraslazioneNordDati), 0.0f, d.Profondita};
}

// Places the data p + 1 .. n - 1 on the straight line between the good data p and n, and
// shifts their electrode positions along the cable by their share of the distance.
void Interpolate(MarineState& state, std::int32_t p, std::int32_t n)
{
    const DatoMisura& from = state.Dati[p];
    const DatoMisura& to = state.Dati[n];
    const double d = std::hypot(to.UTMx - from.UTMx, to.UTMy - from.UTMy);
    const double span = static_cast<double>(n) - p;
    for (std::int32_t k = p + 1; k < n; ++k)
    {
        DatoMisura& datum = state.Dati[k];
        const double f = (k - p) / span;
        datum.UTMx = from.UTMx + f * (to.UTMx - from.UTMx);
        datum.UTMy = from.UTMy + f * (to.UTMy - from.UTMy);
        const double s = (k - p) * d / span;
        datum.XA = SingleOrZero(from.XA + s);
        datum.XB = SingleOrZero(from.XB + s);
        for (int e = 1; e <= kMarineChannels + 1; ++e)
        {
            datum.XPotenziale[e] = SingleOrZero(from.XPotenziale[e] + s);
        }
        state.Traiettoria[k] = TrackPoint(state, datum);
    }
}

// Treats data without a position by the bad-GPS option and lays the track points of the good
// ones. Under "Interpolate bad GPS" a run with no good datum on one side is skipped.
void TreatBadPositions(MarineState& state, std::int32_t count)
{
    std::int32_t i = 1;
    while (i <= count)
    {
        DatoMisura& d = state.Dati[i];
        if (HasPosition(d))
        {
            state.Traiettoria[i] = TrackPoint(state, d);
            ++i;
            continue;
        }
        if (state.NessunFiltroGPS)
        {
            state.InfoLbl = {kBadGpsWarning, true};
        }
        else if (state.SaltaGPSErrati)
        {
            d.Scartato = true;
        }
        else if (state.InterpolaGPSErrati)
        {
            std::int32_t p = i - 1;
            while (p >= 1 && !HasPosition(state.Dati[p]))
            {
                --p;
            }
            std::int32_t n = i + 1;
            while (n <= count && !HasPosition(state.Dati[n]))
            {
                ++n;
            }
            if (p >= 1 && n <= count)
            {
                Interpolate(state, p, n);
                i = n;
                continue;
            }
            d.Scartato = true;
        }
        ++i;
    }
}

} // namespace

float FattoreGeometricoLinea(float a, float b, float m, float n)
{
    float s = 0.0f;
    s = s + Reciprocal(a, m);
    s = s - Reciprocal(a, n);
    s = s - Reciprocal(b, m);
    s = s + Reciprocal(b, n);
    if (s == 0.0f)
    {
        return 0.0f;
    }
    return SingleOrZero(kTwoPi / s);
}

void AnalisiFile(MarineState& state, MarineScene& scene)
{
    const std::int32_t count = std::min<std::int32_t>(
        state.NumDati, static_cast<std::int32_t>(std::max<std::ptrdiff_t>(state.Dati.Upper(), 0)));
    if (count <= 0)
    {
        return;
    }
    for (int j = 1; j <= kMarineChannels; ++j)
    {
        state.FattoreK[j] =
            FattoreGeometricoLinea(state.PosizioniCavo[kCableC1], state.PosizioniCavo[kCableC2],
                                   state.PosizioniCavo[j], state.PosizioniCavo[j + 1]);
    }

    for (std::int32_t i = 1; i <= count; ++i)
    {
        ClearNonFinite(state.Dati[i]);
    }
    std::int32_t first = count;
    for (std::int32_t i = 1; i <= count; ++i)
    {
        if (HasPosition(state.Dati[i]))
        {
            first = i;
            break;
        }
    }
    state.MinProfondita = state.MaxProfondita = state.Dati[first].Profondita;

    // The position extremes are seeded by the first datum that has a position after its
    // conversion (datum 1 when none has one), so that a missing fix never widens them.
    bool seeded = false;
    for (std::int32_t i = 1; i <= count; ++i)
    {
        DatoMisura& d = state.Dati[i];
        state.MinProfondita = std::min(state.MinProfondita, d.Profondita);
        state.MaxProfondita = std::max(state.MaxProfondita, d.Profondita);

        Resistivities(state, d);
        if (i == 1)
        {
            state.MinDati = state.MaxDati = d.RhoCanale[1];
        }
        for (int c = 1; c <= kMarineChannels; ++c)
        {
            state.MinDati = std::min(state.MinDati, d.RhoCanale[c]);
            state.MaxDati = std::max(state.MaxDati, d.RhoCanale[c]);
        }

        Convert(state, d);
        d.UTMxEstratto = d.UTMx;
        d.UTMyEstratto = d.UTMy;
        d.Scartato = false;

        const bool hasPosition = HasPosition(d);
        if (i == 1 || (hasPosition && !seeded))
        {
            state.MinUTMx = state.MaxUTMx = d.UTMx;
            state.MinUTMy = state.MaxUTMy = d.UTMy;
            seeded = hasPosition;
        }
        else if (hasPosition)
        {
            state.MinUTMx = std::min(state.MinUTMx, d.UTMx);
            state.MaxUTMx = std::max(state.MaxUTMx, d.UTMx);
            state.MinUTMy = std::min(state.MinUTMy, d.UTMy);
            state.MaxUTMy = std::max(state.MaxUTMy, d.UTMy);
        }
    }

    state.PosizioniUTM = true;
    state.CentroX = SingleOrZero((state.MaxUTMx + state.MinUTMx) / 2.0);
    state.CentroY = SingleOrZero((state.MaxUTMy + state.MinUTMy) / 2.0);
    state.MetaProfondita = state.MaxProfondita / 2.0f;
    state.EstensioneY = FiniteOrZero(state.MaxUTMy - state.MinUTMy);
    state.EstensioneX = FiniteOrZero(state.MaxUTMx - state.MinUTMx);

    state.Traiettoria.Redim(1, count);
    TreatBadPositions(state, count);

    double sum = 0.0;
    state.Dati[1].DistanzaProgressiva = 0.0;
    for (std::int32_t i = 2; i <= count; ++i)
    {
        const ScenePoint& a = state.Traiettoria[i - 1];
        const ScenePoint& b = state.Traiettoria[i];
        const double step =
            std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
        sum += step;
        state.Dati[i].DistanzaProgressiva = state.Dati[i - 1].DistanzaProgressiva + step;
    }
    state.PassoMedioDati = count > 1 ? SingleOrZero(sum / (count - 1)) : 0.0f;

    state.CentroScena = {};

    scene.ImpostaFinestra();
    scene.GeneraContorno();
    scene.GeneraEchoSounder();
    scene.GeneraNordG();
    scene.AggiornaZoom();
    scene.GeneraGPS();
    scene.GeneraGPSD();
    scene.UnloadDataLabels();
    scene.UnloadGpsLabels();
}

} // namespace resivo
