#include "view3d/ui/EvsLayer.h"

#include "EvsLayerFixture.h"
#include "ProgramWindow.h"
#include "UiTestSupport.h"

#include "platform/MessagePump.h"
#include "platform/PlatformServices.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::Fixture;
using EvsLayerWindowTest = test::EvsLayerFixture;

TEST_F(EvsLayerWindowTest, LoadViewPicture)
{
    EXPECT_EQ(Picture().PixelWidth(), 800);
    EXPECT_EQ(Picture().PixelHeight(), 600);
    EXPECT_FLOAT_EQ(viewer_->Vista().VistaZMin, -60);
    EXPECT_FLOAT_EQ(viewer_->Vista().VistaZMax, 50);
    EXPECT_EQ(viewer_->Mesh().NumeroQuadrilateri, 80);
    EXPECT_TRUE(viewer_->TreDpic->isVisible());

    // A point of slice A, which faces the viewer: exactly a colour of the current table.
    const Colour at = Picture().Point(250, 272);
    bool inTable = false;
    for (int i = 1; i <= 256; ++i)
    {
        inTable = inTable || context_.TabellaColori.At(3, i) == at;
    }
    EXPECT_TRUE(inTable) << at;

    // The picture the issue asks for: turned, with its box.
    Enter(viewer_->Thetatxt, "150");
    Enter(viewer_->Phitxt, "30");
    viewer_->AxesChk->click();
    test::SaveImagePng(Picture().Image(), "evs-two-sections.png");
}

TEST_F(EvsLayerWindowTest, ADoubleClickOnTheShowCellHidesAndShowsItsSection)
{
    ASSERT_TRUE(viewer_->GridFile->isVisible());
    QTableWidget* list = viewer_->GridFile;
    list->scrollToItem(list->item(0, 9));
    const QPoint cell = list->visualItemRect(list->item(0, 9)).center();
    // A double-click reaches the list as a click, then the double-click itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    test::DoubleClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_EQ(list->item(0, 9)->text().toStdString(), "[  ]");
    EXPECT_EQ(viewer_->Mesh().NumeroQuadrilateri, 40);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    test::DoubleClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_EQ(list->item(0, 9)->text().toStdString(), "[o]");
    EXPECT_EQ(viewer_->Mesh().NumeroQuadrilateri, 80);
}

TEST_F(EvsLayerWindowTest, ControlsShowAndLimitTheirValues)
{
    for (int i = 0; i < 400; ++i)
    {
        viewer_->LeftPhicmd->click();
    }
    EXPECT_EQ(viewer_->Phitxt->text(), "-360.");

    struct Case
    {
        QLineEdit* Box;
        const char* Typed;
        const char* Shown;
    };
    const std::vector<Case> cases = {
        {viewer_->Thetatxt, "400", "0."},  {viewer_->Thetatxt, "-360", "-360."},
        {viewer_->Thetatxt, "abc", "0."},  {viewer_->GammaTxt, "  90 ", "90."},
        {viewer_->Zoomtxt, "0.05", "0.1"}, {viewer_->Zoomtxt, "25", "10."},
    };
    for (const Case& c : cases)
    {
        Enter(c.Box, c.Typed);
        EXPECT_EQ(c.Box->text().toStdString(), c.Shown) << c.Typed;
    }
    const double theta = viewer_->Vista().Theta;
    Enter(viewer_->Thetatxt, "1e400");
    EXPECT_EQ(viewer_->Vista().Theta, theta);
    const float zoom = viewer_->Vista().Zoom;
    Enter(viewer_->Zoomtxt, "1e400");
    EXPECT_EQ(viewer_->Vista().Zoom, zoom);

    Enter(viewer_->Zoomtxt, "1");
    viewer_->MinZoomcmd->click();
    EXPECT_EQ(viewer_->Zoomtxt->text(), "0.89");

    // A double click resets the angles, not the text boxes.
    test::DoubleClick(viewer_->TreDpic, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(viewer_->Vista().Theta, kPiVista);
    EXPECT_EQ(viewer_->Vista().Phi, 0);
    EXPECT_EQ(viewer_->Phitxt->text(), "-360.");

    struct Zoom
    {
        std::int16_t Start;
        std::int16_t Code;
        std::int16_t After;
    };
    for (const Zoom& z : std::vector<Zoom>{{1, 2, 1}, {16, 1, 16}, {2, 5, 2}})
    {
        viewer_->Vista().IngrandimentoX = z.Start;
        viewer_->Call("ZoomPIA", {z.Code});
        EXPECT_EQ(viewer_->Vista().IngrandimentoX, z.After) << z.Start << " " << z.Code;
    }
}

TEST_F(EvsLayerWindowTest, MagnifiedLayoutAndDeferredRedraw)
{
    viewer_->ZoomPIA(1);
    EXPECT_TRUE(viewer_->HSB->isVisible());
    EXPECT_TRUE(viewer_->VSB->isVisible());
    EXPECT_EQ(viewer_->TreDpic->width(), 2 * viewer_->TreDCont->width());
    viewer_->HSB->setValue(kScorrimentoMassimo);
    EXPECT_NEAR(viewer_->TreDpic->x() + viewer_->TreDpic->width(), viewer_->TreDCont->width(), 1);
    viewer_->ResetZoom();
    EXPECT_FALSE(viewer_->HSB->isVisible());
    EXPECT_EQ(viewer_->TreDpic->pos(), QPoint(0, 0));

    // Resizes with the button held draw the outlines only; the first tick after the
    // release draws the cells.
    const Colour white = Rgb(255, 255, 255);
    held_ = true;
    viewer_->resize(807, 627);
    viewer_->resize(806, 627);
    platform_.Timers.Advance(200);
    EXPECT_EQ(Picture().Point(250, 272), white);
    EXPECT_TRUE(viewer_->Vista().RidisegnoDifferito);
    held_ = false;
    platform_.Timers.Advance(50);
    EXPECT_NE(Picture().Point(250, 272), white);
    EXPECT_FALSE(viewer_->Timer2->Enabled());
}

TEST_F(EvsLayerWindowTest, SavePictureProposesNumberedNamesAndWritesTheBitmap)
{
    test::TempFolder folder;
    platform_.FileDialogs.Cancel();
    viewer_->EsportaBMP();
    const std::string path = (folder.Path() / "view.BMP").string();
    platform_.FileDialogs.Choose(std::vector<std::string>{path}, 13);
    viewer_->EsportaBMP();
    const auto& requests = platform_.FileDialogs.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2].PresetName, "3DIMG01.BMP");
    EXPECT_EQ(requests.back().PresetName, "3DIMG02.BMP");
    const QImage saved(QString::fromStdString(path), "BMP");
    EXPECT_EQ(saved.width(), 800);
    EXPECT_EQ(saved.height(), 600);
    EXPECT_NE(Picture().Point(250, 272), Rgb(255, 255, 255));
}

