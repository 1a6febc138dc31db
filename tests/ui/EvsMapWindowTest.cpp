/*
 * Drives the program's main window through its named commands and checks what the map view, the 3D
 * view and the coordinate picker show. The fixture starts the window over a scripted platform, so
 * file dialogs, questions and the clipboard answer with values a test has put there. An answer
 * must therefore be queued before the command or click that asks for it, and in the order of
 * asking. Results are read from the widgets, from panel 1 of the status bar and from the shared
 * program context, where a picked line stays after the picker has gone.
 */
#include "view3d/ui/Coord.h"
#include "view3d/ui/EvsLayer.h"

#include "ProgramWindow.h"
#include "UiTestSupport.h"

#include "platform/BusyCursor.h"
#include "platform/PlatformServices.h"
#include "platform/Twips.h"

#include <QImage>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

std::string Data(const char* folder, const char* name)
{
    return (fs::path(RESIVO_TEST_DATA) / folder / name).string();
}

// The main window with the one 3D viewer and the one coordinate picker, as the program
// makes them.
class EvsMapWindowTest : public ::testing::Test
{
protected:
    // The two lambdas only register how the viewer and the picker are made. viewer_ and picker_
    // stay null until a named command opens those windows.
    EvsMapWindowTest()
    {
        for (int i = 0; i <= 256; ++i)
        {
            context_.TabellaColori.At(3, i) = Rgb(i, 255 - i, (3 * i) % 256);
        }
        context_.ScalaColoriCorrente = 3;
        window_ = test::StartProgramWindow(context_, platform_.Timers, scratch_.Path(), {},
                                           [] { return ArrayElSeams{}; });
        window_->SetViewerWindow(
            [this]
            {
                EvsLayer::Mostra(viewer_, context_, store_, *window_, *window_->InfoSB,
                                 [this] { return EvsLayer::FinestreDi(*window_); });
            });
        window_->AddChildKind(EvsLayer::Kind());
        window_->SetCoordWindow([this]
                                { Coord::Mostra(picker_, context_, *window_, *window_->InfoSB); });
    }

    // The window goes first and its deferred deletions are flushed here, while context_, store_
    // and platform_ still exist. Left to a later event loop, a child widget could be destroyed
    // after the objects it refers to.
    ~EvsMapWindowTest() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The viewer with line A from (1000, 5000) to (1100, 5000) and line B from (1050, 4950)
    // to (1050, 5050), both from Z 100 down to 50, in a container of 800 x 600 pixels.
    void OpenViewer()
    {
        // Answers the load dialog that comes up with the viewer, so it opens without a project.
        platform_.FileDialogs.Cancel();
        window_->RunNamedCommand("show3d");
        ASSERT_TRUE(viewer_);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(viewer_->parentWidget()))
        {
            sub->showMaximized();
        }
        // The 6 extra pixels of width and 27 of height leave the 800 x 600 container, so this size
        // must change with the viewer's margins.
        viewer_->resize(806, 627);
        for (const char* name : {"line_a.evs", "line_b.evs"})
        {
            platform_.FileDialogs.Choose({Data("evs", name)}, 7);
            window_->RunNamedCommand("AddSection");
        }
        viewer_->Reset();
    }

    void LoadMap(const std::string& path)
    {
        platform_.FileDialogs.Choose({path}, 13);
        window_->RunNamedCommand("LoadMap");
    }

    // A double click on the map picture at (x, y) pixels.
    void DoubleClickMap(int x, int y)
    {
        // A real double click reaches the widget after an ordinary press and release, so both are
        // sent first.
        QTest::mousePress(viewer_->MapPic, Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseRelease(viewer_->MapPic, Qt::LeftButton, {}, QPoint(x, y));
        test::DoubleClick(viewer_->MapPic, Qt::LeftButton, {}, QPoint(x, y));
    }

    std::string Panel1() const { return window_->InfoSB->Text(1); }

    // The order matters: context_ is built from platform_.Services(), and window_ comes after
    // everything it uses. The QPointers turn null when their widget is destroyed, which is how a
    // test sees that a window has gone.
    test::TempFolder scratch_{"evs-map"};
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    SliceStore store_;
    std::unique_ptr<Resy> window_;
    QPointer<EvsLayer> viewer_;
    QPointer<Coord> picker_;
};

