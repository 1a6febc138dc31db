/*
 * Answers the mouse and keyboard on the section picture: value read-outs, user labels, contours,
 * the map position and stretching of the colour scale. A press goes through Press, which tries the
 * colour bar first, then finds the cell with CellaSotto, reads it with Valore and picks the action
 * from the button and the exact shift keys. A stretch runs as grab, drag and commit over mouse
 * down, move and up, tied together by ScalaInModifica and ClickSuScala. LSCE_ScaleChange follows
 * the scale's notices by recolouring, blanking or redrawing. Failures in the picture's mouse
 * handlers are swallowed there, so no message reaches the user.
 */
#include "section/SectionMouse.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "section/ColourCommands.h"
#include "section/DisegnaSezione.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string_view>

namespace resivo
{

namespace
{

// Entries of the Messaggi table used as prompt and title of the contour question.
constexpr int kMessaggioValore = 16;
constexpr int kMessaggioTraccia = 17;
// One decimal at most. It writes the value kept in a label's tag and the level proposed in
// ContourDigitato.
constexpr std::string_view kFormatoEsatto = "######0.#";
// Highest item of LivelliContour that AggiungiLivello writes.
constexpr int kUltimoLivelloSalvato = 100;

struct TestiLettura
{
    std::string_view Prefisso;
    std::string_view FormatoPannello;
    std::string_view FormatoEtichetta;
};

// Prefix, panel-9 format and Rholbl format of quantities 0 to 4.
constexpr std::array<TestiLettura, 5> kTestiLettura = {{
    {"Lg(R): ", "######.#", "#######0.#"},
    {"m[%]: ", "###0.##", "#######0.#"},
    {"nIP: ", "######.##", "#######0.#"},
    {"Par: ", "######.##", "#######0.#"},
    {"c [Siem]: ", "###0.###", "#####0.##"},
}};
constexpr std::array<std::string_view, 5> kPrefissiEtichetta = {
    "Rho: ", "m[%]: ", "nIP: ", "Par: ", "c [Siem]: "};

bool Logaritmica(std::int16_t grandezza)
{
    return grandezza == kQuantityResistivity || grandezza == kQuantityConductivity;
}

// Guards the table against a quantity outside 0 to 4. The error ends the press, as
// PicBlock_MouseDown catches it.
const TestiLettura& Testi(std::int16_t grandezza)
{
    if (grandezza < 0 || grandezza >= static_cast<int>(kTestiLettura.size()))
    {
        Raise(ErrorKind::SubscriptOutOfRange, "quantity shown");
    }
    return kTestiLettura[static_cast<std::size_t>(grandezza)];
}

// The name before a value read under the pointer: the panel's (`etichetta` false) or the
// label's. Chargeability takes the unit of its colour bar, a misfit pseudosection its own.
std::string Prefisso(SectionWindow& window, bool etichetta)
{
    const DataSet& ds = window.Data();
    // The misfit test comes before the quantity is looked at, because a misfit grid keeps the
    // quantity number of what it was computed for and would otherwise be named after it.
    if (GridHoldsMisfit(ds))
    {
        return "Misfit[%]: ";
    }
    if (ds.GrandezzaVisualizzata == kQuantityChargeability)
    {
        return "m" + window.Settings().UnitaGrandezze[kQuantityChargeability].Unita + ": ";
    }
    // Testi has checked the range by the time kPrefissiEtichetta is indexed with the same number.
    const TestiLettura& testi = Testi(ds.GrandezzaVisualizzata);
    return std::string(etichetta
                           ? kPrefissiEtichetta[static_cast<std::size_t>(ds.GrandezzaVisualizzata)]
                           : testi.Prefisso);
}

// The gesto that works the colour scale: both buttons with any shift keys, or the left one with
// exactly Ctrl and Alt, so adding Shift to these no longer counts.
bool Gesto(int button, int shift)
{
    return button == kMouseBoth || (button == kMouseLeft && shift == kKeyCtrl + kKeyAlt);
}

// Value g of the cell as stored, and v as shown (antilogarithm on logarithmic planes).
struct ValoreCella
{
    float Memorizzato = 0.0f;
    double Mostrato = 0.0;
};

ValoreCella Valore(const DataSet& ds, const CellaSezione& cella, bool base10)
{
    ValoreCella valore;
    // The grid is indexed plane, column, row, whereas CellaSezione lists the row first.
    valore.Memorizzato =
        ds.GrigliaSezione.At(PianoValori(ds.GrandezzaVisualizzata), cella.Colonna, cella.Riga);
    valore.Mostrato = valore.Memorizzato;
    if (Logaritmica(ds.GrandezzaVisualizzata))
    {
        // A stored 2 is shown as 100 with base 10. The stored form is kept alongside because
        // ContourAlValore needs it unconverted.
        const std::optional<double> v = AntiLogScala(valore.Memorizzato, base10);
        if (!v)
        {
            Raise(ErrorKind::Overflow, "antilogarithm of a cell value");
        }
        valore.Mostrato = *v;
    }
    return valore;
}

// The pointer's offset from the picture's top-left corner in whole pixels, halves to even.
std::int32_t PixelX(const Picture& picture, double x)
{
    // With ScaleLeft 120, a width of 100 and 800 pixels, x = 145 is pixel 200. A mirrored scale
    // gives a positive offset too, since the difference and the width are both negative.
    return ToInt32(
        std::abs(Divide((x - picture.ScaleLeft()) * picture.PixelWidth(), picture.ScaleWidth())));
}

std::int32_t PixelY(const Picture& picture, double y)
{
    return ToInt32(
        std::abs(Divide((y - picture.ScaleTop()) * picture.PixelHeight(), picture.ScaleHeight())));
}

// Whether `a` lies before `b` along a scale that runs with the sign of `direction`.
bool Prima(double a, double b, double direction)
{
    // With a negative direction 5 lies before 3; a direction of 0 counts as increasing.
    return direction < 0 ? a > b : a < b;
}

// Shows one value in two forms. For resistivity, panel 9 gets the logarithm and the floating label
// the real value; for other quantities and for misfits both show the same number.
void LetturaValore(SectionWindow& window, double x, double y, const ValoreCella& valore)
{
    DataSet& ds = window.Data();
    const TestiLettura& testi = Testi(ds.GrandezzaVisualizzata);
    const double v = valore.Mostrato;
    std::string pannello;
    if (ds.GrandezzaVisualizzata == kQuantityResistivity && !GridHoldsMisfit(ds))
    {
        // A value without a logarithm is written as 0 and does not end the read-out.
        const std::optional<double> lg = LogScala(v, window.InterruttoreLog());
        pannello = Prefisso(window, false) + FormatPattern(lg.value_or(0.0), testi.FormatoPannello);
    }
    else
    {
        pannello = Prefisso(window, false) + FormatPattern(v, testi.FormatoPannello);
    }
    const std::string didascalia =
        Prefisso(window, true) + FormatPattern(v, testi.FormatoEtichetta);
    window.SetAStBarPanel(9, pannello);

    // The label stands above the pointer, centred on it, kept inside the picture's left and
    // right edges and dropped below the pointer where it would leave the top. Sizes are
    // taken with the signs of the picture's scale, so the same rule holds for an upward
    // elevation axis and for a mirrored drawing.
    const Picture& picture = window.PicBlock();
    const MarkerSize size = window.LabelSize(didascalia);
    const double sl = picture.ScaleLeft();
    const double st = picture.ScaleTop();
    const double sw = picture.ScaleWidth();
    const double w = std::copysign(size.Width, sw);
    const double h = std::copysign(size.Height, picture.ScaleHeight());
    // On a scale from 0 to 100 with w = 20, x = 4 gives lx = -6, so the label starts at the
    // pointer instead; x = 95 would end at 105, so it is moved to 80. With h = 3 and y = 4 under a
    // top of 0, ly = -0.5 and the label drops to 5.5, half its height below the pointer.
    const double lx = x - w / 2;
    const double ly = y - 1.5 * h;
    double left = lx;
    if (Prima(lx, sl, sw))
    {
        left = x;
    }
    else if (Prima(sl + sw, w + lx, sw))
    {
        left = sl + sw - w;
    }
    const double top = Prima(ly, st, picture.ScaleHeight()) ? ly + 2 * h : ly;
    ds.Rholbl.Caption = didascalia;
    ds.Rholbl.Left = ToSingle(left);
    ds.Rholbl.Top = ToSingle(top);
    ds.Rholbl.Visible = true;
    window.ShowPointerLabels();
}

// Adds a lasting label at the pointer. The caption is the rounded text of DidascaliaEtichetta,
// while the tag keeps the finer value that rhoc_DblClick can bring back.
void NuovaEtichetta(SectionWindow& window, double x, double y, const CellaSezione& cella, double v)
{
    DataSet& ds = window.Data();
    const std::int16_t grandezza = ds.GrandezzaVisualizzata;
    if (grandezza == kQuantityResistivity && !GridHoldsMisfit(ds))
    {
        const std::optional<double> lg = LogScala(v, window.InterruttoreLog());
        window.SetAStBarPanel(9, Prefisso(window, false) +
                                     FormatPattern(lg.value_or(0.0), "#####.##"));
    }
    else
    {
        window.SetAStBarPanel(9, Prefisso(window, false) + FormatPattern(v, "####0.##"));
    }

    // A label is appended after every label already held, so none is overwritten.
    const std::int16_t ultima = std::max<std::int16_t>(
        ds.UltimaEtichetta,
        static_cast<std::int16_t>(std::min<std::size_t>(ds.rhoc.size(), 32767)));
    // Label numbers start at 1, so number n is rhoc[n - 1]. With UltimaEtichetta 3 and five labels
    // held, the new one is number 6. Holding the size to 32767 before the cast keeps it from
    // wrapping to a negative number.
    const std::int16_t numero = AddInt16(ultima, 1);
    const std::string didascalia = DidascaliaEtichetta(ds, v);
    const MarkerSize size = window.LabelSize(didascalia);
    const float left = ToSingle(x - ds.DirezioneVerticale * size.Width / 2);
    const float top = ToSingle(y + size.Height / 2);

    EtichettaUtente label;
    label.Caption = didascalia;
    // Six fields parted by blanks: value, row, column, left, top and a visibility word.
    // rhoc_DblClick and rhoc_MouseDown pick them by number, so their order must stay.
    label.Tag = FormatPattern(v, kFormatoEsatto) + " " + SignedText(cella.Riga) + " " +
                SignedText(cella.Colonna) + " " + SignedText(left) + " " + SignedText(top) +
                " TRUE";
    label.Left = left;
    label.Top = top;
    label.Width = static_cast<float>(size.Width);
    label.Height = static_cast<float>(size.Height);
    label.Visible = true;
    // The list grows to the new number, which fills any gap with empty labels when UltimaEtichetta
    // was ahead of the list.
    ds.rhoc.resize(static_cast<std::size_t>(numero));
    ds.rhoc.back() = std::move(label);
    ds.UltimaEtichetta = numero;
    window.ShowLabels();
}

// The count goes on past 100 but the levels beyond it are not stored, so NumLivelliContour may
// exceed the number of levels kept.
void AggiungiLivello(DataSet& ds, float level)
{
    ds.NumLivelliContour = AddInt16(ds.NumLivelliContour, 1);
    if (ds.NumLivelliContour <= kUltimoLivelloSalvato)
    {
        ds.LivelliContour.At(ds.NumLivelliContour) = level;
    }
}

// `g` is the value as the grid stores it, a logarithm for resistivity. The level is recorded after
// the drawing, so a contour that raises leaves no entry.
void ContourAlValore(SectionWindow& window, float g)
{
    window.SingleContour(g);
    AggiungiLivello(window.Data(), g);
}

void ContourDigitato(SectionWindow& window, const ValoreCella& valore)
{
    const bool resistivity = window.Data().GrandezzaVisualizzata == kQuantityResistivity;
    // Resistivity is proposed and typed as a real value and turned into a logarithm below: 100
    // becomes level 2 with base 10. Other quantities are proposed and used in the grid's stored
    // form.
    const double proposto = resistivity ? valore.Mostrato : valore.Memorizzato;
    const std::string answer = window.Ask().InputBox(window.Messaggi().At(kMessaggioValore),
                                                     window.Messaggi().At(kMessaggioTraccia),
                                                     FormatPattern(proposto, kFormatoEsatto));
    if (answer.empty())
    {
        return;
    }
    // A level beyond single precision, or a resistivity without a logarithm, draws nothing.
    float level = ToSingle(LeadingNumber(answer));
    if (resistivity)
    {
        const std::optional<double> lg = LogScala(level, window.InterruttoreLog());
        if (!lg)
        {
            return;
        }
        level = ToSingle(*lg);
    }
    window.SingleContour(level);
    AggiungiLivello(window.Data(), level);
}

void Press(SectionWindow& window, int button, int shift, double x, double y)
{
    DataSet& ds = window.Data();
    if (Gesto(button, shift) &&
        (ds.RisultatiPresenti || ds.PseudoInterattivaVisibile || ds.DatiPseudoPronti))
    {
        const Picture& picture = window.PicBlock();
        const std::int32_t px = PixelX(picture, x);
        const std::int32_t py = PixelY(picture, y);
        // The scale pumps messages after its notice: only the two flags are set after it.
        if (ScalaAttiva(window).IsOver(px, py, static_cast<std::int16_t>(StretchMode::Grab)) > 0)
        {
            window.Data().ScalaInModifica = true;
            window.Data().ClickSuScala = true;
            return;
        }
    }
    // Cleared on every press that the bar did not take, even when no section is shown, so that a
    // later double click is not taken for one on the scale.
    ds.ClickSuScala = false;
    if (!ds.SezioneVisibile)
    {
        return;
    }
    const std::optional<CellaSezione> cella = CellaSotto(ds, x, y);
    // Sets the fixed corner of the rectangle that PicBlock_MouseMove sizes. It is handled before
    // the cell test so that the corner may lie outside the grid.
    if (button == kMouseRight && shift == kKeyCtrl)
    {
        ds.Shape1.Left = ToSingle(x);
        ds.Shape1.Top = ToSingle(y);
        return;
    }
    if (!cella)
    {
        return;
    }
    const ValoreCella valore = Valore(ds, *cella, window.InterruttoreLog());
    if (button == kMouseRight && shift == 0)
    {
        LetturaValore(window, x, y, valore);
    }
    else if (button == kMouseRight && shift == kKeyShift)
    {
        NuovaEtichetta(window, x, y, *cella, valore.Mostrato);
    }
    else if (button == kMouseLeft && shift == kKeyShift && ds.ContourAttivo)
    {
        // Passes the stored value, not the shown one, since the contour is traced through the
        // grid's own numbers.
        ContourAlValore(window, valore.Memorizzato);
    }
    else if (button == kMouseLeft && shift == kKeyShift + kKeyCtrl && ds.ContourAttivo)
    {
        ContourDigitato(window, valore);
    }
}

// Turns the pointer's distance along the line into a map position by linear interpolation between
// the two ends, and writes it into GeoLbl with y as the height.
void PosizioneGeo(SectionWindow& window, double x, double y)
{
    DataSet& ds = window.Data();
    const LineEnds& c = ds.CoordinateEstremi;
    // Four zero coordinates mean that no ends are given; the last longitude and latitude are then
    // shown again unchanged.
    if (!(c.X1 == 0.0 && c.Y1 == 0.0 && c.X2 == 0.0 && c.Y2 == 0.0))
    {
        // The pointer's place on the electrode-number scale, then the map steps per electrode
        // number from the two reference ends (as the analysis places the electrodes).
        const std::int16_t p = ds.PrimoElettrodo;
        // With p = 1, its X at 0, PassoMedio 5 and the pointer at X 20, n is 5. If the ends are
        // electrodes 1 and 11 at X1 = 100 and X2 = 200, each number is worth 10 and the longitude
        // is 140.
        const double n = p + Divide(x + OrigineX(ds) - ds.Elettrodi.At(p).X, ds.PassoMedio);
        const bool bothNamed = c.E1 != 0 && c.E2 != 0;
        // Unless both ends name an electrode, the coordinates are taken to belong to the first and
        // last electrodes of the line.
        const std::int16_t origin = bothNamed ? c.E1 : p;
        const std::int16_t steps =
            bothNamed ? SubInt16(c.E2, c.E1) : SubInt16(ds.UltimoElettrodo, p);
        ds.UltimaLongitudine = CheckFinite(c.X1 + (n - origin) * Divide(c.X2 - c.X1, steps));
        ds.UltimaLatitudine = CheckFinite(c.Y1 + (n - origin) * Divide(c.Y2 - c.Y1, steps));
    }
    ds.GeoLbl.Caption = "[Long. " + FormatPattern(ds.UltimaLongitudine, "####00.00##") + " Lati. " +
                        FormatPattern(ds.UltimaLatitudine, "####00.00##") + " Z. " +
                        FormatPattern(y, "##0.0##") + "]";
    ds.GeoLbl.Left = ToSingle(x - window.PicBlock().TextWidth(ds.GeoLbl.Caption) / 2);
    ds.GeoLbl.Top = ToSingle(y);
    ds.GeoLbl.Visible = true;
}

} // namespace

const TabellaMessaggi& SectionWindow::Messaggi() const
{
    // Built at the first call and then shared by all windows; C++ runs the initialiser of a local
    // static just once, even with several threads.
    static const TabellaMessaggi messaggi = []
    {
        TabellaMessaggi table = NuovaTabellaMessaggi();
        ImpostaMessaggi(table);
        return table;
    }();
    return messaggi;
}

MarkerSize SectionWindow::LabelSize(const std::string& caption)
{
    const Picture& picture = PicBlock();
    // Sizes are returned without sign; LetturaValore puts the signs of the picture's scale back
    // where it needs them.
    return {std::abs(picture.TextWidth(caption)), std::abs(picture.TextHeight(caption))};
}

// Searches column by column, then down the rows, and returns the first cell whose box holds the
// point. Edges are included, so with node columns at 0, 5 and 10 a pointer at x = 5 belongs to
// column 1.
std::optional<CellaSezione> CellaSotto(const DataSet& ds, double x, double y)
{
    const Array3<float>& g = ds.GrigliaSezione;
    const auto node = [&g](int plane, int c, int r) -> std::optional<float>
    {
        if (!g.Contains({plane, c, r}))
        {
            return std::nullopt;
        }
        return g(plane, c, r);
    };
    for (int c = 1; c <= ds.NumColonne - 1; ++c)
    {
        for (int r = 1; r <= ds.NumRighe - 1; ++r)
        {
            const std::optional<float> xa = node(1, c, r);
            const std::optional<float> xb = node(1, c + 1, r);
            const std::optional<float> za = node(2, c, r);
            const std::optional<float> zb = node(2, c, r + 1);
            // The upper node has the greater Z, so heights fall as the row number rises. A cell
            // with a node outside the array is passed over.
            if (xa && xb && za && zb && *xa <= x && x <= *xb && *zb <= y && y <= *za)
            {
                return CellaSezione{r, c};
            }
        }
    }
    return std::nullopt;
}

// Rounds more coarsely as the value grows, choosing the step from the unrounded size: 63 becomes
// 65, 243 becomes 240 and 1234 becomes 1250. Halves go to the even multiple, so 12.5 becomes 10.
std::string DidascaliaEtichetta(const DataSet& ds, double v)
{
    const double a = std::abs(v);
    std::string text;
    if (a <= 1)
    {
        text = FormatPattern(v, ds.FormatoValoriBassi);
    }
    else if (a <= 10)
    {
        text = FormatPattern(v, "#0");
    }
    else if (a <= 100)
    {
        text = FormatPattern(5 * RoundHalfEven(v / 5), "#00");
    }
    else if (a <= 500)
    {
        text = FormatPattern(10 * RoundHalfEven(v / 10), "#00");
    }
    else
    {
        text = FormatPattern(50 * RoundHalfEven(v / 50), ds.FormatoValoriAlti);
    }
    return text + " ";
}

void PicBlock_MouseDown(SectionWindow& window, int button, int shift, double x, double y)
{
    try
    {
        Press(window, button, shift, x, y);
    }
    catch (const std::exception&)
    {
        // The press is abandoned quietly.
    }
}

// Runs on each pointer move: it updates the position panel and the map label, sizes the rectangle
// while the right button and Ctrl are held, and passes the stretch gesture on to the scale.
void PicBlock_MouseMove(SectionWindow& window, int button, int shift, double x, double y)
{
    DataSet& ds = window.Data();
    try
    {
        // The section is drawn at distances along the line, so the origin is added to x for
        // reading only; y is shown as it is.
        window.SetAStBarPanel(7, "X = " + FormatPattern(x + OrigineX(ds), "###.#") +
                                     "  Z =" + FormatPattern(y, "###.#"));
        if (ds.MostraCoordinateGeo)
        {
            PosizioneGeo(window, x, y);
        }
        else
        {
            ds.GeoLbl.Visible = false;
        }
        if (button == kMouseRight && shift == kKeyCtrl)
        {
            ds.Shape1.Width = ToSingle(std::abs(x - ds.Shape1.Left));
            ds.Shape1.Height = ToSingle(std::abs(y - ds.Shape1.Top));
            ds.Shape1.Visible = true;
        }
        window.ShowPointerLabels();
        // ScalaInModifica alone is not enough: the buttons must still be held, otherwise a plain
        // move after the release would go on stretching the scale.
        if (!(button == kMouseRight && shift == kKeyCtrl) && Gesto(button, shift) &&
            ds.ScalaInModifica)
        {
            const Picture& picture = window.PicBlock();
            ScalaAttiva(window).IsOver(PixelX(picture, x), PixelY(picture, y),
                                       static_cast<std::int16_t>(StretchMode::Drag));
        }
    }
    catch (const std::exception&)
    {
        // A position that cannot be shown leaves the read-outs as they were.
    }
}

void PicBlock_MouseUp(SectionWindow& window, int button, int /*shift*/, double /*x*/, double /*y*/)
{
    DataSet& ds = window.Data();
    if (button == kMouseRight)
    {
        ds.Rholbl.Visible = false;
        window.ShowPointerLabels();
    }
    // The flag is left set on release because PicBlock_DblClick must still find it true to
    // recognise a double click on the bar.
    if (!ds.ScalaInModifica)
    {
        return;
    }
    try
    {
        // The scale's own corner always lies on its bar.
        ScalaColori& scale = ScalaAttiva(window);
        scale.IsOver(scale.x1(), scale.y1(), static_cast<std::int16_t>(StretchMode::Commit));
    }
    catch (const std::exception&)
    {
    }
}

void PicBlock_DblClick(SectionWindow& window)
{
    DataSet& ds = window.Data();
    // Both flags are needed: the scale has been grabbed, and the latest press was on it.
    if (ds.ScalaInModifica && ds.ClickSuScala)
    {
        try
        {
            // If the reset fails, the section is not redrawn and ScalaInModifica stays set.
            ScalaAttiva(window).ResetDefaults();
        }
        catch (const std::exception&)
        {
            return;
        }
        DisegnaSezione(window);
        window.Data().ScalaInModifica = false;
        return;
    }
    // With neither results nor an interactive pseudosection present, a double click goes on to
    // loading a result.
    if (!ds.RisultatiPresenti && !ds.PseudoInterattivaVisibile)
    {
        window.CaricaRisultatoIMA("");
    }
}

void PicBlock_KeyDown(SectionWindow& window, int keyCode, int shift)
{
    // Takes Ctrl+Z or Ctrl+F11, with Ctrl as the only shift key, and does nothing unless the
    // interactive pseudosection is shown.
    if ((keyCode == kKeyCodeZ || keyCode == kKeyCodeF11) && shift == kKeyCtrl &&
        window.Data().PseudoInterattivaVisibile)
    {
        window.AnnullaUltimaModifica();
    }
}

// Swaps the caption with the first field of the tag, so a second double click undoes the first:
// caption 65 with a tag beginning 63.2 becomes caption 63.2 with a tag beginning 65.
void rhoc_DblClick(SectionWindow& window, int index)
{
    DataSet& ds = window.Data();
    if (index < 1 || static_cast<std::size_t>(index) > ds.rhoc.size())
    {
        return;
    }
    EtichettaUtente& label = ds.rhoc[static_cast<std::size_t>(index - 1)];
    // Copied before the caption is overwritten. `tag`, by contrast, refers to the label's own
    // text, which stays intact until the whole new tag has been put together.
    const std::string old = label.Caption;
    const std::string& tag = label.Tag;
    label.Caption = CampoTesto(tag, "", 1);
    label.Tag = old + " " + CampoTesto(tag, "", 2) + " " + CampoTesto(tag, "", 3) + " " +
                CampoTesto(tag, "", 4) + " " + CampoTesto(tag, "", 5) + " " +
                CampoTesto(tag, "", 6);
    window.ShowLabels();
}

void rhoc_MouseDown(SectionWindow& window, int index, int button, int shift, double /*x*/,
                    double /*y*/)
{
    DataSet& ds = window.Data();
    if (index < 1 || static_cast<std::size_t>(index) > ds.rhoc.size() || button != kMouseRight)
    {
        return;
    }
    const std::size_t k = static_cast<std::size_t>(index - 1);
    // A copy, so that the fields read after the input box are still those of the label as it was
    // pressed.
    const std::string tag = ds.rhoc[k].Tag;
    const auto field = [&tag](int n) { return CampoTesto(tag, "", n); };
    const std::string middle = field(2) + " " + field(3) + " " + field(4) + " " + field(5);
    if (shift == kKeyShift)
    {
        // Hiding keeps the entry in rhoc, so the numbers of the other labels do not shift; the
        // last tag field records the state as FALSE.
        ds.rhoc[k].Visible = false;
        ds.rhoc[k].Tag = field(1) + " " + middle + " FALSE";
        window.ShowLabels();
    }
    else if (shift == kKeyCtrl)
    {
        const std::string answer = window.Ask().InputBox("Set Label Value", "", field(1));
        // The label is looked up again: the input box may have let other handlers run.
        if (answer.empty() || k >= window.Data().rhoc.size())
        {
            return;
        }
        EtichettaUtente& label = window.Data().rhoc[k];
        // The answer becomes both caption and first tag field, so a double click on the label then
        // shows the same text. The visibility word is carried over.
        label.Caption = answer;
        label.Tag = answer + " " + middle + " " + field(6);
        window.ShowLabels();
    }
}

// Drag is answered with the lighter recolouring of boxes already drawn, so the colours can follow
// the pointer; Commit and Reset draw the section again in full.
void LSCE_ScaleChange(SectionWindow& window, std::int16_t index, ScaleChangeCode code)
{
    try
    {
        ScalaColori& scale = Scala(window, index);
        const DataSet& ds = window.Data();
        switch (code)
        {
        case ScaleChangeCode::Drag:
            // The bar and its ticks are redrawn before the boxes, so the legend already shows the
            // limits the recolouring uses.
            scale.DisegnaColorBar();
            scale.DisegnaThicks();
            if (ds.PseudoInterattivaVisibile)
            {
                AggiornaColoriPseudoIA(window);
            }
            if (ds.RisultatiPresenti)
            {
                AggiornaColoriSezione(window);
            }
            if (ds.PseudoVisibile)
            {
                AggiornaColoriSezione(window);
            }
            break;
        case ScaleChangeCode::Commit:
            if (ds.RisultatiPresenti)
            {
                DisegnaSezione(window);
            }
            if (ds.PseudoVisibile)
            {
                DisegnaSezione(window);
            }
            if (ds.PseudoInterattivaVisibile)
            {
                window.DisegnaPseudoIAZoom(0);
            }
            break;
        case ScaleChangeCode::Reset:
            DisegnaSezione(window);
            break;
        case ScaleChangeCode::Grab:
        {
            // The section is blanked until the commit draws it again.
            Picture& picture = window.PicBlock();
            // Items 7 and 10 are the left X and top Z of the drawn area. The white box runs
            // AmpiezzaX to the right and AmpiezzaZ downward: with a top at 10 and AmpiezzaZ 30 it
            // ends at -20.
            const double x1 = ds.LimitiDati.At(1 + 6);
            const double z1 = ds.LimitiDati.At(4 + 6);
            const int blanks = (ds.PseudoVisibile ? 1 : 0) + (ds.RisultatiPresenti ? 1 : 0);
            for (int k = 0; k < blanks; ++k)
            {
                picture.Box(x1, z1, x1 + ds.AmpiezzaX, z1 - ds.AmpiezzaZ, Rgb(255, 255, 255), true);
                picture.Refresh();
            }
            // The interactive pseudosection is recoloured here instead of being covered by the
            // white box.
            if (ds.PseudoInterattivaVisibile)
            {
                window.FrameNonVisibili(ds.NumMisure);
                AggiornaColoriPseudoIA(window);
                picture.Refresh();
            }
            break;
        }
        default:
            break;
        }
    }
    catch (const std::exception&)
    {
        // A notice that cannot be followed leaves the pictures as they are.
    }
}

} // namespace resivo
