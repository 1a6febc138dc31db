#include "dataset/ui/ArrayEl.h"

#include "common/Error.h"
#include "common/ReadWatch.h"
#include "dataset/AnalisiFile.h"
#include "dataset/DataChange.h"
#include "export/AggiornaNameSpace.h"
#include "import/FormatRecognition.h"
#include "inversion/MeshBuilders.h"
#include "platform/BusyCursor.h"
#include "platform/MessagePump.h"
#include "platform/Twips.h"
#include "platform/ui/OffTheLoop.h"
#include "platform/ui/QtText.h"
#include "pseudo/PseudoInterattiva.h"
#include "section/ColourCommands.h"
#include "section/Decorazioni.h"
#include "section/DisegnaSezione.h"
#include "section/VistaSezione.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QResizeEvent>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <system_error>

namespace resivo
{

namespace
{

constexpr const char* kEngineClassName = "Orvintalib.inversione2d";
constexpr const char* kWindowName = "ArrayEl";
constexpr const char* kWindowTag = "array";
constexpr int kAStBarPanels = 16;

/// The panels of AStBar: the text each shows before anything writes it, what a click does,
/// and the least width in twips (a longer text widens the panel).
struct AStBarDesign
{
    const char* Text;
    const char* ToolTip;
    int WidthTwips;
};

constexpr AStBarDesign kAStBarDesign[kAStBarPanels] = {
    {"", "Electrode table", 900},
    {"", "Data table", 900},
    {"", "Set Average step", 900},
    {"", "", 900},
    {"", "", 900},
    {"", "", 900},
    {"", "Axis label steps", 1500},
    {"", "Colour-scale limits", 1500},
    {"", "", 900},
    {"<", "Previous iteration", 300},
    {"", "Iteration by number", 750},
    {">", "Next iteration", 300},
    {"Rho", "Resistivity", 300},
    {"IP", "Chargeability", 300},
    {"Norm. IP", "Normalised IP", 300},
    {"Cond.", "Conductivity", 300},
};
constexpr int kGridRows = 2;

std::int32_t ClampedCount(long n)
{
    return static_cast<std::int32_t>(std::clamp<long>(n, -1, INT32_MAX));
}

// A control made hidden, named as the window's code knows it.
template <class Control> Control* Hidden(Control* control, const char* name)
{
    control->setObjectName(name);
    control->hide();
    return control;
}

void Place(QWidget* widget, const ControlPlace& place)
{
    const TwipsRect& r = place.Box;
    widget->setGeometry(TwipsToPixels(r.Left), TwipsToPixels(r.Top), TwipsToPixels(r.Width),
                        TwipsToPixels(r.Height));
    widget->setVisible(place.Visible);
}

} // namespace

/// The data-set window as the section module sees it.
class ArrayElSection : public SectionWindow
{
public:
    explicit ArrayElSection(ArrayEl& w) : w_(w) {}

