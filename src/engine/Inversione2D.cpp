#include "engine/Inversione2D.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "engine/BoundedCoordinates.h"
#include "engine/ControlFile.h"
#include "engine/EarlierResult.h"
#include "engine/EchoFile.h"
#include "engine/EngineKernels.h"
#include "engine/Forward.h"
#include "engine/Mesh.h"
#include "engine/ModelUpdate.h"
#include "engine/NormalEquations.h"
#include "engine/OccamSearch.h"
#include "engine/Parameters.h"
#include "engine/ResultFile.h"
#include "engine/RunFiles.h"
#include "engine/RunReport.h"
#include "engine/RunTables.h"
#include "engine/Sensitivities.h"
#include "engine/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>

#include <unistd.h>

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

/// Largest number of resistivity iterations, of chargeability iterations and of Occam trials:
/// the forward calculation keeps the responses of iterations 1 to 20, and a search has room
/// for 20 trials.
constexpr std::int16_t kMaxIterations = 20;

/// Ends the run when a value of an inversion is not finite: an overflow or an invalid
/// operation would otherwise carry infinities or NaN into every later step and the results.
/// `where` names the iteration ("in iteration 3").
void RequireFinite(double value, const std::string& what, const std::string& where)
{
    if (!std::isfinite(value))
    {
        Raise(ErrorKind::Overflow, what + " is not finite " + where);
    }
}

void RequireFinite(const Array1<double>& values, std::int32_t n, const std::string& what,
                   const std::string& where)
{
    for (std::int32_t i = 1; i <= n; ++i)
    {
        if (!std::isfinite(values(i)))
        {
            Raise(ErrorKind::Overflow, what + " " + std::to_string(i) + " (" +
                                           PlainText(values(i)) + ") is not finite " + where);
        }
    }
}

/// A forward calculation of the inversion that refuses parameters and responses that are not
/// finite, the chargeability response included when it is built. `checkpoint` runs first.
void CheckedForward(RunState& s, EngineKernels& kernels, const std::string& where,
                    const std::function<void()>& checkpoint)
{
    checkpoint();
    RequireFinite(s.Parametri, s.NumParametri, "parameter of block", where);
    kernels.Forward(s);
    RequireFinite(s.RispostaCalcolata, s.NumDati, "response of datum", where);
    if (s.FlagRispostaIP > 0)
    {
        RequireFinite(s.RispostaIP, s.NumDati, "chargeability response of datum", where);
    }
}

/// `Caricabilita` := `CaricabilitaIniziale` plus, in every cell of each block, the block's
/// `BlockChargeability`.
void ChargeabilityOfCells(RunState& s)
{
    std::copy(s.CaricabilitaIniziale.begin(), s.CaricabilitaIniziale.end(), s.Caricabilita.begin());
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        ForEachCellOfBlock(
            s, p, [&](std::int32_t cell) { s.Caricabilita(cell) += s.BlockChargeability(p); });
    }
}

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

