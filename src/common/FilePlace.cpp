/*
 * Walks a path one name at a time with open descriptors and keeps the folder it ends in open.
 * PlaceOf holds a queue of names still to open; each is opened relative to the folder reached so
 * far, and the text of a link goes back into the front of the queue once its owner is accepted.
 * The resulting FilePlace works through the *at calls on the shared folder handle, so its path
 * text serves for display and for naming neighbours, not for reaching the file. The one
 * process-wide state is the link owner call.
 */
#include "common/FilePlace.h"

#include "common/Error.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace resivo
{

// Owns the descriptor: it closes when the last FilePlace or walk sharing the handle lets go.
// Device and inode are recorded at opening so that folders can be compared without another system
// call.
struct FilePlace::Handle
{
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    ~Handle()
    {
        if (fd >= 0)
        {
            ::close(fd);
        }
    }
};

namespace
{

constexpr int kMostLinks = 40;

LinkOwnerCall linkOwner = nullptr;

/// Whether a link (its fstat in `st`, its path as text `link`) was made by the running user
/// or by root.
bool OwnLink(const std::string& link, const struct stat& st)
{
    // The replacement call, when set, decides alone and the owner in `st` is not looked at.
    const unsigned owner = linkOwner != nullptr ? linkOwner(link) : st.st_uid;
    return owner == 0 || owner == static_cast<unsigned>(::geteuid());
}

/// The text of the link open (without following it) as `fd`.
std::string LinkText(int fd, const struct stat& st, const std::string& named)
{
    // The size of a link is the length of its text, but some links, such as those under /proc,
    // report 0; 256 bytes are then tried. readlinkat adds no terminator, hence the resize to the
    // length it returns.
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    const ssize_t n = ::readlinkat(fd, "", target.data(), target.size());
    if (n < 0)
    {
        Raise(ErrorKind::CannotOpen, std::strerror(errno), named);
    }
    target.resize(static_cast<std::size_t>(n));
    return target;
}

/// A folder's descriptor, owned.
std::shared_ptr<FilePlace::Handle> Opened(int fd, const std::string& named)
{
    struct stat st = {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
    {
        // Kept before close, which may overwrite errno.
        const int error = errno;
        if (fd >= 0)
        {
            ::close(fd);
        }
        Raise(ErrorKind::CannotOpen, std::strerror(error), named);
    }
    auto handle = std::make_shared<FilePlace::Handle>();
    handle->fd = fd;
    handle->device = st.st_dev;
    handle->inode = st.st_ino;
    return handle;
}

/// The names of a path, in order, without empty ones; `absolute` and `folder` (it ends with
/// a separator) say how it began and ended.
std::deque<std::string> Names(const std::string& path, bool& absolute, bool& folder)
{
    std::deque<std::string> names;
    absolute = !path.empty() && path.front() == '/';
    folder = !path.empty() && path.back() == '/';
    std::size_t start = 0;
    // "/a//b/" gives "a" and "b" with both flags set: the doubled and the outer separators yield
    // end == start and add nothing. "/" alone gives no names, again with both flags set.
    while (start <= path.size())
    {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
        {
            names.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

} // namespace

FileIdentity FileIdentity::Of(const struct stat& st)
{
    // The change time is left out on purpose of comparison, since a rename or a new link can alter
    // it while the content stays the same.
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

void SetLinkOwnerCall(LinkOwnerCall call)
{
    linkOwner = call;
}

int FilePlace::Folder() const
{
    return folder_ ? folder_->fd : -1;
}

FilePlace FilePlace::Beside(const std::string& name) const
{
    // The copy shares the open folder, so the new name lies in the same folder even if the path
    // now leads elsewhere.
    FilePlace other = *this;
    other.name_ = name;
    const std::filesystem::path path(path_);
    other.path_ = (path.parent_path() / name).string();
    return other;
}

std::string FilePlace::FolderPath() const
{
    if (folder_)
    {
        const std::string self = "/proc/self/fd/" + std::to_string(folder_->fd);
        std::string text(4096, '\0');
        const ssize_t n = ::readlink(self.c_str(), text.data(), text.size());
        // readlink does not say when it cut the text, so a completely filled buffer is not
        // accepted and the folders of the stored path are given instead.
        if (n > 0 && static_cast<std::size_t>(n) < text.size() && text.front() == '/')
        {
            text.resize(static_cast<std::size_t>(n));
            return text;
        }
    }
    return std::filesystem::path(path_).parent_path().string();
}

bool FilePlace::SameFolder(const FilePlace& other) const
{
    // Inode numbers are unique only within one device, so both must agree. An empty place matches
    // nothing, not even another empty one.
    return folder_ && other.folder_ && folder_->device == other.folder_->device &&
           folder_->inode == other.folder_->inode;
}

bool FilePlace::Stat(struct stat& st) const
{
    return folder_ && ::fstatat(folder_->fd, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int FilePlace::Open(int flags, mode_t mode) const
{
    if (!folder_)
    {
        // Set by hand, as no system call runs here and callers read errno after -1.
        errno = EBADF;
        return -1;
    }
    // The two added flags apply whatever the caller passes: a link under the name is not followed,
    // and the descriptor is not inherited by programs started later.
    return ::openat(folder_->fd, name_.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool FilePlace::RemoveIf(const FileIdentity& identity) const
{
    struct stat st = {};
    // Size and modification time are part of the identity, so a file written to since it was
    // described is kept, as is one that took over the name. A failing unlink also gives false.
    return Stat(st) && S_ISREG(st.st_mode) && FileIdentity::Of(st) == identity &&
           ::unlinkat(folder_->fd, name_.c_str(), 0) == 0;
}

FilePlace PlaceOf(const std::string& path, bool followLast)
{
    namespace fs = std::filesystem;
    if (path.empty())
    {
        Raise(ErrorKind::CannotOpen, "no file name given");
    }
    bool absolute = false;
    bool endsAsFolder = false;
    std::deque<std::string> rest = Names(path, absolute, endsAsFolder);
    const auto start = [&](bool fromRoot)
    { return Opened(::open(fromRoot ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC), path); };
    std::shared_ptr<FilePlace::Handle> folder = start(absolute);
    fs::path shown = absolute ? fs::path("/") : fs::path();
    int links = 0;

    // A link met on the way: its text takes its place among the names still to open.
    const auto follow = [&](int fd, const struct stat& st, bool last)
    {
        const std::string link = (shown / rest.front()).string();
        if (!OwnLink(link, st))
        {
            ::close(fd);
            Raise(ErrorKind::CannotOpen,
                  last ? std::string("the file is a link owned by another user")
                       : "the folder " + link + " is a link owned by another user",
                  path);
        }
        // Counted over the whole walk, not per folder: forty links are followed and the next one
        // raises, which also ends a loop of links.
        if (++links > kMostLinks)
        {
            ::close(fd);
            Raise(ErrorKind::CannotOpen, std::strerror(ELOOP), path);
        }
        std::string text;
        try
        {
            text = LinkText(fd, st, path);
        }
        catch (...)
        {
            ::close(fd);
            throw;
        }
        ::close(fd);
        rest.pop_front();
        bool fromRoot = false;
        bool asFolder = false;
        std::deque<std::string> named = Names(text, fromRoot, asFolder);
        if (text.empty())
        {
            Raise(ErrorKind::CannotOpen, std::strerror(ENOENT), path);
        }
        // When the link was the last name, its own text decides whether a folder is meant: a link
        // to "c/" makes "c" a folder to enter.
        if (rest.empty())
        {
            endsAsFolder = asFolder;
        }
        // With "b/f" left and b a link to "../x", the queue becomes "..", "x", "f". A relative
        // text goes on from the folder holding the link, which `folder` still is; an absolute one
        // starts again at the root.
        rest.insert(rest.begin(), named.begin(), named.end());
        if (fromRoot)
        {
            folder = start(true);
            shown = "/";
        }
    };

    const auto here = [&](const std::string& name)
    {
        FilePlace place;
        place.folder_ = folder;
        place.name_ = name;
        place.path_ = (shown / name).string();
        return place;
    };
    while (true)
    {
        // Reached when the names run out on a folder, as for "/", "." or "a/".
        if (rest.empty())
        {
            Raise(ErrorKind::CannotOpen, std::strerror(EISDIR), path);
        }
        const std::string& name = rest.front();
        const bool last = rest.size() == 1 && !endsAsFolder;
        if (name == "." || name == "..")
        {
            if (name == "..")
            {
                // Asked of the open folder, so it is the parent of the folder really reached,
                // after any links.
                folder = Opened(::openat(folder->fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC), path);
                shown /= "..";
            }
            rest.pop_front();
            continue;
        }
        // O_PATH with O_NOFOLLOW opens a link itself, so the owner check and the reading of its
        // text concern the same object.
        const int fd = ::openat(folder->fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        // A missing last name is accepted, as a new file may be created there; a missing folder on
        // the way falls through to the error below.
        if (last && (!followLast || (fd < 0 && errno == ENOENT)))
        {
            if (fd >= 0)
            {
                ::close(fd);
            }
            return here(name);
        }
        if (fd < 0)
        {
            Raise(ErrorKind::CannotOpen, std::strerror(errno), path);
        }
        struct stat st = {};
        if (::fstat(fd, &st) != 0)
        {
            const int error = errno;
            ::close(fd);
            Raise(ErrorKind::CannotOpen, std::strerror(error), path);
        }
        if (S_ISLNK(st.st_mode))
        {
            follow(fd, st, last);
            continue;
        }
        if (last)
        {
            ::close(fd);
            return here(name);
        }
        if (!S_ISDIR(st.st_mode))
        {
            ::close(fd);
            Raise(ErrorKind::CannotOpen, std::strerror(ENOTDIR), path);
        }
        // Opened takes over fd; the handle of the folder before is released unless something else
        // shares it.
        folder = Opened(fd, path);
        shown /= name;
        rest.pop_front();
    }
}

} // namespace resivo
