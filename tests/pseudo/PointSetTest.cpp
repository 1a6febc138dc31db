/*
 * Tests the building of the pseudosection points from the measurements. CreaDatiPseudoSezione
 * orders the records, finds the range of the requested array, copies each datum into a point, and
 * derives levels, medians, limits and electrode bottoms. ImpostaArray stores the requested type
 * beforehand, in record 0 of the data set. Sorting and the electrode bottoms are done once and
 * guarded by flags, whereas limits are worked out again at each call. The last tests cover the
 * exchange of two points and data sets that hold no values.
 */
#include "pseudo/PuntiPseudo.h"

#include "pseudo/DisegnaPseudoSezione.h"

#include "PseudoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace resivo
{
namespace
{

using test::MakeDataSet;
using test::Measurement;

// The array types in the present order of the records, to show how the sort grouped them.
std::vector<std::int16_t> Types(const DataSet& ds)
{
    std::vector<std::int16_t> types;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        types.push_back(ds.Quadripoli(i).TipoArray);
    }
    return types;
}

// The numbers given to the measurements before sorting, read in the present order, so the list
// tells where each one went. It also checks that Misure and Quadripoli were moved together, since
// a datum is split between the two.
std::vector<std::int32_t> Numbers(const DataSet& ds)
{
    std::vector<std::int32_t> numbers;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        numbers.push_back(ds.Misure(i).Numero);
        EXPECT_EQ(ds.Quadripoli(i).Numero, ds.Misure(i).Numero) << "records apart at " << i;
    }
    return numbers;
}

TEST(ImpostaArrayTest, KeepsTheDrawableCodesAndMapsTheOthersToZero)
{
    // No measurement is needed: the requested type lives in record 0, which exists even in an
    // empty data set.
    DataSet ds(0);
    // Each pair is the code asked for and the code stored.
    const std::vector<std::pair<std::int16_t, std::int16_t>> cases = {
        {2, 2}, {3, 3}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {0, 0}, {1, 0}, {4, 0}, {9, 0}, {-3, 0}};
    for (const auto& [code, stored] : cases)
    {
        ImpostaArray(ds, code);
        EXPECT_EQ(ds.TipoArrayRichiesto(), stored) << code;
        EXPECT_EQ(ds.Quadripoli(0).TipoArray, stored);
    }
}

TEST(CreaDatiPseudoSezioneTest, CopiesApertureAndOrderUnderThePointsOwnNames)
{
    Measurement m;
    m.TipoArray = 3;
    m.A = 1;
    m.B = 3;
    m.M = 6;
    m.N = 8;
    m.DipoloA = 2;
    m.Livello = 3.0f;
    m.XPseudo = 4.5f;
    m.ZPseudo = 1.5f;
    m.Rho = 55.0f;
    m.V = 2.0f;
    m.I = 0.5f;
    m.Chargeability = 7.0f;
    DataSet ds = MakeDataSet(8, 1.0f, {m});
    // Each field gets a different value, so a copy into the wrong field shows up.
    ds.Quadripoli(1).K = -94.0f;
    ds.Misure(1).Q = 0.3f;
    ds.Misure(1).Escluso = -1;
    ds.Misure(1).M2 = 4.0f;
    ImpostaArray(ds, 3);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));

    const PuntoPseudo& p = ds.PuntiPseudo(1);
    // The names cross over: the point's Livello holds the aperture (DipoloA, 2) and its a holds
    // the order (Livello, 3).
    EXPECT_EQ(p.Livello, 2);
    EXPECT_EQ(p.a, 3.0f);
    EXPECT_EQ(p.IndiceLivello, 1);
    EXPECT_EQ(p.X, 4.5f);
    EXPECT_EQ(p.Z, 1.5f);
    EXPECT_EQ(p.Rho, 55.0f);
    EXPECT_EQ(p.Valore, 55.0f);
    EXPECT_EQ(p.Caricabilita, 7.0f);
    EXPECT_EQ(p.K, -94.0f);
    EXPECT_EQ(p.Q, 0.3f);
    EXPECT_EQ(p.M2, 4.0f);
    EXPECT_EQ(p.Escluso, -1);
    EXPECT_EQ(p.ElettrodoA, 1);
    EXPECT_EQ(p.ElettrodoN, 8);
    EXPECT_EQ(p.TipoArray, 3);
    // A level keeps its depth in column 1, the aperture in column 2 and the order in column 3.
    EXPECT_EQ(ds.ProfonditaLivelli(1, 1), 1.5f);
    EXPECT_EQ(ds.ProfonditaLivelli(1, 2), 2.0f);
    EXPECT_EQ(ds.ProfonditaLivelli(1, 3), 3.0f);
    EXPECT_EQ(ds.ListaDipoliA, "2");
    EXPECT_EQ(ds.ListaLivelliN, "3.");
    // Element 0 is the number of entries, and the values start at 1.
    EXPECT_EQ(ds.AperturePseudo(0), 1);
    EXPECT_EQ(ds.AperturePseudo(1), 2);
    EXPECT_EQ(ds.OrdiniPseudo(0), 1.0f);
    EXPECT_EQ(ds.OrdiniPseudo(1), 3.0f);
    EXPECT_EQ(ds.MedianeLivelli(1), 55.0f);
    // Two columns per electrode, 2 x 8 = 16, each half of the 1 m spacing wide.
    EXPECT_EQ(ds.NumColonnePseudo, 16);
    EXPECT_EQ(ds.DimCellaX, 0.5f);
    EXPECT_TRUE(ds.DatiPseudoPronti);
}

