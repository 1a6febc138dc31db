#pragma once

#include "common/NumberText.h"

#include <concepts>
#include <cstdio>
#include <string>
#include <string_view>

namespace resivo
{

/// Builds one printed line item by item. Items written one after another are joined
/// directly; Zone() is the zone step: blanks up to the first of the print-zone columns
/// 15, 29, 43... that lies beyond the column of the next character. Columns count
/// characters, not bytes.
class PrintLine
{
public:
    /// Appends text as it stands.
    PrintLine& Text(std::string_view utf8);
    /// Appends a number in the list/print form (" .5 ", "-2 ").
    PrintLine& Number(float x) { return Text(ListText(x)); }
    PrintLine& Number(double x) { return Text(ListText(x)); }
    template <std::integral T> PrintLine& Number(T x) { return Text(ListText(x)); }
    /// Advances to the next print zone of 14 columns.
    PrintLine& Zone();

    /// 1-based column at which the next character would be written.
    std::size_t Column() const { return column_; }
    const std::string& Str() const { return text_; }

private:
    std::string text_;
    std::size_t column_ = 1;
};

/// A text file written line by line: CR LF line ends, text encoded as Windows-1252 unless
/// UTF-8 is asked for (files whose own header declares UTF-8). The file is closed when the writer
/// goes out of scope. Failures to open or write raise the cannot-open error naming the file.
class TextFileWriter
{
public:
    enum class Mode
    {
        Truncate, ///< creates the file anew
        Append,   ///< adds to the end of an existing file, or creates it
        Replace,  ///< writes a temporary file beside the target; Commit() renames it over the
                  ///< target, and without Commit() the target is left as it was
    };

    enum class Encoding
    {
        Windows1252,
        Utf8,
    };

    TextFileWriter(std::string path, Mode mode, Encoding encoding = Encoding::Windows1252);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    /// Writes text and a CR LF.
    void WriteLine(std::string_view utf8 = {});
    void WriteLine(const PrintLine& line) { WriteLine(line.Str()); }
    /// Writes text without a line end.
    void Write(std::string_view utf8);
    /// Flushes and closes; in Replace mode renames the temporary file over the target.
    void Commit();

    const std::string& Path() const { return path_; }

private:
    void Fail(const std::string& what);

    std::string path_;
    std::string writePath_;
    Mode mode_;
    Encoding encoding_;
    std::FILE* file_ = nullptr;
};

/// Writes bytes to a file through a temporary file beside it and a rename, so the old file
/// stays whole when writing fails. Raises the cannot-open error naming the file.
void WriteFileReplacing(const std::string& path, std::string_view bytes);

} // namespace resivo
