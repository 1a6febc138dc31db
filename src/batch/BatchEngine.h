#pragma once

#include "engine/EngineOptions.h"
#include "engine/Inversione2D.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// What the batch program uses of the inversion engine: the paths and switches of a run, the
/// stop request, the run itself and its events. The program's engine is ComponentEngine; tests
/// put a scripted engine in its place.
class BatchEngine
{
public:
    virtual ~BatchEngine() = default;

    /// The control file the next run reads.
    virtual void CTLfile(std::string path) = 0;
    /// The echo file the next run writes when `Echo` is on.
    virtual void ECHfile(std::string path) = 0;
    /// The result file the next run writes.
    virtual void IMAfile(std::string path) = 0;
    /// True: the full (direct) matrix solution; false: the fast iterative one.
    virtual void Full(bool value) = 0;
    /// True: the echo file is written.
    virtual void Echo(bool value) = 0;
    /// Sets the stop request, which the engine tests at the start of a run, before each
    /// iteration and at the checkpoints inside one; it stays set until cleared.
    virtual void StopInve(bool value) = 0;
    /// One complete run; returns when it has ended, never by an exception.
    virtual void Modeling2D() = 0;
    /// The receiver of the run's events (not owned; null for none).
    virtual void SetEvents(Inversione2DEvents* events) = 0;
    /// Called at the run's yield points: the caller's message pump.
    virtual void SetYield(std::function<void()> yield) = 0;
    /// Called at the checkpoints inside an iteration, before the stop request is tested: the
    /// caller's message pump. An engine without checkpoints ignores it.
    virtual void SetPoll(std::function<void()> /*poll*/) {}
    /// How the engine computes; the same results whatever the options.
    virtual void SetEngineOptions(const EngineOptions& options) = 0;
    /// Empty, or the notice of the last run that it wrote its result without a lock.
    virtual std::string LockNotice() const { return {}; }
    /// The fit of each stage of the last run against the stated errors; empty for none.
    virtual std::vector<StageFit> Fits() const { return {}; }
    /// Empty, or where the last run, which did not complete, left the earlier result it began
    /// to replace.
    virtual std::string KeptResult() const { return {}; }
    /// Empty, or how many data the last run read and where they end, when that is before the
    /// end of its control file.
    virtual std::string DataNote() const { return {}; }
};

/// The engine object made by the component factory, behind the batch interface.
class ComponentEngine : public BatchEngine
{
public:
    /// Takes the engine object; it must not be null.
    explicit ComponentEngine(std::unique_ptr<Inversione2D> engine);

    void CTLfile(std::string path) override { engine_->CTLfile(std::move(path)); }
    void ECHfile(std::string path) override { engine_->ECHfile(std::move(path)); }
    void IMAfile(std::string path) override { engine_->IMAfile(std::move(path)); }
    void Full(bool value) override { engine_->Full(value); }
    void Echo(bool value) override { engine_->Echo(value); }
    void StopInve(bool value) override { engine_->StopInve(value); }
    void Modeling2D() override { engine_->Modeling2D(); }
    void SetEvents(Inversione2DEvents* events) override { engine_->SetEvents(events); }
    void SetYield(std::function<void()> yield) override { engine_->SetYield(std::move(yield)); }
    void SetPoll(std::function<void()> poll) override { engine_->SetPoll(std::move(poll)); }
    void SetEngineOptions(const EngineOptions& options) override
    {
        engine_->SetEngineOptions(options);
    }
    std::string LockNotice() const override { return engine_->LockNotice(); }
    std::vector<StageFit> Fits() const override { return engine_->Fits(); }
    std::string KeptResult() const override { return engine_->KeptResult(); }
    std::string DataNote() const override { return engine_->DataNote(); }

private:
    std::unique_ptr<Inversione2D> engine_;
};

/// The registered name of the engine class.
inline constexpr std::string_view kEngineClassName = "Orvintalib.Inversione2D";

/// Signature of the component factory.
using ComponentFactory = std::function<std::unique_ptr<Inversione2D>(std::string_view)>;

/// The batch program's engine: `create`(kEngineClassName) behind the batch interface; null
/// when the factory gives no object.
std::unique_ptr<BatchEngine> CreateBatchEngine(const ComponentFactory& create = CreateComponent);

} // namespace resivo
