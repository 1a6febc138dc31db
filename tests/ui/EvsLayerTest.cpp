/*
 * Checks the 3D section viewer: its picture, the limits of its controls, magnification, redraw
 * after a resize, bitmap export and the way the main window reaches it. The first fixture fills
 * the section store and the list by hand and then calls Reset, so the expected pixels and cell
 * counts rest on that geometry and on a picture of 800 x 600. Time and the mouse button are
 * simulated, through the platform's timers and held_. The second fixture starts the main window
 * instead and lets a named command create the viewer.
 */
#include "view3d/ui/EvsLayer.h"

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

namespace fs = std::filesystem;

// Two sections of 11 x 5 nodes standing as the EVS files line_a.evs and line_b.evs place
// them: A from (1000, 5000) to (1100, 5000), B from (1050, 4950) to (1050, 5050), tops at 100
// and 20 deep, values (logarithms of 10 to 1000) growing along the line and with depth.
void LoadTwoSections(EvsLayer& viewer)
{
    SliceStore& store = viewer.Store();
    const int nx = 11;
    const int ny = 5;
    store.NumSlice = 2;
    // Rows 1 to 5 hold the node values; row 0 holds the top, 100, and row -1 the bottom, 100 - 20
    // = 80.
    store.ValoriSlice.Redim(0, 2, -1, ny, 0, nx);
    store.VerticiSlice.Redim(0, 2, 0, 4);
    store.VerticiSliceRuotati.Redim(0, 2, 0, 4);
    store.ContornoSlice.Redim(0, 2, 0, 2 * nx + 1);
    store.ContornoSliceRuotato.Redim(0, 2, 0, 2 * nx + 1);
    for (int s = 1; s <= 2; ++s)
    {
        // Element 0 is a header, not a corner: 11 columns, 5 rows and 2 * 11 + 1 = 23, the same
        // number that element 0 of the outline carries.
        store.VerticiSlice(s, 0) = {float(nx), float(ny), 0.0f, 2.0 * nx + 1};
        store.ContornoSlice(s, 0).V = 2 * nx + 1;
        for (int c = 1; c <= nx; ++c)
        {
            store.ValoriSlice(s, 0, c) = 100;
            store.ValoriSlice(s, -1, c) = 80;
            for (int r = 1; r <= ny; ++r)
            {
                // Grows from 1 at column 1, row 1 to 1 + 10/5 + 4/4 = 4 at column 11, row 5.
                store.ValoriSlice(s, r, c) = 1.0f + (c - 1) / 5.0f + (r - 1) / 4.0f;
            }
        }
    }
    // Corners 1 to 4 are not written to the store here; the coordinates stand only as text in
    // these rows. Each row needs ten texts, one for each column filled below.
    const std::vector<std::vector<const char*>> rows = {
        {"line_a.evs", "1000.0", "5000.0", "100.0", "1100.0", "5000.0", "100.0", "-20.00", "<>",
         "[o]"},
        {"line_b.evs", "1050.0", "4950.0", "100.0", "1050.0", "5050.0", "100.0", "-20.00", "<>",
         "[o]"}};
    viewer.GridFile->setRowCount(0);
    for (const auto& row : rows)
    {
        const int r = viewer.GridFile->rowCount();
        viewer.GridFile->insertRow(r);
        for (int c = 0; c < 10; ++c)
        {
            // The table takes ownership of the item, so nothing here deletes it.
            viewer.GridFile->setItem(r, c, new QTableWidgetItem(row[static_cast<std::size_t>(c)]));
        }
    }
}

