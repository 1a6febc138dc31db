/*
 * Drives the marine window SysMar the way a user does and checks what comes of it: label texts,
 * analysis state, marker colours, painted pixels and written files. MarineWindow builds the window
 * on scripted prompts and file dialogs, so answers are queued before the command that asks for
 * them, and the questions put are read back from the prompts' history. Data come from fixture
 * files through the read commands or straight from TwentyData. Some tests call the window's slots
 * directly, while others go through User, which sends mouse and key events to whichever widget
 * lies under the pointer.
 */
#include "import/SyscalBinReader.h"
#include "marine/MarineAnalysis.h"
#include "marine/ScalaColori3D.h"
#include "marine/ui/SysMar.h"
#include "platform/FileDialog.h"
#include "platform/ui/QtServices.h"
#include "support/Samples.h"
#include "support/ScopedEnvironment.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace resivo
{
namespace
{

// One constant time for the windows of these tests, so that nothing they take from the clock
// changes from run to run.
const FixedClock kClock({2026, 12, 14, 9, 5, 7});

// Twenty data each 5 m east and 1 m north of the last, Rho 10 x channel, analysed and drawn
// as a read draws them.
void TwentyData(SysMar& window)
{
    // Fills the state directly, without a file. The steps after the loop depend on their order:
    // the data are analysed, then scaled, then drawn.
    MarineState& st = window.State();
    st.PosizioniUTM = true;
    // The bounds are 1 to 20, so data are counted from one here as in the markers and in the
    // extreme boxes.
    st.Dati.Redim(1, 20);
    st.NumDati = 20;
    st.NumCanali = 10;
    for (int i = 1; i <= 20; ++i)
    {
        DatoMisura& d = st.Dati[i];
        // Datum 1 lies at 500005 east, 5000001 north and datum 20 at 500100, 5000020, so the track
        // climbs gently from left to right when seen from above.
        d.UTMx = 500000.0 + 5.0 * i;
        d.UTMy = 5000000.0 + i;
        d.NumeroFile = 1;
        for (int k = 1; k <= kMarineChannels; ++k)
        {
            d.RhoCanale[k] = 10.0f * k;
        }
    }
    // The analysis comes first because the colour scale on the next line takes MinDati and
    // MaxDati, which this function does not set itself.
    AnalisiFile(st, window.Scene());
    ImpostaScalaColori(st, st.MinDati, st.MaxDati);
    window.Scene().CreaFourArray();
    window.Scene().DisegnaImmagineQ();
    window.AggiornaVista();
    // Delivers the pending layout and paint events, so that a test can measure markers or grab
    // pixels straight away.
    QApplication::processEvents();
}

// The user's pointer and keyboard on the window. A point on the screen reaches the widget of
// the window that lies under it there, as the windowing system delivers it; moves without a
// button go through the cursor itself.
struct User
{
    // A reference, not owned: the window has to outlive its User, which is why MarineWindow
    // declares the window before the user.
    SysMar& window;

    std::pair<QWidget*, QPoint> Under(QPoint screen) const
    {
        // childAt gives null where no child widget covers the point; the window itself then
        // receives the event. The point is returned in the coordinates of the chosen widget, as
        // QTest expects it.
        QWidget* target = window.childAt(window.mapFromGlobal(screen));
        if (target == nullptr)
        {
            target = &window;
        }
        return {target, target->mapFromGlobal(screen)};
    }
    static QPoint OnScreen(const QWidget* widget, QPoint at) { return widget->mapToGlobal(at); }
    QPoint OnPicture(QPoint at) const { return OnScreen(window.CoordPic, at); }
    static QPoint Centre(const QWidget* widget)
    {
        return OnScreen(widget, widget->rect().center());
    }
    void MoveTo(QPoint screen) const
    {
        const auto [target, at] = Under(screen);
        QTest::mouseMove(target, at);
    }
    void ClickAt(QPoint screen) const
    {
        // The move may show or hide a frame, such as the View frame in the picture's corner. The
        // widget is therefore looked up again after it, and the click lands on what is there by
        // then.
        MoveTo(screen);
        const auto [target, at] = Under(screen);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }
    // Press, release, the double click, release: what a widget receives of a double click.
    void DoubleClickAt(QPoint screen) const
    {
        MoveTo(screen);
        // Looked up once after the move and kept for the whole sequence, so that each event of the
        // double click reaches the same widget even if the first click changes the window.
        const auto [target, at] = Under(screen);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QTest::mouseDClick(target, Qt::LeftButton, {}, at);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    }
    // An item of a menu of the menu bar, or an item of the bar itself.
    void Choose(QAction* item, QMenu* menu = nullptr) const
    {
        QMenuBar* bar = window.menuBar();
        // With a menu given, this click falls on the menu's title and opens it; without one, it
        // falls on the item's own place in the bar and is the whole choice.
        ClickAt(OnScreen(bar, bar->actionGeometry(menu ? menu->menuAction() : item).center()));
        if (menu != nullptr)
        {
            // A failed ASSERT leaves this helper, not the test that called it: the test is marked
            // as failed but carries on with the line after Choose.
            ASSERT_TRUE(menu->isVisible());
            // An open menu is a popup window of its own, which childAt on the main window does not
            // find, so the click goes to the menu directly, in its own coordinates.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        }
        QApplication::processEvents();
    }
    // A click into a box, its text replaced by `text`, then Enter.
    void TypeInto(QWidget* box, const QString& text) const
    {
        ClickAt(Centre(box));
        // The keys go to the widget that really holds the focus after the click. If the box is
        // hidden or covered, the click lands elsewhere and the check below stops the typing.
        QWidget* focus = window.focusWidget();
        ASSERT_EQ(focus, box);
        // Ctrl+A selects the old text, so the first character typed replaces it. Without it the
        // new text would be added to what the box already holds.
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, text);
        QTest::keyClick(focus, Qt::Key_Return);
    }
    // The pointer into the picture's top-right corner, where the View frame shows.
    void ShowViewFrame() const { MoveTo(OnPicture(QPoint(window.CoordPic->width() - 40, 40))); }
};

// The window together with its scripted surroundings. Members are built in the order declared and
// destroyed in reverse, so the prompts and dialogs, which the window is given, exist before it and
// are still there while it is destroyed.
struct MarineWindow
{
    ScriptedPrompts prompts;
    ScriptedFileDialog dialogs;
    SysMar window{prompts, dialogs, kClock};
    User user{window};

    MarineWindow()
    {
        // The window must be shown and its events handled before a test measures it, since widget
        // positions are settled by the layout.
        window.show();
        QApplication::processEvents();
    }

    // Reads the two three-data fixtures in decimal degrees.
    void ReadSixData()
    {
        // Follows the order of a user: open the file frame, choose the folder, select the files in
        // it, set the coordinate format, convert. The format has to be set before the conversion
        // that applies it.
        window.LoadFiles_Click();
        window.ShowFolder(QString::fromStdString(test::FixturePath("marine-bin").string()));
        window.SelectFiles({"three_data_a.bin", "three_data_b.bin"});
        window.LatLonCmbx->setCurrentIndex(2);
        window.ConvertAsciiCmd_Click();
        QApplication::processEvents();
    }

    // The qualified name is needed: inside the struct the plain name finds this member, which
    // takes no argument.
    void TwentyData() { resivo::TwentyData(window); }

    // The centre of a marker in the picture.
    QPoint At(Pool pool, int index) const
    {
        // The result is in the picture's own coordinates, fit for events sent straight to
        // CoordPic; User needs it passed through OnPicture first. The index counts from one.
        return window.CoordPic->MarkerRect(pool, index).center();
    }
};

TEST(MarineUiTest, StartsWithItsCaptionsMenusAndLayout)
{
    MarineWindow w;
    SysMar& s = w.window;
    EXPECT_EQ(s.windowTitle(), "Resivo - SysMar Data Pre-Process");
    QStringList menus;
    for (QAction* a : s.menuBar()->actions())
    {
        menus << a->text();
    }
    EXPECT_EQ(menus, (QStringList{"&File", "Operation", "Image", "?"}));
    EXPECT_EQ(s.LatLonCmbx->currentText(), "DDMM:MMM");
    EXPECT_EQ(s.InfoLbl->text(), "WGS 84 - UTM 32");
    EXPECT_TRUE(s.InfoLbl->isHidden());
    // The same command shows the label and hides it again, so two calls lead back to the state at
    // the start.
    s.SHInfoLabel_Click();
    EXPECT_FALSE(s.InfoLbl->isHidden());
    s.SHInfoLabel_Click();
    EXPECT_TRUE(s.InfoLbl->isHidden());
    EXPECT_TRUE(s.FrameFileIn->isHidden());
    EXPECT_TRUE(s.FrameFileOut->isHidden());
    EXPECT_TRUE(s.FrameExtrema->isHidden());
    // The picture takes the full width of 972 and leaves 49 of the 659 pixels of height free below
    // it: 659 - 610 = 49.
    EXPECT_EQ(s.centralWidget()->size(), QSize(972, 659));
    EXPECT_EQ(s.Layout().PixelXMax, 972);
    EXPECT_EQ(s.Layout().PixelYMax, 610);
    EXPECT_EQ(s.CoordPic->geometry(), QRect(0, 0, 972, 610));
    EXPECT_EQ(s.Frame1->geometry().top(), 49);
}

TEST(MarineUiTest, ExitEndsTheProgramsEventLoop)
{
    MarineWindow w;
    // The zero timer fires once exec() is running, since triggering Exit earlier would find no
    // event loop to end. If Exit did not end the loop, exec() would not return and the test would
    // hang rather than fail.
    QTimer::singleShot(0, w.window.Exit, &QAction::trigger);
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST(MarineUiTest, ReadFileThenSaveABinaryFileThatResivoOpens)
{
    MarineWindow w;
    SysMar& s = w.window;
    w.ReadSixData();
    EXPECT_EQ(s.Donelbl->text(), "Read  6 meas.");
    EXPECT_TRUE(s.FrameFileIn->isHidden());
    EXPECT_EQ(s.E1Txt->text(), "1");
    // The read fills the second box with a leading blank, so the text differs from the "6" typed
    // further down.
    EXPECT_EQ(s.E2txt->text(), " 6");
    EXPECT_EQ(s.PrimoLbl->text(), "Extreme 1");
    EXPECT_EQ(s.SecondoLbl->text(), "Extreme 2");
    EXPECT_TRUE(w.prompts.History().empty());

    s.SaveFileOut_Click();
    EXPECT_FALSE(s.FrameFileOut->isHidden());
    EXPECT_TRUE(s.BinChk->isChecked());
    EXPECT_FALSE(s.TxtChk->isChecked());
    EXPECT_FALSE(s.EchoZChk->isChecked());
    QApplication::processEvents();
    test::SavePng(s, "pelagix-read.png");

    test::TempFolder folder;
    // The boxes already hold the first and last datum after the read. Setting the text alone is
    // not an entry, so ExtremeEntered is called for each box, and the two entries bring
    // StatoSelezione to 2.
    s.E1Txt->setText("1");
    s.ExtremeEntered(s.E1Txt);
    s.E2txt->setText("6");
    s.ExtremeEntered(s.E2txt);
    EXPECT_EQ(s.State().StatoSelezione, 2);
    EXPECT_EQ(s.PrimoLbl->text().left(14), "File.1 Data. 1");
    s.FileOutTxt->setText(QString::fromStdString(folder.File("root")));
    // Both answers are queued beforehand because the save command asks its questions while it
    // runs.
    w.prompts.AnswerInput("0");
    w.prompts.AnswerInput("0");
    s.SaveOutCmd_Click();
    EXPECT_TRUE(s.FrameFileOut->isHidden());
    // Six data of ten channels make 60 records of 280 bytes, 16800 in all, and with the 1029 bytes
    // ahead of them the file has 17829 bytes.
    EXPECT_EQ(std::filesystem::file_size(folder.File("root.bin")), 1029u + 60u * 280u);

    // The cable's 2 m dipoles lie on the 1 m grid written, which is offered and taken.
    DataSet ds(0);
    ds.FileDati = folder.File("root.bin");
    ScriptedPrompts spacing;
    ASSERT_EQ(LeggiSyscalPro3(ds, spacing).Status, LoadStatus::Loaded);
    EXPECT_EQ(spacing.History().at(0).defaultText, " 1");
    EXPECT_EQ(ds.NumMisure, 60);
}

TEST(MarineUiTest, NothingReadKeepsTheDataAndTheFrame)
{
    MarineWindow w;
    SysMar& s = w.window;
    w.ReadSixData();
    // A second read on top of six data already loaded, from a file that yields none. The old data
    // must survive, and the frame stays open for another choice.
    s.LoadFiles_Click();
    s.SelectFiles({"no_position.bin"});
    QApplication::processEvents();
    test::SavePng(s, "pelagix-file-in.png");
    s.ConvertAsciiCmd_Click();
    // Guards the next line, since back() on an empty history is undefined.
    ASSERT_FALSE(w.prompts.History().empty());
    EXPECT_NE(w.prompts.History().back().text.find("No data read"), std::string::npos);
    EXPECT_EQ(s.State().NumDati, 6);
    EXPECT_FALSE(s.FrameFileIn->isHidden());
}

TEST(MarineUiTest, GpsDialogCancelledLoadsNothing)
{
    MarineWindow w;
    // The cancelled answer is set before the command opens its dialog. One request in the list
    // shows that the dialog was opened and not asked a second time.
    w.dialogs.Cancel();
    w.window.LoadGPS_Click();
    ASSERT_EQ(w.dialogs.Requests().size(), 1u);
    EXPECT_EQ(w.dialogs.Requests()[0].Title, "Select GPS file (Lat, Lon, Depth)");
    EXPECT_EQ(w.window.State().NumGPS, 0);
}

TEST(MarineUiTest, MainRoadFromTimedDataThroughGpsAndCableToResivo)
{
    MarineWindow w;
    SysMar& s = w.window;
    test::TempFolder folder;
    // Fixes every ten seconds from 10:00:00, latitude 45.0, 45.1, ... in decimal degrees.
    std::string fixes = "Date Time N Lon Lat Depth\r\n";
    for (int k = 0; k < 8; ++k)
    {
        // k / 6 is the minute and k % 6 the tens of seconds: k = 5 gives 10:00:50, and k = 7 gives
        // 10:01:10 with latitude 45.7.
        fixes += "14/06/2021 10:0" + std::to_string(k / 6) + ":" + std::to_string(k % 6) + "0 " +
                 std::to_string(k + 1) + " 9.1 45." + std::to_string(k) + " 12\r\n";
    }
    const std::string gps = folder.Write("track.txt", fixes);

    s.LoadFiles_Click();
    s.ShowFolder(QString::fromStdString(test::FixturePath("marine-bin").string()));
    s.SelectFiles({"timed_6_data.bin"});
    s.LatLonCmbx->setCurrentIndex(2);
    s.ConvertAsciiCmd_Click();
    // Each stage builds on the one before: the timed data are read, the track is loaded, and then
    // the two are linked by time. A failed count stops the test here, before later checks could
    // mislead.
    ASSERT_EQ(s.State().NumDati, 6);
    w.dialogs.Choose({gps});
    s.LoadGPS_Click();
    ASSERT_EQ(s.State().NumGPS, 8);
    s.LinkToGPST_Click();
    // Latitude grows by 0.1 degree in ten seconds, so 45.02 belongs to a datum two seconds after
    // the first fix. It lies between two fixes and shows that the link interpolates instead of
    // taking the nearest one.
    EXPECT_NEAR(s.State().Dati[1].Latitudine, 45.02, 1e-9);

    // The cable has a position every 5 m, current electrodes at 0 and 5, then eleven potential
    // electrodes from 10 to 60, whose neighbouring pairs make ten channels.
    w.prompts.AnswerInput(
        "C1 0 C2 5 E1 10 E2 15 E3 20 E4 25 E5 30 E6 35 E7 40 E8 45 E9 50 E10 55 E11 60");
    s.CableConf_Click();
    // For channel 1 the electrodes lie at 0, 5, 10 and 15: 1/10 - 1/5 - 1/15 + 1/10 = -1/15, and 2
    // pi divided by that is -30 pi, or -94.248. The sign is part of the result.
    EXPECT_NEAR(s.State().FattoreK[1], -94.248f, 1e-3f);

    s.E1Txt->setText("1");
    s.ExtremeEntered(s.E1Txt);
    s.E2txt->setText("6");
    s.ExtremeEntered(s.E2txt);
    s.SaveFileOut_Click();
    s.FileOutTxt->setText(QString::fromStdString(folder.File("root")));
    w.prompts.AnswerInput("0");
    w.prompts.AnswerInput("0");
    s.SaveOutCmd_Click();
    EXPECT_TRUE(s.FrameFileOut->isHidden());
    ASSERT_TRUE(std::filesystem::exists(folder.File("root.bin")));
    EXPECT_EQ(std::filesystem::file_size(folder.File("root.bin")), 1029u + 60u * 280u);
    DataSet ds(0);
    ds.FileDati = folder.File("root.bin");
    ScriptedPrompts spacing;
    // The spacing is answered with 5, the electrode distance of the cable set above, where the
    // earlier test takes the default offered.
    spacing.AnswerInput("5");
    ASSERT_EQ(LeggiSyscalPro3(ds, spacing).Status, LoadStatus::Loaded);
    EXPECT_EQ(ds.NumMisure, 60);
}

TEST(MarineUiTest, BadInputLeavesTheWindowUsable)
{
    MarineWindow w;
    SysMar& s = w.window;
    w.ReadSixData();
    // Text that is no number, a number below the first datum, one too large for a double, and one
    // just past the six data read. Each must leave the selection empty.
    for (const char* text : {"abc", "0", "1e400", "7"})
    {
        s.E1Txt->setText(text);
        s.ExtremeEntered(s.E1Txt);
        EXPECT_EQ(s.State().StatoSelezione, 0) << text;
    }
    // Set by hand, so that the link command can be tried with the external track marked as shown
    // but without the two connections it asks for.
    s.State().MostraGPS2 = true;
    s.LinkToGPSP_Click();
    EXPECT_EQ(w.prompts.History().back().text,
              "You must define two connection before link data and gps");
    // Squeezes the window as far as it will go. The layout has to come through that and follow the
    // next size correctly.
    s.resize(1, 1);
    QApplication::processEvents();
    s.resize(600, 400);
    QApplication::processEvents();
    EXPECT_EQ(s.Layout().PixelXMax, 600);
    // Saving without a selection ends in a message, and the data read stay as they were.
    s.E1Txt->clear();
    s.SaveOutCmd_Click();
    EXPECT_EQ(w.prompts.History().back().text, "No points selected");
    EXPECT_EQ(s.State().NumDati, 6);
}

TEST(MarineUiTest, ZoneAndCableCommandsReachTheirQuestions)
{
    MarineWindow w;
    SysMar& s = w.window;
    w.ReadSixData();
    // Taken before the command, to compare with the positions after the cancelled question.
    const CablePositions cable = s.State().PosizioniCavo;
    w.prompts.CancelInput();
    s.CableConf_Click();
    EXPECT_EQ(w.prompts.History().back().text, "Set String");
    EXPECT_EQ(s.State().PosizioniCavo, cable);

    w.prompts.AnswerInput("33");
    s.SetUtmZone_Click();
    EXPECT_EQ(w.prompts.History().back().text, "UTM Zone n. ");
    EXPECT_EQ(s.State().ZonaUTM, 33);
    EXPECT_EQ(s.InfoLbl->text(), "WGS 84 - UTM 33");
    // Cancelling must keep the zone set just before, 33, and not fall back to the 32 the window
    // starts with.
    w.prompts.CancelInput();
    s.SetUtmZone_Click();
    EXPECT_EQ(s.State().ZonaUTM, 33);
}

} // namespace
} // namespace resivo

namespace resivo
{
namespace
{

TEST(MarineUiTest, ViewFramePanelsAndImageMenu)
{
    MarineWindow w;
    SysMar& s = w.window;
    QStringList items;
    for (QAction* a : s.ImageMenu->actions())
    {
        items << a->text();
    }
    EXPECT_EQ(items, (QStringList{"Show/Hide Colour Scale", "Set Colour Scale Range",
                                  "Show/Hide Nord Arrow", "Show/Hide 2nd GPS",
                                  "Show/Hide Depth Profile", "Show/Hide Floating Electrodes",
                                  "Show/Hide Translation Panel", "Show/Hide Info Label"}));
    EXPECT_EQ(s.ThetaChk->text(), QString::fromUtf8("θ"));
    EXPECT_EQ(s.GammaChk->text(), QString::fromUtf8("γ"));
    EXPECT_EQ(s.PhiChk->text(), QString::fromUtf8("φ"));
    EXPECT_TRUE(s.ResCmd->isHidden());
    EXPECT_TRUE(s.Oopt->isChecked());
    EXPECT_EQ(s.Thetatxt->text(), "90");
    EXPECT_EQ(s.TnordTxt->toolTip(), "Data: North Translation [m]");
    EXPECT_EQ(s.TestTxt->toolTip(), "Data: East Translation [m]");
    EXPECT_EQ(s.FrameView->geometry().topRight(), QPoint(971, 0));
    // QRect::right() is the last column inside the rectangle, x + width - 1, hence the + 1: the
    // two frames touch without gap or overlap.
    EXPECT_EQ(s.FrameDataMove->geometry().right() + 1, s.FrameView->x());
    EXPECT_TRUE(s.FrameDataMove->isHidden());
    // One command shows both translation frames, the one for the data and the one for the depths.
    s.SHtranslation_Click();
    EXPECT_FALSE(s.FrameDataMove->isHidden());
    EXPECT_FALSE(s.FrameDepthMove->isHidden());

    w.TwentyData();
    const User& u = w.user;
    // The pointer anywhere in the top-right corner shows the View frame, also where the
    // outline marking that corner lies over the picture; over the frame it stays, elsewhere
    // over the picture it goes.
    const QPoint corner = s.FrameView->geometry().topLeft();
    for (const QPoint at : {corner + QPoint(20, 20), corner + QPoint(150, 100),
                            QPoint(s.CoordPic->width() - 3, s.FrameView->height() - 5)})
    {
        // Moves the pointer out of the corner first, so that each point is tried with the frame
        // hidden and has to bring it up by itself.
        u.MoveTo(u.OnPicture(QPoint(100, 400)));
        ASSERT_TRUE(s.FrameView->isHidden());
        // The picture must receive the move, because an outline widget catching it in its place
        // would keep the frame from showing.
        EXPECT_EQ(u.Under(u.OnPicture(at)).first, s.CoordPic) << at.x() << "," << at.y();
        u.MoveTo(u.OnPicture(at));
        EXPECT_TRUE(s.FrameView->isVisible()) << at.x() << "," << at.y();
    }
    // On one of the frame's own buttons the pointer is no longer over the picture, and that must
    // not count as leaving the corner.
    u.MoveTo(u.Centre(s.TopViewCmd));
    EXPECT_TRUE(s.FrameView->isVisible());
    QApplication::processEvents();
    test::SavePng(s, "pelagix-view-frame.png");
    u.MoveTo(u.OnPicture(QPoint(500, 300)));
    EXPECT_TRUE(s.FrameView->isHidden());

    // Each click adds 0.1 to the east translation, so ten of them give 1.0.
    for (int i = 0; i < 10; ++i)
    {
        u.ClickAt(u.Centre(s.EpCmd));
    }
    EXPECT_EQ(s.TestTxt->text(), "1.0");
    // 12.34 and one more step of 0.1 make 12.44, which the box shows with one decimal as 12.4.
    u.TypeInto(s.TestTxt, "12.34");
    u.ClickAt(u.Centre(s.EpCmd));
    EXPECT_EQ(s.TestTxt->text(), "12.4");

    // The pointer has been away from the corner, so the frame is hidden, and its boxes could not
    // be clicked without this move.
    u.ShowViewFrame();
    // Entries out of range are brought to the nearest limit rather than refused: -200 becomes
    // -180, and a zoom of 50 becomes 10.
    u.TypeInto(s.Phitxt, "-200");
    EXPECT_EQ(s.Phitxt->text(), "-180.");
    u.TypeInto(s.Zoomtxt, "50");
    EXPECT_EQ(s.Zoomtxt->text(), "10.");
    // Puts the zoom back to 1, so the click that follows starts from a known value.
    u.ClickAt(u.Centre(s.TopViewCmd));
    EXPECT_EQ(s.Zoomtxt->text(), "1.");
    u.ClickAt(u.Centre(s.MaxZoomcmd));
    EXPECT_EQ(s.Zoomtxt->text(), "1.26");
}

TEST(MarineUiTest, ReadFileShowsTheViewsAnglesAndZoomInItsBoxes)
{
    MarineWindow w;
    SysMar& s = w.window;
    const User& u = w.user;
    w.ReadSixData();
    u.ShowViewFrame();
    // One degree for each click, from 90 to 93. The view is moved away from its defaults so that
    // the read below has something to reset.
    for (int i = 0; i < 3; ++i)
    {
        u.ClickAt(u.Centre(s.RightThetacmd));
    }
    u.TypeInto(s.Zoomtxt, "3");
    EXPECT_EQ(s.Thetatxt->text(), "93.");
    EXPECT_EQ(s.Zoomtxt->text(), "3.");

    // The files and the format chosen in the first read are still set in the frame, so converting
    // again needs no new choice.
    u.Choose(s.LoadFiles, s.FileMenu);
    ASSERT_TRUE(s.FrameFileIn->isVisible());
    u.ClickAt(u.Centre(s.ConvertAsciiCmd));
    EXPECT_TRUE(s.FrameFileIn->isHidden());
    // The state holds radians while the box shows degrees. The comparison is exact and so depends
    // on pi being written with these digits; a longer pi gives another double.
    EXPECT_EQ(s.State().Theta, 3.14159265358979 / 2.0);
    EXPECT_EQ(s.State().Zoom, 1.0);
    u.ShowViewFrame();
    // The texts are compared literally: values stepped or typed end in a point, like "93.", while
    // those put back by a read do not.
    EXPECT_EQ(s.Thetatxt->text(), "90");
    EXPECT_EQ(s.GammaTxt->text(), "0");
    EXPECT_EQ(s.Phitxt->text(), "0");
    EXPECT_EQ(s.Zoomtxt->text(), "1");
}

TEST(MarineUiTest, ACutBinaryFileOpensWithItsWholeRecords)
{
    MarineWindow w;
    SysMar& s = w.window;
    const User& u = w.user;
    test::TempFolder folder;
    std::ifstream in(test::FixturePath("marine-bin") / "three_data_a.bin", std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), {}};
    // Taking 100 bytes off the end leaves 180 bytes of the last 280-byte record, the number that
    // the message and the label report.
    folder.Write("cut.bin", whole.substr(0, whole.size() - 100));

    u.Choose(s.LoadFiles, s.FileMenu);
    s.ShowFolder(QString::fromStdString(folder.Path().string()));
    ASSERT_EQ(s.File1->count(), 1);
    // Item rectangles are relative to the list's viewport, not to the list widget, so the point
    // has to be mapped from the viewport.
    u.ClickAt(u.OnScreen(s.File1->viewport(), s.File1->visualItemRect(s.File1->item(0)).center()));
    ASSERT_TRUE(s.File1->item(0)->isSelected());
    // The fixture's fixes are decimal degrees.
    s.LatLonCmbx->setCurrentIndex(2);
    u.ClickAt(u.Centre(s.ConvertAsciiCmd));
    // All three data are still there, because the last one loses a single record and not the whole
    // datum.
    EXPECT_EQ(s.State().NumDati, 3);
    ASSERT_EQ(w.prompts.History().size(), 1u);
    EXPECT_EQ(w.prompts.History()[0].text, "Cut short: " + folder.File("cut.bin") +
                                               ": the last 180 bytes make no whole record and "
                                               "were left");
    // Opening the frame again must still show the result of the last read, with the number of
    // bytes left out.
    u.Choose(s.LoadFiles, s.FileMenu);
    EXPECT_EQ(s.Donelbl->text(), "Read  3 meas. (180 bytes left)");
    EXPECT_TRUE(s.Donelbl->isVisible());
}

TEST(MarineUiTest, EnterInTheExtremeBoxesRecoloursTheMarkers)
{
    MarineWindow w;
    SysMar& s = w.window;
    const User& u = w.user;
    w.TwentyData();
    Scena3D& scene = s.Scene();
    // Red as the picture shows it: some pixel of the marker's glyph.
    const auto shownRed = [&](int index)
    {
        // Grabbing paints the picture anew, so this tests what is drawn and not just the colour
        // stored in the marker.
        const QImage shown = s.CoordPic->grab().toImage();
        const QRect box = s.CoordPic->MarkerRect(Pool::ptlbl, index);
        // bottom() and right() of a QRect lie inside it, hence <= in both loops.
        for (int y = box.top(); y <= box.bottom(); ++y)
        {
            for (int x = box.left(); x <= box.right(); ++x)
            {
                const QColor c = shown.pixelColor(x, y);
                // The limits are loose because the edges of a glyph may be blended with the
                // background.
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                {
                    return true;
                }
            }
        }
        return false;
    };
    // The command opens the frame with the extreme boxes, which must be visible for TypeInto to
    // click into them.
    u.Choose(s.SelFirst, s.OperationMenu);
    ASSERT_TRUE(s.FrameExtrema->isVisible());
    u.TypeInto(s.E1Txt, "2");
    // In a marker's ForeColor, 255 is painted as red and 0 as black.
    EXPECT_EQ(scene.ptlbl.Elementi[2].ForeColor, 255);
    EXPECT_TRUE(shownRed(2));
    u.TypeInto(s.E2txt, "5");
    EXPECT_EQ(s.E2txt->text(), "5");
    EXPECT_TRUE(shownRed(5));
    EXPECT_TRUE(shownRed(2));
    // A third Enter clears both, and the picture shows them black again.
    u.TypeInto(s.E1Txt, "7");
    EXPECT_EQ(s.State().StatoSelezione, 0);
    EXPECT_EQ(s.E1Txt->text(), "");
    // Datum 7 is checked too: the third entry clears the selection and does not start a new one.
    for (int index : {2, 5, 7})
    {
        EXPECT_EQ(scene.ptlbl.Elementi[static_cast<std::size_t>(index)].ForeColor, 0) << index;
        EXPECT_FALSE(shownRed(index)) << index;
    }
}

TEST(MarineUiTest, TheAboutBoxIsPelagixs)
{
    MarineWindow w;
    SysMar& s = w.window;
    w.user.Choose(s.Info);
    frmAbout* about = s.About();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About Pelagix");
    EXPECT_EQ(about->lblTitle->text(), "Pelagix");
    EXPECT_TRUE(about->lblDescription->text().contains("marine"));
    EXPECT_TRUE(about->lblDisclaimer->text().startsWith(QChar(0x00A9)));
    test::SavePng(*about, "pelagix-about.png");
    // A second "?" shows the same box.
    w.user.Choose(s.Info);
    EXPECT_EQ(s.About(), about);
    QTest::mouseClick(about->cmdOK, Qt::LeftButton);
    // The closed box is deleted through a deferred delete event, sent explicitly here because no
    // event loop is running to do it. From then on the pointer about must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.About(), nullptr);
}

TEST(MarineUiTest, DoubleClickOnADepthMarkerUnderItsDatumsCorrectsTheDepth)
{
    MarineWindow w;
    SysMar& s = w.window;
    const User& u = w.user;
    w.TwentyData();
    Scena3D& scene = s.Scene();
    // Datum 10 keeps a depth of 0 between neighbours of 4 and 6. The correction takes their mean,
    // (4 + 6) / 2 = 5, as checked at the end.
    s.State().Dati[9].Profondita = 4.0f;
    s.State().Dati[11].Profondita = 6.0f;
    u.Choose(s.SHdepth, s.ImageMenu);
    ASSERT_TRUE(scene.dptlbl.Elementi[10].Visible);
    // From above, the depth "x" lies under its datum's "+".
    const QRect depth = s.CoordPic->MarkerRect(Pool::dptlbl, 10);
    ASSERT_TRUE(depth.intersects(s.CoordPic->MarkerRect(Pool::ptlbl, 10)));
    const QPoint at = u.OnPicture(depth.center());

    // A single click there picks the datum, once the double-click time is over.
    u.ClickAt(at);
    // Nothing is picked yet: the window waits to see whether a second click follows. The next line
    // therefore polls, for up to five seconds.
    EXPECT_EQ(s.State().StatoSelezione, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.State().StatoSelezione == 1; }, 5000));
    EXPECT_EQ(s.E1Txt->text(), "10");
    EXPECT_EQ(scene.ptlbl.Elementi[10].ForeColor, 255);

    // A double click asks to correct the depth, and picks nothing.
    w.prompts.AnswerMessage(MessageResult::Cancel);
    u.DoubleClickAt(at);
    // One question in the history means that the double click asked once and the single click
    // before it asked nothing.
    ASSERT_EQ(w.prompts.History().size(), 1u);
    EXPECT_EQ(w.prompts.History()[0].text, "Correct Depth Value?");
    EXPECT_EQ(s.State().Dati[10].Profondita, 0.0f);
    // Twice the double-click time, long enough for a wrongly delayed pick to show itself. The
    // selection must still be the one datum picked before.
    QTest::qWait(2 * QApplication::doubleClickInterval());
    EXPECT_EQ(s.State().StatoSelezione, 1);
    EXPECT_EQ(s.E2txt->text(), "");

    w.prompts.AnswerMessage(MessageResult::Ok);
    u.DoubleClickAt(at);
    EXPECT_EQ(s.State().Dati[10].Profondita, 5.0f);
    EXPECT_EQ(s.State().StatoSelezione, 1);
}

