#include "common/FileSave.h"

#include "common/Error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace resivo
{

namespace
{

constexpr std::size_t kBufferBytes = std::size_t{1} << 16;
constexpr int kMostLinks = 40;
constexpr int kNameAttempts = 100;

std::string Reason(int error)
{
    return std::strerror(error);
}

/// A name for a temporary file beside `fileName` that no one can guess: hidden, with twelve
/// random letters.
std::string RandomName(const std::string& fileName)
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    std::string name = "." + fileName + ".";
    for (int k = 0; k < 12; ++k)
    {
        name += kLetters[pick(random)];
    }
    return name + ".part";
}

/// Whether this process can give an unnamed file a name later: that goes through the
/// descriptor's entry under /proc.
bool CanNameUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

LinkOwnerCall linkOwner = nullptr;

} // namespace

void SetLinkOwnerCall(LinkOwnerCall call)
{
    linkOwner = call;
}

std::string FollowLinks(const std::string& path)
{
    std::filesystem::path current = path;
    for (int hop = 0; hop < kMostLinks; ++hop)
    {
        struct stat st = {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        {
            return current.string();
        }
        // A link that another user made (in a shared folder) could point a save at any file
        // the running user may write: none is followed, wherever it stands (the kernel's
        // protected links rule holds back only those in sticky folders open to all).
        const unsigned owner = linkOwner != nullptr ? linkOwner(current.string()) : st.st_uid;
        if (owner != 0 && owner != static_cast<unsigned>(::geteuid()))
        {
            Raise(ErrorKind::CannotOpen, "the file is a link owned by another user", path);
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0)
        {
            Raise(ErrorKind::CannotOpen, Reason(errno), path);
        }
        target.resize(static_cast<std::size_t>(n));
        const std::filesystem::path next(target);
        current =
            next.is_absolute() || !current.has_parent_path() ? next : current.parent_path() / next;
    }
    Raise(ErrorKind::CannotOpen, Reason(ELOOP), path);
}

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path))
{
    if (path_.empty())
    {
        Raise(ErrorKind::CannotOpen, "no file name given");
    }
    target_ = FollowLinks(path_);
    const std::filesystem::path target(target_);
    folder_ = target.has_parent_path() ? target.parent_path().string() : std::string(".");

    struct stat st = {};
    if (::stat(target_.c_str(), &st) == 0)
    {
        if (S_ISDIR(st.st_mode))
        {
            Raise(ErrorKind::CannotOpen, Reason(EISDIR), path_);
        }
        if (!S_ISREG(st.st_mode))
        {
            Raise(ErrorKind::CannotOpen, "not a regular file", path_);
        }
        // A file marked read-only is never replaced, even where the superuser could.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
        {
            Raise(ErrorKind::CannotOpen, "the file is read-only", path_);
        }
        hadTarget_ = true;
        mode_ = st.st_mode & 07777;
    }
    else if (errno != ENOENT)
    {
        Raise(ErrorKind::CannotOpen, Reason(errno), path_);
    }

    // An unnamed file leaves nothing behind when the program is killed before it is done.
    if (CanNameUnnamedFiles())
    {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        unnamed_ = fd_ >= 0;
    }
    if (fd_ < 0)
    {
        const std::string name = target.filename().string();
        int error = 0;
        for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt)
        {
            const std::string candidate =
                (std::filesystem::path(folder_) / RandomName(name)).string();
            fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0666);
            error = errno;
            if (fd_ >= 0)
            {
                temporary_ = candidate;
            }
            else if (error != EEXIST)
            {
                break;
            }
        }
        if (fd_ < 0)
        {
            Raise(ErrorKind::CannotOpen, Reason(error), path_);
        }
    }
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

void ReplacingFile::Discard() noexcept
{
    if (fd_ >= 0)
    {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty())
    {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

void ReplacingFile::Fail(const std::string& reason)
{
    Discard();
    Raise(ErrorKind::CannotOpen, reason, path_);
}

void ReplacingFile::Write(std::string_view bytes)
{
    if (fd_ < 0)
    {
        Raise(ErrorKind::CannotOpen, "file already closed", path_);
    }
    buffer_.append(bytes);
    if (buffer_.size() >= kBufferBytes)
    {
        Flush();
    }
}

void ReplacingFile::Flush()
{
    std::size_t done = 0;
    while (done < buffer_.size())
    {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            Fail("write failed: " + Reason(n < 0 ? errno : EIO));
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void ReplacingFile::Commit()
{
    if (fd_ < 0)
    {
        Raise(ErrorKind::CannotOpen, "file already closed", path_);
    }
    Flush();
    if (hadTarget_ && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0)
    {
        Fail("cannot keep the permissions of the file: " + Reason(errno));
    }
    // On the disk before it takes the old file's place: a crash then leaves one or the other.
    if (::fsync(fd_) != 0)
    {
        Fail("write failed: " + Reason(errno));
    }
    if (unnamed_)
    {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        const std::string name = std::filesystem::path(target_).filename().string();
        int error = EEXIST;
        for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt)
        {
            const std::string candidate =
                (std::filesystem::path(folder_) / RandomName(name)).string();
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
                0)
            {
                temporary_ = candidate;
                error = 0;
            }
            else
            {
                error = errno;
            }
        }
        if (error != 0)
        {
            Fail("cannot name the new file: " + Reason(error));
        }
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
    {
        Fail("write failed: " + Reason(errno));
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
    {
        Fail("cannot replace the file: " + Reason(errno));
    }
    temporary_.clear();
}

void RemoveLeftoverParts(const std::string& path)
{
    const std::filesystem::path target(FollowLinks(path));
    const std::string name = target.filename().string();
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // The names RandomName gives: "." + name + "." + twelve letters or digits + ".part".
    const std::string head = "." + name + ".";
    const std::string tail = ".part";
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
    {
        const std::string entry = it->path().filename().string();
        if (entry.size() != head.size() + 12 + tail.size() || !entry.starts_with(head) ||
            !entry.ends_with(tail))
        {
            continue;
        }
        struct stat st = {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
        {
            ::unlink(it->path().c_str());
        }
    }
}

void WriteFileReplacing(const std::string& path, std::string_view bytes)
{
    ReplacingFile file(path);
    file.Write(bytes);
    file.Commit();
}

void CheckReplaceable(const std::string& path)
{
    // The checks of a save and its temporary file, made and discarded.
    ReplacingFile probe(path);
}

} // namespace resivo
