/*
 * Converts between numbers and text in both directions. Reading takes the number at the front of a
 * text and ignores what follows it; two separate checks tell whether a text starts with a number
 * or is one as a whole, and convert nothing. Writing has two paths: the plain forms come straight
 * from the %G digits, while the patterned form splits the value into decimal digits, rounds those
 * and lays them out by the parsed pattern. Float and double share templates and differ in the
 * digits kept, 7 or 15.
 */
#include "common/NumberText.h"

#include "common/Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace resivo
{

namespace
{

// These are dropped wherever they stand in a number, so "1 2 3" reads as 123. A carriage return is
// not among them and ends the number.
bool IsIgnoredBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// Reads an "&H" or "&O" integer from text[i...] (i just past the letter).
double ReadRadixInteger(std::string_view text, std::size_t i, unsigned radix)
{
    std::uint64_t value = 0;
    bool any = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (IsIgnoredBlank(c))
        {
            continue;
        }
        unsigned digit = 0;
        if (IsDigit(c))
        {
            digit = static_cast<unsigned>(c - '0');
        }
        else if (c >= 'a' && c <= 'f')
        {
            digit = static_cast<unsigned>(c - 'a' + 10);
        }
        else if (c >= 'A' && c <= 'F')
        {
            digit = static_cast<unsigned>(c - 'A' + 10);
        }
        else
        {
            break;
        }
        // An 8 in an octal number ends it: "&O18" gives 1.
        if (digit >= radix)
        {
            break;
        }
        // Tested before the multiplication, as the unsigned product would wrap round unnoticed.
        // The right side is the largest value that still has room for this digit.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / radix)
        {
            Raise(ErrorKind::Overflow, "number too large: " + std::string(text));
        }
        value = value * radix + digit;
        any = true;
    }
    // The value is never taken as signed: "&HFFFF" gives 65535, not -1. Above 2^53 the double may
    // round it.
    return any ? static_cast<double>(value) : 0.0;
}

} // namespace

