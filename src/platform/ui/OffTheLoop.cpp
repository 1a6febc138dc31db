#include "platform/ui/OffTheLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>

namespace resivo
{
namespace
{

// One work at a time runs off the loop: a second, started by a call the loop ran meanwhile,
// runs as a plain call, so that the loop is never entered again from within itself.
std::atomic<bool> running{false};

bool OnTheWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// Runs `call` on the window's thread and waits for it.
template <class Call> void OnWindowThread(Call&& call)
{
    if (QCoreApplication::instance() == nullptr || OnTheWindowThread())
    {
        call();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<Call>(call),
                              Qt::BlockingQueuedConnection);
}

} // namespace

void RunOffTheLoop(const std::function<void()>& work)
{
    bool idle = false;
    if (!OnTheWindowThread() || !running.compare_exchange_strong(idle, true))
    {
        work();
        return;
    }
    std::future<void> done = std::async(std::launch::async, work);
    // The loop runs until the work ends, also after the program was told to quit (which
    // ends every loop): the work may still wait for a prompt shown here.
    while (done.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    running = false;
    done.get();
}

bool WorkRunsOffTheLoop()
{
    return running;
}

MessageResult WindowThreadPrompts::MessageBox(const std::string& text, const std::string& title,
                                              MessageButtons buttons, MessageIcon icon,
                                              int defaultButton)
{
    MessageResult result = MessageResult::Ok;
    OnWindowThread([&]
                   { result = prompts_.MessageBox(text, title, buttons, icon, defaultButton); });
    return result;
}

std::string WindowThreadPrompts::InputBox(const std::string& prompt, const std::string& title,
                                          const std::string& defaultText)
{
    std::string result;
    OnWindowThread([&] { result = prompts_.InputBox(prompt, title, defaultText); });
    return result;
}

void WindowThreadPrompts::Beep()
{
    OnWindowThread([&] { prompts_.Beep(); });
}

} // namespace resivo