class EvsLayerRoutingTest : public ::testing::Test
{
protected:
    ~EvsLayerRoutingTest() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test::TempFolder scratch_{"evs-routing"};
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    SliceStore store_;
    std::unique_ptr<Resy> window_;
    QPointer<EvsLayer> viewer_;
};

TEST_F(EvsLayerRoutingTest, OneViewerReachedByTheMenusAndTheToolbar)
{
    window_ = test::StartProgramWindow(context_, platform_.Timers, scratch_.Path(), {},
                                       [] { return ArrayElSeams{}; });
    window_->SetViewerWindow(
        [this]
        {
            EvsLayer::Mostra(viewer_, context_, store_, *window_, *window_->InfoSB,
                             [this] { return EvsLayer::FinestreDi(*window_); });
        });
    window_->AddChildKind(EvsLayer::Kind());
    platform_.FileDialogs.Cancel();
    window_->RunNamedCommand("show3d");
    window_->RunNamedCommand("show3d");
    int viewers = 0;
    for (const MdiFrame::ChildEntry& child : window_->Children())
    {
        viewers += child.Tag == "3D" && child.Caption == "3D" ? 1 : 0;
    }
    EXPECT_EQ(viewers, 1);
    ASSERT_TRUE(viewer_);
    for (const char* name : {"line_a.evs", "line_b.evs"})
    {
        platform_.FileDialogs.Choose(std::vector<std::string>{Fixture(name)}, 7);
        window_->RunNamedCommand("AddSection");
    }
    EXPECT_EQ(viewer_->GridFile->rowCount(), 2);
    EXPECT_EQ(viewer_->GridFile->item(1, 0)->text().toStdString(), Fixture("line_b.evs"));
    window_->RunNamedCommand("Coordinates");
    EXPECT_TRUE(viewer_->GridFile->isHidden());
    window_->RunNamedCommand(ToolbarCommand(23));
    EXPECT_EQ(viewer_->Vista().IngrandimentoX, 2);
    window_->RunNamedCommand(ToolbarCommand(25));
    EXPECT_EQ(viewer_->Vista().IngrandimentoX, 1);
    EXPECT_TRUE(window_->MenuAction("SavePic")->isEnabled());
    EXPECT_TRUE(window_->MenuAction("Tools")->isEnabled());
    window_->RunNamedCommand("Tools");
    EXPECT_TRUE(viewer_->OptFrame->isHidden());
}

} // namespace
} // namespace resivo
