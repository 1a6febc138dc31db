/*
 * Runs the main window through start-up, splash, commands, exit, About box and command-line
 * opening, checking the state each step leaves. The fixture builds the window on a scripted
 * platform whose timers move when a test advances them, so the splash's timing is exact and needs
 * no waiting. Tests call Start() first, unless they must register something on the window before
 * it loads. Closed windows are destroyed through Qt's deferred deletion, so a test flushes those
 * events before it expects a window pointer to be null.
 */
#include "shell/MainMenu.h"
#include "shell/ui/Resy.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

// Qt runs deleteLater() through a posted DeferredDelete event, which waits for an event loop to
// handle it. These tests mostly run without one, so the events are sent here by hand; a null
// receiver means those of every object in this thread.
void DeleteUnloadedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// The main window started offscreen with the scripted platform, in folders of its own.
class ResyTest : public ::testing::Test
{
protected:
    // The launch and context values are filled in before the window is built from them. The user
    // configuration path lies outside program/ and work/, so those two folders can be checked for
    // stray files on their own.
    explicit ResyTest(std::vector<std::string> arguments = {})
    {
        fs::create_directories(root_ / "program");
        fs::create_directories(root_ / "work");
        launch_.CurrentFolder = (root_ / "work").string();
        launch_.ProgramFolder = (root_ / "program").string();
        launch_.Arguments = std::move(arguments);
        context_.UserConfigurationFile = (root_ / "user" / "Resivo.cnf").string();
        window_ = std::make_unique<Resy>(context_, launch_);
    }
    // The window goes first and its pending deletions are flushed at once, while the context and
    // the scripted platform still exist.
    ~ResyTest() override
    {
        window_.reset();
        DeleteUnloadedWindows();
    }

    // Loading comes before showing, because the first showing already counts as an activation and
    // may open the file named on the command line.
    void Start()
    {
        window_->MDIForm_Load();
        window_->show();
    }

    /// Every command action under a menu, recursively (submenus excluded).
    static void Commands(const QList<QAction*>& actions, std::vector<QAction*>& out)
    {
        for (QAction* a : actions)
        {
            if (a->isSeparator())
            {
                continue;
            }
            if (a->menu() != nullptr)
            {
                // A submenu's own action is not collected; only the entries below it are.
                Commands(a->menu()->actions(), out);
            }
            else
            {
                out.push_back(a);
            }
        }
    }

    // The order of these members matters: root_ is taken from scratch_, context_ from platform_,
    // and the window is built on context_ and launch_. Destruction runs the other way.
    test::TempFolder scratch_{"resy"};
    fs::path root_ = scratch_.Path();
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    LaunchInfo launch_;
    std::unique_ptr<Resy> window_;
};

TEST_F(ResyTest, StartsMaximisedAndDisabledBehindTheSplash)
{
    Start();
    Resy& w = *window_;
    EXPECT_EQ(w.windowTitle(), "Resivo");
    EXPECT_TRUE(w.isMaximized());
    EXPECT_FALSE(w.isEnabled());
    ASSERT_NE(w.Splash(), nullptr);
    EXPECT_TRUE(w.Splash()->isVisible());

    EXPECT_EQ(w.InvSB->PanelCount(), 13);
    EXPECT_TRUE(w.InvSB->isHidden());
    EXPECT_EQ(w.InvSB->Text(2), "START");
    EXPECT_EQ(w.InvSB->ToolTip(13), "Create ASCII File with calculated PS");
    EXPECT_EQ(w.InvSB->WidthTwips(4), 7056);
    EXPECT_EQ(w.InfoSB->PanelCount(), 2);
    EXPECT_EQ(w.InfoSB->Text(1), "");
    EXPECT_EQ(w.InfoSB->Text(2), "");
    EXPECT_FALSE(w.InfoSB->isHidden());

    ASSERT_EQ(w.UpToolBar->ButtonCount(), 27);
    for (const ToolbarEntry& b : MainToolbar())
    {
        EXPECT_EQ(w.UpToolBar->Button(b.Index)->toolTip().toStdString(), b.ToolTip) << b.Index;
        // An empty tooltip in the toolbar table marks a separator, so both must agree for each
        // button.
        EXPECT_EQ(w.UpToolBar->Button(b.Index)->isSeparator(), b.ToolTip.empty());
    }
    EXPECT_FALSE(w.Timer1->Enabled());
    EXPECT_EQ(w.Timer1->Interval(), 1000);

    // The shared values the start-up fills.
    const std::string programFolder = (root_ / "program").string() + "/";
    EXPECT_EQ(context_.PercorsoProgramma, programFolder);
    EXPECT_EQ(context_.PercorsoCorrente, (root_ / "work").string() + "/");
    EXPECT_EQ(context_.Messaggi.At(28), "Insert Level Number ");
    EXPECT_EQ(context_.FattoriProfondita.FattoriProfonditaDD.At(35), 9.0f);
    EXPECT_EQ(context_.DialogoFile.Filters().size(), 14u);
    // The first dialog starts where the program was started, never in its own folder.
    EXPECT_EQ(context_.DialogoFile.IDir(), context_.PercorsoCorrente);
    EXPECT_TRUE(platform_.Ask.History().empty());
}