TEST(CreaDatiPseudoSezioneTest, RegroupsMixedTypesThenSortsByDepthAndAbscissa)
{
    // Type 6 and 7 form one family; type 3 comes first once regrouped.
    DataSet ds = MakeDataSet(10, 1.0f,
                             {{.TipoArray = 6, .XPseudo = 3, .ZPseudo = 2},
                              {.TipoArray = 3, .XPseudo = 5, .ZPseudo = 1},
                              {.TipoArray = 7, .XPseudo = 2, .ZPseudo = 1},
                              {.TipoArray = 3, .XPseudo = 1, .ZPseudo = 2},
                              {.TipoArray = 6, .XPseudo = 1, .ZPseudo = 1},
                              {.TipoArray = 3, .XPseudo = 2, .ZPseudo = 1}});
    ImpostaArray(ds, 7);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    EXPECT_EQ(Types(ds), (std::vector<std::int16_t>{3, 3, 3, 6, 7, 6}));
    // Within type 3 the depth 1 data come first, 6 at X 2 and 2 at X 5, then 4 at depth 2. The
    // family of 6 and 7 follows in the same way: 5 at X 1, 3 at X 2, then 1 at depth 2.
    EXPECT_EQ(Numbers(ds), (std::vector<std::int32_t>{6, 2, 4, 5, 3, 1}));
    EXPECT_EQ(ds.TipoArrayDati, 3);
    // Asking for type 7 selects the whole family, so the range 4 to 6 includes the type 6 data as
    // well.
    EXPECT_EQ(ds.PrimoPuntoPseudo, 4);
    EXPECT_EQ(ds.UltimoPuntoPseudo, 6);
    EXPECT_EQ(ds.NumLivelli, 2);

    // A type no measurement has shows them all; 0 takes the type of measurement 1.
    ImpostaArray(ds, 2);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    EXPECT_EQ(ds.PrimoPuntoPseudo, 1);
    EXPECT_EQ(ds.UltimoPuntoPseudo, 6);
    ImpostaArray(ds, 0);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    // Measurement 1 is now of type 3, because the regrouping put that type first. The 0 in the
    // request is overwritten with it.
    EXPECT_EQ(ds.TipoArrayRichiesto(), 3);
    EXPECT_EQ(ds.UltimoPuntoPseudo, 3);
}

