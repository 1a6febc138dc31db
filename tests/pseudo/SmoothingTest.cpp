/*
 * Checks the distance-weighted smoothing of the section grid and of the measured pseudosection.
 * Sezione writes nested rows into a grid plane, Piano reads them back and ExpectRows compares
 * them. The kernel and SmoothGrid are pinned by numbers, while the command SmoothI is compared
 * with a direct SmoothGrid call on an equal grid. For the measurements, TreMisure prepares three
 * points and the tests follow the new values back into measurements and points.
 */
#include "ToolTestSupport.h"

#include "pseudo/PuntiPseudo.h"
#include "pseudo/Smoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using Righe = std::vector<std::vector<float>>;

// A section grid whose plane `piano` holds the rows given (row 1 first).
DataSet Sezione(const Righe& righe, float mancante, int piano = 0)
{
    // The rows must not be empty, since the first one gives the number of columns.
    DataSet ds(0);
    const auto r = static_cast<std::int16_t>(righe.size());
    const auto c = static_cast<std::int16_t>(righe[0].size());
    // Planes run from -3 to 2. Row 0 and column 0 exist but stay unused, because the cells count
    // from 1.
    ds.GrigliaSezione.Redim(-3, 2, 0, c, 0, r);
    ds.NumRighe = r;
    ds.NumColonne = c;
    ds.ValoreMancante = mancante;
    for (int i = 1; i <= r; ++i)
    {
        for (int j = 1; j <= c; ++j)
        {
            // The grid takes plane, column, row, whereas the nested vectors are row first, so the
            // two indices swap here.
            ds.GrigliaSezione(piano, j, i) =
                righe[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        }
    }
    return ds;
}

Righe Piano(const DataSet& ds, int piano = 0)
{
    Righe righe;
    for (int i = 1; i <= ds.NumRighe; ++i)
    {
        righe.emplace_back();
        for (int j = 1; j <= ds.NumColonne; ++j)
        {
            righe.back().push_back(ds.GrigliaSezione(piano, j, i));
        }
    }
    return righe;
}

void ExpectRows(const Righe& actual, const Righe& expected, const std::string& name)
{
    // The row counts must agree before the loops index both sides; the column count is taken from
    // the actual rows.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        for (std::size_t j = 0; j < actual[i].size(); ++j)
        {
            const float e = expected[i][j];
            // NaN differs from every number, itself included, so a tolerance check could not pass
            // and it needs a branch of its own.
            if (std::isnan(e))
            {
                EXPECT_TRUE(std::isnan(actual[i][j])) << name << " " << i << "," << j;
            }
            else
            {
                EXPECT_NEAR(actual[i][j], e, 1e-4) << name << " " << i << "," << j;
            }
        }
    }
}

TEST(Smoothing, KernelWeights)
{
    // The values follow 1 / (1 + distance): (1, 1) gives 1 / (1 + 1.41421) = 0.414214 and (-1, 2)
    // gives 1 / (1 + 2.23607) = 0.309017. The sign of an offset does not matter.
    EXPECT_FLOAT_EQ(PesoSmooth(0, 0), 1.0f);
    EXPECT_NEAR(PesoSmooth(0, 1), 0.5, 1e-6);
    EXPECT_NEAR(PesoSmooth(1, 1), 0.414214, 1e-6);
    EXPECT_NEAR(PesoSmooth(0, -2), 0.333333, 1e-6);
    EXPECT_NEAR(PesoSmooth(-1, 2), 0.309017, 1e-6);
}

