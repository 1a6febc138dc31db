// The campaign's helper (fuzz/run.sh):
//   fuzz_tool seeds HARNESS FOLDER   writes the harness's seeds into FOLDER as harness inputs
//                                    (a plain head, then the file), with cuts of each
//   fuzz_tool overlap SAMPLES PATH…  lists every file under the PATHs that shares a run of 32
//                                    bytes (other than one repeated byte) with a file under
//                                    SAMPLES; exits 1 when there is one
// Nothing from the shared samples may enter the repository, whole or mutated.

#include "Drivers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using namespace resivo;

// The length of the runs compared by Overlap. Its printed messages spell out 32 themselves, so
// they must change with this value.
constexpr std::size_t kRun = 32;

// Writes each seed, then its cuts, as numbered files. A second run into the same folder overwrites
// from seed-00000 on, and files numbered beyond the new count stay. Returns 2 for an unknown
// harness, before the folder is made.
int WriteSeeds(const std::string& name, const fs::path& folder)
{
    const fuzz::Driver* driver = fuzz::FindDriver(name);
    if (driver == nullptr)
    {
        std::fprintf(stderr, "fuzz_tool: no harness named %s\n", name.c_str());
        return 2;
    }
    fuzz::SeedLimits limits;
    limits.Mutants = 0;
    limits.EveryPrefixUpTo = 8;
    limits.SamplePrefixes = 4;
    // Larger samples are taken than by the default limit: up to 1 MiB instead of 32 KiB.
    limits.LargestSample = 1024 * 1024;
    fs::create_directories(folder);
    int n = 0;
    const auto write = [&](const std::string& bytes)
    {
        char file[32];
        std::snprintf(file, sizeof file, "seed-%05d", n++);
        std::ofstream(folder / file, std::ios::binary) << bytes;
    };
    for (const fuzz::Seed& seed : fuzz::SeedsOf(*driver, limits))
    {
        if (seed.Encoded)
        {
            // These bytes already begin with a head; a second one would push the first into the
            // file part.
            write(seed.Bytes);
            continue;
        }
        write(fuzz::PlainHeader() + seed.Bytes);
        for (const std::string& cut : fuzz::Prefixes(seed.Bytes, seed.Prefixes))
        {
            // The empty cut would be a head alone, which the empty input among the seeds already
            // gives.
            if (!cut.empty())
            {
                write(fuzz::PlainHeader() + cut);
            }
        }
    }
    std::printf("%d seeds\n", n);
    return 0;
}

// True for a run such as 32 zeros, which unrelated files share as padding and which therefore
// proves nothing about where the bytes came from.
bool OneByte(std::string_view run)
{
    return std::all_of(run.begin(), run.end(), [&](char c) { return c == run.front(); });
}

// Accepts a file or a folder, searched with its subfolders; a path that is neither gives an empty
// list.
std::vector<fs::path> FilesUnder(const fs::path& path)
{
    std::vector<fs::path> files;
    if (fs::is_regular_file(path))
    {
        files.push_back(path);
    }
    else if (fs::is_directory(path))
    {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
        {
            if (entry.is_regular_file())
            {
                files.push_back(entry.path());
            }
        }
    }
    // Folders are walked in no guaranteed order; sorting keeps the order of the reports the same
    // from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Hashes every run of the samples, then slides over each file to check one byte at a time, so a
// shared run is found whatever its offset on either side. Returns 0 when no file shares one, 1
// when some do and 2 when the samples folder is not a folder.
int Overlap(const fs::path& samples, const std::vector<std::string>& paths)
{
    if (!fs::is_directory(samples))
    {
        std::fprintf(stderr, "fuzz_tool: %s is not a folder\n", samples.string().c_str());
        return 2;
    }
    // The samples stay in memory for the whole check, because inSamples searches their bytes after
    // a hash matches.
    std::vector<std::string> sampleBytes;
    for (const fs::path& file : FilesUnder(samples))
    {
        sampleBytes.push_back(fuzz::ReadBytes(file.string()));
    }
    // The hash of every run of the samples; a hit is confirmed on the bytes.
    std::unordered_set<std::size_t> runs;
    const std::hash<std::string_view> hash;
    for (const std::string& bytes : sampleBytes)
    {
        // Adding kRun to i, rather than taking it from the size, avoids unsigned wraparound on
        // short files: 31 bytes give no run, 40 bytes give nine.
        for (std::size_t i = 0; i + kRun <= bytes.size(); ++i)
        {
            runs.insert(hash(std::string_view(bytes).substr(i, kRun)));
        }
    }
    const auto inSamples = [&](std::string_view run)
    {
        return std::any_of(sampleBytes.begin(), sampleBytes.end(),
                           [&](const std::string& s) { return s.find(run) != std::string::npos; });
    };
    int found = 0;
    int checked = 0;
    for (const std::string& path : paths)
    {
        for (const fs::path& file : FilesUnder(path))
        {
            ++checked;
            const std::string bytes = fuzz::ReadBytes(file.string());
            for (std::size_t i = 0; i + kRun <= bytes.size(); ++i)
            {
                const std::string_view run = std::string_view(bytes).substr(i, kRun);
                // The cheapest test comes first: the search through all samples runs just for a
                // run whose hash is known and whose bytes differ. That search also rules out two
                // different runs with equal hashes.
                if (runs.count(hash(run)) != 0 && !OneByte(run) && inSamples(run))
                {
                    std::printf("%s: 32 bytes at offset %zu come from the shared samples\n",
                                file.string().c_str(), i);
                    ++found;
                    // One hit settles the file, so found counts files, not runs, and the offset
                    // printed is the first.
                    break;
                }
            }
        }
    }
    std::printf("%d files checked against %zu samples, %d share a run of 32 bytes\n", checked,
                sampleBytes.size(), found);
    return found == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "seeds")
    {
        return WriteSeeds(args[1], args[2]);
    }
    if (args.size() >= 3 && args[0] == "overlap")
    {
        return Overlap(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    }
    std::fprintf(stderr, "usage: fuzz_tool seeds HARNESS FOLDER | overlap SAMPLES PATH...\n");
    // Wrong usage exits with 2, so that a caller can tell it from the 1 of an overlap.
    return 2;
}
