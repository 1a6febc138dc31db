/*
 * Changes how the data set is displayed. Commands alter fields of the DataSet and hand back the
 * ViewRedraws the caller must carry out, or the new size for the two font commands; nothing is
 * drawn here. Numeric answers go through LeadingNumber and a conversion that can overflow: Quietly
 * turns that RuntimeError into a result with no redraw, while FontSize catches it for the font
 * sizes. Accepted answers are written at once, so a command with two prompts can end with only the
 * first one stored.
 */
#include "dataset/ViewSettings.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <cmath>
#include <string>
#include <utility>

namespace resivo
{

namespace
{

constexpr int kOffsetX = 13;
constexpr int kOffsetZ = 14;
constexpr int kFirstXLabel = 15;
constexpr int kFirstZLabel = 16;
// RettangoloTrapezio wraps only above this value, so 2 itself is a shape that is used.
constexpr float kTrapezioMassimo = 2.0f;

ViewRedraws SectionDue()
{
    ViewRedraws r;
    r.Section = true;
    return r;
}

// The answer's leading number as a single; raises the overflow error beyond the range.
float Single(const std::string& answer)
{
    return ToSingle(LeadingNumber(answer));
}

// Runs one command; an overflow in it ends it quietly with nothing to draw.
template <class Command> ViewRedraws Quietly(Command&& command)
{
    // Only RuntimeError is absorbed; other exceptions pass to the caller. Fields written before
    // the throw are not restored.
    try
    {
        return std::forward<Command>(command)();
    }
    catch (const RuntimeError&)
    {
        return {};
    }
}

// A size answered in a prompt: kept unless positive and finite.
void Size(Prompts& ask, const std::string& prompt, const std::string& title,
          const std::string& defaultText, float& size)
{
    const std::string answer = ask.InputBox(prompt, title, defaultText);
    if (answer.empty())
    {
        return;
    }
    // An overflow raised here skips the assignment, so the size stays as it was and the whole
    // calling command ends.
    const float value = Single(answer);
    // A width of 0 would divide the layout and the background selection by zero.
    if (value > 0.0f && std::isfinite(value))
    {
        size = value;
    }
}

// One image scale: Cancel puts 1; an answer of 0 or less keeps it.
void Scale(Prompts& ask, const std::string& prompt, const std::string& title, float& scale)
{
    const std::string answer = ask.InputBox(prompt, title, SignedText(scale));
    if (answer.empty())
    {
        // With both scales at 1 SizePicBlock fits the picture to its container, so Cancel on both
        // prompts leaves the fixed scale.
        scale = 1.0f;
        return;
    }
    const float value = Single(answer);
    if (value > 0.0f)
    {
        scale = value;
    }
}

// Asks for one label size factor: 1.5 is stored as typed, -2 becomes 1, and Cancel leaves the
// factor and asks no redraw.
ViewRedraws Factor(Prompts& ask, float& factor)
{
    return Quietly(
        [&]
        {
            const std::string answer =
                ask.InputBox("Set ZoomX PS", "Set Label Dimension in PS", PlainText(factor));
            if (answer.empty())
            {
                return ViewRedraws{};
            }
            const float value = Single(answer);
            // A negative size factor would turn the boxes inside out, as 0 would empty them.
            factor = value > 0.0f ? value : 1.0f;
            return SectionDue();
        });
}

// Asks for one item of LimitiDati, offering its present value. There is no range check, so 0 and
// negative metres are stored as answered.
ViewRedraws LimitItem(DataSet& ds, Prompts& ask, const char* prompt, const char* title, int item)
{
    return Quietly(
        [&]
        {
            float& value = ds.LimitiDati.At(item);
            const std::string answer = ask.InputBox(prompt, title, PlainText(value));
            if (answer.empty())
            {
                return ViewRedraws{};
            }
            // The conversion runs before the store, so an overflow leaves the item unchanged.
            value = Single(answer);
            return SectionDue();
        });
}

// Replaces the format with the answer as it comes; no number is converted, so there is no overflow
// for Quietly to catch.
ViewRedraws Format(Prompts& ask, const char* prompt, std::string& format)
{
    format = ask.InputBox(prompt, "Set the Format", format);
    return {};
}

ViewRedraws NextGridMode(std::int16_t& mode)
{
    // Mode 2 goes to (2 + 1) % 3 = 0. The sum is an int, so the narrowing cast sees only a small
    // remainder.
    mode = static_cast<std::int16_t>((mode + 1) % 3);
    return SectionDue();
}

ViewRedraws PlotMode(DataSet& ds, std::int16_t mode)
{
    ds.ModoPlot = mode;
    return SectionDue();
}

// Gives no value for Cancel, a size below 1 or an overflow alike, so the callers write to the data
// set only when a size comes back.
std::optional<std::int16_t> FontSize(Prompts& ask, const char* prompt, const char* title,
                                     double current)
{
    const std::string answer = ask.InputBox(prompt, title, SignedText(ToSingle(current)));
    if (answer.empty())
    {
        return std::nullopt;
    }
    try
    {
        // The limit of 1 is tested on the converted whole number, not on the typed one.
        const std::int16_t size = ToInt16(LeadingNumber(answer));
        if (size < 1)
        {
            return std::nullopt;
        }
        return size;
    }
    catch (const RuntimeError&)
    {
        return std::nullopt;
    }
}

} // namespace

ViewRedraws PersonalizzaCelle(DataSet& ds, Prompts& ask, const TabellaMessaggi& messaggi)
{
    return Quietly(
        [&]
        {
            // The proposal comes from the spacing, not from the present cell size: a PassoMedio of
            // 5 offers 2.5 in both prompts.
            const std::string half = SignedText(ds.PassoMedio / 2.0f);
            Size(ask, messaggi.At(33), messaggi.At(34), half, ds.DimCellaX);
            Size(ask, messaggi.At(35), messaggi.At(36), half, ds.DimCellaZ);
            // Two Cancels reach this line as well, since Size then simply returns; an overflow
            // skips it.
            ds.CellePersonalizzate = 1;
            ViewRedraws r;
            r.Section = ds.SezioneVisibile;
            return r;
        });
}

ViewRedraws ImpostaXZ(DataSet& ds, Prompts& ask, const TabellaMessaggi& messaggi)
{
    return Quietly(
        [&]
        {
            Scale(ask, messaggi.At(37), messaggi.At(38), ds.FinestraXZ.At(0));
            Scale(ask, messaggi.At(39), messaggi.At(40), ds.FinestraXZ.At(1));
            // Set after both prompts, so an overflow in either leaves items 2 and 3 alone.
            ds.FinestraXZ.At(2) = 1.0f;
            ds.FinestraXZ.At(3) = 1.0f;
            ViewRedraws r;
            // The scales decide PicBlock's size in ComputeWindowLayout, so redrawing the section
            // alone would not apply them.
            r.Layout = true;
            return r;
        });
}

ViewRedraws ImpostaFormatLR(DataSet& ds, Prompts& ask)
{
    return Format(ask, "Image Label (value < 1)", ds.FormatoValoriBassi);
}

ViewRedraws ImpostaFormatHR(DataSet& ds, Prompts& ask)
{
    return Format(ask, "Image Label (value > 500)", ds.FormatoValoriAlti);
}

ViewRedraws ImpostaFattPSx(DataSet& ds, Prompts& ask)
{
    return Factor(ask, ds.FattoreEtichettePSX);
}

ViewRedraws ImpostaFattPSz(DataSet& ds, Prompts& ask)
{
    return Factor(ask, ds.FattoreEtichettePSZ);
}

ViewRedraws OffSetX(DataSet& ds, Prompts& ask)
{
    return LimitItem(ds, ask, "Offset X", "Set X Offset [m]", kOffsetX);
}

ViewRedraws Offsety(DataSet& ds, Prompts& ask)
{
    return LimitItem(ds, ask, "Offset Z", "Set Z Offset [m]", kOffsetZ);
}

ViewRedraws LabelMinx(DataSet& ds, Prompts& ask)
{
    return LimitItem(ds, ask, "Axis X Labels", "Set X Label Min. [m]", kFirstXLabel);
}

ViewRedraws LabelMinZ(DataSet& ds, Prompts& ask)
{
    return LimitItem(ds, ask, "Axis Z Labels", "Set Z Label Min. [m]", kFirstZLabel);
}

ViewRedraws ToggleGridX(DataSet& ds)
{
    return NextGridMode(ds.ModoGrigliaX);
}

ViewRedraws ToggleGridZ(DataSet& ds)
{
    return NextGridMode(ds.ModoGrigliaZ);
}

ViewRedraws RettangoloTrapezio(DataSet& ds)
{
    // The shape of the grid shown: the pseudosection keeps a shape of its own.
    float& fattore = GridHoldsPseudosection(ds) ? ds.PseudoTrapezium : ds.FattoreTrapezio;
    // Steps of 0.5 are exact in a float, so the comparison below is exact too: 1.5 goes to 2 and
    // stays, 2 goes to 2.5 and wraps to 0.
    fattore += 0.5f;
    if (fattore > kTrapezioMassimo)
    {
        fattore = 0.0f;
    }
    ViewRedraws r;
    // Depends on results rather than on SezioneVisibile, so a section still hidden is drawn too
    // and then shown.
    r.Section = ds.RisultatiPresenti;
    r.ShowSectionAfter = ds.RisultatiPresenti;
    return r;
}

ViewRedraws TogCoord(DataSet& ds)
{
    ds.MostraCoordinateGeo = !ds.MostraCoordinateGeo;
    return {};
}

ViewRedraws DrawDepthXZ(DataSet& ds)
{
    ds.ProfiloProfondita = !ds.ProfiloProfondita;
    return SectionDue();
}

ViewRedraws SwitchElettrodi(DataSet& ds)
{
    ds.ElettrodiVisibili = !ds.ElettrodiVisibili;
    return SectionDue();
}

ViewRedraws SetPlotFine(DataSet& ds)
{
    return PlotMode(ds, 0);
}

ViewRedraws SetPlotCoarse(DataSet& ds)
{
    return PlotMode(ds, 1);
}

ViewRedraws SetPlotFloat(DataSet& ds)
{
    return PlotMode(ds, 2);
}

ViewRedraws SetPlotFloatFixWater(DataSet& ds)
{
    return PlotMode(ds, 3);
}

ViewRedraws VertMirror(DataSet& ds)
{
    // Anything other than 1 becomes 1, so the field ends as 1 or -1 whatever it held.
    ds.DirezioneVerticale = ds.DirezioneVerticale == 1 ? -1 : 1;
    ViewRedraws r;
    r.Strip = true;
    r.Section = ds.SezioneVisibile;
    r.Interactive = ds.PseudoInterattivaVisibile;
    return r;
}

// Changes the grid's values themselves, not a drawing flag as VertMirror does; a second call on
// the same plane puts them back.
ViewRedraws HorizMirror(DataSet& ds)
{
    const int q = ds.GrandezzaVisualizzata;
    if (q < kQuantityResistivity || q > kQuantityConductivity)
    {
        return {};
    }
    const int plane = q == kQuantityConductivity ? -3 : -q;
    Array3<float>& grid = ds.GrigliaSezione;
    const int rows = ds.NumRighe;
    const int columns = ds.NumColonne;
    // Both opposite corners must lie in the array, which puts every cell the loops touch inside it
    // as well.
    if (rows < 1 || columns < 1 || !grid.Contains({plane, columns, rows}) ||
        !grid.Contains({plane, 1, 1}))
    {
        return {};
    }
    for (int c = 1; c <= columns; ++c)
    {
        // Stops at the middle, since going on would swap each pair back. With 5 rows, 1 and 2
        // trade with 5 and 4, and row 3 stays.
        for (int r = 1; r <= rows / 2; ++r)
        {
            std::swap(grid(plane, c, r), grid(plane, c, rows + 1 - r));
        }
    }
    ViewRedraws r;
    r.Section = ds.SezioneVisibile;
    return r;
}

std::optional<std::int16_t> SetFontSize(DataSet& ds, Prompts& ask, double current)
{
    const std::optional<std::int16_t> size =
        FontSize(ask, "Font Size", "Set the Image Font Size", current);
    if (size)
    {
        // The cast keeps the fraction: size 12 gives 1.5. SizePicBlock multiplies its margins by
        // this factor.
        ds.FattoreFont = static_cast<float>(*size) / 8.0f;
    }
    return size;
}

std::optional<std::int16_t> SetLabelFontSize(DataSet& ds, Prompts& ask)
{
    const std::optional<std::int16_t> size =
        FontSize(ask, "Label Font Size", "Set the Label Font Size", ds.FontEtichette);
    if (size)
    {
        ds.FontEtichette = *size;
    }
    return size;
}

} // namespace resivo
