/*
 * Tests of the Qt side of the platform layer: pictures, status bar, tool bar, MDI frame, prompts,
 * file dialog, timers, process launching and work run beside the event loop. Widgets are driven
 * with QTest input or direct signals, and results are read back through the classes' public calls
 * and signal spies. A modal call blocks its test, so WhenShown queues the answer before the box
 * opens. In the threading tests the work runs on another thread while timers act on the window's
 * thread, and atomic flags that the work polls tie the two together.
 */
#include "common/Error.h"
#include "common/TextInput.h"
#include "common/TextWriter.h"
#include "platform/BusyCursor.h"
#include "platform/MessagePump.h"
#include "platform/ui/ImagePicture.h"
#include "platform/ui/IndexedToolBar.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/OffTheLoop.h"
#include "platform/ui/QtServices.h"
#include "platform/ui/SplashWindow.h"
#include "platform/ui/StatusBar.h"
#include "ui/UiTestSupport.h"

#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

using test::TempFolder;

TEST(ImagePictureTest, FilledBoxInUserUnitsReadsBackAndSurvivesBmp)
{
    TempFolder folder("image_picture");
    ImagePicture pic(120, 80);
    pic.SetBackColor(Rgb(255, 255, 255));
    pic.Cls();
    // Horizontally 300 units cover 120 pixels, so the box edges at x 50 and 150 fall at pixels 20
    // and 60.
    pic.SetScale(0, 100, 300, -100); // 0.4 pixels per unit, y upwards
    const Colour colour = Rgb(200, 30, 60);
    pic.Box(50, 80, 150, 20, colour, true);
    EXPECT_EQ(pic.Point(100, 50), colour);
    EXPECT_EQ(pic.Point(50, 80), colour);
    EXPECT_EQ(pic.Point(250, 50), Rgb(255, 255, 255));
    // x 400 maps to pixel 160, beyond the width of 120, and a point outside the picture reads as
    // -1 rather than as the back colour.
    EXPECT_EQ(pic.Point(400, 50), -1);

    pic.Save(folder.File("box.bmp"), ImageFormat::Bmp);
    QImage back(QString::fromStdString(folder.File("box.bmp")));
    ASSERT_FALSE(back.isNull());
    ASSERT_EQ(back.size(), pic.Image().size());
    for (int y = 0; y < back.height(); ++y)
    {
        for (int x = 0; x < back.width(); ++x)
        {
            // The mask drops the top byte, alpha, so that just red, green and blue are compared;
            // the file need not carry alpha back.
            ASSERT_EQ(back.pixel(x, y) & 0xFFFFFF, pic.Image().pixel(x, y) & 0xFFFFFF)
                << x << "," << y;
        }
    }

    // JPEG is lossy, so the file only has to load again; its pixels are not compared.
    pic.Save(folder.File("box.jpg"), ImageFormat::Jpeg);
    EXPECT_FALSE(QImage(QString::fromStdString(folder.File("box.jpg"))).isNull());
    EXPECT_THROW(pic.Save(folder.File("no/such/folder/x.bmp"), ImageFormat::Bmp), RuntimeError);

    // Loading stretches to the picture's size, or takes the image's.
    ImagePicture other(10, 10);
    other.LoadImage(folder.File("box.bmp"));
    EXPECT_EQ(other.PixelWidth(), 10);
    // The plain load above kept the 10 pixel width, while Resize makes the picture take over the
    // image's 120.
    other.LoadImage(folder.File("box.bmp"), ImageFit::Resize);
    EXPECT_EQ(other.PixelWidth(), 120);
    EXPECT_EQ(other.Point(50, 40), colour);
    EXPECT_THROW(other.LoadImage(folder.File("missing.bmp")), RuntimeError);

    // A bitmap that ends before its last row is refused, and the picture keeps what it held.
    const std::string whole = ReadFileBytes(folder.File("box.bmp"));
    // One byte less is enough to leave the last row short while the header stays intact, so the
    // load has to notice the missing data itself.
    WriteFileReplacing(folder.File("cut.bmp"), whole.substr(0, whole.size() - 1));
    EXPECT_THROW(other.LoadImage(folder.File("cut.bmp")), RuntimeError);
    // Size and pixels are those of the last good load, so a load must not replace the held image
    // before the reading has succeeded.
    EXPECT_EQ(other.PixelWidth(), 120);
    EXPECT_EQ(other.Point(50, 40), colour);
}