TEST(MarineUiTest, PictureOfTheDepthQuestion)
{
    // Real message boxes here instead of scripted prompts. The box is modal, so DoubleClickAt does
    // not return until something answers it, and that is the timer's task.
    QtPrompts ask;
    ScriptedFileDialog dialogs;
    SysMar s(ask, dialogs, kClock);
    s.show();
    QApplication::processEvents();
    TwentyData(s);
    const User u{s};
    u.Choose(s.SHdepth, s.ImageMenu);
    const QRect depth = s.CoordPic->MarkerRect(Pool::dptlbl, 10);
    bool asked = false;
    // The question is answered once it shows, after its picture is taken: the window with
    // the box over it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout,
                     [&]
                     {
                         // Null until the box is up; the timer then simply tries again 10 ms
                         // later.
                         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                         if (box == nullptr)
                         {
                             return;
                         }
                         // Stopped before the rest, so that events handled while grabbing or
                         // closing cannot run this a second time.
                         poll.stop();
                         asked = true;
                         EXPECT_EQ(box->text(), "Correct Depth Value?");
                         // The box is a window of its own and is missing from a grab of the main
                         // window, so it is grabbed separately and painted over it.
                         QImage shot = s.grab().toImage();
                         QPainter painter(&shot);
                         const QPixmap question = box->grab();
                         // Below the marker, which stays in sight.
                         const QPoint marker = s.CoordPic->mapTo(&s, depth.center());
                         painter.drawPixmap(marker.x() - question.width() / 2, marker.y() + 60,
                                            question);
                         painter.end();
                         test::SaveImagePng(shot, "pelagix-depth-question.png");
                         // Answers the box, which lets the double click below return.
                         box->button(QMessageBox::Cancel)->click();
                     });
    // Has to start before the double click, which blocks while the box is open.
    poll.start(10);
    u.DoubleClickAt(u.OnPicture(depth.center()));
    // The checks inside the timer's function count for nothing if it never met a box, so that is
    // checked here.
    EXPECT_TRUE(asked);
}

