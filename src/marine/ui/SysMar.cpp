/*
 * Builds the main window and ties its menus, boxes and buttons to the survey state, to the
 * reading, linking and saving routines and to the 3D scene. A handler typically changes state_ or
 * scene_ and then copies the outcome back into the controls through AggiornaVista, ShowSelection
 * or ShowInfoLabel. Changed marks data as unsaved, a save that wrote files lifts the mark, and
 * closeEvent asks while it stands. Positions come in twips, from layout_ or as fixed numbers, and
 * Form_Resize places the main pieces anew whenever the window changes size. The build steps run in
 * a set order because later ones use widgets made by earlier ones.
 */
#include "marine/ui/SysMar.h"

#include "marine/Cable.h"
#include "marine/GpsFiles.h"
#include "marine/GpsLinks.h"
#include "marine/MarineAnalysis.h"
#include "marine/MarineReaders.h"
#include "marine/ReadPipeline.h"
#include "marine/ScalaColori3D.h"
#include "marine/Selection.h"
#include "marine/UtmZone.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMenuBar>
#include <QResizeEvent>
#include <QStorageInfo>

#include <algorithm>
#include <utility>

namespace resivo
{

namespace
{

// At 15 twips to the pixel (96 dots per inch) this client area is 972 by 659 pixels.
constexpr int kClientWidthTwips = 14580;
constexpr int kClientHeightTwips = 9885;

// fromStdString reads the bytes as UTF-8, the same encoding that toStdString writes when a
// control's text goes back into the state.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Places a control at a design position given in twips.
void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                   TwipsToPixels(height));
}

void Place(QWidget* w, const TwipRect& r)
{
    Place(w, r.Left, r.Top, r.Width, r.Height);
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, const char* tip)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setToolTip(tip);
    return box;
}

} // namespace

SysMar::SysMar(Prompts& ask, FileDialogBackend& dialogs, const Clock& clock, QWidget* parent)
    : QMainWindow(parent), ask_(ask), clock_(clock), state_(ask), dialogoGPS_(dialogs)
{
    setObjectName("SysMar");
    setWindowTitle("Resivo - SysMar Data Pre-Process");
    auto* client = new QWidget(this);
    setCentralWidget(client);
    BuildMenus();
    // The picture has to exist before BuildView and BuildTranslation, which create their frames as
    // its children, and before ConnectPicture, which listens to its signals.
    BuildPicture();
    BuildView();
    BuildTranslation();
    ConnectPicture();
    BuildFileIn();
    BuildExtrema();
    BuildFileOut();
    // Say writes to StatusSB, so no build step before this line may report a message.
    StatusSB = statusBar();
    StatusSB->setObjectName("StatusSB");
    StatusSB->setSizeGripEnabled(false);
    // The design sizes are those of an 8-point dialog font: the band keeps that size so that
    // every caption fits its place.
    QFont small = font();
    small.setPixelSize(10);
    for (QWidget* frame : {static_cast<QWidget*>(FrameFileIn), static_cast<QWidget*>(FrameExtrema),
                           static_cast<QWidget*>(FrameFileOut)})
    {
        frame->setFont(small);
        // A frame over the picture hides what lies under it rather than showing it through.
        frame->setAutoFillBackground(true);
    }

    // The load step: the defaults, the format list at its first choice, the selection texts.
    PassoCaricamento(state_);
    // The re-centring button shows the circled cross of its symbol font.
    ResCmd->setText(QString(QChar(0x2297)));
    // Combo box indexes count from 0, so this selects the second entry of kLatLonItems.
    LatLonCmbx->setCurrentIndex(1);
    ShowInfoLabel();
    client->setMinimumSize(0, 0);
    // The design size is that of the client area alone, so the heights of the menu bar and the
    // status bar are added. The window is not shown yet: Qt delivers the resize event with the
    // first show, and Form_Resize then does the layout.
    resize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips) +
                                                 menuBar()->sizeHint().height() +
                                                 StatusSB->sizeHint().height());
}

SysMar::~SysMar() = default;

