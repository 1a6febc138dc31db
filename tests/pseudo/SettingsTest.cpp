/*
 * Checks the commands that change pseudosection settings and the sort that puts electrodes in
 * order of position. The commands that ask or lay out run on a fake section window: answers are
 * scripted before the call, and the prompt history and layout counter are read after it. The sort
 * runs on a small DataSet from Linea, where the Z of each electrode records its original place, so
 * a test can tell which electrode moved where.
 */
#include "InteractiveTestSupport.h"
#include "PseudoTestSupport.h"

#include "pseudo/PseudoSettings.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

TEST(PseudoSettings, ZScaleFactorAnswers)
{
    struct Case
    {
        const char* answer;
        float factor;
    };
    // Zero, a negative number and text all fall back to 1. An empty answer, or 1e40, which is
    // beyond the range of a float, leaves the 0.3 set before the call.
    const std::vector<Case> cases = {{"0", 1.0f}, {"-2", 1.0f},    {"abc", 1.0f},
                                     {"", 0.3f},  {"0.52", 0.52f}, {"1e40", 0.3f}};
    for (const Case& c : cases)
    {
        test::FakeSectionWindow w;
        w.ds.FattoreZPseudo = 0.3f;
        w.prompts.AnswerInput(c.answer);
        ImpostaZPS(w);
        EXPECT_FLOAT_EQ(w.ds.FattoreZPseudo, c.factor) << c.answer;
        ASSERT_EQ(w.prompts.History().size(), 1u);
        EXPECT_EQ(w.prompts.History()[0].text, "Set Z Scale factor");
        EXPECT_EQ(w.prompts.History()[0].title, "Level vs. Depth");
        EXPECT_EQ(w.prompts.History()[0].defaultText, "0.3");
        // The command changes the factor without laying the window out again.
        EXPECT_EQ(w.layouts, 0);
    }
}

// Four electrodes at the X given (numbered 1..4 in that order) and quadrupoles A, B, M, N.
DataSet Linea(const std::vector<double>& x, const std::vector<std::array<std::int16_t, 4>>& q)
{
    std::vector<test::Measurement> list;
    for (const auto& abmn : q)
    {
        test::Measurement m;
        m.A = abmn[0];
        m.B = abmn[1];
        m.M = abmn[2];
        m.N = abmn[3];
        list.push_back(m);
    }
    DataSet ds = test::MakeDataSet(static_cast<int>(x.size()), 1.0f, list);
    for (std::size_t e = 0; e < x.size(); ++e)
    {
        ds.Elettrodi(static_cast<int>(e) + 1).X = x[e];
        // Z serves as a tag: electrode 1 gets 0 and electrode 4 gets 3, and the tag moves with the
        // electrode when the sort reorders them.
        ds.Elettrodi(static_cast<int>(e) + 1).Z = static_cast<float>(e);
    }
    // All three start true, so a test can see whether the sort cleared them.
    ds.DatiPseudoPronti = ds.PseudoInterattivaVisibile = ds.DatiOrdinati = true;
    return ds;
}

std::vector<std::int16_t> Quadripolo(const DataSet& ds, int i)
{
    const DatiQuadripolo& q = ds.Quadripoli(i);
    return {q.A, q.B, q.M, q.N};
}

TEST(PseudoSettings, PositionSort)
{
    // Ordered: nothing changes but the ready flags.
    DataSet ordered = Linea({0, 1, 2, 3}, {{1, 2, 3, 4}, {0, 2, 3, -1000}});
    ASSERT_TRUE(OrdinaElettrodiPerPosizione(ordered));
    EXPECT_EQ(Quadripolo(ordered, 1), (std::vector<std::int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(Quadripolo(ordered, 2), (std::vector<std::int16_t>{0, 2, 3, -1000}));
    EXPECT_FALSE(ordered.DatiPseudoPronti || ordered.PseudoInterattivaVisibile ||
                 ordered.DatiOrdinati);

    // Shuffled: electrode 1 stands at 3 m, 4 at 0 m; the quadrupoles follow; remotes stay.
    DataSet shuffled = Linea({3, 1, 2, 0}, {{1, 2, 3, 4}, {0, 4, 1, -1000}});
    ASSERT_TRUE(OrdinaElettrodiPerPosizione(shuffled));
    for (int e = 1; e <= 4; ++e)
    {
        EXPECT_EQ(shuffled.Elettrodi(e).Numero, e);
        EXPECT_EQ(shuffled.Elettrodi(e).X, e - 1.0);
    }
    // The electrode tagged 3, originally the fourth, now comes first.
    EXPECT_EQ(shuffled.Elettrodi(1).Z, 3.0f);
    // Old number 1 became 4 and 4 became 1, while 2 and 3 stayed. So 1 2 3 4 turns into 4 2 3 1,
    // and 0 4 1 -1000 into 0 1 4 -1000.
    EXPECT_EQ(Quadripolo(shuffled, 1), (std::vector<std::int16_t>{4, 2, 3, 1}));
    EXPECT_EQ(Quadripolo(shuffled, 2), (std::vector<std::int16_t>{0, 1, 4, -1000}));

    // Equal X keep their order.
    DataSet equal = Linea({1, 0, 0, 2}, {{1, 2, 3, 4}});
    ASSERT_TRUE(OrdinaElettrodiPerPosizione(equal));
    EXPECT_EQ(equal.Elettrodi(1).Z, 1.0f);
    EXPECT_EQ(equal.Elettrodi(2).Z, 2.0f);
    // The two electrodes at 0 m move ahead of the first: old 1 becomes 3, 2 becomes 1 and 3
    // becomes 2.
    EXPECT_EQ(Quadripolo(equal, 1), (std::vector<std::int16_t>{3, 1, 2, 4}));
}

TEST(PseudoSettings, PositionSortChecksEveryNumberFirst)
{
    // A quadrupole naming electrode 9 of four: nothing changes.
    DataSet beyond = Linea({3, 1, 2, 0}, {{1, 2, 3, 4}, {9, 2, 3, 4}});
    EXPECT_FALSE(OrdinaElettrodiPerPosizione(beyond));
    EXPECT_EQ(beyond.Elettrodi(1).X, 3.0);
    // The first quadrupole is valid, so its unchanged numbers show that the bad one was found
    // before any renumbering began.
    EXPECT_EQ(Quadripolo(beyond, 1), (std::vector<std::int16_t>{1, 2, 3, 4}));
    EXPECT_TRUE(beyond.DatiPseudoPronti);

    // A number below PrimoElettrodo keeps its value (it is not on the map).
    DataSet below = Linea({3, 1, 2, 0}, {{1, 2, 3, 4}});
    // The sort now begins at electrode 2, so number 1 has no new number to take.
    below.PrimoElettrodo = 2;
    below.Quadripoli(1).A = 1;
    ASSERT_TRUE(OrdinaElettrodiPerPosizione(below));
    EXPECT_EQ(below.Quadripoli(1).A, 1);
}

TEST(PseudoSettings, LogSwitchAndProportionalAxes)
{
    bool base10 = true;
    LogLog(base10);
    EXPECT_FALSE(base10);
    LogLog(base10);
    EXPECT_TRUE(base10);

    test::FakeSectionWindow w;
    w.layout = [] { return true; };
    ImpostaXZProporzionali(w);
    EXPECT_TRUE(w.ds.ScaleProporzionali);
    ImpostaXZProporzionali(w);
    EXPECT_FALSE(w.ds.ScaleProporzionali);
    // Switching on and switching off each lay the window out once.
    EXPECT_EQ(w.layouts, 2);
}

} // namespace
} // namespace resivo
