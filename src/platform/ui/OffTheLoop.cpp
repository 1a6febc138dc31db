#include "platform/ui/OffTheLoop.h"

#include <QApplication>
#include <QKeyEvent>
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

// While a work the user may stop runs: Escape stops it, the user's other input goes, and a
// box the work shows (a modal one) answers as always.
class StopOnEscape : public QObject
{
public:
    explicit StopOnEscape(const std::function<void()>& stop) : stop_(stop)
    {
        qApp->installEventFilter(this);
    }
    ~StopOnEscape() override { qApp->removeEventFilter(this); }
    StopOnEscape(const StopOnEscape&) = delete;
    StopOnEscape& operator=(const StopOnEscape&) = delete;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (!IsUserInput(event->type()) || QApplication::activeModalWidget() != nullptr)
        {
            return false;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape)
        {
            stop_();
        }
        return true;
    }

private:
    static bool IsUserInput(QEvent::Type type)
    {
        switch (type)
        {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }

    std::function<void()> stop_;
};

// Runs `work` off the loop, the loop answering `flags` meanwhile and calling `progress`
// every `tick` ms.
void Run(const std::function<void()>& work, QEventLoop::ProcessEventsFlags flags,
         const std::function<void()>& progress, int tick)
{
    bool idle = false;
    if (!OnTheWindowThread() || !running.compare_exchange_strong(idle, true))
    {
        work();
        return;
    }
    std::future<void> done = std::async(std::launch::async, work);
    auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(tick);
    // The loop runs until the work ends, also after the program was told to quit (which
    // ends every loop): the work may still wait for a prompt shown here.
    while (done.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
    {
        QCoreApplication::processEvents(flags);
        if (progress && std::chrono::steady_clock::now() >= next)
        {
            progress();
            next = std::chrono::steady_clock::now() + std::chrono::milliseconds(tick);
        }
    }
    running = false;
    done.get();
}

} // namespace

void RunOffTheLoop(const std::function<void()>& work)
{
    Run(work, QEventLoop::ExcludeUserInputEvents, {}, 0);
}

void RunOffTheLoop(const std::function<void()>& work, const std::function<void()>& stop,
                   const std::function<void()>& progress, int tick)
{
    if (!OnTheWindowThread() || running)
    {
        work();
        return;
    }
    const StopOnEscape escape(stop);
    Run(work, QEventLoop::AllEvents, progress, tick);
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