    DataSet& Data() override { return w_.ds_; }
    const SharedSettings& Settings() const override { return w_.context_; }
    const TabellaColori& Colori() const override { return w_.context_.TabellaColori; }
    bool InterruttoreLog() const override { return w_.context_.InterruttoreLog; }
    Prompts& Ask() override { return w_.context_.Platform.Ask; }
    UniformRandom& Random() override { return *w_.context_.Random; }
    ScalaColori& LSCE() override
    {
        if (w_.LSCE == nullptr)
        {
            Raise(ErrorKind::SubscriptOutOfRange, "colour scale");
        }
        return *w_.LSCE;
    }
    void SetLSCE(std::int16_t scale) override
    {
        if (scale >= 0 && scale < TabellaColori::kScales)
        {
            w_.LSCE = &w_.ScaleColori[static_cast<std::size_t>(scale)];
        }
    }
    Picture& PicBlock() override { return w_.PicBlock->Surface(); }
    Picture& PicTom() override { return w_.PicTom->Surface(); }
    std::span<ScalaColori> ScaleColori() override { return w_.ScaleColori; }
    std::unique_ptr<AsseCartesiano>& AsseXSezione() override { return w_.asseXSezione_; }
    std::unique_ptr<AsseCartesiano>& AsseZSezione() override { return w_.asseZSezione_; }
    void SetPicBlockVisible(bool visible) override { w_.PicBlock->setVisible(visible); }
    void NuovoDisegno() override { ++w_.drawingsBegun_; }
    bool RcmdVisible() const override { return w_.places_.Rcmd.Visible; }
    bool RidisponiFinestra() override { return w_.RidisponiFinestra(); }
    TwipsSize PicBlockSize() const override
    {
        return {w_.places_.PicBlock.Box.Width, w_.places_.PicBlock.Box.Height};
    }
    TwipsSize PicContSize() const override
    {
        return {w_.places_.PicCont.Box.Width, w_.places_.PicCont.Box.Height};
    }
    void SetPicBlockSize(TwipsSize size) override
    {
        w_.places_.PicBlock.Box.Width = size.Width;
        w_.places_.PicBlock.Box.Height = size.Height;
        Place(w_.PicBlock, w_.places_.PicBlock);
        w_.PicBlock->Surface().Resize(std::max(1, w_.PicBlock->width()),
                                      std::max(1, w_.PicBlock->height()));
    }
    void AggiustaFinestra() override
    {
        resivo::AggiustaFinestra(w_.ds_, w_.places_.PicBlock.Box, w_.places_.PicCont.Box,
                                 w_.HSB->value(), w_.VSB->value());
    }
    void SetAStBarPanel(int panel, const std::string& text) override
    {
        w_.ds_.AStBarPanel.At(panel) = text;
        w_.AStBar->SetText(panel, text);
    }
    void SetInfoSBPanel1(const std::string& text) override
    {
        if (w_.infoSB_ != nullptr)
        {
            w_.infoSB_->SetText(1, text);
        }
    }
    void HideFramePS0() override { w_.ds_.framePS.front().Visible = false; }
    void SetSP0Tag(const std::string& text) override { w_.sp0Tag_ = text; }
    void SetGridFrameTag(const std::string& text) override { w_.gridFrameTag_ = text; }
    bool HasMarker(int e) const override { return e != 0 && w_.EL.count(Marker(e)) != 0; }
    MarkerSize ELSize(int e) const override
    {
        const QLabel* label = w_.EL.at(Marker(e));
        const Picture& strip = w_.PicTom->Surface();
        return {std::abs(strip.PixelsToUserX(label->width())),
                std::abs(strip.PixelsToUserY(label->height()))};
    }
    void PlaceMarker(int e, const MarkerPlace& place) override
    {
        QLabel* label = w_.EL.at(Marker(e));
        const Picture& strip = w_.PicTom->Surface();
        label->move(strip.ToPixelX(place.Left), strip.ToPixelY(place.Top));
        label->setToolTip(ToQString(place.ToolTip));
        label->setText(ToQString(place.Caption));
        label->setProperty("Tag", ToQString(place.Tag));
        w_.SetMarkerColour(e, place.Red ? Rgb(255, 0, 0) : Rgb(0, 0, 0));
    }
    void SetMarkerVisible(int e, bool visible) override
    {
        w_.EL.at(Marker(e))->setVisible(visible);
    }
    void ShowLabels() override
    {
        const Picture& picture = w_.PicBlock->Surface();
        for (std::size_t k = 0; k < w_.ds_.rhoc.size(); ++k)
        {
            if (w_.rhoc.size() <= k + 1)
            {
                w_.rhoc.push_back(Hidden(new QLabel(w_.PicBlock), "rhoc"));
                w_.WatchLabel(w_.rhoc.back());
            }
            EtichettaUtente& label = w_.ds_.rhoc[k];
            QLabel* shown = w_.rhoc[k + 1];
            shown->setText(ToQString(label.Caption));
            QFont font = shown->font();
            font.setPointSizeF(w_.ds_.FontEtichette);
            shown->setFont(font);
            shown->adjustSize();
            shown->move(picture.ToPixelX(label.Left), picture.ToPixelY(label.Top));
            shown->setAutoFillBackground(w_.ds_.LabelBackStyle == 1);
            shown->setVisible(label.Visible);
            label.Width = static_cast<float>(std::abs(picture.PixelsToUserX(shown->width())));
            label.Height = static_cast<float>(std::abs(picture.PixelsToUserY(shown->height())));
        }
    }

    const TabellaMessaggi& Messaggi() const override { return w_.context_.Messaggi; }
    MarkerSize LabelSize(const std::string& caption) override
    {
        // The hidden template rhoc(0) measures the caption in the labels' font.
        QLabel* measure = w_.rhoc.front();
        measure->setText(ToQString(caption));
        measure->adjustSize();
        const Picture& picture = w_.PicBlock->Surface();
        return {std::abs(picture.PixelsToUserX(measure->width())),
                std::abs(picture.PixelsToUserY(measure->height()))};
    }
    void ShowPointerLabels() override { w_.ShowPointerLabels(); }
    void CaricaRisultatoIMA(const std::string& kind) override { w_.CaricaRisultatoIMA(kind); }
    void UnDoSkipDato() override { w_.UnDoSkipDato(); }
    void AnnullaUltimaModifica() override { w_.AnnullaUltimaModifica(); }

    void CancellaLineeLivello() override { w_.CancellaLineeLivello(); }
    void DisegnaPseudoIAZoom(int /*zoom*/) override { w_.DisegnaPseudoIAZoom(0); }
    void ImpostaArray(std::int16_t code) override { w_.ImpostaArray(code); }
    void CreaDatiPseudoSezione() override { w_.CreaDatiPseudoSezione(); }
    void FrameNonVisibili(std::int32_t n) override { w_.FrameNonVisibili(n); }
    void CreaPseudoSezioneInterattiva() override { w_.CreaPseudoSezioneInterattiva(); }

private:
    static std::int16_t Marker(int e) { return static_cast<std::int16_t>(e); }

    ArrayEl& w_;
};

void SectionDrawing::DisegnaSezione(ArrayEl& window)
{
    resivo::DisegnaSezione(window.Section());
}

void SectionDrawing::DisegnaSezioneFuoriLoop(ArrayEl& window)
{
    window.PaintCells();
}

/// A drawing whose cells a worker thread paints on its own copy of PicBlock.
struct ArrayEl::Painting
{
    explicit Painting(const ImagePicture& picBlock) : Picture(picBlock.Detached()) {}