void Inversione2D::ReleaseWork()
{
    if (running_)
    {
        return;
    }
    RunState& s = *state_;
    s.Jacobiano = JacobianMatrix{};
    s.Normale = SquareMatrix{};
    s.Potenziali = Array2<double>{};
    s.MatriceBanda = Array1<double>{};
    s.StoriaRisposte = Array2<double>{};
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

void Inversione2D::Checkpoint()
{
    if (poll_)
    {
        poll_();
    }
    if (StopInve())
    {
        throw StopRequested{};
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
    lockNotice_.clear();
    fits_.clear();
    keptResult_.clear();
    dataNote_.clear();
    RunEnd end = RunEnd::Ended;
    bool stoppedInside = false;
    try
    {
        end = Run();
    }
    catch (const StopRequested&)
    {
        stoppedInside = true;
        end = RunEnd::Stopped;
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
        if (stoppedInside)
        {
            try
            {
                Events().StopUtente();
            }
            catch (...)
            {
            }
        }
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

std::function<double()> Inversione2D::CheckedTrials(std::function<double()> trial)
{
    return [this, trial = std::move(trial)]
    {
        Checkpoint();
        return trial();
    };
}

Inversione2D::RunEnd Inversione2D::EndWith(std::string failure)
{
    failure_ = std::move(failure);
    return RunEnd::Ended;
}

Inversione2D::RunEnd Inversione2D::ResistivityIterations(RunState& s, EngineKernels& kernels,
                                                         std::int16_t& last, std::int16_t& endedAt)
{
    // Work arrays and the histories.
    s.Full = full_;
    kernels.AllocateForward(s);
    kernels.AllocateInversion(s);
    s.StoriaMisfit.Fill(0.0);
    s.LunghezzePasso.Fill(0.0);
    s.StoriaMisfit(2) = 0;
    s.LunghezzePasso(1) = 1;
    InizializzaStoria(s);
    std::copy(s.Pesi.begin(), s.Pesi.end(), s.PesiOriginali.begin());
    s.RipesaturaConclusa = 0;

    const std::function<void()> checkpoint = [this] { Checkpoint(); };
    LimitaParametri(s);
    std::string where;
    for (std::int16_t niter = 1; niter <= s.IterazioniRho; ++niter)
    {
        if (StopInve())
        {
            Events().StopUtente();
            return RunEnd::Stopped;
        }
        Events().NuovaIterazione(niter);
        last = niter;
        where = "in iteration " + std::to_string(niter);
        s.ContatoreIterazioni = AddInt16(s.ContatoreIterazioni, 1);
        s.FlagSensibilita = 1;
        s.FlagRispostaIP = 0;

        Events().Informazione("Forward Calculation");
        YieldPoint(); // Y2
        CheckedForward(s, kernels, where, checkpoint);

        Events().Informazione("Reweighting");
        YieldPoint(); // Y3
        ReweightAndTarget(s, niter, checkpoint);
        RequireFinite(s.MisfitCorrente, "misfit", where);
        kernels.NormalMatrix(s, s.Dati, s.RispostaCalcolata, s.Pesi);

        Events().Informazione("Smoothness");
        YieldPoint(); // Y4
        SmoothnessWeightsIfAsked(s);
        ScaleToModelVector(s);

        s.FlagSensibilita = 0;
        s.ModoOccam = 2;
        s.AlfaPrecedente = s.Alfa;
        if (s.ProveOccam > 0)
        {
            Events().Informazione("Occam Inversion");
            YieldPoint(); // Y5
            InversioneOccam(s, CheckedTrials(TrialOfPass(s, kernels)));
        }
        RequireFinite(s.Alfa, "Lagrange multiplier", where);

        const Array1<double> before = s.Parametri;
        const double misfitBefore = s.MisfitCorrente;
        AggiornaModello(
            s, [&](RunState& state) { CheckedForward(state, kernels, where, checkpoint); },
            kernels);
        s.TipoUscita = -1;
        RequireFinite(s.Parametri, s.NumParametri, "parameter of block", where);
        RequireFinite(s.StoriaMisfit(5), "misfit of the chosen model", where);
        RequireFinite(s.StoriaMisfit(1), "objective of the chosen model", where);

        // An iteration meant to lower the misfit (its target lies below it) that does not, the
        // same weights given, is given up: the stage has stalled and ends on the iteration
        // before, already saved and the best of the stage. (The first has none before it.) A
        // misfit already at or below the target may rise to it, as the search smooths the model.
        if (!s.PlainLoop && niter > 1 && s.MisfitObiettivo < misfitBefore &&
            !(s.StoriaMisfit(5) < misfitBefore))
        {
            s.Parametri = before;
            s.ParametriPrecedenti = before;
            s.ContatoreIterazioni = AddInt16(s.ContatoreIterazioni, -1);
            last = static_cast<std::int16_t>(niter - 1);
            endedAt = last;
            if (s.IterazioniIP == 0)
            {
                files_->LastSavedWasLast();
            }
            break;
        }

        Events().NuovoChi(s.StoriaMisfit(5));
        Events().NuovoAlpha(s.Alfa);
        if (StopInve())
        {
            Events().StopUtente();
            return RunEnd::Stopped;
        }

        YieldPoint(); // Y6
        ModelloSuCelle(s);
        LogVettore(s.Parametri, s.LogParametri, s.NumParametri);

        Events().Informazione("Save Iteration");
        YieldPoint(); // Y7
        if (s.ContatoreIterazioni == 1)
        {
            files_->RemovePairedEchoes();
        }
        // A model that fits within the search's own tolerance ends the stage as well as one
        // below the number of data.
        const bool fitted =
            s.StoriaMisfit(5) < s.NumDati ||
            (!s.PlainLoop && s.StoriaMisfit(5) <= s.NumDati * (1 + s.TolleranzaOccam));
        const bool ended = fitted || s.RipesaturaConclusa == 1;
        files_->SaveIteration(
            ResistivityBlock(s, s.ContatoreIterazioni, s.TipoUscita, s.Conducibilita),
            s.ContatoreIterazioni == 1,
            echo_ != 0 ? std::optional<std::string>(EchoText(s)) : std::nullopt,
            s.IterazioniIP == 0 && (ended || niter == s.IterazioniRho));

        if (ended)
        {
            break;
        }
    }
    return RunEnd::Ended;
}

Inversione2D::RunEnd Inversione2D::ChargeabilityIterations(RunState& s, EngineKernels& kernels)
{
    if (s.IterazioniIP <= 0)
    {
        s.RipesaturaConclusa = 0;
        s.ContatoreIterazioni = AddInt16(s.ContatoreIterazioni, 1);
        return RunEnd::Ended;
    }
    std::copy(s.PesiIP.begin(), s.PesiIP.end(), s.PesiOriginali.begin());
    PreparaIP(s);
    // The stage aims at the data it has: a datum without a reading weighs nothing and cannot
    // be fitted, so it does not count in the target.
    const auto withReading = static_cast<std::int32_t>(
        std::count_if(s.PesiIP.begin(), s.PesiIP.end(), [](double w) { return w > 0; }));
    s.MisfitObiettivo = std::max<std::int32_t>(withReading, 1);
    s.RipesaturaConclusa = 0;

    // Each iteration refines the chargeability found so far: it solves about that model, in
    // bounded coordinates between the limits the data allow, and takes the step only as far as
    // it lowers the misfit. The responses are linear in the chargeabilities: those of the
    // start model plus the sensitivities times the blocks' chargeabilities.
    LimitaCaricabilita(s);
    s.BlockChargeability.Redim(1, s.NumParametri);
    s.BlockChargeability.Fill(0.0);
    const Array1<double> startResponse = s.RispostaIP;
    Array1<double> response = startResponse;
    Array1<double> trial(1, s.NumParametri);
    Array1<double> step(1, s.NumParametri);
    std::int16_t endedAt = 0;
    std::int16_t lastSaved = 0;

    // The count comes from the file: a 16-bit counter would wrap after 32767.
    for (std::int32_t count = 1; count <= s.IterazioniIP; ++count)
    {
        const auto ipiter = static_cast<std::int16_t>(count);
        if (StopInve())
        {
            Events().StopUtente();
            return RunEnd::Stopped;
        }
        Events().NuovaIterazioneIP(ipiter);
        YieldPoint(); // Y8
        const std::string where = "in IP iteration " + std::to_string(ipiter);
        s.ContatoreIterazioni = AddInt16(s.ContatoreIterazioni, 1);

        Events().Informazione("Reweighting");
        YieldPoint(); // Y9
        if (ipiter > 1)
        {
            // `RispostaCalcolata` holds the chargeability data of the model found so far.
            for (std::int32_t pass = 1; pass <= s.PassiRipesatura; ++pass)
            {
                Checkpoint();
                Ripesatura(s.NumDati, s.MisureIP, s.RispostaCalcolata, s.PesiIP, s.PesiOriginali,
                           s.RipesaturaConclusa);
            }
        }
        std::copy(response.begin(), response.end(), s.RispostaIP.begin());
        const double misfitBefore = ErroreQuadratico(s.NumDati, s.MisureIP, s.RispostaIP, s.PesiIP);
        kernels.NormalMatrix(s, s.MisureIP, s.RispostaIP, s.PesiIP);

        Events().Informazione("Smoothness");
        SmoothnessWeightsIfAsked(s);
        // The system of the change of the blocks' coordinates; the sensitivities stay those of
        // the chargeabilities, for the responses of each trial.
        ScaleIterationSystem(s, ChargeabilityScale(s), false);

        s.FlagSensibilita = 0;
        s.ModoOccam = 1;
        s.Smorzamento = 0;
        // Regularised towards the model found so far (its coordinates), the solution being the
        // change of them. A trial takes the whole change through the limits and gives the
        // misfit of the model it makes, the responses being linear in the chargeabilities.
        ChargeabilityVector(s, s.BlockChargeability, s.SoluzioneSalvata);
        const auto trialMisfit = [&](double length)
        {
            for (std::int32_t p = 1; p <= s.NumParametri; ++p)
            {
                trial(p) = ChargeabilityAfterStep(s, p, length * step(p));
            }
            std::copy(trial.begin(), trial.end(), s.Soluzione.begin());
            kernels.Predict(s, startResponse);
            std::copy(step.begin(), step.end(), s.Soluzione.begin());
            return ErroreQuadratico(s.NumDati, s.MisureIP, s.RispostaCalcolata, s.PesiIP);
        };
        const OccamTrial search = [&]
        {
            Checkpoint();
            s.IndicePasso = 1;
            s.LunghezzePasso(1) = 1;
            kernels.SolveNormalEquations(s, s.SoluzioneSalvata);
            std::copy(s.Soluzione.begin(), s.Soluzione.end(), step.begin());
            s.StoriaMisfit(1) = trialMisfit(1);
            return s.StoriaMisfit(1);
        };
        if (s.ProveOccam < 1)
        {
            s.ValoreProva = search();
        }
        else
        {
            Events().Informazione("Occam Inversion");
            YieldPoint(); // Y10
            InversioneOccam(s, search);
        }
        RequireFinite(s.Alfa, "Lagrange multiplier", where);

        // The search's last trial is its choice. Where it was meant to lower the misfit (the
        // target lies below it) and does not, its step is halved while it does not; where no
        // step lowers it, the stage has stalled and ends on the iteration before, already
        // saved. (The first iteration keeps its shortest step.)
        double misfit = trialMisfit(1);
        if (s.MisfitObiettivo < misfitBefore && !(misfit < misfitBefore))
        {
            for (double length : {0.5, 0.25})
            {
                misfit = trialMisfit(length);
                if (misfit < misfitBefore)
                {
                    break;
                }
            }
            if (!(misfit < misfitBefore) && ipiter > 1)
            {
                s.ContatoreIterazioni = AddInt16(s.ContatoreIterazioni, -1);
                std::copy(s.RispostaIP.begin(), s.RispostaIP.end(), s.RispostaCalcolata.begin());
                endedAt = lastSaved;
                break;
            }
        }
        else if (s.MisfitObiettivo < misfitBefore &&
                 misfit < s.MisfitObiettivo * (1 - s.TolleranzaOccam))
        {
            // A step that goes below the target fits the noise: the shortest step that reaches
            // the target gives the smoothest model that fits.
            double shorter = 0;
            double longer = 1;
            for (int k = 0; k < 12; ++k)
            {
                const double length = (shorter + longer) / 2;
                misfit = trialMisfit(length);
                if (std::abs(misfit / s.MisfitObiettivo - 1) <= s.TolleranzaOccam)
                {
                    break;
                }
                (misfit > s.MisfitObiettivo ? shorter : longer) = length;
            }
            if (misfit > s.MisfitObiettivo * (1 + s.TolleranzaOccam))
            {
                misfit = trialMisfit(longer);
            }
        }
        s.BlockChargeability = trial;
        std::copy(s.RispostaCalcolata.begin(), s.RispostaCalcolata.end(), response.begin());

        s.TipoUscita = 1;
        ChargeabilityVector(s, s.BlockChargeability, trial);
        s.ValoreProva = NormaModello(s, trial);
        s.StoriaMisfit(5) = misfit;
        s.StoriaMisfit(1) = misfit + s.ValoreProva;
        ChargeabilityOfCells(s);
        RequireFinite(s.Alfa, "Lagrange multiplier", where);
        RequireFinite(s.StoriaMisfit(5), "misfit of the chargeability model", where);
        RequireFinite(s.StoriaMisfit(1), "objective of the chargeability model", where);
        RequireFinite(s.Caricabilita, s.NumCelle, "chargeability of cell", where);

        // A model that fits within the search's tolerance ends the stage: a further iteration
        // would find it again.
        const bool fitted = misfit <= s.MisfitObiettivo * (1 + s.TolleranzaOccam);
        Events().Informazione("Save IP Iteration");
        YieldPoint(); // Y11
        files_->SaveIteration(ChargeabilityBlock(s, s.ContatoreIterazioni, s.Caricabilita), false,
                              std::nullopt, fitted || count == s.IterazioniIP);
        lastSaved = s.ContatoreIterazioni;

        Events().NuovoChi(s.StoriaMisfit(5));
        Events().NuovoAlpha(s.Alfa);
        YieldPoint(); // Y12
        if (fitted)
        {
            break;
        }
    }
    if (endedAt > 0)
    {
        files_->LastSavedWasLast();
    }
    std::copy(response.begin(), response.end(), s.RispostaIP.begin());
    StageFit fit = ChargeabilityFit(s.NumDati, s.MisureIP.Data(), response.Data(),
                                    s.PesiOriginali.Data(), s.Dati.Data());
    fit.Tolerance = s.TolleranzaOccam;
    fit.WithoutReading = s.NumDati - withReading;
    fit.EndedAt = endedAt;
    fits_.push_back(fit);
    s.ContatoreIterazioni = AddInt16(s.ContatoreIterazioni, 1);
    return RunEnd::Ended;
}

Inversione2D::RunEnd Inversione2D::Run()
{
    // Nothing of an earlier run carries over, its error word included.
    state_ = std::make_unique<RunState>();
    RunState& s = *state_;
    s.PlainLoop = options_.plainLoop;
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
    if (s.DataEndLine > 0)
    {
        dataNote_ = std::to_string(s.NumDati) + " data read: the data end at line " +
                    std::to_string(s.DataEndLine) + ", " + s.DataEndWhy;
    }
    CreaMaglia(s);
    if (s.ParolaErrore > 0)
    {
        return EndWith(ControlFileReport(runPath_, s.ParolaErrore, s.NumDati + 1));
    }
    if (s.IterazioniRho > kMaxIterations)
    {
        return EndWith("Error in control file " + runPath_ + ": more than 20 iterations");
    }
    // Every chargeability iteration rewrites the whole result file, as a resistivity one does.
    if (s.IterazioniIP > kMaxIterations)
    {
        return EndWith("Error in control file " + runPath_ + ": more than 20 IP iterations");
    }
    if (s.ProveOccam > kMaxIterations || s.ProveOccamIP > kMaxIterations)
    {
        return EndWith("Error in control file " + runPath_ + ": more than 20 Occam trials");
    }
    CalcolaPassoMinimo(s);

    // One run per result: an inversion takes the lock of its result file before it computes
    // anything, and finds at once a result or echo file that it could not save. Its files'
    // folders are opened here, once, and every later step of the run acts in them.
    std::unique_ptr<RunFiles> files;
    if (s.FlagInversione != 0)
    {
        try
        {
            files = std::make_unique<RunFiles>(
                imaFile_, echFile_, echo_ != 0,
                "process " + std::to_string(::getpid()) + ", control file " + runPath_, lockCall_);
            lockNotice_ = files->LockNotice();
        }
        catch (const ResultLockRefused& e)
        {
            return EndWith(e.what());
        }
    }
    struct Watched
    {
        RunFiles*& watched;
        ~Watched() { watched = nullptr; }
    } watched{files_};

    if (s.FlagInversione == 1)
    {
        ConvertData(s);
    }
    s.ContatoreIterazioni = 0;

    // The computing steps of this run; a fast set's threads end with it.
    const std::unique_ptr<EngineKernels> kernels = MakeKernels(options_);
    // A stop request set inside a long step (a forward calculation, J'WJ, a solve of a trial)
    // ends it there; the iteration it belongs to is not saved.
    kernels->WatchStop(&stopInve_);
    if (s.FlagInversione == 0)
    {
        s.FlagSensibilita = 0;
        s.FlagRispostaIP = s.IterazioniIP;
        Events().Informazione("Forward Modeling");
        kernels->AllocateForward(s);
        Checkpoint();
        kernels->Forward(s);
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
    // The matrices are refused before any is allocated when memory cannot hold them.
    std::string tooLarge = InversionMemoryReport(s.NumDati, s.NumParametri,
                                                 options_.memoryLimit > 0 ? options_.memoryLimit
                                                                          : PhysicalMemoryBytes());
    if (!tooLarge.empty())
    {
        return EndWith(std::move(tooLarge));
    }

    // The earlier result stays whole beside the new one until this run completes.
    if (files)
    {
        files_ = files.get();
        files->KeepEarlierResult();
        keptResult_ = files->KeptPath();
    }
    std::int16_t last = 0;
    std::int16_t endedAt = 0;
    if (ResistivityIterations(s, *kernels, last, endedAt) == RunEnd::Stopped)
    {
        return RunEnd::Stopped;
    }

    // The responses of the final model, with its sensitivities when they are asked for.
    s.FlagSensibilita = s.SensibilitaFinale == 0 && s.IterazioniIP == 0 ? 0 : 1;
    s.FlagRispostaIP = s.IterazioniIP;
    s.MisfitObiettivo = s.NumDati;
    CheckedForward(s, *kernels,
                   last == 0 ? "in the forward calculation of the start model"
                             : "in the forward calculation after iteration " + std::to_string(last),
                   [this] { Checkpoint(); });
    s.ContatoreIterazioni = AddInt16(s.ContatoreIterazioni, 1);
    LogVettore(s.Parametri, s.LogParametri, s.NumParametri);
    // The stage's fit against the stated errors, before the chargeability pass takes the
    // starting weights for its own.
    StageFit fit = ResistivityFit(s.NumDati, s.Dati.Data(), s.RispostaCalcolata.Data(),
                                  s.PesiOriginali.Data());
    fit.Tolerance = s.TolleranzaOccam;
    fit.EndedAt = endedAt;
    fits_.push_back(fit);

    const RunEnd end = ChargeabilityIterations(s, *kernels);
    if (end == RunEnd::Ended && failure_.empty() && files)
    {
        files->Completed();
        keptResult_.clear();
    }
    return end;
}

} // namespace resivo
