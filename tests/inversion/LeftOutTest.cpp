/*
 * Checks how measurements left out of a control file are explained to the user. FailedFilterLimit
 * names the limit that one measurement breaks, LeftOutData gathers reasons with measurement
 * numbers as they are added, and Report and Reasons turn that record into a long and a short text.
 * NumberRuns gives the compact form in which numbers are listed. The expected strings are exact,
 * so a change of wording or unit shows up here.
 */
#include "inversion/LeftOut.h"

#include "shell/SharedSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

TEST(LeftOutTest, NumbersAreListedAsRunsAndTheRestCounted)
{
    struct Case
    {
        std::vector<std::int32_t> numbers;
        // Limits the runs written out, not the numbers: six numbers in three runs fit within 5.
        // With 2, the runs 1 and 3 are written, and the numbers 5, 7 and 8 become "3 more". With 0
        // nothing precedes the count, yet its leading space stays.
        std::size_t most;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{}, 5, ""},
        {{7}, 5, "7"},
        {{1, 2, 3, 5, 9, 10}, 5, "1-3, 5, 9-10"},
        {{1, 3, 5, 7, 8}, 2, "1, 3 and 3 more"},
        {{4, 5, 6}, 0, " and 3 more"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NumberRuns(c.numbers, c.most), c.text);
    }
}

// Each limit on its own edge: the lower limit of I and Rho is outside, the others' inside;
// the upper limits are inside.
TEST(LeftOutTest, TheFirstFilterLimitFailedNamesTheReason)
{
    LimitiFiltro f;
    f.VMin = 1;
    f.VMax = 10;
    f.IMin = 1;
    f.IMax = 10;
    f.QMin = 1;
    f.QMax = 10;
    f.MMin = 1;
    f.MMax = 10;
    f.RhoMin = 1;
    f.RhoMax = 10;
    f.KMin = 1;
    f.KMax = 10;
    struct Case
    {
        const char* name;
        DatiMisura m;
        float k;
        std::optional<FilterLimit> failed;
    };
    const auto misura = [](float v, float i, float q, float m, float rho)
    {
        DatiMisura d;
        d.V = v;
        d.I = i;
        d.Q = q;
        d.M = m;
        d.Rho = rho;
        return d;
    };
    const std::vector<Case> cases = {
        {"all within", misura(5, 5, 5, 5, 5), 5, std::nullopt},
        {"edges inside", misura(-1, -10, 1, 10, 10), 1, std::nullopt},
        {"V below", misura(0.5f, 5, 5, 5, 5), 5, FilterLimit::V},
        {"I on its lower limit", misura(5, 1, 5, 5, 5), 5, FilterLimit::I},
        {"Q above", misura(5, 5, 11, 5, 5), 5, FilterLimit::Q},
        {"M below", misura(5, 5, 5, 0, 5), 5, FilterLimit::M},
        {"Rho on its lower limit", misura(5, 5, 5, 5, 1), 5, FilterLimit::Rho},
        {"K above", misura(5, 5, 5, 5, 5), 10.5f, FilterLimit::K},
        {"V and Rho: V first", misura(20, 5, 5, 5, -3), 5, FilterLimit::V},
    };
    for (const Case& c : cases)
    {
        DatiQuadripolo q;
        q.K = c.k;
        EXPECT_EQ(FailedFilterLimit(c.m, q, f), c.failed) << c.name;
    }
}

TEST(LeftOutTest, TheReportCountsEachReasonAndSaysWhereToChangeIt)
{
    // The filter failures go in before the skipped measurement, and Rho before V, while the report
    // prints them the other way round: its order does not follow that of the calls.
    LeftOutData left;
    for (std::int32_t i : {3, 4, 5, 9})
    {
        left.AddFilter(FilterLimit::Rho, i);
    }
    left.AddFilter(FilterLimit::V, 12);
    left.Add(LeftOutReason::Excluded, 1);
    left.Add(LeftOutReason::OutsideRange, 20);
    left.Add(LeftOutReason::OutsideRange, 21);
    EXPECT_EQ(left.Count(), 8);
    // The limits are handed to Report rather than kept with the counts. Those not set here keep
    // their defaults, which is where the zeros in the expected text come from.
    LimitiFiltro f;
    f.VMax = 1000;
    f.RhoMax = 100000;
    EXPECT_EQ(left.Report(92, 100, "/d/L.CTL", f, 2, 47),
              "92 of 100 measurements written to /d/L.CTL; 8 left out (numbered as in Edit "
              "Measurements):\n"
              "1 skipped in the data (the Skip column of Edit Measurements, or Undo Skip): 1\n"
              "5 outside the Data Filter Criteria of the Configuration:\n"
              "   1 with |V| [mV] below 0 or above 1000: 12\n"
              "   4 with Rho [ohm*m] at or below 0 or above 100000: 3-5, 9\n"
              "2 with an electrode outside the file's electrodes 2 .. 47 (set in the panel): "
              "20-21");
    // The status bar's few words, whatever the share left out.
    EXPECT_EQ(left.Reasons(2, 47), "1 skipped, 5 outside the data filters (|V| [mV] 1, Rho "
                                   "[ohm*m] 4), 2 on electrodes outside 2 .. 47");
    EXPECT_EQ(LeftOutData().Reasons(2, 47), "");
}

} // namespace
} // namespace resivo
