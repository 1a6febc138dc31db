#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace resivo::test
{

/// A fresh folder of this test process under the test temporary folder, removed with
/// everything in it at the end. Each process has its own, since CTest runs the programs side
/// by side; without a name, each folder of a process gets a number of its own.
class TempFolder
{
public:
    explicit TempFolder(const std::string& name = NextNumber())
        : path_(std::filesystem::path(::testing::TempDir()) /
                ("resivo_" + name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        // Folders a test made read-only are opened again first.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        {
            if (it->is_directory(ignored))
            {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// Path of a file in the folder.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

    /// Writes bytes to a file of the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    static std::string NextNumber()
    {
        static std::atomic<int> counter{0};
        return "folder" + std::to_string(counter++);
    }

    std::filesystem::path path_;
};

} // namespace resivo::test
