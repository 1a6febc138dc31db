/*
 * Checks the parsing of free-format text in three layers: FileLines cuts a text into lines,
 * FreeFormatFields cuts a line into fields, and LineNumbers turns the fields into numbers or
 * throws FileRefused with the line number.
 */
#include "import/FreeFormat.h"

#include "import/ReadGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

TEST(FreeFormatTest, FieldsSplitAtCommasAndBlankRuns)
{
    struct Case
    {
        const char* line;
        std::size_t limit;
        std::vector<std::string> fields;
    };
    // A limit of 0 means none. With a limit of 3 the third field runs on to the next comma, blanks
    // included, and the rest is dropped. A leading comma makes an empty field, a trailing one does
    // not.
    const std::vector<Case> cases = {
        {"  1 2\t3  ", 0, {"1", "2", "3"}},
        {"1 , 2,3", 0, {"1", "2", "3"}},
        {"1,,3", 0, {"1", "", "3"}},
        {",1", 0, {"", "1"}},
        {"1,2,", 0, {"1", "2"}},
        {"", 0, {}},
        {"1 2 0.5 12.3, rest", 3, {"1", "2", "0.5 12.3"}},
        {"1 2", 3, {"1", "2"}},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::string_view> fields = FreeFormatFields(c.line, c.limit);
        EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), c.fields) << c.line;
    }
}

TEST(FreeFormatTest, OnlyWholeNumbersAreNumberFields)
{
    // "2D3" is the Fortran way of writing an exponent.
    for (const char* yes : {"1", "-2.5", "+.5", "5.", "1.96439E+00", "1e-30", "2D3"})
    {
        EXPECT_TRUE(IsNumberField(yes)) << yes;
    }
    for (const char* no : {"", ".", "-", "NaN", "inf", "1e", "1.2.3", "12abc", "0x10", "1 2"})
    {
        EXPECT_FALSE(IsNumberField(no)) << no;
    }
}

TEST(FreeFormatTest, LineNumbersRefuseCountAndTextNamingTheLine)
{
    // An empty field counts towards the four values and reads as 0.
    EXPECT_EQ(LineNumbers("1, 2.5 ,,-3", 4, 7), (std::vector<double>{1.0, 2.5, 0.0, -3.0}));
    const auto reason = [](const char* line)
    {
        try
        {
            LineNumbers(line, 3, 12);
        }
        catch (const FileRefused& e)
        {
            return std::string(e.what());
        }
        // Returned when nothing is thrown, so a missing refusal shows up as a plain mismatch.
        return std::string("accepted");
    };
    EXPECT_EQ(reason("1 2"), "line 12 holds 2 values where 3 are expected");
    EXPECT_EQ(reason("1 2 3 4"), "line 12 holds 4 values where 3 are expected");
    EXPECT_EQ(reason("1 x 3"), "line 12: \"x\" is not a number");
}

TEST(FreeFormatTest, FileLinesEndWithTheText)
{
    FileLines crlf("a\r\nb\r\n\r\n \t\r\n");
    // The last line end does not open a fifth line.
    EXPECT_EQ(crlf.Count(), 4u);
    crlf.DropTrailingBlankLines();
    EXPECT_EQ(crlf.Count(), 2u);
    // Lines are numbered from 1.
    EXPECT_EQ(crlf.At(2), "b");
    EXPECT_THROW(crlf.At(3), FileRefused);
    const FileLines lf("a\nb");
    EXPECT_EQ(lf.Count(), 2u);
    EXPECT_EQ(FileLines("").Count(), 0u);
}

} // namespace
} // namespace resivo
