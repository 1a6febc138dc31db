/*
 * Runs the 3D section viewer window: it builds the controls, turns their events into calls on the
 * viewer's procedures and shows the results. Data go from the store through GeneraSlice, which
 * places the sections, and CreaFourArrayRaw2, which builds mesh_, to DisegnaImmagineQ, which draws
 * it with vista_; changed values need the last two steps, a changed placement all three. The
 * section list lives in state_.GridFile: LeggiSelezione copies the widget's selection in and
 * MostraLista copies the model out. Menu commands arrive by name through Operations, and steps run
 * in Safely report a RuntimeError in the status bar.
 */
#include "view3d/ui/EvsLayer.h"

#include "common/Error.h"
#include "platform/MessagePump.h"
#include "platform/Twips.h"
#include "platform/ui/QtText.h"
#include "view3d/EsportaImmagine3D.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace resivo
{

namespace
{

// Serves as the window title, the child kind and the tag given to AddChild, so Kind and Open agree
// on one value.
constexpr const char* kViewerTag = "3D";
constexpr int kIntervalloRidisegno = 50;
// SezioniPiazzate compares the status bar with this exact text to decide whether the hint may be
// cleared, so both sides must use the constant.
constexpr const char* kPiazzaSezioni = "Double-click the picture to place the sections";
// The list's column that shows or hides a section.
constexpr int kColonnaMostra = 9;
// The 3D project type of the program's file-type list.
constexpr std::int16_t kFiltroProgetto3D = 9;

QRect Pixels(double left, double top, double width, double height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

QRect Pixels(const RettangoloControllo& r)
{
    return Pixels(r.Left, r.Top, r.Width, r.Height);
}

// Control needs a constructor taking a caption and a parent. The parent owns the result, so the
// callers keep a plain pointer and never delete it.
template <class Control>
Control* Make(QWidget* parent, const char* name, const QString& caption, QRect place,
              const char* toolTip = nullptr)
{
    auto* control = new Control(caption, parent);
    control->setObjectName(name);
    control->setGeometry(place);
    if (toolTip != nullptr)
    {
        control->setToolTip(toolTip);
    }
    return control;
}

} // namespace

// The table is built once, by the lambda that initialises the static on the first call, and is
// shared by all viewers. A command that is not added here is neither offered nor callable by name.
OperationTable<EvsLayer>& EvsLayer::Operations()
{
    static OperationTable<EvsLayer> table = []
    {
        OperationTable<EvsLayer> t;
        t.Add("AggiungiSezione", &EvsLayer::AggiungiSezione);
        t.Add("CaricaProgetto3D", &EvsLayer::CaricaProgetto3D);
        t.Add("Coordinate", &EvsLayer::Coordinate);
        t.Add("ConfiguraEVS", &EvsLayer::ConfiguraEVS);
        t.Add("AggiustaFinestra", &EvsLayer::AggiustaFinestra);
        t.Add("ImpostaFinestra", &EvsLayer::ImpostaFinestra);
        t.Add("Tools", &EvsLayer::Tools);
        t.Add("GeneraSlice", &EvsLayer::GeneraSlice);
        t.Add("CreaFourArrayRaw2", &EvsLayer::CreaFourArrayRaw2);
        t.Add("DisegnaImmagineQ", &EvsLayer::DisegnaImmagineQ);
        t.Add("Reset", &EvsLayer::Reset);
        t.Add("ZoomPIA", &EvsLayer::ZoomPIA);
        t.Add("ResetZoom", &EvsLayer::ResetZoom);
        t.Add("EsportaBMP", &EvsLayer::EsportaBMP);
        t.Add("SalvaProject3D", &EvsLayer::SalvaProject3D);
        t.Add("SmoothI", &EvsLayer::SmoothI);
        t.Add("LogLog", &EvsLayer::LogLog);
        t.Add("RettangoloTrapezio", &EvsLayer::RettangoloTrapezio);
        t.Add("TmLps", &EvsLayer::TmLps);
        t.Add("MovieOnOff", &EvsLayer::MovieOnOff);
        t.Add("Mcmd_Click", &EvsLayer::Mcmd_Click);
        t.Add("MovieCmd_Click", &EvsLayer::MovieCmd_Click);
        t.Add("CreaSlideShow", &EvsLayer::CreaSlideShow);
        t.Add("DisegnaMappa", &EvsLayer::DisegnaMappa);
        t.Add("RiscalaMappa", &EvsLayer::RiscalaMappa);
        t.Add("CaricaMappaBMP", &EvsLayer::CaricaMappaBMP);
        t.Add("Mopt_Click", &EvsLayer::Mopt_Click);
        t.Add("ImpostaQuotaMappa", &EvsLayer::ImpostaQuotaMappa);
        t.Add("ImpostaTrasparenza", &EvsLayer::ImpostaTrasparenza);
        t.Add("AnalisiMappa", &EvsLayer::AnalisiMappa);
        t.Add("VisualizzaCancellaLinee", &EvsLayer::VisualizzaCancellaLinee);
        t.Add("CreaFourArray", &EvsLayer::CreaFourArray);
        t.Add("CreaFourArrayRaw", &EvsLayer::CreaFourArrayRaw);
        t.Add("DisegnaImmagine", &EvsLayer::DisegnaImmagine);
        t.Add("CambiaScala", &EvsLayer::CambiaScala);
        t.Add("ImpostaAsseX", &EvsLayer::ImpostaAsseX);
        t.Add("ImpostaAsseY", &EvsLayer::ImpostaAsseY);
        t.Add("ImpostaAsseZ", &EvsLayer::ImpostaAsseZ);
        t.Add("ImpostaLimitiScalaColori", &EvsLayer::ImpostaLimitiScalaColori);
        return t;
    }();
    return table;
}

ChildKind EvsLayer::Kind()
{
    // The name test asks the shared table, so it works without a viewer instance.
    return {kViewerTag, [](const std::string& name) { return Operations().Offers(name); }, {}};
}

std::string EvsLayer::KindTag() const
{
    return MdiFrame::Tag(this);
}

std::string EvsLayer::Caption() const
{
    return ToUtf8(windowTitle());
}

bool EvsLayer::Offers(const std::string& name) const
{
    return Operations().Offers(name);
}

void EvsLayer::Call(const std::string& name, const OperationArgs& args)
{
    Operations().Call(*this, name, args);
}

std::vector<Aggiornamento3D*> EvsLayer::FinestreDi(MdiFrame& frame,
                                                   const std::vector<QWidget*>& others)
{
    std::vector<Aggiornamento3D*> windows;
    const auto add = [&windows](QObject* window)
    {
        // A cross-cast from QObject to the refresh interface: a window without that interface
        // gives null and is left out, and so does a null pointer, such as a sub-window that holds
        // no widget.
        if (auto* refresh = dynamic_cast<Aggiornamento3D*>(window))
        {
            windows.push_back(refresh);
        }
    };
    add(&frame);
    for (QWidget* other : others)
    {
        add(other);
    }
    for (const MdiFrame::ChildEntry& child : frame.Children())
    {
        add(child.Window->widget());
    }
    return windows;
}

EvsLayer::EvsLayer(ProgramContext& context, SliceStore& store, StatusBar& infoSB,
                   FinestreCaricate finestre, QWidget* parent)
    : QWidget(parent), context_(context), store_(store), infoSB_(infoSB)
{
    setWindowTitle(kViewerTag);
    setFocusPolicy(Qt::StrongFocus);
    BuildControls();
    Timer2 = context_.Platform.Timers.CreateTimer();
    Timer2->SetInterval(kIntervalloRidisegno);
    Timer2->SetTick([this] { Timer2_Timer(); });

    // The hooks are filled before Form_Load is called further down, so the load step finds every
    // one of them ready. They capture this and must not be called after the viewer is gone.
    hooks_.ImpostaScalaColori = [this]
    {
        // Starting from an empty scale keeps entries of an earlier quantity from staying behind.
        LSC = ScalaColori{};
        resivo::ImpostaScalaColori(LSC, TreDpic->Surface(), state_.Grandezza3D,
                                   context_.UnitaGrandezze);
    };
    hooks_.StatoIniziale = [this]
    {
        // A fresh VistaEvs has zero pixel bounds, so the picture counts as having no size until
        // they are set again; DisegnoIniziale waits for exactly that.
        vista_ = VistaEvs{};
        mesh_ = MeshEvs{};
        mostra_ = MostraSlice{};
    };
    hooks_.VistaIniziale = [this]
    {
        RipristinaVista(vista_);
        AzzeraIngrandimento(vista_);
    };
    hooks_.GeneraSlice = [this] { GeneraSlice(); };
    hooks_.CreaFourArrayRaw2 = [this] { CreaFourArrayRaw2(); };
    hooks_.DisegnaImmagineQ = [this] { DisegnaImmagineQ(); };
    hooks_.CaricaProject3D = [this](const std::string& path)
    { resivo::CaricaProject3D(path, store_, mappa_, state_); };
    // The key handler calls this function object for a capital R, and tests that it is set before
    // doing so.
    rettangoloTrapezio_ = [this] { RettangoloTrapezio(); };
    std::vector<Aggiornamento3D*> windows = finestre ? finestre() : std::vector<Aggiornamento3D*>{};
    // Open hands the window to the frame only after construction, so a list taken from the frame's
    // children cannot contain this viewer yet; it is appended by hand.
    windows.push_back(this);
    procedures_.Form_Load(windows);
    // Remembers whether the load step has already asked for a project. CaricaProgetto3D uses the
    // flag up, so the command that opened the viewer does not ask a second time.
    progettoAppenaChiesto_ = procedures_.ProgettoChiesto();
    MostraLista();
    // The sections collected are placed at once; the picture shows them when it first has
    // its size.
    if (store_.NumSlice > 0)
    {
        // An error raised while placing the sections ends in the status bar instead of leaving the
        // constructor, so the viewer still opens.
        Safely(
            [this]
            {
                GeneraSlice();
                CreaFourArrayRaw2();
            });
        disegnoIniziale_ = true;
    }
}

void EvsLayer::DisegnoIniziale()
{
    // Called from both the resize and the show event, since either may come last. Both conditions
    // are needed: a visible window whose picture still has no width or height would draw nothing
    // useful.
    if (disegnoIniziale_ && isVisible() && vista_.PixelBasso > vista_.PixelAlto &&
        vista_.PixelDestra > vista_.PixelSinistra)
    {
        // Cleared before the drawing, so that events arriving later cannot start the first picture
        // again.
        disegnoIniziale_ = false;
        DisegnaImmagineQ();
    }
}

EvsLayer::~EvsLayer()
{
    // The unload step: the store's counts start from 0 again and nothing waits for a redraw.
    procedures_.Form_Unload();
    vista_.RidisegnoDifferito = false;
    // The tick captured this; a timer left running would call into a destroyed viewer.
    Timer2->SetEnabled(false);
}

EvsLayer* EvsLayer::Open(ProgramContext& context, SliceStore& store, MdiFrame& frame,
                         StatusBar& infoSB, FinestreCaricate finestre)
{
    auto* window = new EvsLayer(context, store, infoSB, std::move(finestre));
    QMdiSubWindow* sub = frame.AddChild(window, kViewerTag);
    sub->resize(frame.Area()->size() * 3 / 4);
    sub->show();
    // The area's next free place may lie far to the right and below (after cascaded data-set
    // windows): the viewer opens at the area's top left, whole.
    sub->move(0, 0);
    frame.Area()->setActiveSubWindow(sub);
    return window;
}

EvsLayer* EvsLayer::Mostra(QPointer<EvsLayer>& viewer, ProgramContext& context, SliceStore& store,
                           MdiFrame& frame, StatusBar& infoSB, FinestreCaricate finestre)
{
    // The QPointer is null before the first use and again after the viewer has been destroyed. A
    // closed viewer is merely hidden, so it takes the other branch and keeps its sections and
    // view.
    if (viewer == nullptr)
    {
        viewer = Open(context, store, frame, infoSB, finestre);
    }
    else
    {
        // Only the call that creates the viewer may skip the project dialog; on a viewer that
        // already existed a project command has to ask.
        viewer->progettoAppenaChiesto_ = false;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget()))
        {
            sub->show();
            frame.Area()->setActiveSubWindow(sub);
        }
        // A new viewer got the loaded windows in its constructor; an existing one takes them in
        // here.
        viewer->AggiungiFinestre(finestre);
    }
    viewer->ConfiguraEVS();
    // The layout is final only now: the full picture follows at the next timer tick.
    viewer->Form_Resize();
    return viewer;
}