TEST(CreaDatiPseudoSezioneTest, OrdersOncePerDataSet)
{
    DataSet ds = MakeDataSet(
        10, 1.0f,
        {{.XPseudo = 3, .ZPseudo = 1}, {.XPseudo = 1, .ZPseudo = 1}, {.XPseudo = 2, .ZPseudo = 1}});
    ImpostaArray(ds, 3);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    // The abscissas 3, 1, 2 at a single depth are sorted, which brings datum 2 to the front.
    EXPECT_EQ(Numbers(ds), (std::vector<std::int32_t>{2, 3, 1}));
    EXPECT_TRUE(ds.DatiOrdinati);
    // The order is spoiled by hand, in both arrays so that the records stay paired. While
    // DatiOrdinati is true the next build must leave it so, even with another array requested;
    // clearing the flag brings the sort back.
    std::swap(ds.Misure(1), ds.Misure(3));
    std::swap(ds.Quadripoli(1), ds.Quadripoli(3));
    ImpostaArray(ds, 6);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    EXPECT_EQ(Numbers(ds), (std::vector<std::int32_t>{1, 3, 2}));
    ds.DatiOrdinati = false;
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    EXPECT_EQ(Numbers(ds), (std::vector<std::int32_t>{2, 3, 1}));
}

TEST(CreaDatiPseudoSezioneTest, CrossHoleDataAreOrderedByApertureAndKeepTheirLevels)
{
    DataSet ds = MakeDataSet(10, 1.0f,
                             {{.DipoloA = 3, .XPseudo = 1},
                              {.DipoloA = 1, .XPseudo = 4},
                              {.DipoloA = 2, .XPseudo = 1},
                              {.DipoloA = 1, .XPseudo = 2}});
    // The levels are filled in by hand before the call, because for cross-hole data the build must
    // take them as they are and not derive its own.
    ds.DatiCrossHole = true;
    ds.NumLivelli = 2;
    ds.ProfonditaLivelli.Redim(0, 2, 0, 4);
    ds.ProfonditaLivelli(2, 1) = 7.0f;
    ds.MedianeLivelli.Redim(1, 2);
    ds.MedianeLivelli(2) = 9.0f;
    for (int e = 1; e <= 10; ++e)
    {
        ds.Elettrodi(e).Z = -1.0f * e;
    }
    ImpostaArray(ds, 3);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    // Ordered by aperture first and by abscissa within it: aperture 1 holds datum 4 at X 2 and
    // datum 2 at X 4, then come aperture 2 and aperture 3.
    EXPECT_EQ(Numbers(ds), (std::vector<std::int32_t>{4, 2, 3, 1}));
    EXPECT_EQ(ds.NumLivelli, 2);
    EXPECT_EQ(ds.ProfonditaLivelli(2, 1), 7.0f);
    EXPECT_EQ(ds.MedianeLivelli(2), 9.0f);
    // The points are not tied to any level here, so the index stays 0.
    EXPECT_EQ(ds.PuntiPseudo(1).IndiceLivello, 0);
    // The bottoms come from the deepest level held.
    EXPECT_EQ(ds.Elettrodi(3).ZB, -10.0f);
    EXPECT_EQ(ds.ListaDipoliA, "1 2 3");
}

TEST(CreaDatiPseudoSezioneTest, DepthsExactlyTheToleranceApartMakeTwoLevels)
{
    // The tolerance is 0.005 x 100 = 0.5 m.
    struct Case
    {
        float second;
        std::int16_t levels;
    };
    // A difference of exactly 0.5 already starts a new level, whether the second datum is deeper
    // or shallower; 0.4999 does not. The values 1.0, 1.5 and 0.5 are exact in a float, so the
    // limit is met without rounding.
    for (const Case c : {Case{1.5f, 2}, Case{1.4999f, 1}, Case{0.5f, 2}})
    {
        SCOPED_TRACE(c.second);
        DataSet ds = MakeDataSet(
            4, 100.0f, {{.XPseudo = 50, .ZPseudo = 1.0f}, {.XPseudo = 10, .ZPseudo = c.second}});
        ImpostaArray(ds, 3);
        ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
        EXPECT_EQ(ds.NumLivelli, c.levels);
        // One run sorts the two by abscissa; two runs keep them in depth order.
        const bool oneRun = c.levels == 1;
        EXPECT_EQ(ds.PuntiPseudo(1).X, oneRun ? 10.0f : (c.second < 1.0f ? 10.0f : 50.0f));
    }
}

// A code for the value to show, the datum it is applied to, and the value expected in the point.
struct QuantityCase
{
    const char* code;
    Measurement m;
    float valore;
};

