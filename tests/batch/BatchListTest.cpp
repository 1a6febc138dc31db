/*
 * Checks how the text of a batch list becomes a count and a vector of entries, three path lines
 * each, and which texts are refused. ParseBatchList works on a string and ReadBatchList on a file,
 * and both throw BatchListError with the path and the reason. A count that is negative or smaller
 * than the text is no error there: ListCountMismatch puts it into words for the caller.
 * BatchListPath is checked apart, through environment variables.
 */
#include "batch/BatchList.h"
#include "shell/Configurazione.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <ostream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

const std::string kPath = "/lists/batch.ent";

struct ListCase
{
    const char* name;
    std::string text;
    std::int32_t count;
    std::vector<BatchEntry> entries;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListCase; without it a failure would show the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class BatchListParseTest : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(BatchListParseTest, ReadsOneFieldPerLine)
{
    const ListCase& c = GetParam();
    const BatchList list = ParseBatchList(c.text, kPath);
    EXPECT_EQ(list.Count, c.count);
    EXPECT_EQ(list.Entries, c.entries);
}

const BatchEntry kA{"/d/a.CTL", "/d/a.ECH", "/d/a.IMA"};
const BatchEntry kB{"/d/b.CTL", "/d/b.ECH", "/d/b.IMA"};
const BatchEntry kC{"/e/c.CTL", "/e/c.ECH", "/e/c.IMA"};

// The count line may carry more than a number: "2.5 entries" gives 2, the even neighbour of 2.5,
// and the word is dropped. In the quotes case the outer pair goes and the pair around q stays. A
// count of -2 comes back unchanged, with no entries.
INSTANTIATE_TEST_SUITE_P(
    Lists, BatchListParseTest,
    ::testing::Values(
        ListCase{"three_entries_in_order",
                 " 3 \r\n/d/a.CTL\r\n/d/a.ECH\r\n/d/a.IMA\r\n/d/b.CTL\r\n/d/b.ECH\r\n/d/b.IMA\r\n"
                 "/e/c.CTL\r\n/e/c.ECH\r\n/e/c.IMA\r\n",
                 3,
                 {kA, kB, kC}},
        ListCase{"zero_runs_nothing", "0\r\n", 0, {}},
        ListCase{"negative_runs_nothing_and_needs_no_lines", "-2", -2, {}},
        ListCase{"groups_beyond_the_count_are_ignored",
                 " 1 \r\n/d/a.CTL\r\n/d/a.ECH\r\n/d/a.IMA\r\n/d/b.CTL\r\n/d/b.ECH\r\n/d/b.IMA\r\n",
                 1,
                 {kA}},
        ListCase{"lf_only_and_no_final_line_end",
                 "2\n/d/a.CTL\n/d/a.ECH\n/d/a.IMA\n/d/b.CTL\n"
                 "/d/b.ECH\n/d/b.IMA",
                 2,
                 {kA, kB}},
        ListCase{"a_comma_is_part_of_the_path",
                 " 1 \r\n/d/a,b/x.CTL\r\n/d/a,b/x.ECH\r\n/d/a,b/x.IMA\r\n",
                 1,
                 {{"/d/a,b/x.CTL", "/d/a,b/x.ECH", "/d/a,b/x.IMA"}}},
        ListCase{"quotes_and_surrounding_blanks_dropped_inner_blanks_kept",
                 " 1 \r\n\"/d/q x.CTL\"\r\n  /d/q x.ECH \t\r\n\"/d/\"q\".IMA\"\r\n",
                 1,
                 {{"/d/q x.CTL", "/d/q x.ECH", "/d/\"q\".IMA"}}},
        ListCase{
            "utf8_paths_kept_byte_for_byte",
            "1\r\n/d/\xc3\xa0\xc3\xa8.CTL\r\n/d/\xc3\xa0\xc3\xa8.ECH\r\n/d/\xc3\xa0\xc3\xa8.IMA",
            1,
            {{"/d/\xc3\xa0\xc3\xa8.CTL", "/d/\xc3\xa0\xc3\xa8.ECH", "/d/\xc3\xa0\xc3\xa8.IMA"}}},
        ListCase{"lenient_count_rounds_half_to_even",
                 "2.5 entries\r\n/d/a.CTL\r\n/d/a.ECH\r\n"
                 "/d/a.IMA\r\n/d/b.CTL\r\n/d/b.ECH\r\n"
                 "/d/b.IMA\r\n",
                 2,
                 {kA, kB}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchListErrorTest, BadListsNameTheFileAndTheReason)
{
    const struct
    {
        const char* name;
        // A std::string, as the binary case starts with a NUL byte: its length of 4 is given by
        // hand, where a plain literal would end at once.
        std::string text;
        std::string reason;
    } cases[] = {
        {"empty", "", "the list is empty"},
        {"blank first line", "\r\n/d/a.CTL\r\n", "the first line holds no count"},
        {"letters", "abc\r\n", "the count on the first line is not a number"},
        {"binary", std::string("\0\x01\xff\xfe", 4), "the count on the first line is not a number"},
        {"beyond 32 bits", "99999999999\r\n",
         "the count on the first line is out of range (at most 32767 entries)"},
        {"beyond 16 bits", "32768\r\n",
         "the count on the first line is out of range (at most 32767 entries)"},
        {"below 16 bits", "-32769\r\n",
         "the count on the first line is out of range (at most 32767 entries)"},
        {"a path line longer than any path", " 1 \r\n/d/a.CTL\r\n" + std::string(4097, 'x'),
         "line 3 is longer than a path can be (4096 bytes)"},
        {"two entries over four lines", " 2 \r\n/d/a.CTL\r\n/d/a.ECH\r\n/d/a.IMA\r\n/d/b.CTL\r\n",
         "2 entries need 6 path lines, the list has 4"},
        {"a large count with few lines", "32767\r\n/d/a.CTL\r\n",
         "32767 entries need 98301 path lines, the list has 1"},
    };
    for (const auto& c : cases)
    {
        try
        {
            // If this does not throw, the next statement records a failure without leaving the
            // test, so the remaining cases still run and name themselves.
            ParseBatchList(c.text, kPath);
            ADD_FAILURE() << c.name << ": no error";
        }
        catch (const BatchListError& e)
        {
            EXPECT_EQ(std::string(e.what()), "Error reading batch list " + kPath + ": " + c.reason)
                << c.name;
        }
    }
}

TEST(BatchListCountTest, ANegativeCountOrTextBeyondTheCountIsSaid)
{
    const struct
    {
        const char* name;
        std::string text;
        std::size_t entries;
        // Empty where count and text agree; blank lines after the last entry are not taken for
        // further entries.
        std::string mismatch;
    } cases[] = {
        {"negative", "-5\r\n/d/a.CTL\r\n", 0, "the count on the first line is negative (-5)"},
        {"zero", "0\r\n", 0, ""},
        {"zero then an entry", "0\r\n/d/a.CTL\r\n/d/a.ECH\r\n/d/a.IMA\r\n", 0,
         "the list holds more entries than its count of 0"},
        {"one then two entries",
         " 1 \r\n/d/a.CTL\r\n/d/a.ECH\r\n/d/a.IMA\r\n/d/b.CTL\r\n/d/b.ECH\r\n/d/b.IMA\r\n", 1,
         "the list holds more entries than its count of 1"},
        {"one then blank lines", " 1 \r\n/d/a.CTL\r\n/d/a.ECH\r\n/d/a.IMA\r\n\r\n  \r\n\r\n", 1,
         ""},
    };
    for (const auto& c : cases)
    {
        const BatchList list = ParseBatchList(c.text, kPath);
        EXPECT_EQ(list.Entries.size(), c.entries) << c.name;
        EXPECT_EQ(ListCountMismatch(list), c.mismatch) << c.name;
    }
}

TEST(BatchListCountTest, AFileIsReadOnlyAsFarAsItsCountAsks)
{
    // Two entries, then many megabytes of one-letter lines and one line of 8 MiB: the reading
    // keeps the two entries and stops at the first line of text after them.
    const test::TempFolder folder("batch_list_large");
    std::string text = " 2 \n/d/a.CTL\n/d/a.ECH\n/d/a.IMA\n/d/b.CTL\n/d/b.ECH\n/d/b.IMA\n";
    text += std::string(std::size_t{8} << 20, 'x') + "\n";
    for (int k = 0; k < 1 << 20; ++k)
    {
        text += "y\n";
    }
    const BatchList list = ReadBatchList(folder.Write("large.ent", text));
    EXPECT_EQ(list.Entries, (std::vector<BatchEntry>{kA, kB}));
    // One, although more than a million lines follow the entries: the 8 MiB line is the first text
    // met and ends the reading. It is far over the 4096-byte path limit but raises no error, as it
    // is not among the six path lines asked for.
    EXPECT_EQ(list.LinesBeyond, 1);

    // Its lines read in pieces end the same way whatever the line ends and where the pieces
    // cut them: a CR LF split between two pieces is one line end.
    std::string cut = " 1" + std::string((std::size_t{1} << 16) - 3, ' ');
    cut += "\r\n/d/a.CTL\r\n/d/a.ECH\r\n/d/a.IMA";
    // The 2 + 65533 characters before it fill offsets 0 to 65534, so the CR is the last byte of
    // the first 64 KiB and the LF starts the next. This guards the setup against edits that shift
    // the split.
    ASSERT_EQ(cut[(std::size_t{1} << 16) - 1], '\r');
    EXPECT_EQ(ReadBatchList(folder.Write("cut.ent", cut)).Entries, std::vector<BatchEntry>{kA});
}

TEST(BatchListErrorTest, MissingListOrAFolderIsAnError)
{
    const test::TempFolder folder("batch_list");
    const std::string missing = folder.File("none.ent");
    try
    {
        ReadBatchList(missing);
        ADD_FAILURE() << "no error";
    }
    catch (const BatchListError& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "Error reading batch list " + missing + ": " + std::strerror(ENOENT));
    }
    EXPECT_THROW(ReadBatchList(folder.Path().string()), BatchListError);

    const std::string good =
        folder.Write("good.ent", " 1 \r\n/d/a.CTL\r\n/d/a.ECH\r\n/d/a.IMA\r\n");
    EXPECT_EQ(ReadBatchList(good).Entries, std::vector<BatchEntry>{kA});
}

// Each step takes away the source that won the step before, so the order of the lines is the order
// of precedence: RESIVO_BATCH_LIST, XDG_CONFIG_HOME, then HOME with .config added. Moving a line
// changes what the next check proves.
TEST(BatchListPathTest, NamedFileThenTheUserConfigurationFolder)
{
    test::ScopedEnvironment env;
    env.Set("RESIVO_BATCH_LIST", "/survey/my list.ent");
    env.Set("XDG_CONFIG_HOME", "/tmp/xdg");
    env.Set("HOME", "/home/someone");
    EXPECT_EQ(BatchListPath(), "/survey/my list.ent");
    ::setenv("RESIVO_BATCH_LIST", "", 1);
    EXPECT_EQ(BatchListPath(), "/tmp/xdg/resivo/batch.ent");
    ::unsetenv("RESIVO_BATCH_LIST");
    EXPECT_EQ(BatchListPath(), "/tmp/xdg/resivo/batch.ent");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(BatchListPath(), "/home/someone/.config/resivo/batch.ent");
    ::unsetenv("HOME");
    EXPECT_EQ(BatchListPath(), "");
}

} // namespace
} // namespace resivo
