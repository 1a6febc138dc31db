#include "engine/EarlierResult.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/FileSave.h"
#include "common/TextInput.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace resivo
{
namespace
{

constexpr char kKeptSuffix = '~';
// Names a copy may take: `<file>~`, then `<file>~1` to `<file>~9`.
constexpr int kCopyNames = 10;
constexpr std::uintmax_t kMostRecordBytes = 1 << 16;

/// The identity of a plain file of this user's, or nothing.
bool PlainIdentity(const std::string& path, EarlierResult::Identity& identity)
{
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    {
        return false;
    }
    identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
    return true;
}

bool Exists(const std::string& path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string IdentityText(const EarlierResult::Identity& id)
{
    return std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
           std::to_string(id.size) + " " + std::to_string(id.seconds) + " " +
           std::to_string(id.nanoseconds);
}

/// Reads the five numbers of an identity from the front of `text`, moving past them.
bool ReadIdentity(std::string_view& text, EarlierResult::Identity& id)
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

/// The file a copy was kept of: its name up to the last '~'.
std::string OriginalOf(const std::string& copy)
{
    return copy.substr(0, copy.rfind(kKeptSuffix));
}

} // namespace

EarlierResult::EarlierResult(std::string resultPath, std::string echoPath)
    : result_(FollowLinks(resultPath))
{
    // The run's own echo file, then those a loader pairs with the result (its name with "ECH"
    // or "ech" for the extension ".IMA"), which the run takes away as it replaces the result.
    std::vector<std::string> echoes;
    if (!echoPath.empty())
    {
        echoes.push_back(echoPath);
    }
    if (resultPath.size() >= 4 &&
        AsciiUpper(std::string_view(resultPath).substr(resultPath.size() - 4)) == ".IMA")
    {
        const std::string stem = resultPath.substr(0, resultPath.size() - 3);
        echoes.push_back(stem + "ECH");
        echoes.push_back(stem + "ech");
    }
    for (const std::string& echo : echoes)
    {
        std::string followed = FollowLinks(echo);
        if (followed != result_ &&
            std::find(echoes_.begin(), echoes_.end(), followed) == echoes_.end())
        {
            echoes_.push_back(std::move(followed));
        }
    }
    const std::filesystem::path result(result_);
    record_ = (result.parent_path() / ("." + result.filename().string() + ".kept")).string();
}

EarlierResult::~EarlierResult()
{
    if (discarded_ || !last_)
    {
        return;
    }
    // The run wrote its last iteration and then did not complete: its result is no whole one.
    last_ = false;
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
    wroteKnown_ = false;
    last_ = false;
    struct stat st = {};
    // Only a record this user wrote: one under its name from anyone else says nothing.
    if (::lstat(record_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
    {
        return;
    }
    std::string text;
    try
    {
        text = ReadFileBytes(record_, kMostRecordBytes);
    }
    catch (const RuntimeError&)
    {
        return;
    }
    for (const std::string& line : SplitText(text, "\n"))
    {
        std::string_view rest = line;
        Identity id;
        if (rest.starts_with("copy "))
        {
            rest.remove_prefix(5);
            Identity now;
            const std::string path(ReadIdentity(rest, id) ? rest : std::string_view());
            const std::string original = OriginalOf(path);
            // A copy of this result's files that is still the very file the run kept.
            if (!path.empty() &&
                (original == result_ ||
                 std::find(echoes_.begin(), echoes_.end(), original) != echoes_.end()) &&
                PlainIdentity(path, now) && now == id)
            {
                copies_.push_back({path, id});
            }
        }
        else if (rest.starts_with("wrote "))
        {
            rest.remove_prefix(6);
            if (ReadIdentity(rest, id) && (rest == "0" || rest == "1"))
            {
                wroteKnown_ = true;
                wrote_ = id;
                last_ = rest == "1";
            }
        }
    }
}

void EarlierResult::WriteRecord() const
{
    if (copies_.empty())
    {
        struct stat st = {};
        if (::lstat(record_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        {
            ::unlink(record_.c_str());
        }
        return;
    }
    std::string text;
    for (const Copy& copy : copies_)
    {
        text += "copy " + IdentityText(copy.identity) + " " + copy.path + "\n";
    }
    if (wroteKnown_)
    {
        text += "wrote " + IdentityText(wrote_) + " " + (last_ ? "1" : "0") + "\n";
    }
    WriteFileReplacing(record_, text);
}

std::string EarlierResult::KeepAs(const std::string& original)
{
    if (original.find_first_of("\r\n") != std::string::npos)
    {
        Raise(ErrorKind::CannotOpen, "a line end in the name of the file to keep", original);
    }
    for (int n = 0; n < kCopyNames; ++n)
    {
        const std::string name =
            original + kKeptSuffix + (n == 0 ? std::string() : std::to_string(n));
        // A name that another file already bears is left to it.
        if (Exists(name))
        {
            continue;
        }
        if (::link(original.c_str(), name.c_str()) != 0)
        {
            if (errno == EEXIST)
            {
                continue;
            }
            // A file system without second names: a copy, put in place only under a free name.
            ReplacingFile copy(name);
            copy.Write(ReadFileBytes(original));
            try
            {
                copy.Commit(ReplacingFile::Replace::No);
            }
            catch (const RuntimeError&)
            {
                if (Exists(name))
                {
                    continue;
                }
                throw;
            }
        }
        Identity id;
        if (!PlainIdentity(name, id))
        {
            Raise(ErrorKind::CannotOpen, "the kept copy went as it was made", name);
        }
        copies_.push_back({name, id});
        return name;
    }
    Raise(ErrorKind::CannotOpen,
          "the names of a kept copy up to " + original + kKeptSuffix +
              std::to_string(kCopyNames - 1) + " are all taken by other files",
          original);
}

void EarlierResult::Keep()
{
    std::vector<std::string> parts = {record_};
    for (const std::string& original :
         [&]
         {
             std::vector<std::string> all = echoes_;
             all.push_back(result_);
             return all;
         }())
    {
        for (int n = 0; n < kCopyNames; ++n)
        {
            parts.push_back(original + kKeptSuffix + (n == 0 ? std::string() : std::to_string(n)));
        }
    }
    // What a copy or a record killed half-way left is no other run's: this one holds the lock.
    RemoveLeftoverParts(parts);

    ReadRecord();
    Identity now;
    const bool hasResult = PlainIdentity(result_, now);
    const bool hadCopy = std::any_of(copies_.begin(), copies_.end(),
                                     [&](const Copy& c) { return OriginalOf(c.path) == result_; });
    // The result file is the unfinished one of the run that kept the last complete result
    // when the record names it as that run left it; the last iteration written makes it a
    // complete one. A result file the record does not name (its run killed as it wrote) is
    // kept too, beside the copy already there.
    const bool named = hadCopy && hasResult && wroteKnown_ && now == wrote_;
    const bool keep = !named || last_;
    const std::vector<Copy> older = named && last_ ? copies_ : std::vector<Copy>();
    if (keep)
    {
        // The echo files first: the kept result then always has the echo that went with it.
        for (const std::string& echo : echoes_)
        {
            Identity id;
            if (PlainIdentity(echo, id))
            {
                KeepAs(echo);
            }
        }
        if (hasResult)
        {
            KeepAs(result_);
        }
    }
    wroteKnown_ = false;
    last_ = false;
    // Recorded before any older copy goes: a run killed in between leaves every copy named.
    WriteRecord();
    if (!older.empty())
    {
        for (const Copy& copy : older)
        {
            Identity id;
            if (PlainIdentity(copy.path, id) && id == copy.identity)
            {
                ::unlink(copy.path.c_str());
            }
        }
        std::erase_if(copies_,
                      [&](const Copy& c)
                      {
                          return std::any_of(older.begin(), older.end(),
                                             [&](const Copy& o) { return o.path == c.path; });
                      });
        WriteRecord();
    }
    UpdateKeptPath();
}

void EarlierResult::Wrote(bool last)
{
    if (copies_.empty())
    {
        return;
    }
    // A record that cannot be written leaves the older one: the next run then keeps this
    // run's result too, as one it cannot tell.
    try
    {
        Identity id;
        if (PlainIdentity(result_, id))
        {
            wroteKnown_ = true;
            wrote_ = id;
            last_ = last;
            WriteRecord();
        }
    }
    catch (const RuntimeError&)
    {
    }
}

void EarlierResult::UpdateKeptPath()
{
    kept_.clear();
    std::vector<std::string> kept;
    for (const Copy& copy : copies_)
    {
        if (OriginalOf(copy.path) == result_)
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
        Identity id;
        if (PlainIdentity(copy.path, id) && id == copy.identity)
        {
            ::unlink(copy.path.c_str());
        }
    }
    copies_.clear();
    struct stat st = {};
    if (::lstat(record_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
    {
        ::unlink(record_.c_str());
    }
    kept_.clear();
}

} // namespace resivo