// The tick falls at exactly 1000 ms: after 999 the splash is still there and the window disabled,
// and one more millisecond ends both.
TEST_F(ResyTest, SplashUnloadsOnItsFirstTickAndEnablesTheWindow)
{
    Start();
    platform_.Timers.Advance(999);
    EXPECT_NE(window_->Splash(), nullptr);
    EXPECT_FALSE(window_->isEnabled());
    platform_.Timers.Advance(1);
    DeleteUnloadedWindows();
    EXPECT_EQ(window_->Splash(), nullptr);
    EXPECT_TRUE(window_->isEnabled());
    // No scripted timer may stay enabled once the splash has gone.
    EXPECT_EQ(platform_.Timers.EnabledCount(), 0);
}

TEST_F(ResyTest, SplashUnloadsOnAKey)
{
    Start();
    QTest::keyClick(window_->Splash(), Qt::Key_Space);
    DeleteUnloadedWindows();
    EXPECT_EQ(window_->Splash(), nullptr);
    EXPECT_TRUE(window_->isEnabled());
    // Its timer went with it.
    platform_.Timers.Advance(5000);
    EXPECT_TRUE(window_->isEnabled());
}

TEST_F(ResyTest, SplashUnloadsOnAClickOnItsFrame)
{
    Start();
    QTest::mouseClick(window_->Splash()->Frame1(), Qt::LeftButton);
    DeleteUnloadedWindows();
    EXPECT_EQ(window_->Splash(), nullptr);
    EXPECT_TRUE(window_->isEnabled());
}

