#pragma once

#include "common/FileSave.h"
#include "common/NumberText.h"

#include <concepts>
#include <memory>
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

/// A text file written line by line through ReplacingFile: CR LF line ends, text encoded as
/// Windows-1252 unless UTF-8 is asked for (files whose own header declares UTF-8). Commit()
/// puts the whole file in the target's place; without it (a later step failed) the target is
/// left as it was. Failures to open or write raise the cannot-open error naming the file.
class TextFileWriter
{
public:
    enum class Mode
    {
        Replace, ///< the one way a file is written: whole, in place of the old one
    };

    enum class Encoding
    {
        Windows1252,
        Utf8,
    };

    explicit TextFileWriter(std::string path, Mode mode = Mode::Replace,
                            Encoding encoding = Encoding::Windows1252);
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    /// Writes text and a CR LF.
    void WriteLine(std::string_view utf8 = {});
    void WriteLine(const PrintLine& line) { WriteLine(line.Str()); }
    /// Writes text without a line end.
    void Write(std::string_view utf8);
    /// Puts the new file in the target's place; the writer takes nothing after it.
    void Commit();

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    Encoding encoding_;
    std::unique_ptr<ReplacingFile> file_;
};

} // namespace resivo
