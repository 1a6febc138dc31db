/*
 * Builds the results of loads that did not succeed, with each overload ending in the one that
 * writes the panel text.
 */
#include "import/LoadResult.h"

namespace resivo
{

LoadResult LoadFailed(DataSet& ds, std::string reason)
{
    // The panel text is built first, because the next line moves the reason away.
    ds.InfoSBPanel1 = "Error Loading " + ds.FileDati + ": " + reason;
    return {LoadStatus::Failed, std::move(reason)};
}

LoadResult LoadFailed(DataSet& ds, const RuntimeError& error)
{
    std::string reason = ErrorKindName(error.Kind());
    if (!error.Description().empty())
    {
        reason += ": " + error.Description();
    }
    return LoadFailed(ds, std::move(reason));
}

LoadResult LoadNotYetSupported(DataSet& ds, std::string_view format)
{
    LoadResult result = LoadFailed(ds, std::string(format) + " files are not yet supported");
    // LoadFailed has set Failed, so the status is replaced afterwards.
    result.Status = LoadStatus::NotYetSupported;
    return result;
}

} // namespace resivo
