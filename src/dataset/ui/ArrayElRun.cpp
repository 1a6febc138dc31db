// The in-process inversion of a data-set window: the run and the engine's events.
#include "common/Clock.h"
#include "common/Error.h"
#include "common/NumberText.h"
#include "dataset/ui/ArrayEl.h"
#include "engine/EarlierResult.h"
#include "inversion/Aggiorna3D.h"
#include "inversion/BatchHandOver.h"
#include "inversion/ControlFileWriter.h"
#include "inversion/EVSResults.h"
#include "inversion/Results.h"
#include "platform/BusyCursor.h"
#include "platform/ui/QtText.h"
#include "section/VistaSezione.h"
#include "shell/Configurazione.h"
#include "shell/InversionBar.h"

#include <QMdiSubWindow>

#include <set>

namespace resivo
{

namespace
{

std::string TimeText(const TimeOfDay& tempo)
{
    return TimeOfDayText({.Hour = tempo.hour, .Minute = tempo.minute, .Second = tempo.second});
}

} // namespace

// The window as the result loaders see it.
class ArrayElResults : public ResultsWindow
{
public:
    explicit ArrayElResults(ArrayEl& w) : w_(w) {}

    DataSet& Data() override { return w_.ds_; }
    bool InterruttoreLog() const override { return w_.context_.InterruttoreLog; }
    Prompts& Ask() override { return w_.context_.Platform.Ask; }
    UniformRandom& Random() override { return *w_.context_.Random; }
    SaveOpen& DialogoFile() override { return w_.context_.DialogoFile; }
    void SetAStBarPanel(int panel, const std::string& text) override
    {
        w_.ds_.AStBarPanel.At(panel) = text;
        w_.AStBar->SetText(panel, text);
    }
    void SetAStBarInset(int panel, bool inset) override
    {
        w_.AStBar->SetBevel(panel, inset ? PanelBevel::Inset : PanelBevel::Raised);
    }
    void SetInfoSBPanel1(const std::string& text) override
    {
        if (w_.infoSB_ != nullptr)
        {
            w_.infoSB_->SetText(1, text);
        }
    }
    void DisegnaSezione() override { w_.DisegnaSezione(); }
    void FrameNonVisibili(std::int32_t n) override { w_.FrameNonVisibili(n); }
    void ImpostaFinestreGrafiche() override { resivo::ImpostaFinestreGrafiche(w_.Section()); }
    void ScaricaCaricaFrame(long n) override { w_.ScaricaCaricaFrame(n); }

private:
    ArrayEl& w_;
};

void ArrayEl::CaricaRisultati()
{
    ArrayElResults window(*this);
    resivo::CaricaRisultati(window);
    // The mesh of a window opened from its data file comes with its control file's error.
    AStBar->SetText(4, ds_.AStBarPanel(4));
}

std::int16_t ArrayEl::CaricaIterazione(std::int16_t n)
{
    ArrayElResults window(*this);
    resivo::CaricaIterazione(window, n);
    return n;
}

void ArrayEl::CaricaRisultatoIMA(std::string kind)
{
    ArrayElResults window(*this);
    resivo::CaricaRisultatoIMA(window, kind);
    AStBar->SetText(4, ds_.AStBarPanel(4));
}

void ArrayEl::CaricaRisultatoNuovo(std::int16_t n)
{
    ArrayElResults window(*this);
    resivo::CaricaRisultatoNuovo(window, n);
}

void ArrayEl::CalcolaNormIP()
{
    resivo::CalcolaNormIP(ds_, context_.InterruttoreLog);
}

void ArrayEl::CalcolaConducibilità()
{
    resivo::CalcolaConducibilità(ds_);
}

void ArrayEl::CaricaRisultatoEVS()
{
    ArrayElResults window(*this);
    resivo::CaricaRisultatoEVS(window);
}

void ArrayEl::LanciaInversioneBatch(const MdiFrame& frame, ProgramContext& context,
                                    StatusBar& infoSB)
{
    std::vector<FinestraBatch> windows;
    for (const MdiFrame::ChildEntry& child : frame.Children())
    {
        const auto* w = qobject_cast<const ArrayEl*>(child.Window->widget());
        if (w == nullptr)
        {
            continue;
        }
        FinestraBatch entry{child.Caption, w->ds_.CartellaDati, w->ds_.RadiceFile};
        // A control file that failed to write is not handed over.
        const std::string ctl = entry.CartellaDati + entry.RadiceFile + ".CTL";
        if (w->writer_ && w->writer_->FailedFile() == ctl)
        {
            infoSB.SetText(1, "Error Saving " + ctl);
            continue;
        }
        windows.push_back(std::move(entry));
    }
    resivo::LanciaInversioneBatch(windows, BatchListPath(), context.PercorsoCorrente,
                                  context.PercorsoProgramma, context.Platform.Processes,
                                  context.Platform.Ask,
                                  [&infoSB](const std::string& text) { infoSB.SetText(1, text); });
}

void ArrayEl::AggiornaParametri3D(SliceStore& store)
{
    resivo::AggiornaParametri3D(ds_, store);
}

void ArrayEl::AggiornaDati3D(SliceStore& store)
{
    resivo::AggiornaDati3D(ds_, store, context_.ScalaColoriCorrente);
}

void ArrayEl::RicaricaRisultati()
{
    ArrayElResults window(*this);
    if (!resivo::CaricaRisultati(window))
    {
        return;
    }
    // The colour limits follow the iteration shown, unless the user set them.
    LimitsFromIteration(ds_);
    // Both quantities stand at their newest iteration: the one not drawn now is shown at it
    // when the user turns to it (and exported from it).
    if (ds_.IterazioneRhoMax >= ds_.IterazioneRhoMin)
    {
        ds_.IterazioneRho = ds_.IterazioneRhoMax;
    }
    if (ds_.IterazioneIPMax >= ds_.IterazioneIPMin)
    {
        ds_.IterazioneIP = ds_.IterazioneIPMax;
    }
    CaricaIterazione(-1);
    if (ds_.RisultatiPresenti)
    {
        if (ds_.GrandezzaVisualizzata == kQuantityChargeability && ds_.ValoreMancante == 0.0f)
        {
            ds_.ValoreMancante = -9999.0f;
        }
        // The window answers while the new iteration is painted.
        DisegnaSezioneFuoriLoop();
        ds_.SezioneVisibile = true;
    }
}

void ArrayEl::InversioneDati()
{
    if (!mOrvinta_ || !runThread_)
    {
        Raise(ErrorKind::InvalidArgument, "the inversion engine is not available");
    }
    // The engine bears one run at a time.
    if (running_)
    {
        return;
    }
    const std::string base = ToUtf8(fnpathlbl->text()) + ToUtf8(fnrootlbl->text());
    // The control file on disk is not the one the panel asked for when its write failed.
    if (writer_ && !writer_->FailedFile().empty() && writer_->FailedFile() == base + ".CTL")
    {
        Raise(ErrorKind::CannotOpen, "Error Saving " + writer_->FailedFile());
    }
    FrameNonVisibili(ds_.NumMisure);
    mOrvinta_->CTLfile(base + ".CTL");
    mOrvinta_->ECHfile(base + ".ECH");
    mOrvinta_->IMAfile(base + ".IMA");
    InversionBar* bar = context_.RunBar;
    mOrvinta_->Full(bar != nullptr && bar->PanelInset(InversionBar::kFullMatrix));
    mOrvinta_->Echo(bar != nullptr && bar->PanelInset(InversionBar::kEchoFile));
    // A stop request of an earlier run would end this one at once.
    mOrvinta_->StopInve(false);
    running_ = true;
    runEnded_ = false;
    runFailed_ = false;
    runIteration_.clear();
    begunIterationPanel_.clear();
    savedIterationPanel_.clear();
    try
    {
        runThread_->Start(*mOrvinta_, [this] { RunFinished(); });
    }
    catch (...)
    {
        running_ = false;
        throw;
    }
}

void ArrayEl::RunFinished()
{
    running_ = false;
    // The window keeps what it shows; the engine's matrices of the run go back.
    if (mOrvinta_)
    {
        mOrvinta_->ReleaseWork();
    }
    // The result file is read only once the engine has returned, and only when the run
    // ended without a failure report: a failed run may leave no file, or an older one.
    if (runFailed_)
    {
        SetRunPanel(8, "Inv. Error");
    }
    else if (runEnded_)
    {
        if (!savedIterationPanel_.empty())
        {
            SetRunPanel(5, savedIterationPanel_);
        }
        // The end word says whether the stages fit the errors the control file states; the
        // status bar, which has the room, says how well each does.
        std::string notice;
        if (mOrvinta_ && !mOrvinta_->Fits().empty())
        {
            const std::vector<StageFit>& fits = mOrvinta_->Fits();
            SetRunPanel(8, AllFitted(fits) ? "Inv. Done (fitted)" : "Inv. Done (not fitted)");
            notice = std::string(AllFitted(fits) ? "Inversion done, fitted: "
                                                 : "Inversion done, not fitted: ") +
                     StagesText(fits);
        }
        RicaricaRisultati();
        // Data that end before the end of the control file are said, with where they end.
        if (mOrvinta_ && !mOrvinta_->DataNote().empty())
        {
            notice += (notice.empty() ? "" : ". ") + mOrvinta_->DataNote();
        }
        // A result written without a lock (the file system takes none) is said too. Both are
        // the run's last words, kept over those of the last drawing, which ends later.
        if (mOrvinta_ && !mOrvinta_->LockNotice().empty())
        {
            notice += (notice.empty() ? "" : ". ") + mOrvinta_->LockNotice();
        }
        if (!notice.empty() && infoSB_ != nullptr)
        {
            infoSB_->SetNotice(1, notice);
        }
    }
    // A run that began to replace an earlier result and did not complete says where that
    // result is kept, after its last word (where it stopped, or why it failed).
    if (mOrvinta_ && !mOrvinta_->KeptResult().empty() && infoSB_ != nullptr)
    {
        const std::string said = infoSB_->Text(1);
        const std::string gap = said.empty() ? "" : said.ends_with('.') ? " " : ". ";
        infoSB_->SetText(1, said + gap + KeptResultText(mOrvinta_->KeptResult()));
    }
    if (context_.RunBar != nullptr)
    {
        context_.RunBar->RunEnded(this);
    }
    if (closeAfterRun_)
    {
        closeAfterRun_ = false;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        {
            sub->close();
        }
        else
        {
            close();
        }
    }
}

bool ArrayEl::RefusedDuringRun(const std::string& name)
{
    // What the run reads (the control file, the mesh and model it was made from), what its
    // reloads write into (the measurements, electrodes and results) and the files it writes.
    static const std::set<std::string, std::less<>> refused = {
        // the data and electrodes
        "CaricaTopoGLinear", "CaricaTopoG", "AppendiTopografiaSuElettrodi", "InterpolaTopografia",
        "ResetTopografia", "ReSetCoordinateElettrodi", "AppendiCoordinateElettrodiSuMisure",
        "SelezionaM1", "SelezionaM2", "SelezionaM3", "RipristinaM", "SupCrossHole", "CutDuplicates",
        "FlipElectrodes", "UnDoSkipDato", "EditGeoCoord", "Correggi", "EditaDati", "EditaElettrodi",
        "OrdinaPerPosizione", "SmoothPS", "InterpolaLiv", "CreaPseudoSezioneInterpolata",
        "CaricaFile_rsvx", "AppendiNuovoFileDati", "FracData", "CaricaGPS",
        // the mesh, the model and the control file
        "CreaCtlArray", "VisualizzaCTL", "AggiornaBkgRho", "ReadOnNode", "SetRemote",
        "PersonalizzaCelle", "ResultAsBkg", "SelectionAsBkg", "AverageBkg",
        "TopografiaProfondit\xC3\xA0", "CaricaBkgEvs",
        // the results the run writes and reloads
        "CaricaRisultati", "CaricaRisultatoIMA", "CaricaRisultatoNuovo", "CaricaRisultatoEVS"};
    return refused.contains(name);
}

void ArrayEl::StopInversioneDati()
{
    if (mOrvinta_)
    {
        mOrvinta_->StopInve(true);
    }
}

void ArrayEl::SetRunPanel(int index, const std::string& text)
{
    if (context_.RunBar != nullptr)
    {
        context_.RunBar->SetPanelText(index, text);
    }
}

void ArrayEl::NuovoFile(const std::string& nfile, const TimeOfDay& tempo)
{
    if (context_.RunBar != nullptr)
    {
        context_.RunBar->SetFileText(nfile);
    }
    SetRunPanel(InversionBar::kTimeStart, TimeText(tempo));
}

void ArrayEl::NuovaIterazione(std::int16_t niter)
{
    begunIterationPanel_ = "Rho Iter. n. " + SignedText(niter);
    SetRunPanel(5, begunIterationPanel_);
    runIteration_ = "Rho iteration " + std::to_string(niter);
    if (niter > 1)
    {
        ds_.GrandezzaVisualizzata = kQuantityResistivity;
        RicaricaRisultati();
    }
}

void ArrayEl::NuovaIterazioneIP(std::int16_t ipiter)
{
    begunIterationPanel_ = "IP Iter. n. " + SignedText(ipiter);
    SetRunPanel(5, begunIterationPanel_);
    runIteration_ = "IP iteration " + std::to_string(ipiter);
    if (ipiter > 1)
    {
        ds_.GrandezzaVisualizzata = kQuantityChargeability;
        RicaricaRisultati();
    }
}

void ArrayEl::NuovoAlpha(double alpha)
{
    SetRunPanel(6, "Alpha: " + FormatPattern(alpha, "#####0.####"));
}

void ArrayEl::NuovoChi(double chisqr)
{
    savedIterationPanel_ = begunIterationPanel_;
    SetRunPanel(7, "Chi Sqr. :" + FormatPattern(chisqr, "#######0.##"));
}

void ArrayEl::StopUtente()
{
    SetRunPanel(8, "Inv. Break");
    if (context_.RunBar != nullptr)
    {
        context_.RunBar->StopClockAtStop();
    }
    // The engine's last progress word would read as if the run went on.
    SetInfoSBPanel1(runIteration_.empty() ? "Inversion stopped before its first iteration"
                                          : "Inversion stopped at " + runIteration_);
    SetBusyPointer(false);
}

void ArrayEl::TempoFine(const TimeOfDay& tempo)
{
    if (context_.RunBar != nullptr)
    {
        context_.RunBar->StopClock();
    }
    SetRunPanel(8, "Inv. Done");
    SetRunPanel(InversionBar::kTimeStop, TimeText(tempo));
    SetBusyPointer(false);
    runEnded_ = true;
}

void ArrayEl::Informazione(const std::string& info)
{
    if (runEnded_)
    {
        runFailed_ = true;
    }
    if (infoSB_ != nullptr)
    {
        infoSB_->SetText(1, info);
    }
}

} // namespace resivo
