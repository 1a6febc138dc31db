#pragma once

#include "platform/ui/SplashWindow.h"

#include <QLabel>

namespace resivo
{

/// The splash window of the main program: logo pictures, the program's name and version, the
/// platform it runs on and the maker's data, over the frame `Frame1`. It unloads one second
/// after it was made, on a key, or on a click on `Frame1`.
class frmSplash : public SplashWindow
{
    Q_OBJECT

public:
    /// `timer` becomes the window's `Timer1` (enabled, 1000 ms).
    explicit frmSplash(std::unique_ptr<Timer> timer, QWidget* parent = nullptr);

    QFrame* Frame1() const { return Cover(); }
    Timer& Timer1() const { return UnloadTimer(); }

    QLabel* imgLogo;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* lblProductName;
    QLabel* lblVersion;
    QLabel* lblPlatform;
    QLabel* lblWarning;
    QLabel* lblCompany;
};

/// "for " and the name of the operating system the program runs on.
QString PlatformText();

} // namespace resivo
