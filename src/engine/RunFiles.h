#pragma once

#include "common/FilePlace.h"
#include "common/ResultLock.h"
#include "engine/EarlierResult.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{

/// The files an inversion writes, held from its start to its end: the result file and the
/// echo file with their folders opened once (every read, write, copy and removal of the run
/// acts in those folders, whatever happens to their paths meanwhile), the result lock, and the
/// earlier result kept until the run completes.
class RunFiles
{
public:
    /// Opens the folders of the result file `ima` and, when `echo`, of the echo file `ech`;
    /// raises the cannot-open error naming a file that could not be saved (a link of another
    /// user on the way, read-only, a folder) before anything is written; takes the result lock
    /// for the run that `holder` describes (ResultLockRefused while another run holds it); and
    /// removes what saves of the files killed half-way left.
    RunFiles(const std::string& ima, const std::string& ech, bool echo, const std::string& holder,
             LockCall lockCall);
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    /// Empty, or why the run goes on without a lock (ResultLock::Notice).
    const std::string& LockNotice() const { return lock_->Notice(); }

    /// Keeps the earlier result before the run writes anything (EarlierResult::Keep).
    void KeepEarlierResult();
    /// Takes away the echo files that a loader would pair with the result (its name with
    /// "ECH" or "ech" for the extension ".IMA", any case), except the run's own: called as the
    /// first iteration replaces the result, whose older echo would answer the older result.
    /// Raises the cannot-open error naming a file that cannot be removed.
    void RemovePairedEchoes();
    /// Puts the files of an iteration in place together: the result file with `block` added
    /// to what it holds (or as `block` alone when `anew`), and the echo file as `echo` when
    /// there is one. Both are whole on the disk before either takes its place, and the record
    /// of the earlier result names the new result (`last`: the run's last iteration) first;
    /// then at every moment the echo beside the result answers every iteration the result
    /// holds, or there is no echo. Raises the cannot-open error naming the file, with both
    /// files as they were.
    void SaveIteration(const std::string& block, bool anew, const std::optional<std::string>& echo,
                       bool last);
    /// The result in place holds the run's last iteration after all (its stage ended on it):
    /// the record says so, as SaveIteration with `last` would have.
    void LastSavedWasLast();

    /// The run completed: the earlier result kept goes.
    void Completed();
    /// Where the earlier result is kept; empty when none is.
    const std::string& KeptPath() const { return earlier_->KeptPath(); }

private:
    std::string ima_;
    std::string ech_;
    FilePlace result_;
    FilePlace echo_;
    /// The echo files a loader pairs with the result: the names as they stand, and the files
    /// they name.
    std::vector<std::string> pairedPaths_;
    std::vector<FilePlace> paired_;
    std::vector<FilePlace> pairedFollowed_;
    std::unique_ptr<ResultLock> lock_;
    std::unique_ptr<EarlierResult> earlier_;
};

} // namespace resivo
