/*
 * Tests the filling of a gap in one level of a pseudosection: two groups of points are picked on
 * either side, AdattaLivello fits a curve through them, and InterpolaLiv asks whether to accept it
 * and then writes or drops the new values. The full scenes follow a fixed order: data set,
 * analysis, quantity and array, points, interactive boxes, picks. Tests that need unusual picks
 * fill the selection table by hand instead. The answer to the question is queued before
 * InterpolaLiv is called, and one test also takes an accepted interpolation back with
 * AnnullaInterpolaLiv.
 */
#include "ToolTestSupport.h"

#include "pseudo/InterpolaLiv.h"
#include "pseudo/PseudoPick.h"
#include "pseudo/PuntiPseudo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace resivo
{
namespace
{

using test::FakeToolWindow;

// Wenner a = 1 on 12 electrodes 1 m apart, chargeability shown: points at X 1.5, 2.5, 3.5
// (M 8, 8.5, 9) and 7.5, 8.5, 9.5 (M 11, 11.5, 12).
void Livello(FakeToolWindow& w)
{
    std::vector<test::Measurement> list;
    const std::vector<std::pair<float, float>> points = {{1.5f, 8},  {2.5f, 8.5f},  {3.5f, 9},
                                                         {7.5f, 11}, {8.5f, 11.5f}, {9.5f, 12}};
    for (const auto& [x, m] : points)
    {
        // The abscissa rounded up gives electrode M: X 1.5 gives e = 2, hence A 1, B 4, M 2, N 3.
        // M and N then stand at 1 m and 2 m, whose midpoint is 1.5 again.
        const auto e = static_cast<std::int16_t>(x + 0.5f);
        list.push_back({6, static_cast<std::int16_t>(e - 1), static_cast<std::int16_t>(e + 2), e,
                        static_cast<std::int16_t>(e + 1), 1, 1, 0, 0, 100, 1, 2, m});
    }
    w.ds() = test::MakeDataSet(12, 1.0f, list);
    // A failed ASSERT leaves only this helper, not the test that called it, so the later failures
    // of that test may just follow from the first one reported here.
    ASSERT_TRUE(w.AnalisiFile());
    w.ds().GrandezzaVisualizzata = kQuantityChargeability;
    ImpostaArray(w.ds(), 6);
    ASSERT_TRUE(CreaDatiPseudoSezione(w.ds(), true));
    CreaPseudoSezioneInterattiva(w.interactive);
    ASSERT_TRUE(w.ds().PseudoInterattivaVisibile);
}

// Index of the point at abscissa x, or 0 if there is none; index 0 is never a real point, and the
// mouse handlers ignore it. The exact float comparison works because the abscissas used are
// halves, which a float holds without rounding.
std::int32_t PuntoA(const DataSet& ds, float x)
{
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        if (ds.PuntiPseudo(i).X == x)
        {
            return i;
        }
    }
    return 0;
}

// Two presses of the left button with Alt: the first collects the group around x1, the second the
// group around x2. Each x is the middle point of its group, so that the neighbours on both sides
// are taken too. The points must already be built, because PuntoA searches them.
void Scegli(FakeToolWindow& w, float x1, float x2)
{
    framePS_MouseDown(w.interactive, PuntoA(w.ds(), x1), kTastoSinistro, kAlt);
    framePS_MouseDown(w.interactive, PuntoA(w.ds(), x2), kTastoSinistro, kAlt);
}

TEST(LevelInterpolation, FitAcrossTheGap)
{
    FakeToolWindow w;
    Livello(w);
    Scegli(w, 2.5f, 8.5f);
    const std::optional<FitLivello> fit = AdattaLivello(w.ds(), true, w.random);
    ASSERT_TRUE(fit);
    // P1 and P2 are the two picked points that face each other across the gap, not the points
    // pressed.
    EXPECT_EQ(w.ds().PuntiPseudo(fit->P1).X, 3.5f);
    EXPECT_EQ(w.ds().PuntiPseudo(fit->P2).X, 7.5f);
    ASSERT_EQ(fit->ValoriNuovi.size(), 3u);
    const std::vector<float> x = {4.5f, 5.5f, 6.5f};
    const std::vector<float> v = {9.5f, 10, 10.5f};
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(fit->AscisseNuove[k], x[k]);
        EXPECT_NEAR(fit->ValoriNuovi[k], v[k], 1e-5);
    }
    // One random draw is taken for each new point.
    EXPECT_EQ(w.random.draws, 3);
}

