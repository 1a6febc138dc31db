#pragma once

#include "common/FilePlace.h"

#include <string>
#include <vector>

namespace resivo
{

/// The result and echo files of an earlier run, kept beside them as `<result>~` and
/// `<echo>~` while a new run replaces them, so that a run that does not complete (stopped,
/// failed, killed, the machine down) loses no complete result. Used under the result lock,
/// with the folders of the files opened once.
///
/// A record beside the result (`.<result name>.kept`), the running user's alone, names the
/// copies by their whole paths with the identity of each, and the identities of the result
/// files the runs put in place, each marked whole (its run's last iteration) or not. It is
/// written before the copies and the results it names are put in place, so no copy is ever
/// left unnamed and no unfinished result is ever taken for a complete one. A copy is one a
/// run kept only while it is the very file the record names. A file that merely bears a
/// copy's name (an editor's backup, a file another user put there) is never taken for one,
/// replaced or removed: the copy then goes under the next free name (`<result>~1` ...). A
/// record that another user owns or may write says nothing and is put aside.
class EarlierResult
{
public:
    /// The files of the run about to begin: the result, the run's own echo file (an empty
    /// place when it writes none) and the echo files that a loader pairs with the result,
    /// which go with it too.
    EarlierResult(const FilePlace& result, const FilePlace& echo,
                  const std::vector<FilePlace>& paired);
    /// A run that did not complete leaves its copies and their record; a record that said its
    /// last result was whole is set back to say it was not.
    ~EarlierResult();
    EarlierResult(const EarlierResult&) = delete;
    EarlierResult& operator=(const EarlierResult&) = delete;

    /// Before the run writes anything: writes the record, then keeps the result file and the
    /// echo files beside it as they are (by a second name of the same file where the file
    /// system has them, else by a copy), unless the record shows that the result file is an
    /// unfinished one or kept already. A result file the record does not know is kept as
    /// well. Once a result the record knows for whole is kept, the older copies go. Raises
    /// the cannot-open error, with no copy made and nothing replaced, when the record cannot
    /// be written (another user's that this one may not put aside, a full disk).
    void Keep();

    /// The run is about to put in place a result file of identity `written`; `last` when it
    /// holds the run's last iteration. Recorded first, so that a run killed at any moment
    /// leaves a result the next run knows. Raises the cannot-open error when the record cannot
    /// be written: the result must then not be put in place.
    void Writing(const FileIdentity& written, bool last);

    /// The run completed: the copies it kept, and their record, go.
    void Discard() noexcept;

    /// Where the earlier result is kept (more than one copy: the newest, then the others in
    /// brackets); empty when none is.
    const std::string& KeptPath() const { return kept_; }

private:
    struct Copy
    {
        FilePlace place;
        std::string path; ///< as messages show it
        FileIdentity identity;
        bool result = false; ///< a copy of the result file (else of an echo file)
    };
    struct Written
    {
        FileIdentity identity;
        bool last = false;
    };
    struct Original
    {
        FilePlace place;
        std::string path;
        bool result = false;
    };

    void ReadRecord();
    void WriteRecord() const;
    std::string FreeCopyName(const Original& original, const std::vector<Copy>& planned) const;
    void KeepAll(const std::vector<const Original*>& originals);
    void UpdateKeptPath();

    std::vector<Original> originals_; ///< the result, then the echo files that go with it
    FilePlace record_;
    std::string recordPath_;
    std::vector<Copy> copies_; ///< the copies this run and the runs before it kept, oldest first
    std::vector<Written> written_; ///< the results put in place lately, oldest first
    bool discarded_ = false;
    std::string kept_;
};

/// The words that say where a run that did not complete left the earlier result.
inline std::string KeptResultText(const std::string& kept)
{
    return "The earlier result is kept in " + kept;
}

} // namespace resivo
