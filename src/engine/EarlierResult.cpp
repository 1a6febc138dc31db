#include "engine/EarlierResult.h"

#include "common/Error.h"
#include "common/FileSave.h"
#include "common/TextInput.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace resivo
{
namespace
{

constexpr char kKeptSuffix = '~';
// Names a copy may take: `<file>~`, then `<file>~1` to `<file>~9`.
constexpr int kCopyNames = 10;
constexpr std::size_t kMostRecordBytes = 1 << 16;
// The results a record remembers: the one in place and the one being put there, and one more.
constexpr std::size_t kMostWritten = 3;

std::string IdentityText(const FileIdentity& id)
{
    return std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
           std::to_string(id.size) + " " + std::to_string(id.seconds) + " " +
           std::to_string(id.nanoseconds);
}

/// Reads the five numbers of an identity from the front of `text`, moving past them.
bool ReadIdentity(std::string_view& text, FileIdentity& id)
{
    const auto next = [&text](auto& value)
    {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end == text.data() + text.size() || *end != ' ')
        {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
        return true;
    };
    return next(id.device) && next(id.inode) && next(id.size) && next(id.seconds) &&
           next(id.nanoseconds);
}

/// The name of a copy of `original`: the original's name, '~' and nothing or one digit 1 to 9.
bool IsCopyName(const std::string& name, const std::string& original)
{
    if (name.size() < original.size() + 1 || name.compare(0, original.size(), original) != 0 ||
        name[original.size()] != kKeptSuffix)
    {
        return false;
    }
    const std::string_view tail = std::string_view(name).substr(original.size() + 1);
    return tail.empty() || (tail.size() == 1 && tail[0] >= '1' && tail[0] <= '9');
}

/// The text of a path in the folder of `shown` (a path as messages show it).
std::string BesidePath(const std::string& shown, const std::string& name)
{
    return (std::filesystem::path(shown).parent_path() / name).string();
}

/// Every byte of an open file, from its start.
std::string ReadAll(int fd, const std::string& shown)
{
    std::string text;
    std::string chunk(std::size_t{1} << 16, '\0');
    for (off_t offset = 0;;)
    {
        const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), offset);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n < 0)
        {
            Raise(ErrorKind::CannotOpen, std::strerror(errno), shown);
        }
        if (n == 0)
        {
            return text;
        }
        text.append(chunk.data(), static_cast<std::size_t>(n));
        offset += n;
    }
}

/// A descriptor closed when it goes.
struct OpenFile
{
    int fd = -1;
    OpenFile() = default;
    explicit OpenFile(int f) : fd(f) {}
    OpenFile(OpenFile&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
    OpenFile& operator=(OpenFile&&) = delete;
    ~OpenFile()
    {
        if (fd >= 0)
        {
            ::close(fd);
        }
    }
};

} // namespace

EarlierResult::EarlierResult(const FilePlace& result, const FilePlace& echo,
                             const std::vector<FilePlace>& paired)
{
    originals_.push_back({result, result.Path(), true});
    const auto add = [this](const FilePlace& place)
    {
        if (place.Empty())
        {
            return;
        }
        for (const Original& o : originals_)
        {
            if (o.place.SameFolder(place) && o.place.Name() == place.Name())
            {
                return;
            }
        }
        originals_.push_back({place, place.Path(), false});
    };
    // The run's own echo file, then those a loader pairs with the result, which the run takes
    // away as it replaces the result.
    add(echo);
    for (const FilePlace& place : paired)
    {
        add(place);
    }
    record_ = result.Beside("." + result.Name() + ".kept");
    recordPath_ = record_.Path();
}

EarlierResult::~EarlierResult()
{
    if (discarded_ || written_.empty() || !written_.back().last)
    {
        return;
    }
    // The run wrote its last iteration and then did not complete: its result is no whole one.
    written_.back().last = false;
    try
    {
        WriteRecord();
    }
    catch (...)
    {
    }
}