void EvsLayer::BuildControls()
{
    TreDCont = new QWidget(this);
    TreDCont->setObjectName("TreDCont");
    TreDCont->setAutoFillBackground(true);
    TreDpic = new PictureBox(TreDCont);
    TreDpic->setObjectName("TreDpic");
    MapPic = new PictureBox(TreDCont);
    MapPic->setObjectName("MapPic");
    MapPic->hide();
    HSB = new QScrollBar(Qt::Horizontal, this);
    HSB->setObjectName("HSB");
    VSB = new QScrollBar(Qt::Vertical, this);
    VSB->setObjectName("VSB");
    for (QScrollBar* bar : {HSB, VSB})
    {
        bar->setRange(0, kScorrimentoMassimo);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] { AggiustaFinestra(); });
    }
    // The style decides how thick a scroll bar is, so the layout, which computes in twips, gets
    // the thickness from the size hints before it first runs.
    layout_.HSB.Height = PixelsToTwips(HSB->sizeHint().height());
    layout_.VSB.Width = PixelsToTwips(VSB->sizeHint().width());

    GridFile = new QTableWidget(0, 10, this);
    GridFile->setObjectName("GridFile");
    // Starting captions only: MostraLista replaces them with row 0 of the model, and replaces the
    // widths below wherever the model holds one above 0.
    GridFile->setHorizontalHeaderLabels(
        {"Set Name", "X1", "Y1", "Z1", "X2", "Y2", "Z2", "Z (depth)", "<>", "[o]"});
    GridFile->verticalHeader()->hide();
    GridFile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 10; ++c)
    {
        GridFile->setColumnWidth(c, TwipsToPixels(c == 0 ? 2000 : c <= 7 ? 950 : 300));
    }
    Gridtext = new QLineEdit(this);
    Gridtext->setObjectName("Gridtext");
    Gridtext->hide();
    Gridtext->setEnabled(false);
    // Enter and the editor losing the focus commit its text; the list takes Enter as a
    // double-click and a press as the end of a rotation's quick data.
    Gridtext->installEventFilter(this);
    GridFile->installEventFilter(this);
    // Qt delivers mouse presses on a table to its viewport and key presses to the table itself, so
    // both objects need the filter.
    GridFile->viewport()->installEventFilter(this);

    BuildOptionPanel();
    BuildMappa();

    FrameMovie = new QFrame(this);
    FrameMovie->setObjectName("FrameMovie");
    FrameMovie->setFrameShape(QFrame::Box);
    FrameMovie->setAutoFillBackground(true);
    FrameMovie->setGeometry(Pixels(60, 60, 3300, 420));
    Mcmd = Make<QPushButton>(FrameMovie, "Mcmd", "M", Pixels(60, 60, 450, 300), "Movie");
    MovieCmd = Make<QPushButton>(FrameMovie, "MovieCmd", "MP", Pixels(570, 60, 450, 300));
    Movetxt = new QLineEdit(kPassoMovie, FrameMovie);
    Movetxt->setObjectName("Movetxt");
    Movetxt->setGeometry(Pixels(1080, 60, 2160, 300));
    connect(Mcmd, &QPushButton::clicked, this, [this] { Mcmd_Click(); });
    connect(MovieCmd, &QPushButton::clicked, this, [this] { MovieCmd_Click(); });
    FrameMovie->hide();

    // The labels are children of the picture, so they lie over the drawing and move along when it
    // is scrolled. They stay hidden until MostraMouse shows them.
    thetalbl = new QLabel("theta", TreDpic);
    gammalbl = new QLabel("gamma", TreDpic);
    philbl = new QLabel("phi", TreDpic);
    Zoomlbl = new QLabel("zoom", TreDpic);
    int top = 4;
    for (QLabel* label : {thetalbl, gammalbl, philbl, Zoomlbl})
    {
        label->hide();
        label->move(4, top);
        top += 16;
    }
    thetalbl->setObjectName("thetalbl");
    gammalbl->setObjectName("gammalbl");
    philbl->setObjectName("philbl");
    Zoomlbl->setObjectName("Zoomlbl");

    // This is also how added sections get placed, because Reset runs the whole chain from
    // GeneraSlice to the drawing.
    connect(TreDpic, &PictureBox::DoubleClick, this, [this] { Reset(); });
    Xln = new QFrame(TreDpic);
    Xln->setObjectName("Xln");
    Yln = new QFrame(TreDpic);
    Yln->setObjectName("Yln");
    for (QFrame* guide : {Xln, Yln})
    {
        guide->setFrameShape(QFrame::Box);
        guide->hide();
    }
    TreDpic->setCursor(Qt::CrossCursor);
    // Without tracking Qt sends move events only while a button is held. The picture and the
    // window around it both need the plain moves, which lead to TreDpic_MouseMove and
    // Form_MouseMove.
    TreDpic->setMouseTracking(true);
    setMouseTracking(true);
    connect(TreDpic, &PictureBox::MouseDownShift, this,
            [this](int button, int shift, double x, double y)
            { TreDpic_MouseDown(button, shift, x, y); });
    connect(TreDpic, &PictureBox::MouseMoveShift, this,
            [this](int button, int shift, double x, double y)
            { TreDpic_MouseMove(button, shift, x, y); });
    connect(TreDpic, &PictureBox::MouseUpShift, this,
            [this](int button, int shift, double x, double y)
            { TreDpic_MouseUp(button, shift, x, y); });
    connect(GridFile, &QTableWidget::cellClicked, this,
            [this]
            {
                // The procedure gets no cell from the signal and works on state_.GridFile, so the
                // widget's selection has to be copied into the model first.
                LeggiSelezione();
                procedures_.GridFile_Click();
            });
    connect(GridFile, &QTableWidget::cellDoubleClicked, this,
            [this]
            {
                LeggiSelezione();
                GridFile_DblClick();
            });
}

