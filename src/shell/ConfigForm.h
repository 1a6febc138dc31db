#pragma once

#include "shell/SharedSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace resivo
{

/// What the configuration form's controls hold, control by control: text boxes as their
/// text, check boxes as checked, scroll bars as their value, the scale options as the number
/// of the selected one. The window copies its controls into this and back.
struct ConfigFormValues
{
    /// The "Data Filter Criteria" boxes in the order of kFilterLimitOrder: Text1..Text6 (V, I, q),
    /// Text20..Text25 (m, rho, K).
    std::array<std::string, 12> FilterBoxes;

    bool Modelchk = false;
    bool RmLftChk = false;
    bool RmRgtChk = false;
    bool FlatChk = false;
    bool IPchk = false;
    bool BkgChk = false;
    std::string NCellXSpaceTxt;
    std::string CellsBkgLftTxt;
    std::string CellsBkgRgtTxt;
    std::string RemoteLftPosTxt;
    std::string RemoteRgtPosTxt;
    std::string RemNodeLeftTxt;
    std::string RemNodeRgtTxt;
    std::string DepthTxt;
    std::string CellZForegTxt;
    std::string CellZBkgTxt;
    std::string HCelleZTxt;
    std::string BkgRhoTxt;
    /// Background chargeability in per cent (100 x BkgIP).
    std::string BkgIPtxt;
    std::string ErrCTxt;
    std::string ErrIPtxt;

    std::string Text7;
    std::string contourtxt;

    /// The six RGB scroll bars (0..255): HSBred, HSBredw, HSBgreen, HSBgreenw, HSBblu, HSBbluw.
    std::array<int, 6> ScrollBars{};
    /// Their text boxes: Redtxt, redwtxt, Greentxt, greenwtxt, Blutxt, bluwtxt.
    std::array<std::string, 6> ScrollTexts;

    /// The selected scale option, 1..5 (Scale1Opt..Scale5Opt), or 0 when none is.
    int ScaleOption = 0;

    /// RhoIp0txt..RhoIp3Txt and Unit0Txt..Unit3Txt.
    std::array<std::string, kGrandezzeConUnita> NameBoxes;
    std::array<std::string, kGrandezzeConUnita> UnitBoxes;
};

/// A control's name and the caption the form shows beside it.
struct ControlCaption
{
    const char* Control;
    const char* Caption;
};

/// The twelve filter boxes, in the order of FilterBoxes.
extern const std::array<ControlCaption, 12> kFilterBoxes;
/// The "Inversion Parameters" text boxes, in the order the form fills them.
extern const std::array<ControlCaption, 15> kInversionBoxes;
/// The caption of an "Inversion Parameters" text box by its control name ("" when unknown).
std::string_view InversionBoxCaption(std::string_view control);

/// Fills the "Inversion Parameters" controls: check boxes checked for true; the remote
/// positions with "#####.#", BkgRho with "#####0.##", 100 x BkgIP with "####0.##", every
/// other number as a blank or minus sign and its digits (0.01 gives " .01").
void RiempiGridFrame1(const DefaultInversione& defaults, ConfigFormValues& form);

/// Fills every control from the settings: the filter boxes and Text7 in plain decimal, the
/// inversion controls as RiempiGridFrame1, contourtxt, the scroll bars (a value outside 0..255
/// stands at the nearer end) with their texts in plain digits, the scale option of
/// ScalaColoriCorrente when it is 1..4 (otherwise the option stays as it is), and the names
/// and units.
void CaricaDati(const SharedSettings& settings, ConfigFormValues& form);

/// Copies the "Inversion Parameters" controls into the defaults: numbers read leniently (a
/// box without a number gives 0), rounded half to even for the 16-bit fields, BkgIPtxt
/// divided by 100. A value that does not fit its field raises the overflow error whose
/// description names the box and the text; the fields before it are already set.
void LeggiGridFrame1(const ConfigFormValues& form, DefaultInversione& defaults);

/// Copies every control into the settings: the filter boxes, Text7 (rounded), contourtxt
/// unchanged, the scroll bars, ScalaColoriCorrente from options 1..4 (kept when none of them
/// is selected), the inversion controls as LeggiGridFrame1, the names and units unchanged.
/// Raises as LeggiGridFrame1; the caller applies it to a copy and keeps the settings whole.
void AggiornaDati(const ConfigFormValues& form, SharedSettings& settings);

/// A 16-bit box's number: read leniently and rounded half to even. A value beyond
/// -32768..32767 raises the overflow error naming `caption` and the text.
std::int16_t IntegerBoxValue(std::string_view text, std::string_view caption);

/// A Single box's number, read leniently; a value beyond the single range raises the
/// overflow error naming `caption` and the text.
float SingleBoxValue(std::string_view text, std::string_view caption);

} // namespace resivo