class EvsLayerTest : public ::testing::Test
{
protected:
    EvsLayerTest()
    {
        for (int i = 0; i <= 256; ++i)
        {
            // Red rises and green falls with i, so a pixel can be traced to its entry: entry 100
            // is (100, 155, 44).
            context_.TabellaColori.At(3, i) = Rgb(i, 255 - i, (3 * i) % 256);
        }
        context_.ScalaColoriCorrente = 3;
        infoSB_.AddPanel({});
        viewer_ = std::make_unique<EvsLayer>(context_, store_, infoSB_);
        // A container of 800 x 600 pixels.
        viewer_->resize(806, 627);
        // A child widget counts as visible only when its window is shown, so the visibility checks
        // depend on this call.
        viewer_->show();
        LoadTwoSections(*viewer_);
        viewer_->Reset();
    }

    ImagePicture& Picture() { return viewer_->TreDpic->Surface(); }

    // Setting the text alone does not commit it; the Return key does, as when a user types.
    void Enter(QLineEdit* box, const char* text)
    {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Stands for the left mouse button: the query below reads it at each call, so a test presses
    // or releases the button by changing it.
    bool held_ = false;
    ScopedLeftButtonQuery button_{[this] { return held_; }};
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    SliceStore store_;
    StatusBar infoSB_;
    // Declared last and so destroyed first, while the context, store and status bar it was given
    // still exist.
    std::unique_ptr<EvsLayer> viewer_;
};

TEST_F(EvsLayerTest, LoadViewPicture)
{
    EXPECT_EQ(Picture().PixelWidth(), 800);
    EXPECT_EQ(Picture().PixelHeight(), 600);
    EXPECT_FLOAT_EQ(viewer_->Vista().VistaZMin, -60);
    EXPECT_FLOAT_EQ(viewer_->Vista().VistaZMax, 50);
    // Two sections of (11 - 1) x (5 - 1) = 40 cells each.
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
    // Written for a person to look at; nothing compares it.
    test::SaveImagePng(Picture().Image(), "evs-two-sections.png");
}

TEST_F(EvsLayerTest, ControlsShowAndLimitTheirValues)
{
    for (int i = 0; i < 400; ++i)
    {
        viewer_->LeftPhicmd->click();
    }
    // Ending exactly here after 400 clicks shows that the angle stops at its lower limit and does
    // not wrap.
    EXPECT_EQ(viewer_->Phitxt->text(), "-360.");

    struct Case
    {
        QLineEdit* Box;
        const char* Typed;
        const char* Shown;
    };
    // An angle out of range or unreadable falls back to 0, while a zoom is brought to the nearer
    // limit: 0.05 becomes 0.1 and 25 becomes 10.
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
    // 1e400 is beyond the range of a double; such input must leave the stored value untouched.
    Enter(viewer_->Thetatxt, "1e400");
    EXPECT_EQ(viewer_->Vista().Theta, theta);
    const float zoom = viewer_->Vista().Zoom;
    Enter(viewer_->Zoomtxt, "1e400");
    EXPECT_EQ(viewer_->Vista().Zoom, zoom);

    Enter(viewer_->Zoomtxt, "1");
    viewer_->MinZoomcmd->click();
    EXPECT_EQ(viewer_->Zoomtxt->text(), "0.89");

    // A double click resets the angles, not the text boxes.
    QTest::mouseDClick(viewer_->TreDpic, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(viewer_->Vista().Theta, kPiVista);
    EXPECT_EQ(viewer_->Vista().Phi, 0);
    // This text was left by the 400 clicks at the start of the test, so the check depends on that
    // loop.
    EXPECT_EQ(viewer_->Phitxt->text(), "-360.");

    struct Zoom
    {
        std::int16_t Start;
        std::int16_t Code;
        std::int16_t After;
    };
    // Each case must leave the magnification as it was: code 2 at 1, code 1 at 16, and code 5 at
    // 2.
    for (const Zoom& z : std::vector<Zoom>{{1, 2, 1}, {16, 1, 16}, {2, 5, 2}})
    {
        viewer_->Vista().IngrandimentoX = z.Start;
        viewer_->Call("ZoomPIA", {z.Code});
        EXPECT_EQ(viewer_->Vista().IngrandimentoX, z.After) << z.Start << " " << z.Code;
    }
}

TEST_F(EvsLayerTest, MagnifiedLayoutAndDeferredRedraw)
{
    viewer_->ZoomPIA(1);
    EXPECT_TRUE(viewer_->HSB->isVisible());
    EXPECT_TRUE(viewer_->VSB->isVisible());
    EXPECT_EQ(viewer_->TreDpic->width(), 2 * viewer_->TreDCont->width());
    viewer_->HSB->setValue(kScorrimentoMassimo);
    // At the far end of the bar the right edges meet: in a container W wide the picture is 2W wide
    // and x is about -W, give or take a rounding pixel.
    EXPECT_NEAR(viewer_->TreDpic->x() + viewer_->TreDpic->width(), viewer_->TreDCont->width(), 1);
    viewer_->ResetZoom();
    EXPECT_FALSE(viewer_->HSB->isVisible());
    EXPECT_EQ(viewer_->TreDpic->pos(), QPoint(0, 0));

    // Resizes with the button held draw the outlines only; the first tick after the
    // release draws the cells.
    const Colour white = Rgb(255, 255, 255);
    held_ = true;
    // One pixel wider and back again: the size does change, yet the picture ends as before, so the
    // same test pixel stays valid.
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

TEST_F(EvsLayerTest, SavePictureProposesNumberedNamesAndWritesTheBitmap)
{
    test::TempFolder folder;
    // The first dialog is cancelled on purpose: the proposed number still moves on, from 01 to 02.
    platform_.FileDialogs.Cancel();
    viewer_->EsportaBMP();
    const std::string path = (folder.Path() / "view.BMP").string();
    platform_.FileDialogs.Choose(std::vector<std::string>{path}, 13);
    viewer_->EsportaBMP();
    const auto& requests = platform_.FileDialogs.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].PresetName, "3DIMG01.BMP");
    EXPECT_EQ(requests[1].PresetName, "3DIMG02.BMP");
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
        // The window goes before the store and context its viewer refers to; the next call then
        // carries out deferred deletes, as no event loop runs.
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test::TempFolder scratch_{"evs-routing"};
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    SliceStore store_;
    std::unique_ptr<Resy> window_;
    // Does not own the viewer, and becomes null by itself when the viewer is destroyed.
    QPointer<EvsLayer> viewer_;
};

TEST_F(EvsLayerRoutingTest, OneViewerReachedByTheMenusAndTheToolbar)
{
    window_ = test::StartProgramWindow(context_, platform_.Timers, scratch_.Path(), {},
                                       [] { return ArrayElSeams{}; });
    window_->SetViewerWindow(
        [this] { EvsLayer::Mostra(viewer_, context_, store_, *window_, *window_->InfoSB); });
    window_->AddChildKind(EvsLayer::Kind());
    window_->RunNamedCommand("show3d");
    // The second call must find the open viewer through viewer_ and not add another, which the
    // count below confirms.
    window_->RunNamedCommand("show3d");
    int viewers = 0;
    for (const MdiFrame::ChildEntry& child : window_->Children())
    {
        viewers += child.Tag == "3D" && child.Caption == "3D" ? 1 : 0;
    }
    EXPECT_EQ(viewers, 1);
    ASSERT_TRUE(viewer_);
    window_->RunNamedCommand(ToolbarCommand(23));
    EXPECT_EQ(viewer_->Vista().IngrandimentoX, 2);
    window_->RunNamedCommand(ToolbarCommand(25));
    EXPECT_EQ(viewer_->Vista().IngrandimentoX, 1);
    EXPECT_TRUE(window_->MenuAction("SavePic")->isEnabled());
    EXPECT_TRUE(window_->MenuAction("Tools")->isEnabled());
    window_->RunNamedCommand("Tools");
    // isHidden is true only for a widget hidden itself, so a hidden parent could not make this
    // pass.
    EXPECT_TRUE(viewer_->OptFrame->isHidden());
}

} // namespace
} // namespace resivo