void EvsLayer::BuildOptionPanel()
{
    OptFrame = new QFrame(this);
    OptFrame->setObjectName("OptFrame");
    OptFrame->setFrameShape(QFrame::Box);
    OptFrame->setAutoFillBackground(true);
    QWidget* f = OptFrame;

    // The members declared as references to pointers refer to the window's own fields, so filling
    // a row of the table sets ThetaChk, LeftThetacmd and the others directly.
    struct AngleRow
    {
        QCheckBox*& Chk;
        const char* ChkName;
        const char* Greek;
        QPushButton*& Left;
        const char* LeftName;
        QLineEdit*& Text;
        const char* TextName;
        const char* Start;
        const char* Tip;
        QPushButton*& Right;
        const char* RightName;
        PulsanteAngolo Down;
        PulsanteAngolo Up;
    };
    AngleRow rows[] = {
        {ThetaChk, "ThetaChk", "\u03b8", LeftThetacmd, "LeftThetacmd", Thetatxt, "Thetatxt", "180",
         "Rotation around X axes", RightThetacmd, "RightThetacmd", PulsanteAngolo::LeftTheta,
         PulsanteAngolo::RightTheta},
        {GammaChk, "GammaChk", "\u03b3", LeftGammaCmd, "LeftGammaCmd", GammaTxt, "GammaTxt", "0",
         "Rotation Around Y axes", RightGammaCmd, "RightGammaCmd", PulsanteAngolo::LeftGamma,
         PulsanteAngolo::RightGamma},
        {PhiChk, "PhiChk", "\u03c6", LeftPhicmd, "LeftPhicmd", Phitxt, "Phitxt", "0",
         "Rotation around Z axes", RightPhicmd, "RightPhicmd", PulsanteAngolo::LeftPhi,
         PulsanteAngolo::RightPhi},
    };
    // Rows are 330 twips apart: the angles stand at 180, 510 and 840, the zoom row at 1170 and,
    // after the later 360, the check boxes start at 1530. The view buttons to the right use the
    // same heights, so a changed step has to be changed there too.
    double top = 180;
    for (AngleRow& row : rows)
    {
        row.Chk = Make<QCheckBox>(f, row.ChkName, QString::fromUtf8(row.Greek),
                                  Pixels(60, top, 420, 300));
        row.Chk->setChecked(true);
        row.Left = Make<QPushButton>(f, row.LeftName, "<", Pixels(480, top, 300, 300));
        row.Text = new QLineEdit(row.Start, f);
        row.Text->setObjectName(row.TextName);
        row.Text->setGeometry(Pixels(780, top, 660, 300));
        row.Text->setToolTip(row.Tip);
        row.Right = Make<QPushButton>(f, row.RightName, ">", Pixels(1440, top, 300, 300));
        // The rows end with this function, while the connections live on. The lambdas therefore
        // capture copies of the button codes; a captured reference to row would dangle.
        const PulsanteAngolo down = row.Down;
        const PulsanteAngolo up = row.Up;
        connect(row.Left, &QPushButton::clicked, this,
                [this, down] { PulsanteAngolo_Click(down); });
        connect(row.Right, &QPushButton::clicked, this, [this, up] { PulsanteAngolo_Click(up); });
        QLineEdit* box = row.Text;
        connect(box, &QLineEdit::returnPressed, this, [this, box] { AngoloTxt_Enter(box); });
        top += 330;
    }
    MinZoomcmd = Make<QPushButton>(f, "MinZoomcmd", "<", Pixels(480, top, 300, 300));
    Zoomtxt = new QLineEdit("1", f);
    Zoomtxt->setObjectName("Zoomtxt");
    Zoomtxt->setGeometry(Pixels(780, top, 660, 300));
    MaxZoomcmd = Make<QPushButton>(f, "MaxZoomcmd", ">", Pixels(1440, top, 300, 300));
    ZoomChk = Make<QCheckBox>(f, "ZoomChk", "z", Pixels(60, top, 420, 300));
    ZoomChk->setChecked(true);
    connect(MinZoomcmd, &QPushButton::clicked, this, [this] { MinZoomcmd_Click(); });
    connect(MaxZoomcmd, &QPushButton::clicked, this, [this] { MaxZoomcmd_Click(); });
    connect(Zoomtxt, &QLineEdit::returnPressed, this, [this] { Zoomtxt_Enter(); });

    Oopt = Make<QRadioButton>(f, "Oopt", "OW", Pixels(1830, 180, 780, 300), "Orthographic View");
    Popt = Make<QRadioButton>(f, "Popt", "PW", Pixels(1830, 510, 780, 300), "Perspective View");
    Mopt = Make<QRadioButton>(f, "Mopt", "MW", Pixels(1830, 840, 780, 300), "Map view (top view)");
    Oopt->setChecked(true);
    // clicked comes from a user's action and not from setChecked, so choosing the initial
    // projection above starts no drawing.
    connect(Oopt, &QRadioButton::clicked, this, [this] { Oopt_Click(); });
    connect(Popt, &QRadioButton::clicked, this, [this] { Popt_Click(); });
    SaveCmd =
        Make<QPushButton>(f, "SaveCmd", "SP", Pixels(1830, 1170, 600, 300), "Save Current Picture");
    connect(SaveCmd, &QPushButton::clicked, this, [this] { EsportaBMP(); });

    top += 360;
    struct Box
    {
        QCheckBox*& Control;
        const char* Name;
        const char* Caption;
        const char* Tip;
    };
    Box boxes[] = {
        {AxesChk, "AxesChk", "xyz", "Draw Box"},
        {ScaleChk, "ScaleChk", "sc", "Draw Axes Scale"},
        {ColorChk, "ColorChk", "cls", "Draw Color Scale"},
        {LblChk, "LblChk", "lbl", "Draw Axes Label"},
        {Contourchk, "Contourchk", "cp", "Draw Contour Plot"},
        {NChk, "NChk", "N", "Draw Nord Arrow"},
        {mapchk, "mapchk", "Map", "Draw Map (If loaded)"},
    };
    int index = 0;
    for (Box& box : boxes)
    {
        // Four boxes to a line: NChk has index 5, so it stands at 60 + 645 = 705 across and one
        // line of 270 below the first.
        const double left = 60 + (index % 4) * 645;
        const double row = top + (index / 4) * 270;
        box.Control =
            Make<QCheckBox>(f, box.Name, box.Caption, Pixels(left, row, 645, 270), box.Tip);
        ++index;
    }
    for (QCheckBox* box : {AxesChk, ScaleChk, ColorChk, LblChk, Contourchk, mapchk})
    {
        connect(box, &QCheckBox::clicked, this, [this] { Casella_Click(); });
    }
    // Connected apart from the others because its click has to update NordVisibile before the
    // redraw.
    connect(NChk, &QCheckBox::clicked, this, [this] { NChk_Click(); });
}

