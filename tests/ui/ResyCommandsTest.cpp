/*
 * Drives the program's main window offscreen through its menus, toolbar and inversion bar, and
 * checks the calls reaching child windows, the status panels and the files written.
 * ResyCommandsTest holds the scripted platform and program context and creates the window in
 * Start, so a test sets its flags and prepares its files before that call. ResyRunTest adds a
 * computed control file and real inversions on a worker thread. Its tests usually hook the run
 * thread's events, click START, pump messages with WaitForRun and then read the panels. EventLog
 * turns engine events into text so that a threaded run can be compared with a direct one. The
 * operations registry of ArrayEl is shared by the windows, so tests that alter it put it back or
 * remove their entry.
 */
#include "common/NumberText.h"
#include "common/TextInput.h"
#include "dataset/ui/ArrayEl.h"
#include "engine/support/ControlFileGenerator.h"
#include "platform/BusyCursor.h"
#include "platform/MessagePump.h"
#include "shell/ui/Resy.h"
#include "support/FakeChildren.h"
#include "support/Samples.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

/// A child window for the routing: a widget that records the operations called on it.
class FakeChildWidget : public QWidget, public test::FakeChild
{
public:
    // The caption becomes the prefix of the entries this child writes, as in "3D: CambiaScala".
    // The log is taken by reference and shared between children, so it must outlive the widget.
    FakeChildWidget(const std::string& tag, const std::string& caption,
                    std::vector<std::string>& log)
        : test::FakeChild(tag, caption, log)
    {
        setWindowTitle(QString::fromStdString(caption));
    }
};

/// The main window started offscreen as the program starts it: data-set windows made by
/// ArrayEl::Open and registered as a kind, the splash gone.
class ResyCommandsTest : public ::testing::Test
{
protected:
    // The busy pointer is not a member of the fixture, so it is cleared before and after each test
    // to keep one test's state from reaching the next.
    ResyCommandsTest() { SetBusyPointer(false); }
    ~ResyCommandsTest() override
    {
        // The window goes while the context, the platform and the log it refers to are still
        // alive. Leaving it to member destruction would destroy log_ first, because log_ is
        // declared after window_.
        window_.reset();
        // No event loop runs at this point, so deletions requested with deleteLater are delivered
        // by hand; otherwise those widgets would survive into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetBusyPointer(false);
    }

    // Can be called again within a test: the new window then replaces the one in window_. The
    // arguments act as the program's command line, and the seams are asked for through a callback
    // that reads the fixture's flags when it is called.
    void Start(std::vector<std::string> arguments = {})
    {
        window_ = test::StartProgramWindow(context_, platform_.Timers, root_, std::move(arguments),
                                           [this] { return Seams(); });
    }

    // Starts from default seams and replaces just the parts that a flag asks for, so with both
    // flags off the windows use the real engine and the real file reading.
    ArrayElSeams Seams()
    {
        ArrayElSeams seams;
        if (noEngine_)
        {
            // A null engine is a permitted result: START then reports that the inversion engine is
            // not available.
            seams.CreateEngine = [](std::string_view) { return nullptr; };
        }
        if (readNothing_)
        {
            // Every file "reads" as an empty data set, so the windows stay whatever it holds.
            seams.Loading.Load = [](DataSet&, std::string_view, Prompts&) { return LoadResult{}; };
        }
        return seams;
    }

    // The tests rely on the order of this list: index 0 is the window opened first and back() the
    // newest one.
    std::vector<ArrayEl*> Windows() const { return test::DataSetWindows(*window_); }

    // Opens a data file the way a user does and returns the newest window. The file has to be
    // readable, because the result is the last element of the list; on failure the message adds
    // the reason shown in the information bar.
    ArrayEl& OpenWithDialog(const std::string& path)
    {
        // The answer is queued before the command is triggered, because the dialog asks for it
        // while trigger() is still running.
        platform_.FileDialogs.Choose({path});
        window_->MenuAction("Apri")->trigger();
        EXPECT_FALSE(Windows().empty()) << window_->InfoSB->Text(1);
        return *Windows().back();
    }

    // The fakes write to the same log_, so the order of calls across several windows can be
    // checked in one comparison. The tag is the kind under which the main window routes commands
    // to the child.
    FakeChildWidget& AddFake(const std::string& tag, const std::string& caption)
    {
        auto* fake = new FakeChildWidget(tag, caption, log_);
        QMdiSubWindow* sub = window_->AddChild(fake, tag);
        sub->show();
        // Activation is made explicit, so the child added last is the active one regardless of
        // what showing it does.
        window_->Area()->setActiveSubWindow(sub);
        return *fake;
    }

    // The child must sit directly in a QMdiSubWindow, since the cast of its parent gives null for
    // anything else and the result is used at once.
    static void Activate(QWidget& child)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(child.parentWidget());
        sub->mdiArea()->setActiveSubWindow(sub);
    }

    // Raises the panel's signal directly, without a mouse event, so it also works while the bar is
    // hidden. Tests that depend on a real user click use QTest::mouseClick instead.
    void Click(int panel) { emit window_->InvSB->PanelClick(panel); }

    /// The texts of the enabled, visible menu commands.
    std::set<std::string> EnabledCommands() const
    {
        // The menu tree is walked with an explicit stack. The visiting order does not matter
        // because the result is a set, which also means that two commands with the same text count
        // once.
        std::set<std::string> enabled;
        const QList<QAction*> top = window_->menuBar()->actions();
        std::vector<QAction*> pending(top.begin(), top.end());
        while (!pending.empty())
        {
            QAction* a = pending.back();
            pending.pop_back();
            // An entry that opens a submenu is replaced by its contents and is not reported
            // itself. Its own enabled state is not asked, so enabled commands below a disabled
            // title would still be listed.
            if (a->menu() != nullptr)
            {
                for (QAction* sub : a->menu()->actions())
                {
                    pending.push_back(sub);
                }
            }
            else if (!a->isSeparator() && a->isEnabled() && a->isVisible())
            {
                enabled.insert(a->text().toStdString());
            }
        }
        return enabled;
    }

    // Declaration order matters here: root_ is taken from scratch_, and context_ from the services
    // of platform_, so each source has to be constructed before its user.
    test::TempFolder scratch_{"resy-commands"};
    fs::path root_ = scratch_.Path();
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    std::unique_ptr<Resy> window_;
    // Calls recorded by the fake children, in the order they arrive across the windows.
    std::vector<std::string> log_;
    // Makes each load return an empty data set, so import tests can name files that do not exist
    // and still get a window.
    bool readNothing_ = false;
    // Makes the engine factory return null. Like readNothing_, it is set before Start.
    bool noEngine_ = false;
};

