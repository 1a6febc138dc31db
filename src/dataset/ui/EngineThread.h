#pragma once

#include "engine/Inversione2D.h"

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

namespace resivo
{

/// Runs an engine's `Modeling2D` on a thread of its own and hands every event the run raises
/// to `target` on the thread of `context` (the window's), in the order raised, with the same
/// values; `finished` follows the last of them there. The engine is touched by no other
/// thread during the run except through its stop request.
class EngineThread
{
public:
    /// `context` and `target` must outlive the object; events reaching a deleted `context`
    /// are dropped.
    EngineThread(QObject& context, Inversione2DEvents& target);
    /// Asks a run still going to stop and waits for it.
    ~EngineThread();
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    /// Starts a run of `engine` (which must outlive it and not be running); its events go to
    /// the target from now on. Throws std::system_error when no thread can be made.
    void Start(Inversione2D& engine, std::function<void()> finished);
    /// Whether a run was started and its `finished` has not yet been called.
    bool Running() const { return running_; }
    /// Asks the run to stop and waits for its thread to end; the events still queued are
    /// delivered later by the event loop, `finished` last.
    void StopAndWait();
    /// Called on the context's thread after each event has been handed to the target (for
    /// tests that act between events); empty for none.
    void SetAfterEvent(std::function<void()> hook) { afterEvent_ = std::move(hook); }

private:
    class Relay;

    QObject* context_;
    Inversione2DEvents& target_;
    std::function<void()> afterEvent_;
    std::unique_ptr<Relay> relay_;
    Inversione2D* engine_ = nullptr;
    std::thread thread_;
    bool running_ = false;
};

} // namespace resivo
