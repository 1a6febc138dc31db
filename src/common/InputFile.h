#pragma once

#include "common/FilePlace.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace resivo
{

/// Largest file the readers read whole [bytes]: far beyond any survey file.
inline constexpr std::uintmax_t kLargestFileRead = std::uintmax_t{256} << 20;

/// A file opened for reading, known to be a regular file. A folder, a FIFO, a device or a
/// socket is refused before anything is read and without waiting for a writer: a reader can
/// neither hang on one nor read one without end. Closed when the object goes.
class InputFile
{
public:
    /// Opens `path` (following links); raises the cannot-open error naming the file with the
    /// reason: the system's for a missing or unreadable file and a folder, "not a regular
    /// file" for anything else that is not a plain file.
    explicit InputFile(std::string path);
    /// The same for a name in a folder opened already (a link there is not followed); errors
    /// name `shown`.
    InputFile(const FilePlace& place, std::string shown);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    /// Up to `n` bytes from the current position; fewer at the end of the file.
    std::string Read(std::size_t n);
    /// Everything from the current position to the end; raises the cannot-open error when
    /// more than `mostBytes` are left, by the file's size or by the bytes actually read.
    std::string ReadRest(std::uintmax_t mostBytes = kLargestFileRead);

    /// The size the file had when it was opened [bytes].
    std::uintmax_t Size() const { return size_; }
    const std::string& Path() const { return path_; }

private:
    /// Opens the file through `open` once `before` (when `looked`) shows a plain file, and
    /// looks at the file opened again.
    void Take(bool looked, const struct stat& before, const std::function<int()>& open);
    [[noreturn]] void TooLarge(std::uintmax_t mostBytes, bool bySize) const;

    std::string path_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    std::uintmax_t offset_ = 0; ///< bytes read so far
};

/// The first `n` bytes of a file (fewer when it is shorter); raises as InputFile does.
std::string ReadFileHead(const std::string& path, std::size_t n);

} // namespace resivo
