#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resivo::fuzz
{

/// A generator of fixed sequence (splitmix64): the same seed gives the same inputs on every
/// machine, so a failing case is found again by its number.
class FuzzRandom
{
public:
    explicit FuzzRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next();
    /// A number in 0..n-1; 0 when n is 0.
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }

private:
    std::uint64_t state_;
};

/// The answers a reader's questions may get: "" (Cancel), the default (nothing queued),
/// numbers at and beyond the edges, text, and the shapes some questions expect.
const std::vector<std::string_view>& AnswerTable();

/// The input of one case: the file's bytes and the answers queued for its questions, in order
/// (none queued: every question takes its default).
struct FuzzCase
{
    std::string Bytes;
    std::vector<std::string> Answers;
};

/// `count` variants of a seed, each made by one to four edits chosen by the generator: bits
/// flipped, bytes set to edge values, ranges deleted or repeated, numbers replaced by edge
/// values in text, little-endian edge integers and floats written in binary, a cut. Each
/// case also takes a few answers from AnswerTable, or none.
std::vector<FuzzCase> Mutants(std::string_view seed, int count, FuzzRandom& random);

/// Every prefix of a seed up to `longest` bytes (the empty one included); for a longer seed,
/// `longest` prefixes at lengths spread over the whole seed.
std::vector<std::string> Prefixes(std::string_view seed, std::size_t longest);

} // namespace resivo::fuzz
