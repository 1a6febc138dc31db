/*
 * Checks the filling of gaps in a pseudosection: the tool asks for its limits, interpolates empty
 * cells, turns those that fit the electrode line into new measurements and rebuilds the section
 * grid. The fake window supplies queued prompt answers and a counted random source, so results are
 * repeatable. Answers and array type must be set before the call, because the prompts are read in
 * order during it. Measurements are compared by their four electrodes, not by index, since new
 * ones may be placed among the old.
 */
#include "ToolTestSupport.h"

#include "common/LogScale.h"
#include "pseudo/PseudoInterpolata.h"
#include "pseudo/PuntiPseudo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace resivo
{
namespace
{

using test::FakeToolWindow;
using test::Measurement;
using Key = std::tuple<int, int, int, int>;

// Electrode numbers identify a measurement across a rebuild, when its index may change.
Key Quad(const DatiQuadripolo& q)
{
    return {q.A, q.B, q.M, q.N};
}

// Builds the quadrupole outward from M: with a = 2 and m = 3, A is 1, B is 7, M is 3 and N is 5.
// The casts are needed because the sums are int and brace initialisation refuses to narrow them.
Measurement Wenner(std::int16_t a, std::int16_t m, float rho)
{
    return {6,
            static_cast<std::int16_t>(m - a),
            static_cast<std::int16_t>(m + 2 * a),
            m,
            static_cast<std::int16_t>(m + a),
            a,
            1,
            0,
            0,
            rho,
            1,
            1};
}

// Wenner on 8 electrodes 1 m apart: a = 1 at M 2, 3, 5, 6 (the gap at M 4), a = 2 at M 3, 4;
// Rho 100 everywhere (V = Rho / K after the analysis).
void Lacuna(FakeToolWindow& w, float rho = 100)
{
    w.ds() = test::MakeDataSet(8, 1.0f,
                               {Wenner(1, 2, rho), Wenner(1, 3, rho), Wenner(1, 5, rho),
                                Wenner(1, 6, rho), Wenner(2, 3, rho), Wenner(2, 4, rho)});
    // A failed ASSERT leaves only this helper, not the calling test, and it compiles here only
    // because the function returns void.
    ASSERT_TRUE(w.AnalisiFile());
    for (std::int32_t i = 1; i <= w.ds().NumMisure; ++i)
    {
        DatiMisura& m = w.ds().Misure(i);
        m.Rho = rho;
        // K exists only after the analysis, so V is derived here and not in the table above. Q is
        // set to 0.5 to tell measured points from interpolated ones, which get 1.
        m.V = rho / w.ds().Quadripoli(i).K;
        m.Q = 0.5f;
    }
    ImpostaArray(w.ds(), 6);
}

std::map<Key, DatiMisura> Records(const DataSet& ds)
{
    std::map<Key, DatiMisura> r;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        // A repeated quadrupole overwrites the earlier one, so a map smaller than NumMisure
        // reveals duplicates.
        r[Quad(ds.Quadripoli(i))] = ds.Misure(i);
    }
    return r;
}

TEST(InterpolatedPseudo, ListAnswers)
{
    // Two spaces in a row enclose an empty item, which reads as 0; spaces around the whole text
    // add no items.
    EXPECT_EQ(ValoriLista("1  2"), (std::vector<double>{1, 0, 2}));
    EXPECT_EQ(ValoriLista("1 2 4"), (std::vector<double>{1, 2, 4}));
    EXPECT_EQ(ValoriLista(" 3.5 "), (std::vector<double>{3.5}));
}

TEST(InterpolatedPseudo, GapOfOneCellIsFilled)
{
    FakeToolWindow w;
    Lacuna(w);
    // Measurement 1 is marked as excluded to prove that both marks survive the rebuild; they are
    // looked up again by electrodes 1, 4, 2, 3.
    w.ds().Misure(1).Escluso = -1;
    w.ds().Misure(1).OrdineEsclusione = 2;
    // No answers are queued, so each prompt is taken with its default.
    CreaPseudoSezioneInterpolata(w, 0);
    const DataSet& ds = w.ds();
    const auto& shown = w.prompts().History();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "N. of roll electrodes");
    EXPECT_EQ(shown[0].defaultText, " " + std::to_string(ds.TipoAcquisizione + 1));
    EXPECT_EQ(shown[1].title, "Set n. of BA electrodes");
    EXPECT_EQ(shown[1].defaultText, " 8");
    EXPECT_EQ(shown[2].text, "Max Depth Level");
    EXPECT_EQ(shown[2].defaultText, " 2");

    // Level 2's empty cell at column 3 is interpolated too, but its quadrupole would need
    // electrode 0: only the gap of level 1 enters.
    ASSERT_EQ(ds.NumMisure, 7);
    EXPECT_EQ(ds.AStBarPanel(2), "QP. 7");
    const std::map<Key, DatiMisura> r = Records(ds);
    ASSERT_EQ(r.count({3, 6, 4, 5}), 1u);
    const DatiMisura& nuovo = r.at({3, 6, 4, 5});
    EXPECT_FLOAT_EQ(nuovo.Q, 1);
    // The measured values are all 100, so the difference of 2.5 comes from the random draw and not
    // from the neighbours.
    EXPECT_NEAR(nuovo.Rho, 97.5, 1e-3);
    // M 4 and N 5 stand at 3 m and 4 m, as electrode 1 is at 0, so the midpoint is 3.5.
    EXPECT_FLOAT_EQ(nuovo.XPseudo, 3.5f);
    EXPECT_EQ(nuovo.DipoloA, 1);
    EXPECT_EQ(nuovo.Escluso, 0);
    EXPECT_FLOAT_EQ(r.at({1, 4, 2, 3}).Q, 0.5f);
    EXPECT_EQ(r.at({1, 4, 2, 3}).Escluso, -1);
    EXPECT_EQ(r.at({1, 4, 2, 3}).OrdineEsclusione, 2);
    EXPECT_EQ(ds.Quadripoli(0).TipoArray, 6);
    // One draw for the resistivity and one for the current of each of the two cells.
    EXPECT_EQ(w.random.draws, 4);
    EXPECT_TRUE(ds.DatiInterpolati);
    EXPECT_FALSE(ds.DatiOrdinati);
    EXPECT_EQ(w.strips, 1);
    EXPECT_TRUE(w.lastStripFlag);
    EXPECT_EQ(ds.NumColonne, 7);
    EXPECT_EQ(ds.NumRighe, 2);
    // Plane 0 of the grid holds the logarithm of the resistivity and plane 1 the X position. The
    // column is the integer mean of M and N: (4 + 5) / 2 = 4.
    EXPECT_NEAR(ds.GrigliaSezione(0, 4, 1), std::log10(97.5), 1e-5);
    EXPECT_FLOAT_EQ(ds.GrigliaSezione(1, 4, 1), 3.5f);
}