TEST(ImagePictureTest, RefreshRepaintsThroughTheChangedHandler)
{
    ImagePicture pic(8, 8);
    int changes = 0;
    pic.SetChangedHandler([&changes] { ++changes; });
    // QImage shares its data until one side is written to, so this copy keeps the old pixels even
    // if Refresh were to draw on the picture.
    const QImage before = pic.Image();
    pic.Refresh();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pic.Image(), before);
}

TEST(ImagePictureTest, TextIsMeasuredAndDrawnInTheForeColour)
{
    ImagePicture pic(200, 60);
    // The white back colour has to be in place before Cls, because the count of inked pixels below
    // takes whatever is not white as text.
    pic.SetBackColor(Rgb(255, 255, 255));
    pic.Cls();
    const PixelSize extent = pic.TextExtentPixels("Rho [Ohm*m]");
    EXPECT_GT(extent.Width, 30);
    EXPECT_GT(extent.Height, 8);
    pic.SetForeColor(Rgb(0, 0, 255));
    pic.Print("Rho [Ohm*m]");
    // Print moves the current position down by the height that TextExtentPixels measured, so
    // measuring and drawing must agree on the font.
    EXPECT_EQ(pic.CurrentY(), extent.Height);
    int inked = 0;
    for (int y = 0; y < extent.Height; ++y)
    {
        for (int x = 0; x < extent.Width; ++x)
        {
            inked += pic.Point(x, y) != Rgb(255, 255, 255) ? 1 : 0;
        }
    }
    // The limit is low because the exact number of inked pixels depends on the font and its
    // smoothing; 20 merely shows that glyphs were drawn.
    EXPECT_GT(inked, 20);
    pic.RotatedTextPixels(100, 55, "Depth", -13, 900, "Arial");
}

TEST(StatusBarTest, PanelsAreNumberedFromOneAndReportClicks)
{
    StatusBar bar;
    for (int i = 1; i <= 4; ++i)
    {
        bar.AddPanel({"P" + std::to_string(i), "tip", 1500, PanelBevel::Inset, false});
    }
    bar.resize(600, 30);
    bar.show();
    // A spy records what is emitted after its creation, so it has to exist before the click.
    QSignalSpy clicks(&bar, &StatusBar::PanelClick);
    QTest::mouseClick(bar.PanelWidget(3), Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    // The first index picks the emission, the second its argument, which is the panel's number
    // counted from one.
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 3);

    EXPECT_EQ(bar.PanelCount(), 4);
    EXPECT_EQ(bar.Text(2), "P2");
    // At 15 twips to the pixel, 1500 / 15 = 100.
    EXPECT_EQ(bar.PanelWidget(1)->width(), 100); // 1500 twips
    bar.SetBevel(2, PanelBevel::Raised);
    EXPECT_EQ(bar.Bevel(2), PanelBevel::Raised);
    EXPECT_EQ(bar.PanelWidget(2)->frameShadow(), QFrame::Raised);
    // Valid numbers run from 1 to 4 here; 5 lies just past the end and 0 just before the start,
    // and both must raise an error.
    EXPECT_THROW(bar.Text(5), RuntimeError);
    EXPECT_THROW(bar.SetText(0, "x"), RuntimeError);
}

