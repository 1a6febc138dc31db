#pragma once

#include "engine/EngineKernels.h"
#include "engine/RunState.h"

#include <functional>

namespace resivo
{

/// One trial of the Occam search at the current `Alfa`: returns the predicted weighted
/// squared misfit.
using OccamTrial = std::function<double()>;

/// `RispostaCalcolata` := base + `Jacobiano` `Soluzione`, each datum summed over the blocks
/// in their order, then added to its base value.
void PredictResponses(RunState& s, const Array1<double>& base);

/// Trial of the resistivity pass: solves the regularised normal equations about the logarithm
/// of `ParametriPrecedenti` without the Marquardt term, predicts the data linearly from
/// `RispostaModello` and `Jacobiano` into `RispostaCalcolata`, and returns their misfit
/// against `Dati` (also left in `StoriaMisfit`(1)). `Smorzamento` keeps its value. The solution
/// and the prediction are made by `kernels`.
double ProvaAlphaLog(RunState& s, EngineKernels& kernels = ReferenceKernels());

/// Trial of the chargeability pass: as ProvaAlphaLog, regularised towards `SoluzioneSalvata`,
/// predicting from `RispostaIP` and measured against `MisureIP` and `PesiIP`;
/// `Smorzamento` becomes 0.
double ProvaAlpha(RunState& s, EngineKernels& kernels = ReferenceKernels());

/// The trial of the pass that `ModoOccam` names: ProvaAlpha for 1, ProvaAlphaLog otherwise.
/// `kernels` must outlive the trial.
OccamTrial TrialOfPass(RunState& s, EngineKernels& kernels = ReferenceKernels());

/// Value at x of the curve through the n points (xa(i), ya(i)), xa increasing (entries
/// 1 .. n, n >= 2): the straight line through the two nearest points outside xa(1) .. xa(n),
/// diagonal rational interpolation inside. dy receives the last correction of the recurrence
/// (unchanged outside the range).
double InterpolaRazionale(const Array1<double>& xa, const Array1<double>& ya, int n, double x,
                          double& dy);

/// Abscissa between x1 and x2 where the interpolated curve crosses zero, by at most 20
/// halvings of the bracket, stopping when the halved step is below `tolerance`.
double CercaRadice(const Array1<double>& xa, const Array1<double>& ya, int n, double x1, double x2,
                   double tolerance);

/// Chooses `Alfa` so that the misfit that `trial` predicts reaches `MisfitObiettivo` within
/// `TolleranzaOccam`: two trials a decade apart, a secant step, then rational interpolation of
/// the misfit against log10 `Alfa` and bisection, at most max(3, `ProveOccam` + 1) trials and
/// never below `AlfaMinimo`. In the chargeability pass (`ModoOccam` 1) `Soluzione` belongs to
/// the chosen `Alfa` on return. `ProveOccam` above 20 raises the invalid-argument error.
void InversioneOccam(RunState& s, const OccamTrial& trial);

} // namespace resivo
