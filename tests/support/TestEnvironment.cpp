#include "support/TestEnvironment.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <locale>

// Leaks that system libraries keep on purpose for the life of the process (the C library's
// locale data, fontconfig's caches); never the project's own code. Only libraries that never
// call back into other code are named, so no project allocation can hide behind them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:__argz_add_sep\n"
           "leak:_nl_find_locale\n"
           "leak:libfontconfig.so\n";
}

// Races that ThreadSanitizer reports inside Qt: Qt is not built with the sanitizer, so the
// synchronisation of its thread pools and event queues is invisible to it. A report is passed
// over only when a frame of its stacks lies in one of these libraries.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libQt6Core.so\n"
           "race:libQt6Gui.so\n"
           "race:libQt6Widgets.so\n";
}

// Qt's file dialogs and processes may start threads in a child after fork(): allowed here, as
// the children of the tests run briefly and never touch the threads they did not start.
extern "C" const char* __tsan_default_options()
{
    return "die_after_fork=0";
}

namespace resivo::test
{

int PrepareTestEnvironment()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("RESIVO_SAMPLES", RESIVO_DEFAULT_SAMPLES, 0);
    if (std::getenv("RESIVO_COMMA_LOCALE") == nullptr)
    {
        return 0;
    }
    const char* wanted = std::getenv("LC_ALL");
    if (std::setlocale(LC_ALL, "") == nullptr)
    {
        std::printf("Skipped: the locale %s could not be set (LOCPATH=%s); "
                    "test.sh makes it with localedef\n",
                    wanted ? wanted : "(none)",
                    std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "(unset)");
        return kSkipped;
    }
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0)
    {
        std::printf("Skipped: the locale %s does not use a decimal comma\n",
                    wanted ? wanted : "(none)");
        return kSkipped;
    }
    try
    {
        std::locale::global(std::locale(""));
    }
    catch (const std::exception& e)
    {
        std::printf("Skipped: the C++ locale could not be set: %s\n", e.what());
        return kSkipped;
    }
    std::printf("Running under locale %s (decimal point \"%s\")\n", std::setlocale(LC_ALL, nullptr),
                std::localeconv()->decimal_point);
    return 0;
}

} // namespace resivo::test
