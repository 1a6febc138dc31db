/*
 * Hands readers the whole bytes of a file through one interface, from disk or from a map.
 */
#include "common/FileAccess.h"

#include "common/Error.h"
#include "common/TextInput.h"

namespace resivo
{

namespace
{

class Disk : public FileAccess
{
public:
    std::string ReadAll(const std::string& path) const override { return ReadFileBytes(path); }
};

} // namespace

const FileAccess& DiskFiles()
{
    // Built on first use and shared by all callers.
    static const Disk disk;
    return disk;
}

std::string MemoryFiles::ReadAll(const std::string& path) const
{
    const auto it = Files.find(path);
    if (it == Files.end())
    {
        Raise(ErrorKind::CannotOpen, "No such file or directory", path);
    }
    return it->second;
}

} // namespace resivo