void SysMar::BuildMenus()
{
    // Entries of the three drop-down menus are made through this helper, which gives them their
    // object name and their handler in one place. The handler parameter is auto because it takes
    // pointers to member functions of SysMar.
    auto item = [this](QMenu* menu, const char* name, const char* caption, auto handler)
    {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    FileMenu = menuBar()->addMenu("&File");
    LoadFiles =
        item(FileMenu, "LoadFiles", "&Load Floating Electrodes File(s)", &SysMar::LoadFiles_Click);
    LoadGPS = item(FileMenu, "LoadGPS", "Load E&xternal GPS file", &SysMar::LoadGPS_Click);
    SaveFileOut =
        item(FileMenu, "SaveFileOut", "Save File Out (.&BIN format)", &SysMar::SaveFileOut_Click);
    SaveFileOutTxt = item(FileMenu, "SaveFileOutTxt", "Save File Out (.T&XT Format)",
                          &SysMar::SaveFileOutTxt_Click);
    SaveEcho = item(FileMenu, "SaveEcho", "Save &EchoSounder Profile", &SysMar::SaveEcho_Click);
    Exit = item(FileMenu, "Exit", "E&xit", &SysMar::Exit_Click);

    OperationMenu = menuBar()->addMenu("Operation");
    LinkToGPST = item(OperationMenu, "LinkToGPST", "Link Data to External GPS by Time",
                      &SysMar::LinkToGPST_Click);
    LinkToGPSP = item(OperationMenu, "LinkToGPSP", "Link Data to External GPS by Pos.",
                      &SysMar::LinkToGPSP_Click);
    SetUtmZone = item(OperationMenu, "SetUtmZone", "Set UTM Zone", &SysMar::SetUtmZone_Click);
    CableConf =
        item(OperationMenu, "CableConf", "Set Cable Configuration", &SysMar::CableConf_Click);
    SelFirst = item(OperationMenu, "SelFirst", "Select First Data", &SysMar::SelFirst_Click);
    SelectLast = item(OperationMenu, "SelectLast", "Select Last Data", &SysMar::SelectLast_Click);

    ImageMenu = menuBar()->addMenu("Image");
    SHcolour = item(ImageMenu, "SHcolour", "Show/Hide Colour Scale", &SysMar::SHcolour_Click);
    SetRange = item(ImageMenu, "SetRange", "Set Colour Scale Range", &SysMar::SetRange_Click);
    SHNord = item(ImageMenu, "SHNord", "Show/Hide Nord Arrow", &SysMar::SHNord_Click);
    SH2ndGps = item(ImageMenu, "SH2ndGps", "Show/Hide 2nd GPS", &SysMar::SH2ndGps_Click);
    SHdepth = item(ImageMenu, "SHdepth", "Show/Hide Depth Profile", &SysMar::SHdepth_Click);
    SHelectrodes = item(ImageMenu, "SHelectrodes", "Show/Hide Floating Electrodes",
                        &SysMar::SHelectrodes_Click);
    SHtranslation = item(ImageMenu, "SHtranslation", "Show/Hide Translation Panel",
                         &SysMar::SHtranslation_Click);
    SHInfoLabel =
        item(ImageMenu, "SHInfoLabel", "Show/Hide Info Label", &SysMar::SHInfoLabel_Click);

    // Added to the menu bar itself rather than to a menu, so a click on "?" acts at once without
    // opening a list.
    Info = menuBar()->addAction("?");
    Info->setObjectName("Info");
    connect(Info, &QAction::triggered, this, &SysMar::Info_Click);
}

void SysMar::BuildPicture()
{
    Frame1 = new QFrame(centralWidget());
    Frame1->setObjectName("Frame1");
    CoordPic = new ScenaPic(Frame1);
    CoordPic->setObjectName("CoordPic");
    CoordPic->Surface().Cls();
    // The scene is constructed on the widget's own surface, so CoordPic must be there first.
    // scene_ owns the scene, while the widget receives a plain pointer that it uses for painting
    // and hit testing.
    scene_ = std::make_unique<Scena3D>(state_, CoordPic->Surface());
    CoordPic->SetScene(scene_.get());
    InfoLbl = new QLabel(CoordPic);
    InfoLbl->setObjectName("InfoLbl");
    Shape1 = new QFrame(CoordPic);
    Shape1->setObjectName("Shape1");
    Shape1->setFrameShape(QFrame::Box);
    // The outline only marks the corner where the View frame appears: the pointer's moves
    // there belong to the picture, which shows the frame.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Place(Frame1, layout_.Frame1);
    Place(CoordPic, layout_.CoordPic);
    Place(InfoLbl, layout_.InfoLbl);
    Place(Shape1, layout_.Shape1);
}

void SysMar::BuildFileIn()
{
    FrameFileIn = new QGroupBox("File In", centralWidget());
    FrameFileIn->setObjectName("FrameFileIn");
    Place(FrameFileIn, layout_.FrameFileIn);

    Drive1 = new QComboBox(FrameFileIn);
    Drive1->setObjectName("Drive1");
    // Starting with "/" means the list has an entry even if no volume is reported, and the
    // contains test below keeps it from appearing twice.
    QStringList roots{"/"};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    {
        // Volumes that are not ready, such as an empty drive, are left out. The scan is made once
        // here, so a volume mounted later does not show up in the list.
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
        {
            roots << volume.rootPath();
        }
    }
    // Filling the list makes its first entry current and emits currentTextChanged; the handler is
    // connected only further down, so nothing reacts to it yet.
    Drive1->addItems(roots);
    Place(Drive1, 120, 240, 3000, 315);

    folders_ = new QFileSystemModel(this);
    // The tree shows folders only; the files of the chosen folder are listed separately in File1
    // by Dir1_Change.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath("/");
    Dir1 = new QTreeView(FrameFileIn);
    Dir1->setObjectName("Dir1");
    Dir1->setModel(folders_);
    // Column 0 holds the folder name; the further columns of the file system model would only take
    // up width.
    for (int column = 1; column < folders_->columnCount(); ++column)
    {
        Dir1->hideColumn(column);
    }
    Dir1->setHeaderHidden(true);
    Dir1->setRootIndex(folders_->index("/"));
    Place(Dir1, 120, 600, 3000, 2430);

    File1 = new QListWidget(FrameFileIn);
    File1->setObjectName("File1");
    File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Place(File1, 3240, 240, 3600, 2790);

    LatLonCmbx = new QComboBox(FrameFileIn);
    LatLonCmbx->setObjectName("LatLonCmbx");
    // The position in this list is what ConvertAsciiCmd_Click passes to the reader, so the order
    // of kLatLonItems carries meaning.
    for (const char* item : kLatLonItems)
    {
        LatLonCmbx->addItem(item);
    }
    Place(LatLonCmbx, 6960, 240, 1800, 315);
    Option1 = new QRadioButton("No Filter", FrameFileIn);
    Option1->setObjectName("Option1");
    Option2 = new QRadioButton("Skip bad GPS", FrameFileIn);
    Option2->setObjectName("Option2");
    Option3 = new QRadioButton("Interpolate bad GPS", FrameFileIn);
    Option3->setObjectName("Option3");
    // Radio buttons under one parent exclude each other, so this leaves exactly one choice set,
    // the one that ConvertAsciiCmd_Click turns into NoFilter.
    Option1->setChecked(true);
    Place(Option1, 6960, 720, 2400, 255);
    Place(Option2, 6960, 1020, 2400, 255);
    Place(Option3, 6960, 1320, 2400, 255);
    ConvertAsciiCmd = new QPushButton("Read File", FrameFileIn);
    ConvertAsciiCmd->setObjectName("ConvertAsciiCmd");
    Place(ConvertAsciiCmd, 6960, 1800, 1455, 375);
    CancCmd = new QPushButton("Cancel", FrameFileIn);
    CancCmd->setObjectName("CancCmd");
    Place(CancCmd, 8535, 1800, 1455, 375);
    Donelbl = new QLabel("File Read", FrameFileIn);
    Donelbl->setObjectName("Donelbl");
    Place(Donelbl, 6960, 2400, 3000, 255);
    Donelbl->hide();
    FrameFileIn->hide();

    // A new root moves the top of the tree and also lists the files that lie directly in that
    // root, because a change of root sends no click from the tree.
    connect(Drive1, &QComboBox::currentTextChanged, this,
            [this](const QString& root)
            {
                Dir1->setRootIndex(folders_->index(root));
                Dir1_Change(root);
            });
    connect(Dir1, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { Dir1_Change(folders_->filePath(index)); });
    // A double click reads all the files selected at that moment, just as the button does.
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { ConvertAsciiCmd_Click(); });
    connect(ConvertAsciiCmd, &QPushButton::clicked, this, &SysMar::ConvertAsciiCmd_Click);
    connect(CancCmd, &QPushButton::clicked, this, &SysMar::CancCmd_Click);
    // Lists the working directory before a folder has been picked. It comes last because
    // Dir1_Change uses File1 and Donelbl.
    Dir1_Change(QDir::currentPath());
}

