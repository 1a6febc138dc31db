/*
 * Lays out and paints the interactive pseudosection, in which each measurement is a coloured box
 * in framePS under its own point number. CreaPseudoSezioneInterattiva and CreaSezioneBlocchi set
 * the cell sizes and the visible window, then hand over to Completa, which ends in
 * DisegnaPseudoIAZoom. That method turns PuntiPseudo into boxes and CelleDisegnate records before
 * painting, so the window must be set first. The remaining functions work on the finished boxes
 * and on the Lna segments: they show or hide them, repaint a single one, or find the one under a
 * position. Entry 0 of framePS stands for no point and is kept hidden.
 */
#include "pseudo/PseudoInterattiva.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "platform/MessagePump.h"
#include "pseudo/PuntiPseudo.h"
#include "section/PseudoIA.h"
#include "section/VistaSezione.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace resivo
{

namespace
{

constexpr Colour kBianco = 0xFFFFFF;
constexpr Colour kNero = 0;
// A point whose Q equals this exact value gets a box, but the box is not shown.
constexpr float kQualitaScartata = 9999.0f;
constexpr const char* kFormatoLimiti = "######.##";

// The index comes from the data set and is checked before use. The error raised for a bad one ends
// the drawing in DisegnaPseudoIAZoom, which returns false.
ScalaColori& Attiva(SectionWindow& window)
{
    const std::span<ScalaColori> scales = window.ScaleColori();
    const std::int16_t s = window.Data().ScalaAttiva;
    if (s < 0 || static_cast<std::size_t>(s) >= scales.size())
    {
        Raise(ErrorKind::SubscriptOutOfRange, "active colour scale");
    }
    return scales[static_cast<std::size_t>(s)];
}

// An electrode number of 1000 or -1000 is written as 0 in the tag and the tooltip.
std::string Elettrodo(std::int16_t e)
{
    return std::abs(e) == 1000 ? std::string("0") : PlainText(e);
}

// Divides horizontal sizes and positions in the surface layout. It goes through Divide there, so a
// zero does not pass as a plain floating-point division.
float DivisoreX(const DataSet& ds)
{
    return ds.FinestraXZ.At(2);
}

// The vertical counterpart of DivisoreX, applied to row heights and depths.
float DivisoreZ(const DataSet& ds)
{
    return ds.FinestraXZ.At(3);
}

// Steps 1.1 to 1.5 of the surface set-up; `righe` the levels that the drawing's depth spans.
void ImpostaSuperficie(DataSet& ds, double righe)
{
    // Two rows for each level and two more: 8 levels give 18. The drawn depth uses righe instead,
    // which each caller chooses for itself.
    ds.NumRighe = ToInt16(2.0 * ds.NumLivelli + 2.0);
    const std::int16_t tipo = ds.TipoArrayRichiesto();
    // This factor has to be set first, since DimCellaZ is computed from it and AmpiezzaZ from
    // DimCellaZ. With 0.87 and a PassoMedio of 5 a cell is 2.175 high, half the height of a level.
    ds.FattoreZPseudo = tipo == 2 ? 0.87f : tipo == 6 ? 0.52f : 1.0f;
    ds.DimCellaZ = ToSingle(static_cast<double>(ds.FattoreZPseudo) * ds.PassoMedio / 2.0);
    ds.AmpiezzaX = ToSingle(static_cast<double>(ds.NumElettrodi) * ds.PassoMedio);
    ds.AmpiezzaZ = ToSingle(righe * ds.DimCellaZ);
    ds.LimitiDati.At(6) = ds.PassoMedio;
}

// Shows the limits of the active scale; any quantity other than resistivity uses the chargeability
// pair.
void TestoLimiti(SectionWindow& window)
{
    const DataSet& ds = window.Data();
    const UpperLower limits = ds.LimitiScala.At(ds.GrandezzaVisualizzata == kQuantityResistivity
                                                    ? kQuantityResistivity
                                                    : kQuantityChargeability);
    window.SetAStBarPanel(8, "R(" + TrimmedText(ds.ScalaAttiva) +
                                 "): " + FormatPattern(limits.Lower, kFormatoLimiti) + " ; " +
                                 FormatPattern(limits.Upper, kFormatoLimiti));
}

// Step 3 and 4 of the set-up: lay out, show the boxes (unless a block section), draw, and
// the colour limits.
void Completa(InteractiveWindow& window, bool mostraRiquadri)
{
    SectionWindow& section = window.Section();
    DataSet& ds = section.Data();
    // AdattaLivello refuses to work unless this flag is set.
    ds.PseudoInterattivaVisibile = true;
    ImpostaFinestreGrafiche(section);
    if (mostraRiquadri)
    {
        // Makes the range visible as a starting state. DisegnaPseudoIAZoom then decides again for
        // the points inside the window.
        FrameVisibili(ds, ds.PrimoPuntoPseudo, ds.UltimoPuntoPseudo);
    }
    DisegnaPseudoIAZoom(window);
    TestoLimiti(section);
}

// Both bounds count as inside, and a NaN is outside.
bool Dentro(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

// The value a shown box is coloured by, and the value recorded for it.
struct ValoreRiquadro
{
    // The two can differ: a Rho of -5 is coloured as 0 but recorded as -5.
    double Colore = 0.0;
    float Registrato = 0.0f;
};

ValoreRiquadro Valore(const PuntoPseudo& p, std::int16_t grandezza)
{
    switch (grandezza)
    {
    case kQuantityResistivity:
        // A value of 0 or less takes the scale's background colour.
        return {p.Rho > 0.0f ? p.Rho : 0.0, p.Rho};
    case kQuantityChargeability:
    case kQuantityNormalisedIP:
        return {p.Caricabilita, p.Caricabilita};
    case kQuantityConductivity:
    {
        // A point measured without current has Rho 0: the background colour and the value 0
        // rather than a division that would end the whole drawing.
        if (p.Rho == 0.0f)
        {
            return {0.0, 0.0f};
        }
        // Conductivity is the reciprocal of Rho, so 50 gives 0.02. It is narrowed first, so that
        // colour and record use the same number.
        const float g = ToSingle(1.0 / p.Rho);
        return {g, g};
    }
    default:
        return {p.Valore, p.Valore};
    }
}

// Fill, border and caption are drawn in this order because the fill would cover the other two.
void Dipingi(Picture& picture, const RiquadroPS& box)
{
    const double right = static_cast<double>(box.Left) + box.Width;
    const double bottom = static_cast<double>(box.Top) + box.Height;
    picture.Box(box.Left, box.Top, right, bottom, box.BackColor, true);
    if (box.BorderStyle == 1)
    {
        picture.Box(box.Left, box.Top, right, bottom, kNero, false);
    }
    if (!box.Caption.empty())
    {
        picture.SetForeColor(kNero);
        // Half of the space left over beside the text goes on each side; the same is done
        // vertically below.
        picture.SetCurrentX(box.Left + (box.Width - picture.TextWidth(box.Caption)) / 2.0);
        picture.SetCurrentY(box.Top + (box.Height - picture.TextHeight(box.Caption)) / 2.0);
        picture.Print(box.Caption);
    }
}

// A negative size passes, since a box may extend backwards from Left or Top. Only a zero size, as
// of a box not laid out, is ruled out.
bool Dipinto(const RiquadroPS& box)
{
    return box.Visible && box.Width != 0.0f && box.Height != 0.0f;
}

// Sorts the two edges in each direction first, so negative sizes compare correctly. Boxes that
// merely touch count as overlapping: one from 0 to 5 meets one from 5 to 10.
bool Sovrapposti(const RiquadroPS& a, const RiquadroPS& b)
{
    const auto span = [](float from, float size)
    {
        return std::pair<double, double>(std::min<double>(from, from + size),
                                         std::max<double>(from, from + size));
    };
    const auto [ax1, ax2] = span(a.Left, a.Width);
    const auto [az1, az2] = span(a.Top, a.Height);
    const auto [bx1, bx2] = span(b.Left, b.Width);
    const auto [bz1, bz2] = span(b.Top, b.Height);
    return ax1 <= bx2 && bx1 <= ax2 && az1 <= bz2 && bz1 <= az2;
}

} // namespace

// The four numbers stand in the order A, B, M, N. Electrodes 3, 4, 6 and 1000 give "3;4;6;0".
std::string TagPunto(const PuntoPseudo& p)
{
    return Elettrodo(p.ElettrodoA) + ";" + Elettrodo(p.ElettrodoB) + ";" + Elettrodo(p.ElettrodoM) +
           ";" + Elettrodo(p.ElettrodoN);
}

// i is the point's number in PuntiPseudo, which is also the index of its box.
std::string ToolTipPunto(const PuntoPseudo& p, std::int32_t i)
{
    return "n." + PlainText(i) + " A" + Elettrodo(p.ElettrodoA) + " B" + Elettrodo(p.ElettrodoB) +
           " M" + Elettrodo(p.ElettrodoM) + " N" + Elettrodo(p.ElettrodoN) +
           " V=" + FormatPattern(p.V, "####0.##") + " I=" + FormatPattern(p.I, "####0.##") +
           " rho=" + FormatPattern(p.Rho, "####0.##") +
           " m=" + FormatPattern(p.Caricabilita, "###0.##") +
           " q=" + FormatPattern(p.Q, "#####0.##") + " k=" + PlainText(p.K) +
           " X=" + PlainText(p.X) + " Z=" + PlainText(p.Z) + " lz=" + PlainText(p.IndiceLivello);
}

// Chooses the geometry by the kind of data and writes the window as minimum X, maximum X, minimum
// Z, maximum Z. When neither kind applies, the sizes and window already in the data set are used.
void CreaPseudoSezioneInterattiva(InteractiveWindow& window)
{
    SectionWindow& section = window.Section();
    DataSet& ds = section.Data();
    // Leaves before anything is changed, so the previous picture and layout stay in place.
    if (DatiSenzaValori(ds))
    {
        section.SetInfoSBPanel1(kMessaggioSenzaValori);
        return;
    }
    try
    {
        if (ds.DatiSuperficie)
        {
            // An odd number of rows leaves one cell more than the levels need. With 8 levels, a
            // PassoMedio of 5 and a factor of 1 the depth is 17 * 2.5 = 42.5.
            ImpostaSuperficie(ds, 2.0 * ds.NumLivelli + 1.0);
            // Half a step of margin, so that the box of a point at the edge fits. With a divisor
            // of 1, a PassoMedio of 5, 24 electrodes and the first at 0, the window runs from -2.5
            // to 120.
            const double h = Divide(ds.PassoMedio * 0.5, DivisoreX(ds));
            const float xMin = ToSingle(ds.Elettrodi.At(ds.PrimoElettrodo).X - h);
            ds.FinestraPseudoIA.At(0) = xMin;
            ds.FinestraPseudoIA.At(1) = ToSingle(xMin + static_cast<double>(ds.AmpiezzaX) + h);
            ds.FinestraPseudoIA.At(2) = 0.0f;
            ds.FinestraPseudoIA.At(3) = ds.AmpiezzaZ;
        }
        else if (ds.DatiCrossHole)
        {
            ds.NumRighe = ds.RigheCrossHole;
            ds.NumColonne = ds.ColonneCrossHole;
            ds.FattoreZPseudo = 1.0f;
            ds.DimCellaZ = ds.PassoMedio;
            // Both sides get the same length, so the window is square. 10 columns and 14 rows at a
            // PassoMedio of 1 give 24 by 24.
            const float size = ToSingle(
                (static_cast<double>(ds.ColonneCrossHole) + ds.RigheCrossHole) * ds.PassoMedio);
            ds.AmpiezzaX = size;
            ds.AmpiezzaZ = size;
            ds.LimitiDati.At(6) = ds.PassoMedio;
            ds.FinestraPseudoIA.At(0) = 0.0f;
            ds.FinestraPseudoIA.At(1) = size;
            ds.FinestraPseudoIA.At(2) = 0.0f;
            ds.FinestraPseudoIA.At(3) = size;
        }
        Completa(window, true);
    }
    catch (const std::exception&)
    {
        // Ends quietly; the picture stays as the failure left it.
    }
}

// Differs from the pseudosection in three ways: the window runs from the first to the last
// electrode without margin, the depth is exactly two cells for each level, and no boxes are made
// visible beforehand. An error ends it quietly as well.
void CreaSezioneBlocchi(InteractiveWindow& window)
{
    SectionWindow& section = window.Section();
    DataSet& ds = section.Data();
    try
    {
        ImpostaSuperficie(ds, 2.0 * ds.NumLivelli);
        ds.FinestraPseudoIA.At(0) = ToSingle(ds.Elettrodi.At(ds.PrimoElettrodo).X);
        ds.FinestraPseudoIA.At(1) = ToSingle(ds.Elettrodi.At(ds.UltimoElettrodo).X);
        ds.FinestraPseudoIA.At(2) = 0.0f;
        ds.FinestraPseudoIA.At(3) = ds.AmpiezzaZ;
        Completa(window, false);
    }
    catch (const std::exception&)
    {
    }
}

// Works in two passes: the first places and colours the boxes, the second paints them. An
// exception anywhere in between returns false, and the status text is set only on success.
bool DisegnaPseudoIAZoom(InteractiveWindow& window)
{
    SectionWindow& section = window.Section();
    DataSet& ds = section.Data();
    Picture& picture = section.PicBlock();
    // Declared outside the try block so that the handler can reach the scale. It is still null
    // when the failure came before the scale was found.
    ScalaColori* scale = nullptr;
    try
    {
        section.SetPicBlockVisible(false);
        // Has to precede the loop, which looks up box i with a checked access.
        ScaricaCaricaFrame(ds, ds.NumMisure);
        if (ds.DatiSuperficie)
        {
            Picture& strip = section.PicTom();
            const double range = static_cast<double>(ds.LimitiDati.At(10)) - ds.LimitiDati.At(9);
            // The strip's height is negative, so values grow upwards. With limits 100 and 110 it
            // starts at 112 and ends at 94. A nearly flat line would make the scale collapse, so
            // it gets half a PassoMedio above and below 0 instead.
            if (range > 0.1)
            {
                strip.SetScale(strip.ScaleLeft(), ToSingle(ds.LimitiDati.At(10) + 0.2 * range),
                               strip.ScaleWidth(), ToSingle(-1.8 * range));
            }
            else
            {
                strip.SetScale(strip.ScaleLeft(), ds.PassoMedio / 2.0, strip.ScaleWidth(),
                               -ds.PassoMedio);
            }
        }
        picture.Box(picture.ScaleLeft(), picture.ScaleTop(),
                    picture.ScaleLeft() + picture.ScaleWidth(),
                    picture.ScaleTop() + picture.ScaleHeight(), kBianco, true);
        ImpostaScalaColoriPseudoIA(section);
        // Starts with empty records, so a point that is skipped or hidden below does not keep the
        // cell of an earlier drawing. Index 0 is unused.
        ds.CelleDisegnate.assign(
            static_cast<std::size_t>(std::max<std::int32_t>(ds.UltimoPuntoPseudo, 0)) + 1,
            CellaDisegnata{});
        scale = &Attiva(section);
        // Valore returns the colour value 0 for a Rho that cannot be shown, and during the loop
        // that value is painted black. The white background has to return before the axes and the
        // colour scale are drawn.
        scale->SetBkgValue(0.0);
        scale->SetBkgColour(kNero);

        const double fx = DivisoreX(ds);
        const double fz = DivisoreZ(ds);
        const double xMin = ds.FinestraPseudoIA.At(0);
        const double xMax = ds.FinestraPseudoIA.At(1);
        const double zMin = ds.FinestraPseudoIA.At(2);
        const double zMax = ds.FinestraPseudoIA.At(3);
        const double passo = ds.PassoMedio;
        const double riga = passo * ds.FattoreZPseudo;
        const double h = ToSingle(Divide(passo * 0.5, fx));
        for (std::int32_t i = std::max(ds.PrimoPuntoPseudo, 1); i <= ds.UltimoPuntoPseudo; ++i)
        {
            const PuntoPseudo& p = ds.PuntiPseudo.At(i);
            // The depth is computed twice, from Z and from the level index. A point passes when
            // either of them falls inside the window.
            const double zd = ToSingle(Divide(riga * p.Z, fz));
            const double zl = ToSingle(Divide(riga * p.IndiceLivello, fz));
            // Horizontally the point needs half a step of room on both sides. A skipped point
            // leaves its box as it was.
            if (p.X - h < xMin || p.X + h > xMax ||
                (!Dentro(zl, zMin, zMax) && !Dentro(zd, zMin, zMax)))
            {
                continue;
            }
            RiquadroPS& box = ds.framePS.at(static_cast<std::size_t>(i));
            if (ds.DatiSuperficie)
            {
                // Four per cent larger than the step, so neighbours overlap slightly: 5.2 for a
                // PassoMedio of 5 with factor and divisor 1. DisegnaRiquadro has to allow for this
                // overlap when it erases.
                box.Width = ToSingle(Divide(ds.FattoreEtichettePSX * 1.04 * passo, fx));
                box.Height = ToSingle(Divide(riga * ds.FattoreEtichettePSZ * 1.04, fz));
                // Centred on the depth of the level index, not on Z, so the boxes of one level
                // line up.
                box.Top = ToSingle(zl - box.Height / 2.0);
                box.Left = ToSingle(Divide(p.X, fx) - box.Width / 2.0);
            }
            else
            {
                // In the cross-hole layout a box is a square of one step centred on the point,
                // without the window divisors.
                box.Width = ds.PassoMedio;
                box.Height = ds.PassoMedio;
                box.Left = ToSingle(p.X - passo / 2.0);
                box.Top = ToSingle(p.Z - passo / 2.0);
            }
            box.Tag = TagPunto(p);
            box.ToolTipText = ToolTipPunto(p, i);
            if (ds.DatiSuperficie)
            {
                // On surface data a point with an exclusion order other than 0 is hidden along
                // with the discarded ones.
                box.Visible = p.Q != kQualitaScartata && p.OrdineEsclusione == 0;
            }
            else
            {
                // Cross-hole data show one aperture at a time, the one that PassoPseudoIA selects.
                box.Visible =
                    p.Livello == ds.AperturePseudo.At(ds.PassoPseudoIA) && p.Q != kQualitaScartata;
            }
            if (box.Visible)
            {
                const ValoreRiquadro v = Valore(p, ds.GrandezzaVisualizzata);
                const std::optional<ColourResult> colour = scale->GetColour(v.Colore);
                // A value without a colour ends the whole drawing instead of leaving this box with
                // its old one.
                if (!colour)
                {
                    Raise(ErrorKind::InvalidArgument, "colour of a pseudosection point");
                }
                // Records the edges, value and colour just as painted, under the point's number;
                // hidden points keep the empty record.
                CellaDisegnata& cell = ds.CelleDisegnate.at(static_cast<std::size_t>(i));
                cell.X1 = box.Left;
                cell.Z1 = box.Top;
                cell.X2 = ToSingle(static_cast<double>(box.Left) + box.Width);
                cell.Z2 = ToSingle(static_cast<double>(box.Top) + box.Height);
                cell.Valore = v.Registrato;
                cell.Sesto = static_cast<float>((*colour)[1]);
                box.BackColor = (*colour)[1];
            }
            // Placing a box removes its selection border, so a redraw also clears the marks of
            // picked points inside the window.
            box.BorderStyle = 0;
        }
        // Runs after the boxes have been placed. Higher numbers are painted over lower ones, and
        // RiquadroSotto relies on this order.
        for (std::size_t i = 1; i < ds.framePS.size(); ++i)
        {
            if (Dipinto(ds.framePS[i]))
            {
                Dipingi(picture, ds.framePS[i]);
            }
        }
        scale->SetBkgColour(kBianco);
        DisegnaAssiPseudoIA(section);
        DisegnaScalaColoriPseudoIA(section);
        picture.Refresh();
        section.SetPicBlockVisible(true);
        ds.framePSTag = ds.NumMisure;
        // Entry 0 belongs to no measurement, so it is kept out of sight.
        ds.framePS.front().Visible = false;
        section.HideFramePS0();
    }
    catch (const std::exception&)
    {
        // The drawing ends here and PicBlock stays hidden until the next one succeeds; the
        // scale does not keep the drawing's black background.
        if (scale != nullptr)
        {
            scale->SetBkgColour(kBianco);
        }
        return false;
    }
    section.SetInfoSBPanel1("Pseudo Section OK");
    PumpMessages();
    return true;
}

// Hides the segments but keeps the entries, so the size of Lna does not change. The strip has to
// be redrawn for the change to show.
void CancellaLineeLivello(InteractiveWindow& window)
{
    DataSet& ds = window.Section().Data();
    for (SegmentoLivello& segment : ds.Lna)
    {
        segment.Visible = false;
    }
    DisegnaLineeLivello(window.Section().PicTom(), ds);
    window.ShowStrip();
}

// For a positive n the array only grows: 120 needs 121 entries, and an array of 124 stays at 124.
// With n at 0 or below just entry 0 remains.
void ScaricaCaricaFrame(DataSet& ds, std::int32_t n)
{
    if (n > 0)
    {
        if (static_cast<std::size_t>(n) + 1 > ds.framePS.size())
        {
            ds.framePS.resize(static_cast<std::size_t>(n) + 1);
        }
    }
    else
    {
        ds.framePS.resize(1);
    }
    ds.framePSTag = std::max(n, 0);
}

// Includes box 0 and box n, and stops early when the array is shorter.
void FrameNonVisibili(DataSet& ds, std::int32_t n)
{
    for (std::int32_t k = 0; k <= n && k < static_cast<std::int32_t>(ds.framePS.size()); ++k)
    {
        ds.framePS[static_cast<std::size_t>(k)].Visible = false;
    }
}

// The last box is included and the range is cut to the array. Box 0 is hidden again even when the
// range starts there; framePS must not be empty.
void FrameVisibili(DataSet& ds, std::int32_t first, std::int32_t last)
{
    for (std::int32_t k = std::max(first, 0);
         k <= last && k < static_cast<std::int32_t>(ds.framePS.size()); ++k)
    {
        ds.framePS[static_cast<std::size_t>(k)].Visible = true;
    }
    ds.framePS.front().Visible = false;
}

// Repaints one box without redrawing the section. A hidden box that has a size is erased in white,
// and a number outside the array is ignored.
void DisegnaRiquadro(Picture& picture, const DataSet& ds, std::int32_t i)
{
    if (i < 1 || static_cast<std::size_t>(i) >= ds.framePS.size())
    {
        return;
    }
    const RiquadroPS& box = ds.framePS[static_cast<std::size_t>(i)];
    if (Dipinto(box))
    {
        Dipingi(picture, box);
    }
    else if (box.Width != 0.0f && box.Height != 0.0f)
    {
        // Works on a copy, so the box in the data set keeps its colour, border and caption for
        // when it is shown again.
        RiquadroPS blank = box;
        blank.BackColor = kBianco;
        blank.BorderStyle = 0;
        blank.Caption.clear();
        Dipingi(picture, blank);
        // Erasing also wipes the edges of overlapping neighbours, so those that are shown are
        // painted again, in ascending order as in the full drawing.
        for (std::size_t j = 1; j < ds.framePS.size(); ++j)
        {
            if (j != static_cast<std::size_t>(i) && Dipinto(ds.framePS[j]) &&
                Sovrapposti(ds.framePS[j], box))
            {
                Dipingi(picture, ds.framePS[j]);
            }
        }
    }
    picture.Refresh();
}

// Searches from the last box down to 1, so where boxes overlap the one painted on top is found. 0
// means that no shown box lies there.
std::int32_t RiquadroSotto(const DataSet& ds, double x, double y)
{
    for (std::size_t j = ds.framePS.size(); j-- > 1;)
    {
        const RiquadroPS& box = ds.framePS[j];
        if (!Dipinto(box))
        {
            continue;
        }
        // Sorts the edges, because a box with a negative size runs backwards from Left or Top. The
        // edges themselves count as hits.
        const double x1 = std::min<double>(box.Left, box.Left + box.Width);
        const double x2 = std::max<double>(box.Left, box.Left + box.Width);
        const double y1 = std::min<double>(box.Top, box.Top + box.Height);
        const double y2 = std::max<double>(box.Top, box.Top + box.Height);
        if (x >= x1 && x <= x2 && y >= y1 && y <= y2)
        {
            return static_cast<std::int32_t>(j);
        }
    }
    return 0;
}

// Clears the strip and draws the visible segments again, which is how a hidden segment disappears.
// Entry 0 is not drawn.
void DisegnaLineeLivello(Picture& strip, const DataSet& ds)
{
    strip.Cls();
    // The strip's own line width is kept and put back after the loop, because each segment sets
    // its own, at least 1.
    const int width = strip.DrawWidth();
    for (std::size_t k = 1; k < ds.Lna.size(); ++k)
    {
        const SegmentoLivello& s = ds.Lna[k];
        if (s.Visible)
        {
            strip.SetDrawWidth(std::max<int>(s.BorderWidth, 1));
            strip.Line(s.X1, s.Y1, s.X2, s.Y2, s.Colore);
        }
    }
    strip.SetDrawWidth(width);
    strip.Refresh();
}

} // namespace resivo