    std::unique_ptr<CelleSezione> Celle;
    ImagePicture Picture;
    /// The count of drawings begun when this one began.
    std::uint64_t Number = 0;
    bool Failed = false;
};

void ArrayEl::PaintCells()
{
    if (painting_ != nullptr)
    {
        // One painting at a time: the one under way is out of date, and this drawing begins
        // once it has come back.
        ++drawingsBegun_;
        paintAgain_ = true;
        return;
    }
    std::unique_ptr<CelleSezione> celle = IniziaDisegnaSezione(Section());
    if (!celle)
    {
        return;
    }
    auto painting = std::make_shared<Painting>(PicBlock->Surface());
    painting->Celle = std::move(celle);
    painting->Number = drawingsBegun_;
    painting_ = painting;
    const auto paint = [painting]
    {
        try
        {
            DipingiCelleSezione(*painting->Celle, painting->Picture);
        }
        catch (const std::exception&)
        {
            painting->Failed = true;
        }
    };
    if (painter_.joinable())
    {
        painter_.join();
    }
    try
    {
        // The window waits for this thread before it goes, so the word posted back always
        // finds it.
        painter_ = std::thread(
            [this, painting, paint]
            {
                paint();
                QMetaObject::invokeMethod(
                    this, [this, painting] { PaintingDone(painting); }, Qt::QueuedConnection);
            });
    }
    catch (const std::system_error&)
    {
        paint();
        PaintingDone(painting);
    }
}

void ArrayEl::PaintingDone(std::shared_ptr<Painting> painting)
{
    if (painting != painting_)
    {
        return;
    }
    if (painter_.joinable())
    {
        painter_.join();
    }
    painting_.reset();
    if (paintAgain_)
    {
        paintAgain_ = false;
        PaintCells();
        return;
    }
    // A drawing begun since has shown its own picture.
    if (painting->Number != drawingsBegun_)
    {
        return;
    }
    if (painting->Failed)
    {
        DisegnaSezione();
        return;
    }
    // The grid changed under the painting without being drawn: paint it as it is now.
    if (!CelleAttuali(ds_, *painting->Celle))
    {
        PaintCells();
        return;
    }
    PicBlock->Surface().TakeOver(painting->Picture);
    CompletaDisegnaSezione(Section(), *painting->Celle);
    FollowStripScale();
}

void ArrayEl::FollowStripScale()
{
    const Picture& strip = PicTom->Surface();
    if (!strip.HasUserScale() ||
        std::pair<double, double>{strip.ScaleLeft(), strip.ScaleWidth()} == stripPlacedAt_)
    {
        return;
    }
    DisegnaTopografia(true);
}

void ArrayEl::FinishDrawing()
{
    while (painting_ != nullptr)
    {
        if (painter_.joinable())
        {
            painter_.join();
        }
        PaintingDone(painting_);
    }
}

void SectionDrawing::DisegnaTopografia(ArrayEl& window, bool flag)
{
    // A strip that cannot be laid out keeps its markers where they were.
    try
    {
        resivo::DisegnaTopografia(window.Section(), flag ? 1 : 0);
    }
    catch (const std::exception&)
    {
    }
}

DataSetLoading StandardDataSetLoading()
{
    return {CaricaFileDati, AnalisiFile};
}

ArrayEl::ArrayEl(ProgramContext& context, MdiFrame& frame, StatusBar& infoSB, ArrayElSeams seams)
    : context_(context), frame_(&frame), infoSB_(&infoSB), loading_(std::move(seams.Loading)),
      leftButtonHeld_(std::move(seams.LeftButtonHeld)), drawing_(std::move(seams.Drawing)),
      ds_(context.ScalaColoriCorrente), fileName_(context.DialogoFile.FileName()),
      fileTitle_(context.DialogoFile.FileTitle()), tag_(context.DialogoFile.Tag()),
      tipoStrumento_(context.TipoStrumento)
{
    const DataSetLoading standard = StandardDataSetLoading();
    if (!loading_.Load)
    {
        loading_.Load = standard.Load;
    }
    if (!loading_.Analyse)
    {
        loading_.Analyse = standard.Analyse;
    }
    if (!leftButtonHeld_)
    {
        leftButtonHeld_ = [] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; };
    }
    if (!drawing_)
    {
        drawing_ = std::make_unique<SectionDrawing>();
    }
    section_ = std::make_unique<ArrayElSection>(*this);
    interactive_ = MakeInteractive(*this);
    EngineFactory createEngine = std::move(seams.CreateEngine);
    if (!createEngine)
    {
        createEngine = [](std::string_view name) { return CreateComponent(name); };
    }

    setObjectName(kWindowName);
    BuildControls();
    BuildPanel();
    BuildTables();
    Form_Load(createEngine);
}

ArrayEl::~ArrayEl()
{
    // A painting under way uses none of the window, but posts its end to it.
    if (painter_.joinable())
    {
        painter_.join();
    }
    // The table's signals and events stop here: the state they reach goes before the controls.
    grtxt->removeEventFilter(this);
    Grid1->removeEventFilter(this);
    Grid1->viewport()->removeEventFilter(this);
    Grid1->disconnect(this);
    grtxt->disconnect(this);
    Form_Unload();
}

ArrayEl* ArrayEl::Open(ProgramContext& context, MdiFrame& frame, StatusBar& infoSB,
                       ArrayElSeams seams)
{
    auto* window = new ArrayEl(context, frame, infoSB, std::move(seams));
    QMdiSubWindow* sub = frame.AddChild(window, kWindowTag);
    QPointer<ArrayEl> guarded = window;
    sub->resize(frame.Area()->size() * 3 / 4);
    sub->show();
    // The area places a new window beside the others, which may be past its edges: the
    // window is moved back inside, as far as the others' places allow.
    if (!sub->isMaximized())
    {
        const QRect room = frame.Area()->viewport()->rect();
        QRect place = sub->geometry();
        place.moveLeft(std::clamp(place.left(), 0, std::max(0, room.width() - place.width())));
        place.moveTop(std::clamp(place.top(), 0, std::max(0, room.height() - place.height())));
        sub->setGeometry(place);
    }
    // The window's first activation reads its file and may ask questions: it is heard only
    // once the window stands in its place, so it is never seen past the area's edges.
    QObject::connect(frame.Area(), &QMdiArea::subWindowActivated, window,
                     [guarded, sub](QMdiSubWindow* activated)
                     {
                         if (guarded)
                         {
                             guarded->SubWindowActivated(sub, activated);
                         }
                     });
    frame.Area()->setActiveSubWindow(sub);
    // Without the window system's focus the area may say nothing: the first activation
    // still happens, once.
    if (guarded && !guarded->current_)
    {
        guarded->SubWindowActivated(sub, sub);
    }
    return guarded;
}