// Panels whose width follows a longest expected text keep every panel in its place as their
// texts change, whether the bar has room for all or narrows them; a longer text is cut short.
TEST(StatusBarTest, PanelsWithALongestTextKeepTheOthersInPlaceAsTheirTextsChange)
{
    // At 15 twips to the pixel the four panels ask for about 94 pixels each, some 376 together:
    // 900 leaves room for them, 250 forces the bar to narrow them.
    for (const int width : {900, 250})
    {
        SCOPED_TRACE(width);
        StatusBar bar;
        bar.AddPanel({"START", "", 1411, PanelBevel::Raised, false});
        bar.AddPanel({"", "", 1411, PanelBevel::Inset, false});
        bar.AddPanel({"", "", 1411, PanelBevel::Inset, false});
        bar.AddPanel({"EXIT", "", 1411, PanelBevel::Raised, false});
        bar.SetLongestText(2, "Rho Iter. n.  99");
        bar.SetLongestText(3, "");
        bar.resize(width, 30);
        bar.show();
        const auto places = [&]
        {
            std::vector<QRect> rects;
            for (int i = 1; i <= bar.PanelCount(); ++i)
            {
                rects.push_back(bar.PanelWidget(i)->geometry());
            }
            return rects;
        };
        // Taken once, after the bar has its size and is shown; each later text is compared with
        // this same layout, so small shifts cannot add up unnoticed.
        const std::vector<QRect> before = places();
        for (const char* text :
             {"Rho Iter. n.  1", "Rho Iter. n.  12", "File: /a/much/longer/path/than/fits.CTL"})
        {
            bar.SetText(2, text);
            bar.SetText(3, text);
            EXPECT_EQ(places(), before) << text;
        }
        // The last text set was the long file path, so this asks whether that one was cut.
        EXPECT_TRUE(bar.Elided(3));
        if (width == 900)
        {
            // Just the wide bar can promise the full width of the longest text; in the narrow one
            // the panels may be smaller than that.
            EXPECT_GE(bar.PanelWidget(2)->width(),
                      bar.PanelWidget(2)->fontMetrics().horizontalAdvance("Rho Iter. n.  99"));
        }
    }
}

// A notice stays over the texts set after it until the user presses a key or a mouse
// button; then the last of those texts shows.
TEST(StatusBarTest, ANoticeStaysUntilTheUsersNextKeyOrClick)
{
    StatusBar bar;
    bar.AddPanel({"", "", 3000, PanelBevel::Inset, true});
    bar.resize(400, 30);
    bar.show();
    // Both rounds use the same bar, so the second also shows that a new notice can be set once the
    // first has been released.
    for (const bool key : {true, false})
    {
        SCOPED_TRACE(key ? "key" : "click");
        bar.SetText(1, "Reweighting");
        bar.SetNotice(1, "Inversion running");
        // Running the pending events here and below shows that ordinary event traffic does not
        // release the notice.
        QCoreApplication::processEvents();
        bar.SetText(1, "Smoothness");
        bar.SetText(1, "Occam Inversion");
        QCoreApplication::processEvents();
        // While the notice is held, Text gives the notice and not the text set last.
        EXPECT_EQ(bar.Text(1), "Inversion running");
        EXPECT_TRUE(bar.NoticeHeld());
        if (key)
        {
            QTest::keyClick(&bar, Qt::Key_A);
        }
        else
        {
            QTest::mouseClick(bar.PanelWidget(1), Qt::LeftButton);
        }
        EXPECT_FALSE(bar.NoticeHeld());
        // Of the texts set around the notice the last one wins: "Smoothness" was overwritten while
        // hidden and never comes up.
        EXPECT_EQ(bar.Text(1), "Occam Inversion");
        bar.SetText(1, "Save Iteration");
        EXPECT_EQ(bar.Text(1), "Save Iteration");
    }
}

TEST(IndexedToolBarTest, SeparatorsCountAsButtons)
{
    // The separator takes number 1, so the Open button is number 2, both when it is looked up and
    // when ButtonClick reports it.
    IndexedToolBar bar("bar");
    bar.AddSeparator();
    bar.AddButton({}, "Open");
    EXPECT_EQ(bar.ButtonCount(), 2);
    EXPECT_TRUE(bar.Button(1)->isSeparator());
    QSignalSpy clicks(&bar, &IndexedToolBar::ButtonClick);
    bar.Button(2)->trigger();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
}

TEST(MdiFrameTest, ListsChildrenWithTagAndCaption)
{
    MdiFrame frame;
    QMenu* windowMenu = frame.CreateWindowMenu("Window");
    auto* data = new QLabel("data");
    data->setWindowTitle("L1.bin");
    auto* viewer = new QLabel("viewer");
    viewer->setWindowTitle("3D");
    frame.AddChild(data, "array");
    frame.AddChild(viewer, "3D");
    frame.show();
    // The first child is activated explicitly, so the checks below do not depend on which window
    // the area activates by itself.
    frame.Area()->setActiveSubWindow(frame.Children()[0].Window);

    const auto children = frame.Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].Tag, "array");
    EXPECT_EQ(children[0].Caption, "L1.bin");
    EXPECT_EQ(children[1].Tag, "3D");
    EXPECT_EQ(frame.ActiveChild(), data);

    // The menu's entries are brought up to date on aboutToShow; emitting it by hand does that
    // without opening a popup, and it must be repeated after each change to the children.
    emit windowMenu->aboutToShow();
    ASSERT_EQ(windowMenu->actions().size(), 2);
    EXPECT_TRUE(windowMenu->actions()[0]->isChecked());
    windowMenu->actions()[1]->trigger();
    EXPECT_EQ(frame.ActiveChild(), viewer);

    // A hidden child is not offered.
    frame.Children()[0].Window->hide();
    emit windowMenu->aboutToShow();
    ASSERT_EQ(windowMenu->actions().size(), 1);
    // Numbers count the entries offered, not the children: the 3D window is the second child but
    // now gets 1. The ampersand makes the digit its shortcut key.
    EXPECT_EQ(windowMenu->actions()[0]->text(), "&1 3D");
}

