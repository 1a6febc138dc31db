#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace resivo
{

/// What tells one file from another, and one state of a file from the next: a file put in
/// place by a rename keeps it.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t seconds = 0; ///< modification time
    std::int64_t nanoseconds = 0;

    static FileIdentity Of(const struct stat& st);
    bool operator==(const FileIdentity&) const = default;
};

/// A name in a folder that was opened once. The folder is held open, so every later step on
/// the file (reading it, putting a new one in its place, a second name of it, removing it)
/// acts in that very folder, whatever happens meanwhile to the path that led there: what was
/// checked is what is written. Copies share the folder.
class FilePlace
{
public:
    FilePlace() = default;
    /// The folder held open, shared by the places in it.
    struct Handle;

    /// The open folder (a descriptor for the *at calls); -1 for an empty place.
    int Folder() const;
    /// The file's name in the folder.
    const std::string& Name() const { return name_; }
    /// The file's path as text, with the links on the way followed: the folders as the path
    /// given and the links name them, then the name.
    const std::string& Path() const { return path_; }
    bool Empty() const { return folder_ == nullptr; }

    /// Another name in the same folder.
    FilePlace Beside(const std::string& name) const;
    /// The folder's absolute path as the system names it now; the folders of Path() when the
    /// system cannot tell.
    std::string FolderPath() const;
    /// Whether both names lie in one folder.
    bool SameFolder(const FilePlace& other) const;

    /// What stands under the name, its links not followed; false when nothing does.
    bool Stat(struct stat& st) const;
    /// Opens what stands under the name, never through a link (flags as open's); -1 and errno
    /// as open's when it cannot.
    int Open(int flags, mode_t mode = 0) const;
    /// Removes the name when it still names the file `identity` describes; false otherwise.
    bool RemoveIf(const FileIdentity& identity) const;

private:
    friend FilePlace PlaceOf(const std::string& path, bool followLast);
    std::shared_ptr<const Handle> folder_;
    std::string name_;
    std::string path_;
};

/// Opens the folders of `path` one after the other, from the root or the working folder,
/// each without following a link that neither the running user nor root owns: a link of
/// theirs on the way is followed to the folder it names, whose folders are held to the same
/// rule. With `followLast`, a link at the last name is treated so too and the place is the
/// file it names (which need not exist). Raises the cannot-open error naming `path` with the
/// reason: "the folder ... is a link owned by another user", "the file is a link owned by
/// another user", a loop of links, a folder that is missing or is no folder, a path that
/// names a folder, no name given.
FilePlace PlaceOf(const std::string& path, bool followLast = true);

/// The owner (user id) of the link at a path, as PlaceOf takes it.
using LinkOwnerCall = unsigned (*)(const std::string& link);

/// Makes PlaceOf take the owner of every link from `call`; null (the default) takes it from
/// the file system. Tests play a link of another user through it.
void SetLinkOwnerCall(LinkOwnerCall call);

} // namespace resivo