TEST(InterpolatedPseudo, AnswersAreWholeNumbersWithoutSign)
{
    // Roll "abc" is 0 (every cell fits), base "-8" is 8, "-3" levels add an empty third level.
    FakeToolWindow w;
    Lacuna(w);
    for (const char* a : {"abc", "-8", "-3"})
    {
        w.prompts().AnswerInput(a);
    }
    CreaPseudoSezioneInterpolata(w, 0);
    EXPECT_EQ(w.ds().NumLivelli, 3);
    // The third level holds no data to interpolate from, so the count is the same as with the
    // default answers.
    EXPECT_EQ(w.ds().NumMisure, 7);
    EXPECT_EQ(w.ds().NumRighe, 3);
}

TEST(InterpolatedPseudo, RefusalsLeaveTheDataSetAsItWas)
{
    struct Case
    {
        const char* name;
        // Given in prompt order: roll, base, levels. An empty string cancels, so cases that stop
        // at an early prompt list fewer answers.
        std::vector<std::string> answers;
        std::int16_t type = 6;
        float rho = 100;
        bool empty = false;
    };
    const std::vector<Case> cases = {
        {"cancel the roll", {""}},
        {"cancel the base", {"3", ""}},
        {"roll beyond 16 bits", {"99999"}},
        {"base 0 keeps no cell", {"3", "0"}},
        {"no rules for the type", {"3", "8", "2"}, 0},
        {"asymmetric type fits no roll", {"3", "8", "2"}, 8},
        {"no positive resistivity", {"3", "8", "2"}, 6, -5},
        {"empty data set", {"3", "8", "2"}, 6, 100, true},
    };
    for (const Case& c : cases)
    {
        FakeToolWindow w;
        Lacuna(w, c.rho);
        if (c.empty)
        {
            // Storage and count are emptied together, because Records and the tool's callers loop
            // up to NumMisure.
            w.ds().ResizeMeasurements(0, Contents::Clear);
            w.ds().NumMisure = 0;
        }
        // Runs before the snapshot, so that any change it makes to the grid or the data is not
        // blamed on the call under test.
        CreaDatiPseudoSezione(w.ds(), true);
        ImpostaArray(w.ds(), c.type);
        const auto columns = w.ds().GrigliaSezione.Upper(1);
        const std::map<Key, DatiMisura> before = Records(w.ds());
        const std::int32_t count = w.ds().NumMisure;
        for (const std::string& a : c.answers)
        {
            w.prompts().AnswerInput(a);
        }
        CreaPseudoSezioneInterpolata(w, 0);
        const DataSet& ds = w.ds();
        // Equal count, equal map size and each key found in the old map together mean that no
        // quadrupole was added, lost or exchanged.
        EXPECT_EQ(ds.NumMisure, count) << c.name;
        EXPECT_EQ(Records(ds).size(), before.size()) << c.name;
        for (const auto& [key, m] : Records(ds))
        {
            ASSERT_EQ(before.count(key), 1u) << c.name;
            EXPECT_EQ(m.Rho, before.at(key).Rho) << c.name;
        }
        EXPECT_FALSE(ds.DatiInterpolati) << c.name;
        EXPECT_EQ(w.strips, 0) << c.name;
        // A refusal must also come before the grid is resized, not only before measurements are
        // added.
        EXPECT_EQ(ds.GrigliaSezione.Upper(1), columns) << c.name;
    }
}