// Walks the text once through the stages sign, mantissa, exponent sign and exponent, and stops at
// the first character that does not fit. Text without a digit gives 0, as does an & followed by a
// letter other than H or O; a number too large for a double raises the overflow error.
double LeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsIgnoredBlank(text[i]))
    {
        ++i;
    }
    if (i + 1 < text.size() && text[i] == '&')
    {
        const char kind = text[i + 1];
        if (kind == 'H' || kind == 'h')
        {
            return ReadRadixInteger(text, i + 2, 16);
        }
        if (kind == 'O' || kind == 'o')
        {
            return ReadRadixInteger(text, i + 2, 8);
        }
        return 0.0;
    }

    // Gather the numeric prefix without its blanks, then convert it in one go.
    std::string compact;
    // The sign stays out of compact, since from_chars accepts no leading plus.
    bool negative = false;
    bool sawDigit = false;
    bool sawPoint = false;
    int exponent = 0;
    bool exponentNegative = false;
    bool sawExponentDigit = false;
    enum class Stage
    {
        Sign,
        Mantissa,
        ExponentSign,
        Exponent,
    } stage = Stage::Sign;

    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (IsIgnoredBlank(c))
        {
            continue;
        }
        // The first character leaves this stage whether or not it is a sign; any other character
        // falls through and is read as mantissa.
        if (stage == Stage::Sign)
        {
            stage = Stage::Mantissa;
            if (c == '-' || c == '+')
            {
                negative = c == '-';
                continue;
            }
        }
        if (stage == Stage::Mantissa)
        {
            if (IsDigit(c))
            {
                compact += c;
                sawDigit = true;
                continue;
            }
            if (c == '.' && !sawPoint)
            {
                compact += c;
                sawPoint = true;
                continue;
            }
            // D marks an exponent just as E does. A digit must have come before it, so "E5" gives
            // 0.
            if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && sawDigit)
            {
                stage = Stage::ExponentSign;
                continue;
            }
            break;
        }
        if (stage == Stage::ExponentSign)
        {
            stage = Stage::Exponent;
            if (c == '-' || c == '+')
            {
                exponentNegative = c == '-';
                continue;
            }
        }
        if (stage == Stage::Exponent)
        {
            if (!IsDigit(c))
            {
                break;
            }
            sawExponentDigit = true;
            // Keeps a long run of digits from overflowing the int: exponent ends at 999999 at
            // most.
            if (exponent < 100000)
            {
                exponent = exponent * 10 + (c - '0');
            }
        }
    }
    if (!sawDigit)
    {
        return 0.0;
    }
    // An exponent letter without digits is dropped, so "12E+" gives 12. The letter is written as e
    // whatever was read, because from_chars knows no D.
    if (sawExponentDigit)
    {
        compact += 'e';
        if (exponentNegative)
        {
            compact += '-';
        }
        compact += std::to_string(exponent);
    }

    double value = 0.0;
    const auto [end, ec] = std::from_chars(compact.data(), compact.data() + compact.size(), value);
    (void)end;
    // from_chars reports overflow and underflow with the same code and leaves value unchanged, so
    // the two must be told apart here.
    if (ec == std::errc::result_out_of_range)
    {
        // Out of range either way: decide by the order of magnitude of the mantissa.
        const std::size_t firstNonZero = compact.find_first_not_of("0.");
        const std::size_t point = compact.find('.');
        const std::size_t mantissaEnd = std::min(compact.find('e'), compact.size());
        const std::size_t intEnd = std::min(point, mantissaEnd);
        long order = 0;
        if (firstNonZero == std::string::npos || firstNonZero >= mantissaEnd)
        {
            return 0.0;
        }
        // order is the power of ten of the first non-zero digit. In "0.001E400" that digit is at
        // index 4 and the point at 1, so order is -3, and adding 400 makes 397: too large.
        // "1E-400" comes to -400 and gives 0.
        if (firstNonZero < intEnd)
        {
            order = static_cast<long>(intEnd - firstNonZero) - 1;
        }
        else
        {
            order = -static_cast<long>(firstNonZero - point);
        }
        order += exponentNegative ? -exponent : exponent;
        if (order < 0)
        {
            return 0.0;
        }
        Raise(ErrorKind::Overflow, "number too large: " + std::string(text));
    }
    if (ec != std::errc())
    {
        return 0.0;
    }
    return negative ? -value : value;
}

namespace
{

/// The %G form of |x| at the given precision, with an upper-case exponent letter.
template <class T> std::string GeneralDigits(T x, int precision)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                      std::chars_format::general, precision);
    std::string text(buffer, result.ptr);
    for (char& c : text)
    {
        if (c == 'e')
        {
            c = 'E';
        }
    }
    return text;
}

// The reason for separate float overloads: widened to double, 0.1f would print as
// .100000001490116.
template <class T> int PrecisionOf()
{
    return std::is_same_v<T, float> ? 7 : 15;
}

// The first character is the sign's: a minus, or a blank for zero and above, negative zero
// included. The zero before the point goes, so 0.5 gives " .5" and -0.25 gives "-.25", while a
// lone 0 stays.
template <class T> std::string Signed(T x)
{
    std::string digits = GeneralDigits(x, PrecisionOf<T>());
    if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.')
    {
        digits.erase(0, 1);
    }
    const bool negative = x < 0;
    return (negative ? "-" : " ") + digits;
}

// Unlike Signed, keeps the zero before the point and puts nothing before a positive number.
template <class T> std::string Plain(T x)
{
    const std::string digits = GeneralDigits(x, PrecisionOf<T>());
    return x < 0 ? "-" + digits : digits;
}

/// A value as decimal digits: |x| = 0.d1 d2 d3 ... x 10^pointPos, with no trailing zeros.
struct DecimalForm
{
    std::string digits; // empty for zero
    int pointPos = 0;   // number of digits before the decimal point
};