TEST(CreaDatiPseudoSezioneTest, ValueOfEachQuantityCode)
{
    // Stands for a value left by an earlier build. Where the quotient has a zero divisor the point
    // must keep it.
    constexpr float kEarlier = 42.0f;
    const std::vector<QuantityCase> cases = {
        {"", {.Rho = 80}, 80.0f},
        {"RHO?", {.Rho = 80}, 80.0f},
        {"vi", {.Rho = 80, .V = 10, .I = 4}, 80.0f},
        {" VI ", {.Rho = 80, .V = 10, .I = 4}, 2.5f},
        {"VI", {.V = 10, .I = 0}, kEarlier},
        {"A", {.A = 7}, 7.0f},
        {"N", {.N = 9}, 9.0f},
        {"I", {.I = 0.25f}, 0.25f},
        {"V", {.V = -3}, -3.0f},
        {"MM", {.Chargeability = 12}, 12.0f},
        {"IP", {.V = 10, .I = 4, .Chargeability = 8}, 0.2f},
        {"IP", {.V = 10, .I = 0, .Chargeability = 8}, kEarlier},
        {"ABSRHO", {.Rho = -5}, 5.0f},
        {"ABSRHO", {.Rho = -5, .I = 0}, kEarlier},
        {"COND", {.Rho = 4}, 0.25f},
        {"COND", {.Rho = 0}, kEarlier},
    };
    for (const QuantityCase& c : cases)
    {
        SCOPED_TRACE(std::string("code '") + c.code + "'");
        DataSet ds = MakeDataSet(4, 1.0f, {c.m});
        // Sized for the one measurement before the build, so that the earlier value is in place
        // when the points are filled.
        ds.PuntiPseudo.Redim(0, 1);
        ds.PuntiPseudo(1).Valore = kEarlier;
        ds.CodiceGrandezzaPseudo = c.code;
        ds.GrandezzaVisualizzata = kQuantityChargeability;
        ImpostaArray(ds, 3);
        ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
        EXPECT_FLOAT_EQ(ds.PuntiPseudo(1).Valore, c.valore);
        // A code that is not empty switches the display to the parameter, even when it is unknown;
        // an empty one leaves the chosen quantity as it was.
        EXPECT_EQ(ds.GrandezzaVisualizzata,
                  std::string(c.code).empty() ? kQuantityChargeability : kQuantityParameter);
    }
}

TEST(CreaDatiPseudoSezioneTest, LimitsNeverCrossTheirStartingValues)
{
    DataSet ds = MakeDataSet(4, 1.0f,
                             {{.ZPseudo = 1, .Rho = 2000, .Chargeability = 20},
                              {.ZPseudo = 1, .Rho = 3000, .Chargeability = 30},
                              {.ZPseudo = 1, .Rho = -1, .Chargeability = 25}});
    ds.Misure(1).IPUsato = 0.5f;
    ImpostaArray(ds, 3);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    EXPECT_FLOAT_EQ(ds.IntervalloValori(kQuantityParameter).Upper, 3000.0f);
    EXPECT_FLOAT_EQ(ds.IntervalloValori(kQuantityParameter).Lower, -1.0f);
    // The build may have moved the records, so the negative resistivity is found by its value and
    // not by its index.
    for (std::int32_t i = 1; i <= 3; ++i)
    {
        if (ds.Misure(i).Rho < 0.0f)
        {
            ds.Misure(i).Rho = 2500.0f;
        }
    }
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    // The smallest value is now 2000, but the lower limit starts at 1000 and is only ever lowered,
    // so it stays there. In the same way the chargeability limit stays at 10 although the smallest
    // value is 20.
    EXPECT_FLOAT_EQ(ds.IntervalloValori(kQuantityParameter).Lower, 1000.0f);
    EXPECT_FLOAT_EQ(ds.LimitiScala(kQuantityParameter).Lower, 1000.0f);
    EXPECT_FLOAT_EQ(ds.LimitiScala(kQuantityParameter).Upper, 3000.0f);
    EXPECT_FLOAT_EQ(ds.LimitiScala(kQuantityChargeability).Lower, 10.0f);
    EXPECT_FLOAT_EQ(ds.LimitiScala(kQuantityChargeability).Upper, 30.0f);
    EXPECT_FLOAT_EQ(ds.LimitiScala(kQuantityResistivity).Upper, std::log10(3000.0f));
    // The logarithmic limits do follow the data: the lower one is that of 2000, not of the
    // starting 1000.
    EXPECT_FLOAT_EQ(ds.LimitiScala(kQuantityResistivity).Lower, std::log10(2000.0f));
    EXPECT_FLOAT_EQ(ds.IntervalloValori(kQuantityNormalisedIP).Upper, 0.5f);
    EXPECT_FLOAT_EQ(ds.IntervalloValori(kQuantityNormalisedIP).Lower, 0.0f);
    // Natural logarithms when the switch says so.
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, false));
    // The natural logarithm of 3000 is about 8.01, against 3.48 in base 10.
    EXPECT_FLOAT_EQ(ds.LimitiScala(kQuantityResistivity).Upper, std::log(3000.0f));
}