void SysMar::BuildExtrema()
{
    FrameExtrema = new QGroupBox("Extrema", centralWidget());
    FrameExtrema->setObjectName("FrameExtrema");
    Place(FrameExtrema, layout_.FrameExtrema);
    PrimoLbl = new QLabel(FrameExtrema);
    PrimoLbl->setObjectName("PrimoLbl");
    Place(PrimoLbl, 120, 300, 5400, 255);
    E1Txt = new QLineEdit(FrameExtrema);
    E1Txt->setObjectName("E1Txt");
    E1Txt->setToolTip("Set the first extrema of the selection");
    Place(E1Txt, 5640, 240, 1095, 315);
    SecondoLbl = new QLabel(FrameExtrema);
    SecondoLbl->setObjectName("SecondoLbl");
    Place(SecondoLbl, 6960, 300, 4600, 255);
    E2txt = new QLineEdit(FrameExtrema);
    E2txt->setObjectName("E2txt");
    E2txt->setToolTip("Set the second extrema of the selection");
    Place(E2txt, 11700, 240, 1095, 315);
    for (QLineEdit* box : {E1Txt, E2txt})
    {
        connect(box, &QLineEdit::returnPressed, this, [this, box] { ExtremeEntered(box); });
        // textEdited is sent for the user's typing but not for setText, so the writes made by
        // ShowSelection do not come back here. Storing each edit in the state means that a later
        // ShowSelection puts the typed text back instead of an older one.
        connect(box, &QLineEdit::textEdited, this,
                [this, box](const QString& text)
                { (box == E1Txt ? state_.E1Txt : state_.E2txt) = text.toStdString(); });
    }
    ShowSelection();
    FrameExtrema->hide();
}

void SysMar::BuildFileOut()
{
    FrameFileOut = new QGroupBox("File Out", centralWidget());
    FrameFileOut->setObjectName("FrameFileOut");
    Place(FrameFileOut, layout_.FrameFileOut);
    FileOutLbl = new QLabel("File Name Root", FrameFileOut);
    FileOutLbl->setObjectName("FileOutLbl");
    // The caption takes the room of its text in the desktop's font; the name box gives way.
    Place(FileOutLbl, 120, 285, 1320, 195);
    FileOutTxt = new QLineEdit("FileOut", FrameFileOut);
    FileOutTxt->setObjectName("FileOutTxt");
    FileOutTxt->setToolTip("Set root file name without the extension");
    Place(FileOutTxt, 1470, 240, 3000, 285);
    BinChk = Check(FrameFileOut, "BinChk", ".BIN", "Export selection in IRIS .BIN format");
    Place(BinChk, 4560, 300, 615, 200);
    TxtChk = Check(FrameFileOut, "TxtChk", ".TXT", "Export section in IRIS Sysmar .TXT format");
    Place(TxtChk, 5280, 300, 750, 200);
    EchoZChk = Check(FrameFileOut, "EchoZChk", ".ECS",
                     "Save the Echo Sounder profile .ECS (UTMx, UTMy, Depth)");
    Place(EchoZChk, 6030, 300, 780, 200);
    KMLchk = Check(FrameFileOut, "KMLchk", ".KML", "");
    Place(KMLchk, 7605, 315, 735, 200);
    TruePosChk = Check(FrameFileOut, "TruePosChk", "True Position",
                       "Correct UTM data for distance between syscal and current electrodes");
    Place(TruePosChk, 8820, 300, 1335, 195);
    ExtGPSChk = Check(FrameFileOut, "ExtGPSChk", "Ext. GPS", "Use the External GPS coordinates ");
    Place(ExtGPSChk, 10170, 270, 1050, 285);
    SaveOutCmd = new QPushButton(">> Save File Out <<", FrameFileOut);
    SaveOutCmd->setObjectName("SaveOutCmd");
    SaveOutCmd->setToolTip("Save selection with option ");
    SaveOutCmd->setStyleSheet("padding: 0px; font-size: 10px");
    Place(SaveOutCmd, 11220, 195, 1575, 375);
    connect(SaveOutCmd, &QPushButton::clicked, this, &SysMar::SaveOutCmd_Click);
    FrameFileOut->hide();
    // The window listens to the frame's own show and hide events because several handlers change
    // its visibility; the corner of the picture then follows without a call in each of them.
    FrameFileOut->installEventFilter(this);
}

bool SysMar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FrameFileOut && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
    {
        PlaceViewCorner();
    }
    // The event is passed on in either case, so the frame still handles its own showing and
    // hiding.
    return QMainWindow::eventFilter(watched, event);
}

void SysMar::PlaceViewCorner()
{
    // File Out lies over the top of the picture while shown: the corner where the View frame
    // appears goes under it, so that the frame never covers the Save button.
    int below = 0;
    if (FrameFileOut->isVisible())
    {
        // The frame's geometry is in the central widget's coordinates, so the picture's top edge
        // is converted to the same ones before the two are compared.
        const int pictureTop = CoordPic->mapTo(centralWidget(), QPoint(0, 0)).y();
        // QRect::bottom() is the last row inside the rectangle, hence the 1. A frame at 10 with a
        // height of 40 has its bottom at 49; with the picture's top at 20 the corner moves down by
        // 30. A frame that ends above the picture gives 0.
        below = std::max(0, FrameFileOut->geometry().bottom() + 1 - pictureTop);
    }
    const std::pair<QWidget*, const TwipRect*> pieces[] = {
        {Shape1, &layout_.Shape1},
        {FrameView, &layout_.FrameView},
        {FrameDataMove, &layout_.FrameDataMove},
        {FrameDepthMove, &layout_.FrameDepthMove}};
    for (const auto& [piece, rect] : pieces)
    {
        // Each piece first returns to its place in the layout and is then shifted, so repeated
        // calls do not add up.
        Place(piece, *rect);
        piece->move(piece->x(), piece->y() + below);
    }
}

void SysMar::ShowFolder(const QString& folder)
{
    const QModelIndex index = folders_->index(folder);
    Dir1->setCurrentIndex(index);
    Dir1->scrollTo(index);
    // Setting the current index from code sends no clicked signal, so the file list has to be
    // refreshed by hand.
    Dir1_Change(folder);
}

// Sets the selection to exactly the listed names: other files are deselected, and a name that is
// not in the folder has no effect.
void SysMar::SelectFiles(const QStringList& names)
{
    for (int i = 0; i < File1->count(); ++i)
    {
        File1->item(i)->setSelected(names.contains(File1->item(i)->text()));
    }
}

// folder_ must follow the list, because the paths to read are put together later from it and the
// bare file names. The "File Read" label speaks of an earlier read and is hidden.
void SysMar::Dir1_Change(const QString& folder)
{
    folder_ = folder;
    File1->clear();
    File1->addItems(QDir(folder).entryList(QDir::Files, QDir::Name));
    Donelbl->hide();
}

