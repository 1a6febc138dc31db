#include "engine/OccamSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <vector>

namespace resivo
{
namespace
{

TEST(OccamSearchTest, InterpolationIsExactAtTheTrialsAndLinearOutside)
{
    Array1<double> x(1, 4);
    Array1<double> y(1, 4);
    const double xs[] = {-1, 0, 0.5, 2};
    const double ys[] = {-30, -5, 3, 40};
    for (int i = 1; i <= 4; ++i)
    {
        x(i) = xs[i - 1];
        y(i) = ys[i - 1];
    }
    double dy = 7;
    for (int i = 1; i <= 4; ++i)
    {
        EXPECT_EQ(InterpolaRazionale(x, y, 4, xs[i - 1], dy), ys[i - 1]) << i;
    }
    // Outside: the straight line through the two nearest trials.
    dy = 7;
    EXPECT_DOUBLE_EQ(InterpolaRazionale(x, y, 4, -3, dy), -30 - 2 * 25);
    EXPECT_EQ(dy, 7);
    EXPECT_DOUBLE_EQ(InterpolaRazionale(x, y, 4, 3, dy), 40 + 37 / 1.5);

    // Three points fix a ratio of two straight lines, which is reproduced between them, and
    // the bisection finds its root.
    const auto curve = [](double t) { return (t - 1.3) / (t + 2); };
    Array1<double> a(1, 3);
    Array1<double> b(1, 3);
    for (int i = 1; i <= 3; ++i)
    {
        a(i) = 0.7 * i;
        b(i) = curve(a(i));
    }
    for (double t : {0.8, 1.1, 1.9})
    {
        EXPECT_NEAR(InterpolaRazionale(a, b, 3, t, dy), curve(t), 1e-14) << t;
    }
    EXPECT_NEAR(CercaRadice(a, b, 3, 1, 2, 1e-6), 1.3, 2e-6);
    EXPECT_NEAR(CercaRadice(a, b, 3, 1, 2, 0.01), 1.3, 0.02);
}

/// A search with scripted trials: the misfit as a function of log10 `Alfa`, or a queue of
/// values by trial number. Records the log10 `Alfa` of every trial.
struct Search
{
    RunState s;
    std::vector<double> trials;

    explicit Search(int proveOccam, double alfa = 1)
    {
        s.Alfa = alfa;
        s.AlfaMinimo = 0.00005;
        s.ProveOccam = static_cast<std::int16_t>(proveOccam);
        s.TolleranzaOccam = 0.001;
        s.MisfitObiettivo = 100;
        s.ModoOccam = 2;
    }

    void Run(const std::function<double(double)>& misfit)
    {
        InversioneOccam(s,
                        [&]
                        {
                            trials.push_back(std::log10(s.Alfa));
                            return misfit(std::log10(s.Alfa));
                        });
    }

    void Run(std::deque<double> misfits)
    {
        Run(
            [misfits](double) mutable
            {
                const double f = misfits.front();
                if (misfits.size() > 1)
                {
                    misfits.pop_front();
                }
                return f;
            });
    }
};

/// A misfit of the target at log10 Alfa = crossing, changing by `slope` targets per decade.
std::function<double(double)> Line(double crossing, double slope)
{
    return [=](double x) { return 100 * (1 + slope * (x - crossing)); };
}

TEST(OccamSearchTest, FirstTrialsDecideAtOnce)
{
    // Within tolerance at the first trial: Alfa stays, after the floor of 1.1 AlfaMinimo.
    for (const auto& [start, kept] : {std::pair{1.0, 1.0}, std::pair{0.00001, 0.000055}})
    {
        Search search(5, start);
        search.Run(Line(std::log10(kept), 1));
        EXPECT_EQ(search.trials.size(), 1u);
        EXPECT_DOUBLE_EQ(search.s.Alfa, kept);
    }
    // A misfit that does not react to Alfa: two trials, then Alfa is ten times the first.
    Search flat(5, 2);
    flat.Run({150, 150 + 5e-6});
    EXPECT_EQ(flat.trials.size(), 2u);
    EXPECT_DOUBLE_EQ(flat.s.Alfa, 20);
    EXPECT_DOUBLE_EQ(flat.s.StoriaMisfit(2), 50 + 5e-6);
}

TEST(OccamSearchTest, SecantStepStaysBetweenOneDecadeBelowAndTwoAbove)
{
    for (double crossing : {-12.0, -3.0, -0.6, 0.4, 1.0, 2.5, 9.0})
    {
        for (double slope : {0.05, 1.0, 30.0})
        {
            Search search(5);
            search.Run(Line(crossing, slope));
            if (search.trials.size() >= 3)
            {
                EXPECT_GE(search.trials[2], -1 - 1e-12) << crossing << ", " << slope;
                EXPECT_LE(search.trials[2], 2 + 1e-12) << crossing << ", " << slope;
            }
        }
    }
}

TEST(OccamSearchTest, LinearCurveIsSolvedWithinTheTrials)
{
    struct Case
    {
        double crossing; // log10 Alfa, from a start of 0
        int proveOccam;
    };
    const Case cases[] = {{0.3, 1}, {-0.7, 2}, {1.6, 3},  {-2.5, 5},
                          {3.5, 5}, {-4.2, 6}, {0.25, 20}};
    for (const Case& c : cases)
    {
        Search search(c.proveOccam);
        const auto misfit = Line(c.crossing, 1);
        search.Run(misfit);
        EXPECT_LE(search.trials.size(), static_cast<std::size_t>(std::max(3, c.proveOccam + 1)))
            << c.crossing;
        EXPECT_LE(std::abs(misfit(std::log10(search.s.Alfa)) / 100 - 1), 0.001) << c.crossing;
    }
}

TEST(OccamSearchTest, AlfaNeverFallsBelowItsFloor)
{
    // The curve crosses at 1e-12, far below AlfaMinimo: the search ends on AlfaMinimo.
    Search search(10, 0.0001);
    search.Run(Line(-12, 0.2));
    EXPECT_EQ(search.s.Alfa, 0.00005);
    for (double x : search.trials)
    {
        EXPECT_GE(x, std::log10(0.00005) - 1e-12);
    }
    EXPECT_LT(search.trials.size(), 11u);
}

TEST(OccamSearchTest, FewTrialsChooseAmongTheFirstOnly)
{
    struct Case
    {
        int proveOccam;
        std::deque<double> misfits;
        double alfa; // chosen, from a start of 1
    };
    // The third trial (at 10^-1) comes nearest to the target but is not looked at.
    const Case cases[] = {
        {1, {180, 230, 100.5}, 1},          {2, {180, 230, 100.5}, 1}, {2, {230, 180, 100.5}, 10},
        {2, {150, 50, 100.5}, 10}, // a tie goes to the later trial
        {3, {180, 230, 100.5, 100.7}, 0.1},
    };
    for (const Case& c : cases)
    {
        Search search(c.proveOccam);
        search.Run(c.misfits);
        EXPECT_EQ(search.trials.size(), c.proveOccam < 3 ? 3u : 4u) << c.proveOccam;
        EXPECT_DOUBLE_EQ(search.s.Alfa, c.alfa) << c.proveOccam;
    }
    // The chargeability pass solves once more at the chosen Alfa.
    Search ip(2);
    ip.s.ModoOccam = 1;
    ip.Run({230, 180, 100.5});
    ASSERT_EQ(ip.trials.size(), 4u);
    EXPECT_DOUBLE_EQ(ip.trials.back(), 1);
    EXPECT_DOUBLE_EQ(ip.s.Alfa, 10);
}

} // namespace
} // namespace resivo
