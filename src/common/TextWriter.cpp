#include "common/TextWriter.h"

#include "common/Encoding.h"
#include "common/Error.h"

namespace resivo
{

namespace
{

constexpr std::size_t kZoneWidth = 14;

} // namespace

PrintLine& PrintLine::Text(std::string_view utf8)
{
    text_ += utf8;
    column_ += CharacterCount(utf8);
    return *this;
}

PrintLine& PrintLine::Zone()
{
    // Zones start at columns 1, 15, 29...; the next one strictly beyond the current column.
    const std::size_t next = ((column_ - 1) / kZoneWidth + 1) * kZoneWidth + 1;
    text_.append(next - column_, ' ');
    column_ = next;
    return *this;
}

TextFileWriter::TextFileWriter(std::string path, Mode, Encoding encoding)
    : path_(std::move(path)), encoding_(encoding), file_(std::make_unique<ReplacingFile>(path_))
{
}

void TextFileWriter::Write(std::string_view utf8)
{
    if (!file_)
    {
        Raise(ErrorKind::CannotOpen, "file already closed", path_);
    }
    file_->Write(encoding_ == Encoding::Utf8 ? std::string(utf8) : EncodeWindows1252(utf8));
}

void TextFileWriter::WriteLine(std::string_view utf8)
{
    Write(utf8);
    Write("\r\n");
}

void TextFileWriter::Commit()
{
    if (!file_)
    {
        return;
    }
    // Whether it succeeds or fails, the file is done with.
    const std::unique_ptr<ReplacingFile> file = std::move(file_);
    file->Commit();
}

} // namespace resivo
