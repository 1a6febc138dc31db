#pragma once

#include "common/InputFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// The whole file as bytes, through InputFile; raises the cannot-open error naming the file
/// and the reason for a missing or unreadable file, a folder or another file that is not a
/// plain file (a FIFO, a device), or a file larger than `mostBytes`.
std::string ReadFileBytes(const std::string& path, std::uintmax_t mostBytes = kLargestFileRead);

/// The whole file decoded from Windows-1252 to UTF-8; raises the cannot-open error.
std::string ReadTextFile(const std::string& path);

/// Splits text at every occurrence of the separator, keeping empty pieces, the last one
/// included: "a\r\nb\r\n" split at CR LF gives "a", "b", "". An empty separator gives the
/// whole text as one piece.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

/// SplitText with the pieces as views into `text`, which must outlive them.
std::vector<std::string_view> SplitTextViews(std::string_view text, std::string_view separator);

/// Text split into lines at every CR LF; a text with no CR LF but with LF is split at LF (a
/// file saved by an editor that ends lines with LF alone). A final line end gives a last,
/// empty piece.
std::vector<std::string> SplitFileLines(std::string_view text);

/// SplitFileLines with the lines as views into `text`, which must outlive them.
std::vector<std::string_view> SplitFileLineViews(std::string_view text);

/// Reads text line by line; a line ends at CR LF, LF or CR. A final line end does not start
/// another (empty) line.
class LineReader
{
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    /// The text must outlive the reader: a temporary string is refused.
    explicit LineReader(std::string&&) = delete;
    explicit LineReader(const char* text) : text_(text) {}

    /// Takes the next line into `line`; false at the end of the text.
    bool Next(std::string& line);
    /// 1-based number of the line last taken (0 before the first).
    int LineNumber() const { return lineNumber_; }
    bool AtEnd() const { return pos_ >= text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int lineNumber_ = 0;
};

/// Free-format list input over decoded text. A field ends at a comma, at a run of blanks or
/// at a line end, and blanks followed by a comma make one separator. A quoted item runs to
/// its closing quote. A number may stand on a later line than the one being read. An empty
/// field reads as 0 or as "". Reading past the end raises the input-past-end-of-file error
/// with the line number and the file name given here.
class ListReader
{
public:
    ListReader(std::string_view text, std::string fileName = {})
        : text_(text), fileName_(std::move(fileName))
    {
    }
    /// The text must outlive the reader: a temporary string is refused.
    ListReader(std::string&&, std::string = {}) = delete;
    ListReader(const char* text, std::string fileName = {})
        : ListReader(std::string_view(text), std::move(fileName))
    {
    }

    /// Next item as a number, read by the lenient rule of LeadingNumber.
    double ReadNumber();
    /// Next item as ReadNumber takes it, as the text that stands there: empty for an empty
    /// item (a comma right away), the contents of a quoted one.
    std::string ReadNumberText();
    /// Next item as text: leading blanks dropped, then up to the next comma or line end
    /// (or the closing quote); trailing blanks dropped. At a line end it gives "".
    std::string ReadText();
    /// The rest of the current line, as it stands; moves to the next line.
    std::string ReadLine();
    /// Passes over the next item (as ReadText does).
    void SkipItem() { (void)ReadText(); }
    /// Passes over the rest of the current line.
    void SkipLine() { (void)ReadLine(); }
    /// Passes over what is left of the line on which the last item began; nothing when the
    /// reading has already passed that line's end (as after a number that ended its line).
    void SkipRestOfItemLine();

    /// True when nothing is left to read.
    bool AtEnd() const { return pos_ >= text_.size(); }
    /// 1-based line of the next character to be read.
    int Line() const { return line_; }
    /// 1-based line on which the last item read began (0 before the first).
    int ItemLine() const { return itemLine_; }
    const std::string& FileName() const { return fileName_; }

private:
    [[noreturn]] void PastEnd() const;
    bool AtLineEnd() const;
    void ConsumeLineEnd();
    void SkipBlanks();
    void ConsumeSeparator();
    std::string ReadQuoted();

    std::string_view text_;
    std::string fileName_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int itemLine_ = 0;
};

} // namespace resivo