// Commands are tried first with no child and then with a fake of each kind active. A command that
// the active kind does not take must leave no entry in the log, so the log shows both the calls
// made and the ones held back.
TEST_F(ResyCommandsTest, MenusAndButtonsReachTheActiveChildByTheirGuards)
{
    Start();
    // The main window and the hidden configuration form are loaded; no child is active.
    EXPECT_EQ(window_->LoadedWindowCount(), 2);
    EXPECT_EQ(window_->ActiveChildWindow(), nullptr);
    // Both kinds are registered before a child exists, so the commands below are held back by the
    // missing active window and not by an unknown kind.
    window_->AddChildKind({"array", [](const std::string&) { return true; }, {}});
    window_->AddChildKind({"3D", [](const std::string&) { return true; }, {}});
    for (const char* command : {"dipolodipolo", "CambiaScala", "RecTrap", "Coordinates"})
    {
        window_->MenuAction(command)->trigger();
    }
    emit window_->UpToolBar->ButtonClick(23);
    EXPECT_TRUE(log_.empty());

    FakeChildWidget& data = AddFake("array", "/d/L1.bin");
    FakeChildWidget& viewer = AddFake("3D", "3D");
    // Two windows were loaded at the start and two children have been added, which gives 4.
    EXPECT_EQ(window_->LoadedWindowCount(), 4);
    EXPECT_EQ(window_->ActiveChildWindow(), &viewer);
    window_->MenuAction("dipolodipolo")->trigger();
    window_->MenuAction("CambiaScala")->trigger();
    window_->MenuAction("RecTrap")->trigger();
    emit window_->UpToolBar->ButtonClick(24);
    Activate(data);
    window_->MenuAction("Zoomxp")->trigger();
    // Button 23 makes the same call as the Zoomxp menu item just before it, which is why
    // ZoomPIA(1) stands twice in the expected log.
    emit window_->UpToolBar->ButtonClick(23);
    window_->MenuAction("Coordinates")->trigger();
    window_->MenuAction("dipolodipolo")->trigger();
    // With "3D" active, dipolodipolo leaves nothing and the next three actions leave one entry
    // each. With "array" active, Zoomxp and button 23 give one entry each, Coordinates gives none,
    // and dipolodipolo gives three: it sets array 3, builds the pseudosection data and draws it.
    EXPECT_EQ(log_, (std::vector<std::string>{"3D: CambiaScala", "3D: RettangoloTrapezio",
                                              "3D: ZoomPIA(3)", "/d/L1.bin: ZoomPIA(1)",
                                              "/d/L1.bin: ZoomPIA(1)", "/d/L1.bin: ImpostaArray(3)",
                                              "/d/L1.bin: CreaDatiPseudoSezione",
                                              "/d/L1.bin: DisegnaPseudoSezione(0)"}));
    EXPECT_EQ(window_->MenuAction("CambiaScala")->shortcut(), QKeySequence("F7"));
    EXPECT_EQ(window_->MenuAction("ModificaColori")->shortcut(), QKeySequence("F8"));
    EXPECT_EQ(window_->MenuAction("RecTrap")->shortcut(), QKeySequence("F9"));

    // "Data Interpolation" proposes the window's array type.
    data.rcmd = "3";
    // A cancelled question still appears in the history with its proposed text, so the default "3"
    // can be read while the child, as the empty log shows, is not called.
    platform_.Ask.CancelInput();
    log_.clear();
    window_->MenuAction("InterpDati")->trigger();
    ASSERT_EQ(platform_.Ask.History().size(), 1u);
    EXPECT_EQ(platform_.Ask.History()[0].defaultText, "3");
    EXPECT_TRUE(log_.empty());
}

// No data-set window is open here, yet the drawing and export commands are enabled: the state
// follows the registered operations and not the active child. Comparing the complete set catches a
// command enabled by mistake as well as one that is missing.
TEST_F(ResyCommandsTest, InTheProgramEachCommandIsEnabledExactlyWhenItsOperationsExist)
{
    Start();
    EXPECT_EQ(EnabledCommands(),
              (std::set<std::string>{"&Open new data file",
                                     "&Read Grid Measurements",
                                     "MAE File (.TSV)",
                                     "PASI File",
                                     "Make the Control File (.CTL)",
                                     "Update Bkg. Rho Value",
                                     "Read Topography on Node Z",
                                     "Set Remote",
                                     "Single Inversion (Resivo)",
                                     "Configuration",
                                     "&Exit",
                                     "?",
                                     "Set Image dimension (Pixel)",
                                     "Set Section dimension (Pixel)",
                                     "View BackGround ",
                                     "Zoom X +",
                                     "Zoom X -",
                                     "Zoom Z +",
                                     "Zoom Z -",
                                     "Pole-Pole (2)",
                                     "Dipole-Dipole (3)",
                                     "Pole-Dipole (5)",
                                     "Wenner (6)",
                                     "Wenner Schlumb. (7)",
                                     "Wenner Sh. Asymmetric (8)",
                                     "Plot Pseudosection Mod.",
                                     "Plot Pseudosection Error",
                                     "Smooth PseudoSection",
                                     "Level Interpolation",
                                     "Data Interpolation",
                                     "Smooth Image",
                                     "Change Colours Scale",
                                     "View 8 Colours",
                                     "Invert Colours Scale",
                                     "Save Colour Scale",
                                     "Modify Colours Scale Range",
                                     "Set Colour Scale Legend",
                                     "Hide/Show Colour Scale",
                                     "Auto Contour Plot",
                                     "Manual Contour Plot",
                                     "Remove Contour Plot",
                                     "Load a Topography File",
                                     "Topography Interpolation",
                                     "Link Topography to Electrodes",
                                     "Reset Topography",
                                     "Flip Electrodes",
                                     "Edit GeoCoord",
                                     "Remove Duplicates",
                                     "Select m1",
                                     "Select m2",
                                     "Select m3",
                                     "Reset m",
                                     "Label Opaque/Transparent",
                                     "Parameter",
                                     "Set Depth Scale",
                                     "Sort Electrodes by position",
                                     "Log10 <-> Ln",
                                     "XZ fix proportion (1:1)",
                                     "Load Results",
                                     "Load Results (.IMA) Rho",
                                     "Load Results (.IMA) IP",
                                     "Use Results as Background",
                                     "Use Selection as Background",
                                     "Average Selection over the Section",
                                     "Two Layers Model",
                                     "Save Bkg Information (evs format)",
                                     "Load Bkg File (evs format)",
                                     "Load a control file (CTL)",
                                     "Edit Measurements",
                                     "Edit Electrodes",
                                     "Export Image as BitMap",
                                     "Export Image Results as Matrix (hdf)",
                                     "Export Image Results in EVS format",
                                     "Export Image Results in EVS Format (True Coord)",
                                     "Export Measurements Grid",
                                     "Save PS Data",
                                     "Export Image Results in Google Earth",
                                     "Save Resivo Project",
                                     "Open Resivo Project",
                                     "Load text &sequence",
                                     "Join new data file",
                                     "Split the control file",
                                     "Load GPS track",
                                     "Export Measurements for Res2DInv (.dat)",
                                     "Export Topography (El.; Z)",
                                     "Export Geo Topography (El.; X; Y; Z)",
                                     "Export Measurements in URF format",
                                     "Export Measurements in STG format",
                                     "Export Image Results and Mesh",
                                     "Export Image Results as Column Matrix",
                                     "Export Measurements in Strativ .data Format",
                                     "Export Measurements in IRIS .Bin format",
                                     "&Load Matrix File (X,Z, V)",
                                     "Load Results (.EVS)",
                                     "Batch Inversion (External module: Orvinta.EXE)",
                                     "Vert. Mirror",
                                     "Horiz. Mirror",
                                     "Set Image Scale (X, Z)",
                                     "Set Low Value Format",
                                     "Set High Value Format",
                                     "Label Dimension X",
                                     "Label Dimension Z",
                                     "Offset X",
                                     "Offset Z",
                                     "Axis X Label Start",
                                     "Axis Z Label Start",
                                     "Grid X",
                                     "Grid Z",
                                     "Rect. / Trap.",
                                     "Draw Depth Profile",
                                     "Plot Fine",
                                     "Plot Coarse",
                                     "Plot Floating Electrodes",
                                     "Plot Floating Electrodes FW",
                                     "Draw Electrodes",
                                     "View/Hide Geo Coord",
                                     "Font Size",
                                     "Label Font Size",
                                     "Copy Image To ClipBoard"}));
    // Buttons count from 1. The ones expected to be disabled are 1, 5, 7, 10, 13, 17, 20, 22 and
    // 26; the failure message gives the number of the button that differs.
    for (int i = 1; i <= 27; ++i)
    {
        EXPECT_EQ(window_->UpToolBar->Button(i)->isEnabled(),
                  i == 2 || i == 3 || i == 4 || i == 6 || i == 8 || i == 9 || i == 11 || i == 12 ||
                      i == 14 || i == 15 || i == 16 || i == 18 || i == 19 || i == 21 || i == 23 ||
                      i == 24 || i == 25 || i == 27)
            << i;
    }

    // A registered operation enables its items; hidden items stay out of reach.
    ArrayEl::Operations().Add("CopyToClipBoard", [](ArrayEl&, const OperationArgs&) {});
    // The enabled states are computed while the empty operation is registered. The real
    // CopyToClipBoard is put back before the checks, because the registry outlives this test; the
    // states stay as computed until the next update.
    window_->UpdateEnabling();
    ArrayEl::Operations().Add("CopyToClipBoard", &ArrayEl::CopyToClipBoard);
    EXPECT_TRUE(window_->MenuAction("CopyToClip")->isEnabled());
    EXPECT_TRUE(window_->MenuAction("EsportaBMP")->isEnabled());
    EXPECT_TRUE(window_->UpToolBar->Button(14)->isEnabled());
    // VisCTL is both disabled and invisible. The two are checked apart because a hidden action
    // that is still enabled could be reached by its shortcut or by trigger().
    EXPECT_FALSE(window_->MenuAction("VisCTL")->isEnabled());
    EXPECT_FALSE(window_->MenuAction("VisCTL")->isVisible());
    for (const char* item : {"statis", "correct", "SurfCrossHole"})
    {
        EXPECT_FALSE(window_->MenuAction(item)->isEnabled()) << item;
        EXPECT_FALSE(window_->MenuAction(item)->isVisible()) << item;
    }
    EXPECT_TRUE(window_->MenuAction("UndoSkip")->isEnabled());

    // The viewer's and the coordinate window's slots enable their commands.
    int shown = 0;
    // The two slots count into one variable, so the final 3 means that three triggered commands
    // led to three calls in total.
    window_->SetViewerWindow([&] { ++shown; });
    window_->SetCoordWindow([&] { ++shown; });
    for (const char* command : {"show3d", "Load3D", "CoordList"})
    {
        ASSERT_TRUE(window_->MenuAction(command)->isEnabled()) << command;
        window_->MenuAction(command)->trigger();
    }
    EXPECT_EQ(shown, 3);
}

