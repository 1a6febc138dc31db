#pragma once

#include "engine/EngineOptions.h"
#include "engine/RunState.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace resivo
{

/// The computing steps of a run that have a fast form beside the reference one. Both forms
/// give the same results; the driver, the Occam search and the model update call them
/// through this interface. None of them raises events or yields.
class EngineKernels
{
public:
    virtual ~EngineKernels();

    /// Sizes the arrays of the forward calculation: AllocateForwardArrays.
    virtual void AllocateForward(RunState& s) = 0;

    /// Sizes the work arrays of an inversion: AllocateInversionArrays.
    virtual void AllocateInversion(RunState& s) = 0;

    /// The forward calculation: CalcoloDiretto.
    virtual void Forward(RunState& s) = 0;

    /// `Normale`, `DiagonaleNormale` and `Gradiente` from `Jacobiano`, the data d, the model
    /// values F and the weights w: MatriceNormale.
    virtual void NormalMatrix(RunState& s, const Array1<double>& d, const Array1<double>& F,
                              const Array1<double>& w) = 0;

    /// The regularised normal equations about m into `Soluzione`: RisolviEquazioniNormali.
    virtual void SolveNormalEquations(RunState& s, const Array1<double>& m) = 0;

    /// `RispostaCalcolata` := base + `Jacobiano` `Soluzione`: PredictResponses.
    virtual void Predict(RunState& s, const Array1<double>& base) = 0;

    /// Threads the steps use, the caller's own included.
    virtual int Threads() const = 0;

    /// Lets the steps end early once `stop` (owned by the caller, non-zero: stop) is set: a
    /// step that sees it throws StopRequested (engine/WorkerPool.h) instead of finishing, so
    /// that nothing it was to compute is used. Without a request the results are unchanged.
    /// The reference steps watch nothing.
    virtual void WatchStop(const std::atomic<std::int16_t>* stop) { static_cast<void>(stop); }
};

/// The reference steps, on the caller's thread; shared, without state of its own.
EngineKernels& ReferenceKernels();

/// The steps that `options` ask for: the reference ones, or a fast set with its own threads,
/// which are stopped and joined when the set is destroyed.
std::unique_ptr<EngineKernels> MakeKernels(const EngineOptions& options);

} // namespace resivo
