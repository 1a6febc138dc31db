#include "section/DisegnaSezione.h"

#include "common/Error.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "platform/BusyCursor.h"
#include "section/ColourCommands.h"
#include "section/Decorazioni.h"
#include "section/DisegnaGriglia.h"
#include "section/DisegnaImmagineSezione.h"
#include "section/PseudoIA.h"
#include "section/SectionInputs.h"
#include "section/VistaSezione.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

namespace resivo
{

namespace
{

constexpr float kNonImpostato = 9999.0f;
constexpr int kLarghezzaBarra = 256;
constexpr int kAltezzaBarra = 20;

// The quantity whose limits and titles a shown quantity takes: outside 0..4, the parameter.
int QuantitaScala(std::int16_t grandezza)
{
    return grandezza >= kQuantityResistivity && grandezza <= kQuantityConductivity
               ? grandezza
               : kQuantityParameter;
}

// The colour limits of a misfit pseudosection: the least and the greatest value its grid
// holds in the plane shown (logarithms on a logarithmic plane); 0 marks a cell without a
// datum. The limits of the shown quantity when the grid holds none.
UpperLower LimitiScarti(const DataSet& ds)
{
    const Array3<float>& g = ds.GrigliaSezione;
    const int plane = PianoValori(ds.GrandezzaVisualizzata);
    UpperLower found{-std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::infinity()};
    if (plane >= g.Lower(0) && plane <= g.Upper(0))
    {
        for (std::ptrdiff_t r = g.Lower(2); r <= g.Upper(2); ++r)
        {
            for (std::ptrdiff_t c = g.Lower(1); c <= g.Upper(1); ++c)
            {
                const float v = g.At(plane, c, r);
                if (v != 0.0f && std::isfinite(v))
                {
                    found.Upper = std::max(found.Upper, v);
                    found.Lower = std::min(found.Lower, v);
                }
            }
        }
    }
    if (!(found.Lower <= found.Upper))
    {
        return ds.LimitiScala.At(QuantitaScala(ds.GrandezzaVisualizzata));
    }
    return found;
}

// The least negative value of `plane` in the grid, the missing-value mark aside; 0 when
// there is none.
float MinimoNegativo(const DataSet& ds, int plane)
{
    const Array3<float>& g = ds.GrigliaSezione;
    float least = 0.0f;
    if (plane < g.Lower(0) || plane > g.Upper(0))
    {
        return least;
    }
    for (std::ptrdiff_t r = std::max<std::ptrdiff_t>(g.Lower(2), 1); r <= g.Upper(2); ++r)
    {
        for (std::ptrdiff_t c = std::max<std::ptrdiff_t>(g.Lower(1), 1); c <= g.Upper(1); ++c)
        {
            const float v = g.At(plane, c, r);
            if (v < least && v != ds.ValoreMancante && std::isfinite(v))
            {
                least = v;
            }
        }
    }
    return least;
}

double AntiLog(double x, bool base10)
{
    const std::optional<double> value = AntiLogScala(x, base10);
    if (!value)
    {
        Raise(ErrorKind::Overflow, "antilogarithm of a colour limit");
    }
    return *value;
}

// The electrodes as the grid shown places its rows: the pseudosection's bottoms while it
// is shown, the model's (ZB) otherwise.
Array1<DatiElettrodo> ElettrodiSezione(const DataSet& ds)
{
    Array1<DatiElettrodo> elettrodi = ds.Elettrodi;
    if (GridHoldsPseudosection(ds))
    {
        for (std::ptrdiff_t e = elettrodi.Lower(); e <= elettrodi.Upper(); ++e)
        {
            elettrodi.At(e).ZB = SectionBottom(ds, elettrodi.At(e));
        }
    }
    return elettrodi;
}

} // namespace

int PianoValori(std::int16_t grandezza)
{
    return grandezza == kQuantityConductivity ? -3 : -grandezza;
}

ScalaColori& ScalaAttiva(SectionWindow& window)
{
    const std::span<ScalaColori> scales = window.ScaleColori();
    const std::int16_t s = window.Data().ScalaAttiva;
    if (s < 0 || static_cast<std::size_t>(s) >= scales.size())
    {
        Raise(ErrorKind::SubscriptOutOfRange, "active colour scale");
    }
    return scales[static_cast<std::size_t>(s)];
}

namespace
{

float Elemento(const DataSet& ds, int element)
{
    return ds.LimitiDati.At(element + 6);
}

// step(k): the element when the labels run upwards, else its negative magnitude.
double Passo(const AsseCartesiano& axis, const DataSet& ds, int element)
{
    const float value = Elemento(ds, element);
    return axis.LabelMin() < axis.LabelMax() ? value : -std::abs(value);
}

AsseCartesiano& Asse(std::unique_ptr<AsseCartesiano>& axis)
{
    if (!axis)
    {
        axis = std::make_unique<AsseCartesiano>();
    }
    return *axis;
}

void ImpostaComuniZ(AsseCartesiano& axis, Picture& picture)
{
    axis.SetOrientation(2);
    axis.SetScaleType(1);
    axis.SetContainer(&picture);
    axis.SetForeColour(0);
}

// A label step the picture can show: `step` times the least of 1, 2, 5, 10, 20, 50, ...
// that leaves `room` pixels from one label to the next (`perUnit` pixels to the unit of
// `step`). Labels closer than that would be written over each other.
double PassoLeggibile(double step, double perUnit, double room)
{
    if (!std::isfinite(step * perUnit) || step == 0.0 || !(perUnit > 0.0))
    {
        return step;
    }
    for (double decade = 1.0; decade <= 1e6; decade *= 10.0)
    {
        for (const double factor : {1.0, 2.0, 5.0})
        {
            if (std::abs(step) * factor * decade * perUnit >= room)
            {
                return step * factor * decade;
            }
        }
    }
    return step;
}

// The depth axis's numbers read depths below the ground only on a line lying flat at 0 m
// with no Z offset; anywhere else they are elevations.
std::string TitoloAsseZ(const DataSet& ds)
{
    const bool piano = Elemento(ds, 3) == 0.0f && Elemento(ds, 4) == 0.0f;
    return piano && Elemento(ds, 8) == 0.0f ? "Depth [m]" : "Elevation [m]";
}

// The first whole multiple of `step` from `from` on, in the direction of `step` (`from`
// itself for a step of 0 or an end that is not a number).
double PrimoMultiplo(double from, double step)
{
    if (step == 0.0 || !std::isfinite(from / step))
    {
        return from;
    }
    // Within a millionth of a step a value is the multiple it stands for.
    const double n = std::ceil(from / step - 1e-6);
    return n * step;
}

// The label, major-tick and minor-tick sequences of the depth axis from `from` to `to`, the
// texts shifted by the Z offset; labels no closer than a line and a fifth. Unless `fromStart`,
// each sequence starts at its first whole multiple of its step, so that 0 (the ground of a flat
// line) and round elevations are labelled whatever the section's bottom.
void SequenzeZ(AsseCartesiano& axis, const DataSet& ds, const Picture& picture, double from,
               double to, bool fromStart)
{
    const double offset = Elemento(ds, 8);
    axis.SetLabelMin(ToSingle(offset + from));
    axis.SetLabelMax(ToSingle(offset + to));
    const double step = Passo(axis, ds, -2);
    const double minorStep = Passo(axis, ds, -6);
    const double labelStep = PassoEtichetteZ(picture, step, 1.0);
    // An axis shorter than a step that holds no multiple keeps its start.
    const auto start = [&](double s)
    {
        const double first = fromStart ? from : PrimoMultiplo(from, s);
        return ToSingle((to - first) * s < 0.0 ? from : first);
    };
    const double firstLabel = start(labelStep);
    axis.SetLabelMin(ToSingle(offset + firstLabel));
    axis.SetLabelStep(labelStep);
    axis.SetUnit(TitoloAsseZ(ds));
    axis.SetLabelMinPos(firstLabel);
    axis.SetLabelMaxPos(ToSingle(to));
    axis.SetLabelStepPos(labelStep);
    axis.SetMajorThickMin(start(step));
    axis.SetMajorThickMax(ToSingle(to));
    axis.SetMajorThickStep(step);
    axis.SetMinorThickMin(start(minorStep));
    axis.SetMinorThickMax(ToSingle(to));
    axis.SetMinorThickStep(minorStep);
}

void DisegnaAsseZ(SectionWindow& window, bool pseudoLayout)
{
    DataSet& ds = window.Data();
    Picture& picture = window.PicBlock();
    AsseCartesiano& axis = Asse(window.AsseZSezione());
    const double t = CheckFinite(Elemento(ds, 4), "highest elevation");
    const double p = CheckFinite(std::abs(ds.AmpiezzaZ), "section depth");
    const double bottom = ToSingle(t - p);
    const float x1 = SectionDistances(ds).first;
    ImpostaComuniZ(axis, picture);
    if (pseudoLayout)
    {
        const double x = ToSingle(x1 - ds.AmpiezzaX / 60.0);
        axis.Setx1(x);
        axis.Setx2(x);
        axis.Sety1(t);
        axis.SetY2(bottom);
        axis.SetAMin(t);
        axis.SetAMax(bottom);
    }
    else
    {
        const double x = ToSingle(x1 - ds.RapportiLayout.At(2) * ds.AmpiezzaX / 8.0);
        axis.Setx1(x);
        axis.Setx2(x);
        axis.Sety1(t);
        axis.SetY2(bottom);
        axis.SetAMin(std::min(t, bottom));
        axis.SetAMax(std::max(t, bottom));
    }
    axis.SetLabelInt(ds.DirezioneVerticale != 1 ? 2 : 1);
    axis.SetThickPosition(1);
    const float primaZ = Elemento(ds, 10);
    // A first label the user chose starts the labels there.
    const bool chosen = primaZ != kNonImpostato;
    if (pseudoLayout)
    {
        const double z0 = chosen ? primaZ : t;
        SequenzeZ(axis, ds, picture, z0, ToSingle(z0 - p), chosen);
    }
    else if (chosen)
    {
        SequenzeZ(axis, ds, picture, primaZ, axis.AMax(), true);
    }
    else
    {
        SequenzeZ(axis, ds, picture, std::min(t, bottom), std::max(t, bottom), false);
    }
    axis.Draw();
}

void DisegnaAsseX(SectionWindow& window)
{
    DataSet& ds = window.Data();
    Picture& picture = window.PicBlock();
    AsseCartesiano& axis = Asse(window.AsseXSezione());
    // The distances the section spans: a model made for a window of the line reads the
    // window's own (a window of electrodes 25-44 at 120-215 m read 0-95).
    const auto [e1, e2] = SectionDistances(ds);
    const float primaX = Elemento(ds, 9);
    const bool set = primaX != kNonImpostato;
    const double x0 = set ? primaX : e1;
    const double x9 = set ? ToSingle(e2 + primaX - e1) : e2;
    const double h = std::abs(picture.TextHeight("0"));
    const double y = ToSingle(Elemento(ds, 4) - (h / 2 + ds.AmpiezzaZ));
    const double offset = Elemento(ds, 7) + OrigineX(ds);
    axis.SetOrientation(1);
    axis.SetScaleType(1);
    axis.SetContainer(&picture);
    axis.SetForeColour(0);
    axis.Setx1(e1);
    axis.Setx2(e2);
    axis.Sety1(y);
    axis.SetY2(y);
    axis.SetAMin(e1);
    axis.SetAMax(e2);
    axis.SetLabelInt(1);
    axis.SetLabelMin(ToSingle(offset + x0));
    axis.SetLabelMax(ToSingle(offset + x9));
    const double labelStep =
        PassoEtichetteX(picture, Elemento(ds, -1), axis.LabelMin(), axis.LabelMax());
    axis.SetLabelStep(labelStep);
    axis.SetUnit("[m]");
    axis.SetLabelMinPos(x0);
    axis.SetLabelMaxPos(x9);
    axis.SetLabelStepPos(labelStep);
    axis.SetThickPosition(1);
    axis.SetMajorThickMin(x0);
    axis.SetMajorThickMax(x9);
    axis.SetMajorThickStep(Elemento(ds, -1));
    axis.SetMinorThickMin(x0);
    axis.SetMinorThickMax(x9);
    axis.SetMinorThickStep(Elemento(ds, -5));
    axis.Draw();
}

// Steps 3 to 12 of the drawing; raises on the first failure.
// What a drawing does before the cells: the layout, the cell-height tag, and for the
// interactive pseudosection the whole of its drawing. Returns true when the grid's cells
// come next.
bool PrimaDelleCelle(SectionWindow& window)
{
    DataSet& ds = window.Data();
    ImpostaFinestreGrafiche(window);
    window.SetSP0Tag(SignedText(ds.DimCellaZ));
    if (ds.PseudoInterattivaVisibile)
    {
        // The interactive pseudosection draws itself with its own scale and axes; while the
        // border is dragged only its recorded boxes are recoloured.
        if (ds.Ridimensionamento)
        {
            ImpostaScalaColoriPseudoIA(window);
            AggiornaColoriPseudoIA(window);
            DisegnaAssiPseudoIA(window);
            DisegnaScalaColoriPseudoIA(window);
        }
        else
        {
            window.DisegnaPseudoIAZoom(0);
        }
        return false;
    }
    ImpostaScalaColori(window);
    return true;
}

// The image core's inputs for the window's grid as it stands, `griglia` its grid.
void ImpostaCelle(SectionWindow& window, CelleSezione& celle)
{
    DataSet& ds = window.Data();
    // One column per spacing when the model has no more columns than electrodes: those of its
    // control file, which may be a window of the line.
    const bool gridFrame = ds.NumColonne <= SectionElectrodeCount(ds);
    window.SetGridFrameTag(gridFrame ? "1" : "0");
    celle.PicBlockTag = ds.PicBlockTag;
    celle.Grandezza = ds.GrandezzaVisualizzata;
    celle.Limiti = LimitiMostrati(ds);
    celle.NumColonne = ds.NumColonne;
    celle.NumRighe = ds.NumRighe;
    celle.LimitiDati = ds.LimitiDati;
    celle.Elettrodi = ElettrodiSezione(ds);
    celle.Trapezio = SectionTrapezium(ds);
    const std::span<ScalaColori> scales = window.ScaleColori();
    celle.Scale.assign(scales.begin(), scales.end());
    celle.ScalaAttiva = ds.ScalaAttiva;
    celle.ValoreMancante = ds.ValoreMancante;
    celle.ModoPlot = ds.ModoPlot;
    celle.GridFrame = gridFrame ? 1 : 0;
    celle.PuntiPerCella = window.Settings().PuntiPerCella;
    celle.Base10 = window.InterruttoreLog();
}

void Dipingi(CelleSezione& celle, Array3<float>& griglia, Picture& picture)
{
    DisegnaImmagineSezione(picture, celle.PicBlockTag, griglia, celle.Grandezza, celle.Limiti.Upper,
                           celle.Limiti.Lower, celle.NumColonne, celle.NumRighe, celle.LimitiDati,
                           celle.Elettrodi, celle.Trapezio, celle.Scale, celle.ScalaAttiva,
                           celle.ValoreMancante, celle.ModoPlot, celle.GridFrame,
                           celle.PuntiPerCella, celle.Suddivisioni, celle.Base10, &celle.Dipinte);
}

// What a drawing does over the cells: their records (after a full drawing, `dipinte` the
// cells it painted), electrodes, depth marks, legend, axes, contours, grid lines, labels.
void DopoLeCelle(SectionWindow& window, const std::vector<std::uint8_t>* dipinte)
{
    DataSet& ds = window.Data();
    const bool pseudoLayout = ds.DatiPseudoPronti;
    if (dipinte != nullptr)
    {
        CostruisciCelleDisegnate(ds, pseudoLayout, window.InterruttoreLog(), dipinte);
    }
    if (ds.ElettrodiVisibili)
    {
        DisegnaElettrodi(window);
    }
    if (!pseudoLayout && ds.ProfiloProfondita)
    {
        DisegnaDepthXZ(window);
    }
    // An empty grid (a file just opened) shows no quantity, so no colour bar of one.
    if (ds.ScalaColoriVisibile && ds.NumRighe >= 2 && ds.NumColonne >= 2)
    {
        if (pseudoLayout)
        {
            ImpostaScalaColori(window);
        }
        ScalaAttiva(window).Draw();
    }
    DisegnaAssiSezione(window, pseudoLayout);
    if (!ds.Ridimensionamento)
    {
        if (ds.ContourAutomatico)
        {
            window.ContourP();
        }
        if (ds.ContourAttivo)
        {
            const int n = std::min<int>(ds.NumLivelliContour, ds.LivelliContour.Upper());
            for (int k = 1; k <= n; ++k)
            {
                window.SingleContour(ds.LivelliContour.At(k));
            }
        }
        DisegnaGrid(window);
    }
    DisegnaLabel(window);
}

void DisegnaGriglia(SectionWindow& window)
{
    DataSet& ds = window.Data();
    if (!PrimaDelleCelle(window))
    {
        return;
    }
    if (ds.Ridimensionamento)
    {
        AggiornaColoriSezione(window);
        DopoLeCelle(window, nullptr);
        return;
    }
    CelleSezione celle;
    ImpostaCelle(window, celle);
    Dipingi(celle, ds.GrigliaSezione, window.PicBlock());
    DopoLeCelle(window, &celle.Dipinte);
}

// Hand-over of a zoomed drawing to the layout, which draws again once Rcmd is shown.
class ConsegnaZoom
{
public:
    static bool InCorso() { return inCorso_; }
    explicit ConsegnaZoom() { inCorso_ = true; }
    ~ConsegnaZoom() { inCorso_ = false; }
    ConsegnaZoom(const ConsegnaZoom&) = delete;
    ConsegnaZoom& operator=(const ConsegnaZoom&) = delete;

private:
    static inline bool inCorso_ = false;
};

void Concludi(SectionWindow& window)
{
    window.SetPicBlockVisible(true);
    SetBusyPointer(false);
}

} // namespace

double OrigineX(const DataSet& ds)
{
    // Cross-hole sections are drawn at the electrodes' own X already.
    const std::int16_t first = ds.PrimoElettrodo;
    if (!ds.DatiSuperficie || first < ds.Elettrodi.Lower() || first > ds.Elettrodi.Upper() ||
        ds.UltimoElettrodo < first)
    {
        return 0.0;
    }
    // The first electrode's distance along the line is 0 after the analysis, and its own
    // distance when the first electrode is that of a control file's window of the line.
    const DatiElettrodo& e = ds.Elettrodi.At(first);
    const double origin = e.X - static_cast<double>(e.Progressiva);
    return std::isfinite(origin) ? origin : 0.0;
}

double PassoEtichetteX(const Picture& picture, double step, double first, double last)
{
    int widest = 0;
    for (const double v : {first, last})
    {
        widest = std::max(widest, picture.TextExtentPixels(FormatPattern(v, "#####0.####")).Width);
    }
    return PassoLeggibile(step, picture.PixelWidth() / std::abs(picture.ScaleWidth()),
                          widest + picture.TextExtentPixels("0").Width);
}

double PassoEtichetteZ(const Picture& picture, double step, double metres)
{
    return PassoLeggibile(step, metres * picture.PixelHeight() / std::abs(picture.ScaleHeight()),
                          1.2 * picture.TextExtentPixels("0").Height);
}

void ImpostaScalaColori(SectionWindow& window)
{
    DataSet& ds = window.Data();
    Picture& picture = window.PicBlock();
    ScalaColori& scale = ScalaAttiva(window);
    const bool base10 = window.InterruttoreLog();
    scale.SetNFormat(ds.FormatoScala);
    scale.SetGHandle(0);
    scale.SetBkgValue(ds.ValoreMancante);
    scale.SetGraphContainer(&picture);

    const double c = ToSingle(
        CheckFinite(Divide(picture.ScaleWidth() / 2.0 * picture.PixelWidth(), picture.ScaleWidth()),
                    "legend centre"));
    scale.Setx1(c - kLarghezzaBarra / 2);
    scale.Setx2(c + kLarghezzaBarra / 2);
    const double p = std::abs(ds.AmpiezzaZ);
    const double length =
        p * ds.RapportiLayout.At(3) + p + 2.25 * std::abs(picture.TextHeight("0"));
    const double y1 = std::abs(Divide(length * picture.PixelHeight(), picture.ScaleHeight()));
    scale.Sety1(CheckFinite(y1, "legend top"));
    scale.SetY2(scale.y1() + static_cast<double>(kAltezzaBarra));

    const int q = QuantitaScala(ds.GrandezzaVisualizzata);
    const UpperLower limits = LimitiMostrati(ds);
    const auto& units = window.Settings().UnitaGrandezze;
    const bool logarithmic = q == kQuantityResistivity || q == kQuantityConductivity;
    std::string name;
    std::string unit;
    if (GridHoldsMisfit(ds))
    {
        // Relative differences between the measured and the modelled data.
        name = "[Misfit]";
        unit = "[%]";
    }
    else if (q == kQuantityConductivity)
    {
        name = "Conductivity";
        unit = "[Siem/m]";
    }
    else
    {
        name = units[static_cast<std::size_t>(q)].Nome;
        unit = units[static_cast<std::size_t>(q)].Unita;
    }
    const bool logLegend = logarithmic && ds.LegendaLog;
    scale.SetLegendL(logLegend ? "Log(" + name + ")" : name);
    scale.SetLegendR(unit);
    if (logarithmic)
    {
        scale.Setcolmin(AntiLog(limits.Lower, base10));
        scale.Setcolmax(AntiLog(limits.Upper, base10));
        scale.SetLogScaleR(false);
        scale.SetLogScaleV(true);
    }
    else
    {
        scale.Setcolmin(limits.Lower);
        scale.Setcolmax(limits.Upper);
        scale.SetLogScaleR(false);
        scale.SetLogScaleV(false);
    }
    scale.SetLogLegend(logLegend);
}

void AggiornaColoriSezione(SectionWindow& window)
{
    DataSet& ds = window.Data();
    Picture& picture = window.PicBlock();
    const ScalaColori& scale = ScalaAttiva(window);
    const std::int64_t last = std::int64_t{ds.NumRighe} * ds.NumColonne;
    for (std::int64_t i = 1; i <= last && i < static_cast<std::int64_t>(ds.CelleDisegnate.size());
         ++i)
    {
        const CellaDisegnata& cell = ds.CelleDisegnate[static_cast<std::size_t>(i)];
        const std::optional<ColourResult> colour = scale.GetColour(cell.Valore);
        if (colour)
        {
            picture.Box(cell.X1, cell.Z1, cell.X2, cell.Z2, (*colour)[1], true);
        }
    }
    picture.Refresh();
}

void CostruisciCelleDisegnate(DataSet& ds, bool pseudoLayout, bool base10,
                              const std::vector<std::uint8_t>* dipinte)
{
    const int righe = std::max<int>(ds.NumRighe, 0);
    const int colonne = std::max<int>(ds.NumColonne, 0);
    ds.CelleDisegnate.assign(static_cast<std::size_t>(righe) * colonne + 1, CellaDisegnata{});
    const int plane = PianoValori(ds.GrandezzaVisualizzata);
    const bool logarithmic = ds.GrandezzaVisualizzata == kQuantityResistivity ||
                             ds.GrandezzaVisualizzata == kQuantityConductivity;
    const Array3<float>& g = ds.GrigliaSezione;
    for (int r = 1; r <= righe - 1; ++r)
    {
        for (int c = 1; c <= colonne - 1; ++c)
        {
            const auto index = static_cast<std::size_t>((r - 1) * colonne + c);
            CellaDisegnata& cell = ds.CelleDisegnate[index];
            const float x00 = g.At(1, c, r);
            const float z00 = g.At(2, c, r);
            const float x11 = g.At(1, c + 1, r + 1);
            const float z11 = g.At(2, c + 1, r + 1);
            const float v00 = g.At(plane, c, r);
            const float v11 = g.At(plane, c + 1, r + 1);
            // Read first: a grid that does not hold the cell fails the drawing as before.
            if (dipinte != nullptr && (index >= dipinte->size() || (*dipinte)[index] == 0))
            {
                continue;
            }
            if (pseudoLayout)
            {
                if (x11 <= x00 || std::abs(z11 - z00) > ds.PassoMedio)
                {
                    continue;
                }
                if (v00 == 0.0f || v11 == 0.0f)
                {
                    cell.Valore = 0.0f;
                    continue;
                }
                cell.X1 = x00;
                cell.Z1 = z00;
                cell.X2 = x11;
                cell.Z2 = z11;
            }
            else
            {
                cell.X1 = x00;
                cell.Z1 = std::max(z00, g.At(2, c + 1, r));
                cell.X2 = x11;
                cell.Z2 = std::min(g.At(2, c, r + 1), z11);
            }
            const double a = logarithmic ? AntiLogScala(v00, base10).value_or(0.0) : v00;
            const double b = logarithmic ? AntiLogScala(v11, base10).value_or(0.0) : v11;
            const double mean = (a + b) / 2.0;
            // A value missing from the grid (NaN) stays missing; one beyond single raises.
            cell.Valore =
                std::isnan(mean) ? std::numeric_limits<float>::quiet_NaN() : ToSingle(mean);
        }
    }
}

void DisegnaAssiSezione(SectionWindow& window, bool pseudoLayout)
{
    DisegnaAsseZ(window, pseudoLayout);
    DisegnaAsseX(window);
}

UpperLower LimitiMostrati(const DataSet& ds)
{
    UpperLower limits;
    if (GridHoldsMisfit(ds))
    {
        limits = LimitiScarti(ds);
    }
    else
    {
        const int q = QuantitaScala(ds.GrandezzaVisualizzata);
        limits = ds.LimitiScala.At(q);
        const UpperLower& user = ds.UserScaleLimits.At(q);
        if (q == kQuantityChargeability &&
            (limits.Upper != user.Upper || limits.Lower != user.Lower))
        {
            // Limits the program chose start at 0: the bar reaches down to the most negative
            // chargeability drawn, so that no negative cell takes the colour of 0.
            limits.Lower = std::min(limits.Lower, MinimoNegativo(ds, PianoValori(q)));
        }
    }
    if (limits.Upper == limits.Lower)
    {
        // A scale of one value would paint every cell black under five equal labels: the
        // bar spans half the value on either side of it (1 about 0), the value in its middle.
        const float half = limits.Upper != 0.0f ? std::abs(limits.Upper) / 2.0f : 1.0f;
        limits = {limits.Upper + half, limits.Lower - half};
    }
    return limits;
}

std::string TestoLimitiColore(const DataSet& ds)
{
    const UpperLower limits = LimitiMostrati(ds);
    return "R(" + std::to_string(ds.ScalaAttiva) +
           "): " + LimitsPairText(limits.Lower, limits.Upper);
}

namespace
{

// The zoom hand-over of a drawing: true when the drawing ends here (the layout drew, or
// could not).
bool ConsegnaAlLayout(SectionWindow& window)
{
    DataSet& ds = window.Data();
    if (window.RcmdVisible() || ds.ZoomX + ds.ZoomZ <= 2.0f)
    {
        return false;
    }
    // The layout shows Rcmd and draws again; a layout that fails, or that leaves Rcmd
    // hidden, ends the drawing here rather than handing over for ever.
    if (!ConsegnaZoom::InCorso())
    {
        const ConsegnaZoom consegna;
        if (window.RidisponiFinestra() && window.RcmdVisible())
        {
            return true;
        }
    }
    Concludi(window);
    return true;
}

void FallitoDisegno(SectionWindow& window)
{
    Concludi(window);
    window.SetInfoSBPanel1("Error on Plot");
    window.Data().SezioneVisibile = false;
    window.HideFramePS0();
}

void RiuscitoDisegno(SectionWindow& window)
{
    window.SetAStBarPanel(8, TestoLimitiColore(window.Data()));
}

void FineDisegno(SectionWindow& window)
{
    Concludi(window);
    window.SetInfoSBPanel1("Plot OK");
    window.Data().SezioneVisibile = true;
    window.HideFramePS0();
}

} // namespace

void DisegnaSezione(SectionWindow& window)
{
    window.NuovoDisegno();
    SetBusyPointer(true);
    window.SetPicBlockVisible(false);
    if (ConsegnaAlLayout(window))
    {
        return;
    }
    try
    {
        DisegnaGriglia(window);
        RiuscitoDisegno(window);
    }
    catch (const std::exception&)
    {
        FallitoDisegno(window);
        return;
    }
    FineDisegno(window);
}

std::unique_ptr<CelleSezione> IniziaDisegnaSezione(SectionWindow& window)
{
    DataSet& ds = window.Data();
    const bool pieno = !ds.PseudoInterattivaVisibile && !ds.Ridimensionamento &&
                       (window.RcmdVisible() || ds.ZoomX + ds.ZoomZ <= 2.0f);
    if (!pieno)
    {
        DisegnaSezione(window);
        return nullptr;
    }
    window.NuovoDisegno();
    // The picture shown stays in sight until the new one is ready.
    SetBusyPointer(true);
    auto celle = std::make_unique<CelleSezione>();
    try
    {
        PrimaDelleCelle(window);
        ImpostaCelle(window, *celle);
    }
    catch (const std::exception&)
    {
        FallitoDisegno(window);
        return nullptr;
    }
    celle->Griglia = ds.GrigliaSezione;
    celle->GrigliaPresa = ds.GrigliaSezione;
    return celle;
}

void DipingiCelleSezione(CelleSezione& celle, Picture& picture)
{
    Dipingi(celle, celle.Griglia, picture);
}

bool CelleAttuali(const DataSet& ds, const CelleSezione& celle)
{
    const Array3<float>& a = ds.GrigliaSezione;
    const Array3<float>& b = celle.GrigliaPresa;
    for (int d = 0; d < 3; ++d)
    {
        if (a.Lower(d) != b.Lower(d) || a.Upper(d) != b.Upper(d))
        {
            return false;
        }
    }
    // Bit for bit: a value that is not a number counts as unchanged.
    if (a.Size() != 0 && std::memcmp(a.Data(), b.Data(), a.Size() * sizeof(float)) != 0)
    {
        return false;
    }
    return ds.PicBlockTag == celle.PicBlockTag && ds.NumColonne == celle.NumColonne &&
           ds.NumRighe == celle.NumRighe && ds.GrandezzaVisualizzata == celle.Grandezza &&
           ds.ModoPlot == celle.ModoPlot && ds.ScalaAttiva == celle.ScalaAttiva &&
           ds.ValoreMancante == celle.ValoreMancante && !ds.PseudoInterattivaVisibile;
}

void CompletaDisegnaSezione(SectionWindow& window, CelleSezione& celle)
{
    DataSet& ds = window.Data();
    ds.GrigliaSezione = std::move(celle.Griglia);
    try
    {
        DopoLeCelle(window, &celle.Dipinte);
        RiuscitoDisegno(window);
    }
    catch (const std::exception&)
    {
        FallitoDisegno(window);
        return;
    }
    FineDisegno(window);
}

} // namespace resivo
