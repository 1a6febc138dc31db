#include "import/ReadGuard.h"

namespace resivo
{

void RefuseFile(const std::string& reason)
{
    throw FileRefused(reason);
}

} // namespace resivo
