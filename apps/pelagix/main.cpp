// The marine pre-processing program: one window over the survey.
#include "common/Clock.h"
#include "marine/ui/SysMar.h"
#include "platform/ui/QtServices.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt takes the number format from the environment; files and tables always use ".".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(resivo::kTitoloPelagix);

    resivo::InstallQtHooks();
    resivo::QtPlatform platform;
    resivo::SystemClock clock;
    resivo::SysMar window(platform.Ask, platform.FileDialogs, clock);
    window.show();
    return QApplication::exec();
}
