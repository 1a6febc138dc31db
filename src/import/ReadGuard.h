#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace resivo
{

/// A file that a reader refuses; the message is the reason shown after "Error Loading " and
/// the file name.
class FileRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Throws FileRefused with the reason.
[[noreturn]] void RefuseFile(const std::string& reason);

/// Why a data set cannot take a file that would bring it to `count` measurements (more than
/// kMostMeasurements); empty when it can.
std::string MeasurementCountProblem(std::int64_t count);

/// Throws FileRefused with MeasurementCountProblem, when there is one. Called as soon as a
/// reader knows the count, before it reads the data.
void CheckMeasurementCount(std::int64_t count);

/// Runs a reader's body on a copy of the data set and hands the copy over only when the body
/// returns Loaded. A refusal, a run-time error or a Failed result goes through LoadFailed (only
/// InfoSBPanel1 changes); a Cancel changes nothing.
template <class Body> LoadResult ReadIntoCopy(DataSet& ds, Body&& body)
{
    try
    {
        DataSet work = ds;
        LoadResult result = std::forward<Body>(body)(work);
        switch (result.Status)
        {
        case LoadStatus::Loaded:
            CheckMeasurementCount(work.NumMisure);
            ds = std::move(work);
            return result;
        case LoadStatus::Failed:
            return LoadFailed(ds, std::move(result.Reason));
        default:
            return result;
        }
    }
    catch (const FileRefused& e)
    {
        return LoadFailed(ds, e.what());
    }
    catch (const RuntimeError& e)
    {
        return LoadFailed(ds, e);
    }
}

} // namespace resivo