void ArrayEl::BuildControls()
{
    PicTom = new PictureBox(this);
    PicTom->setObjectName("PicTom");
    PicCont = new PictureBox(this);
    PicCont->setObjectName("PicCont");
    PicBlock = new PictureBox(PicCont);
    PicBlock->setObjectName("PicBlock");
    PicBlock->Surface().SetBackColor(Rgb(255, 255, 255));
    HSB = new QScrollBar(Qt::Horizontal, this);
    HSB->setObjectName("HSB");
    VSB = new QScrollBar(Qt::Vertical, this);
    VSB->setObjectName("VSB");
    for (QScrollBar* bar : {HSB, VSB})
    {
        bar->setRange(0, kScrollBarMaximum);
        bar->hide();
    }
    Rcmd = Hidden(new QPushButton(this), "Rcmd");
    connect(Rcmd, &QPushButton::clicked, this, &ArrayEl::Rcmd_Click);
    connect(HSB, &QScrollBar::valueChanged, this, &ArrayEl::HSB_Change);
    connect(VSB, &QScrollBar::valueChanged, this, &ArrayEl::VSB_Change);

    AStBar = new StatusBar(this);
    AStBar->setObjectName("AStBar");
    for (const AStBarDesign& panel : kAStBarDesign)
    {
        AStBar->AddPanel({panel.Text, panel.ToolTip, panel.WidthTwips, PanelBevel::Inset, false});
    }
    // A narrow window puts the panels on two rows rather than cutting their texts.
    AStBar->SetWrapping(true);
    connect(AStBar, &StatusBar::HeightChanged, this, &ArrayEl::DockStatusBar, Qt::QueuedConnection);

    Grid1 = Hidden(new QTableWidget(kGridRows, kGridRows, this), "Grid1");
    grtxt = Hidden(new QLineEdit(Grid1), "grtxt");
    GridFrame = Hidden(new QFrame(this), "GridFrame");
    MeshFrame = Hidden(new QFrame(this), "MeshFrame");
    fnpathlbl = Hidden(new QLabel(this), "fnpathlbl");
    fnrootlbl = Hidden(new QLabel(this), "fnrootlbl");
    Label = Hidden(new QLabel(PicTom), "Label");
    lblA = Hidden(new QLabel(PicTom), "lblA");
    lblB = Hidden(new QLabel(PicTom), "lblB");
    lblM = Hidden(new QLabel(PicTom), "lblM");
    lblN = Hidden(new QLabel(PicTom), "lblN");
    EL[0] = Hidden(new QLabel(PicTom), "EL");
    rhoc.push_back(Hidden(new QLabel(PicBlock), "rhoc"));
    Rholbl = Hidden(new QLabel(PicBlock), "Rholbl");
    GeoLbl = Hidden(new QLabel(PicBlock), "GeoLbl");
    Shape1 = Hidden(new QFrame(PicBlock), "Shape1");
    ConnectSectionMouse();
    ConnectPicBlock();
    BuildStrip();

    // The design places: the set-up panels keep their width beside the section.
    places_.GridFrame.Box.Width = kSetUpPanelWidth;
    places_.MeshFrame.Box.Width = kSetUpPanelWidth;

    Timer1 = context_.Platform.Timers.CreateTimer();
    Timer1->SetInterval(kResizeTimerInterval);
    Timer1->SetEnabled(false);
    Timer1->SetTick([this] { Timer1_Timer(); });
}

void ArrayEl::Form_Load(const EngineFactory& createEngine)
{
    // A new window puts every window back on natural logarithms.
    context_.InterruttoreLog = false;
    Label->clear();
    ds_.CoefficienteErrore = 0.01f;
    ds_.AStBarPanel(4) = TestoCoefficienteErrore(ds_.CoefficienteErrore);
    for (int i = 1; i <= kAStBarPanels; ++i)
    {
        if (ds_.AStBarPanel(i).empty())
        {
            ds_.AStBarPanel(i) = kAStBarDesign[i - 1].Text;
        }
    }
    // Panels 13 to 16 show the quantity shown pressed, the others raised.
    constexpr std::int16_t kQuantityOfPanel[] = {0, 1, 2, 4};
    for (int i = 13; i <= 16; ++i)
    {
        ds_.AStBarPanelRaised(i) = kQuantityOfPanel[i - 13] != ds_.GrandezzaVisualizzata ? 1 : 0;
        AStBar->SetBevel(i, ds_.AStBarPanelRaised(i) != 0 ? PanelBevel::Raised : PanelBevel::Inset);
    }
    ShowStatusPanels();
    // Without the engine library the window works on, without the in-process inversion.
    try
    {
        mOrvinta_ = createEngine(kEngineClassName);
    }
    catch (const std::exception&)
    {
        mOrvinta_.reset();
    }
    if (mOrvinta_)
    {
        // The engine runs on a thread of its own and pumps nothing; its events come back
        // to this window's thread.
        Inversione2DEvents& events = *this;
        runThread_ = std::make_unique<EngineThread>(*this, events);
    }
    InizializzaColori(ScaleColori, context_.TabellaColori);
    if (ds_.ScalaAttiva >= 0 && ds_.ScalaAttiva < TabellaColori::kScales)
    {
        LSCE = &ScaleColori[static_cast<std::size_t>(ds_.ScalaAttiva)];
    }
}

