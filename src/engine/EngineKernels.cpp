#include "engine/EngineKernels.h"

#include "engine/FastKernels.h"
#include "engine/Forward.h"
#include "engine/NormalEquations.h"
#include "engine/OccamSearch.h"
#include "engine/Sensitivities.h"

namespace resivo
{
namespace
{

class Reference final : public EngineKernels
{
public:
    void AllocateForward(RunState& s) override { AllocateForwardArrays(s); }
    void AllocateInversion(RunState& s) override { AllocateInversionArrays(s); }
    void Forward(RunState& s) override { CalcoloDiretto(s); }
    void NormalMatrix(RunState& s, const Array1<double>& d, const Array1<double>& F,
                      const Array1<double>& w) override
    {
        MatriceNormale(s, d, F, w);
    }
    void SolveNormalEquations(RunState& s, const Array1<double>& m) override
    {
        RisolviEquazioniNormali(s, m);
    }
    void Predict(RunState& s, const Array1<double>& base) override { PredictResponses(s, base); }
    int Threads() const override { return 1; }
};

} // namespace

EngineKernels::~EngineKernels() = default;

EngineKernels& ReferenceKernels()
{
    // Built on the first call and kept until the program ends; callers borrow it and must not
    // delete it.
    static Reference reference;
    return reference;
}

std::unique_ptr<EngineKernels> MakeKernels(const EngineOptions& options)
{
    if (options.path == EnginePath::Reference)
    {
        // A new object, not the shared one, because the returned pointer deletes what it holds.
        return std::make_unique<Reference>();
    }
    // ThreadsOf has already turned a count of 0 into the number of available processors.
    return std::make_unique<FastKernels>(ThreadsOf(options));
}

} // namespace resivo