TEST(QtServicesTest, AnArgumentWithBlanksArrivesWhole)
{
    TempFolder folder("process");
    QtProcessLauncher launcher;
    const std::string target = folder.File("a b.txt");
    EXPECT_EQ(launcher.RunAndWait({"touch", {target}, ""}, 10), 0);
    EXPECT_TRUE(fs::exists(target));
    // Were the argument split at its blank, touch would have created "a" in the folder instead of
    // "a b.txt".
    EXPECT_FALSE(fs::exists(folder.File("a")));
    // A program that cannot be started gives no value, which keeps it apart from any exit code.
    EXPECT_FALSE(launcher.RunAndWait({"/no/such/program", {}, ""}).has_value());

    const std::string detached = folder.File("c d.txt");
    ASSERT_TRUE(launcher.StartDetached({"touch", {detached}, folder.Path().string()}));
    // StartDetached does not wait for the program to end, so the file is polled for, at most 100
    // times 50 ms, or five seconds.
    for (int i = 0; i < 100 && !fs::exists(detached); ++i)
    {
        QTest::qWait(50);
    }
    EXPECT_TRUE(fs::exists(detached));
}

/// Answers the next modal box as soon as it is shown.
template <class Box, class Answer> void WhenShown(Answer answer)
{
    // A zero timer fires once an event loop runs, and that is the loop the modal call starts.
    // WhenShown must therefore come before the call that opens the box, once for each box.
    QTimer::singleShot(0,
                       [answer]
                       {
                           auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
                           // The cast gives null if no modal box is up or it is of another type;
                           // the assertion then leaves this lambda, not the whole test.
                           ASSERT_NE(box, nullptr);
                           answer(box);
                       });
}

TEST(QtServicesTest, PromptsGiveTheButtonPressedAndCancelGivesEmptyText)
{
    QtPrompts prompts;
    WhenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    // The last argument is the default button counted from one, so 2 means No here and Cancel in
    // the OkCancel box below.
    EXPECT_EQ(prompts.MessageBox("Syscal PRO format?", "Select BIN format", MessageButtons::YesNo,
                                 MessageIcon::Question, 2),
              MessageResult::No);
    WhenShown<QMessageBox>(
        [](QMessageBox* box)
        {
            // The cast brings both sides to the same pointer type, since defaultButton returns the
            // derived QPushButton.
            EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()),
                      box->button(QMessageBox::Cancel));
            box->defaultButton()->click();
        });
    EXPECT_EQ(prompts.MessageBox("Q", "T", MessageButtons::OkCancel, MessageIcon::None, 2),
              MessageResult::Cancel);

    WhenShown<QInputDialog>(
        [](QInputDialog* box)
        {
            // The preset reaches the box with its leading blank untouched.
            EXPECT_EQ(box->textValue(), " 1");
            box->setTextValue("2.5");
            box->accept();
        });
    EXPECT_EQ(prompts.InputBox("Electrodes XY Step", "SURFACE FILE", " 1"), "2.5");
    WhenShown<QInputDialog>([](QInputDialog* box) { box->reject(); });
    // Cancelling yields empty text, not the preset, so a caller cannot tell it from an emptied
    // field that was accepted.
    EXPECT_EQ(prompts.InputBox("Electrodes XY Step", "SURFACE FILE", " 1"), "");
}

