/*
 * Checks the table of message texts after ImpostaMessaggi has filled it: its bounds of 1 to 43,
 * chosen entries, and that a second fill changes nothing.
 */
#include "shell/Messaggi.h"
#include "common/Error.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

TEST(MessaggiTest, TableHoldsTheTextsAsStored)
{
    TabellaMessaggi messaggi = NuovaTabellaMessaggi();
    ImpostaMessaggi(messaggi);
    EXPECT_EQ(messaggi.Lower(), 1);
    EXPECT_EQ(messaggi.Upper(), 43);
    EXPECT_EQ(messaggi.At(1), "Set average step");
    // The spaces at the start of this text and at the end of entry 28 are part of what is stored,
    // so trimming them would fail here.
    EXPECT_EQ(messaggi.At(11), " - Exploration Depth");
    EXPECT_EQ(messaggi.At(13), " - Rho (Ohm*m)");
    EXPECT_EQ(messaggi.At(14), "More than 5% of measurements rejected!");
    EXPECT_EQ(messaggi.At(28), "Insert Level Number ");
    EXPECT_EQ(messaggi.At(35), "Cell Height [m]");
    EXPECT_EQ(messaggi.At(41), "");
    EXPECT_EQ(messaggi.At(43), "Set n. of BA electrodes");
    EXPECT_THROW(messaggi.At(0), RuntimeError);
    EXPECT_THROW(messaggi.At(44), RuntimeError);
    // Every entry but 41 holds a text; a second fill gives the same table.
    for (int i = 1; i <= 43; ++i)
    {
        // Compares two truth values, so it fails both for a missing text and for a text in entry
        // 41.
        EXPECT_EQ(messaggi.At(i).empty(), i == 41) << i;
    }
    TabellaMessaggi again = messaggi;
    ImpostaMessaggi(again);
    for (int i = 1; i <= 43; ++i)
    {
        EXPECT_EQ(again.At(i), messaggi.At(i));
    }
    EXPECT_STREQ(kTitoloProgramma, "Resivo");
}

} // namespace
} // namespace resivo
