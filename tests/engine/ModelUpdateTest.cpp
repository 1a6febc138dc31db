#include "engine/ModelUpdate.h"
#include "engine/BoundedCoordinates.h"
#include "engine/Sensitivities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace resivo
{
namespace
{

TEST(ModelUpdateTest, ParabolicStepFromTheObjectivesAtZeroHalfAndOne)
{
    struct Case
    {
        double f0, fh, f1;
        double step;
        const char* why;
    };
    const Case cases[] = {
        {10, 10, 10, 4, "collinear, no decrease"},
        {10, 9, 8, 2, "collinear, decrease"},
        {10, 6, 4, 1.25, "vertex"},
        {10, 10.5, 12, 0.25, "vertex at or below 0, full step worse"},
        {10, 9.5, 8.5, 2, "vertex at or below 0, full step better"},
        {10, 7.25, 5, 2, "vertex beyond 2, full step better"},
        {10, 12.75, 15, 0.25, "vertex beyond 2, full step worse"},
        {2.5e-5, 0.245025, 0.990025, 0.01, "vertex at 0.005"},
    };
    for (const Case& c : cases)
    {
        RunState s;
        s.StoriaMisfit(1) = c.f0;
        s.StoriaMisfit(2) = c.f1;
        s.StoriaMisfit(3) = c.fh;
        s.LunghezzePasso(1) = 1;
        PassoParabolico(s);
        EXPECT_DOUBLE_EQ(s.LunghezzePasso(3), c.step) << c.why;
    }
}

// A step moves each parameter by at most a factor of 100 either way, never above 1e15, and,
// in a plain loop where limits are set, never beyond them.
TEST(ModelUpdateTest, StepMovesTheLogarithmWithinLimits)
{
    RunState s;
    s.NumParametri = 5;
    s.Parametri.Redim(1, 5);
    s.ParametriPrecedenti.Redim(1, 5);
    s.Soluzione.Redim(1, 5);
    const double previous[] = {0.01, 2, 1e14, 0.5, 1};
    const double solution[] = {100, -100, 3, 0.4, 2};
    for (int p = 1; p <= 5; ++p)
    {
        s.ParametriPrecedenti(p) = previous[p - 1];
        s.Soluzione(p) = solution[p - 1];
    }
    s.IndicePasso = 2;
    s.LunghezzePasso(1) = 7;
    s.LunghezzePasso(2) = 1;
    ApplicaPasso(s);
    EXPECT_NEAR(s.Parametri(1), 100 * 0.01, 1e-12);
    EXPECT_NEAR(s.Parametri(2), 2 / 100.0, 1e-14);
    EXPECT_EQ(s.Parametri(3), 1e15); // e^3 x 1e14 is cut
    EXPECT_EQ(s.Parametri(4), std::exp(0.4) * 0.5);
    EXPECT_EQ(s.Parametri(5), std::exp(2.0));

    // Limits of the data's range: the fifth block may not go above 4, the first below 0.5.
    s.PlainLoop = true;
    s.ParametriMinimi.Redim(1, 5);
    s.ParametriMassimi.Redim(1, 5);
    for (int p = 1; p <= 5; ++p)
    {
        s.ParametriMinimi(p) = 1e-300;
        s.ParametriMassimi(p) = 1e300;
    }
    s.ParametriMassimi(5) = 4;
    s.Soluzione(1) = -5;
    s.ParametriMinimi(1) = 0.005;
    ApplicaPasso(s);
    EXPECT_EQ(s.Parametri(5), 4);
    EXPECT_EQ(s.Parametri(1), 0.005);
    EXPECT_EQ(s.Parametri(4), std::exp(0.4) * 0.5);
}

// The bounded coordinate u = ln((x - a) / (b - x)) and its inverse: every u stands for a value
// strictly within the limits, u and x go back and forth, and dx/du is what a small change
// of u does.
TEST(ModelUpdateTest, BoundedCoordinatesKeepEveryValueWithinItsLimits)
{
    struct Case
    {
        double x, a, b;
    };
    for (const Case& c : {Case{0, -1, 1}, Case{2.5, 0, 3}, Case{-4.6, -4.61, 2.3},
                          Case{1e-3, -0.05, 10}, Case{9.9, -0.05, 10}})
    {
        const double u = BoundedCoordinate(c.x, c.a, c.b);
        EXPECT_NEAR(FromBoundedCoordinate(u, c.a, c.b), c.x, 1e-12 * (c.b - c.a)) << c.x;
        const double h = 1e-6;
        const double slope =
            (FromBoundedCoordinate(u + h, c.a, c.b) - FromBoundedCoordinate(u - h, c.a, c.b)) /
            (2 * h);
        EXPECT_NEAR(BoundedScale(c.x, c.a, c.b), slope, 1e-6 * (c.b - c.a)) << c.x;
        // Strictly within for any step of up to 20; at most at a limit, as doubles round, for
        // any step at all.
        for (double step : {-20.0, -5.0, 5.0, 20.0})
        {
            const double moved = FromBoundedCoordinate(u + step, c.a, c.b);
            EXPECT_TRUE(moved > c.a && moved < c.b) << c.x << " + " << step;
        }
        for (double step : {-1e9, 1e9})
        {
            const double moved = FromBoundedCoordinate(u + step, c.a, c.b);
            EXPECT_TRUE(moved >= c.a && moved <= c.b) << c.x << " + " << step;
        }
    }
    EXPECT_EQ(BoundedCoordinate(-2, -1, 1), -kLargestCoordinate);
    EXPECT_EQ(BoundedCoordinate(1, -1, 1), kLargestCoordinate);
}

// With limits set (and no plain loop), the solution is the change of each block's bounded
// coordinate: however long, a step leaves `Parametri` within its limits.
TEST(ModelUpdateTest, StepOfABoundedCoordinateStaysWithinTheLimits)
{
    RunState s;
    s.NumParametri = 3;
    s.Parametri.Redim(1, 3);
    s.ParametriPrecedenti.Redim(1, 3);
    s.Soluzione.Redim(1, 3);
    s.ParametriMinimi.Redim(1, 3);
    s.ParametriMassimi.Redim(1, 3);
    for (int p = 1; p <= 3; ++p)
    {
        s.ParametriPrecedenti(p) = 1;
        s.ParametriMinimi(p) = 0.1;
        s.ParametriMassimi(p) = 10;
    }
    s.Soluzione(1) = 1000;
    s.Soluzione(2) = -1000;
    s.Soluzione(3) = 0.3;
    s.IndicePasso = 1;
    s.LunghezzePasso(1) = 1;
    ApplicaPasso(s);
    const double a = std::log(0.1);
    const double b = std::log(10.0);
    EXPECT_LE(s.Parametri(1), 10);
    EXPECT_GT(s.Parametri(1), 9.99);
    EXPECT_GE(s.Parametri(2), 0.1);
    EXPECT_LT(s.Parametri(2), 0.1001);
    EXPECT_NEAR(std::log(s.Parametri(3)), FromBoundedCoordinate(0.3, a, b), 1e-12);
}

/// One block, one datum with weight 1 and value 1, no roughness (Alfa 0): the forward gives
/// ln `Parametri`(1) while the Jacobian the update solves with is `slope`, so that the full
/// step lands where the test wants it.
RunState OneBlock(double slope, double lambda)
{
    RunState s;
    s.NumDati = 1;
    s.NumParametri = 1;
    s.ColonneParametri = 1;
    s.RigheParametri = 1;
    s.TipoRugosita = 2;
    s.Full = -1;
    s.Alfa = 0;
    s.Smorzamento = lambda;
    AllocateInversionArrays(s);
    s.Parametri.Redim(1, 1);
    s.ParametriPrecedenti.Redim(1, 1);
    s.PesiOrizzontali.Redim(1, 1);
    s.PesiVerticali.Redim(1, 1);
    s.Parametri(1) = 1;
    s.ParametriPrecedenti(1) = 1;
    s.Dati.Redim(1, 1);
    s.Pesi.Redim(1, 1);
    s.RispostaModello.Redim(1, 1);
    s.RispostaCalcolata.Redim(1, 1);
    s.StoriaRisposte.Redim(1, 1, 0, 20);
    s.ContatoreIterazioni = 1;
    s.Dati(1) = 1;
    s.Pesi(1) = 1;
    s.Jacobiano(1, 1) = slope;
    MatriceNormale(s, s.Dati, s.RispostaModello, s.Pesi);
    return s;
}

/// A stand-in forward calculation: response(ln `Parametri`(1)), counted.
ForwardCalculation Scripted(std::function<double(double)> response, int& calls)
{
    return [response, &calls](RunState& s)
    {
        ++calls;
        s.RispostaCalcolata(1) = response(std::log(s.Parametri(1)));
        s.RispostaModello(1) = s.RispostaCalcolata(1);
        s.StoriaRisposte(1, s.ContatoreIterazioni) = s.RispostaCalcolata(1);
    };
}

TEST(ModelUpdateTest, MarquardtTermFollowsTheFullStep)
{
    struct Case
    {
        const char* name;
        double slope;  // of the Jacobian; the true slope is 1
        double lambda; // before the update
        double after;  // after it
        double kept;   // solution kept for the half and parabolic steps
    };
    const Case cases[] = {
        // Step 1/2 lowers the objective; the step 1/1.1 with lambda / 10 lowers it further.
        {"lower, re-solved step kept", 1, 1, 0.1, 1 / 1.1},
        // Step 1 fits exactly; the step 2/1.1 with lambda / 10 overshoots and is dropped.
        {"lower, re-solved step dropped", 0.5, 0.25, 0.25, 1},
        // Step -1 (wrong sign) raises the objective; lambda x 10 gives the smaller step -1/5.5.
        {"raise", -0.5, 0.25, 2.5, -0.5 / 2.75},
    };
    for (const Case& c : cases)
    {
        RunState s = OneBlock(c.slope, c.lambda);
        int calls = 0;
        AggiornaModello(s, Scripted([](double u) { return u; }, calls));
        EXPECT_EQ(calls, 4) << c.name;
        EXPECT_NEAR(s.Smorzamento, c.after, 1e-15) << c.name;
        EXPECT_NEAR(s.Soluzione(1), c.kept, 1e-15) << c.name;
        // The response of the current model is that of the kept model.
        EXPECT_EQ(s.RispostaModello(1), std::log(s.Parametri(1))) << c.name;
        EXPECT_EQ(s.StoriaRisposte(1, 1), s.RispostaModello(1)) << c.name;
        EXPECT_EQ(s.ParametriPrecedenti(1), s.Parametri(1)) << c.name;
        EXPECT_EQ(s.StoriaMisfit(2), 1) << c.name; // the objective the update started from
        EXPECT_NEAR(s.StoriaMisfit(5), std::pow(1 - std::log(s.Parametri(1)), 2), 1e-15) << c.name;
    }
}

TEST(ModelUpdateTest, ParabolicStepIsKeptOnlyWhenItBeatsBoth)
{
    // The objective at each step length along the solution (which is 1 here: slope 1,
    // lambda 0), scripted as the squared response of datum 1 against 0.
    struct Case
    {
        const char* name;
        double fh, f1, parabolic; // at 1/2, 1 and the vertex
        double vertex;            // the parabolic step of f0 = 10, fh, f1
        int chosen;               // `IndicePasso`
    };
    const Case cases[] = {
        {"below both", 6, 4, 3, 1.25, 3},
        {"tie with the full step", 6, 4, 4, 1.25, 1},
        {"tie with the half step", 4, 6, 4, 0.625, 2},
        {"flat", 10, 10, 10, 4, 1},
    };
    for (const Case& c : cases)
    {
        RunState s = OneBlock(1, 0);
        s.Dati(1) = 0;
        s.Jacobiano(1, 1) = 1;
        // Gradient -1 x (0 - 1): the solution is a step of 1 whatever the data.
        s.Gradiente(1) = 1;
        s.RispostaModello(1) = std::sqrt(10.0);
        const std::map<double, double> objective = {
            {0, 10}, {0.5, c.fh}, {1, c.f1}, {c.vertex, c.parabolic}};
        const auto response = [&](double u)
        {
            for (const auto& [step, value] : objective)
            {
                if (std::abs(u - step) < 1e-9)
                {
                    return std::sqrt(value);
                }
            }
            ADD_FAILURE() << "no objective scripted at step " << u;
            return 0.0;
        };
        int calls = 0;
        AggiornaModello(s, Scripted(response, calls));
        EXPECT_DOUBLE_EQ(s.LunghezzePasso(3), c.vertex) << c.name;
        EXPECT_EQ(s.IndicePasso, c.chosen) << c.name;
        const double length = c.chosen == 1 ? 1 : (c.chosen == 2 ? 0.5 : c.vertex);
        EXPECT_NEAR(std::log(s.Parametri(1)), length, 1e-15) << c.name;
        EXPECT_DOUBLE_EQ(s.LunghezzePasso(1), length) << c.name;
        EXPECT_DOUBLE_EQ(s.StoriaMisfit(1), objective.at(length)) << c.name;
        EXPECT_DOUBLE_EQ(s.StoriaMisfit(5), objective.at(length)) << c.name;
        EXPECT_EQ(s.RispostaModello(1), response(std::log(s.Parametri(1)))) << c.name;
    }
}

} // namespace
} // namespace resivo
