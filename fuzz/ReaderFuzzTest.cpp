// Every file reader run on mutated, cut and hostile inputs, as the program runs it: through
// its own load boundary, then, when it loaded, the analysis the window runs next. A crash, a
// sanitizer report, an exception escaping the boundary or a case that takes seconds fails the
// test; a refusal must name the file. The cases come from a fixed-seed generator, so every run
// is the same; RESIVO_FUZZ_CASES raises the number of variants per seed for a longer run.

#include "Drivers.h"
#include "Mutator.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace resivo
{

namespace fuzz
{
void PrintTo(const Driver& d, std::ostream* out)
{
    *out << d.Name;
}
} // namespace fuzz

namespace
{

namespace fs = std::filesystem;
using fuzz::Driver;
using fuzz::FuzzCase;
using fuzz::Seed;

// A case slower than this is a hang: the inputs are at most a few tens of kilobytes.
constexpr double kHangSeconds = 5.0;

// By default each seed of the project is cut at every length up to 64 (longer ones at 64
// lengths) and varied 10 times; each real instrument file is cut and varied less, and the
// largest are left out, so that the whole run stays within seconds under the sanitizers.
// RESIVO_FUZZ_CASES sets the variants per seed for a longer run.
fuzz::SeedLimits Limits()
{
    fuzz::SeedLimits limits;
    if (const char* text = std::getenv("RESIVO_FUZZ_CASES"))
    {
        limits.Mutants = std::max(1, std::atoi(text));
    }
    return limits;
}

class ReaderFuzzTest : public ::testing::TestWithParam<Driver>
{
};

TEST_P(ReaderFuzzTest, EveryCaseEndsInALoadOrAMessageNamingTheFile)
{
    const Driver& h = GetParam();
    test::TempFolder folder("fuzz_" + std::string(h.Name));
    fuzz::FuzzRandom random(0x5EEDu);
    int cases = 0;
    double slowest = 0.0;
    const auto runCase =
        [&](const Seed& seed, const FuzzCase& c, const std::string& origin, bool option = false)
    {
        const std::string path = folder.Write("case." + seed.Extension, c.Bytes);
        ScriptedPrompts prompts;
        for (const std::string& answer : c.Answers)
        {
            prompts.AnswerInput(answer);
        }
        const auto start = std::chrono::steady_clock::now();
        const std::string shown = h.Run(path, prompts, option);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, seconds);
        ++cases;
        const bool named = fuzz::NamesTheCase(h, shown, path);
        EXPECT_TRUE(named) << origin << ": the refusal does not name the file: " << shown;
        EXPECT_LT(seconds, kHangSeconds) << origin << " took " << seconds << " s";
        if (!named || seconds >= kHangSeconds)
        {
            // Kept in the working folder, ready to be reduced into fuzz/regressions.
            fs::create_directories("fuzz_findings");
            std::ofstream(
                fs::path("fuzz_findings") /
                    (std::string(h.Name) + "-" + std::to_string(cases) + "." + seed.Extension),
                std::ios::binary)
                << c.Bytes;
        }
    };
    // A case that crashes stays behind in the folder as "case." & its extension.
    std::cout << h.Name << ": cases are written in " << folder.Path().string() << "\n";
    const std::vector<Seed> seeds = fuzz::SeedsOf(h, Limits());
    for (std::size_t s = 0; s < seeds.size(); ++s)
    {
        const Seed& seed = seeds[s];
        const std::string origin = std::string(h.Name) + " seed " + std::to_string(s);
        if (seed.Encoded)
        {
            // A harness input: its answers and option are in its head.
            fuzz::HarnessInput input;
            const auto* data = reinterpret_cast<const std::uint8_t*>(seed.Bytes.data());
            if (fuzz::DecodeInput(data, seed.Bytes.size(), input))
            {
                runCase(seed, input.Case, origin, input.Option);
            }
            continue;
        }
        runCase(seed, {seed.Bytes, {}}, origin);
        if (seed.Mutants == 0)
        {
            continue;
        }
        const std::vector<std::string> prefixes = fuzz::Prefixes(seed.Bytes, seed.Prefixes);
        for (std::size_t p = 0; p < prefixes.size(); ++p)
        {
            runCase(seed, {prefixes[p], {}},
                    origin + " cut at " + std::to_string(prefixes[p].size()));
        }
        const std::vector<FuzzCase> mutants = fuzz::Mutants(seed.Bytes, seed.Mutants, random);
        for (std::size_t m = 0; m < mutants.size(); ++m)
        {
            // A driver with a second way runs every other variant that way.
            const bool option = h.OptionMeaning != nullptr && m % 2 == 1;
            runCase(seed, mutants[m], origin + " variant " + std::to_string(m), option);
        }
    }
    RecordProperty("cases", cases);
    std::cout << h.Name << ": " << cases << " cases, slowest " << slowest << " s\n";
}

// The answers in a harness input reach the reader's questions: three inputs of the Syscal
// binary harness, its fixture after a head picking one answer, answer its spacing question
// with "", "0" and "abc". The Cancel only ends the load; the other two end in the reader's
// message naming the file. (The inputs are made here: the fixture shares runs of zeros with
// the shared samples, so it is not copied under fuzz/.)
TEST(HarnessInputs, AnswerTheSyscalSpacingQuestion)
{
    const fuzz::Driver* driver = fuzz::FindDriver("syscal_bin");
    ASSERT_NE(driver, nullptr);
    const std::string fixture =
        fuzz::ReadBytes(std::string(RESIVO_TEST_DATA) + "/syscal-bin/fixture_pro_m.bin");
    test::TempFolder folder("fuzz_answers");
    struct Case
    {
        char Pick; // index into HarnessAnswers
        const char* Answer;
        bool Refused;
    };
    for (const Case& c : {Case{0, "", false}, Case{2, "0", true}, Case{7, "abc", true}})
    {
        SCOPED_TRACE(c.Answer);
        // Read from the end: one answer, option off; then the pick.
        const std::string bytes = std::string{'\0', '\0', c.Pick, '\1'} + fixture;
        fuzz::HarnessInput input;
        if (!fuzz::DecodeInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                               input))
        {
            GTEST_SKIP() << "clang's FuzzedDataProvider is not installed";
        }
        ASSERT_EQ(input.Case.Answers, std::vector<std::string>{c.Answer});
        EXPECT_FALSE(input.Option);
        EXPECT_EQ(input.Case.Bytes, fixture);
        const std::string path = folder.Write("case.bin", input.Case.Bytes);
        ScriptedPrompts prompts;
        prompts.AnswerInput(input.Case.Answers.front());
        const std::string shown = driver->Run(path, prompts, input.Option);
        ASSERT_FALSE(prompts.History().empty());
        EXPECT_EQ(prompts.History().front().kind, ScriptedPrompts::Kind::Input);
        EXPECT_EQ(prompts.History().front().answer, c.Answer);
        if (c.Refused)
        {
            EXPECT_EQ(shown.rfind("Error Loading " + path, 0), 0u) << shown;
        }
        else
        {
            EXPECT_EQ(shown, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderFuzzTest, ::testing::ValuesIn(fuzz::Drivers()),
                         [](const ::testing::TestParamInfo<Driver>& info)
                         { return std::string(info.param.Name); });

} // namespace
} // namespace resivo
