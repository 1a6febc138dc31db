#include "dataset/ArrayGeometry.h"

#include "common/Error.h"
#include "dataset/ArrayTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace resivo
{
namespace
{

constexpr double kTwoPi = 6.28318530717958;

const FattoriProfondita& Tables()
{
    static const FattoriProfondita tables = []
    {
        FattoriProfondita t;
        ImpostaValoriArray(t);
        return t;
    }();
    return tables;
}

struct Quad
{
    std::int16_t a, b, m, n;
};

TEST(ArrayGeometryTest, RecognisesTheArrayTypes)
{
    struct Case
    {
        Quad q;
        std::int16_t code;
    };
    const std::vector<Case> cases = {
        {{1, 4, 2, 3}, kArrayWenner},
        {{1, 6, 3, 4}, kArrayWennerSchlumberger},
        {{1, 2, 3, 4}, kArrayDipoleDipole},
        {{3, 4, 1, 2}, kArrayDipoleDipole},
        {{1, 8, 2, 3}, kArrayNestedDipoles},
        {{5, 0, 6, 7}, kArrayPoleDipole},
        {{0, 5, 6, 7}, kArrayPoleDipole},
        {{5, 0, 6, 0}, kArrayPolePole},
        {{1, 2, 3, 0}, kArrayGeneral},
        {{0, 0, 0, 0}, kArrayGeneral},
        // Remote numbers are not absent: callers map -1000 to 0 first.
        {{5, -1000, 6, -1000}, kArrayNestedDipoles},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RiconosciArray(c.q.a, c.q.b, c.q.m, c.q.n), c.code)
            << c.q.a << " " << c.q.b << " " << c.q.m << " " << c.q.n;
    }
}

// The spread a quadrupole gives its data set is its normal twin's: a quadrupole written with its
// pairs in ascending order and measured the normal way keeps the value its array type gives
// it; one measured as a reciprocal (current pair inside the potential pair, or the pairs
// exchanged) or written with a pair the other way round gets the value of its twin.
TEST(ArrayGeometryTest, QuadrupoleSpreadIsItsNormalTwins)
{
    struct Case
    {
        Quad q;
        std::optional<std::int16_t> spread;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{10, 40, 20, 30}, 30, "Wenner, A M N B"},
        {{20, 30, 10, 40}, 30, "Wenner measured as a reciprocal, M A B N"},
        {{40, 10, 30, 20}, 30, "Wenner written B before A and N before M"},
        {{10, 70, 35, 45}, 60, "Wenner-Schlumberger"},
        {{35, 45, 10, 70}, 60, "Wenner-Schlumberger reciprocal"},
        {{45, 35, 70, 10}, 60, "Wenner-Schlumberger reciprocal, each pair reversed"},
        {{10, 80, 20, 30}, 70, "nested dipoles"},
        {{20, 30, 10, 80}, 70, "nested dipoles reciprocal"},
        {{1, 2, 7, 8}, 5, "dipole-dipole A B M N"},
        {{2, 1, 7, 8}, 5, "dipole-dipole written B before A"},
        {{7, 8, 1, 2}, 5, "dipole-dipole with the potential pair first (its reciprocal)"},
        {{8, 7, 2, 1}, 5, "dipole-dipole reciprocal, each pair reversed"},
        {{5, 0, 6, 7}, 7, "pole-dipole, the remote in B"},
        {{0, 5, 6, 7}, 2, "pole-dipole, the remote in A"},
        {{6, 7, 5, 0}, 7, "pole-dipole measured as a reciprocal (a general geometry)"},
        {{5, 0, 9, 0}, 4, "pole-pole"},
        {{9, 0, 5, 0}, 4, "pole-pole, current right of potential"},
        {{1, 2, 3, 0}, 2, "a current dipole and a potential pole: a pole-dipole's reciprocal"},
        {{1, 3, 2, 4}, std::nullopt, "a general geometry"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QuadrupoleSpread(c.q.a, c.q.b, c.q.m, c.q.n), c.spread) << c.what;
    }
}

