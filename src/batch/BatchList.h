#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// One entry of a batch: the control file the engine reads and the files it writes.
struct BatchEntry
{
    std::string CTLfile;
    std::string ECHfile;
    std::string IMAfile;

    bool operator==(const BatchEntry&) const = default;
};

/// A batch list as read: the count of its first line and the entries it covers.
struct BatchList
{
    /// The count as the first line gives it (0 or less runs nothing).
    std::int32_t Count = 0;
    /// The first Count entries, in the list's order; empty when Count is 0 or less.
    std::vector<BatchEntry> Entries;
};

/// A batch list that cannot be used; what() is "Error reading batch list " & path & ": " &
/// the reason.
class BatchListError : public std::runtime_error
{
public:
    BatchListError(const std::string& path, const std::string& reason);
};

/// The list from the text of a batch list. Each line is one field: the count on line 1, then
/// per entry the control, echo and result paths on lines of their own (CR LF, LF or CR line
/// ends). Blanks around a field are dropped, and then one pair of double quotes around it; a
/// comma is part of the path. The count is read leniently and must fit 32 bits. Lines beyond
/// the 1 + 3 x Count that are read are ignored. Paths are kept byte for byte (the file system's
/// own names). Raises BatchListError naming `path` for a missing or malformed count and for
/// too few lines.
BatchList ParseBatchList(std::string_view text, const std::string& path);

/// Reads the batch list at `path`; raises BatchListError when it cannot be read or parsed.
BatchList ReadBatchList(const std::string& path);

/// The field of a list line: blanks around it dropped, then one pair of surrounding quotes.
std::string BatchListField(std::string_view line);

} // namespace resivo
