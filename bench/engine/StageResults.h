#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace resivo::bench
{

/// Writes what a child process computed, as named arrays of doubles and named lists of text
/// lines, in a binary file that only this bench reads. Values are written straight from the
/// caller's arrays, so that keeping them costs the child no memory.
class StageResultWriter
{
public:
    explicit StageResultWriter(const std::string& path);
    ~StageResultWriter();
    StageResultWriter(const StageResultWriter&) = delete;
    StageResultWriter& operator=(const StageResultWriter&) = delete;

    void Values(const std::string& name, const double* values, std::size_t count);
    void Value(const std::string& name, double value) { Values(name, &value, 1); }
    void Lines(const std::string& name, const std::vector<std::string>& lines);
    /// Flushes and closes; false when anything could not be written.
    bool Close();

private:
    void Bytes(const void* data, std::size_t size);
    void Name(char kind, const std::string& name, std::size_t count);

    std::FILE* file_ = nullptr;
    bool good_ = true;
};

/// What a child wrote. Arrays of the same name are joined in the order they were written.
struct StageResults
{
    std::map<std::string, std::vector<double>> values;
    std::map<std::string, std::vector<std::string>> lines;
    bool read = false; ///< false when the file could not be read whole

    /// The array of that name; empty when there is none.
    const std::vector<double>& Of(const std::string& name) const;
    /// The single value of that name; NaN when there is none.
    double One(const std::string& name) const;
};

StageResults ReadStageResults(const std::string& path);

} // namespace resivo::bench
