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

/// `Parametri`(p) := e^t `ParametriPrecedenti`(p), t = `LunghezzePasso`(`IndicePasso`) x
/// `Soluzione`(p) limited to -35 .. 35; a result above 1e15 becomes 1e15.
void ApplicaPasso(RunState& s);

/// `LunghezzePasso`(3) := the step at the vertex of the parabola through the objectives
/// `StoriaMisfit`(1), (3) and (2) at 0, 1/2 and 1 (times `LunghezzePasso`(1)), with the
/// limits for a line, a vertex at or below 0 and one beyond 2; never below 0.01.
void PassoParabolico(RunState& s);

/// Puts the chargeability pass in place: `Alfa`, `AlfaMinimo`, `ProveOccam` and
/// `TolleranzaOccam` take the IP record's values, `Smorzamento` becomes 0, and every entry of
/// `Jacobiano` changes sign, so that it becomes the derivative of `RispostaIP` with respect to
/// the block chargeabilities.
void PreparaIP(RunState& s);

} // namespace resivo
