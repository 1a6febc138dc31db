/*
 * Hands a named operation its arguments in the type it expects. The public readers share one
 * template that checks presence, then kind, and raises the invalid-argument error, so a caller
 * gets a usable value or none.
 */
#include "shell/ChildWindow.h"

#include "common/Error.h"

namespace resivo
{

namespace
{

template <class T> const T& Get(const OperationArgs& args, std::size_t index, const char* kind)
{
    // `index` counts from 0, the message from 1.
    if (index >= args.size())
    {
        Raise(ErrorKind::InvalidArgument,
              "argument " + std::to_string(index + 1) + " is missing (" + kind + " expected)");
    }
    // No conversion between kinds: a Boolean is refused as an Integer.
    const T* value = std::get_if<T>(&args[index]);
    if (value == nullptr)
    {
        Raise(ErrorKind::InvalidArgument,
              "argument " + std::to_string(index + 1) + " is not " + kind);
    }
    return *value;
}

} // namespace

std::int16_t IntegerArg(const OperationArgs& args, std::size_t index)
{
    return Get<std::int16_t>(args, index, "an Integer");
}

const std::string& TextArg(const OperationArgs& args, std::size_t index)
{
    return Get<std::string>(args, index, "a text");
}

bool BooleanArg(const OperationArgs& args, std::size_t index)
{
    return Get<bool>(args, index, "a Boolean");
}

void RaiseNoOperation(const std::string& name)
{
    Raise(ErrorKind::InvalidArgument, "the window has no operation " + name);
}

} // namespace resivo