std::int16_t EvsLayer::Valore(const QCheckBox* box)
{
    switch (box->checkState())
    {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void EvsLayer::ImpostaValore(QCheckBox* box, std::int16_t value)
{
    // With its signals blocked the box changes silently. A caller that wants the effect of a click
    // calls the handler itself, as the Contourchk_Click step in Immagine does.
    const QSignalBlocker quiet(box);
    if (value == 2)
    {
        // Switched on just when a 2 has to be shown; from then on a user's clicks on that box pass
        // through the partial state as well.
        box->setTristate(true);
    }
    box->setCheckState(value == 1   ? Qt::Checked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
}

Proiezione EvsLayer::Modo() const
{
    if (Oopt->isChecked())
    {
        return Proiezione::Ortogonale;
    }
    if (Popt->isChecked())
    {
        return Proiezione::Prospettica;
    }
    return Mopt->isChecked() ? Proiezione::Mappa : Proiezione::Nessuna;
}

CellaGriglia EvsLayer::Cella() const
{
    const SectionListModel* list = &state_.GridFile;
    // The function holds a pointer to the live list, so it returns the texts as they are at the
    // time of the call, not as they were when it was made. It must not outlive the viewer, and a
    // cell outside the list raises the subscript error.
    return [list](std::int16_t riga, std::int16_t colonna) { return list->Testo(riga, colonna); };
}

void EvsLayer::MostraLista()
{
    const SectionListModel& list = state_.GridFile;
    {
        const QSignalBlocker quiet(GridFile);
        // The model counts its header as row 0 while the widget keeps it apart, so model row r is
        // widget row r - 1: a model with 4 rows fills widget rows 0 to 2.
        GridFile->setRowCount(std::max(list.Rows() - 1, 0));
        for (int c = 0; c < kColonneGridFile; ++c)
        {
            const std::size_t column = static_cast<std::size_t>(c);
            GridFile->setHorizontalHeaderItem(
                c, new QTableWidgetItem(ToQString(list.Righe[0][column])));
            // A width of 0 means the load step has set none yet; the width given in BuildControls
            // then stays.
            if (list.Larghezze[column] > 0)
            {
                GridFile->setColumnWidth(c, TwipsToPixels(list.Larghezze[column]));
            }
            const Qt::Alignment alignment =
                (list.Allineamenti[column] == AllineamentoColonna::SinistraCentro
                     ? Qt::AlignLeft
                     : Qt::AlignRight) |
                Qt::AlignVCenter;
            for (int r = 1; r < list.Rows(); ++r)
            {
                auto* item = new QTableWidgetItem(
                    ToQString(list.Righe[static_cast<std::size_t>(r)][column]));
                item->setTextAlignment(alignment);
                // The table takes ownership of the item and deletes the one it replaces, so an
                // item pointer must not be kept across a call of MostraLista.
                GridFile->setItem(r - 1, c, item);
            }
        }
        if (list.Row >= 1 && list.Row < list.Rows())
        {
            GridFile->setCurrentCell(list.Row - 1, list.Col);
        }
    }
    GridFile->setVisible(list.Visible);
    if (list.Visible)
    {
        GridFile->raise();
    }

    const CellEditor& editor = state_.Gridtext;
    Gridtext->setEnabled(editor.Enabled);
    Gridtext->setVisible(editor.Visible);
    if (editor.Visible && editor.Riga >= 1)
    {
        const QTableWidgetItem* item = GridFile->item(editor.Riga - 1, editor.Colonna);
        if (item != nullptr)
        {
            // The item's rectangle is in viewport coordinates and the editor is a child of the
            // window, hence the mapping. The items were remade above, so the geometry is taken
            // only now.
            const QRect cell = GridFile->visualItemRect(item);
            Gridtext->setGeometry(
                QRect(GridFile->viewport()->mapTo(this, cell.topLeft()), cell.size()));
        }
        Gridtext->setText(ToQString(editor.Text));
        Gridtext->selectAll();
        // The list was raised a few lines earlier, so the editor has to be raised after it or it
        // would lie hidden beneath its own cell.
        Gridtext->raise();
        Gridtext->setFocus();
    }
    if (state_.InfoSBPanel1)
    {
        Report(*state_.InfoSBPanel1);
        // Emptied once reported; otherwise every later refresh of the list would bring the same
        // message back over newer ones.
        state_.InfoSBPanel1.reset();
    }
}

void EvsLayer::GridFile_DblClick()
{
    if (state_.GridFile.Col == kColonnaMostra)
    {
        SezioniPiazzate();
    }
    Safely([this] { procedures_.GridFile_DblClick(); });
    // Kept outside Safely, so the list and the editor are shown as the procedure left them even
    // when it ended with an error.
    MostraLista();
}

void EvsLayer::CaricaProgetto3D()
{
    // exchange reads the flag and clears it in one step: the first request after the load step is
    // skipped, the next one opens the dialog.
    if (std::exchange(progettoAppenaChiesto_, false))
    {
        return;
    }
    SaveOpen& dialog = context_.DialogoFile;
    dialog.SetDialogTitle("Load 3D File [3DG]");
    dialog.SetFilterN(kFiltroProgetto3D);
    dialog.FOpen();
    const std::string path = dialog.FileName();
    // An empty name ends the command before the list, the store or the picture has been touched.
    if (path.empty())
    {
        return;
    }
    bool caricato = false;
    // If loading raises an error the assignment never happens and caricato stays false, so no
    // sections are placed from a half-read project.
    Safely([&] { caricato = procedures_.CaricaProgetto3D(path); });
    MostraLista();
    if (caricato)
    {
        Safely(
            [this]
            {
                GeneraSlice();
                CreaFourArrayRaw2();
            });
    }
    // The redraw comes through the resize steps, which is why this path does not call
    // DisegnaImmagineQ itself.
    Form_Resize();
}

void EvsLayer::AggiungiFinestre(const FinestreCaricate& finestre)
{
    if (!finestre)
    {
        return;
    }
    int aggiunte = 0;
    // The caller's function runs inside Safely too. If it or the procedure fails, aggiunte stays 0
    // and the scene is not rebuilt.
    Safely([&] { aggiunte = procedures_.AggiungiFinestre(finestre()); });
    if (aggiunte == 0)
    {
        return;
    }
    MostraLista();
    Safely(
        [this]
        {
            GeneraSlice();
            CreaFourArrayRaw2();
        });
}

void EvsLayer::AggiungiSezione()
{
    const std::int16_t before = store_.NumSlice;
    Safely([this] { procedures_.AggiungiSezione(); });
    MostraLista();
    // The slice count tells whether a section really came in; an attempt that added none ends
    // here, without a hint and without touching the time-lapse display.
    if (store_.NumSlice <= before)
    {
        return;
    }
    // Time-Lapse compares sections of one grid node by node: a section of another grid ends
    // it, with the reason, rather than turning its differences into nonsense.
    if (valori_.ModoTimeLapse)
    {
        // Only the new slices are compared with the reference: with 3 slices before and 5 now, s
        // takes 4 and 5. The first one that does not fit ends the loop.
        for (std::int16_t s = before + 1; s <= store_.NumSlice; ++s)
        {
            const std::string why = GrigliaDiversa(store_, s, valori_.SliceRiferimento);
            if (!why.empty())
            {
                // Both flags must be off before LimitiTimeLapse: it reads the one in state_ to
                // decide whether to bring the plain limits back, and the mesh it rebuilds reads
                // the one in valori_ through OpzioniCelle.
                valori_.ModoTimeLapse = false;
                state_.ModoTimeLapse = false;
                LimitiTimeLapse();
                Report("Time-Lapse off, it compares sections of one grid: " + why + ". " +
                       kPiazzaSezioni);
                return;
            }
        }
    }
    // The new section waits for the next placement; the status bar says how to get it.
    Report(kPiazzaSezioni);
}

void EvsLayer::Coordinate()
{
    procedures_.Coordinate();
    MostraLista();
}

void EvsLayer::Gridtext_KeyPress(int keyAscii)
{
    CellEditor& editor = state_.Gridtext;
    // With no editor open the call does nothing, which lets the focus, list and picture handlers
    // call it without asking first. It also stops the repeat when hiding the editor makes it lose
    // the focus and send the same key again.
    if (keyAscii != kTastoInvio || !editor.Visible)
    {
        return;
    }
    editor.Text = ToUtf8(Gridtext->text());
    const SectionListModel& list = state_.GridFile;
    const bool inside =
        list.Row >= 1 && list.Row < list.Rows() && list.Col >= 0 && list.Col < kColonneGridFile;
    // The old text is kept so that a commit without a change does not rebuild the scene. Testo
    // raises an error outside the list, hence the test of inside first.
    const std::string before = inside ? list.Testo(list.Row, list.Col) : std::string{};
    const int column = list.Col;
    procedures_.Gridtext_KeyPress(keyAscii);
    MostraLista();
    // A new corner or depth moves its section at once.
    if (inside && column >= 1 && column <= 7 && list.Testo(list.Row, column) != before)
    {
        Colloca();
    }
}

void EvsLayer::SezioniPiazzate()
{
    // The hint to place the sections has done its work.
    if (infoSB_.Text(1) == kPiazzaSezioni)
    {
        infoSB_.SetText(1, "");
    }
}

void EvsLayer::Colloca()
{
    SezioniPiazzate();
    Safely(
        [this]
        {
            // The order counts: the sections are placed first, the window is computed from the
            // scene bounds in vista_, then the mesh is built and drawn. An error skips the steps
            // after it, so no picture is drawn from a half-finished chain.
            GeneraSlice();
            ImpostaFinestra();
            CreaFourArrayRaw2();
            DisegnaImmagineQ();
        });
}

bool EvsLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (movieInCorso_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // While a show plays the filter sits on the whole application and sees keys meant for
        // other windows too. This test keeps Esc to the viewer and the widgets inside it.
        if (widget != nullptr && (widget == this || isAncestorOf(widget)))
        {
            fermaMovie_ = true;
            return true;
        }
    }
    if (watched == Gridtext)
    {
        if (event->type() == QEvent::KeyPress &&
            (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter))
        {
            Gridtext_KeyPress(kTastoInvio);
            return true;
        }
        // Leaving the cell commits it too, so no editor stays behind; the editor's own
        // context menu takes the focus for a moment only.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        {
            // Unlike Enter, the focus event is not consumed: the line edit still has to handle it,
            // so it goes on to the base class below.
            Gridtext_KeyPress(kTastoInvio);
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == GridFile && event->type() == QEvent::KeyPress &&
        (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
         static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter))
    {
        // The key is consumed here and handed to the procedure; refreshing the list afterwards
        // makes an editor it opened appear.
        Safely([this] { procedures_.GridFile_KeyPress(kTastoInvio); });
        MostraLista();
        return true;
    }
    if (watched == GridFile->viewport() && event->type() == QEvent::MouseButtonPress)
    {
        // A press on the list leaves the cell being edited, whichever widget has the focus.
        Gridtext_KeyPress(kTastoInvio);
        procedures_.GridFile_MouseDown();
    }
    return QWidget::eventFilter(watched, event);
}

void EvsLayer::Report(const std::string& text)
{
    infoSB_.SetText(1, text);
}

void EvsLayer::Safely(const std::function<void()>& step)
{
    // Only RuntimeError is turned into a message; any other exception passes on. The rest of the
    // step is skipped, while what it changed before the error stays, so callers should order their
    // statements with that in mind.
    try
    {
        step();
    }
    catch (const RuntimeError& e)
    {
        Report(e.what());
    }
}

void EvsLayer::LeggiCaselle()
{
    caselle_.mapchk = Valore(mapchk);
    caselle_.AxesChk = Valore(AxesChk);
    caselle_.ScaleChk = Valore(ScaleChk);
    caselle_.LblChk = Valore(LblChk);
    caselle_.ColorChk = Valore(ColorChk);
    caselle_.Contourchk = Valore(Contourchk);
    caselle_.NChk = Valore(NChk);
}

ImmagineEvs EvsLayer::Immagine()
{
    // The description of the drawing is made anew for each picture, so ticks, projection and
    // limits are those of this moment. Whoever uses caselle_ has to call LeggiCaselle first, since
    // it is not updated by the clicks.
    LeggiCaselle();
    StratiEvs strati;
    strati.MostraTreDpic = [this](bool visible) { TreDpic->setVisible(visible); };
    strati.DisegnaMappa = [this] { DisegnaMappa(); };
    strati.DisegnaScalaColori3D = [this](float h, float w)
    { DisegnaScalaColori3D(TreDpic->Surface(), Legenda(), h, w); };
    strati.DisegnaAssiXYZ = [this]
    { resivo::DisegnaAssiXYZ(TreDpic->Surface(), assi_, vista_, Modo()); };
    strati.DisegnaLBL_Convex = [this]
    { resivo::DisegnaLBL_Convex(TreDpic->Surface(), assi_, vista_, Modo()); };
    strati.DisegnaNordG = [this] { resivo::DisegnaNordG(TreDpic->Surface(), nord_, vista_); };
    // The drawing clears a ticked Contourchk as a user would, which raises its click.
    strati.Contourchk_Click = [this]
    {
        // Cleared before the click handler, which starts a complete drawing from inside the
        // current one. The inner drawing reads the box as 0 and so does not arrive at this step
        // for the same tick again.
        ImpostaValore(Contourchk, 0);
        Casella_Click();
    };
    return {TreDpic->Surface(),
            mesh_,
            assi_,
            vista_,
            Modo(),
            state_.Connessioni,
            {context_.TabellaColori, context_.ScalaColoriCorrente, state_.ColMinSlice,
             state_.ColMaxSlice},
            caselle_,
            state_.NordVisibile,
            std::move(strati)};
}

LegendaEvs EvsLayer::Legenda()
{
    // The time-lapse flag comes from state_, not from valori_, which is why TmLps has to copy it
    // across whenever it changes.
    return {context_.TabellaColori, context_.ScalaColoriCorrente, state_.ColMinSlice,
            state_.ColMaxSlice,     state_.SliceCorrente,         store_.NumSlice,
            state_.Grandezza3D,     state_.ModoTimeLapse,         context_.InterruttoreLog,
            vista_.IngrandimentoX,  valori_.SliceRiferimento};
}

void EvsLayer::CambiaScala()
{
    resivo::CambiaScala(context_.ScalaColoriCorrente, LSC, context_.TabellaColori);
    DisegnaImmagineQ();
}

void EvsLayer::LeggiSelezione()
{
    // The list's current row and the far end of its selection, rows counted from 1.
    SectionListModel& list = state_.GridFile;
    const int current = GridFile->currentRow();
    if (current < 0)
    {
        // Without a current row the model keeps the selection it had.
        return;
    }
    list.Row = current + 1;
    list.Col = std::max(GridFile->currentColumn(), 0);
    list.RowSel = list.Row;
    for (const QTableWidgetSelectionRange& range : GridFile->selectedRanges())
    {
        if (range.topRow() <= current && current <= range.bottomRow())
        {
            // The end opposite the current row is taken: widget rows 2 to 5 selected with 5
            // current give Row 6 and RowSel 3, and with 2 current Row 3 and RowSel 6.
            list.RowSel = (range.topRow() == current ? range.bottomRow() : range.topRow()) + 1;
        }
    }
}

void EvsLayer::ImpostaLimitiScalaColori()
{
    // The limits step receives the list model, so the rows now selected in the widget have to be
    // in it before the call.
    LeggiSelezione();
    LegendaEvs legenda = Legenda();
    resivo::ImpostaLimitiScalaColori(legenda, state_.GridFile, context_.Platform.Ask,
                                     context_.Messaggi, LSC, [this] { DisegnaImmagineQ(); });
}

void EvsLayer::ImpostaAsse(Asse3D asse)
{
    Safely([this, asse] { resivo::ImpostaAsse(context_.Platform.Ask, assi_, asse); });
}

void EvsLayer::ImpostaAsseX()
{
    ImpostaAsse(Asse3D::X);
}

void EvsLayer::ImpostaAsseY()
{
    ImpostaAsse(Asse3D::Y);
}

void EvsLayer::ImpostaAsseZ()
{
    ImpostaAsse(Asse3D::Z);
}

PassiMouse EvsLayer::PassiNavigazione()
{
    // The navigation reaches the window through these functions alone. They read the projection,
    // the view and the cells when they are called, not when they are made, so one set stays valid
    // while the user changes the view.
    PassiMouse p;
    p.GeneraSlice = [this] { GeneraSlice(); };
    p.ImpostaFinestra = [this] { ImpostaFinestra(); };
    p.CreaFourArrayRaw2 = [this] { CreaFourArrayRaw2(); };
    p.RuotaSlices = [this] { resivo::RuotaSlices(store_, vista_); };
    p.DisegnaSlices = [this]
    {
        resivo::DisegnaSlices(TreDpic->Surface(), store_, Cella(), vista_, Modo(), mostra_);
        TreDpic->Surface().Refresh();
    };
    p.RuotaAssi = [this] { resivo::RuotaAssi(assi_, vista_, state_.Connessioni); };
    p.DisegnaAssiDietro = [this]
    { resivo::DisegnaAssiDietro(TreDpic->Surface(), assi_, vista_, Modo(), state_.Connessioni); };
    p.DisegnaAssiAvanti = [this]
    { resivo::DisegnaAssiAvanti(TreDpic->Surface(), assi_, vista_, Modo(), state_.Connessioni); };
    p.DisegnaLBL_Convex = [this]
    { resivo::DisegnaLBL_Convex(TreDpic->Surface(), assi_, vista_, Modo()); };
    p.DisegnaNordG = [this] { resivo::DisegnaNordG(TreDpic->Surface(), nord_, vista_); };
    p.DisegnaImmagineQ = [this] { DisegnaImmagineQ(); };
    p.Pulisci = [this]
    {
        TreDpic->Surface().Box(vista_.PixelSinistra, vista_.PixelAlto, vista_.PixelDestra,
                               vista_.PixelBasso, Rgb(255, 255, 255), true);
    };
    p.MostraPannelli = [this](bool shown)
    {
        // The model's flag changes together with the widget: MostraLista sets the list's
        // visibility from the model and would otherwise bring a hidden list back, or hide a shown
        // one.
        state_.GridFile.Visible = shown;
        for (QWidget* panel : {static_cast<QWidget*>(GridFile), static_cast<QWidget*>(OptFrame)})
        {
            panel->setVisible(shown);
            if (shown)
            {
                panel->raise();
            }
        }
    };
    return p;
}

void EvsLayer::LeggiControlliMouse()
{
    ControlliMouse& c = navigazione_.Controlli;
    c.ThetaChk = Valore(ThetaChk);
    c.GammaChk = Valore(GammaChk);
    c.PhiChk = Valore(PhiChk);
    c.AxesChk = Valore(AxesChk);
    c.LblChk = Valore(LblChk);
    c.Popt = Popt->isChecked();
    c.NordVisibile = state_.NordVisibile;
}

void EvsLayer::MostraMouse()
{
    // Copies the outcome of a mouse step to the labels, text boxes, cursor and guide lines. The
    // navigation itself writes only to mouse_ and layout_, so a handler's result stays unseen
    // until this has run.
    thetalbl->setText(ToQString(mouse_.thetalbl));
    gammalbl->setText(ToQString(mouse_.gammalbl));
    philbl->setText(ToQString(mouse_.philbl));
    Zoomlbl->setText(ToQString(mouse_.Zoomlbl));
    for (QLabel* label : {thetalbl, gammalbl, philbl})
    {
        label->setVisible(mouse_.AngoliVisibili);
    }
    Zoomlbl->setVisible(mouse_.ZoomlblVisibile);
    const std::pair<std::optional<std::string>*, QLineEdit*> boxes[] = {
        {&mouse_.Thetatxt, Thetatxt},
        {&mouse_.GammaTxt, GammaTxt},
        {&mouse_.Phitxt, Phitxt},
        {&mouse_.Zoomtxt, Zoomtxt}};
    for (const auto& [text, box] : boxes)
    {
        // A text is present only if the mouse step made a new one. It is dropped after use, so
        // later moves do not overwrite what the user is typing into the box.
        if (*text)
        {
            box->setText(ToQString(**text));
            text->reset();
        }
    }
    TreDpic->setCursor(mouse_.MousePointer == PuntatoreEvs::Spostamento ? Qt::SizeAllCursor
                                                                        : Qt::CrossCursor);
    const auto guide = [](QFrame* line, const LineaGuida& g, bool horizontal)
    {
        // The ends of a guide may come in either order: X1 300 and X2 100 give a line from 100
        // with length 200. The length is held at 1 or more, so the frame never gets an empty
        // rectangle.
        const int x = static_cast<int>(std::lround(std::min(g.X1, g.X2)));
        const int y = static_cast<int>(std::lround(std::min(g.Y1, g.Y2)));
        const int length = static_cast<int>(
            std::lround(horizontal ? std::abs(g.X2 - g.X1) : std::abs(g.Y2 - g.Y1)));
        line->setGeometry(horizontal ? QRect(x, y, std::max(length, 1), 1)
                                     : QRect(x, y, 1, std::max(length, 1)));
        line->setVisible(g.Visible);
        if (g.Visible)
        {
            line->raise();
        }
    };
    guide(Xln, layout_.Xln, true);
    guide(Yln, layout_.Yln, false);
}

void EvsLayer::Inoltra(void (NavigazioneEvs::*handler)(std::int16_t, std::int16_t, float, float),
                       int button, int shift, double x, double y)
{
    // The ticks are read before the handler and the outcome is shown after it, so each mouse event
    // works on the controls as they stand. The handler is a pointer to a member, which lets press,
    // move and release share this path.
    LeggiControlliMouse();
    (navigazione_.*handler)(static_cast<std::int16_t>(button), static_cast<std::int16_t>(shift),
                            static_cast<float>(x), static_cast<float>(y));
    MostraMouse();
}

void EvsLayer::TreDpic_MouseDown(int button, int shift, double x, double y)
{
    // The picture takes no focus: a press on it ends an open edit first.
    Gridtext_KeyPress(kTastoInvio);
    Inoltra(&NavigazioneEvs::TreDpic_MouseDown, button, shift, x, y);
}

void EvsLayer::TreDpic_MouseMove(int button, int shift, double x, double y)
{
    Inoltra(&NavigazioneEvs::TreDpic_MouseMove, button, shift, x, y);
}

void EvsLayer::TreDpic_MouseUp(int button, int shift, double x, double y)
{
    Inoltra(&NavigazioneEvs::TreDpic_MouseUp, button, shift, x, y);
}

void EvsLayer::Form_MouseMove()
{
    navigazione_.Form_MouseMove();
    MostraMouse();
}

void EvsLayer::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    Form_MouseMove();
}

void EvsLayer::DisegnaImmagineQ()
{
    ImmagineEvs immagine = Immagine();
    const std::optional<std::string> failure = Ridisegna(immagine);
    // Ridisegna hands its failure back as a text rather than raising it, so the message is
    // reported here and the callers need no Safely for it.
    if (failure)
    {
        Report(*failure);
    }
}

void EvsLayer::DisegnoRapido()
{
    ImmagineEvs immagine = Immagine();
    resivo::DisegnoRapido(immagine, store_, Cella());
}

PassiRidisegno EvsLayer::Passi()
{
    // The entries are matched by position: layout with the scene window, the quick drawing, the
    // full drawing, and the test of the left button. Layout comes before the window because the
    // window is computed from the pixel bounds.
    return {[this]
            {
                ConfiguraEVS();
                ImpostaFinestra();
            },
            [this] { DisegnoRapido(); }, [this] { DisegnaImmagineQ(); },
            [] { return LeftButtonHeld(); }};
}

void EvsLayer::ConfiguraEVS()
{
    // The layout rules compute in twips, so the window's size is converted here and ApplyLayout
    // converts the results back to pixels.
    layout_.Width = PixelsToTwips(width());
    layout_.Height = PixelsToTwips(height());
    resivo::ConfiguraEVS(layout_, vista_);
    ApplyLayout();
}

void EvsLayer::ApplyLayout()
{
    GridFile->setGeometry(Pixels(layout_.GridFile));
    HSB->setGeometry(Pixels(layout_.HSB));
    VSB->setGeometry(Pixels(layout_.VSB));
    HSB->setVisible(layout_.HSB.Visible);
    VSB->setVisible(layout_.VSB.Visible);
    TreDCont->setGeometry(Pixels(layout_.TreDCont));
    // Width and height come from the pixel bounds in vista_, not from the layout's twips. The
    // surface below is resized to the same numbers, so rounding cannot make the widget and the
    // surface differ.
    TreDpic->setGeometry(TwipsToPixels(layout_.TreDpic.Left), TwipsToPixels(layout_.TreDpic.Top),
                         vista_.PixelDestra - vista_.PixelSinistra,
                         vista_.PixelBasso - vista_.PixelAlto);
    TreDpic->Surface().Resize(vista_.PixelDestra - vista_.PixelSinistra,
                              vista_.PixelBasso - vista_.PixelAlto);
    // The map picture keeps its own size; the layout places it only.
    MapPic->move(TwipsToPixels(layout_.MapPic.Left), TwipsToPixels(layout_.MapPic.Top));
    OptFrame->setGeometry(Pixels(layout_.OptFrame));
    // The stacking order is set last: the option panel goes above the picture and the list above
    // both.
    OptFrame->raise();
    GridFile->raise();
}

void EvsLayer::AggiustaFinestra()
{
    // Scrolling only moves the picture and the map, which follows its place; nothing is redrawn,
    // so dragging a bar stays cheap.
    layout_.HSBValue = HSB->value();
    layout_.VSBValue = VSB->value();
    resivo::AggiustaFinestra(layout_, vista_);
    TreDpic->move(TwipsToPixels(layout_.TreDpic.Left), TwipsToPixels(layout_.TreDpic.Top));
    MapPic->move(TreDpic->pos());
}

void EvsLayer::ImpostaFinestra()
{
    // The prefix picks the free function; without it the name would find this member. The arrow is
    // sized from inside that call, when the extents it can read from vista_ are already new.
    resivo::ImpostaFinestra(vista_, [this] { GeneraNordG(nord_, vista_); });
    // The zoomed window follows every new unzoomed one.
    AggiornaZoom(vista_);
}

void EvsLayer::Form_Resize()
{
    Safely([this] { resivo::Form_Resize(vista_, *Timer2, Passi()); });
}

void EvsLayer::Timer2_Timer()
{
    Safely([this] { resivo::Timer2_Timer(vista_, *Timer2, Passi()); });
}

void EvsLayer::Form_Activate()
{
    Form_Resize();
}

void EvsLayer::Tools()
{
    // isHidden reports the panel's own state, even while the whole window is out of sight;
    // isVisible would be false then, and the switch would go the wrong way.
    if (OptFrame->isHidden())
    {
        OptFrame->show();
        OptFrame->raise();
    }
    else
    {
        OptFrame->hide();
    }
}

void EvsLayer::GeneraSlice()
{
    PassiGenera passi;
    // The perspective is taken from the guide lines as the layout holds them at the moment the
    // step runs.
    passi.ImpostaProspettiva = [this]
    { ImpostaProspettiva(vista_, layout_.Yln.X1, layout_.Xln.Y1); };
    // A project's map follows the scene origin; an analysed map stays where it was made.
    if (mappa_.MappaInProgetto == 1)
    {
        // In the other cases the step stays an empty function, which tells the placement that
        // there is no map to rescale.
        passi.RiscalaMappa = [this] { RiscalaMappa(); };
    }
    resivo::GeneraSlice(store_, Cella(), assi_, vista_, Modo(), state_.NumColonne3D, passi);
}

void EvsLayer::CreaFourArrayRaw2()
{
    // A store that gained slices since the limits were sized has them all set anew.
    if (state_.ColMinSlice.Upper() < store_.NumSlice ||
        state_.ColMaxSlice.Upper() < store_.NumSlice)
    {
        // Both arrays get the range 0..NumSlice together, since the mesh builder receives both:
        // limits for 3 slices and a store of 5 give 0..5. Arrays that already reach far enough are
        // not resized.
        state_.ColMinSlice.Redim(0, store_.NumSlice);
        state_.ColMaxSlice.Redim(0, store_.NumSlice);
    }
    resivo::CreaFourArrayRaw2(mesh_, store_, Cella(), OpzioniCelle(),
                              {state_.Grandezza3D,
                               state_.NumColonne3D,
                               state_.NumRighe3D,
                               state_.ColMinSlice,
                               state_.ColMaxSlice,
                               {}});
}

OpzioniMesh EvsLayer::OpzioniCelle() const
{
    // Gathered again for each build, so a new cell shape, reference slice or logarithm switch
    // takes effect with the next mesh and not before.
    OpzioniMesh opzioni;
    opzioni.RiduzioneTrapezio = valori_.RiduzioneTrapezio;
    opzioni.ModoTimeLapse = valori_.ModoTimeLapse;
    opzioni.SliceRiferimento = valori_.SliceRiferimento;
    opzioni.InterruttoreLog = context_.InterruttoreLog;
    return opzioni;
}

void EvsLayer::Ricostruisci()
{
    // Meant for changes of values or cell shape. The sections keep their places, so GeneraSlice is
    // not needed; after a changed corner or depth this would draw the old placement.
    CreaFourArrayRaw2();
    DisegnaImmagineQ();
}

void EvsLayer::SalvaProject3D()
{
    // The project stores the map tick from caselle_, which is only as recent as the last reading
    // of the boxes.
    LeggiCaselle();
    resivo::SalvaProject3D(context_.DialogoFile, store_, Cella(),
                           {assi_, mappa_, caselle_.mapchk, state_.Grandezza3D}, state_);
    MostraLista();
}

void EvsLayer::SmoothI()
{
    resivo::SmoothI(store_, context_.Platform.Ask, context_.Messaggi, [this] { Ricostruisci(); });
}

void EvsLayer::LogLog()
{
    // Values already stored keep their logarithm; nothing is recomputed or redrawn.
    context_.InterruttoreLog = !context_.InterruttoreLog;
}

void EvsLayer::RettangoloTrapezio()
{
    // A failure ends the command quietly, as the menu's trap does.
    PassOver([this] { resivo::RettangoloTrapezio(valori_, [this] { Ricostruisci(); }); });
}

void EvsLayer::TmLps()
{
    PassOver(
        [this]
        {
            resivo::TmLps(valori_, store_, context_.Platform.Ask, context_.InterruttoreLog,
                          [this]
                          {
                              // Copied before LimitiTimeLapse, which branches on the flag in
                              // state_. In the other order switching on would restore the plain
                              // limits and switching off would keep the percent ones.
                              state_.ModoTimeLapse = valori_.ModoTimeLapse;
                              LimitiTimeLapse();
                              DisegnaImmagineQ();
                          });
        });
    // The legend reads the display's switch from the state, also after a cancel or a failure.
    state_.ModoTimeLapse = valori_.ModoTimeLapse;
}

void EvsLayer::LimitiTimeLapse()
{
    if (state_.ModoTimeLapse)
    {
        // The limits of the plain display come back when the time-lapse display goes off.
        if (!limitiSenzaTimeLapse_)
        {
            // Saved on the first call only. While the display is on, a second call, for example
            // for another reference slice, would otherwise save the percent limits as if they were
            // the plain ones.
            limitiSenzaTimeLapse_ = {state_.ColMinSlice, state_.ColMaxSlice};
        }
        // The limits are taken from the mesh, so it has to hold the time-lapse values before they
        // are computed.
        CreaFourArrayRaw2();
        resivo::LimitiTimeLapse(mesh_, valori_.SliceRiferimento, state_.ColMinSlice,
                                state_.ColMaxSlice);
        return;
    }
    if (limitiSenzaTimeLapse_)
    {
        // Saved limits fit only while the arrays keep their size: a pair saved for 0..3 is not put
        // back over arrays that now run to 5.
        if (limitiSenzaTimeLapse_->first.Upper() == state_.ColMinSlice.Upper() &&
            limitiSenzaTimeLapse_->second.Upper() == state_.ColMaxSlice.Upper())
        {
            state_.ColMinSlice = limitiSenzaTimeLapse_->first;
            state_.ColMaxSlice = limitiSenzaTimeLapse_->second;
        }
        else
        {
            // Sections added meanwhile: every slice takes the range of the new mesh.
            state_.ColMinSlice.Redim(0, store_.NumSlice);
            state_.ColMaxSlice.Redim(0, store_.NumSlice);
        }
        // An empty pair means that nothing is saved, so the next switch-on stores the limits in
        // force then.
        limitiSenzaTimeLapse_.reset();
    }
    // The mesh still holds the percent values at this point and is built again for the plain
    // display. Drawing is left to the caller.
    CreaFourArrayRaw2();
}

void EvsLayer::MovieOnOff()
{
    FrameMovie->setVisible(FrameMovie->isHidden());
    if (FrameMovie->isVisible())
    {
        FrameMovie->raise();
    }
}

PassiMovie EvsLayer::PassiSlideShow()
{
    return {[this] { DisegnaImmagineQ(); }, &TreDpic->Surface(), context_.PercorsoCorrente,
            [this]
            {
                // Each frame reaches the screen, and the window answers between frames.
                TreDpic->repaint();
                // Pending events are handled here, among them Esc, a click on a movie button or a
                // close request. These set fermaMovie_, and the false returned next asks the show
                // to end.
                PumpMessages();
                return !fermaMovie_;
            }};
}

void EvsLayer::Movie(const std::function<void()>& play)
{
    // Not re-entered: "M" or "MP" while a show plays stops it, as Esc does.
    if (movieInCorso_)
    {
        fermaMovie_ = true;
        return;
    }
    movieInCorso_ = true;
    fermaMovie_ = false;
    // Installed on the application so that Esc is caught whichever control has the focus. It is
    // removed right after the show, since every event of the program passes through it meanwhile.
    qApp->installEventFilter(this);
    // The show runs to its end inside this call, handling events between frames. That is why Movie
    // can be entered a second time from a click and needs the test at its start.
    play();
    qApp->removeEventFilter(this);
    movieInCorso_ = false;
    fermaMovie_ = false;
    if (chiusuraRinviata_)
    {
        chiusuraRinviata_ = false;
        QWidget* window = qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr
                              ? parentWidget()
                              : static_cast<QWidget*>(this);
        // The close is queued, because the show was started from a handler of this very window
        // that has not returned yet. The window is the timer's context object, so nothing is
        // called if it is destroyed before.
        QTimer::singleShot(0, window, [window] { window->close(); });
    }
}

void EvsLayer::Mcmd_Click()
{
    const std::string step = Movetxt->text().toStdString();
    // An empty step starts nothing. While a show plays the click must still go on to Movie, which
    // takes it as a request to stop.
    if (step.empty() && !movieInCorso_)
    {
        return;
    }
    Movie(
        [this, &step]
        {
            resivo::SlideShow(step, 0, vista_.Theta, vista_.Gamma, vista_.Phi, vista_.Zoom, vista_,
                              numeroImmagine_, nomeImmagine_, PassiSlideShow());
        });
}

void EvsLayer::MovieCmd_Click()
{
    CreaSlideShow();
}

void EvsLayer::CreaSlideShow()
{
    Movie(
        [this]
        {
            resivo::CreaSlideShow(
                PercorsoScriptMovie(context_.UserConfigurationFile, context_.PercorsoProgramma),
                mouse_.GammaIniziale, vista_, numeroImmagine_, nomeImmagine_, PassiSlideShow());
        });
}

void EvsLayer::closeEvent(QCloseEvent* event)
{
    // A playing show ends first; the window closes when it has.
    if (movieInCorso_)
    {
        // The frames are still being drawn further up the call stack, so the window cannot go now.
        // Movie sees chiusuraRinviata_ after the show has ended and closes the window then.
        fermaMovie_ = true;
        chiusuraRinviata_ = true;
        event->ignore();
        return;
    }
    // Closed, the viewer only goes out of sight: its sections, their placements and the view
    // wait for "3D view" while the program runs.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    {
        // Ignoring the event keeps the window alive. The QPointer held by the caller therefore
        // stays set, and Mostra shows the same viewer again instead of making another.
        event->ignore();
        sub->hide();
        return;
    }
    QWidget::closeEvent(event);
}