TEST(LevelInterpolation, YesAddsTheNewMeasurements)
{
    FakeToolWindow w;
    Livello(w);
    Scegli(w, 2.5f, 8.5f);
    // Read before the interpolation, because the indices of the points may change once
    // measurements are added.
    const float k1 = w.ds().PuntiPseudo(PuntoA(w.ds(), 3.5f)).K;
    w.prompts().AnswerMessage(MessageResult::Yes);
    InterpolaLiv(w);
    const DataSet& ds = w.ds();
    ASSERT_EQ(w.prompts().History().size(), 1u);
    EXPECT_EQ(w.prompts().History()[0].text, "Fit OK?");
    EXPECT_EQ(w.prompts().History()[0].title, "Accept or Refuse");
    EXPECT_EQ(w.prompts().History()[0].buttons, MessageButtons::YesNo);
    ASSERT_EQ(ds.NumMisure, 9);
    EXPECT_EQ(ds.AStBarPanel(2), "QP. 9");
    struct Nuovo
    {
        std::int16_t A, B, M, N;
        float ip;
    };
    // Each new datum is the quadripole of P1 (3, 6, 4, 5 at 3.5 m) moved right by one more
    // electrode: at 4.5 m it becomes 4, 7, 5, 6.
    const std::vector<Nuovo> expected = {{4, 7, 5, 6, 9.5f}, {5, 8, 6, 7, 10}, {6, 9, 7, 8, 10.5f}};
    for (const Nuovo& e : expected)
    {
        // Searched by electrodes, since the place of a new datum in the arrays is not part of what
        // is checked. The records from 1 to NumMisure are contiguous, so plain pointers serve as
        // iterators.
        const auto it =
            std::find_if(&ds.Quadripoli(1), &ds.Quadripoli(1) + ds.NumMisure,
                         [&e](const DatiQuadripolo& q)
                         { return q.A == e.A && q.B == e.B && q.M == e.M && q.N == e.N; });
        ASSERT_NE(it, &ds.Quadripoli(1) + ds.NumMisure) << e.A;
        // Counting from record 0 gives the 1-based index that Misure and Quadripoli share.
        const auto i = static_cast<std::int32_t>(it - &ds.Quadripoli(0));
        EXPECT_FLOAT_EQ(ds.Misure(i).Q, 1);
        EXPECT_FLOAT_EQ(ds.Quadripoli(i).K, k1);
        EXPECT_FLOAT_EQ(ds.Misure(i).I, 2);
        EXPECT_NEAR(ds.Misure(i).M, e.ip, 1e-5);
        EXPECT_EQ(ds.Quadripoli(i).TipoArray, 6);
    }
    EXPECT_TRUE(ds.PseudoInterattivaVisibile);
    EXPECT_EQ(w.strips, 1);
}

// Wenner a = 1 on 12 electrodes 1 m apart, resistivity shown: 10, 20, 30 ohm m at X 1.5,
// 2.5, 3.5 and 40, 50, 60 at 7.5, 8.5, 9.5, and a bad measured point (77) at 5.5 inside the
// gap between the two groups picked; each chargeability a tenth of its resistivity.
void GapWithAMeasuredPoint(FakeToolWindow& w)
{
    // The pick around 2.5 stops at 3.5 and the one around 8.5 starts at 7.5, so the 77 at 5.5
    // belongs to neither group and cannot pull the fit towards itself.
    const std::vector<std::pair<float, float>> points = {
        {1.5f, 10}, {2.5f, 20}, {3.5f, 30}, {5.5f, 77}, {7.5f, 40}, {8.5f, 50}, {9.5f, 60}};
    std::vector<test::Measurement> list;
    for (const auto& [x, rho] : points)
    {
        const auto e = static_cast<std::int16_t>(x + 0.5f);
        // V / I x K = rho with K = 2 pi for a = 1 m.
        const auto v = static_cast<float>(rho * 2.0 / (2.0 * std::numbers::pi));
        list.push_back({6, static_cast<std::int16_t>(e - 1), static_cast<std::int16_t>(e + 2), e,
                        static_cast<std::int16_t>(e + 1), 1, 1, 0, 0, rho, v, 2, rho / 10});
    }
    w.ds() = test::MakeDataSet(12, 1.0f, list);
    ASSERT_TRUE(w.AnalisiFile());
    w.ds().GrandezzaVisualizzata = kQuantityResistivity;
    ImpostaArray(w.ds(), 6);
    ASSERT_TRUE(CreaDatiPseudoSezione(w.ds(), true));
    CreaPseudoSezioneInterattiva(w.interactive);
    ASSERT_TRUE(w.ds().PseudoInterattivaVisibile);
    Scegli(w, 2.5f, 8.5f);
}