// The instrument kind travels in the context's TipoStrumento from the import command to the window
// that is created. The test follows it through a cancelled import, a completed one, a plain open
// and the control-file callback.
TEST_F(ResyCommandsTest, ImportKindsTravelToTheNewWindowAndAreClearedByOpen)
{
    readNothing_ = true;
    Start();
    const std::string filters = context_.DialogoFile.Filter();
    // A value other than the one the MAE import uses, so that a cancelled import which left its
    // own kind behind would show.
    context_.TipoStrumento = "PASI";
    platform_.FileDialogs.Cancel();
    window_->MenuAction("FileMAE")->trigger();
    EXPECT_EQ(context_.TipoStrumento, "PASI");
    // The import narrows the shared dialog to one filter while it asks. All 14 filters and the
    // selected one have to be back afterwards, even on cancel, because other open commands use the
    // same dialog object.
    EXPECT_EQ(context_.DialogoFile.Filters().size(), 14u);
    EXPECT_EQ(context_.DialogoFile.Filter(), filters);
    EXPECT_TRUE(Windows().empty());

    platform_.FileDialogs.Choose({(root_ / "line.tsv").string()});
    window_->MenuAction("FileMAE")->trigger();
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Windows()[0]->TipoStrumento(), "MAE");
    // The request recorded by the platform shows the dialog as it was when opened, with its single
    // filter; the next line shows that the shared settings were restored after it closed.
    EXPECT_EQ(platform_.FileDialogs.Requests().back().Filters.size(), 1u);
    EXPECT_EQ(context_.DialogoFile.Filter(), filters);

    platform_.FileDialogs.Choose({(root_ / "line.bin").string()});
    // A plain open must not inherit "MAE" from the import before it: both the new window and the
    // context end with an empty kind.
    emit window_->UpToolBar->ButtonClick(2);
    ASSERT_EQ(Windows().size(), 2u);
    EXPECT_EQ(Windows()[1]->TipoStrumento(), "");
    EXPECT_EQ(context_.TipoStrumento, "");

    // Core code opens control files through the callback the main window hands it.
    ASSERT_TRUE(context_.CaricaUnCTL);
    // Set to a non-empty kind again, so that clearing by the callback can be told from a value
    // that was already empty.
    context_.TipoStrumento = "MAE";
    platform_.FileDialogs.Choose({(root_ / "part1.CTL").string()});
    context_.CaricaUnCTL(true);
    EXPECT_EQ(platform_.FileDialogs.Requests().back().Title, "Load New CTL File");
    EXPECT_EQ(platform_.FileDialogs.Requests().back().FilterIndex, 2);
    ASSERT_EQ(Windows().size(), 3u);
    EXPECT_EQ(Windows()[2]->TipoStrumento(), "");
    // The dialog's tag keeps the file name without its folder.
    EXPECT_EQ(context_.DialogoFile.Tag(), "part1.CTL");
}

// The operation is replaced by a recorder, so the test sees which window receives the project and
// with which path. Another window is made active while the load pumps messages, to show that the
// target is the window created for the project's data file.
TEST_F(ResyCommandsTest, ProjectOpensItsDataFileAndGoesToTheWindowMadeForIt)
{
    Start();
    std::vector<std::pair<ArrayEl*, std::string>> handed;
    ArrayEl::Operations().Add("CaricaFile_rsvx", [&](ArrayEl& w, const OperationArgs& a)
                              { handed.emplace_back(&w, TextArg(a, 0)); });
    // The operation has to be registered when the states are computed. Removing it right after
    // does not disable the menu item, since nothing recomputes the states in between; it is
    // registered again just before the command is triggered.
    window_->UpdateEnabling();
    ArrayEl::Operations().Remove("CaricaFile_rsvx");
    ASSERT_TRUE(window_->MenuAction("OpenRsvx")->isEnabled());

    fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin", root_ / "other.bin");
    // Opened before the project, so this window has index 0 and the project's window is expected
    // at index 1.
    ArrayEl& other = OpenWithDialog((root_ / "other.bin").string());
    const std::string data = (root_ / "line.CTL").string();
    test::ControlDescription line;
    line.electrodes = 12;
    line.data = test::Quadrupoles(test::ArrayKind::WennerSchlumberger, 12, 3, 1);
    test::WriteControlFile(data, line);
    // The second line of the project names its data file, here a small control file with 12
    // electrodes. The lines end in CR LF.
    const std::string project = scratch_.Write("p.rsvx", "RESIVO\r\n" + data + "\r\n");
    // While messages run, the user activates another window.
    ScopedMessagePump pump([&] { Activate(other); });
    // Records the window as well as the path, because the path alone would not show that the
    // project went to the wrong window.
    ArrayEl::Operations().Add("CaricaFile_rsvx", [&](ArrayEl& w, const OperationArgs& a)
                              { handed.emplace_back(&w, TextArg(a, 0)); });
    platform_.FileDialogs.Choose({project});
    window_->MenuAction("OpenRsvx")->trigger();
    ArrayEl::Operations().Remove("CaricaFile_rsvx");
    EXPECT_EQ(platform_.FileDialogs.Requests().back().Title, "Select Resivo File");
    EXPECT_EQ(platform_.FileDialogs.Requests().back().FilterIndex, 3);
    ASSERT_EQ(Windows().size(), 2u);
    ASSERT_EQ(handed.size(), 1u);
    // The pump activated the other window during the load, so code that picked the active child at
    // the end would hand the project to index 0.
    EXPECT_EQ(handed[0].first, Windows()[1]);
    EXPECT_EQ(handed[0].second, project);
    EXPECT_EQ(Windows()[1]->Data().FileDati, data);
    EXPECT_GT(Windows()[1]->Data().NumMisure, 0);

    // Projects that cannot be read open nothing.
    for (const std::string& bad :
         {scratch_.Write("one.rsvx", "RESIVO\r\n"), scratch_.Write("empty.rsvx", ""),
          scratch_.Write("binary.rsvx", std::string("\0\x01\r\n\0\x02\r\n", 8)),
          (root_ / "absent.rsvx").string()})
    {
        // The cases are a project with a header but no data file, an empty one, one with NUL bytes
        // and one that does not exist. The binary text is given with its length of 8, since it
        // begins with a NUL and would otherwise be taken as empty.
        platform_.FileDialogs.Choose({bad});
        window_->MenuAction("OpenRsvx")->trigger();
        EXPECT_EQ(Windows().size(), 2u) << bad;
        EXPECT_EQ(window_->InfoSB->Text(1), "Error Loading " + bad);
    }
    EXPECT_EQ(handed.size(), 1u);
}

