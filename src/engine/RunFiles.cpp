#include "engine/RunFiles.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/FileSave.h"
#include "common/InputFile.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace resivo
{

RunFiles::RunFiles(const std::string& ima, const std::string& ech, bool echo,
                   const std::string& holder, LockCall lockCall)
    : ima_(ima), ech_(ech)
{
    if (ima_.empty())
    {
        Raise(ErrorKind::CannotOpen, "no output file given");
    }
    // Every folder first, then the checks: what the checks find is what the run writes.
    result_ = PlaceOf(ima_);
    if (echo)
    {
        echo_ = PlaceOf(ech_);
    }
    if (ima_.size() >= 4 && AsciiUpper(std::string_view(ima_).substr(ima_.size() - 4)) == ".IMA")
    {
        const std::string stem = ima_.substr(0, ima_.size() - 3);
        for (const char* extension : {"ECH", "ech"})
        {
            pairedPaths_.push_back(stem + extension);
            paired_.push_back(PlaceOf(pairedPaths_.back(), false));
            pairedFollowed_.push_back(PlaceOf(pairedPaths_.back()));
        }
    }
    CheckReplaceable(result_, ima_);
    if (echo)
    {
        CheckReplaceable(echo_, ech_);
    }
    lock_ = std::make_unique<ResultLock>(result_, ima_, holder, lockCall);
    // What a save killed half-way left beside the files is no other run's.
    RemoveLeftoverParts(result_, {result_.Name()});
    if (!echo_.Empty())
    {
        RemoveLeftoverParts(echo_, {echo_.Name()});
    }
    earlier_ = std::make_unique<EarlierResult>(result_, echo_, pairedFollowed_);
}

void RunFiles::KeepEarlierResult()
{
    earlier_->Keep();
}

void RunFiles::RemovePairedEchoes()
{
    struct stat own = {};
    const bool hasOwn = !echo_.Empty() && echo_.Stat(own);
    for (std::size_t k = 0; k < paired_.size(); ++k)
    {
        struct stat st = {};
        if (!paired_[k].Stat(st))
        {
            continue;
        }
        // The run's own echo file under one of the names, or a link to it.
        const FilePlace& followed = pairedFollowed_[k];
        struct stat named = {};
        if (!echo_.Empty() && ((followed.SameFolder(echo_) && followed.Name() == echo_.Name()) ||
                               (hasOwn && followed.Stat(named) && named.st_dev == own.st_dev &&
                                named.st_ino == own.st_ino)))
        {
            continue;
        }
        if (::unlinkat(paired_[k].Folder(), paired_[k].Name().c_str(), 0) != 0)
        {
            Raise(ErrorKind::CannotOpen,
                  "the old echo file cannot be removed (" + std::string(std::strerror(errno)) + ")",
                  pairedPaths_[k]);
        }
    }
}

void RunFiles::SaveIteration(const std::string& block, bool anew,
                             const std::optional<std::string>& echo, bool last)
{
    std::string text;
    struct stat st = {};
    if (!anew && result_.Stat(st))
    {
        InputFile file(result_, ima_);
        text = file.ReadRest();
    }
    text += block;
    std::optional<ReplacingFile> echoFile;
    if (echo && !echo_.Empty())
    {
        echoFile.emplace(echo_, ech_);
        echoFile->Write(*echo);
        echoFile->Prepare();
    }
    ReplacingFile resultFile(result_, ima_);
    resultFile.Write(text);
    earlier_->Writing(resultFile.Prepare(), last);
    // Both are whole on the disk; they take their places so that at every moment the echo
    // beside the result holds the responses of every iteration the result holds (it may hold
    // one more), or there is none. A result started anew follows no echo of an older run:
    // that goes first (it is kept), and the new echo comes after the new result.
    if (anew)
    {
        struct stat old = {};
        if (echoFile && echo_.Stat(old) && S_ISREG(old.st_mode) &&
            ::unlinkat(echo_.Folder(), echo_.Name().c_str(), 0) != 0)
        {
            Raise(ErrorKind::CannotOpen,
                  "the old echo file cannot be removed (" + std::string(std::strerror(errno)) + ")",
                  ech_);
        }
        resultFile.Commit();
        if (echoFile)
        {
            echoFile->Commit();
        }
        return;
    }
    if (echoFile)
    {
        echoFile->Commit();
    }
    resultFile.Commit();
}

void RunFiles::LastSavedWasLast()
{
    struct stat st = {};
    if (result_.Stat(st) && S_ISREG(st.st_mode))
    {
        earlier_->Writing(FileIdentity::Of(st), true);
    }
}

void RunFiles::Completed()
{
    earlier_->Discard();
}

} // namespace resivo
