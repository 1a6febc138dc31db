#pragma once

#include "shell/Messaggi.h"

namespace resivo
{

/// The message table with its English texts, for the readers' questions.
const TabellaMessaggi& MessaggiLettori();

} // namespace resivo
