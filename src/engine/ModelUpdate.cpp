#include "engine/ModelUpdate.h"

#include "engine/BoundedCoordinates.h"
#include "engine/Forward.h"
#include "engine/NormalEquations.h"
#include "engine/Parameters.h"
#include "engine/RunTables.h"
#include "engine/Sensitivities.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace resivo
{
namespace
{

/// Misfit of `response` into `StoriaMisfit`(entry); returns the objective of the model in
/// `Parametri`: that misfit + `Alfa` x the model norm of ln `Parametri`.
double Objective(RunState& s, const Array1<double>& response, int entry)
{
    s.StoriaMisfit(entry) = ErroreQuadratico(s.NumDati, s.Dati, response, s.Pesi);
    ModelVector(s, s.Parametri, s.LogParametri);
    s.ValoreProva = NormaModello(s, s.LogParametri);
    return s.StoriaMisfit(entry) + s.ValoreProva;
}

} // namespace

void AggiornaModello(RunState& s, const ForwardCalculation& forward, EngineKernels& kernels)
{
    // Step 0: the model the update starts from.
    s.StoriaMisfit(1) = Objective(s, s.RispostaModello, 6);

    // Full step.
    s.LunghezzePasso(1) = 1;
    s.IndicePasso = 1;
    kernels.SolveNormalEquations(s, s.LogParametri);
    std::copy(s.Soluzione.begin(), s.Soluzione.end(), s.SoluzioneSalvata.begin());
    ApplicaPasso(s);
    forward(s);
    s.StoriaMisfit(2) = Objective(s, s.RispostaCalcolata, 7);
    Array1<double> full = s.RispostaCalcolata;

    // Marquardt term: tried ten times smaller after a full step that did not make the
    // objective worse, ten times larger after one that did.
    const double factor = s.StoriaMisfit(2) > s.StoriaMisfit(1) ? 10 : 0.1;
    s.IndicePasso = 2;
    s.Smorzamento = factor * s.Smorzamento;
    s.LunghezzePasso(2) = s.LunghezzePasso(1);
    ModelVector(s, s.ParametriPrecedenti, s.LogParametri);
    kernels.SolveNormalEquations(s, s.LogParametri);
    ApplicaPasso(s);
    forward(s);
    s.StoriaMisfit(3) = Objective(s, s.RispostaCalcolata, 8);
    if (s.StoriaMisfit(2) < s.StoriaMisfit(3))
    {
        s.Smorzamento = s.Smorzamento / factor;
        std::copy(s.SoluzioneSalvata.begin(), s.SoluzioneSalvata.end(), s.Soluzione.begin());
    }
    else
    {
        s.StoriaMisfit(2) = s.StoriaMisfit(3);
        s.StoriaMisfit(7) = s.StoriaMisfit(8);
        full = s.RispostaCalcolata;
    }

    // Half step.
    s.IndicePasso = 2;
    s.LunghezzePasso(2) = 0.5 * s.LunghezzePasso(1);
    ApplicaPasso(s);
    forward(s);
    s.StoriaMisfit(3) = Objective(s, s.RispostaCalcolata, 8);
    const Array1<double> half = s.RispostaCalcolata;

    // Parabolic step.
    s.IndicePasso = 3;
    PassoParabolico(s);
    ApplicaPasso(s);
    forward(s);
    s.StoriaMisfit(4) = Objective(s, s.RispostaCalcolata, 9);

    // The parabolic step only when it beats both others; ties go to the full step.
    if (s.StoriaMisfit(4) >= s.StoriaMisfit(3) || s.StoriaMisfit(4) >= s.StoriaMisfit(2))
    {
        s.IndicePasso = s.StoriaMisfit(3) < s.StoriaMisfit(2) ? 2 : 1;
        ApplicaPasso(s);
    }
    // The kept model's response, not the last trial's, is the response of the current model.
    const Array1<double>& chosen =
        s.IndicePasso == 1 ? full : (s.IndicePasso == 2 ? half : s.RispostaCalcolata);
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        s.RispostaModello(i) = chosen(i);
        s.StoriaRisposte.At(i, s.ContatoreIterazioni) = chosen(i);
    }
    InizializzaStoria(s);
}

