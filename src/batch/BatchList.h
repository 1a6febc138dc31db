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
    /// 1 when a line with text follows the entries the count covers, else 0.
    std::int32_t LinesBeyond = 0;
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
/// comma is part of the path. The count is read leniently and must fit 16 bits. Entries are
/// made as their lines are read, up to the count; a later line with text only sets
/// LinesBeyond. Paths are kept byte for byte (the file system's own names). Raises
/// BatchListError naming `path` for a missing or malformed count, too few lines, and a path
/// line longer than 4096 bytes.
BatchList ParseBatchList(std::string_view text, const std::string& path);

/// Reads the batch list at `path` in pieces, holding only the entries its count asks for;
/// raises BatchListError when it cannot be read, parsed or held in memory.
BatchList ReadBatchList(const std::string& path);

/// Why the list does not hold what its count says: a negative count, or text beyond the
/// counted entries. "" when it does.
std::string ListCountMismatch(const BatchList& list);

/// The field of a list line: blanks around it dropped, then one pair of surrounding quotes.
std::string BatchListField(std::string_view line);

} // namespace resivo