TEST(InterpolatedPseudo, NewLevelsFromTheLists)
{
    FakeToolWindow w;
    Lacuna(w);
    // With 1 as the second argument of the call below, the third and fourth prompts ask for lists
    // of a and n in place of the maximum level.
    ImpostaArray(w.ds(), 7);
    for (const char* a : {"3", "8", "2 1", "1"})
    {
        w.prompts().AnswerInput(a);
    }
    CreaPseudoSezioneInterpolata(w, 1);
    const DataSet& ds = w.ds();
    const auto& shown = w.prompts().History();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2].title, "Quadrupole aperture a");
    EXPECT_EQ(shown[3].text, "Write list of n values");
    // The list is kept in the order typed, with a space at each end; only the level table is
    // sorted.
    EXPECT_EQ(ds.ListaDipoliA, " 2 1 ");
    // The levels sorted by depth: a = 1 first.
    EXPECT_FLOAT_EQ(ds.ProfonditaLivelli(1, 2), 1);
    EXPECT_FLOAT_EQ(ds.ProfonditaLivelli(2, 2), 2);
    // Column 1 is the depth and column 2 the aperture a. Two a values with one n give two levels.
    EXPECT_LT(ds.ProfonditaLivelli(1, 1), ds.ProfonditaLivelli(2, 1));
    EXPECT_EQ(ds.NumLivelli, 2);
}

// Google Test builds a new fixture object for each test, so the window and the snapshot start
// fresh.
class InterpolatedRealFiles : public ::testing::Test
{
protected:
    void Load(const char* file, const char* spacing, std::int16_t type)
    {
        test::LoadSample(w.ds(), file, spacing);
        ImpostaArray(w.ds(), type);
        // Taken after loading and before interpolating; later it would contain the added points as
        // well.
        before = Records(w.ds());
        CreaPseudoSezioneInterpolata(w, 0);
    }

    FakeToolWindow w;
    std::map<Key, DatiMisura> before;
};