void ArrayEl::Form_Activate()
{
    if (reading_ || unloaded_)
    {
        return;
    }
    bool firstReading = false;
    if (!ds_.DatiCaricati)
    {
        firstReading = true;
        reading_ = true;
        ReadDataFile();
        reading_ = false;
    }
    // The file dialogs of the commands that follow start in this data set's folder.
    context_.DialogoFile.SetIDir(DialogStartFolder(ds_.CartellaDati, context_.PercorsoCorrente));
    if (infoSB_ == nullptr)
    {
        return;
    }
    // A first reading that failed keeps its message in view; the caption follows later.
    if (firstReading && !ds_.InfoSBPanel1.empty())
    {
        infoSB_->SetText(1, ds_.InfoSBPanel1);
    }
    else
    {
        infoSB_->SetText(1, ToUtf8(windowTitle()));
    }
}

void ArrayEl::ReadDataFile()
{
    const BusyCursor busy;
    const NameSpaceView view =
        AggiornaNameSpace(ds_, {fileName_, fileTitle_, tag_},
                          {context_.RadiciSottoFile, context_.IndiceRadiciSottoFile});
    setWindowTitle(ToQString(view.Caption));
    fnrootlbl->setText(ToQString(view.fnrootlbl));
    fnpathlbl->setText(ToQString(view.fnpathlbl));

    const std::string infoSBPanel2Before = ds_.InfoSBPanel2;
    // The file is read off the window's thread, so that the window goes on painting and
    // answering the window system through the read of a long line; the read fills a copy of
    // the data set, which takes its place once the read has ended.
    // Escape stops a long read: the window then stands for no file, as after a refused one,
    // and the status bar says the reading was stopped. Meanwhile it says how long the read
    // has run.
    DataSet read = ds_;
    LoadResult loaded;
    WindowThreadPrompts prompts(context_.Platform.Ask);
    ReadWatch watch;
    bool stopped = false;
    const auto start = std::chrono::steady_clock::now();
    RunOffTheLoop(
        [&]
        {
            const WatchedReads watched(watch);
            try
            {
                loaded = loading_.Load(read, tipoStrumento_, prompts);
            }
            catch (const ReadStopped&)
            {
                stopped = true;
            }
        },
        [&] { watch.RequestStop(); },
        [&]
        {
            if (infoSB_ != nullptr && !watch.StopRequested())
            {
                const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::steady_clock::now() - start);
                infoSB_->SetText(1, "Reading " + ds_.FileDati + ": " +
                                        std::to_string(seconds.count()) +
                                        " s (Esc stops the reading)");
            }
        });
    if (stopped)
    {
        ds_.InfoSBPanel1 = "Reading stopped: " + ds_.FileDati;
        loaded = {LoadStatus::Failed, "the reading was stopped"};
    }
    else
    {
        ds_ = std::move(read);
    }
    const std::string loadFailure = loaded.Status == LoadStatus::Loaded ? "" : ds_.InfoSBPanel1;
    loading_.Analyse(ds_, context_.FattoriProfondita);
    // The analysis of what a failed read left fails too; the reason the user needs is the
    // read's.
    if (!loadFailure.empty())
    {
        ds_.InfoSBPanel1 = loadFailure;
        readingFailure_ = loadFailure;
    }
    ds_.DatiCaricati = true;
    DataWritten();
    ShowAnalysis(infoSBPanel2Before);
    RidisponiFinestra();
    DisegnaTopografia(false);
    if (!tipoStrumento_.empty())
    {
        // The import readers leave the panels and the label steps to the window.
        MostraDimensioniDati(ds_);
    }
    ShowStatusPanels();
}