TEST(QtServicesTest, ABoxAskedWhileTheSplashIsActiveOutlivesTheSplash)
{
    // The program's window with its splash in front, active, as at start-up.
    QWidget main;
    main.show();
    // The splash gets a timer from this factory, and the explicit Unload below plays the part of
    // its time running out.
    ManualTimers timers;
    auto* splash = new SplashWindow(timers.CreateTimer(), 3000, &main);
    splash->ShowCentred();
    QApplication::setActiveWindow(splash);
    ASSERT_EQ(QApplication::activeWindow(), splash);

    // The splash's time runs out while the question stands: the box stays and is answered.
    QtPrompts prompts;
    WhenShown<QInputDialog>(
        [&](QInputDialog* box)
        {
            // Qt deletes children along with their parent, so the box must hang on the main
            // window; as a child of the splash it would vanish with it.
            EXPECT_EQ(box->window()->parentWidget(), &main);
            // A QPointer turns null when its object is destroyed, so the test can ask whether the
            // box survived without touching a dead pointer.
            const QPointer<QInputDialog> kept = box;
            splash->Unload();
            // Deferred deletions are forced through now, so that the splash's removal takes effect
            // while the box is still open.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(kept.isNull());
            EXPECT_TRUE(kept->isVisible());
            kept->setTextValue("3");
            kept->accept();
        });
    EXPECT_EQ(prompts.InputBox("Distance between electrodes", "Spacing", " 3"), "3");
}

TEST(QtServicesTest, SaveDialogProposesThePresetWithCaselessFilters)
{
    TempFolder folder("save_dialog");
    QtFileDialogBackend dialogs;
    FileDialogRequest request;
    request.DialogKind = FileDialogRequest::Kind::Save;
    request.Title = "Export";
    request.Filters = {{"Binary IRIS Files [BIN]", "*.BIN"}, {"All Files", "*.*"}};
    request.FilterIndex = 7; // beyond the list: the last entry
    request.PresetName = folder.File("L 1_m.bin");
    WhenShown<QFileDialog>(
        [](QFileDialog* box)
        {
            EXPECT_EQ(box->windowTitle(), "Export");
            // The pattern gains a lower-case twin, so that files match in either case, and "*.*"
            // becomes "*", which also takes names without a dot.
            EXPECT_EQ(box->nameFilters(),
                      (QStringList{"Binary IRIS Files [BIN] (*.BIN *.bin)", "All Files (*)"}));
            EXPECT_EQ(box->selectedNameFilter(), "All Files (*)");
            // The dialog's own accept checks the name as pressing Save does.
            QMetaObject::invokeMethod(box, "accept");
        });
    const FileDialogResult result = dialogs.Show(request);
    ASSERT_TRUE(result.Accepted);
    EXPECT_EQ(result.Paths, (std::vector<std::string>{folder.File("L 1_m.bin")}));
    // The index 7 was brought down to the last of two filters, and the result reports the one in
    // use, again counted from one.
    EXPECT_EQ(result.FilterIndex, 2);

    WhenShown<QFileDialog>([](QFileDialog* box) { box->reject(); });
    EXPECT_FALSE(dialogs.Show(request).Accepted);
}

TEST(QtServicesTest, TimersTickAndThePumpRunsPendingWork)
{
    QtTimerFactory timers;
    auto timer = timers.CreateTimer();
    int ticks = 0;
    timer->SetTick([&] { ++ticks; });
    timer->SetInterval(5);
    timer->SetEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
    timer->SetEnabled(false);
    // Ticks run on this thread's event loop, so the count cannot change between stopping and this
    // copy; the 30 ms wait then spans six intervals of 5 ms.
    const int stopped = ticks;
    QTest::qWait(30);
    EXPECT_EQ(ticks, stopped);

    InstallQtHooks();
    bool ran = false;
    // The timer's callback needs a turn of the event loop, and PumpMessages is what provides it
    // here.
    QTimer::singleShot(0, [&] { ran = true; });
    PumpMessages();
    EXPECT_TRUE(ran);
    // The hooks are set through free functions and would outlast this test, so empty ones are set
    // for those that follow.
    SetMessagePump({});
    SetBusyPointerHandler({});
    SetLeftButtonQuery({});
}

// Waits up to five seconds for `flag`, off the window's thread.
bool WaitFor(const std::atomic<bool>& flag)
{
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!flag && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The flag is read once more, so one set right at the deadline still counts.
    return flag;
}

