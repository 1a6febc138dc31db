#include "engine/EarlierResult.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/FileSave.h"
#include "common/TextInput.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace resivo
{
namespace
{

constexpr char kKeptSuffix = '~';

bool IsPlainFile(const std::string& path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0;
}

/// Gives `from` the second name `to`, replacing what `to` held; a copy where the file system
/// takes no second name.
void KeepAs(const std::string& from, const std::string& to)
{
    if (Exists(to) && !IsPlainFile(to))
    {
        Raise(ErrorKind::CannotOpen, "the name of the kept copy is taken by another file", to);
    }
    ::unlink(to.c_str());
    if (::link(from.c_str(), to.c_str()) == 0)
    {
        return;
    }
    WriteFileReplacing(to, ReadFileBytes(from));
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
}

void EarlierResult::Keep()
{
    const std::string kept = result_ + kKeptSuffix;
    if (IsPlainFile(kept))
    {
        kept_ = kept;
        return;
    }
    if (!IsPlainFile(result_))
    {
        return;
    }
    // The echo first: the kept result then always has the echo that went with it, and no
    // older kept echo stands beside it.
    bool echoKept = false;
    for (const std::string& echo : echoes_)
    {
        if (!echoKept && IsPlainFile(echo))
        {
            KeepAs(echo, echo + kKeptSuffix);
            echoKept = true;
        }
        else if (IsPlainFile(echo + kKeptSuffix))
        {
            ::unlink((echo + kKeptSuffix).c_str());
        }
    }
    KeepAs(result_, kept);
    kept_ = kept;
}

void EarlierResult::Discard() noexcept
{
    if (kept_.empty())
    {
        return;
    }
    for (const std::string& echo : echoes_)
    {
        if (IsPlainFile(echo + kKeptSuffix))
        {
            ::unlink((echo + kKeptSuffix).c_str());
        }
    }
    ::unlink(kept_.c_str());
    kept_.clear();
}

} // namespace resivo