void EvsLayer::DisegnaMappa()
{
    resivo::DisegnaMappa(TreDpic->Surface(), mappa_, vista_, Modo());
}

void EvsLayer::RiscalaMappa()
{
    resivo::RiscalaMappa(mappa_, assi_);
}

void EvsLayer::CreaFourArray()
{
    Safely(
        [this]
        {
            resivo::CreaFourArray(mesh_, store_, valori_.RiduzioneTrapezio, state_.ColMinSlice,
                                  state_.ColMaxSlice);
        });
}

void EvsLayer::CreaFourArrayRaw()
{
    Safely([this] { resivo::CreaFourArrayRaw(mesh_, store_, Cella(), OpzioniCelle()); });
}

void EvsLayer::DisegnaImmagine()
{
    Safely(
        [this]
        {
            ImmagineEvs immagine = Immagine();
            resivo::DisegnaImmagine(immagine);
        });
}

void EvsLayer::Reset()
{
    SezioniPiazzate();
    Safely(
        [this]
        {
            // Angles and Zoom are reset before the chain, because the window computed in
            // ImpostaFinestra and the drawing after it use them.
            RipristinaVista(vista_);
            GeneraSlice();
            ImpostaFinestra();
            CreaFourArrayRaw2();
            DisegnaImmagineQ();
        });
}

