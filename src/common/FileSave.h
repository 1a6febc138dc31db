#pragma once

#include "common/FilePlace.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// A file that takes the place of its target only once it is whole: every writer of the
/// program saves through it. The target's folder is opened once (PlaceOf), and every later
/// step acts in that very folder. The bytes go to a new temporary file there, made so that
/// nothing planted there (a file, a link) can be written through: an unnamed file where the
/// system has them, else a fresh random name created exclusively. Commit() gives it the old
/// file's permissions and renames it over the target in one step; without Commit() the
/// temporary file goes and the target stays as it was. A target that is a symbolic link made
/// by the running user or by root is written through to the file the link names, and the link
/// stays; a link of another user is refused.
class ReplacingFile
{
public:
    /// How the file is kept.
    enum class Kind
    {
        Ordinary, ///< with the old file's permissions; a read-only file is never replaced
        Private,  ///< the running user's alone (0600), in place of whatever file stood there
    };

    /// Prepares to replace `path`. Raises the cannot-open error naming `path` with the reason
    /// when the target cannot be replaced: read-only (no one may write it, or this process
    /// may not), a folder or another file that is not a plain file, a folder that cannot take
    /// the temporary file.
    explicit ReplacingFile(std::string path);
    /// The same for a name in a folder opened already; errors name `shown` (the place's path
    /// when empty). A private file takes the place of any file but a folder, where the folder
    /// lets this user replace it.
    ReplacingFile(FilePlace place, std::string shown, Kind kind = Kind::Ordinary);
    /// Discards the temporary file when Commit() did not run or failed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    /// Adds bytes; raises the cannot-open error when they cannot be written (a full disk).
    void Write(std::string_view bytes);
    /// Writes what is held to the disk under a hidden name beside the target, and gives the
    /// identity the file will have in the target's place; nothing more may be written. Raises
    /// the cannot-open error, with the target left as it was, when it cannot.
    FileIdentity Prepare();
    /// Whether Commit may put the file in place of one already there.
    enum class Replace
    {
        Yes,
        No, ///< a file that has come under the name meanwhile is left, and Commit fails
    };
    /// Prepares the file when that is not done yet and puts it in the target's place; raises
    /// the cannot-open error, with the target left as it was, when it cannot. Once only. Then
    /// removes what saves of the same file that were killed long ago left beside it.
    void Commit(Replace replace = Replace::Yes);

    /// The path as given.
    const std::string& Path() const { return path_; }
    /// The file that is replaced: the path with its symbolic links followed.
    const std::string& Target() const { return place_.Path(); }
    /// Where the file is put.
    const FilePlace& Place() const { return place_; }

private:
    void Open(Kind kind);
    void Flush();
    void Discard() noexcept;
    [[noreturn]] void Fail(const std::string& reason);

    std::string path_;
    FilePlace place_;
    std::string temporary_; ///< the named temporary file; empty while the file has no name
    int fd_ = -1;
    bool unnamed_ = false;
    bool prepared_ = false;
    bool setMode_ = false;
    unsigned mode_ = 0; ///< the permission bits the file is given
    std::string buffer_;
};

/// Writes bytes to a file through ReplacingFile, so the old file stays whole when writing
/// fails. Raises the cannot-open error naming the file.
void WriteFileReplacing(const std::string& path, std::string_view bytes);

/// Raises the error that ReplacingFile would raise for `path` before writing anything: a
/// target that is read-only or not a plain file, a folder where no file can be made. Lets a
/// long job refuse at its start a file it could only fail to save at its end.
void CheckReplaceable(const std::string& path);
/// The same for a name in a folder opened already; errors name `shown`.
void CheckReplaceable(const FilePlace& place, const std::string& shown);

/// The path with its symbolic links followed to the file they name, which need not exist;
/// the path itself when it is not a link (PlaceOf's path). Raises the cannot-open error on a loop
/// of links and, with "the file is a link owned by another user", on a link owned by neither the
/// running user nor root; the same for a folder on the way that is such a link ("the folder ... is
/// a link owned by another user"), those in the paths links name included.
std::string FollowLinks(const std::string& path);

/// The path made absolute with every link along it followed (a link that names no file
/// too) and "." and ".." resolved, whether or not the file exists: two names of one file give
/// one text. The path itself when it cannot be made absolute.
std::string ResolvedPath(const std::string& path);

/// Removes the hidden temporary files that saves of `path` (its links followed) left when they
/// were killed before they were done: those of the running user only. For a caller that
/// knows no other save of that file is under way (the holder of its result lock).
void RemoveLeftoverParts(const std::string& path);
/// The same for several files, each folder looked through once; with `olderThanSeconds`, only
/// temporary files that nothing has written for that long (no save under way still writes them).
void RemoveLeftoverParts(const std::vector<std::string>& paths, int olderThanSeconds = 0);
/// The same for names in one folder opened already (`names` in the folder of `place`).
void RemoveLeftoverParts(const FilePlace& place, const std::vector<std::string>& names,
                         int olderThanSeconds = 0);

/// Called by every save with the path it was given, at two steps: once it has checked its
/// target and opened its folder, before it writes anything; and once the new file is whole,
/// before it takes the target's place. Null (the default) calls nothing. Tests change the
/// path under a save there, or end the process there.
using SaveStepCall = void (*)(const std::string& path);
void SetSaveStepCall(SaveStepCall call);

} // namespace resivo
