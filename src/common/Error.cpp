#include "common/Error.h"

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

void Raise(ErrorKind kind, std::string description, std::string fileName)
{
    throw RuntimeError(kind, std::move(description), std::move(fileName));
}

} // namespace resivo