TEST(CreaDatiPseudoSezioneTest, LevelsMediansAndElectrodeBottoms)
{
    DataSet ds = MakeDataSet(6, 2.0f,
                             {{.XPseudo = 3, .ZPseudo = 1, .Rho = 10},
                              {.XPseudo = 5, .ZPseudo = 1, .Rho = 30},
                              {.XPseudo = 4, .ZPseudo = 2, .Rho = 50},
                              {.XPseudo = 2, .ZPseudo = 1, .Rho = 20},
                              {.XPseudo = 6, .ZPseudo = 2, .Rho = 70}});
    for (int e = 1; e <= 6; ++e)
    {
        ds.Elettrodi(e).Z = 100.0f + e;
    }
    ImpostaArray(ds, 3);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    ASSERT_EQ(ds.NumLivelli, 2);
    // The middle one of 10, 20, 30. The second level has an even count, so its median is the mean
    // of 50 and 70.
    EXPECT_EQ(ds.MedianeLivelli(1), 20.0f);
    EXPECT_EQ(ds.MedianeLivelli(2), 60.0f);
    // Below the electrodes, not above them.
    EXPECT_EQ(ds.Elettrodi(1).ZB, 99.0f);
    EXPECT_EQ(ds.Elettrodi(6).ZB, 104.0f);
    EXPECT_EQ(ds.LimitiDati(11), 99.0f);
    EXPECT_EQ(ds.LimitiDati(12), 99.0f);
    EXPECT_TRUE(ds.QuotaFondoImpostata);
    // Once per data set.
    ds.Elettrodi(1).Z = 0.0f;
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    EXPECT_EQ(ds.Elettrodi(1).ZB, 99.0f);
}

TEST(CreaDatiPseudoSezioneTest, ListsAndLevelsGrowBeyondTheirFirstSize)
{
    // One electrode leaves room for 5 apertures and 16 levels at first.
    std::vector<Measurement> list;
    for (int k = 1; k <= 20; ++k)
    {
        list.push_back({.DipoloA = static_cast<std::int16_t>(k),
                        .Livello = 0.5f * k,
                        .ZPseudo = static_cast<float>(k)});
    }
    DataSet ds = MakeDataSet(1, 1.0f, list);
    ImpostaArray(ds, 3);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    EXPECT_EQ(ds.NumLivelli, 20);
    // Element 0 counts the 20 apertures and element 20 holds the last of them, which is also 20.
    EXPECT_EQ(ds.AperturePseudo(0), 20);
    EXPECT_EQ(ds.AperturePseudo(20), 20);
    EXPECT_EQ(ds.OrdiniPseudo(20), 10.0f);
    EXPECT_EQ(ds.ProfonditaLivelli(20, 1), 20.0f);
    // Numbers are written without a leading zero and whole ones end in a point, so 0.5 reads ".5"
    // and 1 reads "1.".
    EXPECT_EQ(ds.ListaLivelliN.substr(0, 12), ".5 1. 1.5 2.");
}

