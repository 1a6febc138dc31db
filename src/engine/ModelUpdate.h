#pragma once

#include "engine/EngineKernels.h"
#include "engine/RunState.h"

#include <functional>
#include <vector>

namespace resivo
{

/// A forward calculation on the run state: CalcoloDiretto, or a stand-in.
using ForwardCalculation = std::function<void(RunState&)>;

/// The model change of one resistivity iteration at the `Alfa` the search chose: solves about
/// the ModelVector of `ParametriPrecedenti`, adapts `Smorzamento` by ten up or down, and keeps the
/// full, half or parabolic step, whichever gives the lowest objective (misfit + `Alfa` x model
/// norm), each evaluated by `forward`. On return `Parametri` holds the chosen model,
/// `RispostaModello` and column `ContatoreIterazioni` of `StoriaRisposte` its response, and the
/// history has been shifted by InizializzaStoria. The regularised normal equations are solved by
/// `kernels`.
void AggiornaModello(RunState& s, const ForwardCalculation& forward,
                     EngineKernels& kernels = ReferenceKernels());

/// The largest factor by which one step may change a block's parameter, up or down.
inline constexpr double kLargestStepFactor = 100;

/// `Parametri`(p) := e^t `ParametriPrecedenti`(p), t = `LunghezzePasso`(`IndicePasso`) x
/// `Soluzione`(p) (with BoundedParameters, the change of ln `Parametri` that this step of its
/// bounded coordinate makes) limited to +-ln kLargestStepFactor; a result above 1e15 becomes
/// 1e15, and one outside `ParametriMinimi`(p) .. `ParametriMassimi`(p), when set, the nearer
/// limit.
void ApplicaPasso(RunState& s);

/// `LunghezzePasso`(3) := the step at the vertex of the parabola through the objectives
/// `StoriaMisfit`(1), (3) and (2) at 0, 1/2 and 1 (times `LunghezzePasso`(1)), with the
/// limits for a line, a vertex at or below 0 and one beyond 2; never below 0.01.
void PassoParabolico(RunState& s);

/// How far beyond the data's apparent resistivities a model may go: a resistivity more than
/// this many times above the highest or below the lowest positive apparent resistivity of the
/// data cannot be told from the data.
inline constexpr double kPlausibleFactor = 10;

/// The same factor for a run that follows the control file's loop alone (`PlainLoop`), as
/// the engine once applied it.
inline constexpr double kPlainFactor = 100;

/// Sets `ParametriMinimi` and `ParametriMassimi` so that every cell of a block keeps a
/// resistivity within kPlausibleFactor (kPlainFactor for a plain loop) of the range of the
/// positive apparent resistivities (transfer resistance x geometric factor) of the converted
/// data, and the start model within them (strictly within, but for a plain loop); leaves both
/// empty when no datum has a positive apparent resistivity.
void LimitaParametri(RunState& s);

/// Whether the resistivity parameters move through their bounded coordinates between
/// `ParametriMinimi` and `ParametriMassimi` (engine/BoundedCoordinates.h): whenever the limits
/// are set, but in a plain loop.
bool BoundedParameters(const RunState& s);

/// The vector that the regularisation and the steps act on, for `parameters` (one per block):
/// the natural logarithm of each, or where BoundedParameters its bounded coordinate between
/// the logarithms of its limits. `out` must be sized for the blocks.
void ModelVector(const RunState& s, const Array1<double>& parameters, Array1<double>& out);

/// Where BoundedParameters, turns the iteration's normal matrix, its diagonal, the gradient
/// and the sensitivities into those of the bounded coordinates at `ParametriPrecedenti`, so
/// that the search and the update solve for the change of those coordinates.
void ScaleToModelVector(RunState& s);

/// The largest magnitude of a chargeability, as a fraction (1000 mV/V).
inline constexpr double kLargestChargeability = 10;
/// How far below the lowest apparent chargeability (or 0) a model may go, as a share of the
/// data's span...
inline constexpr double kChargeabilityMargin = 0.1;
/// ... and at most this far, as a fraction (5 mV/V).
inline constexpr double kLeastBelow = 0.05;

/// Sets `LeastChargeability` and `GreatestChargeability`, the limits of each block's
/// chargeability beyond `CaricabilitaIniziale`, so that every cell stays between the lowest
/// apparent chargeability of the data with a reading (or 0 when lower) less a tenth of the
/// data's span (from the lower of 0 and their lowest to the higher of 0 and their highest), at
/// most 5 mV/V less, and kPlausibleFactor times their highest (at least a tenth of the span
/// above 0), within +-1000 mV/V; the start, no change, lies strictly within. Leaves both empty
/// when no datum with a reading has a chargeability other than 0.
void LimitaCaricabilita(RunState& s);

/// Whether the chargeability stage moves its blocks through bounded coordinates between
/// their limits (whenever LimitaCaricabilita set them).
bool BoundedChargeability(const RunState& s);

/// The vector the chargeability stage regularises and steps: each block's chargeability of
/// `blocks`, or its bounded coordinate. `out` must be sized for the blocks.
void ChargeabilityVector(const RunState& s, const Array1<double>& blocks, Array1<double>& out);

/// The largest step of a block's bounded chargeability coordinate in one iteration.
inline constexpr double kLargestChargeabilityStep = 4;

/// The chargeability of block p after a step `step` of its ChargeabilityVector from
/// `BlockChargeability`(p); with limits, a step of the bounded coordinate limited to
/// +-kLargestChargeabilityStep.
double ChargeabilityAfterStep(const RunState& s, std::int32_t p, double step);

/// Entries 1 .. `NumParametri`: the change of each block's chargeability per change of its
/// ChargeabilityVector at `BlockChargeability` (all 1 without limits); entry 0 unused.
std::vector<double> ChargeabilityScale(const RunState& s);

/// Puts the chargeability pass in place: `Alfa`, `AlfaMinimo`, `ProveOccam` and
/// `TolleranzaOccam` take the IP record's values, `Smorzamento` becomes 0, and every entry of
/// `Jacobiano` changes sign, so that it becomes the derivative of `RispostaIP` with respect to
/// the block chargeabilities.
void PreparaIP(RunState& s);

} // namespace resivo
