/*
 * Searches for the `Alfa` at which the linearly predicted misfit meets `MisfitObiettivo`.
 * InversioneOccam sets `Alfa` and calls a trial, normally from TrialOfPass, which solves the
 * normal equations, predicts the responses through the sensitivities and returns their misfit. The
 * search keeps log10 `Alfa` in X and misfit minus target in F, and picks its next point by
 * rational interpolation and bisection. Trials communicate through the run state, so `Soluzione`,
 * `RispostaCalcolata` and `StoriaMisfit` reflect the latest one.
 */
#include "engine/OccamSearch.h"

#include "common/Error.h"
#include "engine/ModelUpdate.h"
#include "engine/NormalEquations.h"
#include "engine/Sensitivities.h"

#include <cmath>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

/// Largest number of Occam trials a search may be asked for: the interpolation's tables hold 20.
constexpr int kMaxTrials = 20;

double Log10(double x)
{
    return std::log(x) / std::log(10.0);
}

double Power10(double x)
{
    return std::pow(10.0, x);
}

/// `RispostaCalcolata` := base + `Jacobiano` `Soluzione` by `kernels`; returns the misfit of
/// the prediction against d with weights w, also left in `StoriaMisfit`(1).
double Predict(RunState& s, EngineKernels& kernels, const Array1<double>& base,
               const Array1<double>& d, const Array1<double>& w)
{
    kernels.Predict(s, base);
    s.StoriaMisfit(1) = ErroreQuadratico(s.NumDati, d, s.RispostaCalcolata, w);
    return s.StoriaMisfit(1);
}

} // namespace

void PredictResponses(RunState& s, const Array1<double>& base)
{
    const std::int32_t n = s.NumDati;
    std::vector<double> sum(static_cast<std::size_t>(n), 0.0);
    // Summing one parameter column at a time walks each column of `Jacobiano` in storage order;
    // the base is added once at the end.
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        const double* J = s.Jacobiano.Column(p);
        const double x = s.Soluzione(p);
        for (std::size_t j = 0; j < sum.size(); ++j)
        {
            sum[j] += x * J[j];
        }
    }
    for (std::int32_t i = 1; i <= n; ++i)
    {
        s.RispostaCalcolata(i) = base(i) + sum[static_cast<std::size_t>(i - 1)];
    }
}

double ProvaAlphaLog(RunState& s, EngineKernels& kernels)
{
    s.LunghezzePasso(1) = 1;
    const double kept = s.Smorzamento;
    // The trial solves without `Smorzamento`, so that the misfit depends on `Alfa` alone, and puts
    // the value back afterwards for the model update.
    s.Smorzamento = 0;
    s.IndicePasso = 1;
    ModelVector(s, s.ParametriPrecedenti, s.LogParametri);
    kernels.SolveNormalEquations(s, s.LogParametri);
    const double out = Predict(s, kernels, s.RispostaModello, s.Dati, s.Pesi);
    s.Smorzamento = kept;
    return out;
}

double ProvaAlpha(RunState& s, EngineKernels& kernels)
{
    s.LunghezzePasso(1) = 1;
    // Not restored afterwards, unlike in ProvaAlphaLog: PreparaIP sets it to 0 for this pass
    // anyway.
    s.Smorzamento = 0;
    s.IndicePasso = 1;
    // Regularised towards no change: the driver has cleared `SoluzioneSalvata`.
    kernels.SolveNormalEquations(s, s.SoluzioneSalvata);
    return Predict(s, kernels, s.RispostaIP, s.MisureIP, s.PesiIP);
}

OccamTrial TrialOfPass(RunState& s, EngineKernels& kernels)
{
    if (s.ModoOccam == 1)
    {
        // Both objects are captured by reference and must outlive the returned trial.
        return [&s, &kernels] { return ProvaAlpha(s, kernels); };
    }
    return [&s, &kernels] { return ProvaAlphaLog(s, kernels); };
}

