#pragma once

// The readers as a fuzzing case runs them, shared by the fixed-seed test and the libFuzzer
// harnesses: each driver runs one reader through its own load boundary, then, when it
// loaded, the analysis the window runs next. A driver catches nothing the program would not
// catch: an exception escaping the boundary is a finding.

#include "Mutator.h"

#include "platform/Prompts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resivo::fuzz
{

/// One reader as a case runs it: the name of its seed folders under fuzz/corpus and
/// fuzz/regressions (and of its harness), the extension its cases are written with when the
/// seed gives none, the run (returns the text shown for a refusal, "" when it loaded or shows
/// nothing; `option` is the harness's second way, described by OptionMeaning), the project's
/// files it also starts from (paths from the project's root), and whether the shared samples
/// are seeds.
struct Driver
{
    const char* Name;
    const char* Extension;
    std::string (*Run)(const std::string& path, ScriptedPrompts& prompts, bool option);
    std::vector<const char*> Seeds;
    bool Samples = false;
    const char* OptionMeaning = nullptr;
    /// The reader's refusal when its own text names no file (null: every refusal names it).
    const char* FixedRefusal = nullptr;
};

/// Every driver, the readers' loaders registered first.
const std::vector<Driver>& Drivers();

/// The driver of that name, or null.
const Driver* FindDriver(std::string_view name);

/// A harness input begins with this many bytes that are not the file: read through
/// FuzzedDataProvider (which takes integers from the end), the last says how many answers are
/// queued (its low two bits, 0 to 3) and whether the driver's option is on (bit 2); the ones
/// before it pick each answer from HarnessAnswers. The rest is the file.
constexpr std::size_t kHeaderBytes = 4;

/// The answers a harness may queue: "" (Cancel), the default (ends the queue: this question
/// and the ones after it take their default), then the values of AnswerTable.
const std::vector<std::string_view>& HarnessAnswers();

/// The marker of "the default" in HarnessAnswers.
inline constexpr std::string_view kDefaultAnswer = "\x01"
                                                   "default";

/// A decoded harness input.
struct HarnessInput
{
    FuzzCase Case;
    bool Option = false;
};

/// Splits a harness input into its answers, option and file (see kHeaderBytes). Returns
/// false when FuzzedDataProvider is not available to this build (only the fixed-seed test
/// may be built so).
bool DecodeInput(const std::uint8_t* data, std::size_t size, HarnessInput& input);

/// The header of a raw file with no answers and the option off.
std::string PlainHeader();

/// A seed: its bytes, the extension its cases are written with, how many variants and cuts.
struct Seed
{
    std::string Bytes;
    std::string Extension;
    int Mutants = 0;
    std::size_t Prefixes = 0;
    /// A harness input (header and file), kept as such in the folders as "*.fuzz".
    bool Encoded = false;
};

/// How many variants and cuts SeedsOf asks for, and the largest shared sample taken.
struct SeedLimits
{
    int Mutants = 10;
    std::size_t EveryPrefixUpTo = 64;
    int SampleMutants = 4;
    std::size_t SamplePrefixes = 8;
    std::uintmax_t LargestSample = 32 * 1024;
};

/// The seeds of a driver: the empty input, one byte, 64 KiB of zeros and of 0xFF, the files
/// of fuzz/corpus/<name> and fuzz/regressions/<name> ("*.fuzz" ones are harness inputs), its
/// project files and, when it takes them, the shared samples (RESIVO_SAMPLES) up to the
/// limit's size.
std::vector<Seed> SeedsOf(const Driver& driver, const SeedLimits& limits);

/// The whole file as bytes ("" when it cannot be read).
std::string ReadBytes(const std::string& path);

/// The folder of the running process where a driver's case files are written: under
/// TMPDIR (or /dev/shm, or /tmp), named by the driver and the process, made on first use.
std::string CaseFolder(std::string_view name);

/// Runs a decoded input through a driver: writes the file as "case." & extension in the
/// process's case folder, queues the answers and runs the driver. Returns its refusal text.
std::string RunCase(const Driver& driver, const HarnessInput& input);

/// Whether what a case showed is a sound end: nothing, a refusal naming a file of the case
/// (its path up to the extension: a reader of two files names the one at fault), or the
/// driver's fixed refusal.
bool NamesTheCase(const Driver& driver, const std::string& shown, const std::string& path);

/// The path a case of the driver is written to in this process (see CaseFolder).
std::string CasePath(const Driver& driver);

/// A libFuzzer harness's whole work: decodes the input and runs it through the named driver.
/// Catches nothing; a refusal that does not name the file aborts, as a finding.
int RunHarness(std::string_view name, const std::uint8_t* data, std::size_t size);

} // namespace resivo::fuzz
