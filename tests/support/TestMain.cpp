// GoogleTest entry point shared by the test programs. Windows are drawn offscreen and the
// shared instrument samples are found beside the checkout unless the environment says
// otherwise. With RESIVO_COMMA_LOCALE set, the program first takes the user's locale from
// the environment, as the Qt programs do, so that the number rules are checked under a
// decimal comma. A locale that cannot be set skips the run (exit 77) and says why.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>

namespace
{

constexpr int kSkipped = 77;

} // namespace

// Leaks that system libraries keep on purpose for the life of the process; never the
// project's own code.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:__argz_add_sep\n"
           "leak:_nl_find_locale\n";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("RESIVO_SAMPLES", RESIVO_DEFAULT_SAMPLES, 0);
    if (std::getenv("RESIVO_COMMA_LOCALE") != nullptr)
    {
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
        std::printf("Running under locale %s (decimal point \"%s\")\n",
                    std::setlocale(LC_ALL, nullptr), std::localeconv()->decimal_point);
    }
    return RUN_ALL_TESTS();
}
