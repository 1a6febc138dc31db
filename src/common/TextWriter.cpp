#include "common/TextWriter.h"

#include "common/Encoding.h"
#include "common/Error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace resivo
{

namespace
{

constexpr std::size_t kZoneWidth = 14;

std::string TemporaryPathFor(const std::string& path)
{
    return path + ".tmp~";
}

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

TextFileWriter::TextFileWriter(std::string path, Mode mode, Encoding encoding)
    : path_(std::move(path)), mode_(mode), encoding_(encoding)
{
    writePath_ = mode_ == Mode::Replace ? TemporaryPathFor(path_) : path_;
    file_ = std::fopen(writePath_.c_str(), mode_ == Mode::Append ? "ab" : "wb");
    if (file_ == nullptr)
    {
        Raise(ErrorKind::CannotOpen, std::strerror(errno), path_);
    }
}

TextFileWriter::~TextFileWriter()
{
    if (file_ != nullptr)
    {
        std::fclose(file_);
        file_ = nullptr;
        if (mode_ == Mode::Replace)
        {
            std::error_code ignored;
            std::filesystem::remove(writePath_, ignored);
        }
    }
}

void TextFileWriter::Fail(const std::string& what)
{
    const std::string reason = what + ": " + std::strerror(errno);
    if (file_ != nullptr)
    {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (mode_ == Mode::Replace)
    {
        std::error_code ignored;
        std::filesystem::remove(writePath_, ignored);
    }
    Raise(ErrorKind::CannotOpen, reason, path_);
}

void TextFileWriter::Write(std::string_view utf8)
{
    if (file_ == nullptr)
    {
        Raise(ErrorKind::CannotOpen, "file already closed", path_);
    }
    const std::string bytes =
        encoding_ == Encoding::Utf8 ? std::string(utf8) : EncodeWindows1252(utf8);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    {
        Fail("write failed");
    }
}

void TextFileWriter::WriteLine(std::string_view utf8)
{
    Write(utf8);
    Write("\r\n");
}

void TextFileWriter::Commit()
{
    if (file_ == nullptr)
    {
        return;
    }
    if (std::fflush(file_) != 0)
    {
        Fail("write failed");
    }
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0)
    {
        Fail("write failed");
    }
    if (mode_ == Mode::Replace)
    {
        std::error_code ec;
        std::filesystem::rename(writePath_, path_, ec);
        if (ec)
        {
            std::filesystem::remove(writePath_, ec);
            Raise(ErrorKind::CannotOpen, "cannot replace the file", path_);
        }
    }
}

void WriteFileReplacing(const std::string& path, std::string_view bytes)
{
    const std::string temporary = TemporaryPathFor(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        Raise(ErrorKind::CannotOpen, std::strerror(errno), path);
    }
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !closed)
    {
        std::filesystem::remove(temporary, ec);
        Raise(ErrorKind::CannotOpen, "write failed", path);
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec)
    {
        std::filesystem::remove(temporary, ec);
        Raise(ErrorKind::CannotOpen, "cannot replace the file", path);
    }
}

} // namespace resivo
