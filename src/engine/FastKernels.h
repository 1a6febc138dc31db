#pragma once

#include "engine/EngineKernels.h"
#include "engine/PageBuffer.h"
#include "engine/WorkerPool.h"

#include <cstdint>
#include <vector>

namespace resivo
{

/// The fast path. Every value is computed with the operations of the reference steps and in
/// the same order, the sums included, so the results are the reference's to the last bit.
/// The work is shared among the threads of a WorkerPool, each value computed by one thread,
/// and the inner loops run four values side by side. Failures raised on a worker are raised
/// again on the caller's thread.
///
/// Memory: the fast path keeps no `Potenziali` and no `VettoreNodi`. A forward calculation
/// that builds a new Jacobian or the chargeability response keeps the potentials of every
/// electrode at every node: with a new Jacobian in the storage of `Normale`, which that
/// Jacobian makes stale and NormalMatrix rewrites whole, when it is large enough; else in
/// pages of its own, given back at its end. The other forward calculations keep only the
/// potentials at the electrodes. The scratch of every step shares one workspace, kept for the
/// set's life, which is small beside the potentials not kept: but for tiny meshes on many
/// threads, the fast path holds less memory than the reference. After a run `Normale` may
/// hold those potentials instead of J'WJ.
class FastKernels final : public EngineKernels
{
public:
    /// A set with `threads` threads in all, the caller's included.
    explicit FastKernels(int threads);

    void AllocateForward(RunState& s) override;
    void AllocateInversion(RunState& s) override;
    void Forward(RunState& s) override;
    void NormalMatrix(RunState& s, const Array1<double>& d, const Array1<double>& F,
                      const Array1<double>& w) override;
    void SolveNormalEquations(RunState& s, const Array1<double>& m) override;
    void Predict(RunState& s, const Array1<double>& base) override;
    int Threads() const override { return pool_.Threads(); }
    /// Every loop of the pool watches the request; J'WJ looks at it between passes too.
    void WatchStop(const std::atomic<std::int16_t>* stop) override { pool_.Watch(stop); }

private:
    void CoupledForward(RunState& s);
    void PlainForward(RunState& s);
    void RebuildWorkingPart(RunState& s);
    void WorkingProduct(const SquareMatrix& A, std::int32_t n, const Array1<double>& p,
                        Array1<double>& q);
    void FactoriseNormal(SquareMatrix& A, std::int32_t n);

    WorkerPool pool_;
    PageBuffer workspace_;  ///< the scratch of the step that runs, kept between steps
    PageBuffer potentials_; ///< a coupled forward's potentials when `Normale` cannot hold them
};

} // namespace resivo
