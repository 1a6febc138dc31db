/*
 * Shows a start-up window until a timer tick, a key, a click on its frame or a close request ends
 * it. All four lead to Unload, which acts once, tells listeners and leaves the deletion to the
 * event loop. The timer runs from construction, not from ShowCentred.
 */
#include "platform/ui/SplashWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace resivo
{

SplashWindow::SplashWindow(std::unique_ptr<Timer> timer, int intervalMilliseconds, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      timer_(std::move(timer)), cover_(new QFrame(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    cover_->setObjectName("Frame1");
    cover_->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The frame fills the whole window and gets the clicks in its place, so they are caught by a
    // filter.
    cover_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cover_);
    timer_->SetTick([this] { Unload(); });
    timer_->SetInterval(intervalMilliseconds);
    timer_->SetEnabled(true);
}

SplashWindow::~SplashWindow()
{
    timer_->SetEnabled(false);
}

void SplashWindow::ShowCentred()
{
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
    {
        const QRect area = screen->availableGeometry();
        // For a 1920 x 1040 area at the origin and a 400 x 300 window: (959, 519) - (199, 149) =
        // (760, 370). The size must be settled first.
        move(area.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    setFocus();
}

void SplashWindow::Unload()
{
    if (unloaded_)
    {
        return;
    }
    // Set before the signal, so that a listener calling Unload again finds nothing to do.
    unloaded_ = true;
    timer_->SetEnabled(false);
    hide();
    emit Unloaded();
    // Unload can run inside the timer's own tick or an event handler of this window, so deleting
    // at once would destroy objects still in use.
    deleteLater();
}

void SplashWindow::keyPressEvent(QKeyEvent*)
{
    Unload();
}

void SplashWindow::closeEvent(QCloseEvent* event)
{
    // Closing by the window system unloads the same way; deleteLater does the deleting.
    event->ignore();
    Unload();
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cover_ && event->type() == QEvent::MouseButtonPress)
    {
        Unload();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace resivo
