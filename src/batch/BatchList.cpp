#include "batch/BatchList.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

namespace resivo
{
namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// True when the text starts, after blanks and a sign, with something that reads as a number:
/// a digit, a point followed by a digit, or "&H"/"&O".
bool StartsWithNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
    {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        ++i;
    }
    if (i >= text.size())
    {
        return false;
    }
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (digit(text[i]))
    {
        return true;
    }
    if (text[i] == '.')
    {
        return i + 1 < text.size() && digit(text[i + 1]);
    }
    return text[i] == '&' && i + 1 < text.size() &&
           (std::toupper(static_cast<unsigned char>(text[i + 1])) == 'H' ||
            std::toupper(static_cast<unsigned char>(text[i + 1])) == 'O');
}

std::int32_t ReadCount(std::string_view line, const std::string& path)
{
    if (!StartsWithNumber(line))
    {
        throw BatchListError(path, line.empty() ? "the first line holds no count"
                                                : "the count on the first line is not a number");
    }
    double value = 0;
    try
    {
        value = RoundHalfEven(LeadingNumber(line));
    }
    catch (const RuntimeError&)
    {
        value = std::numeric_limits<double>::infinity();
    }
    if (!(value >= std::numeric_limits<std::int32_t>::min() &&
          value <= std::numeric_limits<std::int32_t>::max()))
    {
        throw BatchListError(path, "the count on the first line is out of range");
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

BatchListError::BatchListError(const std::string& path, const std::string& reason)
    : std::runtime_error("Error reading batch list " + path + ": " + reason)
{
}

std::string BatchListField(std::string_view line)
{
    while (!line.empty() && IsBlank(line.front()))
    {
        line.remove_prefix(1);
    }
    while (!line.empty() && IsBlank(line.back()))
    {
        line.remove_suffix(1);
    }
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
    {
        line = line.substr(1, line.size() - 2);
    }
    return std::string(line);
}

BatchList ParseBatchList(std::string_view text, const std::string& path)
{
    LineReader reader(text);
    std::string line;
    if (!reader.Next(line))
    {
        throw BatchListError(path, "the list is empty");
    }
    BatchList list;
    list.Count = ReadCount(BatchListField(line), path);
    if (list.Count <= 0)
    {
        return list;
    }
    // Read line by line before anything is sized: a count far beyond the lines present is
    // refused when the lines run out.
    std::vector<std::string> fields;
    const std::int64_t needed = 3 * static_cast<std::int64_t>(list.Count);
    while (static_cast<std::int64_t>(fields.size()) < needed && reader.Next(line))
    {
        fields.push_back(BatchListField(line));
    }
    if (static_cast<std::int64_t>(fields.size()) < needed)
    {
        throw BatchListError(path, std::to_string(list.Count) + " entries need " +
                                       std::to_string(needed) + " path lines, the list has " +
                                       std::to_string(fields.size()));
    }
    list.Entries.reserve(static_cast<std::size_t>(list.Count));
    for (std::size_t k = 0; k < fields.size(); k += 3)
    {
        list.Entries.push_back({fields[k], fields[k + 1], fields[k + 2]});
    }
    return list;
}

BatchList ReadBatchList(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
    {
        throw BatchListError(path, "it is a folder");
    }
    std::string bytes;
    try
    {
        bytes = ReadFileBytes(path);
    }
    catch (const RuntimeError& e)
    {
        throw BatchListError(path, e.Description());
    }
    return ParseBatchList(bytes, path);
}

} // namespace resivo
