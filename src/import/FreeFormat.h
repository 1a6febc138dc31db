#pragma once

#include "common/NumberText.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// The lines of a text file, 1-based: cut at CR LF, or at LF when the text holds no CR LF; a
/// final line end starts no further line. Asking for a line beyond the last refuses the file.
class FileLines
{
public:
    explicit FileLines(std::string_view text);

    /// Line k (1-based); refuses the file ("the file ends before line k") beyond the last.
    const std::string& At(std::size_t k) const;
    std::size_t Count() const { return lines_.size(); }
    /// Drops the blank lines (spaces and tabs only) at the end of the file.
    void DropTrailingBlankLines();

private:
    std::vector<std::string> lines_;
};

/// The fields of a free-format line: separated by a comma or by a run of blanks and tabs,
/// blanks around a comma making one separator; leading and trailing blanks are no field, and
/// a comma at the end of the line starts none. With a limit, the field at the limit is the
/// rest of the line up to the next comma, trimmed.
std::vector<std::string_view> FreeFormatFields(std::string_view line, std::size_t limit = 0);

/// The numbers of line `lineNumber` of a file: exactly `count` fields, each wholly a number
/// (an empty field between two commas reads as 0). Refuses the file naming the line otherwise.
std::vector<double> LineNumbers(std::string_view line, std::size_t count, std::size_t lineNumber);

/// The values of the first `count` fields, each wholly a number or empty (0); refuses the file
/// naming the line when there are fewer fields or one is not a number.
std::vector<double> FieldNumbers(const std::vector<std::string_view>& fields, std::size_t count,
                                 std::size_t lineNumber);

} // namespace resivo
