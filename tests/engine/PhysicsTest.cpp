#include "EngineRun.h"
#include "HalfSpacePrototype.h"

#include "common/TextInput.h"
#include "engine/Parameters.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace resivo::test
{
namespace
{

/// A datum with the current electrode A at 18, and the apparent resistivity that a planning
/// prototype of the engine gave for it on the default mesh at 100 ohm m.
struct HalfSpaceCase
{
    const char* array;
    Datum datum;
    double prototype;
};

std::vector<HalfSpaceCase> HalfSpaceCases()
{
    std::vector<Datum> data;
    for (int n = 1; n <= 6; ++n)
    {
        data.push_back({19.0 + n, 20.0 + n, 18, 19});
    }
    for (int a : {1, 2, 3, 4, 10})
    {
        data.push_back({18.0 + a, 18.0 + 2 * a, 18, 18.0 + 3 * a});
    }
    for (int a : {1, 2})
    {
        data.push_back({18.0 + a, 50, 18, 49});
    }
    for (int n = 1; n <= 3; ++n)
    {
        data.push_back({18.0 + n, 19.0 + n, 18, 49});
    }
    std::vector<HalfSpaceCase> cases;
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        const char* array = i < 6    ? "dipole-dipole"
                            : i < 11 ? "Wenner"
                            : i < 13 ? "pole-pole"
                                     : "pole-dipole";
        cases.push_back({array, data[i], kHalfSpacePrototype[i]});
    }
    return cases;
}

/// The default mesh of 48 electrodes (F 8) with its remotes on node columns 2 and 112, as
/// a forward file at 100 ohm m.
ControlDescription DefaultForward()
{
    ControlDescription d;
    d.flagInversione = 0;
    d.leftRemoteColumn = 2;
    d.rightRemoteColumn = 112;
    return d;
}

/// The half-space forward file of the cases, also kept as the library's test fixture.
ControlDescription HalfSpaceForward()
{
    ControlDescription d = DefaultForward();
    for (const HalfSpaceCase& c : HalfSpaceCases())
    {
        d.data.push_back(c.datum);
        // A forward run reads no value: the file holds 0.0 there.
        d.data.back().value = 0;
    }
    return d;
}

TEST(PhysicsTest, LibraryFixtureIsTheHalfSpaceFile)
{
    const std::string path = ScratchPath("halfspace_fixture.ctl");
    WriteControlFile(path, HalfSpaceForward());
    EXPECT_EQ(ReadFileBytes(FixturePath(kHalfSpaceFixture).string()), ReadFileBytes(path));
}

TEST(PhysicsTest, HalfSpaceOnTheDefaultMeshGivesThePrototypeValues)
{
    const std::vector<HalfSpaceCase> cases = HalfSpaceCases();
    RecordedEngine run;
    run.Run(FixturePath(kHalfSpaceFixture).string());
    const RunState& s = run.engine->State();
    ASSERT_EQ(s.NX, 113);
    ASSERT_EQ(s.NZ, 14);
    ASSERT_EQ(s.NumDati, static_cast<std::int32_t>(cases.size()));
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        const HalfSpaceCase& c = cases[i - 1];
        const double rho = FattoreGeometrico(s, i) * s.RispostaModello(i);
        EXPECT_NEAR(rho, c.prototype, 0.001) << c.array << ", datum " << i;
        EXPECT_NEAR(rho, 100, 8) << c.array << ", datum " << i;
        EXPECT_EQ(s.StoriaRisposte(i, 0), s.RispostaModello(i));
    }
}

TEST(PhysicsTest, ResponsesAreReciprocalAndEdgesHoldTheirPotential)
{
    ControlDescription d = DefaultForward();
    // Electrodes 51, 52 and 53 on the left, right and bottom edges.
    d.extraElectrodes = {{1, 1}, {113, 1}, {60, 14}};
    const std::vector<HalfSpaceCase> cases = HalfSpaceCases();
    for (const HalfSpaceCase& c : cases)
    {
        d.data.push_back(c.datum);
        d.data.push_back(Datum{c.datum.a, c.datum.b, c.datum.m, c.datum.n});
    }
    d.data.push_back(Datum{20, 21, 18, 18});
    d.data.push_back(Datum{2, 40, 17, 17});
    // The potentials are the reference path's state: the fast path keeps none after a run.
    const auto run = RunDescription(d, "reciprocity.ctl", {EnginePath::Reference, 1});
    const RunState& s = run->engine->State();
    ASSERT_EQ(s.NumDati, static_cast<std::int32_t>(2 * cases.size() + 2));
    for (std::int32_t i = 1; i < 2 * static_cast<std::int32_t>(cases.size()); i += 2)
    {
        const double r = s.RispostaModello(i);
        EXPECT_LT(std::abs(s.RispostaModello(i + 1) - r), 1e-12 * std::abs(r)) << "datum " << i;
    }
    EXPECT_EQ(s.RispostaModello(s.NumDati - 1), 0);
    EXPECT_EQ(s.RispostaModello(s.NumDati), 0);

    // Potentials of the last wavenumber at each electrode's own node.
    const auto own = [&](int t) { return s.Potenziali(t, s.NodoElettrodo(t)); };
    const double interior = own(18);
    ASSERT_GT(interior, 0);
    for (int t : {51, 52, 53})
    {
        EXPECT_LT(std::abs(own(t)), 1e-8 * interior) << "electrode " << t;
    }
}

TEST(PhysicsTest, TwoLayerEarthFollowsTheImageSeries)
{
    ControlDescription d;
    d.flagInversione = 0;
    // 10 ohm m in cell rows 1 and 2 (2 m), 100 ohm m below.
    d.start = ModelBlock::Uniform(100, {ModelRectangle{10, 1, 113, 1, 3}});
    for (int a = 1; a <= 10; ++a)
    {
        d.data.push_back(Datum{18.0 + a, 18.0 + 2 * a, 18, 18.0 + 3 * a});
    }
    const auto run = RunDescription(d, "twolayer.ctl");
    const RunState& s = run->engine->State();
    ASSERT_EQ(s.NumDati, 10);

    const double rho1 = 10;
    const double k = 9.0 / 11.0;
    const double h = 2;
    const auto imageSeries = [&](double a)
    {
        double sum = 0;
        for (int n = 1; n <= 400; ++n)
        {
            const double t = 2 * n * h / a;
            sum += std::pow(k, n) * (1 / std::sqrt(1 + t * t) - 1 / std::sqrt(4 + t * t));
        }
        return rho1 * (1 + 4 * sum);
    };
    const std::vector<std::pair<int, double>> prototype = {
        {1, 11.2194}, {2, 13.8641}, {3, 18.0575}, {10, 42.7292}};
    for (int a = 1; a <= 10; ++a)
    {
        const double rho = FattoreGeometrico(s, a) * s.RispostaModello(a);
        if (a >= 2)
        {
            EXPECT_NEAR(rho, imageSeries(a), 0.015 * imageSeries(a)) << "a = " << a;
        }
        for (const auto& [spacing, value] : prototype)
        {
            if (spacing == a)
            {
                EXPECT_NEAR(rho, value, 0.001) << "a = " << a;
            }
        }
    }
    EXPECT_NEAR(imageSeries(1), 10.7242, 1e-4);
    EXPECT_NEAR(imageSeries(10), 43.2752, 1e-4);
}

} // namespace
} // namespace resivo::test