TEST(ArrayGeometryTest, DipoleLengthAndLevel)
{
    EXPECT_EQ(LunghezzaDipolo(5, 5, 5, 5, kArrayGeneral), 1);
    EXPECT_EQ(LunghezzaDipolo(1, 3, 7, 9, kArrayDipoleDipole), 2);
    EXPECT_EQ(LunghezzaDipolo(1, 0, 3, 0, kArrayPolePole), 2);
    EXPECT_EQ(LunghezzaDipolo(1, 8, 4, 5, kArrayWennerSchlumberger), 1);

    EXPECT_EQ(LivelloN(1, 2, 5, 6, kArrayDipoleDipole), 3.0f);
    EXPECT_EQ(LivelloN(1, 8, 4, 5, kArrayWennerSchlumberger), 3.0f);
    EXPECT_EQ(LivelloN(1, 4, 2, 3, kArrayWenner), 1.0f);
    EXPECT_EQ(LivelloN(1, 0, 4, 5, kArrayPoleDipole), 3.0f);
    EXPECT_EQ(LivelloN(0, 9, 6, 5, kArrayPoleDipole), 4.0f);
    EXPECT_EQ(LivelloN(1, 9, 2, 3, kArrayNestedDipoles), 1.5f);
    EXPECT_FLOAT_EQ(LivelloN(1, 9, 6, 7, kArrayNestedDipoles), 2.3f);
    EXPECT_EQ(LivelloN(1, 2, 4, 5, kArrayGeneral), 2.0f);

    for (const auto& [q, code] :
         std::vector<std::pair<Quad, std::int16_t>>{{{1, 1, 5, 6}, kArrayDipoleDipole},
                                                    {{1, 8, 4, 4}, kArrayWennerSchlumberger},
                                                    {{1, 8, 4, 4}, kArrayNestedDipoles}})
    {
        try
        {
            LivelloN(q.a, q.b, q.m, q.n, code);
            FAIL() << code;
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::DivisionByZero);
        }
    }
}

TEST(ArrayGeometryTest, DepthFactors)
{
    const FattoriProfondita& t = Tables();
    EXPECT_EQ(FattoreProfondita(kArrayPolePole, 3, t), 0.87f);
    EXPECT_EQ(FattoreProfondita(kArrayWenner, 3, t), 0.52f);
    EXPECT_EQ(FattoreProfondita(kArrayGeneral, 3, t), 1.0f);
    EXPECT_EQ(FattoreProfondita(4, 3, t), 1.0f);
    EXPECT_EQ(FattoreProfondita(kArrayDipoleDipole, 3, t), 0.962f);
    EXPECT_EQ(FattoreProfondita(kArrayPoleDipole, 3, t), 1.32f);
    EXPECT_EQ(FattoreProfondita(kArrayNestedDipoles, 17, t), 6.66f);
    EXPECT_FLOAT_EQ(FattoreProfondita(kArrayDipoleDipole, 2.5f, t), (0.697f + 0.962f) / 2);
    EXPECT_EQ(FattoreProfondita(kArrayDipoleDipole, 200, t), 50.25f);
    // Beyond the tables the slope of 0.25 a level goes on.
    EXPECT_EQ(FattoreProfondita(kArrayDipoleDipole, 200.5f, t), 50.375f);
    EXPECT_EQ(FattoreProfondita(kArrayDipoleDipole, 250, t), 62.75f);
    EXPECT_EQ(FattoreProfondita(kArrayWennerSchlumberger, 202, t), 53.0f);
    try
    {
        FattoreProfondita(kArrayDipoleDipole, -0.5f, t);
        FAIL();
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::SubscriptOutOfRange);
        // The level is written by the number rules, whatever the locale.
        EXPECT_EQ(e.Description(), "depth-factor level -0.5 below 0");
    }
    EXPECT_THROW(FattoreProfondita(kArrayPoleDipole, INFINITY, t), RuntimeError);

    // A zero entry is replaced by entry 1 of the same table.
    FattoriProfondita zeroAtTwo = t;
    zeroAtTwo.FattoriProfonditaPD(2) = 0.0f;
    EXPECT_EQ(FattoreProfondita(kArrayPoleDipole, 2, zeroAtTwo), 0.52f);
}

TEST(ArrayGeometryTest, PseudoDepthAndAbscissa)
{
    const FattoriProfondita& t = Tables();
    EXPECT_EQ(ProfonditaPseudo(kArrayDipoleDipole, 1, 3, 2, t), 1.924f);
    EXPECT_EQ(ProfonditaPseudo(kArrayWenner, 2, 1, 5, t), 2 * 5 * 0.52f);
    EXPECT_EQ(ProfonditaPseudo(kArrayGeneral, 2, 3, 5, t), 7.5f);

    struct Case
    {
        Quad q;
        std::int16_t code;
        float x;
    };
    const std::vector<Case> cases = {
        {{1, 2, 5, 6}, kArrayDipoleDipole, 5.0f},
        {{1, 0, 2, 0}, kArrayPolePole, 1.0f},
        {{1, 0, 3, 4}, kArrayPoleDipole, 2.5f},
        {{0, 1, 3, 4}, kArrayPoleDipole, 2.5f},
        {{1, 4, 2, 3}, kArrayWenner, 3.0f},
        {{1, 8, 4, 5}, kArrayWennerSchlumberger, 7.0f},
        // Whole-number division: (1 + 2 + 3 + 5) \ 4 = 2.
        {{1, 2, 3, 5}, kArrayGeneral, 2.0f},
    };
    for (const Case& c : cases)
    {
        DatiQuadripolo q;
        q.A = c.q.a;
        q.B = c.q.b;
        q.M = c.q.m;
        q.N = c.q.n;
        EXPECT_EQ(PosizioneXPseudo(q, 2.0f, c.code), c.x) << c.code;
    }
}

