/*
 * Converts text between Windows-1252 and UTF-8 and counts characters in UTF-8. Both directions
 * share one table for bytes 0x80 to 0x9F, indexed by byte when decoding and searched by code point
 * when encoding; ASCII and 0xA0 to 0xFF keep their numbers. Bad input never stops a conversion:
 * the encoder writes a question mark and carries on.
 */
#include "common/Encoding.h"

#include "common/ReadWatch.h"

#include <array>
#include <cstdint>

namespace resivo
{

namespace
{

// Code points of bytes 0x80..0x9F; the undefined ones map to the C1 control of that number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The lead byte carries the length and the top bits, each following byte six more. 0xE9 becomes C3
// A9, and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out += static_cast<char>(cp);
    }
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

/// Decodes one UTF-8 character at text[i]; returns its length, 0 when malformed.
std::size_t NextCodePoint(std::string_view text, std::size_t i, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (b0 < 0x80)
    {
        cp = b0;
        return 1;
    }
    // The mask tests the length marker in the lead byte, and the remaining low bits start the code
    // point. A continuation byte such as 0x82 matches no marker and counts as malformed.
    if ((b0 & 0xE0) == 0xC0)
    {
        length = 2;
        cp = b0 & 0x1F;
    }
    else if ((b0 & 0xF0) == 0xE0)
    {
        length = 3;
        cp = b0 & 0x0F;
    }
    else if ((b0 & 0xF8) == 0xF0)
    {
        length = 4;
        cp = b0 & 0x07;
    }
    else
    {
        return 0;
    }
    // A character cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size())
    {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k)
    {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
        {
            return 0;
        }
        // For C3 A9 the lead leaves 3, and 3 shifted by six with 0x29 added gives 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    return length;
}

} // namespace

std::string DecodeWindows1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    constexpr std::size_t kStep = std::size_t{1} << 16;
    for (std::size_t k = 0; k < bytes.size(); ++k)
    {
        // Calls ReadStep before the first byte and then once every 65536 bytes; empty input makes
        // no call.
        if (k % kStep == 0)
        {
            ReadStep();
        }
        const char c = bytes[k];
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
        {
            out += c;
        }
        else if (b < 0xA0)
        {
            AppendUtf8(out, kHighControls[b - 0x80]);
        }
        else
        {
            AppendUtf8(out, b);
        }
    }
    return out;
}

std::string EncodeWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size())
    {
        char32_t cp = 0;
        const std::size_t length = NextCodePoint(utf8, i, cp);
        if (length == 0)
        {
            out += '?';
            // Skips a single byte, so decoding resumes at the next possible lead byte. A trailing
            // E2 82 therefore gives two question marks.
            ++i;
            continue;
        }
        i += length;
        // Code points 0x80 to 0x9F are left to the table search, because most of those byte values
        // stand for other characters.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        {
            out += static_cast<char>(cp);
            continue;
        }
        char encoded = '?';
        for (std::size_t k = 0; k < kHighControls.size(); ++k)
        {
            if (kHighControls[k] == cp)
            {
                // The position in the table gives the byte: 0x20AC is at 0 and becomes 0x80.
                // Without a match the question mark stays.
                encoded = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += encoded;
    }
    return out;
}

std::size_t CharacterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
    {
        // Continuation bytes are skipped, so the five bytes C3 A9 E2 82 AC count as 2. The text is
        // not validated.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
        {
            ++count;
        }
    }
    return count;
}

} // namespace resivo
