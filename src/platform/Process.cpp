/*
 * Plays back queued outcomes for program starts; Next records each request first, so a failed
 * start is recorded too.
 */
#include "platform/Process.h"

namespace resivo
{

std::optional<int> ScriptedProcessLauncher::Next(const ProcessRequest& request)
{
    requests_.push_back(request);
    if (answers_.empty())
    {
        return 0;
    }
    const std::optional<int> answer = answers_.front();
    answers_.pop_front();
    return answer;
}

bool ScriptedProcessLauncher::StartDetached(const ProcessRequest& request)
{
    // A queued non-zero exit code still counts as started; an empty optional does not.
    return Next(request).has_value();
}

std::optional<int> ScriptedProcessLauncher::RunAndWait(const ProcessRequest& request, int)
{
    return Next(request);
}

} // namespace resivo
