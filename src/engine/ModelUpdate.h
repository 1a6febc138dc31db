#pragma once

#include "engine/EngineKernels.h"
#include "engine/RunState.h"

#include <functional>

namespace resivo
{

/// A forward calculation on the run state: CalcoloDiretto, or a stand-in.
using ForwardCalculation = std::function<void(RunState&)>;

/// The model change of one resistivity iteration at the `Alfa` the search chose: solves about
/// ln `ParametriPrecedenti`, adapts `Smorzamento` by ten up or down, and keeps the full, half or
/// parabolic step, whichever gives the lowest objective (misfit + `Alfa` x model norm), each
/// evaluated by `forward`. On return `Parametri` holds the chosen model, `RispostaModello` and
/// column `ContatoreIterazioni` of `StoriaRisposte` its response, and the history has been
/// shifted by InizializzaStoria. The regularised normal equations are solved by `kernels`.
void AggiornaModello(RunState& s, const ForwardCalculation& forward,
                     EngineKernels& kernels = ReferenceKernels());

/// The largest factor by which one step may change a block's parameter, up or down.
inline constexpr double kLargestStepFactor = 100;

/// `Parametri`(p) := e^t `ParametriPrecedenti`(p), t = `LunghezzePasso`(`IndicePasso`) x
/// `Soluzione`(p) limited to +-ln kLargestStepFactor; a result above 1e15 becomes 1e15, and
/// one outside `ParametriMinimi`(p) .. `ParametriMassimi`(p), when set, the nearer limit.
void ApplicaPasso(RunState& s);

/// `LunghezzePasso`(3) := the step at the vertex of the parabola through the objectives
/// `StoriaMisfit`(1), (3) and (2) at 0, 1/2 and 1 (times `LunghezzePasso`(1)), with the
/// limits for a line, a vertex at or below 0 and one beyond 2; never below 0.01.
void PassoParabolico(RunState& s);

/// The range of the model of `parameters` (one per block): the natural logarithm of the ratio
/// of its highest to its lowest cell resistivity.
double LogRange(const RunState& s, const Array1<double>& parameters);

/// Whether a resistivity iteration gained too little fit for what it did to the model: its
/// misfit went from `before` to `after` while the model's LogRange went from `rangeBefore` to
/// `rangeAfter`. True when the misfit fell by less than 2 % while the range widened, or by
/// less than 20 % while the range more than doubled: the data can be fitted no better than
/// that, and further iterations would only widen the model where the data see little.
bool GainsTooLittle(double before, double after, double rangeBefore, double rangeAfter);

/// How far beyond the data's apparent resistivities a model may go: a resistivity more than
/// this many times above the highest or below the lowest positive apparent resistivity of the
/// data cannot be told from the data.
inline constexpr double kPlausibleFactor = 100;

/// Sets `ParametriMinimi` and `ParametriMassimi` so that every cell of a block keeps a
/// resistivity within kPlausibleFactor of the range of the positive apparent resistivities
/// (transfer resistance x geometric factor) of the converted data, and the start model within
/// them; leaves both empty when no datum has a positive apparent resistivity.
void LimitaParametri(RunState& s);

/// Puts the chargeability pass in place: `Alfa`, `AlfaMinimo`, `ProveOccam` and
/// `TolleranzaOccam` take the IP record's values, `Smorzamento` becomes 0, and every entry of
/// `Jacobiano` changes sign, so that it becomes the derivative of `RispostaIP` with respect to
/// the block chargeabilities.
void PreparaIP(RunState& s);

} // namespace resivo
