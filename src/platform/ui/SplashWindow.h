#pragma once

#include "platform/Timer.h"

#include <QFrame>
#include <QWidget>

#include <memory>

namespace resivo
{

/// A frameless start-up window covered by one frame. It unloads (hides, says so once, and
/// deletes itself) on the first tick of its timer, on a key press, or on a click on the
/// frame.
class SplashWindow : public QWidget
{
    Q_OBJECT

public:
    /// `timer` is enabled at once with the given interval in milliseconds.
    SplashWindow(std::unique_ptr<Timer> timer, int intervalMilliseconds, QWidget* parent = nullptr);
    ~SplashWindow() override;

    /// The frame that covers the window; the owner puts its contents in it.
    QFrame* Cover() const { return cover_; }
    Timer& UnloadTimer() const { return *timer_; }

    /// Shows the window in the middle of the screen and gives it the keyboard.
    void ShowCentred();
    /// Unloads the window; later calls do nothing.
    void Unload();

signals:
    /// Sent once, when the window unloads.
    void Unloaded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Timer> timer_;
    QFrame* cover_;
    bool unloaded_ = false;
};

} // namespace resivo
