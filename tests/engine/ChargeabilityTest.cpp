/*
 * Checks how cell chargeabilities become the response RispostaIP. Two tests prepare a RunState,
 * set chargeabilities or settings in it and call CalcoloDiretto; PreparaIP then negates the
 * Jacobian of that forward run and puts the IP settings in place of the ordinary ones. A third
 * test takes the whole path from a written control file through the engine's run. The steps share
 * one RunState, so flags and cell values must be set before the forward run that uses them.
 */
#include "EngineRun.h"

#include "engine/Forward.h"
#include "engine/ModelUpdate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace resivo::test
{
namespace
{

/// 12 electrodes, F 4 (180 blocks over every cell), 24 dipole-dipole data; 100 ohm m with a
/// 10 ohm m body.
ControlDescription TwelveElectrodes()
{
    ControlDescription d;
    d.electrodes = 12;
    d.celleZPrimoPiano = 4;
    d.profonditaEsplorazione = 4;
    d.iterazioniIP = 1;
    // The bounds are node columns 18 to 24 and node rows 2 to 3, so the body fills cell columns 18
    // to 23 of cell row 2.
    d.start = ModelBlock::Uniform(100, {ModelRectangle{10, 18, 24, 2, 3}});
    d.data = DipoleDipole(12, 3);
    return d;
}

/// Sets every cell's chargeability to that of its block, as `chargeability` gives it.
template <class PerBlock> void ChargeBlocks(RunState& s, PerBlock chargeability)
{
    std::int32_t covered = 0;
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        ForEachCellOfBlock(s, p,
                           [&](std::int32_t cell)
                           {
                               s.CaricabilitaIniziale(cell) = chargeability(p);
                               ++covered;
                           });
    }
    // A failed ASSERT returns from this helper only; the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(covered, s.NumCelle) << "the blocks must cover every cell";
}

TEST(ChargeabilityTest, ResponseIsLinearInTheChargeabilityAndMatchesTheNegatedJacobian)
{
    RunState s = PreparedInversion(TwelveElectrodes(), "chargeability.ctl");
    ASSERT_EQ(s.NumParametri, 180);
    ASSERT_EQ(s.NumDati, 24);
    s.FlagSensibilita = 1;
    s.FlagRispostaIP = 1;

    // A uniform chargeability m lowers every conductivity by the factor 1 - m to first order,
    // which raises each response by m R.
    ChargeBlocks(s, [](std::int32_t) { return 0.05; });
    CalcoloDiretto(s);
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        const double R = s.RispostaModello(i);
        // For R = 100 the expected response is 5 and the tolerance 5e-9; std::abs keeps the
        // tolerance positive where R is negative.
        EXPECT_NEAR(s.RispostaIP(i), 0.05 * R, 1e-9 * std::abs(0.05 * R)) << "datum " << i;
    }

    // Chargeabilities that differ from block to block: the negated Jacobian gives the response.
    const auto perBlock = [](std::int32_t p) { return 0.01 * (p % 7 + 1); };
    ChargeBlocks(s, perBlock);
    CalcoloDiretto(s);
    PreparaIP(s);
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        double sum = 0;
        // Terms of opposite sign can cancel, so the tolerance scales with the sum of magnitudes;
        // scaled with the sum itself it could fall below rounding error.
        double size = 0;
        for (std::int32_t p = 1; p <= s.NumParametri; ++p)
        {
            sum += perBlock(p) * s.Jacobiano(i, p);
            size += std::abs(perBlock(p) * s.Jacobiano(i, p));
        }
        EXPECT_NEAR(sum, s.RispostaIP(i), 1e-9 * size) << "datum " << i;
    }

    // No chargeability, no response.
    ChargeBlocks(s, [](std::int32_t) { return 0.0; });
    CalcoloDiretto(s);
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        EXPECT_EQ(s.RispostaIP(i), 0) << "datum " << i;
    }
}

TEST(ChargeabilityTest, PreparaIPSwitchesToTheChargeabilitySettings)
{
    RunState s = PreparedInversion(TwelveElectrodes(), "prepara_ip.ctl");
    s.FlagSensibilita = 1;
    CalcoloDiretto(s);
    // J has to keep the values from before PreparaIP, which negates Jacobiano in place.
    const JacobianMatrix J = s.Jacobiano;
    s.AlfaIP = 3;
    s.AlfaMinimoIP = 0.25;
    s.ProveOccamIP = 7;
    s.TolleranzaOccamIP = 0.125;
    // Nonzero beforehand, so that the 0 expected below shows a change made by PreparaIP.
    s.Smorzamento = 11;
    PreparaIP(s);
    EXPECT_EQ(s.Alfa, 3);
    EXPECT_EQ(s.AlfaMinimo, 0.25);
    EXPECT_EQ(s.ProveOccam, 7);
    EXPECT_EQ(s.TolleranzaOccam, 0.125);
    EXPECT_EQ(s.Smorzamento, 0);
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        for (std::int32_t i = 1; i <= s.NumDati; ++i)
        {
            ASSERT_EQ(s.Jacobiano(i, p), -J(i, p)) << "datum " << i << ", block " << p;
        }
    }
}

TEST(ChargeabilityTest, ForwardRunBuildsTheChargeabilityResponse)
{
    ControlDescription d = TwelveElectrodes();
    d.flagInversione = 0;
    d.chargeability = ModelBlock::Uniform(0.05);
    RecordedEngine run;
    const std::string ima = ScratchPath("forward_ip.ima");
    // A file left by an earlier run would fail the last check, which expects a forward run to
    // write none.
    std::filesystem::remove(ima);
    run.engine->IMAfile(ima);
    const std::string path = ScratchPath("forward_ip.ctl");
    WriteControlFile(path, d);
    EXPECT_EQ(run.Run(path).back(), "TempoFine");
    const RunState& s = run.engine->State();
    ASSERT_EQ(s.FlagRispostaIP, 1);
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        const double R = s.RispostaModello(i);
        EXPECT_NEAR(s.RispostaIP(i), 0.05 * R, 1e-9 * std::abs(0.05 * R)) << "datum " << i;
    }
    EXPECT_FALSE(std::filesystem::exists(ima));
}

} // namespace
} // namespace resivo::test
