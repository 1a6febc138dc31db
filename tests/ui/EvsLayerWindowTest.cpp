#include "view3d/ui/EvsLayer.h"

#include "EvsLayerFixture.h"
#include "ProgramWindow.h"
#include "UiTestSupport.h"

#include "common/NumberText.h"
#include "platform/MessagePump.h"
#include "platform/PlatformServices.h"
#include "support/TempFolder.h"

#include <QImage>
#include <QKeyEvent>
#include <QTest>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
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
    // 40 cells a section, 4 of each cut where the other crosses it.
    EXPECT_EQ(viewer_->Mesh().NumeroQuadrilateri, 88);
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

// An EVS file of one vertical section of 11 x 5 nodes, 10 m between columns along (dx, dy)
// from (x0, y0), 5 m between rows down from a ground of 100, every node holding `value`.
std::string SezioneUniforme(const test::TempFolder& folder, const std::string& name, double x0,
                            double y0, double dx, double dy, double value)
{
    std::string text;
    for (int i = 1; i <= 11; ++i)
    {
        for (int j = 1; j <= 5; ++j)
        {
            text += PlainText(x0 + dx * (i - 1)) + " " + PlainText(y0 + dy * (i - 1)) + " " +
                    PlainText(100.0 - 5.0 * (j - 1)) + " " + PlainText(value) + " A" +
                    std::to_string(i) + "B" + std::to_string(j) + " 100\r\n";
        }
    }
    return folder.Write(name, text);
}

// The red and green parts of a colour as Rgb packs them.
int Rosso(Colour c)
{
    return c & 0xFF;
}
int Verde(Colour c)
{
    return (c >> 8) & 0xFF;
}

// Where a pixel's line of sight meets a section: its depth along the view (larger is
// nearer) when it meets the section inside its outline, away from the outline's edges.
struct Incontro
{
    bool Dentro = false;
    bool Bordo = false;
    double Profondita = 0.0;
};

// The sections' planes as the viewer turns them, and the orthographic pixel of a turned
// point, for an independent answer to "which section lies in front at this pixel".
class VistaIndipendente
{
public:
    explicit VistaIndipendente(EvsLayer& viewer) : vista_(viewer.Vista())
    {
        const ParametriProiezione p = Parametri(vista_, Proiezione::Ortogonale);
        const auto pixel = [&p](double x, double z)
        {
            PuntoPixel out;
            ProiettaPunto(out, SlicePoint{static_cast<float>(x), 0.0f, static_cast<float>(z), 0, 0},
                          p);
            return std::pair<double, double>{static_cast<double>(out.X),
                                             static_cast<double>(out.Y)};
        };
        // The orthographic map is affine in the turned X and Z: three points fix it.
        constexpr double kL = 1000.0;
        const auto [px0, py0] = pixel(0, 0);
        const auto [pxX, pyX] = pixel(kL, 0);
        const auto [pxZ, pyZ] = pixel(0, kL);
        origine_ = {px0, py0};
        a_ = (pxX - px0) / kL;
        c_ = (pyX - py0) / kL;
        b_ = (pxZ - px0) / kL;
        d_ = (pyZ - py0) / kL;
    }

    // Slice s of the store as the mesh draws it: from its corner 1 along to corner 2 and down
    // to corner 4, over the part its cells cover (the last column and row give none).
    Incontro Sezione(double px, double py, const SliceStore& store, std::int16_t slice) const
    {
        const auto ruota = [this](const NodoSlice& n) {
            return RuotaVista(SlicePoint{n.X, n.Y, n.Z, 0, 0}, vista_);
        };
        const SlicePoint r0 = ruota(store.VerticiSlice.At(slice, 1));
        const SlicePoint r1 = ruota(store.VerticiSlice.At(slice, 2));
        const SlicePoint r2 = ruota(store.VerticiSlice.At(slice, 4));
        const double nx = store.VerticiSlice.At(slice, 0).X;
        const double ny = store.VerticiSlice.At(slice, 0).Y;
        const double sMax = (nx - 1) / nx;
        const double wMax = (ny - 1) / ny;
        // The turned X and Z of the pixel.
        const double det = a_ * d_ - b_ * c_;
        const double u = px - origine_.first;
        const double v = py - origine_.second;
        const double x = (d_ * u - b_ * v) / det;
        const double z = (a_ * v - c_ * u) / det;
        const double e1x = double{r1.X} - r0.X;
        const double e1z = double{r1.Z} - r0.Z;
        const double e2x = double{r2.X} - r0.X;
        const double e2z = double{r2.Z} - r0.Z;
        const double m = e1x * e2z - e1z * e2x;
        const double s = ((x - r0.X) * e2z - (z - r0.Z) * e2x) / m;
        const double w = (e1x * (z - r0.Z) - e1z * (x - r0.X)) / m;
        Incontro out;
        out.Dentro = s >= 0 && s <= sMax && w >= 0 && w <= wMax;
        out.Bordo = s < 0.03 || s > sMax - 0.03 || w < 0.05 || w > wMax - 0.05;
        out.Profondita = r0.Y + s * (double{r1.Y} - r0.Y) + w * (double{r2.Y} - r0.Y);
        return out;
    }

private:
    const VistaEvs& vista_;
    std::pair<double, double> origine_;
    double a_ = 0, b_ = 0, c_ = 0, d_ = 0;
};

