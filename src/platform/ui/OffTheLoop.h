#pragma once

#include "platform/Prompts.h"

#include <functional>
#include <string>

namespace resivo
{

/// Runs `work` on a thread of its own while the window's thread goes on answering everything
/// but the user's input (painting, the window system's pings, timers and posted calls), and
/// returns once the work has ended, throwing what it threw. The user's input waits in the
/// queue until then. The work runs here, as a plain call, without an application object,
/// off the window's thread, or while another such work runs.
void RunOffTheLoop(const std::function<void()>& work);

/// RunOffTheLoop for a work the user may stop: Escape pressed in the program's windows while
/// it runs (no box of the work open) calls `stop`, on the window's thread, and the user's
/// other input meanwhile is dropped rather than kept for later (the pointer says the program
/// is busy). A box the work shows takes its input as always, Escape included. Every
/// `tick` milliseconds the loop calls `progress`, on the window's thread.
void RunOffTheLoop(const std::function<void()>& work, const std::function<void()>& stop,
                   const std::function<void()>& progress = {}, int tick = 250);

/// True while a work started by RunOffTheLoop runs off the loop.
bool WorkRunsOffTheLoop();

/// Prompts for work that runs off the window's thread: each box is shown by `prompts` on the
/// window's thread, the work waiting for its answer.
class WindowThreadPrompts : public Prompts
{
public:
    explicit WindowThreadPrompts(Prompts& prompts) : prompts_(prompts) {}

    MessageResult MessageBox(const std::string& text, const std::string& title,
                             MessageButtons buttons = MessageButtons::Ok,
                             MessageIcon icon = MessageIcon::None, int defaultButton = 1) override;
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText = {}) override;
    void Beep() override;

private:
    Prompts& prompts_;
};

} // namespace resivo
