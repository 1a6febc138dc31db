#include "common/InputFile.h"

#include "common/Error.h"
#include "common/ReadWatch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace resivo
{

namespace
{

constexpr std::size_t kChunk = std::size_t{1} << 16;

/// Refuses what is not a plain file: a folder by the system's own words, anything else (a
/// FIFO, a device, a socket) as not a regular file.
void RequireRegular(const struct stat& st, const std::string& path)
{
    if (S_ISDIR(st.st_mode))
    {
        Raise(ErrorKind::CannotOpen, std::strerror(EISDIR), path);
    }
    if (!S_ISREG(st.st_mode))
    {
        Raise(ErrorKind::CannotOpen, "not a regular file", path);
    }
}

} // namespace

InputFile::InputFile(std::string path) : path_(std::move(path))
{
    // Looked at before it is opened, so that a device is never opened at all; then the file
    // that was opened is looked at again, in case the name changed hands in between.
    struct stat st = {};
    Take(::stat(path_.c_str(), &st) == 0, st,
         [&] { return ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
}

InputFile::InputFile(const FilePlace& place, std::string shown) : path_(std::move(shown))
{
    struct stat st = {};
    Take(place.Stat(st), st, [&] { return place.Open(O_RDONLY | O_NONBLOCK | O_NOCTTY); });
}

void InputFile::Take(bool looked, const struct stat& before, const std::function<int()>& open)
{
    if (!looked)
    {
        Raise(ErrorKind::CannotOpen, std::strerror(errno), path_);
    }
    RequireRegular(before, path_);
    // Without O_NONBLOCK a FIFO put in the file's place would block here until a writer came.
    do
    {
        fd_ = open();
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
    {
        Raise(ErrorKind::CannotOpen, std::strerror(errno), path_);
    }
    struct stat st = {};
    try
    {
        if (::fstat(fd_, &st) != 0)
        {
            Raise(ErrorKind::CannotOpen, std::strerror(errno), path_);
        }
        RequireRegular(st, path_);
    }
    catch (...)
    {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
    size_ = static_cast<std::uintmax_t>(st.st_size);
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
    {
        ::close(fd_);
    }
}

std::string InputFile::Read(std::size_t n)
{
    std::string bytes(n, '\0');
    std::size_t got = 0;
    while (got < n)
    {
        const ssize_t r = ::read(fd_, bytes.data() + got, n - got);
        if (r < 0 && errno == EINTR)
        {
            continue;
        }
        if (r < 0)
        {
            Raise(ErrorKind::CannotOpen, std::string("read failed: ") + std::strerror(errno),
                  path_);
        }
        if (r == 0)
        {
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    bytes.resize(got);
    offset_ += got;
    return bytes;
}

void InputFile::TooLarge(std::uintmax_t mostBytes, bool bySize) const
{
    Raise(ErrorKind::CannotOpen,
          bySize ? "the file holds " + std::to_string(size_) + " bytes, more than the " +
                       std::to_string(mostBytes) + " that can be read"
                 : "the file holds more than the " + std::to_string(mostBytes) +
                       " bytes that can be read",
          path_);
}

std::string InputFile::ReadRest(std::uintmax_t mostBytes)
{
    // The size is checked before anything is read: a file of many gigabytes (or a sparse one
    // that says so) is refused, not read until memory runs out.
    const std::uintmax_t left = size_ - std::min(offset_, size_);
    if (left > mostBytes)
    {
        TooLarge(mostBytes, true);
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(left));
    // The bytes are counted as they come too: a file may grow while it is read.
    while (true)
    {
        const std::uintmax_t room = mostBytes - std::min<std::uintmax_t>(bytes.size(), mostBytes);
        const std::size_t ask =
            static_cast<std::size_t>(std::min<std::uintmax_t>(kChunk, room + 1));
        ReadStep();
        std::string chunk = Read(ask);
        if (chunk.empty())
        {
            return bytes;
        }
        if (chunk.size() > room)
        {
            TooLarge(mostBytes, false);
        }
        bytes += chunk;
    }
}

std::string ReadFileHead(const std::string& path, std::size_t n)
{
    InputFile file(path);
    return file.Read(n);
}

} // namespace resivo