void ApplicaPasso(RunState& s)
{
    const double length = s.LunghezzePasso(s.IndicePasso);
    const bool bounded = BoundedParameters(s);
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        // One step moves a parameter by a bounded factor: a step of many decades, which a
        // datum far off the others asks of a block the data hardly see, would leave that
        // block where no later step can see it either.
        static const double kLargestLog = std::log(kLargestStepFactor);
        double change = length * s.Soluzione(p);
        if (bounded)
        {
            // The solution is the change of the bounded coordinate of ln `Parametri`.
            const double x = std::log(s.ParametriPrecedenti(p));
            const double a = std::log(s.ParametriMinimi(p));
            const double b = std::log(s.ParametriMassimi(p));
            change = FromBoundedCoordinate(BoundedCoordinate(x, a, b) + change, a, b) - x;
        }
        const double t = std::clamp(change, -kLargestLog, kLargestLog);
        s.Parametri(p) = std::exp(t) * s.ParametriPrecedenti(p);
        if (s.Parametri(p) > 1e15)
        {
            s.Parametri(p) = 1e15;
        }
        // Nor may it leave the resistivities the data can support: a block the data hardly
        // see would otherwise follow a datum far off the others without end.
        if (s.ParametriMinimi.Size() > 0)
        {
            s.Parametri(p) =
                std::clamp(s.Parametri(p), s.ParametriMinimi(p), s.ParametriMassimi(p));
        }
    }
}

void LimitaParametri(RunState& s)
{
    s.ParametriMinimi = Array1<double>();
    s.ParametriMassimi = Array1<double>();
    double lowest = 0;
    double highest = 0;
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        const double apparent = s.Dati(i) * FattoreGeometrico(s, i);
        if (apparent > 0 && std::isfinite(apparent))
        {
            lowest = lowest > 0 ? std::min(lowest, apparent) : apparent;
            highest = std::max(highest, apparent);
        }
    }
    if (!(lowest > 0))
    {
        return;
    }
    const double factor = s.PlainLoop ? kPlainFactor : kPlausibleFactor;
    const double least = lowest / factor;
    const double greatest = highest * factor;
    Array1<double> minima(1, s.NumParametri);
    Array1<double> maxima(1, s.NumParametri);
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        // A cell's resistivity is 1 / (its reference conductivity x the block's parameter).
        double low = 0;
        double high = 1e300;
        ForEachCellOfBlock(s, p,
                           [&](std::int32_t cell)
                           {
                               const double reference = s.ModelloRiferimento(cell);
                               low = std::max(low, 1 / (reference * greatest));
                               high = std::min(high, 1 / (reference * least));
                           });
        // A block whose cells already span more than the range, or that starts outside it,
        // keeps the limits of its own start.
        const double start = s.Parametri(p);
        minima(p) = std::min(low, start);
        maxima(p) = std::max(high, start);
        if (!s.PlainLoop)
        {
            // The bounded coordinates need the start strictly within the limits.
            minima(p) = minima(p) < start ? minima(p) : start / 2;
            maxima(p) = maxima(p) > start ? maxima(p) : start * 2;
        }
        if (!(minima(p) <= maxima(p)))
        {
            minima(p) = 0;
            maxima(p) = 1e300;
        }
    }
    s.ParametriMinimi = std::move(minima);
    s.ParametriMassimi = std::move(maxima);
}

bool BoundedParameters(const RunState& s)
{
    return !s.PlainLoop && s.ParametriMinimi.Size() > 0;
}

void ModelVector(const RunState& s, const Array1<double>& parameters, Array1<double>& out)
{
    LogVettore(parameters, out, s.NumParametri);
    if (!BoundedParameters(s))
    {
        return;
    }
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        out(p) = BoundedCoordinate(out(p), std::log(s.ParametriMinimi(p)),
                                   std::log(s.ParametriMassimi(p)));
    }
}

void ScaleToModelVector(RunState& s)
{
    if (!BoundedParameters(s))
    {
        return;
    }
    std::vector<double> scale(static_cast<std::size_t>(s.NumParametri) + 1, 1.0);
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        scale[static_cast<std::size_t>(p)] =
            BoundedScale(std::log(s.ParametriPrecedenti(p)), std::log(s.ParametriMinimi(p)),
                         std::log(s.ParametriMassimi(p)));
    }
    ScaleIterationSystem(s, scale, true);
}

