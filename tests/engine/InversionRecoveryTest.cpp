#include "EngineRun.h"

#include "engine/Forward.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

namespace resivo::test
{
namespace
{

struct Recovery
{
    double blockMean = 0; ///< mean resistivity of the block's cells
    double farLowest = 0; ///< resistivity range of the model-region cells > 10 m away
    double farHighest = 0;
};

/// Cell resistivities of the run state against the block at x 19 .. 27 m, z 1 .. 3 m.
Recovery Measure(const RunState& s)
{
    Recovery r;
    r.farLowest = 1e300;
    r.farHighest = 0;
    double sum = 0;
    int count = 0;
    for (std::int32_t column = 1; column <= s.NX - 1; ++column)
    {
        for (std::int32_t row = 1; row <= s.NZ - 1; ++row)
        {
            const double rho = 1 / s.Conducibilita(CellNumber(s, row, column));
            if (column >= 48 && column <= 63 && row >= 2 && row <= 3)
            {
                sum += rho;
                ++count;
            }
            double x = 0;
            double z = 0;
            for (std::int32_t node :
                 {NumeroNodo(s, row, column), NumeroNodo(s, row + 1, column),
                  NumeroNodo(s, row, column + 1), NumeroNodo(s, row + 1, column + 1)})
            {
                x += s.XNodo(node) / 4;
                z += s.ZNodo(node) / 4;
            }
            // The model region: under the line, down to the exploration depth.
            const bool model = x > 0 && x < 47 && z < 8;
            const double dx = std::max({19 - x, 0.0, x - 27});
            const double dz = std::max({1 - z, 0.0, z - 3});
            if (model && std::hypot(dx, dz) > 10)
            {
                r.farLowest = std::min(r.farLowest, rho);
                r.farHighest = std::max(r.farHighest, rho);
            }
        }
    }
    r.blockMean = sum / count;
    return r;
}

/// The default mesh of 48 electrodes (F 8, no remotes), dipole-dipole a = 1, n = 1 .. 6, with
/// the data of a 10 ohm m block in cell columns 48 - 63 and cell rows 2 - 3 (under electrodes
/// 20 - 28, 1 - 3 m deep) in 100 ohm m, inverted with the direct solution (true) or the
/// iterative one (false).
class InversionRecoveryTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(InversionRecoveryTest, BlockIsRecovered)
{
    const bool full = GetParam();
    const ControlDescription d = SyntheticInversion(48, 8, 6, ModelRectangle{10, 48, 64, 2, 4});
    RecordedEngine run;
    run.engine->Full(full);
    const std::string path = ScratchPath(full ? "recovery_full.ctl" : "recovery_cg.ctl");
    WriteControlFile(path, d);
    const std::vector<std::string> log = run.Run(path);
    const RunState& s = run.engine->State();
    ASSERT_EQ(log.back(), "TempoFine");
    ASSERT_EQ(s.NumParametri, 1020);
    ASSERT_EQ(s.NumDati, 255);
    const Recovery r = Measure(s);
    // The values, for comparison with the planning estimates.
    std::cout << (full ? "direct" : "iterative") << ": chi2";
    for (double chi : run.events.chis)
    {
        std::cout << " " << chi;
    }
    std::cout << "; alpha";
    for (double alpha : run.events.alphas)
    {
        std::cout << " " << alpha;
    }
    std::cout << "; reweighting concluded " << s.RipesaturaConclusa << "; block mean "
              << r.blockMean << "; far cells " << r.farLowest << " .. " << r.farHighest << "\n";

    ASSERT_FALSE(run.events.chis.empty());
    EXPECT_LE(run.events.chis.size(), 10u);
    EXPECT_LT(run.events.chis.back(), 255);
    EXPECT_LT(r.blockMean, 40);
    EXPECT_GT(r.farLowest, 75);
    EXPECT_LT(r.farHighest, 125);
}

INSTANTIATE_TEST_SUITE_P(BothSolutions, InversionRecoveryTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Direct" : "Iterative"; });

} // namespace
} // namespace resivo::test
