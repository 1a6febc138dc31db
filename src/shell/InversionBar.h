#pragma once

#include "common/Clock.h"
#include "platform/Timer.h"
#include "shell/ChildWindow.h"

#include <functional>
#include <string>

namespace resivo
{

/// The look of a status-bar panel as the program reads and sets it: 1 inset, 2 raised.
enum class Bevel
{
    Inset = 1,
    Raised = 2,
};

/// A status bar's panels, numbered from 1, as the core sets them.
class StatusPanels
{
public:
    virtual ~StatusPanels() = default;
    virtual std::string Text(int index) const = 0;
    virtual void SetText(int index, const std::string& text) = 0;
    virtual Bevel PanelBevel(int index) const = 0;
    virtual void SetPanelBevel(int index, Bevel bevel) = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    /// Shows a text that stays until the user's next key or click: texts set meanwhile wait
    /// until then. By default an ordinary text.
    virtual void SetNotice(int index, const std::string& text) { SetText(index, text); }
    /// The panel keeps the width that `longest` needs (at least its design width) whatever it
    /// shows, so that the panels after it do not move as its text changes. By default nothing.
    virtual void SetLongestText(int /*index*/, const std::string& /*longest*/) {}
    /// The panel's text is never cut short when the bar is short of room. By default nothing.
    virtual void SetKeptWhole(int /*index*/) {}
    /// The panel's tooltip. By default nothing.
    virtual void SetToolTip(int /*index*/, const std::string& /*text*/) {}
};

/// The inversion bar `InvSB` of the main window and its run clock `Timer1`: START, STOP,
/// EXIT and the two option toggles, and the panels the running data-set window writes.
/// One run at a time in the whole program: a START while a run is in progress is refused.
class InversionBar
{
public:
    /// Panels of InvSB.
    static constexpr int kStart = 2;
    static constexpr int kStop = 3;
    static constexpr int kExit = 9;
    static constexpr int kTimeStart = 10;
    static constexpr int kTimeStop = 11;
    static constexpr int kFullMatrix = 12;
    static constexpr int kEchoFile = 13;
    static constexpr int kFile = 4;
    /// The file panel's tooltip before a run names its file.
    static constexpr const char* kFileToolTip = "Current File";
    /// The text a refused START writes into InfoSB panel 1.
    static constexpr const char* kAlreadyRunning = "Inversion already running";

    /// `invSB` and `infoSB` are the main window's bars, `timer1` its one-second clock (whose
    /// tick the owner routes to Timer1_Timer), `clock` the time of day and `activeChild` the
    /// main window's active child; all must outlive the bar. The panels a run writes take
    /// the widths of their longest texts, so that START, STOP and EXIT stay where they are.
    InversionBar(StatusPanels& invSB, StatusPanels& infoSB, Timer& timer1, const Clock& clock,
                 std::function<ChildWindow*()> activeChild);

    /// Prepares and shows the bar: every panel back to its state before a run, options off.
    void InvertiDatiInt();
    /// A click on a panel: START (2), STOP (3), EXIT (9), the toggles (12, 13); the others
    /// do nothing. START empties the iteration, alpha, chi-squared and state panels before
    /// the run's first event; START and STOP are raised again when the run has ended.
    void InvSB_PanelClick(int index);
    /// The window of the run in progress says that its run has ended (it may say so from
    /// inside the START click, or later from its own thread's event loop): START and STOP
    /// raised, no run in progress, then the hook of SetRunEnded. Another window is ignored.
    void RunEnded(ChildWindow* window);
    /// Called after every run's end (the main window's Exit waits for it); empty for none.
    void SetRunEnded(std::function<void()> hook) { runEndedHook_ = std::move(hook); }
    /// The clock tick: the elapsed whole seconds of the run in panel 11.
    void Timer1_Timer();

    /// The clock value (seconds since midnight) taken at the last START.
    float InizioInversione() const { return inizioInversione_; }
    /// The window whose run is in progress; null when none.
    ChildWindow* RunningWindow() const { return running_; }

    /// What the running data-set window uses: a panel's text, whether an option panel is
    /// inset, the general status text, and the end of the clock.
    void SetPanelText(int index, const std::string& text) { invSB_.SetText(index, text); }
    /// The file panel: "File: " and the file's name, its whole path in the tooltip.
    void SetFileText(const std::string& path);
    bool PanelInset(int index) const { return invSB_.PanelBevel(index) == Bevel::Inset; }
    void SetInfoText(const std::string& text) { infoSB_.SetText(1, text); }
    /// Stops the run clock, its last tick showing the whole seconds up to now.
    void StopClock();
    /// Stops the run clock of a run that the user stopped: the end-time panel shows the time
    /// of day now, as that of a run that ended shows its end.
    void StopClockAtStop();

private:
    void Start();
    void Stop();
    void Exit();
    /// Undoes what START did before its call and says why the run could not start.
    void CannotStart(const std::string& reason, const std::string& timeStart);
    double SecondsSinceMidnight() const;

    StatusPanels& invSB_;
    StatusPanels& infoSB_;
    Timer& timer1_;
    const Clock& clock_;
    std::function<ChildWindow*()> activeChild_;
    float inizioInversione_ = 0.0f;
    ChildWindow* running_ = nullptr;
    std::function<void()> runEndedHook_;
};

} // namespace resivo