TEST(OffTheLoopTest, TheWindowsLoopRunsWhileTheWorkRunsAndItsPromptsAreShownThere)
{
    // A prompt that says on which thread it was shown.
    class ThreadPrompts : public ScriptedPrompts
    {
    public:
        MessageResult MessageBox(const std::string& text, const std::string& title,
                                 MessageButtons buttons, MessageIcon icon,
                                 int defaultButton) override
        {
            // Notes the calling thread first, then leaves the answer to the scripted base class.
            onWindowThread = QThread::currentThread() == qApp->thread();
            return ScriptedPrompts::MessageBox(text, title, buttons, icon, defaultButton);
        }
        bool onWindowThread = false;
    } shown;
    shown.AnswerMessage(MessageResult::No);

    // Atomic because the window's thread sets it while the work polls it; the plain variables
    // below are read after RunOffTheLoop has returned.
    std::atomic<bool> ticked{false};
    QTimer::singleShot(10, [&] { ticked = true; });
    bool workOffTheWindowThread = false;
    bool tickedDuringWork = false;
    // Starts as Ok, so that the No at the end can only come from the scripted prompt.
    MessageResult answer = MessageResult::Ok;
    WindowThreadPrompts prompts(shown);
    RunOffTheLoop(
        [&]
        {
            workOffTheWindowThread = QThread::currentThread() != qApp->thread();
            // The timer can fire only if the window's loop keeps turning; with that loop blocked,
            // this wait would end after five seconds with false.
            tickedDuringWork = WaitFor(ticked);
            answer = prompts.MessageBox("Go on?", "Reading", MessageButtons::YesNo);
        });
    EXPECT_TRUE(workOffTheWindowThread);
    EXPECT_TRUE(tickedDuringWork);
    EXPECT_TRUE(shown.onWindowThread);
    EXPECT_EQ(answer, MessageResult::No);
    ASSERT_EQ(shown.History().size(), 1u);
    EXPECT_EQ(shown.History()[0].text, "Go on?");
}

TEST(OffTheLoopTest, AFailureReachesTheCallerAndAWorkStartedMeanwhileRunsInPlace)
{
    // The error is raised inside the work, yet it must come out of the RunOffTheLoop call itself,
    // with its type kept.
    EXPECT_THROW(RunOffTheLoop([] { Raise(ErrorKind::InvalidArgument, "cut record"); }),
                 RuntimeError);

    // A call the loop runs during the work starts a second work: it runs on the window's
    // thread, as a plain call.
    std::atomic<bool> innerRan{false};
    bool innerOnWindowThread = false;
    QTimer::singleShot(0,
                       [&]
                       {
                           RunOffTheLoop(
                               [&]
                               {
                                   innerOnWindowThread = QThread::currentThread() == qApp->thread();
                                   innerRan = true;
                               });
                       });
    bool innerRanDuringWork = false;
    // The outer work stays open until the inner one has run. If the inner one were queued behind
    // it instead, the wait would run out and give false.
    RunOffTheLoop([&] { innerRanDuringWork = WaitFor(innerRan); });
    EXPECT_TRUE(innerRanDuringWork);
    EXPECT_TRUE(innerOnWindowThread);

    // And once it has ended, the next work runs off the loop again.
    bool off = false;
    RunOffTheLoop([&] { off = QThread::currentThread() != qApp->thread(); });
    EXPECT_TRUE(off);
}

TEST(OffTheLoopTest, EscapeStopsAWorkTheUserMayStopAndOtherInputGoes)
{
    QWidget window;
    auto* button = new QPushButton("Go", &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    std::atomic<bool> stop{false};
    int progressCalls = 0;
    // The click goes first because Escape ends the work; sent afterwards, it could arrive when
    // input is accepted again.
    QTimer::singleShot(100,
                       [&]
                       {
                           QTest::mouseClick(button, Qt::LeftButton);
                           QTest::keyClick(&window, Qt::Key_Escape);
                       });
    bool stoppedDuringWork = false;
    // Escape calls the second function, which sets the flag the work is polling; the work is not
    // broken off but ends by itself.
    RunOffTheLoop([&] { stoppedDuringWork = WaitFor(stop); }, [&] { stop = true; },
                  [&] { ++progressCalls; }, 20);
    EXPECT_TRUE(stoppedDuringWork);
    EXPECT_GT(progressCalls, 0);
    // The click during the work was dropped, not kept for later.
    QTest::qWait(50);
    EXPECT_EQ(clicks, 0);
    // A click after the work counts again, which also proves that the zero above was not due to a
    // dead connection.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace resivo
