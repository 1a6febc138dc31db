#include "marine/MarineKml.h"

#include "common/NumberText.h"
#include "common/Numeric.h"
#include "export/KmlGoogle.h"
#include "marine/MarineFields.h"
#include "marine/ScalaColori3D.h"

#include <array>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

struct Place
{
    double x = 0.0;
    double y = 0.0;
};

// Sets the converter's format back when the export ends, whichever way it ends.
class FormatRestorer
{
public:
    explicit FormatRestorer(GeoGeo& geo) : geo_(geo), format_(geo.LatLonFormat()) {}
    ~FormatRestorer() { geo_.SetLatLonFormat(format_); }
    FormatRestorer(const FormatRestorer&) = delete;
    FormatRestorer& operator=(const FormatRestorer&) = delete;

private:
    GeoGeo& geo_;
    std::string format_;
};

// Whether datum n lends its true position to the edge that datum k shares with it: it exists,
// it came from k's file, it is not excluded and it has a true position. An edge towards any
// other neighbour would bridge two files or reach towards a position that is no fix.
bool SharesEdge(const MarineState& state, std::int32_t k, std::int32_t n)
{
    if (n < 1 || n > state.NumDati)
    {
        return false;
    }
    const DatoMisura& own = state.Dati[k];
    const DatoMisura& other = state.Dati[n];
    return other.NumeroFile == own.NumeroFile && !other.Scartato && other.UTMxEstratto != 0.0 &&
           other.UTMyEstratto != 0.0;
}

// The point of datum k's edge towards datum n: the midpoint of the two true positions, or k's
// own when n does not share the edge.
Place Towards(const MarineState& state, std::int32_t k, std::int32_t n)
{
    const DatoMisura& own = state.Dati[k];
    if (!SharesEdge(state, k, n))
    {
        return {own.UTMxEstratto, own.UTMyEstratto};
    }
    const DatoMisura& other = state.Dati[n];
    return {(own.UTMxEstratto + other.UTMxEstratto) / 2.0,
            (own.UTMyEstratto + other.UTMyEstratto) / 2.0};
}

// Longitude and latitude [decimal degrees] of a UTM point, as the converter writes them.
Place Geographic(GeoGeo& geo, const Place& utm)
{
    geo.SetUTMx(utm.x);
    geo.SetUTMy(utm.y);
    geo.UTM2Geo();
    return {TypedNumber(geo.Lon()), TypedNumber(geo.Lat())};
}

// Asks the zone of a converter that has none; false when the answer gives none.
bool ZoneGiven(GeoGeo& geo, Prompts& prompts)
{
    if (geo.UTMzone() != 0)
    {
        return true;
    }
    const std::string answer = prompts.InputBox("UTM Zone n.", "UTM Zone (1- 60)", "0");
    const double zone = TypedNumber(answer);
    if (answer.empty() || !(zone >= 1.0 && zone <= 60.0))
    {
        return false;
    }
    geo.SetUTMzone(static_cast<std::int16_t>(RoundHalfEven(zone)));
    return true;
}

void WriteData(MarineState& state, KmlGoogle& kml, std::int32_t first, std::int32_t last,
               double offZ)
{
    GeoGeo& geo = *state.ConvertitoreGeo;
    std::vector<KmlGoogle::Vertex> vertici(6, KmlGoogle::Vertex{});
    for (std::int32_t k = first; k <= last; ++k)
    {
        const DatoMisura& d = state.Dati[k];
        if (d.Scartato)
        {
            continue;
        }
        // Corners 1, 4 and 5 stand at `a`, 2 and 3 at `b`. A selection of one datum reaches
        // towards the datum after it, or before it when it is the last of all.
        Place a{d.UTMxEstratto, d.UTMyEstratto};
        Place b = a;
        if (k == first && (k < last || k < state.NumDati))
        {
            b = Towards(state, k, k + 1);
        }
        else if (k == last)
        {
            b = Towards(state, k, k - 1);
        }
        else
        {
            a = Towards(state, k, k - 1);
            b = Towards(state, k, k + 1);
        }
        const Place geoA = Geographic(geo, a);
        const Place geoB = Geographic(geo, b);
        const std::string where = "UTMx: " + FormatPattern(d.UTMxEstratto, "######0.0#") +
                                  " UTMy: " + FormatPattern(d.UTMyEstratto, "######0.0#") + " ";
        for (int j = 1; j <= kMarineChannels; ++j)
        {
            const float rho = d.RhoCanale[static_cast<std::size_t>(j)];
            const double top = offZ - (j - 1);
            const double bottom = offZ - j;
            vertici[1] = {0.0, geoA.x, geoA.y, top};
            vertici[2] = {0.0, geoB.x, geoB.y, top};
            vertici[3] = {0.0, geoB.x, geoB.y, bottom};
            vertici[4] = {0.0, geoA.x, geoA.y, bottom};
            vertici[5] = vertici[1];
            const std::string name = "n. " + std::to_string(k) + " - " + std::to_string(j);
            const std::string description = where + "Rho: " + FormatPattern(rho, "###0.0##") + " " +
                                            "Level: " + FormatPattern(j, "#0");
            kml.SetPolygon(5, vertici, vertici, name, description);
            kml.SetPolygonColour(
                CreaColore(state.ColoriScala, state.MaxScala, state.MinScala, rho));
            kml.PolygonToKml();
        }
    }
}

} // namespace

KmlOutcome SalvaKML(MarineState& state, const std::string& root, std::int32_t first,
                    std::int32_t last, Prompts& prompts)
{
    GeoGeo& geo = *state.ConvertitoreGeo;
    const FormatRestorer restorer(geo);
    geo.SetLatLonFormat("D.DDDD");
    if (!ZoneGiven(geo, prompts))
    {
        return KmlOutcome::NoZone;
    }
    const std::string offset = prompts.InputBox("Add vertical offset [m]", "OffSet Z", "0");
    const double offZ = offset.empty() ? 0.0 : TypedNumber(offset);

    if (!state.ScrittoreKml)
    {
        state.ScrittoreKml = std::make_unique<KmlGoogle>(KmlGoogle::Form::Marine);
    }
    KmlGoogle& kml = *state.ScrittoreKml;
    kml.SetFileName(root + ".kml");
    try
    {
        kml.OpenKml();
        kml.AltitudeMode = "relativeToGround";
        kml.HasLines = false;
        kml.LinePointCount = 0;
        kml.SetLineColour(0);
        WriteData(state, kml, first, last, offZ);
        kml.CloseKml();
    }
    catch (...)
    {
        kml.AbandonKml();
        throw;
    }
    return KmlOutcome::Written;
}

} // namespace resivo