// A data file that cannot be read (missing, a project itself, a FIFO, a device) opened with
// "Open new data file" says why and leaves no empty window; a project whose data file it is
// says the same and leaves no window over which it could be saved; so does a data file named
// on the command line.
TEST_F(ResyCommandsTest, AnUnreadableDataFileOfAProjectOrTheCommandLineOpensNoWindow)
{
    // Each unreadable path is opened directly first, and the message it gives is then required
    // word for word when the same path is reached through a project. This keeps the two routes
    // from reporting the same failure differently.
    const std::string fifo = (root_ / "fifo.bin").string();
    // A plain open of a FIFO for reading blocks until a writer appears, and there is none, so this
    // case also shows that the program does not wait on such a file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string self = (root_ / "self.rsvx").string();
    // This project names itself as its data file.
    scratch_.Write("self.rsvx", "<DATA FILE>\r\n" + self + "\r\n<RESULTS FILES>\r\n");
    Start();
    std::vector<std::string> handed;
    // Catches an unwanted hand-over: if a project whose data could not be loaded reached the
    // operation, its path would end up in this list.
    ArrayEl::Operations().Add("CaricaFile_rsvx", [&](ArrayEl&, const OperationArgs& a)
                              { handed.push_back(TextArg(a, 0)); });
    for (const std::string& data :
         {(root_ / "gone.bin").string(), self, fifo, std::string("/dev/zero")})
    {
        SCOPED_TRACE(data);
        // What opening the file itself says.
        platform_.FileDialogs.Choose({data});
        window_->MenuAction("Apri")->trigger();
        // Delivers the pending deletions before the windows are counted, because a window closed
        // with deleteLater would otherwise still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::string said = window_->InfoSB->Text(1);
        EXPECT_EQ(said.rfind("Error Loading " + data, 0), 0u) << said;
        ASSERT_TRUE(Windows().empty());

        // The self-naming project is opened as it is; for the other paths p.rsvx is written afresh
        // with the path on its second line.
        const std::string project =
            data == self ? self : scratch_.Write("p.rsvx", "<DATA FILE>\r\n" + data + "\r\n");
        platform_.FileDialogs.Choose({project});
        window_->MenuAction("OpenRsvx")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Windows().empty());
        EXPECT_EQ(window_->InfoSB->Text(1), said);
        // The project file still begins with its header and data line, so the failed open did not
        // write over it.
        EXPECT_EQ(ReadFileBytes(project).rfind("<DATA FILE>\r\n" + data + "\r\n", 0), 0u);
    }
    ArrayEl::Operations().Remove("CaricaFile_rsvx");
    EXPECT_TRUE(handed.empty());

    const std::string gone = (root_ / "gone.bin").string();
    // A second Start replaces the window, this time with the missing file as a command-line
    // argument. Nobody opens a dialog here, so the message comes from the program's own start.
    Start({gone});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Windows().empty());
    EXPECT_EQ(window_->InfoSB->Text(1).rfind("Error Loading " + gone, 0), 0u);
}

// The open and save dialogs start in the folder of the data file last made active: before any
// file the folder the program was started from; after a file named on the command line that
// could not be read, that file's folder; a window's folder, and it stays once the window is
// closed.
TEST_F(ResyCommandsTest, TheDialogsStartInTheFolderOfTheDataFileLastMadeActive)
{
    Start();
    // With no data file opened yet, the folder is the current path kept in the context.
    EXPECT_EQ(context_.DialogoFile.IDir(), context_.PercorsoCorrente);

    fs::create_directories(root_ / "gone");
    // The folder exists but the file in it does not. The failed load leaves no window, yet it
    // still moves the dialogs to that folder, which is stored with a trailing slash.
    Start({(root_ / "gone" / "line.bin").string()});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(Windows().empty());
    EXPECT_EQ(context_.DialogoFile.IDir(), (root_ / "gone").string() + "/");

    fs::create_directories(root_ / "lines");
    fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin", root_ / "lines" / "L1.bin");
    ArrayEl& w = OpenWithDialog((root_ / "lines" / "L1.bin").string());
    EXPECT_EQ(context_.DialogoFile.IDir(), (root_ / "lines").string() + "/");
    // Closing and then delivering the deletion removes the window completely, so the folder
    // checked below cannot come from a window that is still open.
    qobject_cast<QMdiSubWindow*>(w.parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(Windows().empty());
    EXPECT_EQ(context_.DialogoFile.IDir(), (root_ / "lines").string() + "/");
}

TEST_F(ResyCommandsTest, ProjectOfARealFileOpensItsWindow)
{
    RESIVO_REQUIRE_SAMPLES();
    Start();
    const std::string data =
        (test::SamplesFolder() / "syscal-bin/resipy-parser/syscal-bin.bin").string();
    const std::string project = scratch_.Write("real.rsvx", "RESIVO\r\n" + data + "\r\n");
    // The answer is queued before the project is opened, so that a question raised while the file
    // loads finds it instead of waiting for a user.
    platform_.Ask.AnswerInput("1");
    platform_.FileDialogs.Choose({project});
    // Calls the command's handler directly, so the result does not depend on whether its menu item
    // is enabled.
    window_->OpenRsvx_Click();
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Windows()[0]->AStBar->Text(1), "Elec. 16");
}

