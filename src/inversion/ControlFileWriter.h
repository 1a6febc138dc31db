#pragma once

#include "common/Clock.h"
#include "inversion/Panel.h"
#include "platform/Process.h"
#include "shell/Messaggi.h"
#include "shell/SaveOpen.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// How the writer's wait for the panel ended.
enum class PanelWaitEnd
{
    /// OK or Cancel was pressed: PannelloConfermato or PannelloAnnullato says which.
    Closed,
    /// The window is being closed.
    WindowClosing,
};

/// The writer's wait for the mesh and model panel. The window shows the panel as
/// PanelControls says and lets pending events run until OK, Cancel or its own closing;
/// tests script the user's edits and the button.
class PanelWait
{
public:
    virtual ~PanelWait() = default;
    /// Shows the panel's pages and gives the focus to OkCmd.
    virtual void Show() = 0;
    /// Returns once PannelloConfermato or PannelloAnnullato is set, or the window closes.
    virtual PanelWaitEnd Wait() = 0;
};

/// The fewest foreground cell rows the writer's defaults give a data set whose exploration
/// depth holds at least one.
inline constexpr std::int16_t kLeastForegroundRows = 4;
/// The error written for a datum without a chargeability reading: its weight 1 / error^2 is 0
/// in double precision, so it takes no part in the chargeability stage.
inline constexpr double kNoChargeabilityError = 1e200;

/// The program that shows a control file: RESIVO_EDITOR when set and not empty, else
/// "xdg-open".
std::string EditorProgram();

/// Writes the control file of one data-set window. One object per window; it refuses a
/// second CreaCTL while the first one waits for its panel.
class ControlFileWriter
{
public:
    /// Everything referred to must outlive the writer.
    ControlFileWriter(InversionPanel& panel, const TabellaMessaggi& messaggi, const Clock& clock,
                      PanelWait& wait, ProcessLauncher& processes);

    /// Writes CartellaDati & RadiceFile [& k] & ".CTL" (or the name chosen with "CTL Name")
    /// for electrodes primo..ultimo after the panel is confirmed (or at once with the
    /// configuration's model); the panel then keeps the values written (PannelloImpostato).
    /// Returns the root of the name (also after Cancel, when no file is written), or "" when
    /// it failed before the name was set or was refused because another call waits. primo
    /// and ultimo return the range chosen in the panel. Cancel, the window closing and a
    /// failed write put back everything the session changed (PanelSnapshot) and keep any
    /// older file; a failed write says so in InfoSBPanel1 ("Error Saving " & the file).
    std::string CreaCTL(std::int16_t& primo, std::int16_t& ultimo, std::int16_t parte);
    /// CreaCTL for the data set's whole electrode range, which takes the range chosen.
    void CreaCtlArray();
    /// CreaCTL, then shows the file in the editor and returns when the editor has ended.
    /// An editor that cannot start ends the command silently.
    void VisualizzaCTL();

    /// The Save dialog through which a control file made for another data file is replaced.
    /// Without one such a file is never replaced: CreaCTL writes nothing and says why.
    void SetDialog(SaveOpen* dialog) { dialog_ = dialog; }

    /// True while a CreaCTL waits for its panel.
    bool Busy() const { return busy_; }
    /// True when the last CreaCTL wrote its file (false after a Cancel, a refusal or a
    /// failure).
    bool Written() const { return written_; }
    /// The control file whose last write failed, until a later CreaCTL writes one; empty when
    /// none. No run may start on that file: it is not what the panel asked for.
    const std::string& FailedFile() const { return failedFile_; }

private:
    std::string Scrivi(std::int16_t& primo, std::int16_t& ultimo, std::int16_t parte);
    void Defaults(std::int16_t electrodes);
    void WriteFile(std::int16_t primo, std::int16_t ultimo);
    bool TargetConfirmed(std::string& root, std::string& refusal);

    InversionPanel& panel_;
    const TabellaMessaggi& messaggi_;
    const Clock& clock_;
    PanelWait& wait_;
    ProcessLauncher& processes_;
    SaveOpen* dialog_ = nullptr;
    bool busy_ = false;
    bool written_ = false;
    std::string failedFile_;
};

} // namespace resivo
