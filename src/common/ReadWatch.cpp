/*
 * Keeps one watch pointer per thread, set and cleared by WatchedReads, through which ReadStep
 * finds its stop request.
 */
#include "common/ReadWatch.h"

namespace resivo
{
namespace
{

thread_local const ReadWatch* watched = nullptr;

} // namespace

WatchedReads::WatchedReads(const ReadWatch& watch)
{
    watched = &watch;
}

WatchedReads::~WatchedReads()
{
    watched = nullptr;
}

void ReadStep()
{
    if (watched != nullptr && watched->StopRequested())
    {
        throw ReadStopped();
    }
}

} // namespace resivo
