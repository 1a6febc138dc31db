#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace resivo
{

/// Lenient number reading, the one rule for every text that holds a number.
/// Blanks, tabs and line feeds anywhere are ignored; the longest numeric prefix is taken:
/// an optional sign, digits with at most one ".", and an exponent introduced by "E" or "D"
/// with an optional sign. "&H" and "&O" introduce a hexadecimal or octal integer. Text with
/// no numeric prefix reads as 0. The decimal point is always ".", whatever the locale.
/// A number beyond the double range raises the overflow error; one below it reads as 0.
double LeadingNumber(std::string_view text);

/// True when the text starts, after blanks and a sign, with a number that LeadingNumber reads:
/// a digit, a point and a digit, or "&H"/"&O" and a digit of that base. False for text with
/// no digit where a number should stand ("-", ".", "x").
bool StartsWithNumber(std::string_view text);

/// True when the whole field is one number: an optional sign, digits with at most one point,
/// and an optional exponent introduced by E or D. An empty field is not a number.
bool IsNumberField(std::string_view field);

/// Number to text, in the four forms the files and windows use. Singles keep 7 significant
/// digits (rounded from the single value), doubles 15; trailing zeros are dropped; the
/// exponent form ("1E+07", "1.234568E+07", "1E-05") is used where %G at that precision
/// would use it. Only PlainText writes a zero before the decimal point.
///
/// SignedText: a blank or a minus sign, then the digits: " .5", "-2.5", " 12".
std::string SignedText(float x);
std::string SignedText(double x);
template <std::integral T> std::string SignedText(T x)
{
    std::string text = std::to_string(x);
    if (x >= 0)
    {
        text.insert(text.begin(), ' ');
    }
    return text;
}

/// ListText: the list and print form, SignedText followed by one blank: " .5 ".
std::string ListText(float x);
std::string ListText(double x);
template <std::integral T> std::string ListText(T x)
{
    return SignedText(x) + " ";
}

/// TrimmedText: SignedText without its leading blank: ".5", "-2.5".
std::string TrimmedText(float x);
std::string TrimmedText(double x);
template <std::integral T> std::string TrimmedText(T x)
{
    return std::to_string(x);
}

/// PlainText: the plain conversion, with a zero before the point: "0.5", "-0.5", "12".
std::string PlainText(float x);
std::string PlainText(double x);
template <std::integral T> std::string PlainText(T x)
{
    return std::to_string(x);
}

/// Formats a number with a digit pattern.
/// "#" is an optional digit, "0" a required digit, "." the decimal point, always written as
/// "." and kept when no decimal digit follows ("#####0.##" gives "250." for 250). The integer
/// part is never padded beyond its required zeros ("####.###" gives ".5" for 0.5). A pattern
/// such as "0.000E+00" writes the exponent form ("E+" always shows the exponent's sign, "E-"
/// only a minus). Other characters before or after the digits are copied.
/// Rounding: the value is first taken at its type's precision (7 significant digits for a
/// single, 15 for a double), then rounded half away from zero to the pattern's last digit
/// place (2.5 with "0" gives "3"). A result that rounds to zero carries no minus sign.
/// An empty pattern gives PlainText.
std::string FormatPattern(double x, std::string_view pattern);
std::string FormatPattern(float x, std::string_view pattern);
template <std::integral T> std::string FormatPattern(T x, std::string_view pattern)
{
    return FormatPattern(static_cast<double>(x), pattern);
}

} // namespace resivo
