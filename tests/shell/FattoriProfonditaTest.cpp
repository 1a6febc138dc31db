/*
 * Checks the three depth factor tables after ImpostaValoriArray has filled them. One case compares
 * chosen entries, one walks the evenly spaced part of each table, and one fills a table set again
 * to show that the values are set and not added up. PD and WS are expected to hold the same
 * numbers, while DD differs from them.
 */
#include "shell/FattoriProfondita.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

FattoriProfondita Filled()
{
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    return tables;
}

TEST(FattoriProfonditaTest, HoldsTheGivenLevels)
{
    const FattoriProfondita t = Filled();
    for (const auto* table :
         {&t.FattoriProfonditaDD, &t.FattoriProfonditaPD, &t.FattoriProfonditaWS})
    {
        EXPECT_EQ(table->Lower(), 0);
        EXPECT_EQ(table->Upper(), 200);
        EXPECT_EQ(table->At(0), 0.15f);
    }
    EXPECT_EQ(t.FattoriProfonditaDD.At(1), 0.416f);
    EXPECT_EQ(t.FattoriProfonditaDD.At(6), 1.73f);
    EXPECT_EQ(t.FattoriProfonditaDD.At(7), 2.0f);
    EXPECT_EQ(t.FattoriProfonditaDD.At(34), 8.75f);
    EXPECT_EQ(t.FattoriProfonditaDD.At(35), 9.0f);
    EXPECT_EQ(t.FattoriProfonditaDD.At(200), 50.25f);
    for (const auto* table : {&t.FattoriProfonditaPD, &t.FattoriProfonditaWS})
    {
        EXPECT_EQ(table->At(1), 0.52f);
        EXPECT_EQ(table->At(17), 6.66f);
        EXPECT_EQ(table->At(18), 7.0f);
        EXPECT_EQ(table->At(35), 11.25f);
        EXPECT_EQ(table->At(200), 52.5f);
    }
}

TEST(FattoriProfonditaTest, RisesByAQuarterWithoutAGap)
{
    const FattoriProfondita t = Filled();
    // The even part of DD starts at entry 7 with 2.0, as the step from 1.73 is 0.27. Quarters are
    // exact in a float, so the differences can be compared without a tolerance.
    for (int n = 8; n <= 200; ++n)
    {
        ASSERT_EQ(t.FattoriProfonditaDD.At(n) - t.FattoriProfonditaDD.At(n - 1), 0.25f) << n;
    }
    // PD and WS turn even later: entry 17 is 6.66 and entry 18 is 7.0, so 19 is the first entry a
    // quarter above its neighbour.
    for (int n = 19; n <= 200; ++n)
    {
        ASSERT_EQ(t.FattoriProfonditaPD.At(n) - t.FattoriProfonditaPD.At(n - 1), 0.25f) << n;
        ASSERT_EQ(t.FattoriProfonditaWS.At(n), t.FattoriProfonditaPD.At(n)) << n;
    }
    EXPECT_THROW(t.FattoriProfonditaDD.At(201), RuntimeError);
}

TEST(FattoriProfonditaTest, FillingTwiceGivesTheSameTables)
{
    FattoriProfondita t = Filled();
    ImpostaValoriArray(t);
    const FattoriProfondita once = Filled();
    for (int n = 0; n <= 200; ++n)
    {
        ASSERT_EQ(t.FattoriProfonditaDD.At(n), once.FattoriProfonditaDD.At(n));
        ASSERT_EQ(t.FattoriProfonditaPD.At(n), once.FattoriProfonditaPD.At(n));
        ASSERT_EQ(t.FattoriProfonditaWS.At(n), once.FattoriProfonditaWS.At(n));
    }
}

} // namespace
} // namespace resivo
