/*
 * Turns a reader's reason for refusing a file into the exception that ReadIntoCopy catches, and
 * words the refusal of too many measurements.
 */
#include "import/ReadGuard.h"

namespace resivo
{

void RefuseFile(const std::string& reason)
{
    throw FileRefused(reason);
}

std::string MeasurementCountProblem(std::int64_t count)
{
    // A count equal to the limit is still accepted.
    if (count <= kMostMeasurements)
    {
        return {};
    }
    return "the data set would hold " + std::to_string(count) + " data, more than the " +
           std::to_string(kMostMeasurements) + " it can take";
}

void CheckMeasurementCount(std::int64_t count)
{
    if (std::string problem = MeasurementCountProblem(count); !problem.empty())
    {
        RefuseFile(problem);
    }
}

} // namespace resivo