DatiElettrodo At(std::int16_t number, double x, float z = 0.0f)
{
    DatiElettrodo e;
    e.Numero = number;
    e.X = x;
    e.Z = z;
    return e;
}

TEST(ArrayGeometryTest, GeometricFactorsFromPositions)
{
    const DatiElettrodo none;
    // Pole-pole one metre apart.
    EXPECT_FLOAT_EQ(FattoreGeometricoSuperficie(At(1, 0), none, At(2, 1), none), kTwoPi);
    // Wenner of step 5.
    const DatiElettrodo a = At(1, 0), m = At(2, 5), n = At(3, 10), b = At(4, 15);
    EXPECT_NEAR(FattoreGeometricoSuperficie(a, b, m, n), 31.4159, 1e-4);
    // An absent M removes both terms that involve it: 1/AN - 1/BN with AN 10 and BN 5.
    EXPECT_NEAR(FattoreGeometricoSuperficie(a, b, none, n), kTwoPi / (0.2 - 0.1), 1e-4);
    // Coincident electrodes leave no term.
    EXPECT_EQ(FattoreGeometricoSuperficie(a, none, At(2, 0), none), 0.0f);
    EXPECT_EQ(FattoreGeometricoImmagini(a, none, At(2, 0), none), 0.0f);

    // With every Z = 0 the image factor is the surface factor.
    EXPECT_FLOAT_EQ(FattoreGeometricoImmagini(a, b, m, n), FattoreGeometricoSuperficie(a, b, m, n));
    // Buried pole-pole: A and M 3 m deep, 4 m apart; image distance is 10.
    const DatiElettrodo deepA = At(1, 0, 3), deepM = At(2, 4, 3);
    EXPECT_EQ(DistanzaElettrodi(deepA, deepM), 4.0f);
    EXPECT_NEAR(DistanzaImmagine(deepA, deepM), std::sqrt(52.0), 1e-5);
    EXPECT_NEAR(FattoreGeometricoImmagini(deepA, none, deepM, none),
                2 * kTwoPi / (0.25 + 1 / std::sqrt(52.0)), 1e-4);
}

TEST(ArrayGeometryTest, KappaFromElectrodeNumbers)
{
    EXPECT_NEAR(Kappa(1, 4, 2, 3, 5.0f), 31.4159, 1e-4);
    EXPECT_NEAR(Kappa(1, 0, 2, 0, 5.0f), kTwoPi * 5, 1e-4);
    EXPECT_EQ(Kappa(3, 0, 3, 0, 5.0f), 0.0f);
    EXPECT_EQ(Kappa(1, -1000, 2, -1000, 5.0f), Kappa(1, 0, 2, 0, 5.0f));
    EXPECT_EQ(Kappa(1, 2, 3, 4, 0.0f), 0.0f);
}

TEST(ArrayGeometryTest, Distances)
{
    EXPECT_EQ(Distanza2D(0, 0, 3, 4), 5.0f);
    EXPECT_EQ(DistanzaMinima(0, 1, 3, 6, 0, 0, 0, 0, 0, 0, 0, 0), 1.0f);
    // One coincidence: the shortest non-zero distance; two: 0.
    EXPECT_EQ(DistanzaMinima(0, 0, 3, 7, 0, 0, 0, 0, 0, 0, 0, 0), 3.0f);
    EXPECT_EQ(DistanzaMinima(0, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0), 0.0f);
    // An absent electrode far away does not win.
    EXPECT_EQ(DistanzaMinima(0, 999999, 2, 5, 0, 999999, 0, 0, 0, 999999, 0, 0), 2.0f);
    EXPECT_EQ(DistanzaMinima(-3e38f, 3e38f, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0), 0.0f);
}

} // namespace
} // namespace resivo
