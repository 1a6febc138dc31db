/*
 * Draws the colour scale and axes of the interactive pseudosection, and runs the command that
 * builds one for an array type. ImpostaScalaColoriPseudoIA has to come before
 * DisegnaScalaColoriPseudoIA, which reads LogLegend back from the scale it prepared.
 * DisegnaAssiPseudoIA also has to come before the bar, because the bar hangs from the height given
 * to the horizontal axis. The frame comes from FinestraPseudoIA, and the origins, offsets and
 * steps from LimitiDati. The drawing functions let errors through to their caller, while
 * DisegnaPseudoInterattiva catches them and ends.
 */
#include "section/PseudoIA.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "platform/BusyCursor.h"
#include "section/DisegnaSezione.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace resivo
{

namespace
{

// Value of a LimitiDati element that was left unset. Impostato can compare exactly because 9999
// has an exact single-precision form.
constexpr float kNonImpostato = 9999.0f;
constexpr int kMezzaBarra = 128;
constexpr int kAltezzaBarra = 20;
// Places the horizontal axis 2% past the lower frame limit: a frame ending at 50 has its axis at
// 51.
constexpr double kSottoAsse = 1.02;
constexpr const char* kDomandaTipo = "2 pp, 3 dd, 5 pd, 6 w, 7 ws, 8 wm. (";
constexpr const char* kTitoloTipo = "Select Array Type";

// Element numbers start at -6 and array items at 0, hence the shift: element -6 is item 0 and
// element 10 is item 16.
float Elemento(const DataSet& ds, int element)
{
    return ds.LimitiDati.At(element + 6);
}

bool Impostato(const DataSet& ds, int element)
{
    return Elemento(ds, element) != kNonImpostato;
}

// Returns the window's own element, not a copy, so that what ImpostaScalaColoriPseudoIA sets on it
// is there when the bar is drawn. The negative test comes first, so only a non-negative index is
// compared as unsigned.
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

// Takes the owning pointer by reference: an axis created here belongs to the window and is reused
// by later drawings.
AsseCartesiano& Asse(std::unique_ptr<AsseCartesiano>& axis)
{
    if (!axis)
    {
        axis = std::make_unique<AsseCartesiano>();
    }
    return *axis;
}

// Turns the empty result of AntiLogScala into an error, so that an overflowing limit stops the
// set-up before it reaches the scale.
double AntiLog(double x, bool base10)
{
    const std::optional<double> value = AntiLogScala(x, base10);
    if (!value)
    {
        Raise(ErrorKind::Overflow, "antilogarithm of a colour limit");
    }
    return *value;
}

void Comuni(AsseCartesiano& axis, Picture& picture, std::int16_t orientation)
{
    axis.SetOrientation(orientation);
    axis.SetScaleType(1);
    axis.SetContainer(&picture);
    axis.SetForeColour(0);
}

// The label, major and minor sequences from `from` to `to`: labels every `labelStep`, major
// ticks every `step`, minor ticks every `minorStep`; the texts are the positions plus `offset`.
void Sequenze(AsseCartesiano& axis, double from, double to, double offset, double labelStep,
              double step, double minorStep)
{
    // Positions and texts differ by the offset alone and so share labelStep: from 0 to 95 with
    // offset 120 and labelStep 10, position 0 reads 120 and position 10 reads 130.
    axis.SetLabelMinPos(from);
    axis.SetLabelMaxPos(to);
    axis.SetLabelStepPos(labelStep);
    axis.SetLabelMin(ToSingle(from + offset));
    axis.SetLabelMax(ToSingle(to + offset));
    axis.SetLabelStep(labelStep);
    axis.SetMajorThickMin(from);
    axis.SetMajorThickMax(to);
    axis.SetMajorThickStep(step);
    axis.SetMinorThickMin(from);
    axis.SetMinorThickMax(to);
    axis.SetMinorThickStep(minorStep);
}

// Cross-hole data get a depth axis whose steps are already in picture units. Other data get an
// axis counted in levels, whose steps are multiplied by the height of one level to become
// positions.
void AsseVerticale(SectionWindow& window)
{
    DataSet& ds = window.Data();
    AsseCartesiano& axis = Asse(window.AsseZSezione());
    const double x1 = ds.FinestraPseudoIA.At(0);
    const double z1 = ds.FinestraPseudoIA.At(2);
    const double z2 = ds.FinestraPseudoIA.At(3);
    Comuni(axis, window.PicBlock(), 2);
    axis.Setx1(x1);
    axis.Setx2(x1);
    axis.Sety1(z1);
    // Outside cross-hole data the axis is drawn down to the height where AsseOrizzontale lies, so
    // that the two meet.
    const double y2 = ds.DatiCrossHole ? z2 : ToSingle(kSottoAsse * z2);
    axis.SetY2(y2);
    axis.SetAMin(z1);
    axis.SetAMax(y2);
    axis.SetLabelInt(ds.DirezioneVerticale == 1 ? 1 : 2);
    axis.SetThickPosition(1);
    if (ds.DatiCrossHole)
    {
        // A set element 9 moves the start but keeps the length: with element 9 at 2 and a frame
        // from 0 to 30, the positions run from 2 to 32.
        const double from = Impostato(ds, 9) ? Elemento(ds, 9) : z1;
        const double to = Impostato(ds, 9) ? ToSingle(Elemento(ds, 9) + (y2 - z1)) : y2;
        Sequenze(axis, from, to, Elemento(ds, 7),
                 PassoEtichetteZ(window.PicBlock(), Elemento(ds, -1), 1.0), Elemento(ds, -1),
                 Elemento(ds, -5));
        axis.SetUnit("Rx Depth [m]");
        axis.Draw();
        return;
    }
    const double primo = Impostato(ds, 10) ? Elemento(ds, 10) : 0.0;
    const double offset = Elemento(ds, 8);
    axis.SetLabelMin(ToSingle(primo + offset));
    axis.SetLabelMax(ToSingle(ds.NumLivelli + primo + offset));
    // Compared after the axis has taken the limits in single precision. With no levels the two are
    // equal, which counts as not increasing, and the steps below turn negative.
    const bool crescente = axis.LabelMin() < axis.LabelMax();
    const double sM = crescente ? Elemento(ds, -6) : -std::abs(Elemento(ds, -6));
    // Height of one level. With PassoMedio 5 and FattoreZPseudo 0.5 it is 2.5: six levels give d =
    // 15, a major step of one level puts ticks 2.5 apart, and a label step of two levels puts
    // labels 5 apart.
    const double riga = static_cast<double>(ds.PassoMedio) * ds.FattoreZPseudo;
    // Levels lie one row apart: on a line of short steps, or a low picture, every label
    // would be written over the next.
    const double sMajor = crescente ? Elemento(ds, -2) : -std::abs(Elemento(ds, -2));
    const double sL = PassoEtichetteZ(window.PicBlock(), sMajor, riga);
    const double d = ToSingle(ds.NumLivelli * riga);
    axis.SetLabelStep(sL);
    // Positions carry primo but not the offset, which belongs to the texts set above.
    axis.SetLabelMinPos(primo);
    axis.SetLabelMaxPos(ToSingle(d + primo));
    axis.SetLabelStepPos(ToSingle(sL * riga));
    axis.SetMajorThickMin(primo);
    axis.SetMajorThickMax(ToSingle(d + primo));
    axis.SetMajorThickStep(ToSingle(sMajor * riga));
    axis.SetMinorThickMin(primo);
    axis.SetMinorThickMax(ToSingle(d + primo));
    axis.SetMinorThickStep(ToSingle(sM * riga));
    axis.SetUnit("Levels");
    axis.Draw();
}

void AsseOrizzontale(SectionWindow& window)
{
    DataSet& ds = window.Data();
    AsseCartesiano& axis = Asse(window.AsseXSezione());
    const double x1 = ds.FinestraPseudoIA.At(0);
    const double x2 = ds.FinestraPseudoIA.At(1);
    // DisegnaScalaColoriPseudoIA reads this height back from the axis to place the bar beneath it.
    const double y = ToSingle(kSottoAsse * ds.FinestraPseudoIA.At(3));
    Comuni(axis, window.PicBlock(), 1);
    axis.Setx1(x1);
    axis.Setx2(x2);
    axis.Sety1(y);
    axis.SetY2(y);
    axis.SetAMin(x1);
    axis.SetAMax(x2);
    axis.SetLabelInt(2);
    axis.SetThickPosition(2);
    const double from = Impostato(ds, 9) ? Elemento(ds, 9) : x1;
    const double to = Impostato(ds, 9) ? ToSingle(Elemento(ds, 9) + (x2 - x1)) : x2;
    // Labels no closer than the widest of them and a character: a long line in a narrow
    // window would otherwise write them over each other.
    const double offset = Elemento(ds, 7);
    // The texts are passed with the offset added because their printed width counts: 1195 needs
    // more room than 195. Major ticks keep the plain step even where the labels are thinned out.
    const double labelStep = PassoEtichetteX(window.PicBlock(), Elemento(ds, -1),
                                             ToSingle(from + offset), ToSingle(to + offset));
    Sequenze(axis, from, to, offset, labelStep, Elemento(ds, -1), Elemento(ds, -5));
    axis.SetUnit(ds.DatiCrossHole ? "Tx Depth [m]" : "[m]");
    axis.Draw();
}

} // namespace

// Each call overwrites the limits held by the scale with those in LimitiScala, so limits set on
// the scale beforehand do not survive it.
void ImpostaScalaColoriPseudoIA(SectionWindow& window)
{
    DataSet& ds = window.Data();
    ScalaColori& scale = Attiva(window);
    const bool base10 = window.InterruttoreLog();
    switch (ds.GrandezzaVisualizzata)
    {
    case kQuantityResistivity:
    case kQuantityConductivity:
    {
        // The limits are stored as logarithms, while the scale takes real values and does the
        // logarithmic mapping itself: with base 10, stored limits 1 and 3 become 10 and 1000.
        const UpperLower limits = ds.LimitiScala.At(ds.GrandezzaVisualizzata);
        scale.Setcolmin(AntiLog(limits.Lower, base10));
        scale.Setcolmax(AntiLog(limits.Upper, base10));
        scale.SetLogScaleR(false);
        scale.SetLogScaleV(true);
        break;
    }
    case kQuantityChargeability:
    case kQuantityNormalisedIP:
    {
        const UpperLower limits = ds.LimitiScala.At(kQuantityChargeability);
        scale.Setcolmin(limits.Lower);
        scale.Setcolmax(limits.Upper);
        scale.SetLogScaleR(false);
        scale.SetLogScaleV(false);
        break;
    }
    // Also takes a quantity outside the known ones, so LimitiScala is not indexed with such a
    // number.
    default:
    {
        const UpperLower limits = ds.LimitiScala.At(kQuantityParameter);
        scale.Setcolmin(limits.Lower);
        scale.Setcolmax(limits.Upper);
        scale.SetLogScaleR(false);
        scale.SetLogScaleV(false);
        break;
    }
    }
    scale.SetLogLegend(ds.LegendaLog);
    scale.SetNFormat(ds.FormatoScala);
    scale.SetGHandle(0);
    scale.SetGraphContainer(&window.PicBlock());
}

void DisegnaScalaColoriPseudoIA(SectionWindow& window)
{
    DataSet& ds = window.Data();
    if (!ds.ScalaColoriVisibile)
    {
        return;
    }
    Picture& picture = window.PicBlock();
    ScalaColori& scale = Attiva(window);
    // Works out as half the pixel width, halves going to even: 801 pixels give 400.5, then 400,
    // and a bar from 272 to 528.
    const double c = RoundHalfEven(
        CheckFinite(Divide(picture.ScaleWidth() / 2.0 * picture.PixelWidth(), picture.ScaleWidth()),
                    "legend centre"));
    scale.Setx1(c - kMezzaBarra);
    scale.Setx2(c + kMezzaBarra);
    // The axis must already have been placed by AsseOrizzontale. Asse would otherwise hand back a
    // newly made one, and the bar would not follow the section.
    const AsseCartesiano& axis = Asse(window.AsseXSezione());
    // Distance from the picture's top in scale units, turned into pixels below. With top 0, axis
    // at 51, text height 1.5 and 600 pixels for 60 units, it is 53.7, so the bar runs from pixel
    // 537 to 557.
    const double length = axis.y1() - picture.ScaleTop() + 1.8 * std::abs(picture.TextHeight("0"));
    const double yb = RoundHalfEven(
        CheckFinite(Divide(length * picture.PixelHeight(), picture.ScaleHeight()), "legend top"));
    scale.Sety1(yb);
    scale.SetY2(yb + kAltezzaBarra);

    const auto& units = window.Settings().UnitaGrandezze;
    const std::int16_t q = ds.GrandezzaVisualizzata;
    const bool log = scale.LogLegend();
    const auto titolo = [log](const std::string& name) { return log ? "Log(" + name + ")" : name; };
    if (q >= kQuantityResistivity && q <= kQuantityNormalisedIP)
    {
        scale.SetLegendL(titolo(units[static_cast<std::size_t>(q)].Nome));
        scale.SetLegendR(units[static_cast<std::size_t>(q)].Unita);
    }
    else if (q == kQuantityParameter)
    {
        // The title is the keyword the user typed after the slash in DisegnaPseudoInterattiva, so
        // there is no unit to show.
        scale.SetLegendL(log ? "Log(" + ds.CodiceGrandezzaPseudo + ")"
                             : "  " + ds.CodiceGrandezzaPseudo);
        scale.SetLegendR("");
    }
    else
    {
        scale.SetLegendL(titolo(units[kQuantityParameter].Nome));
        scale.SetLegendR(units[kQuantityParameter].Unita);
    }
    scale.Draw();
}

void DisegnaAssiPseudoIA(SectionWindow& window)
{
    AsseVerticale(window);
    AsseOrizzontale(window);
}

// The empty text is the signal on which DisegnaPseudoInterattiva stops without asking.
std::string DomandaTipoArray(const DataSet& ds)
{
    if (ds.TipiArrayPresenti.empty())
    {
        return {};
    }
    return kDomandaTipo + SignedText(LeadingNumber(ds.TipiArrayPresenti)) + ")";
}

// A non-zero `tipo` skips the question and leaves CodiceGrandezzaPseudo as it was.
void DisegnaPseudoInterattiva(SectionWindow& window, std::int16_t tipo)
{
    DataSet& ds = window.Data();
    // Taken before anything changes the pointer, and put back after the catch. The two early
    // returns leave before SetBusyPointer(true), so they have nothing to restore.
    const bool pointer = BusyPointer();
    try
    {
        std::int16_t t = tipo;
        if (tipo == 0)
        {
            const std::string prompt = DomandaTipoArray(ds);
            if (prompt.empty())
            {
                return;
            }
            std::string answer =
                window.Ask().InputBox(prompt, kTitoloTipo, SignedText(ds.TipoArrayCorrente));
            if (answer.empty())
            {
                return;
            }
            SetBusyPointer(true);
            // "3/ip" splits at the slash: the keyword becomes "IP" and the answer is cut to "3",
            // giving type 3. The keyword is taken first, because the cut removes the text it is
            // read from.
            const std::size_t barra = answer.find('/');
            if (barra != std::string::npos)
            {
                ds.CodiceGrandezzaPseudo =
                    AsciiUpper(TrimSpaces(std::string_view(answer).substr(barra + 1)));
                answer.resize(barra);
            }
            else
            {
                ds.CodiceGrandezzaPseudo.clear();
            }
            t = ToInt16(LeadingNumber(answer));
        }
        // NumMisure is read after CreaDatiPseudoSezione, so FrameNonVisibili gets the count that
        // call leaves behind. A failure in one step skips those after it.
        window.ImpostaArray(t);
        window.CreaDatiPseudoSezione();
        window.FrameNonVisibili(ds.NumMisure);
        window.CreaPseudoSezioneInterattiva();
    }
    catch (const std::exception&)
    {
        // The command ends at its first failure; the pointer goes back below.
    }
    SetBusyPointer(pointer);
}

} // namespace resivo