TEST_F(InterpolatedRealFiles, WennerLineWithAGapUnderTheCentre)
{
    RESIVO_REQUIRE_SAMPLES();
    Load("reda_testing-RB2_example/RB2_W3m_ab_raw.bin", "3", 6);
    const DataSet& ds = w.ds();
    const auto& shown = w.prompts().History();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].defaultText, " 46");
    EXPECT_EQ(shown[1].defaultText, " 72");
    EXPECT_EQ(shown[2].defaultText, " 15");
    EXPECT_EQ(ds.NumColonnePseudo, 71);
    EXPECT_NEAR(w.lavoro.TabellaLivelli(9).RhoMediana, 39847.4, 0.05);
    // 95 cells interpolated, two draws each.
    EXPECT_EQ(w.random.draws, 190);
    // Of the 95 interpolated cells, 84 become measurements and 11 do not: 636 + 84 = 720.
    ASSERT_EQ(ds.NumMisure, 720);
    EXPECT_EQ(ds.AStBarPanel(2), "QP. 720");
    int measured = 0;
    int added = 0;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const auto it = before.find(Quad(ds.Quadripoli(i)));
        // Being known before is not enough: a Q of 1 marks an interpolated value, which counts as
        // added even where its electrodes match an old measurement.
        if (it != before.end() && ds.Misure(i).Q != 1)
        {
            ++measured;
            EXPECT_EQ(ds.Misure(i).V, it->second.V) << i;
            EXPECT_EQ(ds.Misure(i).I, it->second.I) << i;
            EXPECT_EQ(ds.Misure(i).Q, it->second.Q) << i;
        }
        else
        {
            ++added;
            EXPECT_EQ(ds.Misure(i).Q, 1) << i;
        }
    }
    EXPECT_EQ(measured, 636);
    EXPECT_EQ(added, 84);
    const DatiQuadripolo& q = ds.Quadripoli(490);
    // A level 9 quadrupole: M 31 and N 40 are 9 apart, or 27 m. The other figures follow: X is the
    // mean of 90 and 117, Z is 9 * 0.52 * 3 = 14.04, K is 2 * pi * 27 = 169.646, and V is Rho * I
    // / K = 863.56.
    EXPECT_EQ(Quad(q), Key(22, 49, 31, 40));
    const DatiMisura& m = ds.Misure(490);
    EXPECT_FLOAT_EQ(m.XPseudo, 103.5f);
    EXPECT_NEAR(m.ZPseudo, 14.04, 1e-4);
    EXPECT_NEAR(q.K, 169.646, 1e-3);
    EXPECT_NEAR(m.Rho, 41704, 1);
    EXPECT_NEAR(m.I, 3.51285, 1e-5);
    EXPECT_NEAR(m.V, 863.56, 0.01);
    const std::map<Key, DatiMisura> after = Records(ds);
    ASSERT_EQ(after.count({4, 49, 19, 34}), 1u);
    // Dividing by the expected value makes the tolerance relative, about 0.27 at this size.
    EXPECT_NEAR(after.at({4, 49, 19, 34}).Rho / 26762.35, 1, 1e-5);
    EXPECT_NEAR(after.at({4, 49, 19, 34}).I, 3.891275, 1e-6);
    // The section grid holds each cell's logarithm, as the analysis finds its Rho again.
    ASSERT_EQ(ds.NumColonne, 71);
    ASSERT_EQ(ds.NumRighe, 15);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const DatiQuadripolo& r = ds.Quadripoli(i);
        const float plane = ds.GrigliaSezione(0, (r.M + r.N) / 2, r.Numero);
        // Resistivities of 0 or less have no logarithm, so their cells cannot be compared this
        // way.
        if (ds.Misure(i).Rho > 0)
        {
            EXPECT_NEAR(std::pow(10.0, plane) / ds.Misure(i).Rho, 1, 1e-5) << i;
        }
    }
    // Same cell as measurement 490: column (31 + 40) / 2 = 35 in integer division, row 9.
    EXPECT_NEAR(ds.GrigliaSezione(0, 35, 9), std::log10(41704.0), 1e-5);
    EXPECT_TRUE(ds.DatiInterpolati);
}

TEST_F(InterpolatedRealFiles, DipoleDipoleLineKeepsTheLaterOfRepeatedQuadrupoles)
{
    RESIVO_REQUIRE_SAMPLES();
    test::LoadSample(w.ds(), "reda-07_tdip-data_syscal_ip/data_normal.bin", "1");
    ImpostaArray(w.ds(), 3);
    // The count before the call matters here: 1249 shrinks to 990, so 259 repeated readings
    // disappear and nothing is added.
    ASSERT_EQ(w.ds().NumMisure, 1249);
    CreaPseudoSezioneInterpolata(w, 0);
    const DataSet& ds = w.ds();
    const auto& shown = w.prompts().History();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].defaultText, " 46");
    EXPECT_EQ(shown[1].defaultText, " 48");
    EXPECT_EQ(shown[2].defaultText, " 44");
    // 947 cells get quadrupoles, none of which fits the line.
    EXPECT_EQ(w.random.draws, 2 * 947);
    ASSERT_EQ(ds.NumMisure, 990);
    const std::map<Key, DatiMisura> after = Records(ds);
    // As many keys as measurements means that no quadrupole is left twice.
    EXPECT_EQ(after.size(), 990u);
    EXPECT_NEAR(after.at({1, 2, 4, 5}).Rho, 294.558, 1e-3);
    // A measured negative resistivity survives the rebuild, even though it has no logarithm to
    // interpolate with.
    EXPECT_LT(after.at({6, 7, 28, 29}).Rho, 0);
}

} // namespace
} // namespace resivo
