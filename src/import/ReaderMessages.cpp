/*
 * Builds the message table on the first call and returns that same table afterwards.
 */
#include "import/ReaderMessages.h"

namespace resivo
{

const TabellaMessaggi& MessaggiLettori()
{
    static const TabellaMessaggi table = []
    {
        TabellaMessaggi messaggi = NuovaTabellaMessaggi();
        ImpostaMessaggi(messaggi);
        return messaggi;
    }();
    return table;
}

} // namespace resivo
