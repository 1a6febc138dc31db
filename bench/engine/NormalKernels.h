#pragma once

#include "engine/EngineKernels.h"
#include "engine/FastKernels.h"
#include "engine/RunState.h"
#include "engine/WorkerPool.h"

#include <memory>

namespace resivo::bench
{

/// J'WJ, its diagonal and the gradient as the engine's fast path computed them before its
/// blocked kernel: panels of 32 output columns, 4 x 4 tiles four lanes wide, a depth of 128
/// data at a time. Kept here only as the baseline that the bench times the engine against.
void LandedNormalMatrix(RunState& s, const Array1<double>& d, const Array1<double>& F,
                        const Array1<double>& w, WorkerPool& pool);

/// Compares `Normale` and `DiagonaleNormale` bit for bit with the plain triple loop over
/// parameters, parameters and data (each entry summed over the data in their order), the
/// rows shared among the pool's threads. Returns the number of entries that differ.
long CheckNormalMatrix(const RunState& s, const Array1<double>& w, WorkerPool& pool);

/// The fast path with the baseline J'WJ above in place of its own: what an iteration cost
/// before the blocked kernel.
class LandedKernels final : public EngineKernels
{
public:
    explicit LandedKernels(int threads) : fast_(threads), pool_(threads) {}

    void AllocateForward(RunState& s) override { fast_.AllocateForward(s); }
    void AllocateInversion(RunState& s) override { fast_.AllocateInversion(s); }
    void Forward(RunState& s) override { fast_.Forward(s); }
    void NormalMatrix(RunState& s, const Array1<double>& d, const Array1<double>& F,
                      const Array1<double>& w) override
    {
        LandedNormalMatrix(s, d, F, w, pool_);
    }
    void SolveNormalEquations(RunState& s, const Array1<double>& m) override
    {
        fast_.SolveNormalEquations(s, m);
    }
    void Predict(RunState& s, const Array1<double>& base) override { fast_.Predict(s, base); }
    int Threads() const override { return fast_.Threads(); }

private:
    FastKernels fast_;
    WorkerPool pool_;
};

} // namespace resivo::bench
