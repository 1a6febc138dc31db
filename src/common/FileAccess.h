#pragma once

#include <map>
#include <string>

namespace resivo
{

/// Where readers that open files by name (a measurement file beside its command file, a GPS
/// file) take the bytes from: the disk in the program, memory in tests.
class FileAccess
{
public:
    virtual ~FileAccess() = default;

    /// The whole file as bytes; raises the cannot-open error naming the file.
    virtual std::string ReadAll(const std::string& path) const = 0;
};

/// The files on disk.
const FileAccess& DiskFiles();

/// Files held in memory by path; a path not held cannot be opened.
class MemoryFiles : public FileAccess
{
public:
    std::string ReadAll(const std::string& path) const override;

    /// Contents by path.
    std::map<std::string, std::string> Files;
};

} // namespace resivo
