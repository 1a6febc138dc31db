#pragma once

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace resivo::test
{

/// A fresh folder of this test process under the test output folder, removed at the end.
/// Each process has its own, since CTest runs the programs side by side.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::path(RESIVO_TEST_OUTPUT) / "scratch" / std::to_string(::getpid()) /
                name)
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        // The process's folder goes with its last scratch folder.
        std::filesystem::remove(path_.parent_path(), ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Renders a window into name.png in the test output folder, for a person to look at.
/// The file is written beside and renamed, so processes running at once never leave half
/// a picture.
inline void SavePng(QWidget& widget, const std::string& name)
{
    const std::filesystem::path folder(RESIVO_TEST_OUTPUT);
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = folder / name;
    const std::filesystem::path partial = folder / (name + "." + std::to_string(::getpid()));
    ASSERT_TRUE(widget.grab().save(QString::fromStdString(partial.string()), "PNG")) << partial;
    std::filesystem::rename(partial, target);
}

} // namespace resivo::test