TEST(MarineUiTest, PickingOnTheMarkers)
{
    MarineWindow w;
    SysMar& s = w.window;
    w.TwentyData();
    Scena3D& scene = s.Scene();
    ASSERT_EQ(scene.ptlbl.Count(), 20);
    // These events go straight to the picture in its own coordinates, without moving the pointer
    // as User does.
    QTest::mouseClick(s.CoordPic, Qt::LeftButton, {}, w.At(Pool::ptlbl, 5));
    QTest::mouseClick(s.CoordPic, Qt::LeftButton, {}, w.At(Pool::ptlbl, 20));
    EXPECT_EQ(scene.ptlbl.Elementi[5].ForeColor, 255);
    EXPECT_EQ(scene.ptlbl.Elementi[20].ForeColor, 255);
    EXPECT_EQ(s.E1Txt->text(), "5");
    EXPECT_EQ(s.E2txt->text(), "20");
    // With two data picked, a third click clears both and is not taken as a new pick, so marker 7
    // stays black.
    QTest::mouseClick(s.CoordPic, Qt::LeftButton, {}, w.At(Pool::ptlbl, 7));
    EXPECT_EQ(scene.ptlbl.Elementi[5].ForeColor, 0);
    EXPECT_EQ(scene.ptlbl.Elementi[20].ForeColor, 0);
    EXPECT_EQ(scene.ptlbl.Elementi[7].ForeColor, 0);
    EXPECT_EQ(s.E1Txt->text(), "");

    // The left press shows the cable and its release leaves it; a plain right press shows
    // none and its release hides it.
    QTest::mouseClick(s.CoordPic, Qt::LeftButton, {}, w.At(Pool::ptlbl, 12));
    EXPECT_TRUE(scene.CableLbl.Elementi[1].Visible);
    QTest::mousePress(s.CoordPic, Qt::RightButton, {}, w.At(Pool::ptlbl, 3));
    EXPECT_TRUE(scene.CableLbl.Elementi[1].Visible);
    // The cable is still placed by marker 12, two pixels to its left: the right press on marker 3
    // did not move it.
    EXPECT_EQ(scene.CableLbl.Elementi[1].Left, scene.ptlbl.Elementi[12].Left - 2);
    QTest::mouseRelease(s.CoordPic, Qt::RightButton, {}, w.At(Pool::ptlbl, 3));
    EXPECT_FALSE(scene.CableLbl.Elementi[1].Visible);

    // Right with Shift while the external track is shown asks for the GPS point.
    s.State().MostraGPS2 = true;
    w.prompts.CancelInput();
    QTest::mousePress(s.CoordPic, Qt::RightButton, Qt::ShiftModifier, w.At(Pool::ptlbl, 3));
    QTest::mouseRelease(s.CoordPic, Qt::RightButton, Qt::ShiftModifier, w.At(Pool::ptlbl, 3));
    ASSERT_FALSE(w.prompts.History().empty());
    // The question names the datum under the pointer, marker 3.
    EXPECT_EQ(w.prompts.History().back().text, "Data n. 3");
    s.State().MostraGPS2 = false;

    // A double click on a depth marker asks to correct the depth.
    s.SHdepth_Click();
    // Shifts the depth markers, so that marker 10 no longer lies under its datum and the double
    // click below meets it alone. The last check finds it 17 pixels higher.
    s.DTnordTxt->setText("3");
    QTest::keyClick(s.DTnordTxt, Qt::Key_Return);
    ASSERT_TRUE(scene.dptlbl.Elementi[10].Visible);
    w.prompts.AnswerMessage(MessageResult::Cancel);
    test::DoubleClick(s.CoordPic, Qt::LeftButton, {}, w.At(Pool::dptlbl, 10));
    EXPECT_EQ(w.prompts.History().back().text, "Correct Depth Value?");
    EXPECT_EQ(s.CoordPic->MarkerRect(Pool::dptlbl, 10).top() + 17,
              s.CoordPic->MarkerRect(Pool::ptlbl, 10).top());
}

