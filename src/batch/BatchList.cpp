#include "batch/BatchList.h"

#include "common/Error.h"
#include "common/InputFile.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <cstdint>
#include <limits>
#include <new>

namespace resivo
{
namespace
{

/// The longest line that can name a path (the system's longest path) [bytes].
constexpr std::size_t kMostLineBytes = 4096;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::int32_t ReadCount(std::string_view line, const std::string& path)
{
    if (!StartsWithNumber(line))
    {
        throw BatchListError(path, line.empty() ? "the first line holds no count"
                                                : "the count on the first line is not a number");
    }
    double value = 0;
    try
    {
        value = RoundHalfEven(LeadingNumber(line));
    }
    catch (const RuntimeError&)
    {
        value = std::numeric_limits<double>::infinity();
    }
    // The count is a 16-bit whole number.
    if (!(value >= std::numeric_limits<std::int16_t>::min() &&
          value <= std::numeric_limits<std::int16_t>::max()))
    {
        throw BatchListError(path, "the count on the first line is out of range (at most " +
                                       std::to_string(std::numeric_limits<std::int16_t>::max()) +
                                       " entries)");
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

BatchListError::BatchListError(const std::string& path, const std::string& reason)
    : std::runtime_error("Error reading batch list " + path + ": " + reason)
{
}

std::string BatchListField(std::string_view line)
{
    while (!line.empty() && IsBlank(line.front()))
    {
        line.remove_prefix(1);
    }
    while (!line.empty() && IsBlank(line.back()))
    {
        line.remove_suffix(1);
    }
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
    {
        line = line.substr(1, line.size() - 2);
    }
    return std::string(line);
}

namespace
{

/// Lines of a list taken one at a time, from a text or from a file read in pieces, so that
/// no more of a large list is held than its count asks for. A line longer than any path is
/// cut just past kMostLineBytes, the rest of it passed over unheld.
class ListLines
{
public:
    explicit ListLines(std::string_view text) : text_(text) {}
    explicit ListLines(InputFile& file) : file_(&file) {}

    /// The next line (without its end: CR LF, LF or CR); false at the end of the list.
    bool Next(std::string& line)
    {
        line.clear();
        bool any = false;
        while (true)
        {
            if (pos_ >= text_.size() && !Refill())
            {
                return any;
            }
            any = true;
            const char c = text_[pos_++];
            if (c == '\n')
            {
                return true;
            }
            if (c == '\r')
            {
                if ((pos_ < text_.size() || Refill()) && text_[pos_] == '\n')
                {
                    ++pos_;
                }
                return true;
            }
            if (line.size() <= kMostLineBytes)
            {
                line.push_back(c);
            }
        }
    }

private:
    bool Refill()
    {
        if (file_ == nullptr)
        {
            return false;
        }
        piece_ = file_->Read(kPieceBytes);
        text_ = piece_;
        pos_ = 0;
        return !piece_.empty();
    }

    static constexpr std::size_t kPieceBytes = std::size_t{1} << 16;

    InputFile* file_ = nullptr;
    std::string piece_;
    std::string_view text_;
    std::size_t pos_ = 0;
};

BatchList ParseLines(ListLines& lines, const std::string& path)
{
    std::string line;
    if (!lines.Next(line))
    {
        throw BatchListError(path, "the list is empty");
    }
    BatchList list;
    list.Count = ReadCount(BatchListField(line), path);
    if (list.Count < 0)
    {
        return list;
    }
    // Entries are made as their lines come: a count far beyond the lines present is refused
    // when the lines run out, having held no more than the lines there are.
    const std::int64_t needed = 3 * static_cast<std::int64_t>(list.Count);
    std::int64_t taken = 0;
    std::string fields[3];
    list.Entries.reserve(static_cast<std::size_t>(list.Count));
    while (taken < needed && lines.Next(line))
    {
        ++taken;
        if (line.size() > kMostLineBytes)
        {
            throw BatchListError(path, "line " + std::to_string(taken + 1) +
                                           " is longer than a path can be (" +
                                           std::to_string(kMostLineBytes) + " bytes)");
        }
        fields[(taken - 1) % 3] = BatchListField(line);
        if (taken % 3 == 0)
        {
            list.Entries.push_back({fields[0], fields[1], fields[2]});
        }
    }
    if (taken < needed)
    {
        throw BatchListError(path, std::to_string(list.Count) + " entries need " +
                                       std::to_string(needed) + " path lines, the list has " +
                                       std::to_string(taken));
    }
    // Blank lines after the last entry are nothing; one with text is an entry the count
    // leaves out.
    while (lines.Next(line))
    {
        if (!BatchListField(line).empty())
        {
            list.LinesBeyond = 1;
            break;
        }
    }
    return list;
}

} // namespace

BatchList ParseBatchList(std::string_view text, const std::string& path)
{
    ListLines lines(text);
    return ParseLines(lines, path);
}

BatchList ReadBatchList(const std::string& path)
{
    try
    {
        InputFile file(path);
        ListLines lines(file);
        return ParseLines(lines, path);
    }
    catch (const RuntimeError& e)
    {
        throw BatchListError(path, e.Description());
    }
    catch (const std::bad_alloc&)
    {
        throw BatchListError(path, "the list is too large to be held in memory");
    }
}

std::string ListCountMismatch(const BatchList& list)
{
    if (list.Count < 0)
    {
        return "the count on the first line is negative (" + std::to_string(list.Count) + ")";
    }
    if (list.LinesBeyond > 0)
    {
        return "the list holds more entries than its count of " + std::to_string(list.Count);
    }
    return {};
}

} // namespace resivo