// The data set's measurements by abscissa: apparent resistivity and V.
std::map<float, std::pair<float, float>> PerAscissa(const DataSet& ds)
{
    // Keyed by abscissa so that two states can be compared whatever the order of their records. It
    // relies on PuntiPseudo(i) and Misure(i) being the same datum, and on no two data sharing an
    // abscissa, since the later one would overwrite the earlier.
    std::map<float, std::pair<float, float>> valori;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        valori[ds.PuntiPseudo(i).X] = {ds.Misure(i).Rho, ds.Misure(i).V};
    }
    return valori;
}

TEST(LevelInterpolation, YesReplacesAMeasuredPointInTheGapAndUndoRestoresIt)
{
    FakeToolWindow w;
    GapWithAMeasuredPoint(w);
    DataSet& ds = w.ds();
    const auto before = PerAscissa(ds);
    ASSERT_NEAR(before.at(5.5f).first, 77.0f, 1e-3);
    // The fit's value at 5.5 m (the fixed draws add no variation).
    test::FixedRandom draws{0.5};
    // A separate fit made before InterpolaLiv supplies the expected value. It takes its own draws,
    // so the window's generator is left as it was.
    const std::optional<FitLivello> fit = AdattaLivello(ds, true, draws);
    ASSERT_TRUE(fit);
    ASSERT_EQ(fit->AscisseNuove[1], 5.5f);
    // Resistivity is fitted as a base 10 logarithm, so the value is raised back before the
    // comparison.
    const double fitted = std::pow(10.0, fit->ValoriNuovi[1]);
    w.prompts().AnswerMessage(MessageResult::Yes);
    const EsitoLivello esito = InterpolaLiv(w);
    // 4.5 and 6.5 are added; the point at 5.5 takes the fitted value.
    EXPECT_TRUE(esito.Accettato);
    EXPECT_EQ(esito.Sostituiti, 1);
    EXPECT_EQ(esito.Aggiunti, 2);
    EXPECT_EQ(TestoEsitoLivello(esito), "Level Interpolation: 1 measured point replaced, 2 added");
    ASSERT_EQ(ds.NumMisure, 9);
    const auto after = PerAscissa(ds);
    // The logarithms rise from 1.48 at 3.5 m to 1.60 at 7.5 m: the fit at 5.5 m lies between.
    const float rho = after.at(5.5f).first;
    EXPECT_NEAR(rho, fitted, 1e-4 * fitted);
    EXPECT_GT(rho, 30.0f);
    EXPECT_LT(rho, 40.0f);
    // V follows: Rho = V / I x 2 pi.
    EXPECT_NEAR(after.at(5.5f).second, rho * 2.0 / (2.0 * std::numbers::pi), 1e-4 * rho);

    // A skip after it is taken back first; then the interpolation itself.
    PassoEsclusione(ds, {1});
    EXPECT_FALSE(AnnullaInterpolaLiv(w));
    EXPECT_EQ(ds.NumMisure, 9);
    // Undo Skip brings datum 1 back whole.
    ds.PuntiPseudo(1).Escluso = 0;
    ds.PuntiPseudo(1).OrdineEsclusione = 0;
    ds.Misure(1).Escluso = 0;
    ds.Misure(1).OrdineEsclusione = 0;
    ASSERT_TRUE(AnnullaInterpolaLiv(w));
    EXPECT_EQ(ds.NumMisure, 7);
    // An exact comparison: the old Rho and V must come back bit for bit, including the 77 that was
    // replaced.
    EXPECT_EQ(PerAscissa(ds), before);
    EXPECT_EQ(ds.AStBarPanel(2), "QP. 7");
    EXPECT_TRUE(ds.PseudoInterattivaVisibile);
    // Once taken back, there is nothing more to take back.
    EXPECT_FALSE(AnnullaInterpolaLiv(w));
}

