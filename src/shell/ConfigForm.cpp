/*
 * Carries the configuration between the shared settings and the values of the form's controls, in
 * both directions. CaricaDati turns the settings into text and control values, and AggiornaDati
 * parses them back; each leaves the inversion block to a helper of its own. Numbers typed into
 * text boxes pass through BoxNumber, so a refusal ends in an overflow error that quotes the text
 * and the box's caption. Writing back goes field by field without undoing anything, so a refusal
 * midway leaves the target partly changed.
 */
#include "shell/ConfigForm.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <algorithm>

namespace resivo
{

// AggiornaDati pairs this table with FilterBoxes and kFilterLimitOrder by index alone. An entry
// moved only here would leave the values right but put the wrong caption into a refusal.
const std::array<ControlCaption, 12> kFilterBoxes = {{
    {"Text1", "V min"},
    {"Text2", "V max"},
    {"Text3", "I min"},
    {"Text4", "I max"},
    {"Text5", "q min"},
    {"Text6", "q max"},
    {"Text20", "m min"},
    {"Text21", "m max"},
    {"Text22", "rho min"},
    {"Text23", "rho max"},
    {"Text24", "K min"},
    {"Text25", "K max"},
}};

// Looked up by control name, so the names must match the literals that LeggiGridFrame1 passes; the
// compiler does not check them.
const std::array<ControlCaption, 15> kInversionBoxes = {{
    {"NCellXSpaceTxt", "Cells / Spacing"},
    {"CellsBkgLftTxt", "Cells Bkg. Lft."},
    {"CellsBkgRgtTxt", "Cells Bkg. Rgt."},
    {"RemoteLftPosTxt", "Remote Lft. Pos."},
    {"RemoteRgtPosTxt", "Remote Rgt. Pos."},
    {"RemNodeLeftTxt", "Rem. Node Lft."},
    {"RemNodeRgtTxt", "Rem. Node Rgt."},
    {"DepthTxt", "Exp. Depth"},
    {"CellZForegTxt", "Cells Z. Foreg. (n. - h)"},
    {"CellZBkgTxt", "Cells Z. Bkg."},
    {"HCelleZTxt", "Cell's height in Z dimension"},
    {"BkgRhoTxt", "Bkg. Rho"},
    {"ErrCTxt", "Err. Rho"},
    {"BkgIPtxt", "Bkg. IP"},
    {"ErrIPtxt", "Err. IP"},
}};

std::string_view InversionBoxCaption(std::string_view control)
{
    for (const ControlCaption& box : kInversionBoxes)
    {
        if (control == box.Control)
        {
            return box.Caption;
        }
    }
    // An unknown name is no error: the box would still be read, but its refusal would name no
    // caption.
    return {};
}

namespace
{

constexpr const char* kText7Caption = "Pti. / cell";

// A value typed into a box that does not fit its field is refused, naming the box.
[[noreturn]] void Refuse(std::string_view text, std::string_view caption, const char* reason)
{
    Raise(ErrorKind::Overflow,
          "\"" + std::string(text) + "\" in " + std::string(caption) + " " + reason);
}

constexpr const char* kTooLarge = "is too large";

// A text box's number, read leniently; a number beyond the double range is refused like any
// other value that does not fit its field.
double BoxNumber(std::string_view text, std::string_view caption)
{
    try
    {
        return LeadingNumber(text);
    }
    catch (const RuntimeError&)
    {
        Refuse(text, caption, kTooLarge);
    }
}

// Takes the parsed value apart from its text, so a caller can scale the number before it is
// narrowed while the message still quotes what was typed.
float BoxSingle(double value, std::string_view text, std::string_view caption)
{
    try
    {
        return ToSingle(value);
    }
    catch (const RuntimeError&)
    {
        Refuse(text, caption, kTooLarge);
    }
}

std::int16_t IntegerBox(const std::string& text, std::string_view control)
{
    return IntegerBoxValue(text, InversionBoxCaption(control));
}

float SingleBox(const std::string& text, std::string_view control)
{
    return SingleBoxValue(text, InversionBoxCaption(control));
}

} // namespace

std::int16_t IntegerBoxValue(std::string_view text, std::string_view caption)
{
    const double value = BoxNumber(text, caption);
    // Rounding comes before the range test, so the limits apply to the rounded number: 32767.4
    // becomes 32767 and passes, while 32767.5 goes to the even 32768 and is refused.
    const double rounded = RoundHalfEven(value);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too and
    // does not reach the cast.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
    {
        Refuse(text, caption, "is not a whole number from -32768 to 32767");
    }
    return static_cast<std::int16_t>(rounded);
}

float SingleBoxValue(std::string_view text, std::string_view caption)
{
    return BoxSingle(BoxNumber(text, caption), text, caption);
}

void RiempiGridFrame1(const DefaultInversione& d, ConfigFormValues& form)
{
    form.Modelchk = d.UserModel;
    form.NCellXSpaceTxt = SignedText(d.NCellXSpace);
    form.CellsBkgLftTxt = SignedText(d.CellsBkgLft);
    form.CellsBkgRgtTxt = SignedText(d.CellsBkgRgt);
    form.RemoteLftPosTxt = FormatPattern(d.RemoteLftPos, "#####.#");
    form.RemoteRgtPosTxt = FormatPattern(d.RemoteRgtPos, "#####.#");
    form.RemNodeLeftTxt = SignedText(d.RemNodeLeft);
    form.RemNodeRgtTxt = SignedText(d.RemNodeRgt);
    form.RmLftChk = d.RemoteLft;
    form.RmRgtChk = d.RemoteRgt;
    form.DepthTxt = SignedText(d.ExpDepth);
    form.CellZForegTxt = SignedText(d.CellZForeg);
    form.CellZBkgTxt = SignedText(d.CellZBkg);
    form.HCelleZTxt = SignedText(d.HCelleZ);
    form.FlatChk = d.Flat;
    form.IPchk = d.InvertIP;
    form.BkgChk = d.BkgModel;
    form.BkgRhoTxt = FormatPattern(d.BkgRho, "#####0.##");
    form.ErrCTxt = SignedText(d.ErrRho);
    // The form shows the background chargeability in per cent.
    form.BkgIPtxt = FormatPattern(100.0f * d.BkgIP, "####0.##");
    form.ErrIPtxt = SignedText(d.ErrIP);
}

void CaricaDati(const SharedSettings& settings, ConfigFormValues& form)
{
    for (std::size_t i = 0; i < kFilterLimitOrder.size(); ++i)
    {
        // The table holds pointers to members of LimitiFiltro, so one index picks both the limit
        // and its box.
        form.FilterBoxes[i] = PlainText(settings.LimitiFiltro.*kFilterLimitOrder[i]);
    }
    RiempiGridFrame1(settings.DefaultInversione, form);
    form.Text7 = PlainText(settings.PuntiPerCella);
    form.contourtxt = settings.TestoContour;
    for (std::size_t i = 0; i < form.ScrollBars.size(); ++i)
    {
        // A scroll bar holds 0..255 only.
        form.ScrollBars[i] = std::clamp<int>(settings.ValoriScalaRGB[i], 0, 255);
        // The text is made from the clamped bar and not from the setting, so the two controls
        // agree: a stored 300 shows as 255 in both.
        form.ScrollTexts[i] = std::to_string(form.ScrollBars[i]);
    }
    if (settings.ScalaColoriCorrente >= 1 && settings.ScalaColoriCorrente <= 4)
    {
        form.ScaleOption = settings.ScalaColoriCorrente;
    }
    for (int q = 0; q < kGrandezzeConUnita; ++q)
    {
        form.NameBoxes[q] = settings.UnitaGrandezze[q].Nome;
    }
    for (int q = 0; q < kGrandezzeConUnita; ++q)
    {
        form.UnitBoxes[q] = settings.UnitaGrandezze[q].Unita;
    }
}

// Only the text boxes can stop this copy. A refused number leaves UserModel already new but
// BkgModel and InvertIP still old, because they are set after the last number. ErrIPFloor has no
// box and is not touched, so it keeps the value it had in the target.
void LeggiGridFrame1(const ConfigFormValues& form, DefaultInversione& d)
{
    d.UserModel = form.Modelchk;
    d.NCellXSpace = IntegerBox(form.NCellXSpaceTxt, "NCellXSpaceTxt");
    d.CellsBkgLft = IntegerBox(form.CellsBkgLftTxt, "CellsBkgLftTxt");
    d.CellsBkgRgt = IntegerBox(form.CellsBkgRgtTxt, "CellsBkgRgtTxt");
    d.RemoteLftPos = SingleBox(form.RemoteLftPosTxt, "RemoteLftPosTxt");
    d.RemoteRgtPos = SingleBox(form.RemoteRgtPosTxt, "RemoteRgtPosTxt");
    d.RemNodeLeft = IntegerBox(form.RemNodeLeftTxt, "RemNodeLeftTxt");
    d.RemNodeRgt = IntegerBox(form.RemNodeRgtTxt, "RemNodeRgtTxt");
    d.ExpDepth = SingleBox(form.DepthTxt, "DepthTxt");
    d.CellZForeg = IntegerBox(form.CellZForegTxt, "CellZForegTxt");
    d.CellZBkg = IntegerBox(form.CellZBkgTxt, "CellZBkgTxt");
    d.HCelleZ = SingleBox(form.HCelleZTxt, "HCelleZTxt");
    d.RemoteLft = form.RmLftChk;
    d.RemoteRgt = form.RmRgtChk;
    d.Flat = form.FlatChk;
    d.BkgRho = SingleBox(form.BkgRhoTxt, "BkgRhoTxt");
    d.ErrRho = SingleBox(form.ErrCTxt, "ErrCTxt");
    // The box holds per cent; the setting is a fraction.
    const std::string_view bkgIP = InversionBoxCaption("BkgIPtxt");
    // The division is done in double before the narrowing, so the range test applies to the
    // fraction: 2.5 gives 0.025, and 1e39 per cent still fits a float as 1e37.
    d.BkgIP = BoxSingle(BoxNumber(form.BkgIPtxt, bkgIP) / 100.0, form.BkgIPtxt, bkgIP);
    d.ErrIP = SingleBox(form.ErrIPtxt, "ErrIPtxt");
    d.BkgModel = form.BkgChk;
    d.InvertIP = form.IPchk;
}

// The inversion block is read after the filter limits, the contour text and the colours, so a
// refusal there finds those already changed and the names and units not yet. The copy it works on
// must start from the current settings, since values without a control, such as ErrIPFloor, are
// not filled in here.
void AggiornaDati(const ConfigFormValues& form, SharedSettings& settings)
{
    for (std::size_t i = 0; i < kFilterLimitOrder.size(); ++i)
    {
        settings.LimitiFiltro.*kFilterLimitOrder[i] =
            SingleBoxValue(form.FilterBoxes[i], kFilterBoxes[i].Caption);
    }
    settings.PuntiPerCella = IntegerBoxValue(form.Text7, kText7Caption);
    settings.TestoContour = form.contourtxt;
    for (std::size_t i = 0; i < form.ScrollBars.size(); ++i)
    {
        // The narrowing is unchecked and relies on the bars staying within 0..255.
        settings.ValoriScalaRGB[i] = static_cast<std::int16_t>(form.ScrollBars[i]);
    }
    // Option 5 fails this test just as 0 does: with scale 3 stored and option 5 selected, 3 stays.
    if (form.ScaleOption >= 1 && form.ScaleOption <= 4)
    {
        settings.ScalaColoriCorrente = static_cast<std::int16_t>(form.ScaleOption);
    }
    LeggiGridFrame1(form, settings.DefaultInversione);
    for (int q = 0; q < kGrandezzeConUnita; ++q)
    {
        settings.UnitaGrandezze[q].Nome = form.NameBoxes[q];
    }
    for (int q = 0; q < kGrandezzeConUnita; ++q)
    {
        settings.UnitaGrandezze[q].Unita = form.UnitBoxes[q];
    }
}

} // namespace resivo
