#include "engine/Inversione2D.h"

#include "common/Error.h"
#include "engine/ControlFile.h"
#include "engine/Forward.h"
#include "engine/Mesh.h"
#include "engine/Parameters.h"
#include "engine/RunReport.h"
#include "engine/RunTables.h"

#include <ctime>
#include <exception>
#include <new>

namespace resivo
{
namespace
{

TimeOfDay LocalTimeOfDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

Inversione2DEvents& NoEvents()
{
    static Inversione2DEvents none;
    return none;
}

/// Turns the standard deviations of an inversion file into weights 1 / sigma^2 and brings the
/// values to transfer resistances: apparent resistivities (`TipoDati` 1) are divided by the
/// geometric factor, thousandths (`TipoDati` 2) by 1000, and their weights scaled to match.
/// Chargeability values stay as they are.
void ConvertData(RunState& s)
{
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        s.Pesi(i) = 1 / (s.Pesi(i) * s.Pesi(i));
        if (s.IterazioniIP >= 1)
        {
            s.PesiIP(i) = 1 / (s.PesiIP(i) * s.PesiIP(i));
        }
        if (s.TipoDati == 1)
        {
            const double K = FattoreGeometrico(s, i);
            s.Dati(i) = s.Dati(i) / K;
            s.Pesi(i) = K * s.Pesi(i) * K;
        }
        else if (s.TipoDati == 2)
        {
            s.Dati(i) = s.Dati(i) / 1000;
            s.Pesi(i) = s.Pesi(i) * 1000000;
        }
    }
}

/// Largest number of resistivity iterations and of Occam trials: the forward calculation
/// keeps the responses of iterations 1 to 20, and a search has room for 20 trials.
constexpr std::int16_t kMaxIterations = 20;

} // namespace

Inversione2DEvents::~Inversione2DEvents() = default;
void Inversione2DEvents::NuovoFile(const std::string&, const TimeOfDay&) {}
void Inversione2DEvents::NuovaIterazione(std::int16_t) {}
void Inversione2DEvents::NuovoChi(double) {}
void Inversione2DEvents::NuovoAlpha(double) {}
void Inversione2DEvents::NuovaIterazioneIP(std::int16_t) {}
void Inversione2DEvents::TempoInizio(const TimeOfDay&) {}
void Inversione2DEvents::TempoFine(const TimeOfDay&) {}
void Inversione2DEvents::StopUtente() {}
void Inversione2DEvents::Informazione(const std::string&) {}

Inversione2D::Inversione2D() : clock_(LocalTimeOfDay), state_(std::make_unique<RunState>()) {}

Inversione2D::~Inversione2D() = default;

void Inversione2D::SetClock(std::function<TimeOfDay()> clock)
{
    clock_ = clock ? std::move(clock) : std::function<TimeOfDay()>(LocalTimeOfDay);
}

Inversione2DEvents& Inversione2D::Events()
{
    return events_ ? *events_ : NoEvents();
}

TimeOfDay Inversione2D::Now() const
{
    return clock_();
}

void Inversione2D::YieldPoint()
{
    if (yield_)
    {
        yield_();
    }
}

void Inversione2D::Modeling2D()
{
    if (running_)
    {
        // One object holds one run's state: a second run on it cannot share it.
        try
        {
            Events().Informazione("Inversion already running");
        }
        catch (...)
        {
        }
        return;
    }
    running_ = true;
    struct Idle
    {
        bool& running;
        ~Idle() { running = false; }
    } idle{running_};

    failure_.clear();
    runPath_.clear();
    RunEnd end = RunEnd::Ended;
    try
    {
        end = Run();
    }
    catch (const RuntimeError& e)
    {
        failure_ = RunTimeReport(ErrorNumber(e.Kind()), e.WithFile(runPath_).what());
    }
    catch (const std::bad_alloc&)
    {
        failure_ = RunTimeReport(kErrorOutOfMemory, "out of memory");
    }
    catch (const std::exception& e)
    {
        failure_ = RunTimeReport(kErrorInternal, e.what());
    }
    catch (...)
    {
        failure_ = RunTimeReport(kErrorInternal, "unknown failure");
    }

    if (end == RunEnd::Stopped)
    {
        return;
    }
    // Every run that was not stopped ends here: TempoFine, then the report of its failure.
    const std::string failure = failure_;
    try
    {
        Events().TempoFine(Now());
        if (!failure.empty())
        {
            Events().Informazione(failure);
        }
    }
    catch (...)
    {
    }
}

Inversione2D::RunEnd Inversione2D::EndWith(std::string failure)
{
    failure_ = std::move(failure);
    return RunEnd::Ended;
}

Inversione2D::RunEnd Inversione2D::Run()
{
    // Nothing of an earlier run carries over, its error word included.
    state_ = std::make_unique<RunState>();
    RunState& s = *state_;
    ImpostaNumeriOnda(s);

    if (StopInve())
    {
        Events().StopUtente();
        return RunEnd::Stopped;
    }

    // The run reads the path it announced, whatever a handler does with CTLfile.
    runPath_ = ctlFile_;
    Events().NuovoFile(runPath_, Now());
    YieldPoint(); // Y1
    if (runPath_.empty())
    {
        Raise(ErrorKind::CannotOpen, "no control file given");
    }

    LeggiCTL(s, runPath_);
    CreaMaglia(s);
    if (s.ParolaErrore > 0)
    {
        return EndWith(ControlFileReport(runPath_, s.ParolaErrore, s.NumDati + 1));
    }
    if (s.IterazioniRho > kMaxIterations)
    {
        return EndWith("Error in control file " + runPath_ + ": more than 20 iterations");
    }
    if (s.ProveOccam > kMaxIterations || s.ProveOccamIP > kMaxIterations)
    {
        return EndWith("Error in control file " + runPath_ + ": more than 20 Occam trials");
    }
    CalcolaPassoMinimo(s);

    if (s.FlagInversione == 1)
    {
        ConvertData(s);
    }
    s.ContatoreIterazioni = 0;

    if (s.FlagInversione == 0)
    {
        s.FlagSensibilita = 0;
        s.FlagRispostaIP = s.IterazioniIP;
        Events().Informazione("Forward Modeling");
        AllocateForwardArrays(s);
        CalcoloDiretto(s);
        s.TipoUscita = -1;
        return RunEnd::Ended;
    }

    CreaParametri(s);
    if (s.ParolaErrore > 0)
    {
        return EndWith(ControlFileReport(runPath_, s.ParolaErrore, s.NumDati + 1));
    }
    s.IndicePasso = 1;
    s.ByteAllocati = BytesToAllocate(s.NumParametri, s.NumDati, s.NumElettrodi, s.NumNodi);
    Events().Informazione("Allocating " + std::to_string(s.ByteAllocati) + " Bytes");
    return EndWith("Inversion not available in this build");
}

} // namespace resivo
