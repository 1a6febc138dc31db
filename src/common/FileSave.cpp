#include "common/FileSave.h"

#include "common/Error.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <set>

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

namespace
{

/// Whether a link (its lstat in `st`) was made by the running user or by root.
bool OwnLink(const std::filesystem::path& link, const struct stat& st)
{
    const unsigned owner = linkOwner != nullptr ? linkOwner(link.string()) : st.st_uid;
    return owner == 0 || owner == static_cast<unsigned>(::geteuid());
}

/// The path a link names, from the folder it stands in.
std::filesystem::path LinkTarget(const std::filesystem::path& link, const struct stat& st,
                                 const std::string& named)
{
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    if (n < 0)
    {
        Raise(ErrorKind::CannotOpen, Reason(errno), named);
    }
    target.resize(static_cast<std::size_t>(n));
    const std::filesystem::path next(target);
    return next.is_absolute() || !link.has_parent_path() ? next : link.parent_path() / next;
}

/// Raises the cannot-open error naming `named` when a folder on the way to `folder` (those
/// its links name included) is a link owned by another user: the folders a save goes through
/// are held to the rule of the file's own name.
void CheckFolderLinks(const std::filesystem::path& folder, const std::string& named, int& hops)
{
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : folder)
    {
        prefix /= part;
        struct stat st = {};
        if (::lstat(prefix.c_str(), &st) != 0)
        {
            return;
        }
        if (!S_ISLNK(st.st_mode))
        {
            continue;
        }
        if (!OwnLink(prefix, st))
        {
            Raise(ErrorKind::CannotOpen,
                  "the folder " + prefix.string() + " is a link owned by another user", named);
        }
        if (++hops > kMostLinks)
        {
            Raise(ErrorKind::CannotOpen, Reason(ELOOP), named);
        }
        // The system goes on through the link: the folders of the path it names count too.
        CheckFolderLinks(LinkTarget(prefix, st, named), named, hops);
    }
}

} // namespace

std::string FollowLinks(const std::string& path)
{
    std::filesystem::path current = path;
    int hops = 0;
    for (int hop = 0; hop < kMostLinks; ++hop)
    {
        CheckFolderLinks(current.parent_path(), path, hops);
        struct stat st = {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        {
            return current.string();
        }
        // A link that another user made (in a shared folder) could point a save at any file
        // the running user may write: none is followed, wherever it stands (the kernel's
        // protected links rule holds back only those in sticky folders open to all).
        if (!OwnLink(current, st))
        {
            Raise(ErrorKind::CannotOpen, "the file is a link owned by another user", path);
        }
        current = LinkTarget(current, st, path);
    }
    Raise(ErrorKind::CannotOpen, Reason(ELOOP), path);
}

std::string ResolvedPath(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path current = fs::absolute(path, error);
    if (error)
    {
        return path;
    }
    for (int hop = 0; hop < kMostLinks; ++hop)
    {
        // The part that exists resolved by the system, the rest as written.
        const fs::path resolved = fs::weakly_canonical(current, error);
        if (error)
        {
            return current.lexically_normal().string();
        }
        // A link that names no file is left at the end of the path: it is followed here.
        struct stat st = {};
        if (::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        {
            return resolved.string();
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(resolved.c_str(), target.data(), target.size());
        if (n < 0)
        {
            return resolved.string();
        }
        target.resize(static_cast<std::size_t>(n));
        const fs::path next(target);
        current = next.is_absolute() ? next : resolved.parent_path() / next;
    }
    return current.lexically_normal().string();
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
        // In a folder with the sticky bit (a shared folder) only the owner of the file or of
        // the folder may put another file in its place: found here, not at the rename.
        struct stat folder = {};
        const uid_t self = ::geteuid();
        if (self != 0 && st.st_uid != self && ::stat(folder_.c_str(), &folder) == 0 &&
            (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != self)
        {
            Raise(ErrorKind::CannotOpen,
                  "the file belongs to another user, and its shared folder lets only its owner "
                  "replace it",
                  path_);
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

void ReplacingFile::Commit(Replace replace)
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
    if (replace == Replace::No)
    {
        // A second name first, made only where none is: then the temporary name goes.
        if (::link(temporary_.c_str(), target_.c_str()) != 0)
        {
            Fail("cannot put the file in place: " + Reason(errno));
        }
        ::unlink(temporary_.c_str());
    }
    else if (::rename(temporary_.c_str(), target_.c_str()) != 0)
    {
        Fail("cannot replace the file: " + Reason(errno));
    }
    temporary_.clear();
    // A save killed before it was done leaves its named temporary file; one that nothing has
    // written for a long while is no save under way.
    constexpr int kLeftoverSeconds = 60;
    RemoveLeftoverParts({target_}, kLeftoverSeconds);
}

void RemoveLeftoverParts(const std::string& path)
{
    RemoveLeftoverParts(std::vector<std::string>{path});
}

void RemoveLeftoverParts(const std::vector<std::string>& paths, int olderThanSeconds)
{
    namespace fs = std::filesystem;
    // The names RandomName gives: "." + name + "." + twelve letters or digits + ".part", by folder.
    std::map<fs::path, std::set<std::string>> heads;
    for (const std::string& path : paths)
    {
        fs::path target;
        try
        {
            target = FollowLinks(path);
        }
        catch (const RuntimeError&)
        {
            continue;
        }
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        heads[folder].insert("." + target.filename().string() + ".");
    }
    const std::string tail = ".part";
    const auto now = std::time(nullptr);
    for (const auto& [folder, names] : heads)
    {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
        {
            const std::string entry = it->path().filename().string();
            if (entry.size() < 12 + tail.size() || !entry.ends_with(tail))
            {
                continue;
            }
            const std::string head = entry.substr(0, entry.size() - 12 - tail.size());
            if (!names.contains(head))
            {
                continue;
            }
            struct stat st = {};
            if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                st.st_uid == ::geteuid() && now - st.st_mtime >= olderThanSeconds)
            {
                ::unlink(it->path().c_str());
            }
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