double InterpolaRazionale(const Array1<double>& xa, const Array1<double>& ya, int n, double x,
                          double& dy)
{
    // Outside the table the end pair is extended as a straight line, so n must be at least 2 and
    // xa ascending without repeats; dy is not written. Through (-1, 2) and (0, 6), x = -2 gives
    // -2.
    if (x <= xa(1))
    {
        return ya(1) + (ya(2) - ya(1)) * (x - xa(1)) / (xa(2) - xa(1));
    }
    if (x > xa(n))
    {
        return ya(n) + (ya(n - 1) - ya(n)) * (x - xa(n)) / (xa(n - 1) - xa(n));
    }

    constexpr double kTiny = 1e-20;
    std::vector<double> c(static_cast<std::size_t>(n) + 1);
    std::vector<double> d(static_cast<std::size_t>(n) + 1);
    double hh = std::abs(x - xa(1));
    int ns = 1;
    for (int i = 1; i <= n; ++i)
    {
        const double h = std::abs(x - xa(i));
        if (h <= kTiny)
        {
            dy = 0;
            return ya(i);
        }
        if (h < hh)
        {
            ns = i;
            hh = h;
        }
        c[i] = ya(i);
        // The tiny offset avoids a zero-over-zero quotient when a tabulated value is 0.
        d[i] = ya(i) + kTiny;
    }
    double y = ya(ns);
    ns = ns - 1;
    for (int m = 1; m <= n - 1; ++m)
    {
        for (int i = 1; i <= n - m; ++i)
        {
            const double w = c[i + 1] - d[i];
            const double t = (xa(i) - x) * d[i] / (xa(i + m) - x);
            double dd = t - c[i + 1];
            // A pole of the interpolant is passed over instead of failing.
            if (std::abs(dd) < kTiny)
            {
                dd = kTiny;
            }
            dd = w / dd;
            d[i] = c[i + 1] * dd;
            c[i] = t * dd;
        }
        // Chooses the correction that keeps the path through the table centred on x. Once ns is 0
        // this test holds, as n - m is at least 1, so d[0] is not read.
        if (2 * ns < n - m)
        {
            dy = c[ns + 1];
        }
        else
        {
            dy = d[ns];
            ns = ns - 1;
        }
        y = y + dy;
    }
    return y;
}

double CercaRadice(const Array1<double>& xa, const Array1<double>& ya, int n, double x1, double x2,
                   double tolerance)
{
    double dy = 0;
    const double f1 = InterpolaRazionale(xa, ya, n, x1, dy);
    double r = 0;
    double dx = 0;
    // r starts at the end taken to have the negative value, and dx points from there to the other
    // end. It moves only to midpoints at or below 0. With tolerance 0.002, an interval of one
    // decade stops after 9 halvings, at 1/512.
    if (f1 >= 0)
    {
        r = x2;
        dx = x1 - x2;
    }
    else
    {
        r = x1;
        dx = x2 - x1;
    }
    for (int k = 1; k <= 20; ++k)
    {
        dx = dx / 2;
        const double xm = r + dx;
        const double fm = InterpolaRazionale(xa, ya, n, xm, dy);
        if (fm <= 0)
        {
            r = xm;
        }
        if (std::abs(dx) < tolerance || fm == 0)
        {
            return r;
        }
    }
    return r;
}