void SysMar::LoadFiles_Click()
{
    ShowFrame(FrameFileIn);
}

void SysMar::ConvertAsciiCmd_Click()
{
    std::vector<std::string> paths;
    // The paths are collected in the order of the list, which is sorted by name, and not in the
    // order in which the files were clicked.
    for (int i = 0; i < File1->count(); ++i)
    {
        if (File1->item(i)->isSelected())
        {
            paths.push_back(
                MarineDataPath(folder_.toStdString(), File1->item(i)->text().toStdString()));
        }
    }
    Donelbl->hide();
    const BadGpsOption option = Option2->isChecked()   ? BadGpsOption::Skip
                                : Option3->isChecked() ? BadGpsOption::Interpolate
                                                       : BadGpsOption::NoFilter;
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function that does the reading.
    const ReadFileResult result = resivo::ConvertAsciiCmd_Click(
        state_, paths, LatLonCmbx->currentIndex(), option, ask_, *scene_);
    // After a failed read the File In frame stays open for another try, and the unsaved mark is
    // left as it was.
    if (!result.Read)
    {
        Say(result.Message.empty() ? "No data read" : result.Message);
        return;
    }
    Donelbl->setText(Q(result.Donelbl));
    Donelbl->show();
    AggiornaVista();
    ShowSelection();
    ShowInfoLabel();
    FrameFileIn->hide();
    FrameFileOut->hide();
    FrameExtrema->hide();
    // Data that were just read count as unsaved until SaveOutCmd_Click has written them.
    Changed();
    std::string text = "Read" + SignedText(state_.NumDati) + " data from" +
                       SignedText(static_cast<std::int32_t>(paths.size())) +
                       (paths.size() == 1 ? " file" : " files");
    std::int32_t values = 0;
    std::int32_t negative = 0;
    for (std::int32_t i = 1; i <= state_.NumDati; ++i)
    {
        // Data and channels both count from 1, and the channels stop at kMarineChannels even if
        // NumCanali is larger. A hundred data with four counted channels make 400 values.
        for (int c = 1; c <= std::min<int>(state_.NumCanali, kMarineChannels); ++c)
        {
            ++values;
            // A value that is not a number compares false here, so it is counted among the values
            // but not among the negative ones.
            negative += state_.Dati[i].RhoCanale[static_cast<std::size_t>(c)] < 0.0f ? 1 : 0;
        }
    }
    if (negative > 0)
    {
        // A cable typed or read with C1 and C2 the other way round, or voltages of the
        // other sign, turns every apparent resistivity over.
        text += "; " + TrimmedText(negative) + " of " + TrimmedText(values) +
                " apparent resistivities are negative: check the cable (C1, C2) and the sign "
                "of V";
    }
    Say(text);
}

void SysMar::CancCmd_Click()
{
    FrameFileIn->hide();
}

void SysMar::LoadGPS_Click()
{
    const LoadResult result = LeggiGPSEsterno(state_, dialogoGPS_, ask_, *scene_);
    ShowInfoLabel();
    AggiornaVista();
    const std::string file = dialogoGPS_.FileName();
    // Only a loaded or a failed file is reported; with another status the status bar keeps its
    // earlier message, while the labels and the view above are refreshed all the same.
    if (result.Status == LoadStatus::Loaded)
    {
        Say("GPS:" + SignedText(state_.NumGPS) + " points read from " + file);
    }
    else if (result.Status == LoadStatus::Failed)
    {
        Say("Error Loading " + file + (result.Reason.empty() ? "" : ": " + result.Reason));
    }
}

// Presets the three file formats for the menu entry chosen and opens the frame. Nothing is written
// yet: that waits for the Save button. The .KML, True Position and Ext. GPS boxes keep the user's
// earlier choice.
void SysMar::TickOutputs(bool bin, bool txt, bool echo)
{
    BinChk->setChecked(bin);
    TxtChk->setChecked(txt);
    EchoZChk->setChecked(echo);
    ShowFrame(FrameFileOut);
}

void SysMar::SaveFileOut_Click()
{
    TickOutputs(true, false, false);
}

void SysMar::SaveFileOutTxt_Click()
{
    TickOutputs(false, true, false);
}

void SysMar::SaveEcho_Click()
{
    TickOutputs(false, false, true);
}

void SysMar::SaveOutCmd_Click()
{
    // The options are copied from the controls at the moment of the press, so ticks changed after
    // the menu entry was chosen are the ones that count.
    options_.FileOutTxt = FileOutTxt->text().toStdString();
    options_.BinChk = BinChk->isChecked();
    options_.TxtChk = TxtChk->isChecked();
    options_.EchoZChk = EchoZChk->isChecked();
    options_.KMLchk = KMLchk->isChecked();
    options_.TruePosChk = TruePosChk->isChecked();
    options_.ExtGPSChk = ExtGPSChk->isChecked();
    // The extremes the boxes show are the ones saved, Enter pressed in them or not.
    scene_->EstremiDaiRiquadri(E1Txt->text().toStdString(), E2txt->text().toStdString());
    // The extremes may just have changed, so their captions and the marker colours are refreshed
    // before the save starts.
    ShowSelection();
    AggiornaVista();
    const SaveOutResult result = SalvaEstrattoFile(state_, options_, ask_, clock_);
    FrameFileOut->hide();
    // A message ends the handler before unsaved_ is touched, so the question on exit still comes.
    if (!result.Message.empty())
    {
        Say(result.Message);
        return;
    }
    std::string text = result.Written.empty() ? "Nothing to write: no output ticked" : "Written:";
    for (const std::string& file : result.Written)
    {
        // The first file is recognised by its address rather than its text, so two equal names
        // would still be separated. Files a.bin and a.txt give "Written: a.bin, a.txt".
        text += (&file == &result.Written.front() ? " " : ", ") + file;
    }
    // With no output ticked nothing was written, and the data still count as unsaved.
    if (!result.Written.empty())
    {
        unsaved_ = false;
    }
    Say(text);
}

