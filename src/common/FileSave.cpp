/*
 * Saves a file by writing a temporary one in the same folder and putting it in place of the old
 * one only when it is complete. ReplacingFile checks the target and opens the temporary file in
 * its constructor, Write gathers bytes, Prepare brings them to disk and fixes the file's identity,
 * and Commit gives it the final name. Until that last step the old file is untouched, and a
 * failure or an early destruction discards the temporary file. Prepare may be called before
 * Commit, which otherwise calls it. Separate functions clear away temporary files left by killed
 * saves and test whether a save could start.
 */
#include "common/FileSave.h"

#include "common/Error.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>

#include <dirent.h>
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
    // Both bounds are inclusive: 62 letters and the terminator make sizeof 63, so the highest
    // index is 61, the last digit.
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
    // Asked once per process and remembered.
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

SaveStepCall saveStep = nullptr;

} // namespace

void SetSaveStepCall(SaveStepCall call)
{
    saveStep = call;
}

std::string FollowLinks(const std::string& path)
{
    // Raises where the walk refuses the path, for instance at another user's link; ResolvedPath
    // below applies no owner rule and falls back to a text instead.
    return PlaceOf(path).Path();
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
    // Each turn gets past one link that leads to nothing yet. The limit ends a loop of links, and
    // the path is then given as it stands, only tidied as text.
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
        // A relative target counts from the link's folder: "/d/l" naming "../x" gives "/d/../x",
        // which the next turn resolves to "/x".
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
    place_ = PlaceOf(path_);
    Open(Kind::Ordinary);
}

ReplacingFile::ReplacingFile(FilePlace place, std::string shown, Kind kind)
    : path_(shown.empty() ? place.Path() : std::move(shown)), place_(std::move(place))
{
    // The initialisers above read place.Path() and also move `place`, so path_ must stay declared
    // before place_ in the class.
    if (place_.Empty())
    {
        Raise(ErrorKind::CannotOpen, "no file name given", path_);
    }
    Open(kind);
}

