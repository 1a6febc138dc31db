#include "common/Error.h"

#include <string_view>

namespace resivo
{

const char* ErrorKindName(ErrorKind kind)
{
    switch (kind)
    {
    case ErrorKind::Overflow:
        return "Overflow";
    case ErrorKind::DivisionByZero:
        return "Division by zero";
    case ErrorKind::InvalidArgument:
        return "Invalid procedure call or argument";
    case ErrorKind::SubscriptOutOfRange:
        return "Subscript out of range";
    case ErrorKind::InputPastEndOfFile:
        return "Input past end of file";
    case ErrorKind::CannotOpen:
        return "Cannot open file";
    }
    return "Error";
}

RuntimeError::RuntimeError(ErrorKind kind, std::string description, std::string fileName)
    : std::runtime_error(Compose(kind, description, fileName)), kind_(kind),
      description_(std::move(description)), fileName_(std::move(fileName))
{
}

RuntimeError RuntimeError::WithFile(const std::string& fileName) const
{
    if (!fileName_.empty())
    {
        return *this;
    }
    return RuntimeError(kind_, description_, fileName);
}

std::string RuntimeError::Compose(ErrorKind kind, const std::string& description,
                                  const std::string& fileName)
{
    std::string text = ErrorKindName(kind);
    if (!description.empty())
    {
        // A description may quote a file's bytes; a NUL among them would end the message
        // there, losing the file's name, so it is shown as "\0".
        text += ": ";
        for (const char c : description)
        {
            text += c == '\0' ? std::string("\\0") : std::string(1, c);
        }
    }
    if (!fileName.empty())
    {
        text += " (" + fileName + ")";
    }
    return text;
}

namespace
{

/// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4 || at + length > text.size())
    {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k)
    {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
        {
            return 0;
        }
    }
    return length;
}

/// The description as a message may show it: a control character, or a byte that is no part
/// of a UTF-8 character (a file's raw bytes quoted in it), is written as \xNN.
std::string Shown(std::string description)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (std::size_t i = 0; i < description.size();)
    {
        const auto c = static_cast<unsigned char>(description[i]);
        const std::size_t length = c < 0x80 ? 1 : Utf8Length(description, i);
        if ((c >= 0x20 && c != 0x7F) && length > 0)
        {
            shown.append(description, i, length);
            i += length;
            continue;
        }
        shown += "\\x";
        shown += kHex[c >> 4];
        shown += kHex[c & 0xF];
        ++i;
    }
    return shown;
}

} // namespace

void Raise(ErrorKind kind, std::string description, std::string fileName)
{
    throw RuntimeError(kind, Shown(std::move(description)), std::move(fileName));
}

} // namespace resivo