void SysMar::LinkToGPST_Click()
{
    // Linking by time is refused unless the GPS track is shown, so the message tells the user how
    // to get one.
    if (!state_.MostraGPS2)
    {
        Say("No GPS track shown: load one (File > Load External GPS file) to link by time");
        return;
    }
    GpsTimeLink link;
    const bool linked = LinkDataGPST(state_, *scene_, ask_, &link);
    AggiornaVista();
    if (!linked)
    {
        // When nothing was linked but some data were clamped, their times lay outside the track,
        // and the message gives the track's first and last time for comparison.
        Say(link.Clamped > 0 ? "No datum within the GPS times (" + link.FirstFix + " to " +
                                   link.LastFix + "): nothing linked"
                             : "Nothing linked");
        return;
    }
    Changed();
    // The total holds both groups: with Linked 80 and Clamped 20 it speaks of 100 data, and the
    // part added below says that 20 of them took an end fix.
    std::string text =
        "Linked" + SignedText(link.Linked + link.Clamped) + " data to the GPS track by time";
    if (link.Clamped > 0)
    {
        text += ";" + SignedText(link.Clamped) + " of them measured outside its times (" +
                link.FirstFix + " to " + link.LastFix + ") took its first or last fix";
    }
    Say(text);
}

void SysMar::LinkToGPSP_Click()
{
    if (LinkDataGPSP(state_, *scene_, ask_))
    {
        // The data count as changed only when the link was made; the view is refreshed in both
        // cases.
        Changed();
        Say("Data linked to the GPS track by position");
    }
    AggiornaVista();
}

void SysMar::SetUtmZone_Click()
{
    if (ImpostaZonaUTM(state_, *scene_, ask_))
    {
        // ImpostaZonaUTM runs the analysis again but draws nothing, so the redraw falls to this
        // window. After a cancelled or unusable answer there is nothing new to draw.
        Redraw();
    }
    ShowInfoLabel();
}

void SysMar::CableConf_Click()
{
    if (ModificaCavo(state_, ask_))
    {
        // The new cable has to go through the analysis before Redraw, or the picture would still
        // show the results of the old one. When the dialog reports no change, none of this runs.
        AnalisiFile(state_, *scene_);
        Redraw();
        ShowInfoLabel();
        Changed();
        Say("Cable: " + state_.StringaCavo);
    }
}

void SysMar::Redraw()
{
    scene_->CreaFourArray();
    scene_->DisegnaImmagineQ();
    // Last, so that the controls take the values the scene holds after the drawing.
    AggiornaVista();
}

void SysMar::SelFirst_Click()
{
    ShowFrame(FrameExtrema);
    // The frame is shown first, because a hidden box cannot take the keyboard focus at once.
    E1Txt->setFocus();
}

void SysMar::SelectLast_Click()
{
    ShowFrame(FrameExtrema);
}

void SysMar::SHInfoLabel_Click()
{
    // The flag in the state is flipped, not the widget, because ShowInfoLabel is called from many
    // handlers and would otherwise undo the user's choice.
    state_.InfoLbl.Visible = !state_.InfoLbl.Visible;
    ShowInfoLabel();
}

void SysMar::Info_Click()
{
    // The window is built on the first request and used again after that; as a child of this
    // window it is deleted with it.
    if (about_ == nullptr)
    {
        about_ = new frmAbout(this);
        about_->setWindowTitle(QString("About ") + kTitoloPelagix);
        about_->lblTitle->setText(kTitoloPelagix);
        about_->lblDescription->setText(
            "Pre-processing of marine resistivity surveys made with floating electrodes ");
    }
    about_->show();
    // show() does nothing for a window that is already open, so it is also brought to the front
    // and activated.
    about_->raise();
    about_->activateWindow();
}

void SysMar::Exit_Click()
{
    // close() goes through closeEvent and returns false when the user decides to stay, in which
    // case the application keeps running.
    if (close())
    {
        QApplication::exit(0);
    }
}

