/*
 * Joins another data file to the line, splits the data and loads GPS positions, keeping the window
 * in step with the changed data. AnalyseData is the common step after a change: it analyses ds_
 * and then refreshes the panels. AppendiNuovoFileDati notes what is on show, joins, analyses and
 * draws the same kind of view again. Messages go to panel 1 through SetInfoSBPanel1, which drops
 * them when the window has no status bar.
 */
#include "dataset/ui/ArrayEl.h"

#include "dataset/CaricaGPS.h"
#include "dataset/EditWindow.h"
#include "import/AppendFile.h"
#include "inversion/FracData.h"

namespace resivo
{

namespace
{

// The window as the commands over its electrodes see it.
class ArrayElEditWindow : public EditWindow
{
public:
    // Another source file has a class of this name; the unnamed namespaces keep the two apart.
    // They differ: here AnalisiFile goes through AnalyseData, so the panels follow the analysis.
    explicit ArrayElEditWindow(ArrayEl& window) : window_(window) {}

    DataSet& Data() override { return window_.Data(); }
    Prompts& Ask() override { return window_.Context().Platform.Ask; }
    SaveOpen& DialogoFile() override { return window_.Context().DialogoFile; }
    std::string PercorsoCorrente() const override { return window_.Context().PercorsoCorrente; }
    bool AnalisiFile() override { return window_.AnalyseData(); }
    void DisegnaTopografia(bool flag) override { window_.DisegnaTopografia(flag); }
    void DisegnaSezione() override { window_.DisegnaSezione(); }
    bool RidisponiFinestra() override { return window_.RidisponiFinestra(); }
    void SetInfoSBPanel1(const std::string& text) override { window_.SetInfoSBPanel1(text); }
    // Does nothing, so a command run through this adapter cannot show or hide the boxes.
    void SetFramePSVisible(std::int32_t, bool) override {}

private:
    ArrayEl& window_;
};

} // namespace

bool ArrayEl::AnalyseData()
{
    // Copied before Analyse, which works on ds_ and may replace the text; ShowAnalysis needs the
    // earlier one.
    const std::string infoSBPanel2Before = ds_.InfoSBPanel2;
    const bool analysed = loading_.Analyse(ds_, context_.FattoriProfondita);
    // The panels are refreshed even when the analysis fails; the caller learns of that from the
    // return value.
    ShowAnalysis(infoSBPanel2Before);
    ShowStatusPanels();
    return analysed;
}

void ArrayEl::AppendiNuovoFileDati()
{
    LoadResult result;
    // What the section shows is drawn again for the joined line, so that its frame, axes and
    // cells follow the data at once: a pseudosection of the same array type (of the data,
    // whatever it showed), or the section as it stands (the frame of a line just opened).
    const bool interactive = ds_.PseudoInterattivaVisibile;
    // The view and its array type are read before the join, because loading and analysis change
    // ds_. The interactive view takes precedence: pseudo is false whenever it is visible.
    const bool pseudo = !interactive && ds_.SezioneVisibile && GridHoldsPseudosection(ds_);
    const std::int16_t type = interactive ? ds_.TipoArrayCorrente : ds_.TipoArrayRichiesto();
    // Analysis and drawing happen inside the edit, so the "after" counts describe the analysed,
    // joined data.
    ReportDataEdit("Join new data file",
                   [&]
                   {
                       result = resivo::AppendiNuovoFileDati(ds_, context_.DialogoFile,
                                                             context_.Platform.Ask);
                       // Anything but a loaded file ends the edit here, with no new analysis or
                       // drawing.
                       if (result.Status != LoadStatus::Loaded)
                       {
                           return;
                       }
                       AnalyseData();
                       DisegnaTopografia(ds_.DatiCrossHole);
                       if (interactive)
                       {
                           DisegnaPseudoInterattiva(type);
                       }
                       else if (pseudo)
                       {
                           ImpostaArray(type);
                           CreaDatiPseudoSezione();
                           DisegnaPseudoSezione(0);
                       }
                       else
                       {
                           DisegnaSezione();
                       }
                   });
    // A load is already reported by ReportDataEdit and a cancel needs no message, so only real
    // failures show their text. That is why result is declared outside the lambda.
    if (result.Status != LoadStatus::Loaded && result.Status != LoadStatus::Cancelled)
    {
        SetInfoSBPanel1(ds_.InfoSBPanel1);
    }
}

void ArrayEl::FracData()
{
    // These values fill SplitHost by position, so their order must match its fields. writer_ is
    // dereferenced and must be set.
    SplitHost host{ds_,
                   context_.Platform.Ask,
                   *writer_,
                   context_.RadiciSottoFile,
                   context_.IndiceRadiciSottoFile,
                   context_.DialogoFile,
                   context_.CaricaUnCTL,
                   [this](const std::string& text) { SetInfoSBPanel1(text); }};
    resivo::FracData(host);
    ApplyPanel();
}

void ArrayEl::CaricaGPS()
{
    ArrayElEditWindow window(*this);
    resivo::CaricaGPS(window);
}

void ArrayEl::SetInfoSBPanel1(const std::string& text)
{
    if (infoSB_ != nullptr)
    {
        infoSB_->SetText(1, text);
    }
}

} // namespace resivo
