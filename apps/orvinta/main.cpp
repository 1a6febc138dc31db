// The batch inversion program. With no argument it opens its window, which runs the batch list
// at Start; with arguments it runs control files or a list without a window and without
// creating any Qt object, so it works where there is no display.
#include "batch/OrvintaCommandLine.h"
#include "batch/ui/BatchOrvinta.h"
#include "common/Clock.h"
#include "platform/ui/QtServices.h"
#include "shell/Configurazione.h"

#include <QApplication>

#include <clocale>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

namespace
{

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int)
{
    interrupted = 1;
}

int RunHeadless(int argc, char* argv[])
{
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    // A batch system ends a job with SIGTERM (Slurm at its time limit, after the signal the
    // job asked for): the same stop, so the lock goes and the result stays whole.
    sigaction(SIGTERM, &action, nullptr);

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return resivo::RunOrvintaCommandLine(
        arguments, [] { return resivo::CreateBatchEngine(); }, std::cout, std::cerr,
        [] { return interrupted != 0; });
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1)
    {
        return RunHeadless(argc, argv);
    }

    QApplication app(argc, argv);
    // Qt takes the number format from the environment; files and tables always use ".".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Orvinta");

    resivo::InstallQtHooks();
    resivo::QtPlatform platform;
    resivo::SystemClock clock;
    resivo::BatchOrvinta window(resivo::CreateBatchEngine(), platform.Ask, clock,
                                resivo::BatchListPath());
    window.show();
    return QApplication::exec();
}
