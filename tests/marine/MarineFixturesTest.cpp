/*
 * Holds the binary marine fixtures on disk to the generator that makes them, and checks the fixed
 * parts of a generated header.
 */
#include "marine/support/MarineFixtures.h"

#include "import/ImportTestSupport.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace resivo
{
namespace
{

TEST(MarineFixturesTest, GeneratorWritesTheFixturesByteForByte)
{
    const std::filesystem::path folder = test::FixturePath("marine-bin");
    std::set<std::string> made;
    for (const test::MarineBinFixture& fixture : test::MarineBinFixtures())
    {
        made.insert(fixture.Name);
        // Compared inside EXPECT_TRUE so that a mismatch does not print the binary content.
        EXPECT_TRUE(test::Slurp((folder / fixture.Name).string()) == fixture.Bytes)
            << fixture.Name << " differs: run make_marine_fixtures " << folder.string();
    }
    std::set<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        present.insert(entry.path().filename().string());
    }
    // Fails both ways: for a fixture missing on disk and for a stray file the generator does not
    // make.
    EXPECT_EQ(present, made);
}

TEST(MarineFixturesTest, HeaderCarriesTheFixedClock)
{
    const std::string file = test::MarineFile({});
    // With no records the file is the header alone.
    ASSERT_EQ(file.size(), 1030u);
    EXPECT_EQ(file.substr(5, 10), "SYSCAL PRO");
    EXPECT_EQ(file.substr(20, 19), "14/06/2021 09:30:00");
}

} // namespace
} // namespace resivo
