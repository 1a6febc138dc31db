#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// Loader of delimited text tables: reads a file, skips NHeaderLines lines and keeps the
/// lines that are not blank, trimmed, in file order, for a caller that splits them at
/// Separator.
class LoadFile
{
public:
    /// Path of the file to read; empty at creation.
    const std::string& File() const { return file_; }
    void SetFile(std::string file) { file_ = std::move(file); }

    /// The kept lines, in file order (LineCount of them).
    std::vector<std::string> LineString() const { return lines_; }
    /// Number of lines kept by the last ReadFile.
    std::int32_t LineCount() const { return static_cast<std::int32_t>(lines_.size()); }

    /// Reads File: lines end at CR LF (at LF in a file without any CR LF); lines from index
    /// NHeaderLines (0-based) on are kept when not blank, trimmed of blanks; a last line with
    /// no line end after it is kept too. A missing or unreadable file raises the cannot-open
    /// error; a negative NHeaderLines the subscript error. The kept lines change only when
    /// the read succeeds.
    void ReadFile();

    /// The separator: one character, a blank at creation.
    const std::string& Separator() const { return separator_; }
    /// Keeps the first character of the value once its blanks are trimmed (a blank for an
    /// empty value).
    void SetSeparator(std::string_view value);

    /// Header lines skipped before the first kept line; 0 at creation.
    std::int16_t NHeaderLines() const { return nHeaderLines_; }
    void SetNHeaderLines(std::int16_t count) { nHeaderLines_ = count; }

private:
    std::vector<std::string> lines_;
    std::string separator_ = " ";
    std::string file_;
    std::int16_t nHeaderLines_ = 0;
};

} // namespace resivo