TEST_F(EvsMapWindowTest, CoordinatePickerLoadsPicksAndKeepsThePickWhenClosed)
{
    // The second command must find the open picker again and not add another child, hence the
    // count by caption below.
    window_->RunNamedCommand("CoordList");
    window_->RunNamedCommand("CoordList");
    int pickers = 0;
    for (const MdiFrame::ChildEntry& child : window_->Children())
    {
        pickers += child.Caption == "Line coordinate" ? 1 : 0;
    }
    EXPECT_EQ(pickers, 1);
    ASSERT_TRUE(picker_);
    EXPECT_EQ(picker_->Command1->text(), "Select");
    EXPECT_EQ(picker_->Label1->text(), "File of Coordinate");
    EXPECT_EQ(picker_->List1->x(), TwipsToPixels(100));
    EXPECT_EQ(picker_->List1->y(), TwipsToPixels(500));
    // At 10 x 10 pixels there is no room left beside the list's margins. Its width has to stop at
    // 0 and not go negative.
    picker_->resize(10, 10);
    EXPECT_EQ(picker_->List1->width(), 0);

    const std::string path = Data("coord", "two_lines.txt");
    platform_.FileDialogs.Choose({path}, 11);
    picker_->Command1->click();
    EXPECT_EQ(picker_->List1->count(), 3);
    EXPECT_EQ(picker_->Label1->text().toStdString(), "Coordinate File Name: " + path);
    EXPECT_EQ(Panel1(), path + " Coordinate File Loaded");

    // Cancel changes nothing.
    platform_.FileDialogs.Cancel();
    picker_->Command1->click();
    EXPECT_EQ(picker_->List1->count(), 3);
    EXPECT_EQ(Panel1(), path + " Coordinate File Loaded");

    // The list needs a real size again, because the clicks below aim at the centre of an item's
    // rectangle in the viewport.
    picker_->resize(400, 300);
    const QRect first = picker_->List1->visualItemRect(picker_->List1->item(0));
    QTest::mouseClick(picker_->List1->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_TRUE(context_.CoordProfilo.Scelta);
    EXPECT_EQ(context_.CoordProfilo.Z, -5);

    // A number beyond the range picks nothing and says why.
    context_.CoordProfilo = {};
    // The pick was cleared just before, so a Scelta left over from the first click cannot hide a
    // wrong result here.
    const QRect third = picker_->List1->visualItemRect(picker_->List1->item(2));
    QTest::mouseClick(picker_->List1->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_FALSE(context_.CoordProfilo.Scelta);
    EXPECT_FALSE(Panel1().empty());

    QTest::mouseClick(picker_->List1->viewport(), Qt::LeftButton, {}, first.center());
    // Closing the MDI subwindow deletes the picker through a deferred delete, which runs only when
    // the posted events are sent. Without the next line picker_ would still be set.
    qobject_cast<QMdiSubWindow*>(picker_->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(picker_);
    EXPECT_EQ(Panel1(), "");
    EXPECT_TRUE(context_.CoordProfilo.Scelta);
    EXPECT_EQ(context_.CoordProfilo.X2, 300);
}

TEST_F(EvsMapWindowTest, MapViewLoadFailuresAndPaste)
{
    OpenViewer();
    ASSERT_TRUE(viewer_);
    // After each failure the 3D view stays in front and the map surface keeps its width of one
    // pixel, so nothing of a half-read picture is left behind.
    for (const char* name : {"not_a_picture.bmp", "truncated.bmp", "too_wide.bmp"})
    {
        const std::string path = Data("map", name);
        LoadMap(path);
        EXPECT_EQ(Panel1(), "Error Loading " + path);
        EXPECT_TRUE(viewer_->MapPic->isHidden()) << name;
        EXPECT_FALSE(viewer_->TreDpic->isHidden()) << name;
        EXPECT_EQ(viewer_->MapPic->Surface().PixelWidth(), 1) << name;
    }

    LoadMap(Data("map", "block.bmp"));
    const FileDialogRequest& request = platform_.FileDialogs.Requests().back();
    EXPECT_EQ(request.Title, "Select Map File (BMP)");
    EXPECT_EQ(context_.DialogoFile.FilterN(), 13);
    EXPECT_FALSE(viewer_->MapPic->isHidden());
    EXPECT_TRUE(viewer_->TreDpic->isHidden());
    EXPECT_TRUE(viewer_->GridFile->isHidden());
    EXPECT_TRUE(viewer_->OptFrame->isHidden());
    EXPECT_EQ(viewer_->MapPic->size(), QSize(200, 100));

    // The red block: 20 x 10 points at the plane's height, with the busy pointer meanwhile.
    std::vector<bool> pointer;
    // The handler writes to a local vector by reference, so the previous one must be put back
    // before this test ends.
    const auto previous = SetBusyPointerHandler([&pointer](bool busy) { pointer.push_back(busy); });
    // One answer for each double click: pixel (0, 0) is 0;0 and pixel (199, 99) is 199;99, which
    // makes one pixel one unit. The points are there once the second corner is known.
    platform_.Ask.AnswerInput("0;0");
    platform_.Ask.AnswerInput("199;99");
    DoubleClickMap(0, 0);
    DoubleClickMap(199, 99);
    SetBusyPointerHandler(previous);
    EXPECT_EQ(pointer, (std::vector<bool>{true, false}));
    EXPECT_EQ(viewer_->Mappa().NumPuntiMappa, 200);
    EXPECT_EQ(viewer_->Mappa().PuntiMappa(1).Z, viewer_->Mappa().QuotaMappa);

    // Shift and the left button on the block paint the swatch red.
    QTest::mouseClick(viewer_->MapPic, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 50));
    // Red sits in the low byte of a Colour, so pure red reads as 255.
    EXPECT_EQ(Panel1(), "Image Color Set To Transparent =  255");
    EXPECT_EQ(viewer_->TraShape->palette().color(QPalette::Window), QColor(255, 0, 0));
    window_->RunNamedCommand("SetTransparency");
    EXPECT_EQ(viewer_->Riferimento().RossoTrasparente, 255);
    EXPECT_EQ(viewer_->Riferimento().VerdeTrasparente, 0);

    // Six pixels fill the 2 x 3 picture; Point counts from zero, so (1, 2) below is its last
    // pixel.
    platform_.Clipboard.Put(PixelImage{2, 3, std::vector<Colour>(6, Rgb(0, 128, 0))});
    QTest::keyClick(viewer_->MapPic, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(viewer_->MapPic->size(), QSize(2, 3));
    EXPECT_EQ(viewer_->MapPic->Surface().Point(1, 2), Rgb(0, 128, 0));
    // A failed load after it keeps the pasted map.
    viewer_->Oopt->click();
    // The click on Oopt has left the map view, so this failure must keep both the pasted picture
    // and the hidden state.
    LoadMap(Data("map", "truncated.bmp"));
    EXPECT_EQ(viewer_->MapPic->size(), QSize(2, 3));
    EXPECT_TRUE(viewer_->MapPic->isHidden());

    viewer_->Oopt->click();
    EXPECT_TRUE(viewer_->MapPic->isHidden());
    EXPECT_FALSE(viewer_->TreDpic->isHidden());
}

TEST_F(EvsMapWindowTest, PlanUnderTheTwoSections)
{
    OpenViewer();
    ASSERT_TRUE(viewer_);
    const std::string plan = Data("map", "plan.bmp");
    LoadMap(plan);
    // Pixels 10 to 190 cover 100 units each way, with Y falling as the row number grows. Pixel
    // (100, 100) therefore lies at 1050;5000, where the two lines cross.
    platform_.Ask.AnswerInput("1000;5050");
    platform_.Ask.AnswerInput("1100;4950");
    DoubleClickMap(10, 10);
    DoubleClickMap(190, 190);
    // 100 is the top of both sections. The point checked below must carry the new height although
    // the corners were set while the height was still 0.
    platform_.Ask.AnswerInput("100");
    window_->RunNamedCommand("SetQuote");
    const auto& shown = platform_.Ask.History();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().title, "Set Map Quote ");
    EXPECT_EQ(shown.back().defaultText, " 0");

    // The expected count comes from the file itself, read by Qt. White pixels give no point, and
    // row 0 and column 0 are left out, as the loops starting at 1 show.
    const QImage image(QString::fromStdString(plan));
    std::int32_t opaque = 0;
    for (int y = 1; y < image.height(); ++y)
    {
        for (int x = 1; x < image.width(); ++x)
        {
            opaque += image.pixelColor(x, y) != QColor(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(viewer_->Mappa().NumPuntiMappa, opaque);
    EXPECT_EQ(viewer_->Mappa().PuntiMappa(1).Z, 100);

    viewer_->Oopt->click();
    viewer_->Tools();
    // Return is what hands the typed angle to the viewer.
    viewer_->Thetatxt->setText("150");
    QTest::keyClick(viewer_->Thetatxt, Qt::Key_Return);
    viewer_->Phitxt->setText("30");
    QTest::keyClick(viewer_->Phitxt, Qt::Key_Return);
    viewer_->AxesChk->click();
    viewer_->mapchk->click();
    // At index 0 palette 3 pairs a red of 0 with a green of 255, so neither colour counted here
    // matches that entry.
    const ImagePicture& picture = viewer_->TreDpic->Surface();
    int blue = 0;
    int green = 0;
    for (int y = 0; y < picture.PixelHeight(); ++y)
    {
        for (int x = 0; x < picture.PixelWidth(); ++x)
        {
            const Colour c = picture.Point(x, y);
            blue += c == Rgb(0, 0, 255) ? 1 : 0;
            green += c == Rgb(0, 160, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 100);
    EXPECT_GT(green, 100);
    test::SaveImagePng(picture.Image(), "evs-map.png");
}

} // namespace
} // namespace resivo
