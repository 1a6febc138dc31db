#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// Removes leading and trailing spaces (character 32 only; tabs are kept).
std::string_view TrimSpaces(std::string_view text);

/// The text with the letters a..z made upper case; every other byte, UTF-8 ones included, is
/// kept, whatever the locale.
std::string AsciiUpper(std::string_view text);

/// The text with the letters A..Z made lower case; every other byte is kept.
std::string AsciiLower(std::string_view text);

/// The separator detected in a trimmed line: ";" when it holds one, else TAB, else the
/// character 0, else a single space.
std::string DetectSeparator(std::string_view line);

/// Number of fields of a delimited line. An empty separator is detected. An empty line has
/// 0 fields; runs of spaces are one separator when the separator is a space; two adjacent
/// ";" hold an empty field; a separator at the end counts one more (empty) field.
std::int16_t ContaCampi(std::string_view line, std::string_view separator);

/// Field n (1-based) of a delimited line, read as a number by the lenient rule; 0 for an
/// empty line or a missing field. A leading separator is dropped first.
double CampoNumerico(std::string_view line, std::string_view separator, int n);

/// Field n (1-based) as trimmed text: "0" for an empty line, "" beyond the last field.
/// A leading separator is kept, so the first field is then empty.
std::string CampoTesto(std::string_view line, std::string_view separator, int n);

/// Every field of a line at once, with the separator detected: appended to `fields` as
/// CampoTesto gives them one by one (trimmed of spaces), in ContaCampi's count, which is
/// returned; none for an empty line. The views point into `line`.
std::size_t SplitFields(std::string_view line, std::vector<std::string_view>& fields);

/// The walk of SplitFields, one field at a time: `visit` takes each field (trimmed of spaces,
/// a view into `line`) without any being kept.
template <class Visit> void ForEachField(std::string_view line, Visit&& visit)
{
    std::string_view rest = TrimSpaces(line);
    if (rest.empty())
    {
        return;
    }
    const std::string sep = DetectSeparator(rest);
    while (true)
    {
        const std::size_t p = rest.find(sep);
        if (p == std::string_view::npos)
        {
            visit(TrimSpaces(rest));
            return;
        }
        visit(TrimSpaces(rest.substr(0, p)));
        rest = TrimSpaces(rest.substr(p + sep.size()));
    }
}

/// A field for a message: in double quotes, every byte outside printable ASCII written as
/// \xNN, cut after 40 characters with "...", so that no raw bytes of a file reach a message.
std::string QuotedField(std::string_view field);

/// Why a field of a data line does not read as the number it stands for, or empty when it
/// does: the whole field must be one number (IsNumberField), of a size up to `largest`. A
/// blank of another kind, a separator the line does not take or a cut number inside the field
/// makes it no number.
std::string DataFieldProblem(std::string_view field, double largest);

/// What a line among the data lines of a control file is: empty (blanks and TABs at most), a
/// line of words (its first character after them is a letter), or a line that begins as a
/// datum and must read as one.
enum class DataLineKind
{
    Empty,
    Words,
    Datum,
};
DataLineKind KindOfDataLine(std::string_view line);

/// DataFieldProblem that also gives the field's number in `value` when the field has no
/// problem (0 when it has one), so that a reader checks and reads each field in one pass.
std::string DataFieldProblem(std::string_view field, double largest, double& value);

} // namespace resivo