void PassoParabolico(RunState& s)
{
    const double f0 = s.StoriaMisfit(1);
    const double f1 = s.StoriaMisfit(2);
    const double fh = s.StoriaMisfit(3);
    const double s1 = s.LunghezzePasso(1);
    const double d = 2 * (fh - f1 / 2 - f0 / 2);
    double step = 0;
    if (std::abs(d) < 1e-20)
    {
        // The three objectives lie on a line.
        step = f1 >= f0 ? s1 / 0.25 : 2 * s1;
    }
    else
    {
        double t = (fh - 0.25 * f1 - 0.75 * f0) / d;
        if (t <= 0)
        {
            t = 2.1;
        }
        if (t >= 2)
        {
            t = f1 < f0 ? 2 : 0.25 * s1;
        }
        step = t;
    }
    s.LunghezzePasso(3) = step < 0.01 ? 0.01 : step;
}

void LimitaCaricabilita(RunState& s)
{
    s.LeastChargeability = Array1<double>();
    s.GreatestChargeability = Array1<double>();
    // The apparent chargeabilities of the data that carry a reading, as fractions (the data
    // lines hold the transfer resistance times the chargeability).
    double lowest = 0;
    double highest = 0;
    bool any = false;
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        if (s.PesiIP(i) > 0 && s.Dati(i) != 0)
        {
            const double apparent = s.MisureIP(i) / s.Dati(i);
            if (std::isfinite(apparent))
            {
                lowest = any ? std::min(lowest, apparent) : apparent;
                highest = any ? std::max(highest, apparent) : apparent;
                any = true;
            }
        }
    }
    const double floor = std::min(lowest, 0.0);
    const double span = std::max(highest, 0.0) - floor;
    if (!any || !(span > 0))
    {
        return;
    }
    const double least = std::max(-kLargestChargeability,
                                  floor - std::min(kChargeabilityMargin * span, kLeastBelow));
    const double greatest =
        std::min(kLargestChargeability,
                 std::max(kPlausibleFactor * std::max(highest, 0.0), kChargeabilityMargin * span));
    Array1<double> minima(1, s.NumParametri);
    Array1<double> maxima(1, s.NumParametri);
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        // A cell's chargeability is its start value plus the block's.
        double low = -1e300;
        double high = 1e300;
        ForEachCellOfBlock(s, p,
                           [&](std::int32_t cell)
                           {
                               low = std::max(low, least - s.CaricabilitaIniziale(cell));
                               high = std::min(high, greatest - s.CaricabilitaIniziale(cell));
                           });
        // The start (no change) lies strictly within, whatever the start model holds.
        minima(p) = low < 0 ? low : -kChargeabilityMargin * span;
        maxima(p) = high > 0 ? high : kChargeabilityMargin * span;
    }
    s.LeastChargeability = std::move(minima);
    s.GreatestChargeability = std::move(maxima);
}

bool BoundedChargeability(const RunState& s)
{
    return s.LeastChargeability.Size() > 0;
}

void ChargeabilityVector(const RunState& s, const Array1<double>& blocks, Array1<double>& out)
{
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        out(p) = BoundedChargeability(s) ? BoundedCoordinate(blocks(p), s.LeastChargeability(p),
                                                             s.GreatestChargeability(p))
                                         : blocks(p);
    }
}

double ChargeabilityAfterStep(const RunState& s, std::int32_t p, double step)
{
    const double c = s.BlockChargeability(p);
    if (!BoundedChargeability(s))
    {
        return c + step;
    }
    const double a = s.LeastChargeability(p);
    const double b = s.GreatestChargeability(p);
    // A step of many units, which a system with more blocks than data asks of a block at a
    // small multiplier, would put the block at a limit where no later step moves it.
    const double limited = std::clamp(step, -kLargestChargeabilityStep, kLargestChargeabilityStep);
    return FromBoundedCoordinate(BoundedCoordinate(c, a, b) + limited, a, b);
}

std::vector<double> ChargeabilityScale(const RunState& s)
{
    std::vector<double> scale(static_cast<std::size_t>(s.NumParametri) + 1, 1.0);
    if (BoundedChargeability(s))
    {
        for (std::int32_t p = 1; p <= s.NumParametri; ++p)
        {
            scale[static_cast<std::size_t>(p)] = BoundedScale(
                s.BlockChargeability(p), s.LeastChargeability(p), s.GreatestChargeability(p));
        }
    }
    return scale;
}

void PreparaIP(RunState& s)
{
    s.Alfa = s.AlfaIP;
    s.AlfaMinimo = s.AlfaMinimoIP;
    s.ProveOccam = s.ProveOccamIP;
    s.TolleranzaOccam = s.TolleranzaOccamIP;
    s.Smorzamento = 0;
    // The chargeability response is the sum of chargeability x (-d response / d ln sigma).
    for (double& entry : s.Jacobiano)
    {
        entry = -entry;
    }
}

} // namespace resivo
