/*
 * Provides a key sender that always refuses and one that records requests, reporting Accepts.
 */
#include "platform/KeySender.h"

namespace resivo
{

bool UnavailableKeySender::SendKeys(std::int64_t, const std::string&)
{
    return false;
}

bool ScriptedKeySender::SendKeys(std::int64_t task, const std::string& keys)
{
    sent_.push_back({task, keys});
    return Accepts;
}

} // namespace resivo