TEST(CreaDatiPseudoSezioneTest, EmptyDataSetBuildsNothing)
{
    DataSet ds = MakeDataSet(0, 1.0f, {});
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    // First after last is the empty range: a loop from one to the other does not run. An empty
    // data set counts as built, not as a failure.
    EXPECT_EQ(ds.PrimoPuntoPseudo, 1);
    EXPECT_EQ(ds.UltimoPuntoPseudo, 0);
    EXPECT_EQ(ds.NumLivelli, 0);
    EXPECT_EQ(ds.ListaDipoliA, "");
}

TEST(CreaDatiPseudoSezioneTest, FloatingFaultLeavesThePointsNotReady)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Measurement> faults = {{.V = nan}, {.I = inf}, {.Rho = nan}};
    for (const Measurement& fault : faults)
    {
        // The fault is in the second datum, so the first has already passed through when it is
        // met.
        DataSet ds = MakeDataSet(4, 1.0f, {{.ZPseudo = 1}, fault});
        // Set beforehand to show that a failed build withdraws the flag and does not merely leave
        // it unset.
        ds.DatiPseudoPronti = true;
        ImpostaArray(ds, 3);
        EXPECT_FALSE(CreaDatiPseudoSezione(ds, true));
        EXPECT_FALSE(ds.DatiPseudoPronti);
        for (int q = 0; q <= 4; ++q)
        {
            // A NaN must not reach the limits either, since every comparison with it is false and
            // it would spoil the scales of a later drawing.
            EXPECT_FALSE(std::isnan(ds.LimitiScala(q).Upper) ||
                         std::isnan(ds.LimitiScala(q).Lower));
            EXPECT_FALSE(std::isnan(ds.IntervalloValori(q).Upper));
        }
    }
    // A quotient beyond single precision is a fault too.
    DataSet ds = MakeDataSet(4, 1.0f, {{.V = 1e30f, .I = 1e-30f}});
    ds.CodiceGrandezzaPseudo = "VI";
    EXPECT_FALSE(CreaDatiPseudoSezione(ds, true));
}

TEST(ScambiaPuntiPseudoTest, ExchangesWholeRecords)
{
    PuntoPseudo a;
    a.Rho = 1.0f;
    // An element of the array inside the record, to check that arrays are exchanged along with the
    // plain fields.
    a.RhoCalcolata[10] = 2.0f;
    a.OrdineEsclusione = 3;
    PuntoPseudo b;
    b.Z = 4.0f;
    ScambiaPuntiPseudo(a, b);
    EXPECT_EQ(a.Z, 4.0f);
    EXPECT_EQ(a.Rho, 0.0f);
    EXPECT_EQ(b.RhoCalcolata[10], 2.0f);
    EXPECT_EQ(b.OrdineEsclusione, 3);
}

TEST(PseudoWithoutValues, SayTheyHoldNoValuesInsteadOfDrawing)
{
    // A planned survey: every datum has V = 0 and I = 1.
    std::vector<Measurement> list(3);
    for (std::size_t k = 0; k < list.size(); ++k)
    {
        list[k].A = static_cast<std::int16_t>(k + 1);
        list[k].B = static_cast<std::int16_t>(k + 2);
        list[k].M = static_cast<std::int16_t>(k + 3);
        list[k].N = static_cast<std::int16_t>(k + 4);
        list[k].V = 0.0f;
        list[k].Rho = 0.0f;
    }
    // The electrodes are all set, so it is the zero voltages, not an empty data set, that make
    // this a survey without values.
    DataSet ds = MakeDataSet(6, 1.0f, list);
    EXPECT_TRUE(DatiSenzaValori(ds));
    test::FakePseudoWindow window(ds);
    DisegnaPseudoMod(window);
    EXPECT_EQ(window.drawings, 0);
    // The user gets one message in place of the drawing, and the points are not marked as ready.
    ASSERT_EQ(window.prompts.History().size(), 1u);
    EXPECT_EQ(window.prompts.History()[0].text, kMessaggioSenzaValori);
    EXPECT_FALSE(ds.DatiPseudoPronti);

    // A single voltage other than zero is enough for the data set to count as holding values.
    ds.Misure(2).V = 0.5f;
    EXPECT_FALSE(DatiSenzaValori(ds));
}

} // namespace
} // namespace resivo
