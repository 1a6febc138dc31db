#include "shell/InversionBar.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "platform/BusyCursor.h"

#include <cmath>
#include <exception>

namespace resivo
{

namespace
{

constexpr double kSecondsPerDay = 86400.0;
constexpr const char* kCannotStart = "Inversion not started: ";

// The longest text each panel that a run writes is expected to show; the file panel keeps
// its design width and cuts a long path short.
struct LongestText
{
    int Panel;
    const char* Text;
};
constexpr LongestText kLongestTexts[] = {
    {4, ""},
    {5, "Rho Iter. n.  99"},
    {6, "Alpha: 999999.9999"},
    {7, "Chi Sqr. :99999999.99"},
    // The end word with the fit of the stages; how well each fits goes to the status bar.
    {8, "Inv. Done (not fitted)"},
    {10, "00:00:00"},
    {11, "00:00:00"},
};

} // namespace

InversionBar::InversionBar(StatusPanels& invSB, StatusPanels& infoSB, Timer& timer1,
                           const Clock& clock, std::function<ChildWindow*()> activeChild)
    : invSB_(invSB), infoSB_(infoSB), timer1_(timer1), clock_(clock),
      activeChild_(std::move(activeChild))
{
    for (const LongestText& longest : kLongestTexts)
    {
        invSB_.SetLongestText(longest.Panel, longest.Text);
    }
    // The run's end word is read whole at any width of the window.
    invSB_.SetKeptWhole(8);
}

void InversionBar::InvertiDatiInt()
{
    invSB_.SetPanelBevel(kStart, Bevel::Raised);
    invSB_.SetPanelBevel(kStop, Bevel::Raised);
    for (int i = 4; i <= 8; ++i)
    {
        invSB_.SetText(i, "");
    }
    invSB_.SetToolTip(kFile, kFileToolTip);
    invSB_.SetPanelBevel(kExit, Bevel::Raised);
    invSB_.SetText(kTimeStart, "");
    invSB_.SetText(kTimeStop, "");
    invSB_.SetPanelBevel(kFullMatrix, Bevel::Raised);
    invSB_.SetPanelBevel(kEchoFile, Bevel::Raised);
    invSB_.SetVisible(true);
}

void InversionBar::InvSB_PanelClick(int index)
{
    switch (index)
    {
    case kStart:
        Start();
        break;
    case kStop:
        Stop();
        break;
    case kExit:
        Exit();
        break;
    case kFullMatrix:
    case kEchoFile:
        invSB_.SetPanelBevel(index, invSB_.PanelBevel(index) == Bevel::Inset ? Bevel::Raised
                                                                             : Bevel::Inset);
        break;
    default:
        break;
    }
}

void InversionBar::Start()
{
    // One run at a time: a START from inside a run's yield would enter an engine twice or
    // run another inside it.
    if (running_ != nullptr)
    {
        infoSB_.SetNotice(1, kAlreadyRunning);
        return;
    }
    const std::string timeStart = invSB_.Text(kTimeStart);
    SetBusyPointer(true);
    invSB_.SetPanelBevel(kStart, Bevel::Inset);
    inizioInversione_ = static_cast<float>(SecondsSinceMidnight());
    timer1_.SetEnabled(true);
    invSB_.SetText(kTimeStart, TrimmedText(inizioInversione_));

    ChildWindow* window = activeChild_ ? activeChild_() : nullptr;
    if (window == nullptr || !window->Offers("InversioneDati"))
    {
        CannotStart("no data-set window is active", timeStart);
        return;
    }
    // Nothing of the last run stays to make this one look finished, nor its end time look
    // like this run's.
    for (int i = 5; i <= 8; ++i)
    {
        invSB_.SetText(i, "");
    }
    invSB_.SetText(kTimeStop, "");
    running_ = window;
    try
    {
        window->Call("InversioneDati", {});
    }
    catch (const RuntimeError& e)
    {
        running_ = nullptr;
        CannotStart(e.Description(), timeStart);
        return;
    }
    catch (const std::exception& e)
    {
        running_ = nullptr;
        CannotStart(e.what(), timeStart);
        return;
    }
}

void InversionBar::RunEnded(ChildWindow* window)
{
    if (window == nullptr || window != running_)
    {
        return;
    }
    running_ = nullptr;
    // START can be pressed again, and a stop request is over.
    invSB_.SetPanelBevel(kStart, Bevel::Raised);
    invSB_.SetPanelBevel(kStop, Bevel::Raised);
    if (runEndedHook_)
    {
        runEndedHook_();
    }
}

void InversionBar::CannotStart(const std::string& reason, const std::string& timeStart)
{
    SetBusyPointer(false);
    timer1_.SetEnabled(false);
    invSB_.SetPanelBevel(kStart, Bevel::Raised);
    // The start panel keeps the time of the last run that started.
    invSB_.SetText(kTimeStart, timeStart);
    infoSB_.SetNotice(1, kCannotStart + reason);
}

void InversionBar::SetFileText(const std::string& path)
{
    // The file's name reads in the room the bar has beside the run's figures; its folders are
    // in the tooltip.
    const std::size_t slash = path.find_last_of("/\\");
    invSB_.SetText(kFile, "File: " + (slash == std::string::npos ? path : path.substr(slash + 1)));
    invSB_.SetToolTip(kFile, std::string(kFileToolTip) + (path.empty() ? "" : ": " + path));
}

void InversionBar::StopClock()
{
    if (timer1_.Enabled())
    {
        Timer1_Timer();
    }
    timer1_.SetEnabled(false);
}

void InversionBar::StopClockAtStop()
{
    timer1_.SetEnabled(false);
    // The elapsed seconds alone ("1") would read as the run's end time.
    invSB_.SetText(kTimeStop, TimeOfDayText(clock_.Now()));
}

void InversionBar::Stop()
{
    invSB_.SetPanelBevel(kStart, Bevel::Raised);
    invSB_.SetPanelBevel(kStop, Bevel::Inset);
    // The stop goes to the window that runs, whichever child is active now.
    if (running_ == nullptr)
    {
        return;
    }
    try
    {
        running_->Call("StopInversioneDati", {});
    }
    catch (const std::exception&)
    {
    }
}

void InversionBar::Exit()
{
    for (int i : {4, 5, 6, 7, 8, kTimeStart, kTimeStop})
    {
        invSB_.SetText(i, "");
    }
    invSB_.SetToolTip(kFile, kFileToolTip);
    invSB_.SetVisible(false);
    SetBusyPointer(false);
}

void InversionBar::Timer1_Timer()
{
    // Whole seconds, modulo one day: a run across midnight keeps counting up.
    double elapsed = std::fmod(SecondsSinceMidnight() - inizioInversione_, kSecondsPerDay);
    if (elapsed < 0.0)
    {
        elapsed += kSecondsPerDay;
    }
    invSB_.SetText(kTimeStop, FormatPattern(elapsed, "#####0"));
}

double InversionBar::SecondsSinceMidnight() const
{
    const LocalDateTime now = clock_.Now();
    return now.Hour * 3600.0 + now.Minute * 60.0 + now.Second;
}

} // namespace resivo