void EvsLayer::ZoomPIA(std::int16_t n)
{
    // The size asked for is the container's in pixels times the new factors: a container 500 wide
    // at factor 4 needs 4000 for code 1. When that is refused the factors stay and the steps below
    // draw the picture at its old size.
    if (!CambiaIngrandimento(vista_, n, TwipsToPixels(layout_.TreDCont.Width),
                             TwipsToPixels(layout_.TreDCont.Height)))
    {
        Report("The picture would be too large to magnify");
    }
    Form_Resize();
    DisegnaImmagineQ();
}

void EvsLayer::ResetZoom()
{
    AzzeraIngrandimento(vista_);
    {
        // The view's scroll is already 0. With their signals on, the two setValue calls would each
        // run AggiustaFinestra against the layout of the old magnification, one of them with a
        // single bar moved.
        const QSignalBlocker quietH(HSB);
        const QSignalBlocker quietV(VSB);
        HSB->setValue(0);
        VSB->setValue(0);
    }
    TreDCont->update();
    Form_Resize();
    DisegnaImmagineQ();
}

void EvsLayer::EsportaBMP()
{
    Safely(
        [this]
        {
            const std::optional<std::string> failure =
                resivo::EsportaBMP(numeroImmagine_, context_.DialogoFile, TreDpic->Surface(),
                                   [this]
                                   {
                                       TreDpic->Surface().Cls();
                                       DisegnaImmagineQ();
                                   });
            // A failure can come back as a text or be raised as an error; the first is reported
            // here and the second by Safely, so both reach the status bar.
            if (failure)
            {
                Report(*failure);
            }
        });
}