TEST(LevelInterpolation, ChargeabilityReplacedOnlyInM)
{
    FakeToolWindow w;
    GapWithAMeasuredPoint(w);
    DataSet& ds = w.ds();
    // The picks were made with resistivity shown. Changing the quantity afterwards changes which
    // value is fitted and replaced, but keeps the same two groups.
    ds.GrandezzaVisualizzata = kQuantityChargeability;
    const auto before = PerAscissa(ds);
    w.prompts().AnswerMessage(MessageResult::Yes);
    const EsitoLivello esito = InterpolaLiv(w);
    EXPECT_EQ(esito.Sostituiti, 1);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        if (ds.PuntiPseudo(i).X == 5.5f)
        {
            // Rho and V are compared exactly, because a replaced chargeability must leave the
            // electrical reading alone.
            EXPECT_EQ(std::make_pair(ds.Misure(i).Rho, ds.Misure(i).V), before.at(5.5f));
            // The bad 7.7 % takes the fit, between the neighbours' 3 % and 4 %.
            EXPECT_GT(ds.Misure(i).M, 3.0f);
            EXPECT_LT(ds.Misure(i).M, 4.0f);
        }
    }
}

TEST(LevelInterpolation, NoChangesNothingAndRemovesThePreview)
{
    FakeToolWindow w;
    Livello(w);
    Scegli(w, 2.5f, 8.5f);
    std::vector<float> before;
    for (std::int32_t i = 1; i <= w.ds().NumMisure; ++i)
    {
        before.push_back(w.ds().Misure(i).M);
    }
    w.prompts().AnswerMessage(MessageResult::No);
    InterpolaLiv(w);
    const DataSet& ds = w.ds();
    ASSERT_EQ(ds.NumMisure, 6);
    std::vector<float> after;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        after.push_back(ds.Misure(i).M);
    }
    // Sorted on both sides, so a mere change of order does not count as a change of data.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    // Slot 0 plus one box for each of the 6 measurements; any box beyond that would be left over
    // from the preview.
    EXPECT_LE(ds.framePS.size(), 7u);
    for (std::size_t k = 13; k < ds.Lna.size(); ++k)
    {
        EXPECT_FALSE(ds.Lna[k].Visible) << k;
    }
    for (std::size_t k = 1; k < ds.framePS.size(); ++k)
    {
        // A picked box has border style 1, so 0 everywhere means that the pick has been cleared as
        // well.
        EXPECT_EQ(ds.framePS[k].BorderStyle, 0) << k;
    }
}

TEST(LevelInterpolation, GapWidthsAndIncompletePicks)
{
    // Here n is the number of new points expected; -1 means no fit at all, while 0 is a fit with
    // nothing to add, for which the question is still asked.
    struct Case
    {
        const char* name;
        std::vector<float> group2;
        int phase;
        int n;
    };
    // Group 1 at X 1.5, 2.5, 3.5; P2 is the leftmost of group 2.
    const std::vector<Case> cases = {
        {"2.5 steps", {6, 7}, 2, 1},
        {"3.5 steps", {7, 8}, 2, 3},
        {"one step", {4.5f, 5.5f}, 2, 0},
        {"less than half a step", {3.7f, 5}, 2, -1},
        {"second group to the left", {0.5f, 1}, 2, -1},
        {"first group only", {6, 7}, 1, -1},
    };
    for (const Case& c : cases)
    {
        FakeToolWindow w;
        std::vector<test::Punto> punti = {{1.5f, 1, 10}, {2.5f, 1, 20}, {3.5f, 1, 30}};
        for (const float x : c.group2)
        {
            punti.push_back({x, 1, 40});
        }
        test::PuntiFatti(w.interactive, 12, 1.0f, punti);
        DataSet& ds = w.ds();
        ds.PseudoInterattivaVisibile = true;
        // The last case fills in the second group as well, so the phase alone is what stops the
        // fit.
        ds.FaseSelezione = static_cast<std::int16_t>(c.phase);
        ds.PuntiSelezionati.Redim(0, 2, 0, 12);
        ds.NumPuntiSelezionati = static_cast<std::int16_t>(punti.size());
        for (std::int16_t i = 1; i <= 3; ++i)
        {
            ds.PuntiSelezionati(1, i) = i;
        }
        // The columns run on through both groups: group 1 uses 1 to 3 and group 2 starts at 4, not
        // again at 1.
        for (std::int16_t i = 4; i <= ds.NumPuntiSelezionati; ++i)
        {
            ds.PuntiSelezionati(2, i) = i;
        }
        // Column 0 of each row holds the point next to the gap: P1 for group 1, P2 for group 2.
        ds.PuntiSelezionati(1, 0) = 3;
        ds.PuntiSelezionati(2, 0) = 4;
        const std::optional<FitLivello> fit = AdattaLivello(ds, true, w.random);
        EXPECT_EQ(fit ? static_cast<int>(fit->ValoriNuovi.size()) : -1, c.n) << c.name;
        w.prompts().AnswerMessage(MessageResult::Yes);
        InterpolaLiv(w);
        EXPECT_EQ(w.prompts().History().size(), c.n >= 0 ? 1u : 0u) << c.name;
        // With n = 3 the five points become eight; with n = 0 or -1 the count must not move, even
        // though Yes was answered.
        EXPECT_EQ(ds.NumMisure, static_cast<std::int32_t>(punti.size()) + std::max(c.n, 0))
            << c.name;
    }
}

