/*
 * Draws what surrounds the section on the window's PicBlock: electrode discs and markers, node
 * lines, grid, user labels and the colour bar, and it also switches the view to the background
 * model. The functions take their input from the window's DataSet, and several write back to it:
 * DisegnaDepthXZ stores the electrode range, DisegnaLabel the label positions, DisegnaTopografia
 * the marks of the end electrodes, VisualizzaBackGround the shown quantity, grid values and
 * limits. Failures differ too: DisegnaElettrodi and VisualizzaBackGround swallow exceptions, while
 * DisegnaScalaColori raises them to its caller.
 */
#include "section/Decorazioni.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "section/DisegnaGriglia.h"
#include "section/DisegnaSezione.h"
#include "section/SectionInputs.h"
#include "section/VistaSezione.h"

#include <array>
#include <cmath>
#include <exception>
#include <limits>

namespace resivo
{

namespace
{

constexpr Colour kNero = 0;
constexpr Colour kBianco = 0xFFFFFF;

// Turns a missing antilogarithm into an Overflow error. Raise must not return, since the value is
// dereferenced right after it.
double AntiLog(double x, bool base10)
{
    const std::optional<double> value = AntiLogScala(x, base10);
    if (!value)
    {
        Raise(ErrorKind::Overflow, "antilogarithm of a colour limit");
    }
    return *value;
}

// x is passed apart from el because the caller chooses between Progressiva and X. Left is half a
// width before x, so x = 50 and a width of 2 give 49.
void PiazzaMarcatore(SectionWindow& window, int e, double x, const DatiElettrodo& el)
{
    const MarkerSize size = window.ELSize(e);
    MarkerPlace place;
    place.Left = x - size.Width / 2;
    place.Top = el.Z + size.Height / 2;
    place.ToolTip = kTooltipElettrodo + SignedText(e);
    place.Caption = kPuntoElettrodo;
    place.Tag = SignedText(e);
    place.Red = el.Mark > 0;
    window.PlaceMarker(e, place);
}

} // namespace

void DisegnaElettrodi(SectionWindow& window)
{
    DataSet& ds = window.Data();
    Picture& picture = window.PicBlock();
    picture.SetFillStyle(FillStyle::Solid);
    picture.SetFillColor(kNero);
    try
    {
        // The try encloses the whole loop, so the first electrode that fails also ends the drawing
        // of those after it.
        for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
        {
            const DatiElettrodo& el = ds.Elettrodi.At(e);
            const double radius = 0.75 * window.ELSize(e).Width;
            picture.Circle(ToSingle(el.X), el.Z, radius);
        }
    }
    catch (const std::exception&)
    {
        // The discs drawn so far stay.
    }
    // Placed after the try block so that the black fill is also undone when a disc fails. The
    // solid fill style stays set.
    picture.SetFillColor(kBianco);
}

// Joins consecutive topography nodes with straight lines. The electrode range comes from fields 3
// and 4 of the picture's tag and stays in the DataSet. A node that cannot be used leaves out the
// segments on both sides of it, and the rest of the line is still drawn.
void DisegnaDepthXZ(SectionWindow& window)
{
    DataSet& ds = window.Data();
    ds.ElettrodoInizialeCTL = TagInteger(ds.PicBlockTag, 3);
    ds.ElettrodoFinaleCTL = TagInteger(ds.PicBlockTag, 4);
    const Array2<float>& nodi = ds.NodiTopografia;
    Picture& picture = window.PicBlock();
    // A node: the X of the electrode its row names, and its elevation; none when the row or
    // the electrode does not exist.
    const auto node = [&](int i, UserPoint& point)
    {
        if (!nodi.Contains({i, 1}) || !nodi.Contains({i, 2}))
        {
            return false;
        }
        const std::optional<std::int16_t> number = WholeInt16(nodi(i, 1));
        const DatiElettrodo* el = number ? ElettrodoIn(ds.Elettrodi, *number) : nullptr;
        // The X is tested against the range of float before the cast below, which is undefined for
        // a value too large for it.
        if (el == nullptr || !std::isfinite(nodi(i, 2)) || !std::isfinite(el->X) ||
            std::abs(el->X) > std::numeric_limits<float>::max())
        {
            return false;
        }
        point = {static_cast<float>(el->X), nodi(i, 2)};
        return true;
    };
    // Each step draws from electrode k to k + 1, hence the end at one before the last.
    for (int k = ds.ElettrodoInizialeCTL; k <= ds.ElettrodoFinaleCTL - 1; ++k)
    {
        // Rows count from 1 at PrimoElettrodo: with a first electrode of 5, k = 7 reads row 3.
        const int i = k - ds.PrimoElettrodo + 1;
        UserPoint a;
        UserPoint b;
        if (node(i, a) && node(i + 1, b))
        {
            picture.Line(a.X, a.Y, b.X, b.Y);
        }
    }
}

void DisegnaGrid(SectionWindow& window)
{
    const DataSet& ds = window.Data();
    // The two grids are switched independently, and a mode of 0 or less draws none.
    if (ds.ModoGrigliaX > 0)
    {
        DisegnaGrigliaX(window.PicBlock(), ds.PicBlockTag, ds.LimitiDati, ds.Elettrodi,
                        ds.ModoGrigliaX, ds.DimCellaZ, ds.DatiSuperficie);
    }
    if (ds.ModoGrigliaZ > 0)
    {
        DisegnaGrigliaZ(window.PicBlock(), ds.PicBlockTag, ds.LimitiDati, ds.Elettrodi,
                        ds.ModoGrigliaZ, ds.DimCellaZ, ds.DatiSuperficie);
    }
}

void DisegnaLabel(SectionWindow& window)
{
    DataSet& ds = window.Data();
    const Picture& picture = window.PicBlock();
    const bool leftwards = picture.ScaleWidth() <= 0;
    for (EtichettaUtente& label : ds.rhoc)
    {
        const float x = ToSingle(CampoNumerico(label.Tag, "", 4));
        const float z = ToSingle(CampoNumerico(label.Tag, "", 5));
        // A ScaleWidth of 0 or less puts Left one caption width below x: x = 40 and a width of 6
        // give 34. Positions are computed for the whole list before ShowLabels is called.
        label.Left = leftwards ? ToSingle(x - picture.TextWidth(label.Caption)) : x;
        label.Top = z;
    }
    window.ShowLabels();
}

// Shows the background model as if it were the parameter. Positive background values overwrite
// plane -3 of the section grid as logarithms, so the values held there before are lost, and other
// cells keep theirs. An exception leaves the changes made so far in place.
void VisualizzaBackGround(SectionWindow& window)
{
    DataSet& ds = window.Data();
    try
    {
        ds.GrandezzaVisualizzata = kQuantityParameter;
        const Array2<float>& bkg = ds.GrigliaBkg;
        for (std::ptrdiff_t i = bkg.Lower(0); i <= bkg.Upper(0); ++i)
        {
            for (std::ptrdiff_t j = bkg.Lower(1); j <= bkg.Upper(1); ++j)
            {
                const float value = bkg(i, j);
                // Row i, column j of the section grid; cells the grid lacks are skipped.
                if (value > 0.0f && ds.GrigliaSezione.Contains({-3, j, i}))
                {
                    // The test for a value above 0 comes first because LogScala has no result for
                    // other values, and the result is dereferenced untested.
                    const std::optional<double> log = LogScala(value, window.InterruttoreLog());
                    ds.GrigliaSezione(-3, j, i) = static_cast<float>(*log);
                }
            }
        }
        // The resistivity range and limits are copied before the redraw, so that the background is
        // drawn with the same colour limits as the resistivity section.
        ds.IntervalloValori.At(kQuantityParameter) = ds.IntervalloValori.At(kQuantityResistivity);
        ds.LimitiScala.At(kQuantityParameter) = ds.LimitiScala.At(kQuantityResistivity);
        DisegnaSezione(window);
        window.SetInfoSBPanel1("Background Model");
    }
    catch (const std::exception&)
    {
        // The view ends quietly, without a status text of its own.
    }
}

// Paints the bar in 256 boxes, then five ticks, five numbers and the name and unit beside it. The
// numbers are computed after the bar is painted, so an Overflow from AntiLog leaves the bar and
// ticks without text.
void DisegnaScalaColori(SectionWindow& window, float a, float w, float y0)
{
    DataSet& ds = window.Data();
    Picture& picture = window.PicBlock();
    const TabellaColori& table = window.Colori();
    const bool base10 = window.InterruttoreLog();
    const double h0 = picture.TextHeight("0");
    double fx = 1.0;
    double fz = 1.0;
    if (ds.FinestraXZ.At(0) != 1.0f && ds.FinestraXZ.At(1) != 1.0f)
    {
        fx = ds.FinestraXZ.At(2) / 100.0;
        fz = ds.FinestraXZ.At(3) / 100.0;
    }
    const double yT = y0 - Divide(std::abs(h0) * 2.6 + a, fz);
    const double yB = yT + 1.5 * h0;
    const double xc = Divide(w, 2.0 * fx) + picture.ScaleLeft();
    const double span = Divide(w, fx * ds.ZoomX);
    // Maps t from 0 to 1 onto 30 % of the span, centred on xc: with xc = 100 and a span of 200, t
    // = 0 gives 70 and t = 1 gives 130.
    const auto at = [&](double t) { return CheckFinite((0.3 * t - 0.15) * span + xc, "bar"); };

    const int s = ds.ScalaAttiva;
    // Tested before the first box, so a bad scale number paints nothing.
    if (s < 0 || s >= TabellaColori::kScales)
    {
        Raise(ErrorKind::SubscriptOutOfRange, "active colour scale");
    }
    for (int i = 1; i <= 256; ++i)
    {
        picture.Box(at(i / 256.0), yT, at((i + 1) / 256.0), yB, table.At(s, i), true);
    }
    for (int i : {0, 64, 128, 192, 256})
    {
        const double x = at((i + 1) / 256.0);
        picture.Line(x, yB - 0.5 * h0, x, yB, kBluTacche);
    }

    const int q = ds.GrandezzaVisualizzata;
    std::array<double, 5> values{};
    if (q >= kQuantityResistivity && q <= kQuantityConductivity)
    {
        const UpperLower limits = ds.LimitiScala.At(q);
        for (int k = 0; k <= 4; ++k)
        {
            // The steps are even in stored units and the antilogarithm follows, so limits 1 and 3
            // in base 10 print about 10, 31.6, 100, 316 and 1000. A quantity outside the known
            // ones keeps five zeros.
            const double v = limits.Lower + k / 4.0 * (limits.Upper - limits.Lower);
            values[static_cast<std::size_t>(k)] =
                q == kQuantityResistivity || q == kQuantityConductivity ? AntiLog(v, base10) : v;
        }
    }
    const std::array<double, 5> fractions{1.0 / 256, 64.0 / 256, 128.0 / 256, 192.0 / 256, 1.0};
    for (std::size_t k = 0; k < fractions.size(); ++k)
    {
        const std::string text = FormatPattern(values[k], ds.FormatoScala);
        picture.SetCurrentX(at(fractions[k]) - picture.TextWidth(text) / 2);
        picture.SetCurrentY(yB + 0.25 * picture.TextHeight(text));
        picture.Print(text);
    }

    const auto& units = window.Settings().UnitaGrandezze;
    // The parameter's name is the fallback: it serves conductivity, an unknown quantity and the
    // parameter itself when its data are not interpolated.
    std::string left = units[kQuantityParameter].Nome;
    if (q >= kQuantityResistivity && q <= kQuantityNormalisedIP)
    {
        left = units[static_cast<std::size_t>(q)].Nome;
    }
    else if (q == kQuantityParameter && ds.DatiInterpolati)
    {
        left = "  " + ds.CodiceGrandezzaPseudo;
    }
    // Starting 1.5 text widths before the bar leaves a gap of half a width between name and bar.
    picture.SetCurrentX(at(1.0 / 256) - 1.5 * picture.TextWidth(left));
    picture.SetCurrentY(yB - 0.8 * picture.TextHeight(left));
    picture.Print(left);
    const std::string right = q >= kQuantityResistivity && q <= kQuantityNormalisedIP
                                  ? units[static_cast<std::size_t>(q)].Unita
                                  : units[kQuantityParameter].Unita;
    picture.SetCurrentX(at(1.0) + picture.TextWidth(right));
    picture.SetCurrentY(yB - 0.8 * picture.TextHeight(right));
    picture.Print(right);
}

// Lays out the electrode markers afresh: hide them, mark the line's ends, move them, then show
// those from PrimoElettrodo to UltimoElettrodo. An argument of 0 sets up the graphic windows
// first. Without surface or cross-hole data the markers are shown again where they were.
void DisegnaTopografia(SectionWindow& window, std::int16_t argomento)
{
    DataSet& ds = window.Data();
    if (argomento == 0)
    {
        ImpostaFinestreGrafiche(window);
    }
    window.CancellaLineeLivello();
    // Markers of electrodes outside the data set's range (a control file's window of the
    // line takes it) stand for no electrode of the section: they are hidden with the others
    // and not shown again.
    for (std::ptrdiff_t e = ds.Elettrodi.Lower(); e <= ds.Elettrodi.Upper(); ++e)
    {
        if (window.HasMarker(static_cast<int>(e)))
        {
            window.SetMarkerVisible(static_cast<int>(e), false);
        }
    }
    if (ds.DatiSuperficie || ds.DatiCrossHole)
    {
        if (ds.DatiSuperficie)
        {
            for (int e :
                 {static_cast<int>(ds.PrimoElettrodo), static_cast<int>(ds.UltimoElettrodo)})
            {
                // Must precede PiazzaMarcatore, which colours a marker red when Mark is above 0. A
                // mark already set is kept.
                if (ds.Elettrodi.Contains({e}) && ds.Elettrodi(e).Mark == 0)
                {
                    ds.Elettrodi(e).Mark = 1;
                }
            }
        }
        for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
        {
            if (window.HasMarker(e) && ds.Elettrodi.Contains({e}))
            {
                const DatiElettrodo& el = ds.Elettrodi(e);
                // Surface lines place the marker at the electrode's Progressiva, cross-hole data
                // at its X.
                PiazzaMarcatore(window, e, ds.DatiSuperficie ? el.Progressiva : el.X, el);
            }
        }
    }
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        if (window.HasMarker(e))
        {
            window.SetMarkerVisible(e, true);
        }
    }
}

} // namespace resivo
