#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace resivo
{

/// The kinds of run-time failure that the readers, writers and numeric helpers raise.
enum class ErrorKind
{
    Overflow,
    DivisionByZero,
    InvalidArgument,
    SubscriptOutOfRange,
    InputPastEndOfFile,
    CannotOpen,
};

/// Short English name of an error kind ("Overflow", "Division by zero"...).
const char* ErrorKindName(ErrorKind kind);

/// The one typed run-time error: a kind, a description and, when a file is involved, its name.
class RuntimeError : public std::runtime_error
{
public:
    RuntimeError(ErrorKind kind, std::string description, std::string fileName = {});

    ErrorKind Kind() const noexcept { return kind_; }
    const std::string& Description() const noexcept { return description_; }
    /// Name of the file being read or written, empty when none.
    const std::string& FileName() const noexcept { return fileName_; }

    /// The same error with a file name attached (kept when it already has one).
    RuntimeError WithFile(const std::string& fileName) const;

private:
    static std::string Compose(ErrorKind kind, const std::string& description,
                               const std::string& fileName);

    ErrorKind kind_;
    std::string description_;
    std::string fileName_;
};

/// Throws RuntimeError; the one place that raises, so a debugger can stop here. A control
/// character in the description, or a byte that is no part of a UTF-8 character (a file's raw
/// bytes quoted in it), is written as \xNN, so that no message shows raw bytes.
[[noreturn]] void Raise(ErrorKind kind, std::string description, std::string fileName = {});

/// Runs one step of a procedure that passes over failing steps: a RuntimeError raised by
/// the step is swallowed and false returned, so the caller goes on with its next step.
template <class Step> bool PassOver(Step&& step)
{
    try
    {
        step();
        return true;
    }
    catch (const RuntimeError&)
    {
        return false;
    }
}

} // namespace resivo