// Lets to_chars round to `precision` significant digits, then takes digits and exponent apart.
// 1234.5 has exponent 3, so it gives "12345" with pointPos 4; 0.00123 gives "123" with pointPos
// -2. The sign is lost here, and the caller takes it from x.
template <class T> DecimalForm Decompose(T x, int precision)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                      std::chars_format::scientific, precision - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    DecimalForm form;
    const std::size_t e = text.find('e');
    if (e == std::string_view::npos)
    {
        return form; // not finite: treated as zero by the caller's checks
    }
    for (std::size_t i = 0; i < e; ++i)
    {
        if (IsDigit(text[i]))
        {
            form.digits += text[i];
        }
    }
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    bool expNegative = false;
    // from_chars takes no plus sign, so the sign is removed by hand.
    if (!expText.empty() && (expText[0] == '+' || expText[0] == '-'))
    {
        expNegative = expText[0] == '-';
        expText.remove_prefix(1);
    }
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    if (expNegative)
    {
        exponent = -exponent;
    }
    while (!form.digits.empty() && form.digits.back() == '0')
    {
        form.digits.pop_back();
    }
    // Zero has lost all its digits above; empty digits are the mark of zero that the later steps
    // test.
    form.pointPos = form.digits.empty() ? 0 : exponent + 1;
    return form;
}

/// Keeps the first `keep` digits, rounding half away from zero on the digit that follows.
void RoundDigits(DecimalForm& form, int keep)
{
    if (form.digits.empty() || keep >= static_cast<int>(form.digits.size()))
    {
        return;
    }
    // The first digit lies beyond the place that decides the rounding, so the value is under half
    // a unit and becomes zero: 0.004 to one decimal has keep = -2 + 1 = -1.
    if (keep < 0)
    {
        form.digits.clear();
        form.pointPos = 0;
        return;
    }
    const bool up = form.digits[static_cast<std::size_t>(keep)] >= '5';
    form.digits.resize(static_cast<std::size_t>(keep));
    // The carry turns nines into zeros as it moves left, and a new 1 in front shifts the point:
    // 9.96 to one decimal goes from "99" through "00" to "100" with pointPos 2. With keep 0 the
    // loop does not run, and 0.06 to one decimal becomes 0.1 the same way.
    if (up)
    {
        int i = keep - 1;
        while (i >= 0 && form.digits[static_cast<std::size_t>(i)] == '9')
        {
            form.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0)
        {
            ++form.digits[static_cast<std::size_t>(i)];
        }
        else
        {
            form.digits.insert(form.digits.begin(), '1');
            ++form.pointPos;
        }
    }
    while (!form.digits.empty() && form.digits.back() == '0')
    {
        form.digits.pop_back();
    }
    if (form.digits.empty())
    {
        form.pointPos = 0;
    }
}

// A number pattern taken apart. intPlaces and decMax count all placeholders of their part; the two
// Required counts are the digits shown even when they are only filling zeros.
struct ParsedPattern
{
    std::string prefix;
    std::string suffix;
    int intPlaces = 0;
    int intRequired = 0;
    bool point = false;
    int decMax = 0;
    int decRequired = 0;
    bool scientific = false;
    char expLetter = 'E';
    bool expPlus = false;
    int expDigits = 0;
};

// Reads the pattern once from left to right. Text before the first placeholder or point is the
// prefix and whatever is left over is the suffix, so no pattern is refused.
ParsedPattern ParsePattern(std::string_view pattern)
{
    ParsedPattern p;
    std::size_t i = 0;
    auto isPlaceholder = [](char c) { return c == '#' || c == '0'; };
    while (i < pattern.size() && !isPlaceholder(pattern[i]) && pattern[i] != '.')
    {
        p.prefix += pattern[i++];
    }
    int firstZero = -1;
    // Commas are passed over and lead to no digit grouping.
    while (i < pattern.size() && (isPlaceholder(pattern[i]) || pattern[i] == ','))
    {
        if (pattern[i] != ',')
        {
            if (pattern[i] == '0' && firstZero < 0)
            {
                firstZero = p.intPlaces;
            }
            ++p.intPlaces;
        }
        ++i;
    }
    // Every place from the first 0 on must be filled: "##00" has 4 places with the first 0 at 2,
    // so 2 are required.
    p.intRequired = firstZero < 0 ? 0 : p.intPlaces - firstZero;
    if (i < pattern.size() && pattern[i] == '.')
    {
        p.point = true;
        ++i;
        while (i < pattern.size() && isPlaceholder(pattern[i]))
        {
            ++p.decMax;
            // The last 0 decides: ".#0#" requires 2 of its 3 decimals.
            if (pattern[i] == '0')
            {
                p.decRequired = p.decMax;
            }
            ++i;
        }
    }
    // An E counts as an exponent only with a sign and a placeholder after it; otherwise it starts
    // the suffix.
    if (i + 2 < pattern.size() && (pattern[i] == 'E' || pattern[i] == 'e') &&
        (pattern[i + 1] == '+' || pattern[i + 1] == '-') && isPlaceholder(pattern[i + 2]))
    {
        p.scientific = true;
        p.expLetter = pattern[i];
        p.expPlus = pattern[i + 1] == '+';
        i += 2;
        while (i < pattern.size() && isPlaceholder(pattern[i]))
        {
            if (pattern[i] == '0')
            {
                ++p.expDigits;
            }
            ++i;
        }
    }
    p.suffix = std::string(pattern.substr(i));
    return p;
}

