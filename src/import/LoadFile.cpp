/*
 * Reads a delimited text table into trimmed, non-blank lines and holds the separator its caller
 * splits them at. File and header count must be set before ReadFile.
 */
#include "import/LoadFile.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/TextInput.h"
#include "import/ReaderClass.h"

namespace resivo
{

void LoadFile::ReadFile()
{
    if (nHeaderLines_ < 0)
    {
        Raise(ErrorKind::SubscriptOutOfRange,
              "header line count " + std::to_string(nHeaderLines_) + " below 0", file_);
    }
    const std::vector<std::string> pieces = SplitFileLines(ReadFileBytes(file_));
    // The piece after the last line end is empty; a line without a line end is not.
    const std::size_t end = pieces.size() - (IsBlankLine(pieces.back()) ? 1 : 0);
    std::vector<std::string> kept;
    // Header lines are counted before blank ones are dropped, so a blank line in the header
    // counts; a count past the end keeps no lines.
    for (std::size_t k = static_cast<std::size_t>(nHeaderLines_); k < end; ++k)
    {
        const std::string_view line = TrimSpaces(pieces[k]);
        if (!line.empty())
        {
            kept.emplace_back(line);
        }
    }
    // Replaced last, so an error above leaves the earlier lines in place.
    lines_ = std::move(kept);
}

void LoadFile::SetSeparator(std::string_view value)
{
    const std::string_view trimmed = TrimSpaces(value);
    separator_ = trimmed.empty() ? std::string(" ") : std::string(1, trimmed.front());
}

} // namespace resivo
