#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resivo
{

/// The result and echo files of an earlier run, kept beside them as `<result>~` and
/// `<echo>~` while a new run replaces them, so that a run that does not complete (stopped,
/// failed, killed, the machine down) loses no complete result. Used under the result lock.
///
/// The copies a run keeps are named in a record beside the result (`.<result name>.kept`),
/// with the identity of each copy and of the result file as the run last wrote it: a copy is
/// one a run kept only while it is the very file the record names. A file that merely bears a
/// copy's name (an editor's backup, a file another user put there) is never taken for one,
/// replaced or removed: the copy then goes under the next free name (`<result>~1` ...).
class EarlierResult
{
public:
    /// The files of the run about to begin; `echoPath` (the run's echo file) may be empty. The
    /// echo files beside the result that a loader pairs with it go with it too.
    EarlierResult(std::string resultPath, std::string echoPath);
    /// A run that did not complete leaves its copies and their record; a record that said its
    /// result was whole is set back to say it was not.
    ~EarlierResult();
    EarlierResult(const EarlierResult&) = delete;
    EarlierResult& operator=(const EarlierResult&) = delete;

    /// Before the run writes anything: keeps the result file and the echo files beside it as
    /// they are (by a second name of the same file where the file system has them, else by a
    /// copy), unless the record shows that the result file is the unfinished one of a run that
    /// kept the last complete result already. Nothing complete is dropped: a result file that
    /// the record cannot tell for finished or unfinished is kept as well. Raises the
    /// cannot-open error, with nothing replaced yet, when a copy or the record cannot be made.
    void Keep();

    /// The run has written the files of an iteration; `last` when it was its last iteration,
    /// so that a run killed between that write and its end leaves a result the next run keeps.
    void Wrote(bool last);

    /// The run completed: the copies it kept, and their record, go.
    void Discard() noexcept;

    /// Where the earlier result is kept (more than one copy: the newest, then the others in
    /// brackets); empty when none is.
    const std::string& KeptPath() const { return kept_; }

    /// The identity of a file, as the record holds it.
    struct Identity
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t seconds = 0; ///< modification time
        std::int64_t nanoseconds = 0;
        bool operator==(const Identity&) const = default;
    };

private:
    struct Copy
    {
        std::string path; ///< the copy; its original is the path before the last '~'
        Identity identity;
    };

    void ReadRecord();
    void WriteRecord() const;
    std::string KeepAs(const std::string& original);
    void UpdateKeptPath();

    std::string result_;
    std::vector<std::string> echoes_; ///< the echo files that go with the result, links followed
    std::string record_;
    std::vector<Copy> copies_; ///< the copies this run and the runs before it kept
    bool wroteKnown_ = false;
    Identity wrote_;
    bool last_ = false;
    bool discarded_ = false;
    std::string kept_;
};

/// The words that say where a run that did not complete left the earlier result.
inline std::string KeptResultText(const std::string& kept)
{
    return "The earlier result is kept in " + kept;
}

} // namespace resivo