void ArrayEl::ShowAnalysis(const std::string& infoSBPanel2Before)
{
    PicBlock->setToolTip(ToQString(ds_.PicBlockToolTipText));
    Grid1->setToolTip(ToQString(ds_.Grid1ToolTipText));
    if (infoSB_ != nullptr && ds_.InfoSBPanel2 != infoSBPanel2Before)
    {
        infoSB_->SetText(2, ds_.InfoSBPanel2);
    }
    // The markers follow the analysis' set: one per electrode it loaded, hidden until the
    // topography strip places them.
    for (auto it = EL.begin(); it != EL.end();)
    {
        if (it->first != 0 && ds_.EL.Loaded.count(it->first) == 0)
        {
            delete it->second;
            markerColours_.erase(it->first);
            it = EL.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (std::int16_t j : ds_.EL.Loaded)
    {
        if (EL.count(j) == 0)
        {
            EL[j] = NewMarker();
        }
    }
}

void ArrayEl::ShowStatusPanels()
{
    for (int i = 1; i <= kAStBarPanels; ++i)
    {
        AStBar->SetText(i, ds_.AStBarPanel(i));
    }
}

void ArrayEl::SubWindowActivated(const QMdiSubWindow* own, const QMdiSubWindow* activated)
{
    // The area says nothing new when the program itself loses and regains the focus.
    if (activated == nullptr)
    {
        return;
    }
    const bool wasCurrent = current_;
    current_ = activated == own;
    if (current_ && !wasCurrent)
    {
        Form_Activate();
    }
}

bool ArrayEl::IsActiveKind() const
{
    if (frame_ == nullptr)
    {
        return false;
    }
    // The area's current child, also while another top-level window (a question box, the
    // splash) has the focus.
    const QMdiSubWindow* current = frame_->Area()->currentSubWindow();
    return current != nullptr && current->widget() != nullptr &&
           current->widget()->objectName() == kWindowName;
}

LayoutWindow ArrayEl::WindowScale() const
{
    const int barHeight = AStBar->heightForWidth(width());
    return {0.0, 0.0, PixelsToTwips(width()), PixelsToTwips(height()), PixelsToTwips(barHeight)};
}

QLabel* ArrayEl::NewMarker()
{
    QLabel* marker = Hidden(new QLabel(PicTom), "EL");
    marker->setText(ToQString(kPuntoElettrodo));
    marker->adjustSize();
    marker->installEventFilter(this);
    return marker;
}

bool ArrayEl::RidisponiFinestra()
{
    if (!IsActiveKind())
    {
        return false;
    }
    const bool pointer = BusyPointer();
    const std::optional<WindowLayoutResult> layout =
        ComputeWindowLayout(ds_, WindowScale(), places_);
    if (!layout)
    {
        SetBusyPointer(pointer);
        return false;
    }
    places_ = layout->Places;
    for (int i = 0; i < 4; ++i)
    {
        ds_.RapportiLayout.At(i) = layout->RapportiLayout[static_cast<std::size_t>(i)];
    }
    ApplyPlaces();
    if (layout->Kind == LayoutKind::Section)
    {
        PicBlock->Surface().SetBackColor(Rgb(255, 255, 255));
        PicBlock->Surface().Cls();
        DisegnaTopografia(false);
        DisegnaSezione();
        Grid1->setRowCount(kGridRows);
    }
    ds_.framePS.front().Visible = false;
    return true;
}

void ArrayEl::ApplyPlaces()
{
    Place(PicTom, places_.PicTom);
    Place(PicCont, places_.PicCont);
    Place(PicBlock, places_.PicBlock);
    // The picture takes its size at once, not at the next showing.
    PicBlock->Surface().Resize(std::max(1, PicBlock->width()), std::max(1, PicBlock->height()));
    PicTom->Surface().Resize(std::max(1, PicTom->width()), std::max(1, PicTom->height()));
    Place(HSB, places_.HSB);
    Place(VSB, places_.VSB);
    Place(Rcmd, places_.Rcmd);
    Place(Grid1, places_.Grid1);
    Place(grtxt, places_.grtxt);
    Place(GridFrame, places_.GridFrame);
    Place(MeshFrame, places_.MeshFrame);
}

void ArrayEl::MovePicBlock()
{
    places_.PicBlock.Box.Left = -ds_.ScostamentoX;
    places_.PicBlock.Box.Top = -ds_.ScostamentoZ;
    PicBlock->move(TwipsToPixels(places_.PicBlock.Box.Left),
                   TwipsToPixels(places_.PicBlock.Box.Top));
}

void ArrayEl::HSB_Change()
{
    AggiustaFinestra(ds_, places_.PicBlock.Box, places_.PicCont.Box, HSB->value(), VSB->value());
    MovePicBlock();
    // The strip shows the part of the section in view.
    if (ds_.DatiCaricati && !TableShown())
    {
        PassOver([this] { ScalaStriscia(Section()); });
        DisegnaTopografia(true);
    }
}

void ArrayEl::VSB_Change()
{
    HSB_Change();
}

void ArrayEl::Form_Resize()
{
    if (!ds_.DatiCaricati)
    {
        return;
    }
    ds_.Ridimensionamento = leftButtonHeld_();
    Timer1->SetEnabled(ds_.Ridimensionamento);
    FrameNonVisibili(ds_.framePSTag);
    RidisponiFinestra();
}

void ArrayEl::Timer1_Timer()
{
    if (ds_.Ridimensionamento && leftButtonHeld_())
    {
        PumpMessages();
        return;
    }
    ds_.Ridimensionamento = false;
    PicBlock->Surface().Cls();
    DisegnaSezione();
    Timer1->SetEnabled(false);
}

void ArrayEl::ScaricaCaricaFrame(long n)
{
    resivo::ScaricaCaricaFrame(ds_, ClampedCount(n));
}

void ArrayEl::FrameNonVisibili(long n)
{
    resivo::FrameNonVisibili(ds_, ClampedCount(n));
}

void ArrayEl::FrameVisibili(long first, long last)
{
    resivo::FrameVisibili(ds_, ClampedCount(first), ClampedCount(last));
}

Colour ArrayEl::MarkerColour(int e) const
{
    const auto found = markerColours_.find(e);
    return found == markerColours_.end() ? Rgb(0, 0, 0) : found->second;
}

void ArrayEl::SetMarkerColour(int e, Colour colour)
{
    const auto marker = EL.find(static_cast<std::int16_t>(e));
    if (marker == EL.end())
    {
        return;
    }
    const auto known = markerColours_.find(e);
    if (known != markerColours_.end() && known->second == colour)
    {
        return;
    }
    markerColours_[e] = colour;
    // The caption's colour by the marker's palette: a style sheet on each of hundreds of
    // markers costs the window a new style and polish per marker, each time they are placed.
    // Black is the caption's own colour, the one the window's palette gives.
    QPalette palette;
    if (colour != 0)
    {
        palette.setColor(QPalette::WindowText, QColor(static_cast<int>(colour & 0xFF),
                                                      static_cast<int>((colour >> 8) & 0xFF),
                                                      static_cast<int>((colour >> 16) & 0xFF)));
    }
    marker->second->setPalette(palette);
}

void ArrayEl::DisegnaSezione()
{
    drawing_->DisegnaSezione(*this);
    FollowStripScale();
}

void ArrayEl::DisegnaSezioneFuoriLoop()
{
    drawing_->DisegnaSezioneFuoriLoop(*this);
}

void ArrayEl::DisegnaTopografia(bool flag)
{
    // Every marker shown in a strip in sight asks the X server where the pointer is (Qt's
    // enter and leave for the widget appearing under it): hundreds of electrodes held the
    // window a tenth of a second. The strip is hidden while its markers change and shown
    // again with them, which asks once.
    const bool shown = PicTom->isVisible();
    if (shown)
    {
        PicTom->setUpdatesEnabled(false);
        PicTom->hide();
    }
    drawing_->DisegnaTopografia(*this, flag);
    const Picture& strip = PicTom->Surface();
    stripPlacedAt_ = {strip.ScaleLeft(), strip.ScaleWidth()};
    if (shown)
    {
        PicTom->show();
        PicTom->setUpdatesEnabled(true);
    }
}

void ArrayEl::ZoomPIA(std::int16_t index)
{
    resivo::ZoomPIA(*section_, index);
}

void ArrayEl::ResetZoom()
{
    resivo::ResetZoom(*section_);
}

void ArrayEl::ImpostaBmp()
{
    resivo::ImpostaBmp(*section_);
}

void ArrayEl::ImpostaSection()
{
    resivo::ImpostaSection(*section_);
}

void ArrayEl::VisualizzaBackGround()
{
    resivo::VisualizzaBackGround(*section_);
}

void ArrayEl::Rcmd_Click()
{
    ResetZoom();
}

void ArrayEl::CambiaScala()
{
    resivo::CambiaScala(*section_);
}

void ArrayEl::View8()
{
    resivo::View8(*section_);
}

void ArrayEl::InvertiScalaColori()
{
    resivo::InvertiScalaColori(*section_);
}

void ArrayEl::SalvaColori()
{
    resivo::SalvaColori(*section_);
}

void ArrayEl::ImpostaLimitiScalaColori()
{
    resivo::ImpostaLimitiScalaColori(*section_);
}

void ArrayEl::ImpostaFormatSC()
{
    resivo::ImpostaFormatSC(*section_);
}

void ArrayEl::ScalaColoriSiNo()
{
    resivo::ScalaColoriSiNo(*section_);
}

void ArrayEl::AggiornaColoriPseudoIA()
{
    resivo::AggiornaColoriPseudoIA(*section_);
}

void ArrayEl::AutoContourPlot()
{
    resivo::AutoContourPlot(*section_);
}

void ArrayEl::ManualContourPlot()
{
    resivo::ManualContourPlot(*section_);
}

void ArrayEl::SwitchContourPlot()
{
    resivo::SwitchContourPlot(*section_);
}

void ArrayEl::RimuoviContourPlot()
{
    resivo::RimuoviContourPlot(*section_);
}

void ArrayEl::SetDrawing(std::unique_ptr<ArrayElDrawing> drawing)
{
    drawing_ = drawing ? std::move(drawing) : std::make_unique<SectionDrawing>();
}

void ArrayEl::Form_Unload()
{
    if (unloaded_)
    {
        return;
    }
    unloaded_ = true;
    Timer1->SetEnabled(false);
    if (runThread_)
    {
        runThread_->StopAndWait();
    }
    mOrvinta_.reset();
    if (infoSB_ != nullptr)
    {
        infoSB_->SetText(1, "");
    }
}

ChildKind ArrayEl::Kind()
{
    return {kWindowTag, [](const std::string& name) { return Operations().Offers(name); },
            [](std::string_view extension, std::string_view tipoStrumento)
            {
                const LoaderEntry* entry = ScegliCaricatore(extension, tipoStrumento);
                return entry != nullptr &&
                       (entry->Load != nullptr || CaricatoreRegistrato(entry->Key) != nullptr);
            }};
}

std::string ArrayEl::KindTag() const
{
    return MdiFrame::Tag(this);
}

std::string ArrayEl::Caption() const
{
    return ToUtf8(windowTitle());
}

bool ArrayEl::EditsNotWritten() const
{
    return writtenFingerprint_ && *writtenFingerprint_ != ImprontaModifiche(ds_);
}

bool ArrayEl::CommandStarts(const std::string& operation)
{
    if (!TableShown() || operation == "EditaDati" || operation == "EditaElettrodi")
    {
        return true;
    }
    // The commands draw in the section picture, which the table hides, and may sort or
    // change the records the table's rows stand for.
    if (ds_.PannelloTabella)
    {
        EditaDati();
    }
    else
    {
        EditaElettrodi();
    }
    return !TableShown();
}

void ArrayEl::DataWritten()
{
    writtenFingerprint_ = ImprontaModifiche(ds_);
}

bool ArrayEl::Offers(const std::string& name) const
{
    return Operations().Offers(name);
}

void ArrayEl::Call(const std::string& name, const OperationArgs& args)
{
    if (running_ && RefusedDuringRun(name))
    {
        // The refusal stays in sight until the user does something else, over the run's
        // progress words.
        if (infoSB_ != nullptr)
        {
            infoSB_->SetNotice(1, kInversionRunning);
        }
        return;
    }
    Operations().Call(*this, name, args);
}

std::optional<std::string> ArrayEl::ControlTag(const std::string& control) const
{
    if (control == "Rcmd")
    {
        return ds_.RcmdTag;
    }
    return std::nullopt;
}

void ArrayEl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceStatusBar();
    Form_Resize();
}

void ArrayEl::PlaceStatusBar()
{
    // The status bar stays docked at the bottom, as high as its rows.
    const int barHeight = AStBar->heightForWidth(width());
    AStBar->setGeometry(0, height() - barHeight, width(), barHeight);
}

void ArrayEl::DockStatusBar()
{
    // A row more or less in the status bar leaves the section another height.
    if (AStBar->height() == AStBar->heightForWidth(width()))
    {
        return;
    }
    PlaceStatusBar();
    Form_Resize();
}

void ArrayEl::closeEvent(QCloseEvent* event)
{
    // Closing asks nothing and saves nothing; a waiting panel ends without a file.
    closing_ = true;
    // During a run the window stays until the run has ended; the run stops at its next stop
    // test and the window closes then.
    if (running_)
    {
        mOrvinta_->StopInve(true);
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void ArrayEl::BuildPanel()
{
    panel_ = std::make_unique<InversionPanel>(
        InversionPanel{ds_, panelControls_, grid1Table_, context_, context_.Platform.Ask});
    pages_ = new InversionPages(
        *panel_, *GridFrame, *MeshFrame, *Grid1, [this] { ApplyPanel(); },
        [this] { ChooseCTLName(); });
    // The set-up panels, one over the other, keep their design width unless their captions
    // and boxes need more: a narrower panel would lay its boxes over its captions.
    const double setUpWidth =
        std::max({kSetUpPanelWidth, PixelsToTwips(GridFrame->minimumSizeHint().width()),
                  PixelsToTwips(MeshFrame->minimumSizeHint().width())});
    places_.GridFrame.Box.Width = setUpWidth;
    places_.MeshFrame.Box.Width = setUpWidth;
    panelWait_ = std::make_unique<QtPanelWait>(ds_, closing_,
                                               [this]
                                               {
                                                   pages_->Show();
                                                   ApplyPanel();
                                                   pages_->OkCmd->setFocus();
                                               });
    writer_ = std::make_unique<ControlFileWriter>(*panel_, context_.Messaggi, clock_, *panelWait_,
                                                  context_.Platform.Processes);
    writer_->SetDialog(&context_.DialogoFile);
}

void ArrayEl::ApplyPanel()
{
    const PanelControls& c = panelControls_;
    places_.GridFrame.Visible = c.GridFrameVisible;
    places_.MeshFrame.Visible = c.MeshFrameVisible;
    if (c.Grid1Visible)
    {
        // The block-model table lies over the window beside the panel.
        const double inner = PixelsToTwips(width());
        const TwipsRect& frame = places_.GridFrame.Box;
        places_.Grid1.Box = {0.01 * inner, frame.Top, frame.Left - 0.01 * inner - 60.0,
                             frame.Height};
    }
    places_.Grid1.Visible = c.Grid1Visible;
    // Only the panel's own controls move: the section picture stays as it is drawn.
    Place(Grid1, places_.Grid1);
    Place(GridFrame, places_.GridFrame);
    Place(MeshFrame, places_.MeshFrame);
    if (c.MeshFrameInFront)
    {
        MeshFrame->raise();
    }
    else
    {
        GridFrame->raise();
    }
    if (c.Grid1Visible)
    {
        Grid1->raise();
    }
    if (!c.InfoSBPanel1.empty() && infoSB_)
    {
        infoSB_->SetText(1, c.InfoSBPanel1);
        panelControls_.InfoSBPanel1.clear();
    }
    AStBar->SetText(2, ds_.AStBarPanel(2));
}

void ArrayEl::ChooseCTLName()
{
    if (!CTLNameCmd_Click(*panel_, context_.DialogoFile))
    {
        return;
    }
    FollowCTLName();
}

void ArrayEl::FollowCTLName()
{
    // The name space follows the chosen name: the control file, the results, the exports
    // and the project go to its folder, under its root.
    const std::string& chosen = ds_.FileCTL;
    const std::size_t slash = chosen.find_last_of("/\\");
    const std::string title = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    const NameSpaceView view = AggiornaNameSpace(
        ds_, {chosen, title, ""}, {context_.RadiciSottoFile, context_.IndiceRadiciSottoFile});
    setWindowTitle(ToQString(view.Caption));
    fnrootlbl->setText(ToQString(view.fnrootlbl));
    fnpathlbl->setText(ToQString(view.fnpathlbl));
}

void ArrayEl::WithPanel(const std::function<void()>& command)
{
    // A panel that ends without a file puts the name space back: the caption and the labels
    // show it again.
    const QString caption = windowTitle();
    command();
    if (!writer_->Written())
    {
        setWindowTitle(caption);
        fnrootlbl->setText(ToQString(ds_.RadiceFile));
        fnpathlbl->setText(ToQString(ds_.CartellaDati));
    }
    else if (ds_.FileCTL != ds_.CartellaDati + ds_.RadiceFile + ".CTL")
    {
        // The file went under another name (the name of another line's file was declined):
        // the run and its results follow it.
        FollowCTLName();
    }
    if (writer_->Written())
    {
        AStBar->SetText(4, ds_.AStBarPanel(4));
    }
    ApplyPanel();
}

void ArrayEl::CreaCtlArray()
{
    WithPanel([this] { writer_->CreaCtlArray(); });
    // The control file holds the data as they stand.
    if (writer_->Written())
    {
        DataWritten();
    }
}

void ArrayEl::VisualizzaCTL()
{
    WithPanel([this] { writer_->VisualizzaCTL(); });
}

void ArrayEl::AggiornaBkgRho()
{
    resivo::AggiornaBkgRho(*panel_);
    pages_->Show();
}

void ArrayEl::ReadOnNode()
{
    resivo::ReadOnNode(ds_, context_.Platform.Ask);
}

void ArrayEl::SetRemote()
{
    resivo::SetRemote(*panel_);
}

} // namespace resivo