TEST(Smoothing, SmoothGrid)
{
    const float nan = NAN;
    struct Case
    {
        const char* name;
        Righe grid;
        float mancante;
        std::int16_t nx;
        std::int16_t nz;
        Righe expected;
    };
    // Each result is the weighted sum divided by the weights used. For 10 and 20 the first cell is
    // (10 + 0.5 * 20) / 1.5 = 13.3333. A zero adds neither value nor weight even when the no-data
    // value is -9999, so a lone 4 comes out as 4 around it, not as a fraction. A cell that holds
    // the no-data value is not written either.
    const std::vector<Case> cases = {
        {"1..9",
         {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
         0,
         1,
         1,
         {{2.51472f, 3.19735f, 3.75736f}, {4.39912f, 5, 5.60088f}, {6.24264f, 6.80265f, 7.48528f}}},
        {"half-widths 0", {{1, 0}, {0, 4}}, -9999, 0, 0, {{1, 0}, {0, 4}}},
        {"lone 4 spreads",
         {{0, 0, 0}, {0, 4, 0}, {0, 0, 0}},
         -9999,
         1,
         1,
         {{4, 4, 4}, {4, 4, 4}, {4, 4, 4}}},
        {"no data 0 keeps empty cells",
         {{0, 0, 0}, {0, 4, 0}, {0, 0, 0}},
         0,
         1,
         1,
         {{0, 0, 0}, {0, 4, 0}, {0, 0, 0}}},
        {"10 and 20 side by side", {{10, 20}}, -9999, 1, 0, {{13.3333f, 16.6667f}}},
        {"no-data cell stays out", {{10, -9999, 20}}, -9999, 1, 0, {{10, -9999, 20}}},
        {"NaN stays out", {{10, nan, 20}}, -9999, 1, 0, {{10, nan, 20}}},
        // Any width beyond the grid reaches what a width of 1 reaches on 2 x 2.
        {"half-widths beyond the grid",
         {{1, 2}, {3, 4}},
         0,
         32767,
         32767,
         {{2.13604f, 2.37868f}, {2.62132f, 2.86396f}}},
        {"negative half-width", {{1, 2}, {3, 4}}, 0, -1, 1, {{1, 2}, {3, 4}}},
    };
    for (const Case& c : cases)
    {
        DataSet ds = Sezione(c.grid, c.mancante);
        SmoothGrid(ds, c.nx, c.nz);
        ExpectRows(Piano(ds), c.expected, c.name);
    }
    // Conductivity is shown from plane -3; the resistivity plane is left alone.
    DataSet ds = Sezione({{10, 20}}, -9999, -3);
    // A marker in the plane that the call must not touch.
    ds.GrigliaSezione(0, 1, 1) = 7;
    ds.GrandezzaVisualizzata = kQuantityConductivity;
    SmoothGrid(ds, 1, 0);
    ExpectRows(Piano(ds, -3), {{13.3333f, 16.6667f}}, "conductivity");
    EXPECT_EQ(ds.GrigliaSezione(0, 1, 1), 7);
}

TEST(Smoothing, SmoothIAnswers)
{
    // The grid is 6 by 5, large enough for half-widths 2 and 4 to differ. Its one 0 is a no-data
    // cell under the value passed to Sezione.
    const Righe grid = {{1, 9, 2, 8, 3, 7},
                        {6, 0, 5, 1, 4, 2},
                        {3, 8, 1, 9, 2, 6},
                        {7, 2, 6, 3, 5, 1},
                        {4, 6, 2, 8, 1, 9}};
    struct Case
    {
        std::string answer;
        int width;
        int sections;
    };
    // A width of -1 leaves the grid as it was; an answer beyond 16 bits ends the command.
    const std::vector<Case> cases = {{"", 2, 1},    {"abc", 0, 1}, {"2.5", 2, 1},
                                     {"3.5", 4, 1}, {"-1", -1, 1}, {"99999", -1, 0}};
    for (const Case& c : cases)
    {
        test::FakeToolWindow w;
        w.ds() = Sezione(grid, 0);
        // Queued twice, because the command asks for the X width and then for the Z width.
        w.prompts().AnswerInput(c.answer);
        w.prompts().AnswerInput(c.answer);
        SmoothI(w);
        DataSet expected = Sezione(grid, 0);
        if (c.width >= 0)
        {
            SmoothGrid(expected, static_cast<std::int16_t>(c.width),
                       static_cast<std::int16_t>(c.width));
        }
        ExpectRows(Piano(w.ds()), Piano(expected), "answer '" + c.answer + "'");
        // A negative width still redraws the section although no value changed; only the answer
        // beyond 16 bits skips the drawing.
        EXPECT_EQ(w.sections, c.sections) << c.answer;
    }
    test::FakeToolWindow w;
    SmoothI(w);
    ASSERT_GE(w.prompts().History().size(), 2u);
    EXPECT_EQ(w.prompts().History()[0].text, "N. point X");
    EXPECT_EQ(w.prompts().History()[0].title, "X Amplitude");
    EXPECT_EQ(w.prompts().History()[1].text, "N. point Z");
    EXPECT_EQ(w.prompts().History()[1].title, "Z Amplitude");
}

// Wenner a = 1 on 6 electrodes 1 m apart: three measurements on one level.
void TreMisure(test::FakeToolWindow& w, const std::vector<float>& rho)
{
    std::vector<test::Measurement> list;
    for (std::size_t k = 0; k < rho.size(); ++k)
    {
        // Current electrodes outside, potential electrodes inside: the first measurement has A 1,
        // B 4, M 2, N 3, with its centre at 1.5 m.
        const auto a = static_cast<std::int16_t>(k + 1);
        list.push_back({6, a, static_cast<std::int16_t>(a + 3), static_cast<std::int16_t>(a + 1),
                        static_cast<std::int16_t>(a + 2), 1, 1, 1.5f + k, 0.52f, rho[k], 1, 2});
    }
    w.ds() = test::MakeDataSet(6, 1.0f, list);
    for (std::int32_t i = 1; i <= w.ds().NumMisure; ++i)
    {
        // Measurement has no field for K, so it is set here, before the points are made. 6.2832 is
        // 2 pi times the 1 m spacing.
        w.ds().Quadripoli(i).K = 6.2832f;
    }
    ImpostaArray(w.ds(), 6);
    ASSERT_TRUE(CreaDatiPseudoSezione(w.ds(), true));
    w.ds().PseudoInterattivaVisibile = true;
}

TEST(Smoothing, SmoothPSWritesEachValueToItsOwnMeasurement)
{
    test::FakeToolWindow w;
    TreMisure(w, {100, -5, 400});
    // No to the question changes nothing.
    w.prompts().AnswerMessage(MessageResult::No);
    SmoothPS(w);
    ASSERT_EQ(w.prompts().History().size(), 1u);
    EXPECT_EQ(w.prompts().History()[0].title, "Smooth PseudoSection");
    EXPECT_EQ(w.prompts().History()[0].buttons, MessageButtons::YesNo);
    EXPECT_FLOAT_EQ(w.ds().Misure(1).Rho, 100);
    w.prompts().AnswerMessage(MessageResult::Yes);
    SmoothPS(w);
    const DataSet& ds = w.ds();
    // The negative middle value stays out. The other one lies two places away with weight 1/3, so
    // (100 + 400 / 3) / (4 / 3) = 175, and the third point gets (400 + 100 / 3) / (4 / 3) = 325.
    EXPECT_NEAR(ds.Misure(1).Rho, 175, 1e-3);
    EXPECT_NEAR(ds.Misure(1).V, 175 * 2 / 6.2832, 1e-3);
    EXPECT_FLOAT_EQ(ds.Misure(2).Rho, -5);
    EXPECT_FLOAT_EQ(ds.Misure(2).V, 1);
    EXPECT_NEAR(ds.Misure(3).Rho, 325, 1e-3);
    EXPECT_NEAR(ds.PuntiPseudo(3).V, 325 * 2 / 6.2832, 1e-3);
    EXPECT_EQ(ds.AStBarPanel(2), "QP. 3");

    // Without a shown interactive pseudosection nothing happens.
    test::FakeToolWindow hidden;
    TreMisure(hidden, {100, -5, 400});
    // Cleared after TreMisure, which switches it on.
    hidden.ds().PseudoInterattivaVisibile = false;
    SmoothPS(hidden);
    EXPECT_FLOAT_EQ(hidden.ds().Misure(1).Rho, 100);
}

} // namespace
} // namespace resivo