TEST(LevelInterpolation, ZeroPivotEndsBeforeThePreview)
{
    // One point in each group: two abscissas cannot carry a cubic.
    FakeToolWindow w;
    // The gap is 4 steps wide and the phase is 2, so neither of those can be the reason for
    // stopping.
    test::PuntiFatti(w.interactive, 12, 1.0f, {{3.5f, 1, 10}, {7.5f, 1, 20}});
    DataSet& ds = w.ds();
    ds.PseudoInterattivaVisibile = true;
    ds.FaseSelezione = 2;
    ds.PuntiSelezionati.Redim(0, 2, 0, 12);
    ds.NumPuntiSelezionati = 2;
    ds.PuntiSelezionati(1, 1) = 1;
    ds.PuntiSelezionati(2, 2) = 2;
    ds.PuntiSelezionati(1, 0) = 1;
    ds.PuntiSelezionati(2, 0) = 2;
    // The preview would add boxes, so an unchanged count shows that the routine ended before it.
    const std::size_t boxes = ds.framePS.size();
    InterpolaLiv(w);
    EXPECT_TRUE(w.prompts().History().empty());
    EXPECT_EQ(ds.framePS.size(), boxes);
    EXPECT_EQ(ds.NumMisure, 2);
}

// A new point takes the electrodes of P1 moved by its distance from P1. Here that is from X 5 to X
// 6, one electrode, so 10, 11, 13, 14 becomes 11, 12, 14, 15. An electrode the array does not use
// stays 0, and type 0 gives four zeros.
TEST(LevelInterpolation, ElectrodeRules)
{
    struct Case
    {
        std::int16_t type;
        std::array<std::int16_t, 4> p1; // A, B, M, N
        std::int16_t dipolo;
        float livello;
        std::array<std::int16_t, 4> expected;
    };
    const std::vector<Case> cases = {
        {3, {10, 11, 13, 14}, 1, 2, {11, 12, 14, 15}}, {2, {0, 5, 7, 0}, 2, 1, {0, 6, 8, 0}},
        {5, {3, 0, 5, 6}, 1, 2, {4, 0, 6, 7}},         {6, {3, 6, 4, 5}, 1, 1, {4, 7, 5, 6}},
        {7, {2, 9, 5, 6}, 1, 3, {3, 10, 6, 7}},        {0, {2, 9, 5, 6}, 1, 3, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        DataSet ds = test::MakeDataSet(20, 1.0f, {{c.type}});
        ds.PuntiPseudo.Redim(0, 1);
        PuntoPseudo& p = ds.PuntiPseudo(1);
        p.X = 5;
        p.ElettrodoA = c.p1[0];
        p.ElettrodoB = c.p1[1];
        p.ElettrodoM = c.p1[2];
        p.ElettrodoN = c.p1[3];
        ds.Misure(1).DipoloA = c.dipolo;
        ds.Misure(1).Livello = c.livello;
        ds.TipoArrayRichiesto() = c.type;
        EXPECT_EQ(ElettrodiNuovoPunto(ds, 1, 6), c.expected) << c.type;
    }
}

} // namespace
} // namespace resivo
