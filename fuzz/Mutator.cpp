/*
 * Turns one seed into the damaged inputs a reader is run on: random variants from Mutants and
 * plain cuts from Prefixes. Mutants copies the seed, passes the copy through Mutate one to four
 * times, then may queue answers from AnswerTable. Each random choice is drawn from the caller's
 * FuzzRandom, whose state is all that one case hands to the next. The order and number of draws
 * are therefore part of the result: one draw more or less changes the cases that follow.
 */
#include "Mutator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace resivo::fuzz
{

namespace
{

// Values that sit on the edges readers check: counts, signs, 16- and 32-bit limits,
// floating-point extremes, separators and line ends.
constexpr std::array<std::string_view, 22> kTextTokens = {
    "0",     "-1",   "1",     "32767", "32768", "65536", "2147483647", "2147483648",
    "-9999", "1e30", "-1e30", "1e-40", "nan",   "inf",   "999999999",  "4294967296",
    "\r\n",  "\n",   ",",     "abc",   "\"",    "1E+308"};

constexpr std::array<unsigned char, 16> kBytes = {0x00, 0xFF, 0x7F, 0x80, 0x01, '\r', '\n', ',',
                                                  ' ',  '-',  '9',  '0',  '"',  ';',  '\t', '.'};

constexpr std::array<std::uint32_t, 10> kWords = {0x00007FFFu,
                                                  0x00008000u,
                                                  0x0000FFFFu,
                                                  0x7FFFFFFFu,
                                                  0x80000000u,
                                                  0xFFFFFFFFu,
                                                  0x7FC00000u /* NaN */,
                                                  0x7F800000u /* +inf */,
                                                  0x7149F2CAu /* 1e30 */,
                                                  0xBF800000u /* -1 */};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Applies one of eight edits in place. The position is drawn before the edit is picked, even for
// edits that do not use it. An empty string is accepted: edits that need a byte to change leave it
// alone.
void Mutate(std::string& s, FuzzRandom& random)
{
    const std::size_t size = s.size();
    const std::size_t at = random.Below(size + 1);
    switch (random.Below(8))
    {
    case 0:
        if (size > 0)
        {
            s[random.Below(size)] ^= static_cast<char>(1u << random.Below(8));
        }
        break;
    case 1:
        if (size > 0)
        {
            s[random.Below(size)] = static_cast<char>(kBytes[random.Below(kBytes.size())]);
        }
        break;
    case 2:
        // erase stops at the end of the string: from position 8 of 10 bytes, a length of 16
        // removes 2.
        s.erase(std::min(at, size), 1 + random.Below(16));
        break;
    case 3:
    {
        // A repeated range: one more line, record or field than the counts say.
        const std::size_t from = random.Below(size + 1);
        const std::size_t length = std::min<std::size_t>(1 + random.Below(64), size - from);
        s.insert(at, s.substr(from, length));
        break;
    }
    case 4:
        s.insert(at, kTextTokens[random.Below(kTextTokens.size())]);
        break;
    case 5:
    {
        // A number of the text replaced by an edge value.
        std::size_t start = at;
        // The search starts at a random point, so it may begin inside a number: in "1234" from 2,
        // "34" is replaced and "65536" gives "1265536".
        while (start < size && !IsDigit(s[start]))
        {
            ++start;
        }
        if (start == size)
        {
            break;
        }
        std::size_t end = start;
        while (end < size && (IsDigit(s[end]) || s[end] == '.'))
        {
            ++end;
        }
        if (start > 0 && s[start - 1] == '-')
        {
            // The sign goes with its number; otherwise "-5" could become "--1".
            --start;
        }
        // Draws from the first 16 tokens, the numeric ones with nan and inf; separators and text
        // start at index 16, so the order of kTextTokens matters.
        s.replace(start, end - start, kTextTokens[random.Below(16)]);
        break;
    }
    case 6:
    {
        if (size < 2)
        {
            break;
        }
        const std::uint32_t word = kWords[random.Below(kWords.size())];
        const std::size_t width = random.Below(2) == 0 ? 2 : 4;
        // An even offset of at most size - 2: 5 bytes give 0 or 2. At 2, a width of 4 writes three
        // bytes and stops at the end. A width of 2 takes the low half of the word.
        const std::size_t p = random.Below(size - 1) & ~std::size_t{1};
        for (std::size_t k = 0; k < width && p + k < size; ++k)
        {
            s[p + k] = static_cast<char>((word >> (8 * k)) & 0xFFu);
        }
        break;
    }
    default:
        s.resize(random.Below(size + 1));
        break;
    }
}

} // namespace

std::uint64_t FuzzRandom::Next()
{
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

const std::vector<std::string_view>& AnswerTable()
{
    static const std::vector<std::string_view> table = {"",     "0",   "-1",         "1",   "3",
                                                        "1e30", "abc", "1;0;24;0;0", "24/3"};
    return table;
}

std::vector<FuzzCase> Mutants(std::string_view seed, int count, FuzzRandom& random)
{
    std::vector<FuzzCase> cases;
    // A negative count would turn into a huge size here; as 0 it gives an empty list.
    cases.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        FuzzCase c;
        c.Bytes = std::string(seed);
        const std::size_t edits = 1 + random.Below(4);
        for (std::size_t e = 0; e < edits; ++e)
        {
            Mutate(c.Bytes, random);
        }
        // Half the cases take every default; the others one to three answers from the table.
        if (random.Below(2) == 1)
        {
            const std::size_t answers = 1 + random.Below(3);
            for (std::size_t a = 0; a < answers; ++a)
            {
                c.Answers.emplace_back(AnswerTable()[random.Below(AnswerTable().size())]);
            }
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

std::vector<std::string> Prefixes(std::string_view seed, std::size_t longest)
{
    std::vector<std::string> prefixes;
    if (seed.size() <= longest)
    {
        for (std::size_t n = 0; n <= seed.size(); ++n)
        {
            prefixes.emplace_back(seed.substr(0, n));
        }
        return prefixes;
    }
    // Lengths run from 0 in even steps and stop short of the whole seed: 100 bytes with longest 8
    // give 0, 12, 25, 37, 50, 62, 75 and 87.
    for (std::size_t k = 0; k < longest; ++k)
    {
        prefixes.emplace_back(seed.substr(0, seed.size() * k / longest));
    }
    return prefixes;
}

} // namespace resivo::fuzz
