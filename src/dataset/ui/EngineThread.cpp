#include "dataset/ui/EngineThread.h"

#include <algorithm>
#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace resivo
{

namespace
{

/// The run's thread and the threads it starts for the engine's loops (they inherit it) step
/// back where the window's thread wants the same core: the window's thread takes little time,
/// and waiting for a core is what keeps it from answering.
void YieldToTheWindow()
{
#if defined(__linux__)
    // Ten steps below the window's thread, which started it, at most the lowest priority.
    constexpr int kSteps = 10;
    constexpr int kLowest = 19;
    const auto self = static_cast<id_t>(gettid());
    setpriority(PRIO_PROCESS, self, std::min(getpriority(PRIO_PROCESS, self) + kSteps, kLowest));
#endif
}

} // namespace

// Lives on the run's thread: each event becomes a call queued to the context's thread. Calls
// queued from one thread to one receiver are delivered in the order they were queued.
class EngineThread::Relay : public Inversione2DEvents
{
public:
    Relay(QObject* context, Inversione2DEvents& target, const std::function<void()>& afterEvent)
        : context_(context), target_(target), afterEvent_(afterEvent)
    {
    }

    void NuovoFile(const std::string& nfile, const TimeOfDay& tempo) override
    {
        Post([nfile, tempo](Inversione2DEvents& t) { t.NuovoFile(nfile, tempo); });
    }
    void NuovaIterazione(std::int16_t niter) override
    {
        Post([niter](Inversione2DEvents& t) { t.NuovaIterazione(niter); });
    }
    void NuovoChi(double chisqr) override
    {
        Post([chisqr](Inversione2DEvents& t) { t.NuovoChi(chisqr); });
    }
    void NuovoAlpha(double alpha) override
    {
        Post([alpha](Inversione2DEvents& t) { t.NuovoAlpha(alpha); });
    }
    void NuovaIterazioneIP(std::int16_t ipiter) override
    {
        Post([ipiter](Inversione2DEvents& t) { t.NuovaIterazioneIP(ipiter); });
    }
    void TempoInizio(const TimeOfDay& tempo) override
    {
        Post([tempo](Inversione2DEvents& t) { t.TempoInizio(tempo); });
    }
    void TempoFine(const TimeOfDay& tempo) override
    {
        Post([tempo](Inversione2DEvents& t) { t.TempoFine(tempo); });
    }
    void StopUtente() override
    {
        Post([](Inversione2DEvents& t) { t.StopUtente(); });
    }
    void Informazione(const std::string& info) override
    {
        Post([info](Inversione2DEvents& t) { t.Informazione(info); });
    }

    /// Queues `call` after every event queued so far.
    void Post(std::function<void(Inversione2DEvents&)> call)
    {
        Inversione2DEvents* target = &target_;
        const std::function<void()>* afterEvent = &afterEvent_;
        QMetaObject::invokeMethod(
            context_,
            [target, afterEvent, call = std::move(call)]
            {
                call(*target);
                if (*afterEvent)
                {
                    (*afterEvent)();
                }
            },
            Qt::QueuedConnection);
    }

private:
    QObject* context_;
    Inversione2DEvents& target_;
    const std::function<void()>& afterEvent_; ///< read on the context's thread only
};

EngineThread::EngineThread(QObject& context, Inversione2DEvents& target)
    : context_(&context), target_(target),
      relay_(std::make_unique<Relay>(&context, target, afterEvent_))
{
}

EngineThread::~EngineThread()
{
    StopAndWait();
}

void EngineThread::Start(Inversione2D& engine, std::function<void()> finished)
{
    engine.SetEvents(relay_.get());
    engine_ = &engine;
    running_ = true;
    try
    {
        thread_ = std::thread(
            [this, &engine, finished = std::move(finished)]() mutable
            {
                YieldToTheWindow();
                // Modeling2D lets no failure out; the finish is queued behind its last event.
                engine.Modeling2D();
                QMetaObject::invokeMethod(
                    context_,
                    [this, finished = std::move(finished)]
                    {
                        if (thread_.joinable())
                        {
                            thread_.join();
                        }
                        running_ = false;
                        if (finished)
                        {
                            finished();
                        }
                    },
                    Qt::QueuedConnection);
            });
    }
    catch (...)
    {
        running_ = false;
        engine_ = nullptr;
        throw;
    }
}

void EngineThread::StopAndWait()
{
    if (!thread_.joinable())
    {
        return;
    }
    engine_->StopInve(true);
    thread_.join();
}

} // namespace resivo
