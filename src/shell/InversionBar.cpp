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

} // namespace

InversionBar::InversionBar(StatusPanels& invSB, StatusPanels& infoSB, Timer& timer1,
                           const Clock& clock, std::function<ChildWindow*()> activeChild)
    : invSB_(invSB), infoSB_(infoSB), timer1_(timer1), clock_(clock),
      activeChild_(std::move(activeChild))
{
}

void InversionBar::InvertiDatiInt()
{
    invSB_.SetPanelBevel(kStart, Bevel::Raised);
    invSB_.SetPanelBevel(kStop, Bevel::Raised);
    for (int i = 4; i <= 8; ++i)
    {
        invSB_.SetText(i, "");
    }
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
        infoSB_.SetText(1, kAlreadyRunning);
        return;
    }
    SetBusyPointer(true);
    invSB_.SetPanelBevel(kStart, Bevel::Inset);
    inizioInversione_ = static_cast<float>(SecondsSinceMidnight());
    timer1_.SetEnabled(true);
    invSB_.SetText(kTimeStart, TrimmedText(inizioInversione_));

    ChildWindow* window = activeChild_ ? activeChild_() : nullptr;
    if (window == nullptr || !window->Offers("InversioneDati"))
    {
        CannotStart("no data-set window is active");
        return;
    }
    // Nothing of the last run stays to make this one look finished.
    for (int i = 5; i <= 8; ++i)
    {
        invSB_.SetText(i, "");
    }
    running_ = window;
    try
    {
        window->Call("InversioneDati", {});
    }
    catch (const RuntimeError& e)
    {
        running_ = nullptr;
        CannotStart(e.Description());
        return;
    }
    catch (const std::exception& e)
    {
        running_ = nullptr;
        CannotStart(e.what());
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

void InversionBar::CannotStart(const std::string& reason)
{
    SetBusyPointer(false);
    timer1_.SetEnabled(false);
    invSB_.SetPanelBevel(kStart, Bevel::Raised);
    infoSB_.SetText(1, kCannotStart + reason);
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