std::string PadLeft(std::string text, int width)
{
    if (static_cast<int>(text.size()) < width)
    {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    }
    return text;
}

/// Digits at positions [from, from + count) of the form, counted from its first digit;
/// positions outside the stored digits are zeros.
std::string DigitRange(const DecimalForm& form, int from, int count)
{
    // A negative `from` gives the zeros after the point: 0.00123 to 4 decimals starts at -2 and
    // gives "0012".
    std::string out;
    for (int k = from; k < from + count; ++k)
    {
        out += (k >= 0 && k < static_cast<int>(form.digits.size()))
                   ? form.digits[static_cast<std::size_t>(k)]
                   : '0';
    }
    return out;
}

std::string TrimFraction(std::string fraction, int required)
{
    while (static_cast<int>(fraction.size()) > required && fraction.back() == '0')
    {
        fraction.pop_back();
    }
    return fraction;
}

// Rounding comes before the layout, since a carry can add an integer digit or raise the exponent.
// It works on the decimal digits from Decompose, not on the binary value: the double 2.675 is
// stored slightly below that, yet arrives as "2675", and "0.00" gives 2.68.
template <class T> std::string FormatWithPattern(T x, std::string_view pattern)
{
    if (pattern.empty())
    {
        return Plain(x);
    }
    // Decompose would turn these into zero. The pattern's prefix and suffix are left out as well.
    if (!std::isfinite(x))
    {
        return Plain(x);
    }
    const ParsedPattern p = ParsePattern(pattern);
    DecimalForm form = Decompose(x, PrecisionOf<T>());
    std::string body;
    if (p.scientific)
    {
        const int intDigits = std::max(p.intPlaces, 1);
        RoundDigits(form, intDigits + p.decMax);
        // The integer places are all filled with digits, and the exponent makes up for them: 12345
        // through "##0.0E+0" rounds to "1235", the exponent is 5 - 3 = 2, and the text is
        // 123.5E+2.
        const int shown = form.digits.empty() ? 0 : form.pointPos - intDigits;
        std::string intPart = DigitRange(form, 0, intDigits);
        if (form.digits.empty())
        {
            intPart = PadLeft("", std::max(p.intRequired, 1));
        }
        const std::string fraction =
            TrimFraction(DigitRange(form, intDigits, p.decMax), p.decRequired);
        body = intPart;
        if (p.point)
        {
            body += '.' + fraction;
        }
        body += p.expLetter;
        // A negative exponent shows its minus under "E-" and "E+" alike; only the plus depends on
        // the pattern.
        if (shown < 0)
        {
            body += '-';
        }
        else if (p.expPlus)
        {
            body += '+';
        }
        body += PadLeft(std::to_string(shown < 0 ? -shown : shown), p.expDigits);
    }
    else
    {
        // Digits before the point are kept even beyond the pattern's places, so 1234 through "0"
        // gives 1234.
        RoundDigits(form, form.pointPos + p.decMax);
        std::string intPart;
        std::string fraction;
        if (!form.digits.empty())
        {
            if (form.pointPos > 0)
            {
                intPart = DigitRange(form, 0, form.pointPos);
            }
            fraction = DigitRange(form, form.pointPos, p.decMax);
        }
        else
        {
            fraction = std::string(static_cast<std::size_t>(p.decMax), '0');
        }
        // "#.##" requires no integer digit: 0.5 gives .5, and 0 gives the point alone.
        body = PadLeft(intPart, p.intRequired);
        if (p.point)
        {
            body += '.' + TrimFraction(fraction, p.decRequired);
        }
    }
    // A value rounded to zero loses its minus: -0.001 through "0.00" gives 0.00.
    const bool negative = x < 0 && !form.digits.empty();
    return p.prefix + (negative ? "-" : "") + body + p.suffix;
}

} // namespace