void InversioneOccam(RunState& s, const OccamTrial& trial)
{
    if (s.ProveOccam > kMaxTrials)
    {
        Raise(ErrorKind::InvalidArgument,
              "Occam search: " + std::to_string(s.ProveOccam) + " trials asked, at most 20");
    }
    const double tolerance = s.TolleranzaOccam;
    const double b = tolerance / 10; // bisection tolerance on log10 Alfa
    const double step = 1;           // one decade
    Array1<double> X(1, 100);
    Array1<double> F(1, 100);
    const auto T = [&]
    {
        s.ValoreProva = trial();
        const double f = s.ValoreProva - s.MisfitObiettivo;
        s.StoriaMisfit(2) = f;
        return f;
    };
    // The deviation is relative to the target, which must not be 0: target 2 and misfit 2.1 give
    // 0.05.
    const auto within = [&](double f) { return std::abs(f / s.MisfitObiettivo); };

    if (1.1 * s.AlfaMinimo > s.Alfa)
    {
        s.Alfa = 1.1 * s.AlfaMinimo;
    }
    F(1) = T();
    if (within(F(1)) < tolerance)
    {
        return;
    }

    X(1) = Log10(s.Alfa);
    X(2) = X(1) + 1;
    s.Alfa = Power10(X(2));
    F(2) = T();
    if (within(F(2)) < tolerance)
    {
        return;
    }
    // The misfit does not react to Alfa.
    if (std::abs(F(2) - F(1)) < 1e-5)
    {
        return;
    }

    // Secant step towards F = 0, limited to one decade down or two up from X(1). F of 2 and 6 at X
    // of -1 and 0 give o = 0.5 and X(3) = -1.5.
    double o = F(1) * (X(2) - X(1)) / (F(2) - F(1));
    if (o < -2)
    {
        o = -2;
    }
    if (o > 1)
    {
        o = 1;
    }
    X(3) = X(1) - o;
    s.Alfa = Power10(X(3));
    if (s.Alfa <= s.AlfaMinimo)
    {
        s.Alfa = s.AlfaMinimo;
        X(3) = Log10(s.AlfaMinimo);
        if (Power10(X(1)) / 1.0001 <= s.AlfaMinimo)
        {
            return;
        }
    }
    F(3) = T();
    if (within(F(3)) <= tolerance)
    {
        return;
    }

    // n counts the points held, and each pass adds one more trial. With `ProveOccam` 3 the loop
    // runs once, makes a fourth trial and leaves n at 4.
    int n = 3;
    for (; n <= s.ProveOccam; ++n)
    {
        // Insert the newest trial into the ascending run X(1 .. n - 1).
        const double xn = X(n);
        const double fn = F(n);
        int place = n;
        for (int k = 1; k <= n - 1; ++k)
        {
            if (X(k) > xn)
            {
                place = k;
                break;
            }
        }
        // Shifting from the top down moves each entry before it is overwritten, and F moves with X
        // to keep the pairs together.
        for (int k = n; k > place; --k)
        {
            X(k) = X(k - 1);
            F(k) = F(k - 1);
        }
        X(place) = xn;
        F(place) = fn;

        bool bracketed = false;
        double lo = 0;
        double hi = 0;
        // There is no early exit, so with several upward crossings the one at the largest `Alfa`
        // wins.
        for (int k = 1; k <= n - 1; ++k)
        {
            if (F(k) <= 0 && F(k + 1) >= 0)
            {
                bracketed = true;
                lo = X(k);
                hi = X(k + 1);
            }
        }

        double dy = 0;
        if (F(n) > 0)
        {
            // Even the largest multiplier tried misfits more than the target.
            if (!bracketed)
            {
                // Extrapolates one decade below the smallest multiplier tried. If the misfit still
                // looks too high there, that point becomes the next trial; otherwise the root is
                // sought within that decade.
                const double y = InterpolaRazionale(X, F, n, X(1) - step, dy);
                if (y > 0)
                {
                    X(n + 1) = X(1) - step;
                }
                else
                {
                    bracketed = true;
                    lo = X(1) - step;
                    hi = X(1);
                }
            }
        }
        else
        {
            // Even the largest multiplier tried fits the target.
            const double y = InterpolaRazionale(X, F, n, X(n) + step, dy);
            if (y >= s.MisfitObiettivo)
            {
                bracketed = true;
                lo = X(n);
                hi = X(n) + step;
            }
            else
            {
                X(n + 1) = X(n) + step;
            }
        }
        if (bracketed)
        {
            X(n + 1) = CercaRadice(X, F, n, lo, hi, b);
        }

        // The factor 1.0001 absorbs rounding from the trip through logarithms. If the smallest
        // point held is already at the minimum, another trial there would add nothing, so the
        // search ends.
        if (Power10(X(n + 1)) / 1.0001 <= s.AlfaMinimo)
        {
            X(n + 1) = Log10(s.AlfaMinimo);
            s.Alfa = s.AlfaMinimo;
            if (Power10(X(1)) / 1.0001 <= s.AlfaMinimo)
            {
                return;
            }
        }
        s.Alfa = Power10(X(n + 1));
        F(n + 1) = T();
        if (within(F(n + 1)) <= tolerance)
        {
            return;
        }
    }

    // Out of trials: the one nearest to the target, the later one on a tie. With fewer than
    // three trials asked for, only those are considered.
    const int last = s.ProveOccam >= 3 ? n : s.ProveOccam;
    s.Alfa = Power10(X(1));
    s.StoriaMisfit(2) = std::abs(F(1));
    for (int k = 2; k <= last; ++k)
    {
        if (std::abs(F(k)) <= s.StoriaMisfit(2))
        {
            s.Alfa = Power10(X(k));
            s.StoriaMisfit(2) = std::abs(F(k));
        }
    }
    if (s.ModoOccam == 1)
    {
        // The chosen `Alfa` may not be the last one tried, so the trial is repeated to make
        // `Soluzione` and the prediction match it. In the other mode AggiornaModello solves again
        // itself.
        T();
    }
}

} // namespace resivo