void EvsLayer::PulsanteAngolo_Click(PulsanteAngolo pulsante)
{
    // This changes the angle in vista_ and returns its text; the button only decides which box
    // receives it, with Phi as the case left over.
    const std::string text = PremiPulsanteAngolo(vista_, pulsante);
    const bool theta =
        pulsante == PulsanteAngolo::LeftTheta || pulsante == PulsanteAngolo::RightTheta;
    const bool gamma =
        pulsante == PulsanteAngolo::LeftGamma || pulsante == PulsanteAngolo::RightGamma;
    (theta ? Thetatxt : gamma ? GammaTxt : Phitxt)->setText(ToQString(text));
    DisegnaImmagineQ();
}

void EvsLayer::AngoloTxt_Enter(QLineEdit* box)
{
    // A reference to the chosen field, so ImpostaAngoloTesto writes straight into the view. A box
    // other than the first two stands for Phi.
    double& angle = box == Thetatxt ? vista_.Theta : box == GammaTxt ? vista_.Gamma : vista_.Phi;
    try
    {
        // The box gets the text of the angle really set, which may differ from the entry: 400 is
        // outside the range and sets the angle to 0.
        box->setText(ToQString(ImpostaAngoloTesto(angle, ToUtf8(box->text()))));
    }
    catch (const RuntimeError&)
    {
        // A number beyond the range leaves the angle as it was.
        return;
    }
    DisegnaImmagineQ();
}

