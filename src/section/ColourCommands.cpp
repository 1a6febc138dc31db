/*
 * Carries out the colour and contour commands of the section window: choosing, inverting and
 * saving palettes, setting colour limits and legend format, and switching contours. Most commands
 * change flags or limits in the window's DataSet and then call DisegnaSezione, which draws from
 * that state, so the change must come first. Palette 0 is the eight-band one, and palettes 1 to 5
 * are cycled by CambiaScala. Limits of resistivity and conductivity are stored as logarithms but
 * shown and typed as plain values, so they are converted on the way out and back in.
 */
#include "section/ColourCommands.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "plot/ColourScaleCommands.h"
#include "section/Contour.h"
#include "section/DisegnaSezione.h"

#include <cmath>
#include <limits>

namespace resivo
{
namespace
{

constexpr std::string_view kFormatoDomanda = "######0.#";
constexpr std::int16_t kScalaOtto = 0;
constexpr std::int16_t kUltimaScala = 5;
// A contour text whose items give no level: what the user can write there instead.
constexpr const char* kSenzaLivelliContour =
    "No contour levels: set the Contour text of the configuration to AUTO, or to levels "
    "each ended by \";\" (for example 10;20;50:50:500;)";

// Writes the lower and upper value separated by a semicolon, the same form that
// MemorizzaLimitiColori reads, so a proposed default can be accepted unchanged.
std::string Coppia(float a, float b)
{
    return FormatPattern(a, kFormatoDomanda) + " ; " + FormatPattern(b, kFormatoDomanda);
}

// Gives 0 when there is no antilogarithm or when it does not fit a float. The size is tested
// before the cast, because converting a double beyond the float range is undefined; a NaN fails
// the test as well.
float AntiLog(float x, bool base10)
{
    const std::optional<double> v = AntiLogScala(x, base10);
    return v && std::abs(*v) <= std::numeric_limits<float>::max() ? static_cast<float>(*v) : 0.0f;
}

// A value for which LogScala gives no logarithm becomes 0, which stands for 1 on the plain scale.
float Log(float x, bool base10)
{
    return static_cast<float>(LogScala(x, base10).value_or(0.0));
}

// SetColours takes the highest index, not the count: eight colours are passed as 7.
void Carica(ScalaColori& scale, const std::vector<std::int32_t>& colours)
{
    scale.SetColours(static_cast<std::int32_t>(colours.size()) - 1, colours);
}

} // namespace

// Returns a reference into the window's own palettes, so changes made through it last. The index
// is checked here because a span's subscript does not check it.
ScalaColori& Scala(SectionWindow& window, std::int16_t s)
{
    const std::span<ScalaColori> scales = window.ScaleColori();
    if (s < 0 || static_cast<std::size_t>(s) >= scales.size())
    {
        Raise(ErrorKind::SubscriptOutOfRange, "colour scale");
    }
    return scales[static_cast<std::size_t>(s)];
}

// Builds the prompt and the proposed answer for the displayed quantity, or nothing when its code
// lies outside the known range.
std::optional<DomandaLimiti> DomandaLimitiColori(const DataSet& ds, bool base10)
{
    const std::int16_t q = ds.GrandezzaVisualizzata;
    if (q < kQuantityResistivity || q > kQuantityConductivity)
    {
        return std::nullopt;
    }
    const UpperLower limiti = ds.LimitiScala(q);
    const UpperLower range = ds.IntervalloValori(q);
    switch (q)
    {
    case kQuantityResistivity:
    {
        // With results present, the range is stored as logarithms and converted; otherwise the
        // extremes of the measurements are shown directly, being plain values already. In base 10,
        // stored limits of 1 and 3 are proposed as 10 and 1000.
        const std::string valori =
            ds.RisultatiPresenti
                ? Coppia(AntiLog(range.Lower, base10), AntiLog(range.Upper, base10))
                : Coppia(ds.EstremiMisure.Rho.Least, ds.EstremiMisure.Rho.Greatest);
        return DomandaLimiti{"Resistivity Range: " + valori,
                             Coppia(AntiLog(limiti.Lower, base10), AntiLog(limiti.Upper, base10))};
    }
    case kQuantityChargeability:
        return DomandaLimiti{"Chargeability Range: " + Coppia(range.Lower, range.Upper),
                             Coppia(limiti.Lower, limiti.Upper)};
    case kQuantityNormalisedIP:
        return DomandaLimiti{"IP Range: " + Coppia(range.Lower, range.Upper),
                             Coppia(limiti.Lower, limiti.Upper)};
    case kQuantityParameter:
        return DomandaLimiti{"Current Parameter Range: " + Coppia(range.Lower, range.Upper),
                             Coppia(limiti.Lower, limiti.Upper)};
    default:
    {
        // Conductivity shows its current limits both as the range and as the default.
        const std::string valori =
            Coppia(AntiLog(limiti.Lower, base10), AntiLog(limiti.Upper, base10));
        return DomandaLimiti{"Conductivity Range: " + valori, valori};
    }
    }
}

// Reads "lower;upper" and stores it for the displayed quantity. It returns true only when limits
// were stored, and the caller redraws on that.
bool MemorizzaLimitiColori(DataSet& ds, std::string_view answer, bool base10)
{
    const std::string_view testo = TrimSpaces(answer);
    // The typed text is kept even when the answer is rejected below; the limits themselves change
    // only after all checks.
    ds.TestoLimitiColori = std::string(testo);
    const std::int16_t q = ds.GrandezzaVisualizzata;
    const std::size_t p = testo.find(';');
    if (testo.empty() || p == std::string_view::npos || q < kQuantityResistivity ||
        q > kQuantityConductivity)
    {
        return false;
    }
    const double primo = LeadingNumber(testo.substr(0, p));
    const double secondo = LeadingNumber(testo.substr(p + 1));
    for (const double v : {primo, secondo})
    {
        // Both numbers are tested before either is narrowed to float, so one bad number leaves
        // both limits as they were.
        if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
        {
            return false;
        }
    }
    float minimo = static_cast<float>(primo);
    float massimo = static_cast<float>(secondo);
    if (q == kQuantityResistivity || q == kQuantityConductivity)
    {
        // In base 10 an answer of 10;1000 is stored as 1 and 3. The two ends are taken in the
        // order typed and are not exchanged.
        minimo = Log(minimo, base10);
        massimo = Log(massimo, base10);
    }
    ds.LimitiScala(q).Lower = minimo;
    ds.LimitiScala(q).Upper = massimo;
    // They are the user's: a run's results keep them.
    ds.UserScaleLimits(q) = ds.LimitiScala(q);
    return true;
}

// Steps to the next full palette, going from 5 back to 1. From the eight-band palette 0 it goes to
// 1, and it never selects 0 itself; View8 does that.
void CambiaScala(SectionWindow& window)
{
    DataSet& ds = window.Data();
    ds.ScalaAttiva =
        static_cast<std::int16_t>(ds.ScalaAttiva + 1 > kUltimaScala ? 1 : ds.ScalaAttiva + 1);
    ds.NumBandeColori = 15;
    // Palette 0 is rebuilt from the newly active palette, so a later View8 shows the same colours
    // in eight bands. It must follow the change of ScalaAttiva, or the averages would come from
    // the previous palette.
    Carica(Scala(window, kScalaOtto), MediaOttoBande(Scala(window, ds.ScalaAttiva)));
    window.SetLSCE(ds.ScalaAttiva);
    DisegnaSezione(window);
}

// Shows palette 0 as it stands, without recomputing it from the palette active until now.
void View8(SectionWindow& window)
{
    DataSet& ds = window.Data();
    ds.ScalaAttiva = kScalaOtto;
    ds.NumBandeColori = 8;
    // The bar's drag and the save act on the palette shown.
    window.SetLSCE(kScalaOtto);
    DisegnaSezione(window);
}

// Rewrites the active palette in place. If that is one of 1 to 5, palette 0 keeps its bands as
// they were.
void InvertiScalaColori(SectionWindow& window)
{
    ScalaColori& scale = Scala(window, window.Data().ScalaAttiva);
    Carica(scale, PaletteInvertita(scale));
    DisegnaSezione(window);
}

void SalvaColori(SectionWindow& window, const std::string& path)
{
    try
    {
        // A failed save is reported in the status bar and does not end the program; any standard
        // exception is handled this way.
        ScriviPalette(window.LSCE(), path);
    }
    catch (const std::exception&)
    {
        window.SetInfoSBPanel1("Error Saving RAINBOW.DAT");
    }
}

void ImpostaLimitiScalaColori(SectionWindow& window)
{
    DataSet& ds = window.Data();
    const bool base10 = window.InterruttoreLog();
    const std::optional<DomandaLimiti> domanda = DomandaLimitiColori(ds, base10);
    if (!domanda)
    {
        return;
    }
    const std::string answer =
        window.Ask().InputBox(domanda->Prompt, std::string(kTitoloLimiti), domanda->Default);
    // A rejected answer ends the command before the status bar or a drawing is touched.
    if (!MemorizzaLimitiColori(ds, answer, base10))
    {
        return;
    }
    window.SetAStBarPanel(8, TestoLimitiColore(ds));
    // The section and the interactive pseudosection are tested separately, so either, both or
    // neither may be redrawn.
    if (ds.SezioneVisibile)
    {
        DisegnaSezione(window);
    }
    if (ds.PseudoInterattivaVisibile)
    {
        window.DisegnaPseudoIAZoom(0);
    }
}

void ImpostaFormatSC(SectionWindow& window)
{
    DataSet& ds = window.Data();
    std::string formato =
        window.Ask().InputBox("Colour Scale Legend", "Set the Format", ds.FormatoScala);
    // A slash in the answer turns on the logarithmic legend, and it is cut off together with all
    // that follows: "0.0/" stores "0.0". An answer without a slash turns the logarithmic legend
    // off.
    const std::size_t barra = formato.find('/');
    ds.LegendaLog = barra != std::string::npos;
    if (ds.LegendaLog)
    {
        formato.resize(barra);
    }
    ds.FormatoScala = std::move(formato);
    DisegnaSezione(window);
}

void ScalaColoriSiNo(SectionWindow& window)
{
    DataSet& ds = window.Data();
    ds.ScalaColoriVisibile = !ds.ScalaColoriVisibile;
    DisegnaSezione(window);
}

// Repaints the stored cells of the interactive pseudosection in the active palette's colours,
// reusing their rectangles instead of laying them out again.
void AggiornaColoriPseudoIA(SectionWindow& window)
{
    DataSet& ds = window.Data();
    Picture& picture = window.PicBlock();
    const ScalaColori& scale = Scala(window, ds.ScalaAttiva);
    // Signed 64-bit arithmetic matters here: with no drawn cells the end becomes -1 and the loop
    // does not run, where an unsigned size minus 1 would wrap to a huge number.
    const std::int64_t fine = std::min<std::int64_t>(
        ds.UltimoPuntoPseudo, static_cast<std::int64_t>(ds.CelleDisegnate.size()) - 1);
    for (std::int64_t i = std::max<std::int64_t>(ds.PrimoPuntoPseudo, 0); i <= fine; ++i)
    {
        const CellaDisegnata& cell = ds.CelleDisegnate[static_cast<std::size_t>(i)];
        const std::optional<ColourResult> colour = scale.GetColour(cell.Valore);
        if (!colour)
        {
            // The first cell without a colour ends the repainting, and the cells after it keep
            // their present colours.
            break;
        }
        picture.Box(cell.X1, cell.Z1, cell.X2, cell.Z2, (*colour)[1], true);
    }
    picture.Refresh();
}

void AutoContourPlot(SectionWindow& window)
{
    window.Data().ContourAutomatico = true;
    DisegnaSezione(window);
    const ContourSetting setting =
        LeggiTestoContour(window.Data(), window.Settings().TestoContour, window.InterruttoreLog());
    // The contour text is checked after the drawing, so the section appears in either case. The
    // hint is given only for an explicit list that yields no level.
    if (setting.Modo == ContourSetting::Kind::List && setting.Livelli.empty())
    {
        window.SetInfoSBPanel1(kSenzaLivelliContour);
    }
}

void ManualContourPlot(SectionWindow& window)
{
    // Only the flag is set; the levels already stored are left for the drawing.
    window.Data().ContourAttivo = true;
    DisegnaSezione(window);
}

// Toggles the contours. Switching off also clears the stored levels, the count returns to 0 either
// way, and ContourAutomatico is left alone.
void SwitchContourPlot(SectionWindow& window)
{
    DataSet& ds = window.Data();
    if (ds.ContourAttivo)
    {
        ds.ContourAttivo = false;
        ds.LivelliContour.Redim(0, 100);
    }
    else
    {
        ds.ContourAttivo = true;
    }
    ds.NumLivelliContour = 0;
    DisegnaSezione(window);
}

// Unlike SwitchContourPlot, it clears the automatic flag too, so neither kind of contour remains
// requested.
void RimuoviContourPlot(SectionWindow& window)
{
    DataSet& ds = window.Data();
    ds.ContourAttivo = false;
    ds.ContourAutomatico = false;
    ds.LivelliContour.Redim(0, 100);
    ds.NumLivelliContour = 0;
    DisegnaSezione(window);
}

} // namespace resivo
