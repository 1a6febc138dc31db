/*
 * Stores named arrays of doubles and lists of text lines as a sequence of binary records, and
 * reads them back into maps. A record holds a kind byte, the name's length and text, an item count
 * and then the items, in the machine's own byte order. Write errors are remembered rather than
 * thrown and come out at Close; the reader reports a damaged file through its read flag.
 */
#include "StageResults.h"

#include <cstdint>
#include <limits>

namespace resivo::bench
{

StageResultWriter::StageResultWriter(const std::string& path)
    : file_(std::fopen(path.c_str(), "wb")), good_(file_ != nullptr)
{
}

StageResultWriter::~StageResultWriter()
{
    Close();
}

// A failed open is not reported here: the constructor has cleared good_, each write then does
// nothing, and Close returns false. A short write clears good_ too, and nothing sets it again.
void StageResultWriter::Bytes(const void* data, std::size_t size)
{
    if (file_ != nullptr && size > 0 && std::fwrite(data, 1, size, file_) != size)
    {
        good_ = false;
    }
}

// The widths of 4 and 8 bytes must match those in ReadStageResults. Value("chi", v) takes 1 + 4 +
// 3 + 8 bytes of header and 8 of data, 24 in all.
void StageResultWriter::Name(char kind, const std::string& name, std::size_t count)
{
    const std::uint32_t length = static_cast<std::uint32_t>(name.size());
    const std::uint64_t items = count;
    Bytes(&kind, 1);
    Bytes(&length, sizeof(length));
    Bytes(name.data(), name.size());
    Bytes(&items, sizeof(items));
}

void StageResultWriter::Values(const std::string& name, const double* values, std::size_t count)
{
    Name('D', name, count);
    Bytes(values, count * sizeof(double));
}

void StageResultWriter::Lines(const std::string& name, const std::vector<std::string>& lines)
{
    Name('T', name, lines.size());
    for (const std::string& line : lines)
    {
        const std::uint32_t length = static_cast<std::uint32_t>(line.size());
        Bytes(&length, sizeof(length));
        Bytes(line.data(), line.size());
    }
}

bool StageResultWriter::Close()
{
    if (file_ != nullptr)
    {
        if (std::fclose(file_) != 0)
        {
            good_ = false;
        }
        // With file_ null, the destructor's call after an explicit Close does nothing more.
        file_ = nullptr;
    }
    return good_;
}

const std::vector<double>& StageResults::Of(const std::string& name) const
{
    // Static, so that the reference returned for a missing name stays valid after the call.
    static const std::vector<double> none;
    const auto found = values.find(name);
    return found == values.end() ? none : found->second;
}

double StageResults::One(const std::string& name) const
{
    const std::vector<double>& v = Of(name);
    return v.empty() ? std::numeric_limits<double>::quiet_NaN() : v.front();
}

StageResults ReadStageResults(const std::string& path)
{
    StageResults results;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return results;
    }
    const auto read = [file](void* data, std::size_t size)
    { return size == 0 || std::fread(data, 1, size, file) == size; };
    bool good = true;
    for (;;)
    {
        char kind = 0;
        // Running out of data at a kind byte is the one way out that leaves good true. An empty
        // file therefore counts as read whole.
        if (std::fread(&kind, 1, 1, file) != 1)
        {
            break;
        }
        std::uint32_t length = 0;
        std::uint64_t count = 0;
        std::string name;
        good = read(&length, sizeof(length));
        if (good)
        {
            name.resize(length);
            good = read(name.data(), length) && read(&count, sizeof(count));
        }
        if (good && kind == 'D')
        {
            std::vector<double>& v = results.values[name];
            const std::size_t start = v.size();
            v.resize(start + count);
            good = read(v.data() + start, count * sizeof(double));
        }
        else if (good && kind == 'T')
        {
            std::vector<std::string>& lines = results.lines[name];
            for (std::uint64_t i = 0; good && i < count; ++i)
            {
                std::uint32_t size = 0;
                good = read(&size, sizeof(size));
                std::string line(size, '\0');
                good = good && read(line.data(), size);
                lines.push_back(std::move(line));
            }
        }
        else
        {
            good = false;
        }
        if (!good)
        {
            break;
        }
    }
    std::fclose(file);
    // Records read before a failure stay in results, so read has to be looked at before the maps
    // are relied on.
    results.read = good;
    return results;
}

} // namespace resivo::bench