TEST(MarineUiTest, PicturesOfTheTrackFromAboveAndFromTheSide)
{
    MarineWindow w;
    SysMar& s = w.window;
    w.TwentyData();
    s.SHNord_Click();
    QApplication::processEvents();
    const QImage top = s.CoordPic->grab().toImage();
    test::SaveImagePng(top, "marine-top.png");
    EXPECT_EQ(top.size(), QSize(972, 610));
    // The first "+" lies left of and below the last.
    EXPECT_LT(w.At(Pool::ptlbl, 1).x(), w.At(Pool::ptlbl, 20).x());
    // Pixel rows count downwards, so the first datum, the southernmost, has the larger y.
    EXPECT_GT(w.At(Pool::ptlbl, 1).y(), w.At(Pool::ptlbl, 20).y());

    // Tilts the view from 90 to 135 degrees, which brings the curtain below the track into sight.
    s.Thetatxt->setText("135");
    QTest::keyClick(s.Thetatxt, Qt::Key_Return);
    s.SHNord_Click();
    s.SHcolour_Click();
    QApplication::processEvents();
    const QImage side = s.CoordPic->grab().toImage();
    test::SaveImagePng(side, "marine-side.png");
    // Channel 1 violet at the top of the curtain, channel 10 red at its foot.
    const PixelPoint a = s.Scene().TraiettoriaProiettata[10];
    // Both samples start from the projected track at index 10: this one two pixels inside the
    // curtain's top, the other 200 pixels down. Channel 1 holds 10 and channel 10 holds 100, so
    // they differ clearly in colour.
    const QColor first = side.pixelColor(a.X + 2, a.Y + 2);
    EXPECT_GT(first.blue(), 150);
    EXPECT_GT(first.red(), first.green());
    const PixelPoint b = s.Scene().TraiettoriaProiettata[10];
    const QColor last = side.pixelColor(b.X + 2, b.Y + 200);
    EXPECT_GT(last.red(), 150);
    EXPECT_EQ(last.blue(), 0);
}