TEST_F(ResyTest, OnlyTheBuiltCommandsAreEnabled)
{
    Start();
    platform_.Timers.Advance(1000);
    std::vector<QAction*> commands;
    Commands(window_->menuBar()->actions(), commands);
    std::set<std::string> enabled;
    for (QAction* a : commands)
    {
        if (a->isEnabled() && a->isVisible())
        {
            enabled.insert(a->text().toStdString());
        }
    }
    // Comparing whole sets fails on a command enabled by mistake as well as on one missing.
    EXPECT_EQ(enabled, (std::set<std::string>{"&Open new data file", "&Exit", "Configuration", "?",
                                              "Single Inversion (Resivo)"}));
    ASSERT_NE(window_->MenuAction("Window"), nullptr);
    EXPECT_TRUE(window_->MenuAction("Window")->isEnabled());
    EXPECT_TRUE(window_->MenuAction("Window")->isVisible());
    EXPECT_EQ(window_->MenuAction("Apri")->shortcut(), QKeySequence("F2"));
    EXPECT_TRUE(window_->MenuAction("Apri")->isEnabled());

    for (int i = 1; i <= 27; ++i)
    {
        // Button 27 is the exit button that the exit test triggers; the loop expects the other
        // buttons, separators included, to be disabled.
        EXPECT_EQ(window_->UpToolBar->Button(i)->isEnabled(), i == 2 || i == 27) << i;
    }

    // Hidden items can never be reached.
    for (const char* name : {"VisCTL", "EspDTtransform", "ExpPStransform", "DimCelle", "statis",
                             "correct", "SurfCrossHole", "ImageTools", "ElecTools"})
    {
        QAction* a = window_->MenuAction(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_FALSE(a->isVisible()) << name;
        EXPECT_FALSE(a->isEnabled()) << name;
        EXPECT_TRUE(a->shortcut().isEmpty()) << name;
    }
    ASSERT_NE(window_->Menu("ImageTools"), nullptr);
    EXPECT_EQ(window_->MenuAction("UndoSkip")->text(), "Undo Skip");
    int shownTopLevel = 0;
    for (QAction* a : window_->menuBar()->actions())
    {
        shownTopLevel += a->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(shownTopLevel, 13);
}

TEST_F(ResyTest, ExitEndsTheLoopWithoutAskingOrWriting)
{
    Start();
    for (const char* how : {"menu", "toolbar"})
    {
        // The zero timer is queued now but fires only once exec() below is running, so the exit
        // command has a loop to end.
        QTimer::singleShot(0, window_.get(),
                           [&, how]
                           {
                               if (std::string(how) == "menu")
                               {
                                   window_->MenuAction("Esci")->trigger();
                               }
                               else
                               {
                                   window_->UpToolBar->Button(27)->trigger();
                               }
                           });
        // A fallback so that a broken Exit fails instead of hanging.
        bool timedOut = false;
        // Created anew on each pass and destroyed at its end, so a fallback from the menu pass
        // cannot fire during the toolbar pass. If it does fire, exec() returns 1 and both
        // expectations fail.
        QTimer fallback;
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout,
                         [&]
                         {
                             timedOut = true;
                             QCoreApplication::exit(1);
                         });
        fallback.start(5000);
        EXPECT_EQ(QApplication::exec(), 0) << how;
        EXPECT_FALSE(timedOut) << how;
    }
    EXPECT_TRUE(platform_.Ask.History().empty());
    EXPECT_TRUE(fs::is_empty(root_ / "program"));
    EXPECT_TRUE(fs::is_empty(root_ / "work"));
}

TEST_F(ResyTest, AboutBoxLoadsAnewAfterOk)
{
    Start();
    window_->MenuAction("About")->trigger();
    // A QPointer turns null when its object is destroyed, so the later check proves that OK
    // deleted the box and did not merely hide it.
    QPointer<frmAbout> about = window_->About();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About Resivo");
    EXPECT_EQ(about->lblVersion->text(), RESIVO_VERSION_TEXT);
    EXPECT_EQ(about->lblDescription->text(), "Software for 2D ERT data management ");
    EXPECT_TRUE(about->lblDisclaimer->text().startsWith(QChar(0x00A9)));
    test::SavePng(*about, "about.png");

    QTest::mouseClick(about->cmdOK, Qt::LeftButton);
    DeleteUnloadedWindows();
    EXPECT_EQ(about, nullptr);
    EXPECT_EQ(window_->About(), nullptr);
    window_->ShowAbout();
    ASSERT_NE(window_->About(), nullptr);
    EXPECT_TRUE(window_->About()->isVisible());
}

TEST_F(ResyTest, RendersMainWindowAndSplash)
{
    Start();
    test::SavePng(*window_->Splash(), "splash.png");
    platform_.Timers.Advance(1000);
    DeleteUnloadedWindows();
    // The window starts maximised; that state is cleared so that the fixed picture size can apply.
    window_->setWindowState(Qt::WindowNoState);
    window_->resize(1100, 600);
    test::SavePng(*window_, "resy.png");
}

class ResyCommandLineTest : public ResyTest
{
protected:
    // The path arrives split at its space, as two arguments. Joined again they give "/d/L 1.bin",
    // and the part after the last slash, "L 1.bin", is the expected tag.
    ResyCommandLineTest() : ResyTest({"/d/L", "1.bin"}) {}
};

// No data-set window maker is registered here, so the attempt to open ends in a status bar
// message.
TEST_F(ResyCommandLineTest, FirstActivationNamesTheFileInTheStatusBar)
{
    Start();
    window_->MDIForm_Activate();
    EXPECT_EQ(context_.DialogoFile.FileName(), "/d/L 1.bin");
    EXPECT_EQ(context_.DialogoFile.Tag(), "L 1.bin");
    EXPECT_EQ(window_->CommandLine().FileDaAprire, 0);
    EXPECT_EQ(window_->InfoSB->Text(1),
              "Data-set windows are not yet available: cannot open /d/L 1.bin");

    // Later activations open nothing.
    window_->InfoSB->SetText(1, "");
    // With the text cleared first, a second attempt to open would show up as a new message.
    window_->MDIForm_Activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->InfoSB->Text(1), "");
}

TEST_F(ResyCommandLineTest, RegisteredSeamOpensTheFileOnce)
{
    int opened = 0;
    // Registered before Start(), since the showing there may already open the file. The maker only
    // counts its calls and returns no window.
    window_->SetNewDataSetWindow(
        [&]() -> QWidget*
        {
            ++opened;
            return nullptr;
        });
    Start();
    // The first showing counts as an activation, whatever the window system does.
    QCoreApplication::processEvents();
    // A further activation must leave the count at 1.
    window_->MDIForm_Activate();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(window_->InfoSB->Text(1), "");
}

} // namespace
} // namespace resivo
