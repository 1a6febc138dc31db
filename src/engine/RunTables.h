#pragma once

#include "engine/RunState.h"

namespace resivo
{

/// Fills `NumeriOnda` and `PesiOnda` (entries 1 .. 10) with the wavenumbers and weights of
/// the forward calculation's quadrature.
void ImpostaNumeriOnda(RunState& s);

/// Copies `Parametri` into `ParametriPrecedenti` and makes the step that `IndicePasso`
/// (1 .. 4) selects the current one in `StoriaMisfit` and `LunghezzePasso` (10 entries each).
void InizializzaStoria(RunState& s);

} // namespace resivo
