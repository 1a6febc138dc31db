/*
 * Cuts a text file into 1-based lines and its lines into fields and numbers, refusing the file by
 * line number when something does not fit. LineNumbers splits a line with FreeFormatFields,
 * insists on an exact field count and leaves the conversion to FieldNumbers, which other callers
 * can use when extra fields may follow. The fields are views into the line they were cut from, so
 * that text must outlive them.
 */
#include "import/FreeFormat.h"

#include "common/NumberText.h"
#include "common/TextInput.h"
#include "import/ReadGuard.h"

namespace resivo
{

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back()))
    {
        text.remove_suffix(1);
    }
    return text;
}

std::string LineName(std::size_t lineNumber)
{
    return "line " + std::to_string(lineNumber);
}

[[noreturn]] void RefuseFieldCount(std::size_t lineNumber, std::size_t held, std::size_t expected)
{
    RefuseFile(LineName(lineNumber) + " holds " + std::to_string(held) + " values where " +
               std::to_string(expected) + " are expected");
}

} // namespace

FileLines::FileLines(std::string_view text) : lines_(SplitFileLines(text))
{
    // A final line end (or an empty text) leaves an empty last piece that is no line.
    if (!lines_.empty() && lines_.back().empty())
    {
        // Only one piece goes: a text ending in two line ends keeps one empty line, which still
        // counts until DropTrailingBlankLines.
        lines_.pop_back();
    }
}

const std::string& FileLines::At(std::size_t k) const
{
    if (k < 1 || k > lines_.size())
    {
        RefuseFile("the file ends before " + LineName(k));
    }
    return lines_[k - 1];
}

void FileLines::DropTrailingBlankLines()
{
    while (!lines_.empty() && TrimBlanks(lines_.back()).empty())
    {
        lines_.pop_back();
    }
}

std::vector<std::string_view> FreeFormatFields(std::string_view line, std::size_t limit)
{
    std::vector<std::string_view> fields;
    std::string_view rest = TrimBlanks(line);
    while (!rest.empty())
    {
        if (limit != 0 && fields.size() + 1 == limit)
        {
            // With limit 2, "a b c, d" gives "a" and "b c": blanks no longer separate in the last
            // field, and what follows the comma is dropped.
            fields.push_back(TrimBlanks(rest.substr(0, rest.find(','))));
            return fields;
        }
        std::size_t end = 0;
        while (end < rest.size() && rest[end] != ',' && !IsBlank(rest[end]))
        {
            ++end;
        }
        // A comma met at once pushes an empty field, so "1,,3" gives "1", "" and "3".
        fields.push_back(rest.substr(0, end));
        rest = TrimBlanks(rest.substr(end));
        if (!rest.empty() && rest.front() == ',')
        {
            // One comma is consumed per field, so a second one in a row stands for an empty field.
            rest = TrimBlanks(rest.substr(1));
            if (rest.empty())
            {
                break;
            }
        }
    }
    return fields;
}

std::vector<double> FieldNumbers(const std::vector<std::string_view>& fields, std::size_t count,
                                 std::size_t lineNumber)
{
    if (fields.size() < count)
    {
        RefuseFieldCount(lineNumber, fields.size(), count);
    }
    std::vector<double> numbers;
    numbers.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
    {
        const std::string_view field = fields[k];
        // An empty field skips the check because it counts as 0.
        if (!field.empty() && !IsNumberField(field))
        {
            RefuseFile(LineName(lineNumber) + ": \"" + std::string(field) + "\" is not a number");
        }
        numbers.push_back(LeadingNumber(field));
    }
    return numbers;
}

std::vector<double> LineNumbers(std::string_view line, std::size_t count, std::size_t lineNumber)
{
    const std::vector<std::string_view> fields = FreeFormatFields(line);
    if (fields.size() != count)
    {
        RefuseFieldCount(lineNumber, fields.size(), count);
    }
    return FieldNumbers(fields, count, lineNumber);
}

} // namespace resivo
