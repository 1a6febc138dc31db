#pragma once

#include <string>
#include <vector>

namespace resivo
{

/// The result and echo files of an earlier run, kept beside them as `<result>~` and
/// `<echo>~` while a new run replaces them, so that a run that does not complete (stopped,
/// failed, killed, the machine down) loses no complete result. Used under the result lock.
class EarlierResult
{
public:
    /// The files of the run about to begin; `echoPath` (the run's echo file) may be empty. The
    /// echo files beside the result that a loader pairs with it go with it too.
    EarlierResult(std::string resultPath, std::string echoPath);

    /// Before the run writes anything: when no kept copy is there yet, keeps the result file
    /// (and the echo file beside it) as they are, by a second name of the same file where the
    /// file system has them, else by a copy. A kept copy already there is left: it is the last
    /// complete result, the file beside it one that a run left unfinished. Raises the
    /// cannot-open error, with nothing replaced yet, when a copy cannot be made.
    void Keep();

    /// The run completed: the kept copies go.
    void Discard() noexcept;

    /// The kept copy of the result file; empty when none is kept.
    const std::string& KeptPath() const { return kept_; }

private:
    std::string result_;
    std::vector<std::string> echoes_; ///< the echo files that go with the result, links followed
    std::string kept_;
};

/// The words that say where a run that did not complete left the earlier result.
inline std::string KeptResultText(const std::string& kept)
{
    return "The earlier result is kept in " + kept;
}

} // namespace resivo