void EarlierResult::ReadRecord()
{
    copies_.clear();
    written_.clear();
    const OpenFile record(record_.Open(O_RDONLY | O_NONBLOCK));
    struct stat st = {};
    // Only a plain record of this user's, which no one else may write, says anything: one
    // that another user wrote or could change might name any file as a copy to remove.
    if (record.fd < 0 || ::fstat(record.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || st.st_nlink != 1 ||
        static_cast<std::size_t>(st.st_size) > kMostRecordBytes)
    {
        return;
    }
    std::string text;
    try
    {
        text = ReadAll(record.fd, recordPath_);
    }
    catch (const RuntimeError&)
    {
        return;
    }
    for (const std::string& line : SplitText(text, "\n"))
    {
        std::string_view rest = line;
        FileIdentity id;
        if (rest.starts_with("copy "))
        {
            rest.remove_prefix(5);
            if (!ReadIdentity(rest, id) || rest.empty())
            {
                continue;
            }
            // A record of an earlier kind named its copies as typed, from the working folder.
            const std::string whole =
                rest.front() == '/' ? std::string(rest) : ResolvedPath(std::string(rest));
            const std::filesystem::path path(whole);
            const std::string folder = path.parent_path().string();
            const std::string name = path.filename().string();
            for (const Original& o : originals_)
            {
                if (!IsCopyName(name, o.place.Name()) || o.place.FolderPath() != folder)
                {
                    continue;
                }
                Copy copy{o.place.Beside(name), BesidePath(o.path, name), id, o.result};
                struct stat now = {};
                // Still the very file the run kept.
                if (copy.place.Stat(now) && S_ISREG(now.st_mode) && FileIdentity::Of(now) == id)
                {
                    copies_.push_back(std::move(copy));
                }
                break;
            }
        }
        else if (rest.starts_with("wrote "))
        {
            rest.remove_prefix(6);
            if (ReadIdentity(rest, id) && (rest == "0" || rest == "1"))
            {
                written_.push_back({id, rest == "1"});
            }
        }
    }
    if (written_.size() > kMostWritten)
    {
        written_.erase(written_.begin(), written_.begin() + static_cast<std::ptrdiff_t>(
                                                                written_.size() - kMostWritten));
    }
}

void EarlierResult::WriteRecord() const
{
    std::string text;
    for (const Copy& copy : copies_)
    {
        std::string folder = copy.place.FolderPath();
        if (!folder.ends_with('/'))
        {
            folder += '/';
        }
        const std::string whole = folder + copy.place.Name();
        if (whole.find_first_of("\r\n") != std::string::npos)
        {
            Raise(ErrorKind::CannotOpen, "a line end in the name of the file to keep", copy.path);
        }
        text += "copy " + IdentityText(copy.identity) + " " + whole + "\n";
    }
    for (const Written& w : written_)
    {
        text += "wrote " + IdentityText(w.identity) + " " + (w.last ? "1" : "0") + "\n";
    }
    ReplacingFile file(record_, recordPath_, ReplacingFile::Kind::Private);
    file.Write(text);
    file.Commit();
}

std::string EarlierResult::FreeCopyName(const Original& original,
                                        const std::vector<Copy>& planned) const
{
    for (int n = 0; n < kCopyNames; ++n)
    {
        const std::string name =
            original.place.Name() + kKeptSuffix + (n == 0 ? std::string() : std::to_string(n));
        struct stat st = {};
        // A name that another file already bears is left to it.
        if (original.place.Beside(name).Stat(st) || errno != ENOENT)
        {
            continue;
        }
        if (std::none_of(planned.begin(), planned.end(),
                         [&](const Copy& c)
                         { return c.place.SameFolder(original.place) && c.place.Name() == name; }))
        {
            return name;
        }
    }
    Raise(ErrorKind::CannotOpen,
          "the names of a kept copy up to " + original.path + kKeptSuffix +
              std::to_string(kCopyNames - 1) + " are all taken by other files",
          original.path);
}

void EarlierResult::KeepAll(const std::vector<const Original*>& originals)
{
    // Each copy is made ready first: its identity is known before it has a name.
    std::vector<Copy> planned;
    std::vector<OpenFile> opened;
    std::vector<std::unique_ptr<ReplacingFile>> written;
    for (const Original* o : originals)
    {
        const std::string name = FreeCopyName(*o, planned);
        Copy copy{o->place.Beside(name), BesidePath(o->path, name), {}, o->result};
        OpenFile file(o->place.Open(O_RDONLY | O_NONBLOCK));
        struct stat st = {};
        if (file.fd < 0 || ::fstat(file.fd, &st) != 0)
        {
            Raise(ErrorKind::CannotOpen, std::strerror(errno), o->path);
        }
        if (!S_ISREG(st.st_mode))
        {
            Raise(ErrorKind::CannotOpen, "not a regular file", o->path);
        }
        std::unique_ptr<ReplacingFile> separate;
        // A second name of the file itself where it is this user's (the system lets no one
        // else make one); else a copy of its bytes.
        if (st.st_uid == ::geteuid())
        {
            copy.identity = FileIdentity::Of(st);
        }
        else
        {
            separate = std::make_unique<ReplacingFile>(copy.place, copy.path);
            separate->Write(ReadAll(file.fd, o->path));
            copy.identity = separate->Prepare();
        }
        planned.push_back(std::move(copy));
        opened.push_back(std::move(file));
        written.push_back(std::move(separate));
    }

    // Named in the record before any of them has its name.
    const std::size_t first = copies_.size();
    copies_.insert(copies_.end(), planned.begin(), planned.end());
    WriteRecord();
    for (std::size_t k = 0; k < planned.size(); ++k)
    {
        Copy& copy = copies_[first + k];
        if (!written[k])
        {
            const std::string self = "/proc/self/fd/" + std::to_string(opened[k].fd);
            if (::linkat(AT_FDCWD, self.c_str(), copy.place.Folder(), copy.place.Name().c_str(),
                         AT_SYMLINK_FOLLOW) == 0)
            {
                continue;
            }
            if (errno == EEXIST)
            {
                Raise(ErrorKind::CannotOpen, "another file took the name of the kept copy",
                      copy.path);
            }
            // A file system without second names: a copy of the bytes, named in the record
            // first too.
            written[k] = std::make_unique<ReplacingFile>(copy.place, copy.path);
            written[k]->Write(ReadAll(opened[k].fd, copy.path));
            copy.identity = written[k]->Prepare();
            WriteRecord();
        }
        written[k]->Commit(ReplacingFile::Replace::No);
    }
}

void EarlierResult::Keep()
{
    // What a copy or a record killed half-way left is no other run's: this one holds the lock.
    for (const Original& o : originals_)
    {
        std::vector<std::string> names;
        if (o.result)
        {
            names.push_back(record_.Name());
        }
        for (int n = 0; n < kCopyNames; ++n)
        {
            names.push_back(o.place.Name() + kKeptSuffix +
                            (n == 0 ? std::string() : std::to_string(n)));
        }
        RemoveLeftoverParts(o.place, names);
    }

    ReadRecord();
    const Original& result = originals_.front();
    struct stat st = {};
    const bool hasResult = result.place.Stat(st) && S_ISREG(st.st_mode);
    const FileIdentity now = hasResult ? FileIdentity::Of(st) : FileIdentity();
    enum class State
    {
        None,        ///< no result file
        KeptAlready, ///< the result file is a copy the record names
        Unfinished,  ///< a result a run put in place before its last iteration
        Whole,       ///< a result a run put in place with its last iteration
        Unknown,     ///< a result the record does not know: kept as whole
    };
    State state = State::None;
    if (hasResult)
    {
        const auto known = std::find_if(written_.rbegin(), written_.rend(),
                                        [&](const Written& w) { return w.identity == now; });
        if (std::any_of(copies_.begin(), copies_.end(),
                        [&](const Copy& c) { return c.result && c.identity == now; }))
        {
            state = State::KeptAlready;
        }
        else if (known != written_.rend())
        {
            state = known->last ? State::Whole : State::Unfinished;
        }
        else
        {
            state = State::Unknown;
        }
    }

    if (state == State::Whole || state == State::Unknown)
    {
        const std::size_t older = copies_.size();
        // The echo files first: the kept result then always has the echo that went with it.
        std::vector<const Original*> keep;
        for (const Original& o : originals_)
        {
            struct stat echo = {};
            if (!o.result && o.place.Stat(echo) && S_ISREG(echo.st_mode))
            {
                keep.push_back(&o);
            }
        }
        keep.push_back(&result);
        KeepAll(keep);
        // A result known for whole is kept now: the older copies go, and then leave the
        // record (a run killed in between leaves a record that names files no longer there).
        if (state == State::Whole && older > 0)
        {
            for (std::size_t k = 0; k < older; ++k)
            {
                copies_[k].place.RemoveIf(copies_[k].identity);
            }
            copies_.erase(copies_.begin(), copies_.begin() + static_cast<std::ptrdiff_t>(older));
            WriteRecord();
        }
    }
    else
    {
        // The record carries over what it knew, in this user's own file from now on.
        WriteRecord();
    }
    UpdateKeptPath();
}

void EarlierResult::Writing(const FileIdentity& written, bool last)
{
    written_.push_back({written, last});
    if (written_.size() > kMostWritten)
    {
        written_.erase(written_.begin());
    }
    WriteRecord();
}

void EarlierResult::UpdateKeptPath()
{
    kept_.clear();
    std::vector<std::string> kept;
    for (const Copy& copy : copies_)
    {
        if (copy.result)
        {
            kept.push_back(copy.path);
        }
    }
    if (kept.empty())
    {
        return;
    }
    kept_ = kept.back();
    if (kept.size() > 1)
    {
        kept.pop_back();
        std::string others;
        for (const std::string& path : kept)
        {
            others += (others.empty() ? "" : ", ") + path;
        }
        kept_ += " (an older one in " + others + ")";
    }
}

void EarlierResult::Discard() noexcept
{
    discarded_ = true;
    for (const Copy& copy : copies_)
    {
        copy.place.RemoveIf(copy.identity);
    }
    copies_.clear();
    written_.clear();
    struct stat st = {};
    if (record_.Stat(st) && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
    {
        ::unlinkat(record_.Folder(), record_.Name().c_str(), 0);
    }
    kept_.clear();
}

} // namespace resivo
