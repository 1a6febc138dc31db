/*
 * Joins the data-set window to the free pseudosection functions, which know it only through three
 * narrow interfaces. The adapters in the unnamed namespace implement these by forwarding to the
 * window, and the ArrayEl methods below build or reuse one and pass it to the free function of the
 * same or a similar name. Mouse events on PicBlock are first tested against the boxes of the
 * interactive section and go either to the framePS handlers or to the plain picture handlers.
 * Several of the commands that change data run inside ReportDataEdit.
 */
#include "dataset/ui/ArrayEl.h"

#include "platform/ui/QtText.h"
#include "pseudo/DisegnaPseudoSezione.h"
#include "pseudo/InterpolaLiv.h"
#include "pseudo/PseudoInterattiva.h"
#include "pseudo/PseudoInterpolata.h"
#include "pseudo/PseudoPick.h"
#include "pseudo/PseudoSettings.h"
#include "pseudo/PseudoWindow.h"
#include "pseudo/PuntiPseudo.h"
#include "pseudo/Smoothing.h"
#include "section/PseudoIA.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace resivo
{

namespace
{

// The window as the pseudosection commands see it; the section is drawn by the window's
// own drawing.
class ArrayElPseudoWindow : public PseudoWindow
{
public:
    /// With `fuoriLoop` the section's cells are painted away from the window's thread.
    explicit ArrayElPseudoWindow(ArrayEl& window, bool fuoriLoop = false)
        : window_(window), fuoriLoop_(fuoriLoop)
    {
    }

    DataSet& Data() override { return window_.Data(); }
    bool InterruttoreLog() const override { return window_.Context().InterruttoreLog; }
    Prompts& Ask() override { return window_.Context().Platform.Ask; }
    void DisegnaSezione() override
    {
        // The choice is made here, so the drawing code calls one DisegnaSezione and need not know
        // which way the window paints.
        if (fuoriLoop_)
        {
            window_.DisegnaSezioneFuoriLoop();
        }
        else
        {
            window_.DisegnaSezione();
        }
    }
    void FrameNonVisibili(std::int32_t n) override { window_.FrameNonVisibili(n); }
    void SetInfoSBPanel1(const std::string& text) override { window_.SetInfoSBPanel1(text); }

private:
    ArrayEl& window_;
    bool fuoriLoop_;
};

// The window as the interactive pseudosection sees it: its section view and its markers.
class ArrayElInteractive : public InteractiveWindow
{
public:
    explicit ArrayElInteractive(ArrayEl& window) : window_(window) {}

    SectionWindow& Section() override { return window_.Section(); }
    // Index 0 stands for no electrode and has no marker, whatever EL holds. MarkerCorner fetches
    // with at(), so ask here first for an index that may have no label.
    bool HasMarker(int e) const override
    {
        return e != 0 && window_.EL.count(static_cast<std::int16_t>(e)) != 0;
    }
    Colour MarkerColour(int e) const override { return window_.MarkerColour(e); }
    void SetMarkerColour(int e, Colour colour) override { window_.SetMarkerColour(e, colour); }
    UserPoint MarkerCorner(int e) const override
    {
        // The label knows its place in pixels, so the strip's scale turns it back into user units.
        // This is the inverse of the ToPixelX and ToPixelY calls in ShowStrip, and both must use
        // the same surface.
        const QLabel* marker = window_.EL.at(static_cast<std::int16_t>(e));
        const Picture& strip = window_.PicTom->Surface();
        return {strip.FromPixelX(marker->x()), strip.FromPixelY(marker->y())};
    }
    void ShowStrip() override { window_.ShowStrip(); }

private:
    ArrayEl& window_;
};

// The window as the smoothing and the interpolations see it.
class ArrayElTools : public PseudoToolWindow
{
public:
    explicit ArrayElTools(ArrayEl& window) : window_(window) {}

    InteractiveWindow& Interactive() override { return window_.Interactive(); }
    UniformRandom& Random() override { return *window_.Context().Random; }
    const FattoriProfondita& Fattori() const override
    {
        return window_.Context().FattoriProfondita;
    }
    const TabellaMessaggi& Messaggi() const override { return window_.Context().Messaggi; }
    GriglieLavoro& Lavoro() override { return window_.Lavoro(); }
    bool AnalisiFile() override { return window_.AnalyseData(); }
    void DisegnaTopografia(bool flag) override { window_.DisegnaTopografia(flag); }
    void DisegnaSezione() override { window_.DisegnaSezione(); }

private:
    ArrayEl& window_;
};

// Narrows a box index without wrapping round: -7 becomes -1, and where long has 64 bits 3000000000
// becomes 2147483647. A plain cast could turn a large index into that of another, existing box.
std::int32_t Indice(long index)
{
    return static_cast<std::int32_t>(std::clamp<long>(index, -1, INT32_MAX));
}

} // namespace

// The adapter keeps a reference to the window, so it must not outlive it.
std::unique_ptr<InteractiveWindow> ArrayEl::MakeInteractive(ArrayEl& window)
{
    return std::make_unique<ArrayElInteractive>(window);
}

void ArrayEl::ConnectPicBlock()
{
    connect(PicBlock, &PictureBox::MouseDownShift, this,
            [this](int button, int shift, double x, double y)
            {
                // While the interactive section is hidden the hit test is skipped and the box is
                // 0, which sends the press to the picture. The box is remembered for the release.
                pressedBox_ = ds_.PseudoInterattivaVisibile ? RiquadroSotto(ds_, x, y) : 0;
                if (pressedBox_ > 0)
                {
                    framePS_MouseDown(pressedBox_, button, shift);
                }
                else
                {
                    PicBlock_MouseDown(button, shift, x, y);
                }
            });
    connect(PicBlock, &PictureBox::MouseUpShift, this,
            [this](int button, int shift, double x, double y)
            {
                // The release belongs to the box that took the press, not to the one now under the
                // pointer: pressed on box 12 and released beside it, framePS_MouseUp still gets
                // 12. The member is cleared before the handler runs, so no later release can reuse
                // it.
                const long box = pressedBox_;
                pressedBox_ = 0;
                if (box > 0)
                {
                    framePS_MouseUp(box, button, shift);
                }
                else
                {
                    PicBlock_MouseUp(button, shift, x, y);
                }
            });
    connect(PicBlock, &PictureBox::DoubleClick, this,
            [this](double x, double y)
            {
                // The box is looked up again because a release clears pressedBox_, so it can't be
                // relied on here.
                const long box = ds_.PseudoInterattivaVisibile ? RiquadroSotto(ds_, x, y) : 0;
                if (box > 0)
                {
                    framePS_DblClick(box);
                }
                else
                {
                    PicBlock_DblClick();
                }
            });
    // Uses the same test as the clicks, so the text shown is that of the box a click would reach.
    // Outside the boxes the empty string leaves no tip.
    PicBlock->SetToolTipAt(
        [this](double x, double y)
        {
            const std::int32_t box = ds_.PseudoInterattivaVisibile ? RiquadroSotto(ds_, x, y) : 0;
            return box > 0 ? ds_.framePS[static_cast<std::size_t>(box)].ToolTipText : std::string();
        });
}

// Copies the label states kept in the data set to the real widgets. The data set holds user units,
// so each call places the labels afresh at the strip's present scale.
void ArrayEl::ShowStrip()
{
    const Picture& strip = PicTom->Surface();
    // The order must match that of ds_.lblABMN, as the loop pairs the two by position.
    const std::array<QLabel*, 4> letters = {lblA, lblB, lblM, lblN};
    const auto show = [&strip](QLabel* label, const EtichettaStriscia& state)
    {
        label->setText(ToQString(state.Caption));
        // The labels are placed by hand, and setText alone would keep the old size and could cut a
        // longer caption.
        label->adjustSize();
        label->move(strip.ToPixelX(state.Left), strip.ToPixelY(state.Top));
        label->setVisible(state.Visible);
    };
    for (std::size_t k = 0; k < letters.size(); ++k)
    {
        show(letters[k], ds_.lblABMN[k]);
    }
    show(Label, ds_.LabelPS);
    // Raised last, so that it lies over any sibling label it overlaps.
    Label->raise();
    PicTom->update();
}

void ArrayEl::CreaPseudoSezioneInterattiva()
{
    // The resivo:: prefix is needed here and in the wrappers below: inside the class the bare name
    // finds the member first and hides the free function.
    resivo::CreaPseudoSezioneInterattiva(*interactive_);
}

void ArrayEl::CreaSezioneBlocchi()
{
    resivo::CreaSezioneBlocchi(*interactive_);
}

void ArrayEl::DisegnaPseudoIAZoom(std::int16_t /*k*/)
{
    resivo::DisegnaPseudoIAZoom(*interactive_);
}

void ArrayEl::CancellaLineeLivello()
{
    resivo::CancellaLineeLivello(*interactive_);
}

void ArrayEl::DisegnaPseudoInterattiva(std::int16_t tipo)
{
    resivo::DisegnaPseudoInterattiva(Section(), tipo);
}

void ArrayEl::ImpostaZPS()
{
    resivo::ImpostaZPS(Section());
}

// A false return from the sort ends the command with nothing analysed or redrawn. Otherwise the
// analysis must come before the drawings, which would else show results of the old order. The
// panel text is saved first because ShowAnalysis needs it as it stood before.
void ArrayEl::OrdinaPerPosizione()
{
    if (!OrdinaElettrodiPerPosizione(ds_))
    {
        return;
    }
    const std::string infoSBPanel2Before = ds_.InfoSBPanel2;
    loading_.Analyse(ds_, context_.FattoriProfondita);
    ShowAnalysis(infoSBPanel2Before);
    DisegnaTopografia(false);
    DisegnaSezione();
}

void ArrayEl::LogLog()
{
    resivo::LogLog(context_.InterruttoreLog);
}

void ArrayEl::ImpostaXZProporzionali()
{
    resivo::ImpostaXZProporzionali(Section());
}

void ArrayEl::framePS_MouseDown(long index, int button, int shift)
{
    // A skip or a new value picked on a box is an edit of the data like any other.
    ReportDataEdit("PseudoSection edit",
                   [&] { resivo::framePS_MouseDown(*interactive_, Indice(index), button, shift); });
}

// Unlike the press and the double click, the release is not reported as a data edit.
void ArrayEl::framePS_MouseUp(long index, int button, int shift)
{
    resivo::framePS_MouseUp(*interactive_, Indice(index), button, shift);
}

void ArrayEl::framePS_DblClick(long index)
{
    ReportDataEdit("PseudoSection skip",
                   [&] { resivo::framePS_DblClick(*interactive_, Indice(index)); });
}

void ArrayEl::ImpostaArray(std::int16_t code)
{
    resivo::ImpostaArray(Data(), code);
}

void ArrayEl::CreaDatiPseudoSezione()
{
    resivo::CreaDatiPseudoSezione(Data(), Context().InterruttoreLog);
}

void ArrayEl::DisegnaPseudoSezione(std::int16_t k)
{
    ArrayElPseudoWindow window(*this);
    resivo::DisegnaPseudoSezione(window, k);
}

// Same path as DisegnaPseudoSezione, but the true flag sends the painting to
// DisegnaSezioneFuoriLoop.
void ArrayEl::DisegnaPseudoSezioneComando(std::int16_t k)
{
    ArrayElPseudoWindow window(*this, true);
    resivo::DisegnaPseudoSezione(window, k);
}

void ArrayEl::DisegnaPseudoMod()
{
    ArrayElPseudoWindow window(*this);
    resivo::DisegnaPseudoMod(window);
}

void ArrayEl::DisegnaPseudoError()
{
    ArrayElPseudoWindow window(*this);
    resivo::DisegnaPseudoError(window);
}

void ArrayEl::SmoothPS()
{
    ArrayElTools tools(*this);
    ReportDataEdit("Smooth PseudoSection", [&] { resivo::SmoothPS(tools); });
}

void ArrayEl::InterpolaLiv()
{
    ArrayElTools tools(*this);
    // Declared outside the lambda so that the outcome survives ReportDataEdit. The status text is
    // written only for an accepted interpolation, and only when the window has a status bar.
    EsitoLivello esito;
    ReportDataEdit("Level Interpolation", [&] { esito = resivo::InterpolaLiv(tools); });
    if (esito.Accettato && infoSB_)
    {
        infoSB_->SetText(1, TestoEsitoLivello(esito));
    }
}

// Tries the level interpolation first and falls back to undoing a skip only when there was none to
// take back, so one call undoes one kind of edit. The fallback runs after ReportDataEdit has
// returned, not inside it.
void ArrayEl::AnnullaUltimaModifica()
{
    ArrayElTools tools(*this);
    bool annullata = false;
    ReportDataEdit("Undo Level Interpolation",
                   [&] { annullata = resivo::AnnullaInterpolaLiv(tools); });
    if (!annullata)
    {
        UnDoSkipDato();
    }
}

// Runs outside ReportDataEdit, unlike SmoothPS.
void ArrayEl::SmoothI()
{
    ArrayElTools tools(*this);
    resivo::SmoothI(tools);
}

void ArrayEl::CreaPseudoSezioneInterpolata(std::int16_t modo)
{
    ArrayElTools tools(*this);
    ReportDataEdit("Data Interpolation",
                   [&] { resivo::CreaPseudoSezioneInterpolata(tools, modo); });
}

} // namespace resivo