void ReplacingFile::Open(Kind kind)
{
    struct stat st = {};
    const bool exists = place_.Stat(st);
    if (!exists && errno != ENOENT)
    {
        Raise(ErrorKind::CannotOpen, Reason(errno), path_);
    }
    if (exists)
    {
        if (S_ISDIR(st.st_mode))
        {
            Raise(ErrorKind::CannotOpen, Reason(EISDIR), path_);
        }
        // Kind::Private skips this test and the read-only one, and takes a fixed mode further down
        // instead of the old file's.
        if (kind == Kind::Ordinary && !S_ISREG(st.st_mode))
        {
            Raise(ErrorKind::CannotOpen, "not a regular file", path_);
        }
        // A file marked read-only is never replaced, even where the superuser could.
        if (kind == Kind::Ordinary &&
            ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
             ::faccessat(place_.Folder(), place_.Name().c_str(), W_OK, AT_EACCESS) != 0))
        {
            Raise(ErrorKind::CannotOpen, "the file is read-only", path_);
        }
        // In a folder with the sticky bit (a shared folder) only the owner of the file or of
        // the folder may put another file in its place: found here, not at the rename.
        struct stat folder = {};
        const uid_t self = ::geteuid();
        if (self != 0 && st.st_uid != self && ::fstat(place_.Folder(), &folder) == 0 &&
            (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != self)
        {
            Raise(ErrorKind::CannotOpen,
                  "the file belongs to another user, and its shared folder lets only its owner "
                  "replace it",
                  path_);
        }
        if (kind == Kind::Ordinary)
        {
            setMode_ = true;
            // Drops the file type and keeps the permission bits: 0100640 becomes 0640. A new
            // ordinary file sets no mode and gets 0666 less the umask, 0644 for a umask of 022.
            mode_ = st.st_mode & 07777;
        }
    }
    if (kind == Kind::Private)
    {
        setMode_ = true;
        mode_ = S_IRUSR | S_IWUSR;
    }
    // Runs after the checks and before anything is created; Commit makes the same call again just
    // before the new file takes its name.
    if (saveStep != nullptr)
    {
        saveStep(path_);
    }

    // An unnamed file leaves nothing behind when the program is killed before it is done.
    if (CanNameUnnamedFiles())
    {
        // O_EXCL is left out because with O_TMPFILE it would forbid the later linkat that names
        // the file. A file system that cannot make unnamed files fails here, and the named way
        // below is taken.
        fd_ = ::openat(place_.Folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC,
                       kind == Kind::Private ? 0600 : 0666);
        unnamed_ = fd_ >= 0;
    }
    if (fd_ < 0)
    {
        int error = 0;
        for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt)
        {
            const std::string candidate = RandomName(place_.Name());
            // O_EXCL makes the call create the file or fail, so an existing file or link of that
            // name is not opened. Only a name already taken is worth another try; any other error
            // would come back each time.
            fd_ = ::openat(place_.Folder(), candidate.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           kind == Kind::Private ? 0600 : 0666);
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
    // Can run repeatedly, as after Fail and then in the destructor: the reset members make the
    // second run do nothing. An unnamed file needs only the close, since the system frees a file
    // that has no name once its last descriptor is gone.
    if (fd_ >= 0)
    {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty())
    {
        ::unlinkat(place_.Folder(), temporary_.c_str(), 0);
        temporary_.clear();
    }
}

void ReplacingFile::Fail(const std::string& reason)
{
    // The temporary file goes before the error leaves. The caller has already built `reason`, so
    // the close and unlink cannot disturb the errno it describes.
    Discard();
    Raise(ErrorKind::CannotOpen, reason, path_);
}

void ReplacingFile::Write(std::string_view bytes)
{
    // Once prepared, the identity has been handed out, and further bytes would make its size and
    // time wrong.
    if (fd_ < 0 || prepared_)
    {
        Raise(ErrorKind::CannotOpen, "file already closed", path_);
    }
    buffer_.append(bytes);
    // Small writes gather up to 65536 bytes; a larger piece is appended whole and then flushed at
    // once.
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
        // write may take only part: if 40960 of 65536 bytes go, the next turn starts at offset
        // 40960 with 24576 left. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            // A result of 0 sets no errno, so EIO stands in for it.
            Fail("write failed: " + Reason(n < 0 ? errno : EIO));
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

FileIdentity ReplacingFile::Prepare()
{
    if (fd_ < 0 || prepared_)
    {
        Raise(ErrorKind::CannotOpen, "file already closed", path_);
    }
    Flush();
    // Set through the descriptor because the mode given to openat is reduced by the umask, which
    // fchmod ignores.
    if (setMode_ && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0)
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
        // Starts as a collision so that the first attempt runs; another name is tried only while
        // the last one was taken.
        int error = EEXIST;
        for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt)
        {
            const std::string candidate = RandomName(place_.Name());
            // AT_SYMLINK_FOLLOW is needed: the /proc entry is a link, and the file behind it is
            // what must get the name.
            if (::linkat(AT_FDCWD, self.c_str(), place_.Folder(), candidate.c_str(),
                         AT_SYMLINK_FOLLOW) == 0)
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
    struct stat st = {};
    // Taken after the last write, so that size and modification time are final. The rename in
    // Commit changes none of the fields compared.
    if (::fstat(fd_, &st) != 0)
    {
        Fail("write failed: " + Reason(errno));
    }
    prepared_ = true;
    return FileIdentity::Of(st);
}

void ReplacingFile::Commit(Replace replace)
{
    if (fd_ < 0)
    {
        Raise(ErrorKind::CannotOpen, "file already closed", path_);
    }
    if (!prepared_)
    {
        Prepare();
    }
    const int closed = ::close(fd_);
    // Reset even when close fails, since the number may already be reused and a second close in
    // Discard could hit another file. A failing close can report a late write error, so it stops
    // the save.
    fd_ = -1;
    if (closed != 0)
    {
        Fail("write failed: " + Reason(errno));
    }
    if (saveStep != nullptr)
    {
        saveStep(path_);
    }
    const int folder = place_.Folder();
    // linkat fails when the name exists, which keeps a file that appeared meanwhile; renameat
    // replaces it in one step, so a reader finds either the old file or the new one.
    if (replace == Replace::No)
    {
        // A second name first, made only where none is: then the temporary name goes.
        if (::linkat(folder, temporary_.c_str(), folder, place_.Name().c_str(), 0) != 0)
        {
            Fail("cannot put the file in place: " + Reason(errno));
        }
        ::unlinkat(folder, temporary_.c_str(), 0);
    }
    else if (::renameat(folder, temporary_.c_str(), folder, place_.Name().c_str()) != 0)
    {
        Fail("cannot replace the file: " + Reason(errno));
    }
    // The temporary name is gone by now; clearing it keeps the destructor from trying to unlink
    // it.
    temporary_.clear();
    // A save killed before it was done leaves its named temporary file; one that nothing has
    // written for a long while is no save under way.
    constexpr int kLeftoverSeconds = 60;
    RemoveLeftoverParts(place_, {place_.Name()}, kLeftoverSeconds);
}

void RemoveLeftoverParts(const std::string& path)
{
    RemoveLeftoverParts(std::vector<std::string>{path});
}

void RemoveLeftoverParts(const std::vector<std::string>& paths, int olderThanSeconds)
{
    for (const std::string& path : paths)
    {
        // Caught for each path, so one that cannot be reached does not keep the others from being
        // cleaned.
        try
        {
            const FilePlace place = PlaceOf(path);
            RemoveLeftoverParts(place, {place.Name()}, olderThanSeconds);
        }
        catch (const RuntimeError&)
        {
        }
    }
}

void RemoveLeftoverParts(const FilePlace& place, const std::vector<std::string>& names,
                         int olderThanSeconds)
{
    // The names RandomName gives: "." + name + "." + twelve letters or digits + ".part".
    std::set<std::string> heads;
    for (const std::string& name : names)
    {
        heads.insert("." + name + ".");
    }
    // Opened anew for reading, because the place holds its folder with O_PATH and such a
    // descriptor cannot list entries.
    const int listed = ::openat(place.Folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
    {
        return;
    }
    // On success the stream owns `listed`, and closedir closes it; until then it also serves the
    // calls in the loop. Only a failure leaves it to be closed here.
    DIR* folder = ::fdopendir(listed);
    if (folder == nullptr)
    {
        ::close(listed);
        return;
    }
    const std::string tail = ".part";
    const auto now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder))
    {
        const std::string name = entry->d_name;
        // ".a.txt.Ab3dE6gH9jK1.part" has 24 characters; without the 12 letters and the 5 of
        // ".part" the first 7 remain, ".a.txt.", which must be one of the heads. The length test
        // comes first so that the subtraction cannot wrap.
        if (name.size() < 12 + tail.size() || !name.ends_with(tail) ||
            !heads.contains(name.substr(0, name.size() - 12 - tail.size())))
        {
            continue;
        }
        struct stat st = {};
        // Only regular files of the running user go, and only when their last write is old enough,
        // so that a save still writing in another process keeps its file.
        if (::fstatat(listed, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && now - st.st_mtime >= olderThanSeconds)
        {
            ::unlinkat(listed, name.c_str(), 0);
        }
    }
    ::closedir(folder);
}

void WriteFileReplacing(const std::string& path, std::string_view bytes)
{
    // If Write or Commit raises, the destructor discards the temporary file and the old one stays.
    ReplacingFile file(path);
    file.Write(bytes);
    file.Commit();
}

void CheckReplaceable(const std::string& path)
{
    // The checks of a save and its temporary file, made and discarded.
    ReplacingFile probe(path);
}

void CheckReplaceable(const FilePlace& place, const std::string& shown)
{
    // Takes the folder already held open, without walking the path again; `shown` only names the
    // file in errors.
    ReplacingFile probe(place, shown);
}

} // namespace resivo