void EvsLayer::Zoomtxt_Enter()
{
    try
    {
        Zoomtxt->setText(ToQString(ImpostaZoomTesto(vista_, ToUtf8(Zoomtxt->text()))));
    }
    catch (const RuntimeError&)
    {
        return;
    }
    // The drawing uses the zoomed window and not Zoom itself, so without this step the picture
    // would keep its old scale.
    AggiornaZoom(vista_);
    DisegnaImmagineQ();
}

void EvsLayer::MaxZoomcmd_Click()
{
    Safely([this] { Zoomtxt->setText(ToQString(AumentaZoom(vista_))); });
    // Runs after a failed step as well: Zoom is then unchanged and the same window is computed
    // again.
    AggiornaZoom(vista_);
    DisegnaImmagineQ();
}

void EvsLayer::MinZoomcmd_Click()
{
    Safely([this] { Zoomtxt->setText(ToQString(DiminuisciZoom(vista_))); });
    AggiornaZoom(vista_);
    DisegnaImmagineQ();
}

void EvsLayer::Oopt_Click()
{
    MapPic->hide();
    TreDpic->show();
    TreDpic->raise();
    DisegnaImmagineQ();
}

void EvsLayer::Popt_Click()
{
    MapPic->hide();
    TreDpic->show();
    TreDpic->raise();
    // The vanishing point is taken from the guides at each switch to this view, before the drawing
    // that depends on it.
    ImpostaProspettiva(vista_, layout_.Yln.X1, layout_.Xln.Y1);
    DisegnaImmagineQ();
}

void EvsLayer::Casella_Click()
{
    DisegnaImmagineQ();
}

void EvsLayer::NChk_Click()
{
    // The partial state, value 2, matches neither branch: NordVisibile keeps its value and only
    // the redraw happens.
    const std::int16_t value = Valore(NChk);
    if (value == 1)
    {
        state_.NordVisibile = true;
    }
    else if (value == 0)
    {
        state_.NordVisibile = false;
    }
    DisegnaImmagineQ();
}

void EvsLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
    // Comes after Form_Resize, whose steps give the picture the pixel bounds that the first
    // drawing waits for.
    DisegnoIniziale();
}

void EvsLayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Form_Activate();
    DisegnoIniziale();
}

void EvsLayer::keyPressEvent(QKeyEvent* event)
{
    // Capital R only.
    if (event->text() == "R" && rettangoloTrapezio_)
    {
        rettangoloTrapezio_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace resivo