TEST(MarineUiTest, SavedPicturesAreNumberedBitmapsOfThePicture)
{
    MarineWindow w;
    SysMar& s = w.window;
    w.TwentyData();
    test::TempFolder folder;
    {
        // The pictures are written to the current folder, which is the temporary one for the
        // length of this block; the files are then read by their full path.
        const test::ScopedCurrentFolder here(folder.Path());
        QTest::mouseClick(s.SaveCmd, Qt::LeftButton);
        QTest::mouseClick(s.SaveCmd, Qt::LeftButton);
    }
    for (const char* name : {"img1.bmp", "img2.bmp"})
    {
        const QImage saved(QString::fromStdString(folder.File(name)));
        EXPECT_EQ(saved.size(), QSize(972, 610)) << name;
    }
}

TEST(MarineUiTest, ExportsAreTheSameWithAndWithoutShifts)
{
    test::TempFolder folder;
    std::string saved[2];
    for (int shifted = 0; shifted < 2; ++shifted)
    {
        // A new window for each run, so that no shift or selection carries over from the first to
        // the second.
        MarineWindow w;
        SysMar& s = w.window;
        w.ReadSixData();
        // Both runs analyse the data twice more: each analysis after the first takes the
        // geographic positions back from UTM, which the text export shows.
        s.SHtranslation_Click();
        QTest::mouseClick(s.EpCmd, Qt::LeftButton);
        // Each run presses two buttons here, so both have the same number of analyses behind them;
        // the second run alone ends with its data shifted north.
        QTest::mouseClick(shifted == 1 ? s.NmCmd : s.EmCmd, Qt::LeftButton);
        if (shifted == 1)
        {
            QTest::mouseClick(s.DEpCmd, Qt::LeftButton);
            EXPECT_EQ(s.TnordTxt->text(), "-0.1");
        }
        s.E1Txt->setText("1");
        s.ExtremeEntered(s.E1Txt);
        s.E2txt->setText("6");
        s.ExtremeEntered(s.E2txt);
        s.SaveFileOut_Click();
        // Adds the text and echo files to the binary one, which is ticked by default, so each save
        // writes three files.
        s.TxtChk->setChecked(true);
        s.EchoZChk->setChecked(true);
        const std::string root = folder.File("root" + std::to_string(shifted));
        s.FileOutTxt->setText(QString::fromStdString(root));
        w.prompts.AnswerInput("0");
        w.prompts.AnswerInput("0");
        s.SaveOutCmd_Click();
        for (const char* extension : {".bin", ".txt", ".ecs"})
        {
            std::ifstream in(root + extension, std::ios::binary);
            ASSERT_TRUE(in) << extension;
            // The three files of a run are joined into one string, in the same order for both
            // runs, and compared in one go.
            saved[shifted] += std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    const std::size_t differs =
        std::mismatch(saved[0].begin(), saved[0].end(), saved[1].begin(), saved[1].end()).first -
        saved[0].begin();
    // On a failure the message prints up to 80 bytes of each run, starting 40 before the first
    // difference, or at the beginning if it lies nearer than that.
    EXPECT_EQ(differs, saved[0].size())
        << saved[0].substr(differs > 40 ? differs - 40 : 0, 80) << "\n"
        << saved[1].substr(differs > 40 ? differs - 40 : 0, 80);
}

} // namespace
} // namespace resivo