// Checks that a button has a picture exactly when it has a tooltip, and that no two pictures are
// alike. It also paints them on one sheet that can be looked at.
TEST_F(ResyCommandsTest, EveryToolbarButtonWithACommandHasAPictureOfItsOwn)
{
    Start();
    // Each picture at 48 pixels, enabled above and disabled below, in button order.
    constexpr int kSide = 48;
    // A cell is 48 pixels plus 8 of spacing, so 27 buttons in two rows give a sheet of 1512 by 112
    // pixels.
    QImage sheet(27 * (kSide + 8), 2 * (kSide + 8), QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    std::set<QByteArray> seen;
    for (const ToolbarEntry& b : MainToolbar())
    {
        const QIcon icon = window_->UpToolBar->Button(b.Index)->icon();
        // The tooltip tells whether the entry has a command: the icon must be null when it is
        // empty and present when it is not.
        EXPECT_EQ(icon.isNull(), b.ToolTip.empty()) << b.Index;
        if (icon.isNull())
        {
            continue;
        }
        const QPixmap big = icon.pixmap(kSide, kSide);
        EXPECT_EQ(big.width(), kSide) << b.Index;
        const QImage pixels = big.toImage();
        // The raw pixels serve as the key, so two buttons with the same picture make the insertion
        // fail. The QByteArray copies the bytes, which matters because the image dies at the end
        // of each pass.
        EXPECT_TRUE(seen.insert(QByteArray(reinterpret_cast<const char*>(pixels.constBits()),
                                           pixels.sizeInBytes()))
                        .second)
            << b.Index;
        // Indexes start at 1, so button 3 is drawn at x = 2 * 56 + 4 = 116. Its disabled form goes
        // to y = 48 + 12 = 60, which is the same 4-pixel margin inside the second row.
        painter.drawPixmap((b.Index - 1) * (kSide + 8) + 4, 4, big);
        painter.drawPixmap((b.Index - 1) * (kSide + 8) + 4, kSide + 12,
                           icon.pixmap(kSide, kSide, QIcon::Disabled));
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    test::SaveImagePng(sheet, "toolbar.png");
}

TEST_F(ResyCommandsTest, SingleInversionShowsTheBarAndItsPanelsAct)
{
    Start();
    window_->MenuAction("InversionToolBar")->trigger();
    StatusBar& bar = *window_->InvSB;
    EXPECT_FALSE(bar.isHidden());
    // The panels with a fixed text when the bar opens. The remaining ones from 4 to 11 are filled
    // by a run or the clock and must start empty.
    const std::vector<std::pair<int, std::string>> shown = {{1, "INVERSION"},   {2, "START"},
                                                            {3, "STOP"},        {9, "EXIT Inv."},
                                                            {12, "Full. Mat."}, {13, "Echo File"}};
    for (const auto& [panel, text] : shown)
    {
        EXPECT_EQ(bar.Text(panel), text) << panel;
    }
    for (int panel : {4, 5, 6, 7, 8, 10, 11})
    {
        EXPECT_EQ(bar.Text(panel), "") << panel;
    }
    EXPECT_EQ(bar.Bevel(12), PanelBevel::Raised);
    EXPECT_EQ(bar.Bevel(13), PanelBevel::Raised);
    EXPECT_FALSE(bar.ShownOn(12));
    EXPECT_FALSE(bar.ShownOn(13));
    // The two switches show their state: on in the selection colours, off as the others.
    Click(12);
    EXPECT_TRUE(bar.ShownOn(12));
    EXPECT_FALSE(bar.ShownOn(13));
    // The share of a panel's pixels in the selection colour, as the bar is drawn.
    const auto selected = [&bar](int panel)
    {
        // The bar is rendered into an image and the panel's rectangle is read from it, so the
        // check sees the colours as drawn and not just the stored state.
        const QImage image = bar.grab().toImage();
        const QRect r = bar.PanelWidget(panel)->geometry();
        const QColor highlight = bar.palette().color(QPalette::Highlight);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
        {
            for (int x = r.left(); x <= r.right(); ++x)
            {
                n += image.pixelColor(x, y) == highlight ? 1 : 0;
            }
        }
        // The count is converted before dividing, since whole-number division would give 0 for any
        // panel that is not completely filled.
        return static_cast<double>(n) / (r.width() * r.height());
    };
    test::SaveImagePng(bar.grab().toImage(), "inversion-bar-full-matrix-on.png");
    // Text and borders use other colours, so a switch that is on needs just over half of its
    // pixels in the selection colour, while one that is off must have none at all.
    EXPECT_GT(selected(12), 0.5);
    EXPECT_EQ(selected(13), 0.0);
    // A second click on the same panel takes the switch back to raised and off.
    Click(12);
    EXPECT_EQ(bar.Bevel(12), PanelBevel::Raised);
    EXPECT_FALSE(bar.ShownOn(12));
    EXPECT_EQ(selected(12), 0.0);

    // START without a data-set window puts everything back and says why.
    Click(2);
    EXPECT_FALSE(BusyPointer());
    // A refused START must also undo what it set before it found the reason: the timer is off, the
    // pointer normal and the button raised again.
    EXPECT_FALSE(window_->Timer1->Enabled());
    EXPECT_EQ(bar.Bevel(2), PanelBevel::Raised);
    EXPECT_EQ(window_->InfoSB->Text(1), "Inversion not started: no data-set window is active");

    // The clock ticks once a second into panel 11, across midnight too.
    FixedClock beforeMidnight({.Hour = 23, .Minute = 59, .Second = 50});
    // From 23:59:50 to midnight are 10 seconds and from there to 00:00:25 another 25, so the
    // expected value is 35. A plain subtraction of the times of day would be negative.
    FixedClock afterMidnight({.Hour = 0, .Minute = 0, .Second = 25});
    window_->SetClock(beforeMidnight);
    // This START is refused as well, but the 35 seconds below are counted from the clock it read,
    // so the time of the click is kept.
    Click(2);
    window_->SetClock(afterMidnight);
    // The refused START left the timer off, so the test turns it on itself to get a tick.
    window_->Timer1->SetEnabled(true);
    // The scripted timers move on by one second without any real waiting, which is enough for one
    // tick.
    platform_.Timers.Advance(1000);
    // A START that did not run leaves no clock value of its own.
    EXPECT_EQ(bar.Text(10), "");
    EXPECT_EQ(bar.Text(11), "35");

    // EXIT hides the bar and leaves the clock alone.
    Click(9);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(bar.Text(11), "");
    // EXIT empties panel 11 and hides the bar but does not stop the timer that this test switched
    // on.
    EXPECT_TRUE(window_->Timer1->Enabled());
}

TEST_F(ResyCommandsTest, StartWithoutAnEngineSaysSo)
{
    // Has to be set before Start. The data set still loads normally; it is START that finds the
    // engine missing.
    noEngine_ = true;
    Start();
    fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin", root_ / "L1.bin");
    OpenWithDialog((root_ / "L1.bin").string());
    window_->InvertiDatiInt();
    Click(2);
    EXPECT_FALSE(BusyPointer());
    EXPECT_FALSE(window_->Timer1->Enabled());
    EXPECT_EQ(window_->InvSB->Bevel(2), PanelBevel::Raised);
    EXPECT_EQ(window_->InfoSB->Text(1),
              "Inversion not started: the inversion engine is not available");
}

/// A data-set window on a copy of the bundled sample, with a Wenner control file of 24
/// electrodes beside it whose data are the engine's response to a conductive block.
class ResyRunTest : public ResyCommandsTest
{
protected:
    // The two data files are copies of one sample under different names, so tests can have two
    // windows open. The control file is written here, before a window exists, and a test may
    // remove it before it calls L1.
    void SetUp() override
    {
        fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin", root_ / "L1.bin");
        fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin", root_ / "L2.bin");
        Start();
        ctl_ = (root_ / "L1.CTL").string();
        WriteControl(ctl_);
    }

    // Works in two passes over the same path: a forward model is written and computed, its
    // responses become the measured values, and the file is then rewritten as an inversion of
    // those values. The runs thus have data that the engine itself can reproduce.
    static void WriteControl(const std::string& path)
    {
        test::ControlDescription d;
        d.electrodes = 24;
        d.data = test::Quadrupoles(test::ArrayKind::WennerSchlumberger, 24, 7, 1);
        // The same 0.005 is given as text and as a number, so the two are changed together.
        d.erroreAssoluto = "0.005";
        d.coefficienteErrore = 0.005f;
        // A copy taken before the inversion settings are added, so both files share electrodes and
        // quadrupoles, while the zero flag and the block model stay out of the final file.
        test::ControlDescription forward = d;
        forward.flagInversione = 0;
        forward.start = test::ModelBlock::Uniform(100, {{10, 24, 34, 2, 5}});
        test::WriteControlFile(path, forward);
        Inversione2D engine;
        // The engine has to be given its control file before Modeling2D runs on it.
        engine.CTLfile(path);
        engine.Modeling2D();
        for (std::size_t i = 0; i < d.data.size(); ++i)
        {
            // The response array counts from 1 and the data vector from 0, so data[0] takes
            // response 1.
            d.data[i].value = engine.State().RispostaModello(static_cast<std::int32_t>(i) + 1);
        }
        d.inversionRecord = "1 0.00005 5 0.001 11 2 1 1 2 0 5 0.125 1 1 3 0";
        // Replaces the forward file written above; the window's runs read this version.
        test::WriteControlFile(path, d);
    }

    // Opens the window on first use, which leaves a test time to change the files before anything
    // is loaded. The pointer is not reset when the window closes, so the function is not to be
    // called after that.
    ArrayEl& L1()
    {
        if (l1_ == nullptr)
        {
            l1_ = &OpenWithDialog((root_ / "L1.bin").string());
        }
        return *l1_;
    }

    std::string ctl_;
    ArrayEl* l1_ = nullptr;
    // Taken while the fixture is constructed on the test's own thread; callbacks compare
    // themselves with it to show that they came back to that thread.
    const std::thread::id mainThread_ = std::this_thread::get_id();
};

// Follows one complete run with "Full. Mat." on and "Echo File" off, from the click to the
// released matrices. It also checks that the worker runs at a lower priority than the window's
// thread.
TEST_F(ResyRunTest, ARunShowsItsProgressAndEndsDone)
{
    ArrayEl& w = L1();
    window_->InvertiDatiInt();
    Click(12);
    // The run's thread steps back when the window's thread wants a core.
    const auto nice = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
    // Atomic because the run's thread writes it and this thread reads it. The starting value lies
    // outside the range of nice values, so a callback that is not called cannot pass the
    // comparison.
    std::atomic<int> runNice = -100;
    // The callback runs on the engine's thread, and gettid makes getpriority read the nice value
    // of that thread, which Linux keeps apart for each thread.
    w.mOrvinta()->SetYield([&] { runNice = nice(); });
    Click(2);
    // The run goes on on its own thread: the click has returned, START stays inset.
    EXPECT_TRUE(w.RunInProgress());
    EXPECT_EQ(window_->InvSB->Bevel(2), PanelBevel::Inset);
    // Pumps messages until the run is over; the panels read below are filled by events that arrive
    // during this wait.
    test::WaitForRun(*window_);
    StatusBar& bar = *window_->InvSB;
    // The file's name, its folders in the tooltip.
    EXPECT_EQ(bar.Text(4), "File: " + fs::path(ctl_).filename().string());
    EXPECT_EQ(bar.ToolTip(4), "Current File: " + ctl_);
    EXPECT_EQ(bar.Text(5), "Rho Iter. n.  2");
    // Alpha may begin with the decimal point and has up to four decimals. Chi needs a digit before
    // the point and has up to two.
    EXPECT_TRUE(std::regex_match(bar.Text(6), std::regex(R"(Alpha: \d*\.\d{0,4})"))) << bar.Text(6);
    EXPECT_TRUE(std::regex_match(bar.Text(7), std::regex(R"(Chi Sqr\. :\d+\.\d{0,2})")))
        << bar.Text(7);
    EXPECT_TRUE(bar.Text(8).starts_with("Inv. Done")) << bar.Text(8);
    // The callback refers to local variables of this test, so it is removed before they go out of
    // scope.
    w.mOrvinta()->SetYield({});
    // The worker is expected 10 steps above this thread, but no higher than 19, the largest nice
    // value on Linux: 0 gives 10 and 15 gives 19.
    EXPECT_EQ(runNice.load(), std::min(nice() + 10, 19));
    EXPECT_TRUE(std::regex_match(bar.Text(10), std::regex(R"(\d\d:\d\d:\d\d)"))) << bar.Text(10);
    EXPECT_TRUE(std::regex_match(bar.Text(11), std::regex(R"(\d\d:\d\d:\d\d)"))) << bar.Text(11);
    EXPECT_EQ(bar.Bevel(2), PanelBevel::Raised);
    // "Full. Mat." inset, "Echo File" raised: a direct solution and no echo file.
    ASSERT_NE(w.mOrvinta(), nullptr);
    // Full is -1 here with the switch on; a run with the switch off leaves it at 0.
    EXPECT_EQ(w.mOrvinta()->State().Full, -1);
    EXPECT_TRUE(fs::exists(root_ / "L1.IMA"));
    EXPECT_FALSE(fs::exists(root_ / "L1.ECH"));
    EXPECT_FALSE(BusyPointer());
    EXPECT_FALSE(window_->Timer1->Enabled());
    EXPECT_FALSE(w.RunInProgress());
    // The engine's matrices went back with the run's end; its results stay.
    const RunState& s = w.mOrvinta()->State();
    EXPECT_EQ(s.Jacobiano.DataCount(), 0);
    EXPECT_EQ(s.Normale.Size(), 0);
    EXPECT_EQ(s.Potenziali.Size(), 0u);
    EXPECT_EQ(s.MatriceBanda.Size(), 0u);
    EXPECT_GT(s.RispostaModello.Size(), 0u);

    window_->setWindowState(Qt::WindowNoState);
    window_->resize(1400, 700);
    qobject_cast<QMdiSubWindow*>(w.parentWidget())->setGeometry(0, 0, 900, 450);
    // Lets the new sizes reach the layouts and the painting before the picture is taken.
    QCoreApplication::processEvents();
    test::SavePng(*window_, "invsb.png");
}

TEST_F(ResyRunTest, AMissingControlFileEndsTheRunWithTheEnginesReport)
{
    // Removed before L1() opens the window, so the data set loads normally and the missing file
    // shows up when the engine starts.
    fs::remove(ctl_);
    L1();
    window_->InvertiDatiInt();
    Click(2);
    test::WaitForRun(*window_);
    // A failed run is not shown as done; the engine's report stays.
    EXPECT_EQ(window_->InvSB->Text(8), "Inv. Error");
    const std::string info = window_->InfoSB->Text(1);
    // Looks just for the file's name, which leaves the wording of the engine's message open.
    EXPECT_NE(info.find("L1.CTL"), std::string::npos) << info;
    EXPECT_FALSE(BusyPointer());
    EXPECT_FALSE(window_->Timer1->Enabled());
}

/// Records the engine's events as text, with full digits, and the thread each came on.
class EventLog : public Inversione2DEvents
{
public:
    void NuovoFile(const std::string& nfile, const TimeOfDay& tempo) override
    {
        // The parts of the time are written without leading zeros, which is enough for comparing
        // two logs that are built the same way.
        Add("NuovoFile " + nfile + " " + std::to_string(tempo.hour) + ":" +
            std::to_string(tempo.minute) + ":" + std::to_string(tempo.second));
    }
    void NuovaIterazione(std::int16_t niter) override
    {
        Add("NuovaIterazione " + std::to_string(niter));
    }
    void NuovoChi(double chisqr) override { Add("NuovoChi " + RoundTripText(chisqr)); }
    void NuovoAlpha(double alpha) override { Add("NuovoAlpha " + RoundTripText(alpha)); }
    void NuovaIterazioneIP(std::int16_t ipiter) override
    {
        Add("NuovaIterazioneIP " + std::to_string(ipiter));
    }
    void TempoFine(const TimeOfDay& tempo) override
    {
        Add("TempoFine " + std::to_string(tempo.hour));
    }
    void StopUtente() override { Add("StopUtente"); }
    void Informazione(const std::string& info) override { Add("Informazione " + info); }

    // Kept in order of arrival, so comparing two logs also compares the sequence of their events.
    std::vector<std::string> events;
    // A set, so however many events come, one thread gives one element.
    std::set<std::thread::id> threads;

private:
    static std::string RoundTripText(double value)
    {
        char text[64];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, so equal texts mean equal finite values. The 64 characters are more than such a
        // text can need.
        const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
        return std::string(text, end);
    }
    // There is no lock, so one log must receive its events on a single thread. The recorded thread
    // ids let a test confirm that.
    void Add(std::string text)
    {
        events.push_back(std::move(text));
        threads.insert(std::this_thread::get_id());
    }
};

// Runs the same control file twice, once directly on this thread and once through EngineThread,
// and requires identical event lists and identical result and echo files. The direct run comes
// first and serves as the reference.
TEST_F(ResyRunTest, AThreadedRunHandsEveryEventInOrderToTheWindowsThreadAndWritesTheSameFiles)
{
    const auto engineFor = [&](const std::string& root)
    {
        auto engine = std::make_unique<Inversione2D>();
        engine->CTLfile(ctl_);
        engine->IMAfile((root_ / (root + ".IMA")).string());
        engine->ECHfile((root_ / (root + ".ECH")).string());
        engine->Echo(true);
        // A fixed time of day keeps the real clock out of the events and files; otherwise the two
        // runs would differ by the time that passed between them.
        engine->SetClock([] { return TimeOfDay{12, 34, 56}; });
        return engine;
    };
    // The reference: the engine on this thread, its events raised synchronously.
    EventLog direct;
    const std::unique_ptr<Inversione2D> reference = engineFor("direct");
    // The engine keeps a pointer to the log, which is declared before it and therefore outlives
    // it.
    reference->SetEvents(&direct);
    reference->Modeling2D();

    EventLog queued;
    // Created on this thread; it is the object through which the worker's events are brought back
    // here.
    QObject context;
    const std::unique_ptr<Inversione2D> engine = engineFor("threaded");
    bool finished = false;
    {
        // The block ends the thread object before the engine, the log and the context that it
        // refers to are destroyed.
        EngineThread thread(context, queued);
        // The completion callback runs on this thread, so finished can be an ordinary bool.
        thread.Start(*engine,
                     [&]
                     {
                         EXPECT_EQ(std::this_thread::get_id(), mainThread_);
                         finished = true;
                     });
        EXPECT_TRUE(thread.Running());
        // WaitForMoreEvents sleeps until something arrives. The timer wakes it every 20 ms, so the
        // loop looks at finished again even when no further event comes.
        QTimer wake;
        wake.start(20);
        while (!finished)
        {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        EXPECT_FALSE(thread.Running());
    }
    // Two empty logs would also be equal, so the reference first has to contain a real sequence of
    // events.
    ASSERT_GT(direct.events.size(), 10u);
    EXPECT_EQ(queued.events, direct.events);
    EXPECT_EQ(queued.threads, std::set<std::thread::id>{mainThread_});
    EXPECT_EQ(ReadFileBytes((root_ / "threaded.IMA").string()),
              ReadFileBytes((root_ / "direct.IMA").string()));
    EXPECT_EQ(ReadFileBytes((root_ / "threaded.ECH").string()),
              ReadFileBytes((root_ / "direct.ECH").string()));
}

// A run started from the window's bar, on its own thread, with "Full. Mat." and "Echo File"
// inset or raised, writes the result and echo files that the batch program writes from the
// same control file with the same options, byte for byte.
TEST_F(ResyRunTest, AWindowRunWritesTheFilesThatTheBatchProgramWrites)
{
    // The loop reuses one window for both solutions, so the second pass also shows that a finished
    // run can be followed by one with other options.
    ArrayEl& w = L1();
    window_->InvertiDatiInt();
    for (const bool full : {true, false})
    {
        SCOPED_TRACE(full ? "full matrix" : "iterative");
        // A click toggles a switch, so it is made only when the state differs from the wanted one.
        // In the first pass both are clicked on; in the second the matrix is clicked off and the
        // echo, already on, is left alone.
        if (window_->Bar().PanelInset(InversionBar::kFullMatrix) != full)
        {
            Click(InversionBar::kFullMatrix);
        }
        if (!window_->Bar().PanelInset(InversionBar::kEchoFile))
        {
            Click(InversionBar::kEchoFile);
        }
        Click(2);
        ASSERT_TRUE(w.RunInProgress());
        test::WaitForRun(*window_);
        ASSERT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
        // The contents are kept in memory because the batch program writes to the same names,
        // which follow from the control file.
        const std::string ima = ReadFileBytes((root_ / "L1.IMA").string());
        const std::string ech = ReadFileBytes((root_ / "L1.ECH").string());
        ASSERT_FALSE(ima.empty());
        ASSERT_FALSE(ech.empty());
        // With the window's files gone, the comparison below cannot succeed by reading them a
        // second time.
        fs::remove(root_ / "L1.IMA");
        fs::remove(root_ / "L1.ECH");

        QProcess orvinta;
        QStringList arguments = {"--echo", QString::fromStdString(ctl_)};
        if (full)
        {
            // Gives the order --full, --echo, control file, with the options before the path.
            arguments.prepend("--full");
        }
        orvinta.start(ORVINTA_PROGRAM, arguments);
        ASSERT_TRUE(test::WaitForProgram(orvinta)) << "the batch program did not end";
        EXPECT_EQ(orvinta.exitCode(), 0) << orvinta.readAllStandardError().toStdString();
        EXPECT_EQ(ReadFileBytes((root_ / "L1.IMA").string()), ima);
        EXPECT_EQ(ReadFileBytes((root_ / "L1.ECH").string()), ech);
    }
}

TEST_F(ResyRunTest, StopInTheMiddleOfAnIterationKeepsTheCompletedOnesAndTheNextStartRuns)
{
    ArrayEl& w = L1();
    window_->InvertiDatiInt();
    // The run waits inside iteration 2 until STOP has been pressed.
    bool stopped = false;
    {
        // The gate holds the engine once its counter reaches 2, which makes the moment of the stop
        // independent of the machine's speed.
        test::RunGate gate(*w.mOrvinta(),
                           [](const RunState& s) { return s.ContatoreIterazioni == 2; });
        w.RunThread()->SetAfterEvent(
            [&]
            {
                // Waits until the window itself shows iteration 2, and the flag limits the click
                // to one although further events follow.
                if (!stopped && window_->InvSB->Text(5) == "Rho Iter. n.  2")
                {
                    stopped = true;
                    Click(3);
                    // The gate opens after the click, so the stop request is already there when
                    // the engine goes on; in the other order iteration 2 might be completed and
                    // saved.
                    gate.Release();
                }
            });
        Click(2);
        test::WaitForRun(*window_);
        // The hook refers to the gate and to locals of this block, so it is removed before the
        // gate is destroyed.
        w.RunThread()->SetAfterEvent({});
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(window_->InvSB->Text(8), "Inv. Break");
    EXPECT_FALSE(window_->Timer1->Enabled());
    EXPECT_FALSE(BusyPointer());
    // Iteration 1 was complete and stays in the result file; iteration 2 was not saved.
    const std::string ima = ReadFileBytes((root_ / "L1.IMA").string());
    // Counts the result headings in the file. The search moves on by one character after each hit,
    // and an iteration that was saved contributes one heading.
    std::size_t blocks = 0;
    for (std::size_t at = ima.find("Results-Amplitude"); at != std::string::npos;
         at = ima.find("Results-Amplitude", at + 1))
    {
        ++blocks;
    }
    EXPECT_EQ(blocks, 1u);

    // The stop request does not outlive its run; a START during the run is refused.
    Click(2);
    // No messages have been processed since the click, so the empty text comes from START itself,
    // which wipes the "Inv. Break" of the run before.
    EXPECT_EQ(window_->InvSB->Text(8), "");
    // The first run of this pair is still going, so this click must be refused without disturbing
    // it; the status after the wait shows that it reached its end.
    Click(2);
    EXPECT_EQ(window_->InfoSB->Text(1), "Inversion already running");
    test::WaitForRun(*window_);
    EXPECT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    EXPECT_EQ(window_->InvSB->Text(5), "Rho Iter. n.  2");
    // Both options raised: the iterative solution.
    EXPECT_EQ(w.mOrvinta()->State().Full, 0);
}

// Through a run to its end and a run stopped in iteration 2: START, STOP and EXIT keep their
// place and size at every event while the panels between them fill; a refusal stays over
// the run's progress words until the user's next click; the stop is named in the status;
// the time panels show clock times of the run in progress only.
TEST_F(ResyRunTest, TheButtonsHoldStillARefusalStaysAndTheStatusNamesTheStop)
{
    ArrayEl& w = L1();
    window_->setWindowState(Qt::WindowNoState);
    // The window gets a fixed size so that the positions compared later depend on the panels'
    // contents alone.
    window_->resize(1100, 700);
    window_->InvertiDatiInt();
    QCoreApplication::processEvents();
    StatusBar& bar = *window_->InvSB;
    // Reads the three rectangles anew at each call, so a later result can be compared with the one
    // taken before the run.
    const auto buttons = [&]
    {
        return std::vector<QRect>{bar.PanelWidget(InversionBar::kStart)->geometry(),
                                  bar.PanelWidget(InversionBar::kStop)->geometry(),
                                  bar.PanelWidget(InversionBar::kExit)->geometry()};
    };
    const std::vector<QRect> before = buttons();
    int events = 0;
    w.RunThread()->SetAfterEvent(
        [&]
        {
            // The counter proves that the position check in this hook really ran; without events
            // it would pass unnoticed.
            ++events;
            EXPECT_EQ(buttons(), before) << "after " << bar.Text(5) << " / " << bar.Text(8);
        });
    Click(InversionBar::kStart);
    test::WaitForRun(*window_);
    ASSERT_TRUE(bar.Text(8).starts_with("Inv. Done (")) << bar.Text(8);
    EXPECT_GT(events, 10);
    const std::regex clock(R"(\d\d:\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(bar.Text(InversionBar::kTimeStart), clock));
    EXPECT_TRUE(std::regex_match(bar.Text(InversionBar::kTimeStop), clock));
    EXPECT_EQ(buttons(), before);
    // Given the room of a wide screen, the end word and the fit it reports show whole.
    window_->resize(1600, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.Elided(8)) << bar.Text(8);
    // Back to the earlier width before comparing, since the rectangles depend on the width of the
    // window.
    window_->resize(1100, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(buttons(), before);

    // The second run: refused commands from its first event, STOP with a real click once it
    // stands in iteration 2.
    std::vector<std::string> timeStops;
    std::string afterRefusal;
    bool refused = false;
    bool stopped = false;
    {
        test::RunGate gate(*w.mOrvinta(),
                           [](const RunState& s) { return s.ContatoreIterazioni == 2; });
        w.RunThread()->SetAfterEvent(
            [&]
            {
                EXPECT_EQ(buttons(), before) << "after " << bar.Text(5) << " / " << bar.Text(8);
                // On a stop the panel takes the clock time of that stop. Those readings are left
                // out, so the list holds what was shown while the run was in progress.
                if (bar.Text(8) != "Inv. Break")
                {
                    timeStops.push_back(bar.Text(InversionBar::kTimeStop));
                }
                if (!refused)
                {
                    refused = true;
                    // A command that would change the run's data, issued at the first event so
                    // that later progress messages have a chance to overwrite its refusal.
                    // Returning here leaves the reading to the next event.
                    w.Call("FlipElectrodes", {std::string()});
                    return;
                }
                if (afterRefusal.empty())
                {
                    // Read once, at the second event: by then the run has had another message to
                    // show, and the refusal must still stand.
                    afterRefusal = window_->InfoSB->Text(1);
                }
                if (!stopped && bar.Text(5) == "Rho Iter. n.  2")
                {
                    stopped = true;
                    // A real mouse click is used because the refusal gives way at the user's next
                    // click, which a directly emitted signal would not be. Only then can the final
                    // message about the stop appear.
                    QTest::mouseClick(bar.PanelWidget(InversionBar::kStop), Qt::LeftButton);
                    gate.Release();
                }
            });
        Click(InversionBar::kStart);
        test::WaitForRun(*window_);
        w.RunThread()->SetAfterEvent({});
    }
    EXPECT_EQ(afterRefusal, "Inversion running");
    ASSERT_TRUE(stopped);
    EXPECT_EQ(bar.Text(8), "Inv. Break");
    // The run replaced the result of the one before: where that result is kept follows.
    EXPECT_EQ(window_->InfoSB->Text(1),
              "Inversion stopped at Rho iteration 2. The earlier result is kept in " +
                  w.Data().FileIMARho + "~");
    EXPECT_EQ(buttons(), before);
    // No end time of the first run while the second one runs: empty, then whole seconds.
    for (const std::string& text : timeStops)
    {
        // Accepts an empty text or whole seconds such as 3. A clock time left from the first run
        // contains colons and would fail.
        EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d*)"))) << text;
    }
    EXPECT_TRUE(std::regex_match(bar.Text(InversionBar::kTimeStart), clock));
    // Stopped, the end-time panel gives the time of the stop, as an end gives its own.
    EXPECT_TRUE(std::regex_match(bar.Text(InversionBar::kTimeStop), clock))
        << bar.Text(InversionBar::kTimeStop);
}

TEST_F(ResyRunTest, CommandsThatChangeTheRunsDataMeshOrFilesAreRefusedDuringTheRun)
{
    ArrayEl& w = L1();
    window_->InvertiDatiInt();
    const DataSet& ds = w.Data();
    // Copied before the run starts, because the set is read again later to show that nothing
    // moved. Electrodes count from 1 to NumElettrodi.
    const double firstX = ds.Elettrodi.At(1).X;
    const double lastX = ds.Elettrodi.At(ds.NumElettrodi).X;
    Click(2);
    ASSERT_TRUE(w.RunInProgress());
    for (const char* name : {"FlipElectrodes", "CreaCtlArray", "SetRemote", "CaricaRisultatoIMA",
                             "EditaDati", "CaricaFile_rsvx"})
    {
        SCOPED_TRACE(name);
        // Makes sure the operation exists, so the message that follows is a refusal of a known
        // command and not the result of an unknown name.
        ASSERT_TRUE(w.Offers(name));
        // Emptied before each call, so that a refusal left by the command before cannot stand in
        // for this one.
        window_->InfoSB->SetText(1, "");
        w.Call(name, {std::string()});
        EXPECT_EQ(window_->InfoSB->Text(1), "Inversion running");
    }
    EXPECT_EQ(ds.Elettrodi.At(1).X, firstX);
    EXPECT_EQ(ds.Elettrodi.At(ds.NumElettrodi).X, lastX);
    // Looking at the window goes on; the refusal stays until the user's next click.
    QCoreApplication::processEvents();
    // The user's click ends the hold on the refusal. After it the panel can be emptied, and a
    // message seen later must come from the view command below.
    QTest::mouseClick(window_->InfoSB->PanelWidget(2), Qt::LeftButton);
    window_->InfoSB->SetText(1, "");
    // Resetting the zoom changes neither data nor files and is therefore allowed during the run.
    w.Call("ResetZoom", {});
    EXPECT_NE(window_->InfoSB->Text(1), "Inversion running");
    test::WaitForRun(*window_);
    EXPECT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);

    // After the run the same command changes the data again.
    platform_.Ask.AnswerInput("1 " + std::to_string(ds.NumElettrodi));
    w.Call("FlipElectrodes", {});
    EXPECT_EQ(ds.Elettrodi.At(1).X, lastX);
}

TEST_F(ResyRunTest, ExitDuringARunStopsItAndEndsTheProgramOnceItHasStopped)
{
    ArrayEl& w = L1();
    window_->InvertiDatiInt();
    bool exited = false;
    w.RunThread()->SetAfterEvent(
        [&]
        {
            // The command is given once, at the first event, when the run is certainly under way.
            if (!exited)
            {
                exited = true;
                // Returns while the run is still in progress: it asks for the stop and leaves the
                // ending of the program until the run has finished.
                window_->MenuAction("Esci")->trigger();
                // The program waits for the run: the window and the run are still there.
                EXPECT_EQ(window_->Bar().RunningWindow(), &w);
            }
        });
    Click(2);
    test::WaitForRun(*window_);
    w.RunThread()->SetAfterEvent({});
    EXPECT_TRUE(exited);
    // The run ended as a stop and not as a completed inversion, which shows that the exit command
    // reached the engine.
    EXPECT_EQ(window_->InvSB->Text(8), "Inv. Break");
}

TEST_F(ResyRunTest, StopReachesTheRunningWindowAndClosingWaitsForTheRun)
{
    ArrayEl& running = L1();
    ArrayEl& other = OpenWithDialog((root_ / "L2.bin").string());
    // Opening the second file made its window the current one. START works on the active window,
    // so the first has to be activated again.
    Activate(running);
    window_->InvertiDatiInt();
    bool stopped = false;
    running.RunThread()->SetAfterEvent(
        [&]
        {
            if (!stopped)
            {
                stopped = true;
                // The other window is made active just before STOP, so a stop sent to the active
                // window would miss the run.
                Activate(other);
                Click(3);
            }
        });
    Click(2);
    test::WaitForRun(*window_);
    running.RunThread()->SetAfterEvent({});
    EXPECT_EQ(window_->InvSB->Text(8), "Inv. Break");
    EXPECT_EQ(window_->ActiveChildWindow(), &other);

    // Closing the running window mid-run ends the run, then the window.
    Activate(running);
    // Becomes null by itself when the window is destroyed, while the reference running would then
    // refer to nothing.
    QPointer<ArrayEl> guarded = &running;
    bool closedDuringRun = false;
    running.RunThread()->SetAfterEvent(
        [&]
        {
            if (!closedDuringRun && guarded)
            {
                closedDuringRun = true;
                // The close request arrives in the middle of the run. It must return with the
                // window still present and the run still going, because the worker is using the
                // window's engine.
                qobject_cast<QMdiSubWindow*>(guarded->parentWidget())->close();
                EXPECT_TRUE(guarded->RunInProgress());
                EXPECT_EQ(Windows().size(), 2u);
            }
        });
    Click(2);
    // The window closes once its run is over, so from here on the test goes through guarded and
    // does not touch running again, not even to remove the hook.
    test::WaitForRun(*window_);
    EXPECT_TRUE(closedDuringRun);
    EXPECT_EQ(window_->InvSB->Text(8), "Inv. Break");
    // Carries out the postponed deletion, after which the guard is null and the other window is
    // the one left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(guarded, nullptr);
    EXPECT_EQ(Windows().size(), 1u);
}

} // namespace
} // namespace resivo