TEST_F(EvsLayerWindowTest, CrossingSectionsHideEachOtherAsTheyLie)
{
    // Section A runs east along y = 0 holding 10 ohm m, section B north along x = 50 holding
    // 1000 ohm m: they cross at (50, 0), in the middle of a cell of each (the mesh steps by a
    // section's length over its 11 columns).
    test::TempFolder folder{"evs-crossing"};
    const std::string a = SezioneUniforme(folder, "a.evs", 0, 0, 10, 0, 10);
    const std::string b = SezioneUniforme(folder, "b.evs", 50, -50, 0, 10, 1000);
    viewer_.reset();
    platform_.FileDialogs.Cancel();
    viewer_ = std::make_unique<EvsLayer>(context_, store_, infoSB_);
    viewer_->resize(806, 627);
    viewer_->show();
    for (const std::string& path : {a, b})
    {
        platform_.FileDialogs.Choose(std::vector<std::string>{path}, 7);
        viewer_->AggiungiSezione();
    }
    viewer_->Reset();
    // Each section cut once where the other crosses it: 40 + 4 cells each.
    EXPECT_EQ(viewer_->Mesh().NumeroQuadrilateri, 2 * (40 + 4));

    struct Lato
    {
        const char* theta;
        const char* phi;
        const char* png;
    };
    for (const Lato& lato : {Lato{"150", "30", "evs-crossing-sections-1.png"},
                             Lato{"150", "120", "evs-crossing-sections-2.png"}})
    {
        SCOPED_TRACE(lato.phi);
        Enter(viewer_->Thetatxt, lato.theta);
        Enter(viewer_->Phitxt, lato.phi);
        const VistaIndipendente vista(*viewer_);
        const ImagePicture& picture = Picture();
        int both = 0;
        int wrong = 0;
        int frontA = 0;
        int frontB = 0;
        for (int y = 0; y < picture.PixelHeight(); y += 2)
        {
            for (int x = 0; x < picture.PixelWidth(); x += 2)
            {
                const Incontro ia = vista.Sezione(x, y, store_, 1);
                const Incontro ib = vista.Sezione(x, y, store_, 2);
                if (!ia.Dentro || !ib.Dentro || ia.Bordo || ib.Bordo ||
                    std::fabs(ia.Profondita - ib.Profondita) < 3.0)
                {
                    continue;
                }
                ++both;
                const bool aInFront = ia.Profondita > ib.Profondita;
                (aInFront ? frontA : frontB) += 1;
                const Colour c = picture.Point(x, y);
                const bool green = Verde(c) > Rosso(c);
                wrong += green != aInFront ? 1 : 0;
            }
        }
        // Where the two overlap in the picture, each lies in front somewhere.
        EXPECT_GT(frontA, 100);
        EXPECT_GT(frontB, 100);
        EXPECT_LT(wrong, both / 50 + 1) << wrong << " of " << both;
        test::SaveImagePng(picture.Image(), lato.png);
    }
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
    EXPECT_EQ(viewer_->Mesh().NumeroQuadrilateri, 88);
}

// The largest Y of the cells of one slice.
float LargestY(const MeshEvs& mesh, std::int16_t slice)
{
    float y = -1e30f;
    std::int16_t current = 0;
    for (std::int32_t c = 1; c <= mesh.NumeroQuadrilateri; ++c)
    {
        const SliceCell& cell = mesh.FourArray.At(c);
        current = cell[1].Slice != 0 ? cell[1].Slice : current;
        if (current == slice)
        {
            for (int v = 1; v <= 4; ++v)
            {
                y = std::max(y, cell[v].Y);
            }
        }
    }
    return y;
}