std::string SignedText(float x)
{
    return Signed(x);
}
std::string SignedText(double x)
{
    return Signed(x);
}
// The blank at the end keeps the number apart from text appended next, even when that begins with
// a minus.
std::string ListText(float x)
{
    return Signed(x) + " ";
}
std::string ListText(double x)
{
    return Signed(x) + " ";
}
// Removes only the blank that stands for the sign; a minus stays, and 0.5 is still written .5.
std::string TrimmedText(float x)
{
    std::string text = Signed(x);
    return text[0] == ' ' ? text.substr(1) : text;
}
std::string TrimmedText(double x)
{
    std::string text = Signed(x);
    return text[0] == ' ' ? text.substr(1) : text;
}
std::string PlainText(float x)
{
    return Plain(x);
}
std::string PlainText(double x)
{
    return Plain(x);
}

std::string FormatPattern(double x, std::string_view pattern)
{
    return FormatWithPattern(x, pattern);
}

std::string FormatPattern(float x, std::string_view pattern)
{
    return FormatWithPattern(x, pattern);
}

namespace
{

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// LeadingNumber also gives 0 for text without a number, so its result alone cannot tell the two
// apart. Only the first characters are looked at: "12abc" passes.
bool StartsWithNumber(std::string_view text)
{
    std::size_t p = 0;
    // Gives NUL past the end, which none of the tests below match, so looking ahead needs no
    // bounds checks.
    const auto at = [&text](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    while (at(p) == ' ' || at(p) == '\t')
    {
        ++p;
    }
    if (at(p) == '+' || at(p) == '-')
    {
        ++p;
    }
    if (IsAsciiDigit(at(p)) || (at(p) == '.' && IsAsciiDigit(at(p + 1))))
    {
        return true;
    }
    if (at(p) != '&')
    {
        return false;
    }
    const char base = at(p + 1);
    const char digit = at(p + 2);
    if (base == 'H' || base == 'h')
    {
        return IsAsciiDigit(digit) || (digit >= 'a' && digit <= 'f') ||
               (digit >= 'A' && digit <= 'F');
    }
    return (base == 'O' || base == 'o') && digit >= '0' && digit <= '7';
}

// The field must be a decimal number from end to end, so blanks and the & forms fail. "5." and
// ".5" pass; an empty field and a lone point have no digits and fail. "1E" fails too, although
// LeadingNumber reads it as 1.
bool IsNumberField(std::string_view field)
{
    std::size_t p = 0;
    const auto at = [&field](std::size_t i) { return i < field.size() ? field[i] : '\0'; };
    if (at(p) == '+' || at(p) == '-')
    {
        ++p;
    }
    std::size_t digits = 0;
    while (IsAsciiDigit(at(p)))
    {
        ++p;
        ++digits;
    }
    if (at(p) == '.')
    {
        ++p;
        while (IsAsciiDigit(at(p)))
        {
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
    {
        return false;
    }
    const char e = at(p);
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd')
    {
        ++p;
        if (at(p) == '+' || at(p) == '-')
        {
            ++p;
        }
        if (!IsAsciiDigit(at(p)))
        {
            return false;
        }
        while (IsAsciiDigit(at(p)))
        {
            ++p;
        }
    }
    // Compared with the length, so that a NUL inside the field is not taken for its end.
    return p == field.size();
}

} // namespace resivo
