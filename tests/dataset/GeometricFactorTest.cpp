/*
 * Pins the geometric factors worked out from electrode numbers, from coordinates and from ideal
 * levels, the test that a measurement's electrodes lie in a window, and the numbered word access
 * of a pseudosection point. Case structs hold the arguments and the expected result; a loop passes
 * each row to the function under test, and SCOPED_TRACE names the row that fails. KGeom answers
 * unusable electrodes with 0, while KGeomLivello raises RuntimeError on a zero divisor or an
 * overflow, so a caller has to handle the two differently.
 */
#include "common/Error.h"
#include "dataset/ArrayGeometry.h"
#include "dataset/PuntoPseudo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace resivo
{
namespace
{

// One KGeom call and its factor. An electrode given as 0 is absent, and which one is absent
// decides both the distance used and the sign of k.
struct KGeomCase
{
    const char* what;
    std::int16_t a, b, m, n, code;
    float spacing;
    float k;
};

// Electrodes 1..4 at X = 0, 5, 10, 15.
Array1<DatiElettrodo> FourElectrodes()
{
    // Both bounds are inclusive, so there are five entries; entry 0 stays at its defaults to let
    // the index equal the electrode number.
    Array1<DatiElettrodo> electrodes(0, 4);
    for (std::int16_t e = 1; e <= 4; ++e)
    {
        electrodes(e).Numero = e;
        electrodes(e).X = 5.0 * (e - 1);
    }
    return electrodes;
}

TEST(KGeomTest, FactorsByArrayType)
{
    // Dipole-dipole 1, 2, 3, 4 gives 1 / (1/2 - 1 - 1/3 + 1/2) = -3, and 2 * 3.1416 * -3 * 5 =
    // -94.248. Type 0 reaches the same value from X positions 5 apart, so its spacing of 99 must
    // be ignored. The overflow row needs 32767 - (-1000) = 33767, beyond 16 bits, and expects 0.
    const std::vector<KGeomCase> cases = {
        {"dipole-dipole", 1, 2, 3, 4, 3, 5.0f, -94.248f},
        {"code 1 with four electrodes as dipole-dipole", 1, 2, 3, 4, 1, 5.0f, -94.248f},
        {"Wenner A M N B", 1, 4, 2, 3, 6, 1.0f, 6.2832f},
        {"Wenner-Schlumberger", 1, 4, 2, 3, 7, 1.0f, 6.2832f},
        {"pole-pole A 0 N 0", 0, 5, 9, 0, 2, 2.0f, -50.2656f},
        {"pole-pole A 0 M 0", 0, 5, 0, 9, 2, 2.0f, 50.2656f},
        {"pole-pole B 0 M 0", 1, 0, 0, 4, 2, 1.0f, -18.8496f},
        {"pole-pole B 0 N 0", 1, 0, 4, 0, 2, 1.0f, 18.8496f},
        {"pole-dipole B 0", 1, 0, 2, 3, 5, 1.0f, 12.5664f},
        {"pole-dipole A 0", 0, 1, 2, 3, 5, 1.0f, -12.5664f},
        {"pole-dipole with four electrodes", 1, 2, 3, 4, 5, 1.0f, 0.0f},
        {"type 8 with B 0, whatever the spacing", 1, 0, 3, 4, 8, 7.0f, 1.0f},
        {"pole-pole with -1000", 1, -1000, 2, -1000, 2, 1.0f, 0.0f},
        {"type 0 from the coordinates", 1, 2, 3, 4, 0, 99.0f, -94.2478f},
        {"type 0 with -1000", -1000, 2, 3, 4, 0, 1.0f, 0.0f},
        {"type 0 beyond the electrode table", 1, 2, 3, 99, 0, 1.0f, 0.0f},
        {"16-bit difference that overflows", 32767, 2, -1000, 4, 3, 1.0f, 0.0f},
        {"two electrodes of a term share a number", 1, 2, 1, 4, 3, 1.0f, 0.0f},
        {"zero four-electrode sum", 1, 5, 3, 3, 3, 1.0f, 0.0f},
    };
    const Array1<DatiElettrodo> electrodes = FourElectrodes();
    for (const KGeomCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float k = KGeom(c.a, c.b, c.m, c.n, c.code, c.spacing, electrodes);
        // The tolerance grows with the factor: about 0.0095 at 94.248, but 0.0001 where 0 is
        // expected.
        EXPECT_NEAR(k, c.k, 1e-4 * (1.0f + std::abs(c.k)));
        // A factor of 1 is a fixed answer, not a computed one, so it has to match exactly.
        if (c.k == 1.0f)
        {
            EXPECT_EQ(k, 1.0f);
        }
    }
}

// The electrode table can be empty because code 3 works from the numbers and the spacing alone.
TEST(KGeomTest, HoldsGAsASingleAndPiAs31416)
{
    // G = 1 / (1/2 - 1/3 - 1 + 1/2) is -3 only once held as a single.
    EXPECT_EQ(KGeom(1, 2, 3, 4, 3, 5.0f, {}), static_cast<float>(2.0 * -3.0f * 3.1416 * 5.0f));
}

// One KGeomLivello call, in argument order, and its expected factor.
struct LevelCase
{
    const char* what;
    float a, n;
    std::int16_t t;
    float s;
    float k;
};

TEST(KGeomLivelloTest, FactorsOfIdealLevels)
{
    // These factors use 3.1415, not the 3.1416 of KGeom: dipole-dipole with a = n = 1 gives -6 *
    // 3.1415 = -18.849. The comparison is tight enough that sharing one constant would fail.
    // Pole-pole ignores n: 2 * 3.1415 * 3 * 5 = 94.245.
    const std::vector<LevelCase> cases = {
        {"dipole-dipole", 1.0f, 1.0f, 3, 1.0f, -18.849f},
        {"pole-dipole", 1.0f, 1.0f, 5, 2.0f, -25.132f},
        {"Wenner-Schlumberger", 1.0f, 2.0f, 7, 1.0f, 18.849f},
        {"pole-pole", 3.0f, 9.0f, 2, 5.0f, 94.245f},
        {"Wenner", 2.0f, 1.0f, 6, 1.0f, 12.566f},
        {"pole-pole with a zero aperture", 0.0f, 1.0f, 2, 5.0f, 0.0f},
        {"type 8 gives the spacing", 4.0f, 3.0f, 8, 2.5f, 2.5f},
        {"type 1 gives the spacing", 4.0f, 3.0f, 1, 2.5f, 2.5f},
        {"a negative code gives the spacing", 4.0f, 3.0f, -1, 2.5f, 2.5f},
        {"type 0", 4.0f, 3.0f, 0, 2.5f, 1.0f},
    };
    for (const LevelCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(KGeomLivello(c.a, c.n, c.t, c.s), c.k);
    }
}

// Types 3, 5 and 7 raise on a zero aperture, whereas pole-pole in the table above returns 0 for
// it.
TEST(KGeomLivelloTest, RaisesOnZeroApertureOrOrderAndOnOverflow)
{
    for (const std::int16_t t : {3, 5, 7})
    {
        SCOPED_TRACE(t);
        try
        {
            KGeomLivello(0.0, 1.0f, t, 1.0f);
            ADD_FAILURE() << "no error for a zero aperture";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::DivisionByZero);
        }
        EXPECT_THROW(KGeomLivello(1.0, 0.0f, t, 1.0f), RuntimeError);
    }
    try
    {
        // The product is of the order of 1e60, while a single ends near 3.4e38.
        KGeomLivello(1e30, 1.0f, 2, 1e30f);
        ADD_FAILURE() << "no error for a factor beyond single precision";
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::Overflow);
    }
}

