/*
 * Cuts delimited text lines into fields and turns fields into text or numbers. A line is first
 * trimmed of spaces, its separator is taken from the caller or detected from the content, and a
 * loop then finds a separator, cuts there and trims what is left. The count, the single-field
 * readers and SplitFields follow the same walk; a single-field reader starts again from the head
 * of the line on each call, while SplitFields passes over it once. The remaining functions judge a
 * field or line before it is used, and quote bad fields for messages.
 */
#include "common/Fields.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/ReadWatch.h"

#include <cmath>

namespace resivo
{

std::string_view TrimSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // Text of spaces alone stops here; otherwise first would be npos and substr would throw
    // out_of_range.
    if (first == std::string_view::npos)
    {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string AsciiUpper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
        {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

std::string DetectSeparator(std::string_view line)
{
    // The order decides mixed lines: "1 2;3" holds a ";" and so has the two fields "1 2" and "3",
    // its space being plain text.
    if (line.find(';') != std::string_view::npos)
    {
        return ";";
    }
    if (line.find('\t') != std::string_view::npos)
    {
        return "\t";
    }
    if (line.find('\0') != std::string_view::npos)
    {
        return std::string(1, '\0');
    }
    return " ";
}

std::int16_t ContaCampi(std::string_view line, std::string_view separator)
{
    ReadStep();
    std::string_view rest = TrimSpaces(line);
    if (rest.empty())
    {
        return 0;
    }
    const std::string sep = separator.empty() ? DetectSeparator(rest) : std::string(separator);
    long count = 0;
    while (true)
    {
        const std::size_t p = rest.find(sep);
        ++count;
        if (p == std::string_view::npos)
        {
            break;
        }
        // Trimming after each cut makes "a  b" two fields, as the second space is gone before the
        // next search. "1;2;" counts three: after the last ";" the rest is empty, and the search
        // that finds nothing still counts it.
        rest = TrimSpaces(rest.substr(p + sep.size()));
    }
    return ToInt16(static_cast<double>(count));
}

double CampoNumerico(std::string_view line, std::string_view separator, int n)
{
    ReadStep();
    std::string_view rest = TrimSpaces(line);
    if (rest.empty())
    {
        return 0.0;
    }
    const std::string sep = separator.empty() ? DetectSeparator(rest) : std::string(separator);
    // For ";5;6" field 1 is therefore 5 here, whereas CampoTesto gives "" for field 1 and "5" for
    // field 2. The same n can mean different fields in the two readers.
    if (rest.substr(0, sep.size()) == sep)
    {
        rest.remove_prefix(1);
    }
    // An n below 1 matches no k, so the walk runs to the end of the line and gives 0.
    for (int k = 1;; ++k)
    {
        const std::size_t p = rest.find(sep);
        if (p == std::string_view::npos)
        {
            return k == n ? LeadingNumber(rest) : 0.0;
        }
        if (k == n)
        {
            return LeadingNumber(rest.substr(0, p));
        }
        rest = TrimSpaces(rest.substr(p + sep.size()));
    }
}

std::string CampoTesto(std::string_view line, std::string_view separator, int n)
{
    ReadStep();
    std::string_view rest = TrimSpaces(line);
    if (rest.empty())
    {
        return "0";
    }
    const std::string sep = separator.empty() ? DetectSeparator(rest) : std::string(separator);
    for (int k = 1;; ++k)
    {
        const std::size_t p = rest.find(sep);
        if (p == std::string_view::npos)
        {
            return k == n ? std::string(TrimSpaces(rest)) : std::string();
        }
        if (k == n)
        {
            return std::string(TrimSpaces(rest.substr(0, p)));
        }
        rest = TrimSpaces(rest.substr(p + sep.size()));
    }
}

std::size_t SplitFields(std::string_view line, std::vector<std::string_view>& fields)
{
    ReadStep();
    // The walk of ContaCampi, keeping each field as CampoTesto gives it.
    std::size_t count = 0;
    ForEachField(line,
                 [&](std::string_view field)
                 {
                     // Entries already in the vector stay, so the returned count covers this line
                     // only and can be smaller than fields.size().
                     fields.push_back(field);
                     ++count;
                 });
    return count;
}

std::string QuotedField(std::string_view field)
{
    constexpr std::size_t kMostShown = 40;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "\"";
    // The limit counts bytes of the field, not characters written: an escaped byte takes four, so
    // the text can grow well past 40.
    for (std::size_t i = 0; i < field.size() && i < kMostShown; ++i)
    {
        // Unsigned, because a negative char would pass a wrong index to kHex after the shift. A
        // TAB, 0x09, gives the digits 0 and 9.
        const auto c = static_cast<unsigned char>(field[i]);
        if (c >= 0x20 && c < 0x7F)
        {
            text += static_cast<char>(c);
        }
        else
        {
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 0xF];
        }
    }
    if (field.size() > kMostShown)
    {
        text += "...";
    }
    return text + "\"";
}

std::string DataFieldProblem(std::string_view field, double largest)
{
    double value = 0.0;
    return DataFieldProblem(field, largest, value);
}

std::string DataFieldProblem(std::string_view field, double largest, double& value)
{
    value = 0.0;
    if (!IsNumberField(field))
    {
        return "is not a number (" + QuotedField(field) + ")";
    }
    try
    {
        // A number that LeadingNumber refuses with a RuntimeError is taken as infinite, so it ends
        // in the range message below instead of stopping the caller.
        value = LeadingNumber(field);
    }
    catch (const RuntimeError&)
    {
        value = HUGE_VAL;
    }
    // Written as a negated comparison so that a NaN, for which every comparison is false, is
    // refused too.
    if (!(std::fabs(value) <= largest))
    {
        return "is beyond the number range (" + QuotedField(field) + ")";
    }
    return {};
}

DataLineKind KindOfDataLine(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
    {
        return DataLineKind::Empty;
    }
    // Setting bit 0x20 folds capitals onto small letters ('A' 0x41 becomes 0x61), and no other
    // character lands in a..z by it. Signs, digits and points, as in "-3" or ".5", stay a Datum.
    const char c = static_cast<char>(line[first] | 0x20);
    return c >= 'a' && c <= 'z' ? DataLineKind::Words : DataLineKind::Datum;
}

} // namespace resivo
