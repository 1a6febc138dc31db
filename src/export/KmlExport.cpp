/*
 * Turns the model section into KML polygons standing along the survey line. EsportaKML checks
 * through CellePerIntervallo that there are cells to write, asks for the path, end coordinates,
 * zone and vertical offset, and only then opens the writer. WriteCells goes through electrode
 * intervals, cells and rows, takes value and colour for each cell and converts its corners with
 * the shared converter. The answers are stored in the data set and the converter, so they outlast
 * the call. A RuntimeError raised while writing ends the whole export in the handler of
 * EsportaKML.
 */
#include "export/KmlExport.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "export/ExportConventions.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace resivo
{

namespace
{

std::string DefaultPoint(const DatiElettrodo& electrode)
{
    // Follows the "(X1; Y1)" form of the prompt, because a proposal accepted unchanged is read
    // back by DueNumeri.
    return FormatPattern(electrode.XGeo, "#000000.00") + " ; " +
           FormatPattern(electrode.YGeo, "#000000.00");
}

/// Asks for the coordinates of the first and last model electrodes and spreads them
/// evenly over f..l. False when an answer is unusable.
bool AskEndCoordinates(DataSet& ds, Prompts& ask, std::int16_t f, std::int16_t l)
{
    const auto prompt = [&ds](std::int16_t electrode, const char* fallback)
    {
        return ds.CoordinateImpostate ? SignedText(electrode) + " Electrode Coordinate"
                                      : std::string(fallback);
    };
    const std::string first = std::string(TrimSpaces(ask.InputBox(
        prompt(f, "First Electrode Coordinate"), "(X1; Y1)", DefaultPoint(ds.Elettrodi.At(f)))));
    const std::string last = std::string(TrimSpaces(ask.InputBox(
        prompt(l, "Last Electrode Coordinate"), "(X2; Y2)", DefaultPoint(ds.Elettrodi.At(l)))));
    const std::optional<Coppia> p1 = DueNumeri(first);
    const std::optional<Coppia> p2 = DueNumeri(last);
    // Both answers are read before any electrode is written, so an unusable one leaves all
    // coordinates as they were.
    if (!p1 || !p2)
    {
        return false;
    }
    // Not zero, since CellePerIntervallo has already refused l <= f. Spacing goes by electrode
    // number, not by distance: for electrodes 1 to 5 and X from 100 to 180, the step is 20 and
    // electrode 3 gets 140.
    const double span = l - f;
    for (std::int16_t e = f; e <= l; ++e)
    {
        DatiElettrodo& electrode = ds.Elettrodi.At(e);
        electrode.XGeo = p1->Primo + (e - f) * Divide(p2->Primo - p1->Primo, span);
        electrode.YGeo = p1->Secondo + (e - f) * Divide(p2->Secondo - p1->Secondo, span);
    }
    return true;
}

/// Asks for the UTM zone; false (after its message) when it is not one of 1..60.
bool AskZone(DataSet& ds, Prompts& ask, GeoGeo& converter)
{
    std::string proposed = SignedText(converter.UTMzone());
    // The converter holds the zone without a sign, so the southern hemisphere is put back as a
    // minus: zone 33 in the south is proposed as minus 33. An unset zone, 0, gets no sign.
    if (converter.UTMzone() != 0 && !ds.EmisferoNord)
    {
        proposed.insert(0, "-");
    }
    const std::string answer = ask.InputBox("UTM Zone n.", "UTM Zone (1- 60)", proposed);
    const double value = LeadingNumber(answer);
    if (value < 0)
    {
        ds.EmisferoNord = false;
        converter.SetNord(false);
    }
    // The limits apply before rounding, so 0.7 and 60.3 are refused instead of being rounded into
    // range. What passes rounds to 1..60, with 32.5 going to the even 32.
    if (TrimSpaces(answer).empty() || std::abs(value) < 1 || std::abs(value) > 60)
    {
        ask.MessageBox("Not a valid UTM zone", "");
        return false;
    }
    converter.SetUTMzone(static_cast<std::int16_t>(RoundHalfEven(std::abs(value))));
    return true;
}

/// Longitude, latitude and altitude of one vertex given in UTM.
KmlGoogle::Vertex Geographic(GeoGeo& converter, double x, double y, double altitude)
{
    converter.SetUTMx(x);
    converter.SetUTMy(y);
    converter.UTM2Geo();
    // Lon and Lat return text in the converter's current format. LeadingNumber yields decimal
    // degrees only because EsportaKML sets "D.DDDD" beforehand; in a "DMM.MMM" text it would read
    // degrees and minutes run together.
    return {0.0, LeadingNumber(converter.Lon()), LeadingNumber(converter.Lat()), altitude};
}

/// Writes the placemarks of every cell; raises on a value or colour that fails.
void WriteCells(DataSet& ds, ProgramContext& context, GeoGeo& converter, KmlGoogle& writer,
                const ScalaColori& scale, std::int16_t p, std::int16_t f, std::int16_t l,
                std::int16_t n)
{
    const DatiElettrodo& first = ds.Elettrodi.At(f);
    // The section has two bands: nTop rows between Z and ZTerreno, the rest from ZTerreno down to
    // the section bottom. The split is taken from the first electrode and used for the whole line;
    // with 20 rows and nTop 4, nBottom is 16.
    const int nTop = first.NodoTopografia - first.NodoElettrodo;
    const int nBottom = ds.NumRighe - nTop;
    // Only the plan coordinates come from this choice: the survey electrodes when they carry their
    // own, otherwise the model electrodes filled by AskEndCoordinates. Heights are read from the
    // model electrodes in both cases.
    const auto& ends = ds.CoordinateGeo ? ds.ElettrodiRilievo : ds.Elettrodi;

    for (std::int16_t i = f; i < l; ++i)
    {
        const DatiElettrodo& a = ends.At(i);
        const DatiElettrodo& b = ends.At(i + 1);
        const DatiElettrodo& here = ds.Elettrodi.At(i);
        const DatiElettrodo& next = ds.Elettrodi.At(i + 1);
        // Steps per cell, in single precision as the section grid keeps them.
        const float dZ = (next.Z - here.Z) / static_cast<float>(n);
        const float dZT = (next.ZTerreno - here.ZTerreno) / static_cast<float>(n);
        const float dZB =
            (SectionBottom(ds, next) - SectionBottom(ds, here)) / static_cast<float>(n);
        // Plan coordinates stay in double precision, unlike the heights: near a northing of
        // 4600000 m, single precision resolves only 0.5 m.
        const double dX = (b.XGeo - a.XGeo) / n;
        const double dY = (b.YGeo - a.YGeo) / n;
        for (std::int16_t k = 1; k <= n; ++k)
        {
            // Grid columns count from 1 across the whole line: with n = 4, the third cell of the
            // third interval is 2 * 4 + 3 = 11. The last one is (l - f) * n, which
            // CellePerIntervallo keeps within NumColonne.
            const int column = (i - f) * n + k;
            const double x0 = a.XGeo + (k - 1) * dX;
            const double y0 = a.YGeo + (k - 1) * dY;
            const double x1 = a.XGeo + k * dX;
            const double y1 = a.YGeo + k * dY;
            const auto km1 = static_cast<float>(k - 1);
            const float top = here.Z + km1 * dZ;
            const float ground = here.ZTerreno + km1 * dZT;
            const float bottom = SectionBottom(ds, here) + km1 * dZB;
            // Row height is measured at the cell's left edge and used at both edges, so top and
            // bottom run parallel. A band without rows gets 0 instead of a division by zero.
            const float hTop = nTop <= 0 ? 0.0f : std::abs(top - ground) / static_cast<float>(nTop);
            const float hBottom =
                nBottom <= 0 ? 0.0f : std::abs(ground - bottom) / static_cast<float>(nBottom);
            for (int r = 1; r <= ds.NumRighe; ++r)
            {
                const bool upper = r <= nTop;
                const float base = upper ? here.Z : here.ZTerreno;
                const float step = upper ? dZ : dZT;
                const float h = upper ? hTop : hBottom;
                // Rows are counted anew below the ground line: with nTop 4, row 5 has m = 1, so
                // its upper edge lies exactly on ZTerreno.
                const auto m = static_cast<float>(upper ? r : r - nTop);
                const auto at = [&](float t) { return base + t * step; };
                const double offset = ds.OffsetVerticaleKML;
                const float kf = static_cast<float>(k);
                // Order is top left, top right, bottom right, bottom left, and the ring below
                // relies on it. With a level base of 100, h = 2 and m = 3, the top is 96 and the
                // bottom 94.
                const std::array<double, 4> elevation = {
                    at(km1) - (m - 1) * h, at(kf) - (m - 1) * h, at(kf) - m * h, at(km1) - m * h};

                double v = ds.GrigliaSezione.At(-p, column, r);
                // Only plane 0 goes through the anti-logarithm. This comes before the colour
                // lookup and the description, so both use the same value. A missing result here or
                // in GetColour ends the export instead of skipping the cell.
                if (p == 0)
                {
                    const std::optional<double> rho = AntiLogScala(v, context.InterruttoreLog);
                    if (!rho)
                    {
                        Raise(ErrorKind::Overflow, "resistivity beyond range");
                    }
                    v = *rho;
                }
                const std::optional<ColourResult> colour = scale.GetColour(v);
                if (!colour)
                {
                    Raise(ErrorKind::Overflow, "no colour for the value");
                }

                std::array<KmlGoogle::Vertex, 6> ring{};
                ring[1] = Geographic(converter, x0, y0, elevation[0] + offset);
                ring[2] = Geographic(converter, x1, y1, elevation[1] + offset);
                ring[3] = Geographic(converter, x1, y1, elevation[2] + offset);
                ring[4] = Geographic(converter, x0, y0, elevation[3] + offset);
                // Vertices are counted from 1 and element 0 stays unused. The fifth repeats the
                // first because a KML ring must be closed.
                ring[5] = ring[1];
                const std::string name = "R" + std::to_string(r) + "C" + std::to_string(column);
                const std::string description =
                    p != 0 ? "IP:" + FormatPattern(v, "######0.0#") + " [%]"
                           : "Rho:" + FormatPattern(v, "######0.0#") + " [Ohm*m]";
                for (std::int16_t direction : {1, -1})
                {
                    writer.SetPolygon(5, ring, ring, name, description);
                    // Element 1 of GetColour's answer is the colour; element 0 is always 0.
                    writer.SetPolygonColour((*colour)[1]);
                    writer.PolygonToKml(direction);
                }
            }
        }
    }
}

} // namespace

std::optional<std::int16_t> CellePerIntervallo(const DataSet& ds)
{
    const int f = ds.ElettrodoInizialeCTL;
    const int l = ds.ElettrodoFinaleCTL;
    // Testing l <= f first also keeps the divisor below at 2 or more.
    if (l <= f || ds.NumRighe < 1 || !ds.Elettrodi.Contains({f}) || !ds.Elettrodi.Contains({l}))
    {
        return std::nullopt;
    }
    // Divides by the number of electrodes, not of intervals: 80 columns over 21 electrodes give
    // 3.81, rounded to 4, and 20 intervals of 4 use all 80. Rounding up can overshoot: 39 columns
    // over 11 electrodes also give 4, but 10 intervals would need 40, so there is no result.
    const double n = RoundHalfEven(static_cast<double>(ds.NumColonne) / (l - f + 1));
    if (n < 1 || n * (l - f) > ds.NumColonne)
    {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(n);
}

std::string EsportaKML(DataSet& ds, ProgramContext& context, GeoGeo& converter, KmlGoogle& writer,
                       const ScalaColori& scale)
{
    Prompts& ask = context.Platform.Ask;
    // Holds the plane index with its sign turned; WriteCells turns it back when it reads the grid.
    const std::int16_t p = static_cast<std::int16_t>(-PianoEsportato(ds.GrandezzaVisualizzata));
    const std::optional<std::int16_t> n = CellePerIntervallo(ds);
    if (!n)
    {
        return "Error saving File .KML: no cell to write (" + std::to_string(ds.NumColonne) +
               " columns, " + std::to_string(ds.NumRighe) + " rows for the model's electrodes " +
               std::to_string(ds.ElettrodoInizialeCTL) + " to " +
               std::to_string(ds.ElettrodoFinaleCTL) + ")";
    }
    const std::string path = ChiediFileEsportazione(
        context.DialogoFile, ds.CartellaDati + ds.RadiceFile + ".KML", 1,
        "Export Image Results in Google Earth", "Google Earth File [KML] ; *.KML; All Files ; *.*");
    if (path.empty())
    {
        return {};
    }
    const std::int16_t f = ds.ElettrodoInizialeCTL;
    const std::int16_t l = ds.ElettrodoFinaleCTL;
    // Tells the handler whether there is a file to abandon and report; an error raised earlier,
    // during the questions, returns an empty text.
    bool open = false;
    try
    {
        if (!ds.CoordinateGeo && !AskEndCoordinates(ds, ask, f, l))
        {
            return {};
        }
        converter.SetLatLonFormat("D.DDDD");
        if (!AskZone(ds, ask, converter))
        {
            return {};
        }
        const std::string offset =
            ask.InputBox("Add vertical offset [m]", "OffSet Z", SignedText(ds.OffsetVerticaleKML));
        // An empty answer counts as 0, not as a cancel or as the previous offset. The value is
        // kept in the data set and proposed at the next export.
        ds.OffsetVerticaleKML = offset.empty() ? 0.0 : LeadingNumber(offset);

        writer.SetFileName(path);
        // Set before OpenKml, so that a failure in OpenKml itself is also abandoned and reported.
        open = true;
        writer.OpenKml();
        // The writer is shared and keeps its settings, so they are set again for each export. With
        // "relativeToGround" a viewer adds altitudes to the terrain height, so cells below 0 lie
        // under the terrain unless the offset lifts them.
        writer.AltitudeMode = "relativeToGround";
        writer.HasLines = false;
        writer.LinePointCount = 0;
        writer.SetLineColour(0);
        WriteCells(ds, context, converter, writer, scale, p, f, l, *n);
        // Kept inside the try, so a RuntimeError on closing counts as a failed export too.
        writer.CloseKml();
    }
    catch (const RuntimeError& e)
    {
        if (!open)
        {
            return {};
        }
        writer.AbandonKml();
        return "Error saving File .KML: " + path + " (" + e.Description() + ")";
    }
    return "File .KML saved: " + path;
}

} // namespace resivo