struct WindowCase
{
    const char* what;
    std::int16_t a, b, m, n, code;
    bool fits;
};

// Not all four electrodes are tested for each type: dipole-dipole accepts B = 1 outside 3..6, and
// Wenner-Schlumberger accepts M = 1 and N = 9. Both window ends count as inside.
TEST(VerificaABMNTest, ElectrodesOfEachTypeInsideTheWindow)
{
    // The window is electrodes 3..6.
    const std::vector<WindowCase> cases = {
        {"dipole-dipole with B outside", 3, 1, 5, 6, 3, true},
        {"dipole-dipole with A outside", 2, 3, 5, 6, 3, false},
        {"dipole-dipole with N outside", 3, 4, 5, 7, 3, false},
        {"pole-pole A 0 M 0", 0, 3, 0, 6, 2, true},
        {"pole-pole A 0 N 0", 0, 3, 6, 0, 2, true},
        {"pole-pole B 0 M 0", 4, 0, 0, 5, 2, true},
        {"pole-pole B 0 N 0", 4, 0, 5, 0, 2, true},
        {"pole-pole with N outside", 0, 3, 0, 7, 2, false},
        {"pole-pole with four electrodes", 3, 4, 5, 6, 2, false},
        {"pole-dipole A 0", 0, 3, 4, 5, 5, true},
        {"pole-dipole B 0", 3, 0, 4, 5, 5, true},
        {"pole-dipole with M outside", 3, 0, 2, 5, 5, false},
        {"Wenner", 3, 6, 4, 5, 6, true},
        {"Wenner-Schlumberger with M, N anywhere", 3, 6, 1, 9, 7, true},
        {"type 8 with B outside", 3, 7, 4, 5, 8, false},
        {"type 0 never fits", 3, 4, 5, 6, 0, false},
    };
    for (const WindowCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VerificaABMN(c.a, c.b, c.m, c.n, c.code, 3, 6), c.fits);
    }
}

// Word -1 is the measured value, words 0 to 10 are the iterations and word 11 is the misfit; -2
// and 12 are the first invalid subscripts on either side.
TEST(PuntoPseudoTest, WordsOfTheBlocksAndTheSubscriptError)
{
    PuntoPseudo p;
    p.Rho = 10.0f;
    p.Caricabilita = 20.0f;
    for (int k = 0; k < kIterazioniPunto; ++k)
    {
        p.RhoCalcolata[static_cast<std::size_t>(k)] = 100.0f + k;
        p.IPCalcolato[static_cast<std::size_t>(k)] = 200.0f + k;
    }
    p.ScartoRho = 1.5f;
    p.ScartoIP = 2.5f;
    EXPECT_EQ(ParolaRho(p, -1), 10.0f);
    EXPECT_EQ(ParolaIP(p, -1), 20.0f);
    EXPECT_EQ(ParolaRho(p, 0), 100.0f);
    EXPECT_EQ(ParolaRho(p, 10), 110.0f);
    EXPECT_EQ(ParolaIP(p, 3), 203.0f);
    EXPECT_EQ(ParolaRho(p, 11), 1.5f);
    EXPECT_EQ(ParolaIP(p, 11), 2.5f);
    // The accessor returns a reference, so writing through it changes the point itself.
    ParolaRho(p, 4) = 7.0f;
    EXPECT_EQ(p.RhoCalcolata[4], 7.0f);
    for (const int k : {-2, 12})
    {
        SCOPED_TRACE(k);
        try
        {
            ParolaRho(p, k);
            ADD_FAILURE() << "no subscript error";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::SubscriptOutOfRange);
        }
        EXPECT_THROW(ParolaIP(p, k), RuntimeError);
    }
}

} // namespace
} // namespace resivo