TEST_F(EvsLayerWindowTest, ACellTypedAndCommittedWithEnterMovesItsSection)
{
    QTableWidget* list = viewer_->GridFile;
    const auto edit = [&](int row, int column)
    {
        list->scrollToItem(list->item(row, column));
        const QPoint cell = list->visualItemRect(list->item(row, column)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        test::DoubleClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        EXPECT_TRUE(viewer_->Gridtext->isVisible());
    };
    EXPECT_EQ(viewer_->Mesh().NumeroQuadrilateri, 88);
    // Line B runs north from 4950 to 5050; its far end typed at 5150.
    const float farEnd = LargestY(viewer_->Mesh(), 2);
    edit(1, 5);
    ASSERT_EQ(viewer_->Gridtext->text().toStdString(), list->item(1, 5)->text().toStdString());
    QTest::keyClicks(viewer_->Gridtext, "5150");
    QTest::keyClick(viewer_->Gridtext, Qt::Key_Return);
    EXPECT_FALSE(viewer_->Gridtext->isVisible());
    EXPECT_FALSE(viewer_->Gridtext->isEnabled());
    EXPECT_EQ(list->item(1, 5)->text().toStdString(), "5150");
    EXPECT_FLOAT_EQ(store_.VerticiSlice.At(2, 2).Y - store_.VerticiSlice.At(2, 1).Y, 200);
    EXPECT_NEAR(LargestY(viewer_->Mesh(), 2) - farEnd, 100, 100.0 / 10 + 1e-3);
    EXPECT_EQ(viewer_->Mesh().NumeroQuadrilateri, 88);

    // Leaving the cell for another one commits it too: line B's top goes 20 m down.
    const float top = store_.VerticiSlice.At(2, 1).Z;
    edit(1, 3);
    QTest::keyClicks(viewer_->Gridtext, "80");
    const QPoint other = list->visualItemRect(list->item(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, other);
    EXPECT_FALSE(viewer_->Gridtext->isVisible());
    EXPECT_EQ(list->item(1, 3)->text().toStdString(), "80");
    EXPECT_FLOAT_EQ(store_.VerticiSlice.At(2, 1).Z, top - 20);

    // So does a press on the picture; an unchanged text moves nothing.
    edit(0, 7);
    const std::string depth = viewer_->Gridtext->text().toStdString();
    QTest::mousePress(viewer_->TreDpic, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(viewer_->TreDpic, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(viewer_->Gridtext->isVisible());
    EXPECT_EQ(list->item(0, 7)->text().toStdString(), depth);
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

// Counts the paints of a widget and runs a step at a given paint.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }

    int Paints = 0;
    int At = 0;
    std::function<void()> Step;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && ++Paints == At && Step)
        {
            Step();
        }
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(EvsLayerWindowTest, SlideShowPaintsEveryFrameAndStopsOnEscOrASecondM)
{
    // The program's pump: the window answers between frames.
    ScopedMessagePump pump([] { QCoreApplication::processEvents(); });
    Enter(viewer_->Thetatxt, "150");
    viewer_->AxesChk->click();
    viewer_->MovieOnOff();
    // 100 frames: phi 0 to 2.97 by 0.03.
    viewer_->Movetxt->setText("PHI;0:0.03:2.985");
    PaintCounter counter(viewer_->TreDpic);
    counter.At = 20;
    counter.Step = [this] { test::SaveImagePng(Picture().Image(), "evs-slide-show-frame.png"); };
    viewer_->Mcmd->click();
    EXPECT_FALSE(viewer_->MovieInCorso());
    EXPECT_GE(counter.Paints, 100);
    EXPECT_NEAR(viewer_->Vista().Phi, 3.0, 1e-5);

    // Esc, pressed while the show plays, stops it after the frame on screen.
    counter.Paints = 0;
    counter.At = 10;
    counter.Step = [this]
    {
        QCoreApplication::postEvent(viewer_->Mcmd,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
    };
    viewer_->Mcmd->click();
    EXPECT_FALSE(viewer_->MovieInCorso());
    EXPECT_LT(counter.Paints, 15);
    EXPECT_LT(viewer_->Vista().Phi, 0.5);

    // "M" again stops it too, and the next "M" plays the whole step.
    counter.Paints = 0;
    counter.Step = [this] { viewer_->Mcmd->click(); };
    viewer_->Mcmd->click();
    EXPECT_LT(counter.Paints, 15);
    counter.Paints = 0;
    counter.Step = {};
    viewer_->Mcmd->click();
    EXPECT_GE(counter.Paints, 100);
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
    // Windows of another kind already open, one active: "Add Section" says where it acts.
    for (int k = 0; k < 3; ++k)
    {
        auto* other = window_->Area()->addSubWindow(new QWidget);
        other->resize(window_->Area()->size() * 3 / 4);
        other->show();
    }
    window_->RunNamedCommand("AddSection");
    EXPECT_EQ(window_->InfoSB->Text(1),
              "This command acts on the 3D view: click the 3D view first");
    platform_.FileDialogs.Cancel();
    window_->RunNamedCommand("show3d");
    window_->RunNamedCommand("show3d");
    {
        // The viewer opens whole inside the workspace.
        ASSERT_TRUE(viewer_);
        const auto* sub = qobject_cast<QMdiSubWindow*>(viewer_->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(window_->Area()->viewport()->rect().contains(sub->geometry()))
            << sub->geometry().x() << ", " << sub->geometry().y() << " in "
            << window_->Area()->viewport()->width() << " x "
            << window_->Area()->viewport()->height();
    }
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
