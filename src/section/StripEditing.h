#pragma once

#include "platform/KeyCodes.h"
#include "section/SectionWindow.h"

#include <string>

namespace resivo
{

/// The data-set window as the electrode editing on the topography strip sees it: its section
/// view (data set, strip picture and markers), the markers as they are shown, the read-out
/// Label (the data set's LabelPS), the coordinate box CEtxt, the key preview and the popup
/// menu. The window owns everything.
class StripWindow
{
public:
    virtual ~StripWindow() = default;

    virtual SectionWindow& Section() = 0;
    /// What marker `e` of EL shows and where its top-left corner stands, in strip units.
    virtual MarkerPlace Marker(int e) const = 0;
    /// The size Label takes with this caption, in strip units (both positive).
    virtual MarkerSize LabelSize(const std::string& caption) const = 0;
    /// Shows the strip's labels as the data set holds them (LabelPS among them).
    virtual void ShowStrip() = 0;
    /// The text typed in CEtxt.
    virtual std::string CEtxtText() const = 0;
    /// The width of CEtxt in strip units (positive).
    virtual double CEtxtWidth() const = 0;
    /// Shows CEtxt with this text, its top-left corner at (left, top) in strip units, and
    /// gives it the focus.
    virtual void ShowCEtxt(const std::string& text, double left, double top) = 0;
    virtual void FocusCEtxt() = 0;
    virtual void HideCEtxt() = 0;
    /// The window's key preview: whether it sees the keys before its controls.
    virtual void SetKeyPreview(bool on) = 0;
    /// Places the markers again after laying out the pictures (DisegnaTopografia with 0).
    virtual void DisegnaTopografia() = 0;
    /// Pops up the main window's menu "ElecTools" at the pointer.
    virtual void PopupElecTools() = 0;
};

/// "Electrodes Graph.-Num.": every loaded marker P..U shows its Tag and keeps its caption as
/// Tag (the dot and the number change places).
void ElettrodiGraficiNUmerici(StripWindow& window);

/// Marker drag. Positions (x, z) are the pointer's offset from the marker's top-left corner in
/// strip units, signed as the strip's scale (z upwards); `button` 1 left, 2 right; `shift`
/// the sum of 1 Shift, 2 Ctrl, 4 Alt. A press remembers the marker and the offset; a move
/// with the left button places the selected marker where the pointer took it and shows its
/// corner in Label; the release of a moved marker writes its centre into Progressiva and Z,
/// with Mark 1 (never X nor LimitiDati), and every release ends the gesture and hides Label.
/// A marker that is not loaded abandons the step quietly.
void EL_MouseDown(StripWindow& window, int index, int button, int shift, double x, double z);
void EL_MouseMove(StripWindow& window, int index, int button, int shift, double x, double z);
void EL_MouseUp(StripWindow& window, int index, int button, int shift);

/// The pointer over the strip at (x, z), strip units: Label reads "(x;z)" beside it, kept
/// inside the strip; with the left button and a marker selected, the marker's corner goes to
/// (x, z).
void PicTom_MouseMove(StripWindow& window, int button, int shift, double x, double z);
/// A press on the strip ends any marker gesture; the right button pops up "ElecTools".
void PicTom_MouseDown(StripWindow& window, int button);
/// A release on the strip hides Label.
void PicTom_MouseUp(StripWindow& window);

/// Double-click on marker `index`: CEtxt shows "(X;Z)" of that electrode at its X and Z (kept
/// inside the strip on the right), its Tag the number; the key preview goes off.
void EL_DblClick(StripWindow& window, int index);
/// CEtxt's focus: the key preview goes off while it has it, on when it loses it.
void CEtxt_GotFocus(StripWindow& window);
void CEtxt_LostFocus(StripWindow& window);
/// A key in CEtxt. Enter reads the trimmed text "(X;Z)" (the brackets optional): with a ";"
/// after the first character and an electrode P..U in the Tag, the electrode takes X and Z
/// with Mark 1, its marker moves and turns red, the box hides, the elevation range and the
/// line's end follow and the strip is placed again; otherwise the box stays open. Every key
/// copies the highest elevation into QuotaMassima.
void CEtxt_KeyPress(StripWindow& window, int keyAscii);

} // namespace resivo
