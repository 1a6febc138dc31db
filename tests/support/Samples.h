#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace resivo::test
{

/// Folder of the small fixtures made for the tests (tests/data).
inline std::filesystem::path FixturePath(const std::string& relative)
{
    return std::filesystem::path(RESIVO_TEST_DATA) / relative;
}

/// Folder of the real instrument files beside the project, from RESIVO_SAMPLES;
/// empty when it is not there.
inline std::filesystem::path SamplesFolder()
{
    const char* folder = std::getenv("RESIVO_SAMPLES");
    if (folder == nullptr || !std::filesystem::is_directory(folder))
    {
        return {};
    }
    return folder;
}

} // namespace resivo::test

/// Skips the current test with a clear message when the shared samples are absent.
#define RESIVO_REQUIRE_SAMPLES()                                                                   \
    do                                                                                             \
    {                                                                                              \
        if (resivo::test::SamplesFolder().empty())                                                 \
        {                                                                                          \
            GTEST_SKIP() << "the shared instrument samples (RESIVO_SAMPLES) are not present";      \
        }                                                                                          \
    } while (false)