void SysMar::closeEvent(QCloseEvent* event)
{
    // The question is asked only while unsaved_ is set. Any answer other than Yes, including a
    // dismissed box, keeps the window open. This holds for the title bar's close button as well as
    // for the Exit entry.
    if (unsaved_ &&
        ask_.MessageBox("The data read have not been saved since they were read or changed. "
                        "Exit without saving?",
                        "Exit", MessageButtons::YesNo) != MessageResult::Yes)
    {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void SysMar::Say(const std::string& text)
{
    // Without a time limit the message stays until the next one replaces it or it is cleared.
    StatusSB->showMessage(Q(text));
}

void SysMar::Changed()
{
    unsaved_ = true;
}

void SysMar::ExtremeEntered(QLineEdit* box)
{
    // Only the text is handed over, not the box it came from, so the scene cannot tell which of
    // the two it was typed in. The calls below then show both extremes as the state now has them.
    scene_->EstremoDigitato(box->text().toStdString());
    ShowSelection();
    AggiornaVista();
}

// Overwrites the captions and both boxes with the state's texts, so whatever a handler wants to
// keep must be in state_ before this call.
void SysMar::ShowSelection()
{
    PrimoLbl->setText(Q(state_.PrimoLbl.Caption));
    SecondoLbl->setText(Q(state_.SecondoLbl.Caption));
    E1Txt->setText(Q(state_.E1Txt));
    E2txt->setText(Q(state_.E2txt));
}

void SysMar::ShowInfoLabel()
{
    InfoLbl->setText(Q(state_.InfoLbl.Caption));
    InfoLbl->setVisible(state_.InfoLbl.Visible);
}

// Extrema and File Out do not hide each other, so those two can be open together.
void SysMar::ShowFrame(QWidget* frame)
{
    // The File In frame lies over the place of the other two: it shows alone.
    if (frame == FrameFileIn)
    {
        FrameExtrema->hide();
        FrameFileOut->hide();
    }
    else
    {
        FrameFileIn->hide();
    }
    frame->raise();
    frame->show();
}

void SysMar::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void SysMar::Form_Resize()
{
    const QSize client = centralWidget()->size();
    // The layout is worked out in twips: the client size is converted on the way in and Place
    // converts the result back to pixels. The earlier layout is an input too, and the result
    // replaces it.
    layout_ = resivo::Form_Resize(layout_, static_cast<std::int32_t>(PixelsToTwips(client.width())),
                                  static_cast<std::int32_t>(PixelsToTwips(client.height())),
                                  isMinimized());
    Place(FrameExtrema, layout_.FrameExtrema);
    Place(FrameFileOut, layout_.FrameFileOut);
    Place(FrameFileIn, layout_.FrameFileIn);
    Place(Frame1, layout_.Frame1);
    Place(CoordPic, layout_.CoordPic);
    Place(InfoLbl, layout_.InfoLbl);
    // Must follow the placing of FrameFileOut and CoordPic, since it reads the geometry of both to
    // find how far the corner has to move down.
    PlaceViewCorner();
    // The drawing area goes to the scene last, taken from the layout that was just applied.
    scene_->ImpostaArea(layout_.PixelXMin, layout_.PixelXMax, layout_.PixelYMin, layout_.PixelYMax);
}

void SysMar::BuildView()
{
    FrameView = new QGroupBox("View", CoordPic);
    FrameView->setObjectName("FrameView");
    QFont small = FrameView->font();
    small.setPixelSize(10);
    FrameView->setFont(small);
    Place(FrameView, layout_.FrameView);
    // The helpers below take positions in twips relative to FrameView, and the widgets become its
    // children, so they move, show and hide together with it.
    auto button = [this](const char* name, const char* caption, int left, int top, int width,
                         int height, const char* tip = "")
    {
        auto* b = new QPushButton(caption, FrameView);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setStyleSheet("padding: 0px");
        Place(b, left, top, width, height);
        return b;
    };
    auto box = [this](const char* name, const char* text, int top, int height, const char* tip)
    {
        auto* b = new QLineEdit(text, FrameView);
        b->setObjectName(name);
        b->setToolTip(tip);
        QFont tiny = b->font();
        tiny.setPixelSize(9);
        b->setFont(tiny);
        Place(b, 360, top, 780, height);
        return b;
    };
    auto check = [this](const char* name, const QString& caption, int top, int width)
    {
        auto* c = new QCheckBox(caption, FrameView);
        c->setObjectName(name);
        // Set before the connections further down are made, so this first tick does not reach the
        // scene.
        c->setChecked(true);
        Place(c, 1170, top, width, 195);
        return c;
    };
    LeftThetacmd = button("LeftThetacmd", "<", 90, 270, 240, 240);
    Thetatxt = box("Thetatxt", "90", 270, 225, "Rotation around X axes");
    ThetaChk = check("ThetaChk", QString(QChar(0x03B8)), 270, 375);
    RightThetacmd = button("RightThetacmd", ">", 1575, 270, 240, 240, "Rotate ");
    LeftGammaCmd = button("LeftGammaCmd", "<", 90, 495, 240, 240);
    GammaTxt = box("GammaTxt", "0", 495, 225, "Rotation Around Y axes");
    GammaChk = check("GammaChk", QString(QChar(0x03B3)), 495, 375);
    RightGammaCmd = button("RightGammaCmd", ">", 1575, 495, 240, 240);
    LeftPhicmd = button("LeftPhicmd", "<", 90, 720, 240, 240);
    Phitxt = box("Phitxt", "0", 720, 225, "Rotation around Z axes");
    PhiChk = check("PhiChk", QString(QChar(0x03C6)), 720, 420);
    RightPhicmd = button("RightPhicmd", ">", 1575, 720, 240, 240);
    MinZoomcmd = button("MinZoomcmd", "<", 90, 990, 240, 240);
    Zoomtxt = box("Zoomtxt", "1", 990, 240, "");
    ZoomChk = check("ZoomChk", "z", 990, 375);
    MaxZoomcmd = button("MaxZoomcmd", ">", 1575, 990, 240, 240);
    auto option = [this](const char* name, const char* caption, int top, const char* tip)
    {
        auto* o = new QRadioButton(caption, FrameView);
        o->setObjectName(name);
        o->setToolTip(tip);
        Place(o, 1890, top, 600, 285);
        return o;
    };
    Oopt = option("Oopt", "OW", 315, "Orthographic View");
    Popt = option("Popt", "PW", 630, "Perspective View");
    Mopt = option("Mopt", "MW", 945, "Map view (top view)");
    // The button stays in the exclusive group but is hidden, which leaves the user the choice
    // between the other two.
    Mopt->hide();
    auto* group = new QButtonGroup(FrameView);
    for (QRadioButton* o : {Oopt, Popt, Mopt})
    {
        group->addButton(o);
    }
    Oopt->setChecked(true);
    TopViewCmd = button("TopViewCmd", "Reset Top View [ Zoom = 1 ]", 90, 1260, 2400, 330);
    SaveCmd = button("SaveCmd", "SP", 1980, 1680, 525, 480, "Save Current Picture");
    ResCmd = button("ResCmd", "", 90, 1665, 585, 480, "Rese to central view");
    ResCmd->hide();
    FrameView->hide();

    // which is 0 for theta, 1 for gamma and 2 for phi; direction is -1 for the "<" buttons and 1
    // for the ">" buttons. The connections below copy this lambda into their slots, so it stays
    // valid after BuildView has returned.
    const auto angle = [this](int which, int direction)
    { Vista([=](Scena3D& scene) { scene.RuotaAngolo(which, direction); }); };
    connect(LeftThetacmd, &QPushButton::clicked, this, [=] { angle(0, -1); });
    connect(RightThetacmd, &QPushButton::clicked, this, [=] { angle(0, 1); });
    connect(LeftGammaCmd, &QPushButton::clicked, this, [=] { angle(1, -1); });
    connect(RightGammaCmd, &QPushButton::clicked, this, [=] { angle(1, 1); });
    connect(LeftPhicmd, &QPushButton::clicked, this, [=] { angle(2, -1); });
    connect(RightPhicmd, &QPushButton::clicked, this, [=] { angle(2, 1); });
    int which = 0;
    for (QLineEdit* b : {Thetatxt, GammaTxt, Phitxt})
    {
        // which is captured by value, so the three boxes keep 0, 1 and 2 although the counter
        // moves on. Captured by reference it would point to a local variable that is gone when
        // Enter is pressed.
        connect(b, &QLineEdit::returnPressed, this,
                [this, b, which]
                {
                    const std::string text = b->text().toStdString();
                    Vista([&](Scena3D& scene) { scene.AngoloDigitato(which, text); });
                });
        ++which;
    }
    // Only the flag in the scene's View changes here; nothing is drawn.
    connect(ThetaChk, &QCheckBox::toggled, this, [this](bool on) { scene_->View.ThetaChk = on; });
    connect(PhiChk, &QCheckBox::toggled, this, [this](bool on) { scene_->View.PhiChk = on; });
    connect(MaxZoomcmd, &QPushButton::clicked, this,
            [this] { Vista([](Scena3D& scene) { scene.MaxZoomcmd_Click(); }); });
    connect(MinZoomcmd, &QPushButton::clicked, this,
            [this] { Vista([](Scena3D& scene) { scene.MinZoomcmd_Click(); }); });
    connect(Zoomtxt, &QLineEdit::returnPressed, this,
            [this]
            {
                const std::string text = Zoomtxt->text().toStdString();
                Vista([&](Scena3D& scene) { scene.ZoomDigitato(text); });
            });
    connect(TopViewCmd, &QPushButton::clicked, this,
            [this] { Vista([](Scena3D& scene) { scene.TopViewCmd_Click(); }); });
    connect(ResCmd, &QPushButton::clicked, this,
            [this] { Vista([](Scena3D& scene) { scene.ResCmd_Click(); }); });
    // clicked is sent for the user's action but not for setChecked, so the default set above does
    // not call the scene while the window is being built.
    connect(Oopt, &QRadioButton::clicked, this,
            [this] { Vista([](Scena3D& scene) { scene.Oopt_Click(); }); });
    connect(Popt, &QRadioButton::clicked, this,
            [this] { Vista([](Scena3D& scene) { scene.Popt_Click(); }); });
    connect(SaveCmd, &QPushButton::clicked, this, &SysMar::SaveCmd_Click);

    int row = 0;
    // The loop runs over the addresses of the members so that it can fill them in. The four labels
    // are stacked 16 pixels apart, at heights of 8, 24, 40 and 56.
    for (QLabel** label : {&thetalbl, &gammalbl, &philbl, &Zoomlbl})
    {
        *label = new QLabel(CoordPic);
        (*label)->setGeometry(8, 8 + 16 * row++, 160, 16);
        (*label)->hide();
    }
    thetalbl->setObjectName("thetalbl");
    gammalbl->setObjectName("gammalbl");
    philbl->setObjectName("philbl");
    Zoomlbl->setObjectName("Zoomlbl");
    Yln = new QFrame(CoordPic);
    Yln->setObjectName("Yln");
    Yln->setFrameShape(QFrame::VLine);
    Xln = new QFrame(CoordPic);
    Xln->setObjectName("Xln");
    Xln->setFrameShape(QFrame::HLine);
    // The cross lines lie over the picture and let mouse events through. Otherwise a pointer on a
    // line would stop sending the picture its moves and clicks.
    for (QFrame* line : {Xln, Yln})
    {
        line->setStyleSheet("color: black");
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->hide();
    }
}

void SysMar::BuildTranslation()
{
    auto frame = [this](const char* name, const char* caption, const TwipRect& place)
    {
        auto* f = new QGroupBox(caption, CoordPic);
        f->setObjectName(name);
        QFont small = f->font();
        small.setPixelSize(10);
        f->setFont(small);
        Place(f, place);
        // The panels start hidden; AggiornaVista shows them when the scene's PannelliVisibili is
        // set.
        f->hide();
        return f;
    };
    auto box = [](QWidget* parent, const char* name, int left, int top, const char* tip)
    {
        auto* b = new QLineEdit("0", parent);
        b->setObjectName(name);
        b->setToolTip(tip);
        Place(b, left, top, 645, 285);
        return b;
    };
    auto button = [](QWidget* parent, const char* name, const char* caption, int left)
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setStyleSheet("padding: 0px");
        Place(b, left, 225, 400, 400);
        return b;
    };
    FrameDataMove = frame("FrameDataMove", "Data Translation", layout_.FrameDataMove);
    TnordTxt = box(FrameDataMove, "TnordTxt", 135, 270, "Data: North Translation [m]");
    NpCmd = button(FrameDataMove, "NpCmd", "N+", 855);
    NmCmd = button(FrameDataMove, "NmCmd", "N-", 1305);
    TestTxt = box(FrameDataMove, "TestTxt", 1890, 270, "Data: East Translation [m]");
    EpCmd = button(FrameDataMove, "EpCmd", "E+", 2610);
    EmCmd = button(FrameDataMove, "EmCmd", "E-", 3060);
    FrameDepthMove = frame("FrameDepthMove", "Depth Translation", layout_.FrameDepthMove);
    DTnordTxt = box(FrameDepthMove, "DTnordTxt", 135, 315, "Depth: North Translation [m]");
    DNpCmd = button(FrameDepthMove, "DNpCmd", "N+", 855);
    DNmCmd = button(FrameDepthMove, "DNmCmd", "N-", 1305);
    DTestTxt = box(FrameDepthMove, "DTestTxt", 1890, 270, "Depth: East Translation [m]");
    DEpCmd = button(FrameDepthMove, "DEpCmd", "E+", 2610);
    DEmCmd = button(FrameDepthMove, "DEmCmd", "E-", 3060);

    // One row for each arrow button: whether it moves the depth or the data, east or north, and
    // which way. DEmCmd, for example, is {true, true, -1}: the depth, along east, one step back.
    struct Step
    {
        QPushButton* Button;
        bool Depth;
        bool East;
        int Direction;
    };
    for (const Step& step :
         {Step{NpCmd, false, false, 1}, Step{NmCmd, false, false, -1}, Step{EpCmd, false, true, 1},
          Step{EmCmd, false, true, -1}, Step{DNpCmd, true, false, 1}, Step{DNmCmd, true, false, -1},
          Step{DEpCmd, true, true, 1}, Step{DEmCmd, true, true, -1}})
    {
        // step is copied into the slot because the table it comes from is gone once the loop ends.
        connect(step.Button, &QPushButton::clicked, this,
                [this, step]
                {
                    Vista([&](Scena3D& scene)
                          { scene.PassoTraslazione(step.Depth, step.East, step.Direction); });
                    ShowInfoLabel();
                });
    }
    // The typed boxes need the same two choices as the buttons but no direction, since the text
    // itself says how far to go.
    struct Box
    {
        QLineEdit* Edit;
        bool Depth;
        bool East;
    };
    for (const Box& b : {Box{TnordTxt, false, false}, Box{TestTxt, false, true},
                         Box{DTnordTxt, true, false}, Box{DTestTxt, true, true}})
    {
        connect(b.Edit, &QLineEdit::returnPressed, this,
                [this, b]
                {
                    const std::string text = b.Edit->text().toStdString();
                    Vista([&](Scena3D& scene)
                          { scene.TraslazioneDigitata(b.Depth, b.East, text); });
                    ShowInfoLabel();
                });
    }
}

void SysMar::ConnectPicture()
{
    // ScenaPic sends these picture signals only for events that do not belong to a marker, so the
    // scene need not test for markers here.
    connect(CoordPic, &ScenaPic::MouseDown, this,
            [this](int button, int shift, float x, float y)
            { Vista([&](Scena3D& scene) { scene.CoordPic_MouseDown(button, shift, x, y); }); });
    // Moves have a handler of their own because they also decide whether the View frame is shown.
    connect(CoordPic, &ScenaPic::MouseMove, this, &SysMar::CoordPic_MouseMove);
    connect(CoordPic, &ScenaPic::MouseUp, this,
            [this](int button, int shift, float x, float y)
            { Vista([&](Scena3D& scene) { scene.CoordPic_MouseUp(button, shift, x, y); }); });
    connect(CoordPic, &ScenaPic::MarkerDown, this, &SysMar::MarkerDown);
    connect(CoordPic, &ScenaPic::MarkerUp, this,
            [this](Pool pool, int index, int button, int) { MarkerUp(pool, index, button); });
    connect(CoordPic, &ScenaPic::MarkerClick, this, &SysMar::MarkerClick);
    connect(CoordPic, &ScenaPic::MarkerDblClick, this, &SysMar::MarkerDblClick);
}

// The corner is measured from the top of the picture by the frame's height, not by its bottom
// edge, so the region that opens the frame stays the same when File Out has pushed the frame down.
void SysMar::CoordPic_MouseMove(int button, int shift, float x, float y)
{
    // The View frame shows while the pointer is in the picture's top-right corner.
    if (x > FrameView->x() && y < FrameView->height())
    {
        FrameView->show();
        FrameView->raise();
    }
    else
    {
        FrameView->hide();
    }
    Vista([&](Scena3D& scene) { scene.CoordPic_MouseMove(button, shift, x, y); });
}

void SysMar::MarkerDown(Pool pool, int index, int button, int shift)
{
    // Only ptlbl markers react to a press; MarkerUp applies the same rule to the release, so the
    // scene receives both halves of the pair.
    if (pool == Pool::ptlbl)
    {
        Vista([&](Scena3D& scene) { scene.ptlbl_MouseDown(index, button, shift, ask_); });
    }
}

void SysMar::MarkerUp(Pool pool, int, int button)
{
    if (pool == Pool::ptlbl)
    {
        Vista([&](Scena3D& scene) { scene.ptlbl_MouseUp(button); });
    }
}

// Clicks on ptlbl and gpslbl markers go to the scene, which may change the selection; for the
// other pools the calls at the end merely show again what is already there.
void SysMar::MarkerClick(Pool pool, int index)
{
    if (pool == Pool::ptlbl)
    {
        scene_->ptlbl_Click(index);
    }
    else if (pool == Pool::gpslbl)
    {
        scene_->gpslbl_Click(index);
    }
    ShowSelection();
    AggiornaVista();
}

void SysMar::MarkerDblClick(Pool pool, int index)
{
    if (pool == Pool::dptlbl)
    {
        // The old depth is kept because the outcome of the question is not reported here. The
        // bound is tested before both reads, so an index beyond the array is not used.
        const float before = state_.Dati.Upper() >= index ? state_.Dati[index].Profondita : 0.0f;
        Vista([&](Scena3D& scene) { scene.dptlbl_DblClick(index, ask_); });
        ShowInfoLabel();
        // An exact comparison serves, since an untouched value stays identical. A cancelled
        // question leaves the data unmarked, and so does a correction that yields the same depth,
        // such as 12 between 11 and 13.
        if (state_.Dati.Upper() >= index && state_.Dati[index].Profondita != before)
        {
            Changed();
        }
    }
}

// From here to SaveCmd_Click the handlers just pass the click to the scene's method of the same
// name; the window keeps no flag of its own for them.
void SysMar::SHcolour_Click()
{
    Vista([](Scena3D& scene) { scene.SHcolour_Click(); });
}

void SysMar::SetRange_Click()
{
    // The scene receives ask_ as an argument, so its questions go through the same Prompts object
    // as those of the window.
    Vista([this](Scena3D& scene) { scene.SetRange_Click(ask_); });
}

void SysMar::SHNord_Click()
{
    Vista([](Scena3D& scene) { scene.SHNord_Click(); });
}

void SysMar::SH2ndGps_Click()
{
    Vista([](Scena3D& scene) { scene.SH2ndGps_Click(); });
}

void SysMar::SHdepth_Click()
{
    Vista([](Scena3D& scene) { scene.SHdepth_Click(); });
}

void SysMar::SHelectrodes_Click()
{
    Vista([](Scena3D& scene) { scene.SHelectrodes_Click(); });
}

void SysMar::SHtranslation_Click()
{
    Vista([](Scena3D& scene) { scene.SHtranslation_Click(); });
}

void SysMar::SaveCmd_Click()
{
    Vista([this](Scena3D& scene) { scene.SaveCmd_Click(ask_); });
}

// Copies the scene's view into the controls and never the other way. A number typed into one of
// these boxes but not confirmed with Enter is therefore replaced by the scene's own value.
void SysMar::AggiornaVista()
{
    const VistaScena& v = scene_->View;
    Thetatxt->setText(Q(v.Thetatxt));
    GammaTxt->setText(Q(v.GammaTxt));
    Phitxt->setText(Q(v.Phitxt));
    Zoomtxt->setText(Q(v.Zoomtxt));
    const std::pair<QLabel*, const MarineLabel*> labels[] = {{thetalbl, &v.thetalbl},
                                                             {gammalbl, &v.gammalbl},
                                                             {philbl, &v.philbl},
                                                             {Zoomlbl, &v.Zoomlbl}};
    for (const auto& [label, shown] : labels)
    {
        label->setText(Q(shown->Caption));
        label->setVisible(shown->Visible);
    }
    // The cross lines span only the drawing area: with PixelYMin 20 and PixelYMax 420 the vertical
    // one starts at 20 and is 400 pixels long.
    Yln->setGeometry(v.YlnX, v.PixelYMin, 1, v.PixelYMax - v.PixelYMin);
    Xln->setGeometry(v.PixelXMin, v.XlnY, v.PixelXMax - v.PixelXMin, 1);
    Yln->setVisible(scene_->CroceVisibile);
    Xln->setVisible(scene_->CroceVisibile);
    // There is no default branch, so a value not listed here would leave the cursor as it was.
    switch (scene_->Puntatore)
    {
    case PuntatoreScena::Freccia:
        CoordPic->setCursor(Qt::ArrowCursor);
        break;
    case PuntatoreScena::Pan:
        CoordPic->setCursor(Qt::ClosedHandCursor);
        break;
    case PuntatoreScena::Croce:
        CoordPic->setCursor(Qt::CrossCursor);
        break;
    }
    // One flag drives both panels, so data and depth translation appear and disappear together.
    FrameDataMove->setVisible(scene_->PannelliVisibili);
    FrameDepthMove->setVisible(scene_->PannelliVisibili);
    TnordTxt->setText(Q(scene_->TnordTxt));
    TestTxt->setText(Q(scene_->TestTxt));
    DTnordTxt->setText(Q(scene_->DTnordTxt));
    DTestTxt->setText(Q(scene_->DTestTxt));
    // Marker colours and visibility belong to the scene and not to the image, so a change in them
    // alone does not set off the image's own repaint; it is requested here.
    CoordPic->update();
}

} // namespace resivo
