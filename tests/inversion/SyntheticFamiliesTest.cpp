// Families of bodies in 100 ohm m under a 96-electrode dipole-dipole line (the truth cases'
// line and block, x 90 - 100 m, z 3 - 8 m): a resistor of 10 and of 100 times the host, a
// conductor of 20 and of 100 times, each under three draws of 1 % noise stated as 1 %,
// inverted with the control file the window writes with its defaults. Each run keeps its model
// within ten times the data's apparent resistivities, ends no more than a tenth above the best
// fit the control file's loop alone reaches within them, and fits as the family allows; and
// what a run finds (its fit, the body's resistivity) does not depend on the noise draw beyond
// what the data allow.
#include "InversionFixtures.h"
#include "RunWatch.h"
#include "SyntheticLines.h"

#include "engine/Inversione2D.h"
#include "engine/RunState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

struct Family
{
    const char* name;
    double value;     ///< the body's resistivity [ohm m]
    double fitAtMost; ///< chi-squared per datum that ten iterations reach at most
};

void PrintTo(const Family& f, std::ostream* out)
{
    *out << f.name;
}

/// What one draw gave: its fit, the share of its cells beyond ten times the data, and the
/// geometric mean resistivity of the cells whose centres lie in the body.
struct Draw
{
    double fit = 0;
    double beyond = 0;
    double body = 0;
};

Draw InvertDraw(const Family& f, std::uint32_t seed)
{
    Draw d;
    WriterHarness h;
    const std::string made = SyntheticLine(h, {Valued(kBlock, f.value)}, {}, 0.01, 0, seed);
    EXPECT_EQ(made, "");
    if (!made.empty())
    {
        return d;
    }
    const auto [lowest, highest] = ApparentRange(h.ds);
    TempFolder folder;
    h.ds.CartellaDati = folder.Path().string() + "/";
    h.ds.RadiceFile = "line";
    h.ConfirmWith([](PanelControls& c) { c.ErrCTxt = "0.01"; });
    h.writer.CreaCtlArray();
    EXPECT_TRUE(h.writer.Written());
    const std::string ctl = (folder.Path() / "line.CTL").string();

    double best = 0;
    int at = 0;
    {
        Inversione2D plain;
        RunWatch watch(plain, lowest, highest);
        EngineOptions options;
        options.plainLoop = true;
        plain.SetEngineOptions(options);
        plain.SetEvents(&watch);
        plain.CTLfile(ctl);
        plain.IMAfile((folder.Path() / "plain.IMA").string());
        plain.Modeling2D();
        std::tie(best, at) = watch.BestWithinTenTimes();
    }

    Inversione2D engine;
    RunWatch watch(engine, lowest, highest);
    engine.SetEvents(&watch);
    engine.CTLfile(ctl);
    engine.IMAfile((folder.Path() / "line.IMA").string());
    engine.Modeling2D();
    EXPECT_EQ(watch.Failure, "");
    if (engine.Fits().empty())
    {
        ADD_FAILURE() << "no fit";
        return d;
    }
    d.fit = engine.Fits()[0].PerDatum();
    d.beyond = FinalRange(engine.State(), lowest, highest).beyond;
    double logSum = 0;
    int count = 0;
    for (const Cell& c : FinalCells(engine.State()))
    {
        if (c.x >= 90 && c.x <= 100 && c.z >= 3 && c.z <= 8)
        {
            logSum += std::log(c.rho);
            ++count;
        }
    }
    EXPECT_GT(count, 0);
    d.body = count > 0 ? std::exp(logSum / count) : 0;
    std::cout << f.name << ", seed " << seed << ": " << FitNote(engine.Fits()) << ", body "
              << d.body << " ohm m, " << d.beyond << " % of cells beyond 10x; the loop alone's "
              << "best within 10x " << best << " (iteration " << at << ")\n";
    if (at > 0)
    {
        EXPECT_LE(d.fit, 1.1 * best);
    }
    return d;
}

class SyntheticFamiliesTest : public ::testing::TestWithParam<Family>
{
};

TEST_P(SyntheticFamiliesTest, EveryNoiseDrawEndsWhereTheDataSay)
{
    const Family& f = GetParam();
    std::vector<Draw> draws;
    for (std::uint32_t k = 0; k < 3; ++k)
    {
        draws.push_back(InvertDraw(f, kTruthSeed + 7919u * k));
        if (HasFailure())
        {
            return;
        }
    }
    double fitLow = 1e300;
    double fitHigh = 0;
    double bodyLow = 1e300;
    double bodyHigh = 0;
    for (const Draw& d : draws)
    {
        EXPECT_LE(d.beyond, 1.0);
        EXPECT_LE(d.fit, f.fitAtMost);
        fitLow = std::min(fitLow, d.fit);
        fitHigh = std::max(fitHigh, d.fit);
        bodyLow = std::min(bodyLow, d.body);
        bodyHigh = std::max(bodyHigh, d.body);
    }
    // Draws of the same noise give fits and bodies alike.
    EXPECT_LE(fitHigh / fitLow, 1.25);
    EXPECT_LE(bodyHigh / bodyLow, 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, SyntheticFamiliesTest,
    ::testing::Values(Family{"resistor_10x", 1000, 1.1}, Family{"resistor_100x", 10000, 1.1},
                      Family{"conductor_20x", 5, 1.1}, Family{"conductor_100x", 1, 2.0}),
    [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

} // namespace
} // namespace resivo::test
