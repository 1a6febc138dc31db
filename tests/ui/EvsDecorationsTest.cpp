#include "view3d/ui/EvsLayer.h"

#include "EvsLayerFixture.h"
#include "UiTestSupport.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace resivo
{
namespace
{

using EvsDecorationsTest = test::EvsLayerFixture;

const Colour kWhite = Rgb(255, 255, 255);

TEST_F(EvsDecorationsTest, MouseDragsOnThePicture)
{
    PictureBox* pic = viewer_->TreDpic;
    const double phi = viewer_->Vista().Phi;
    QTest::mousePress(pic, Qt::LeftButton, {}, QPoint(0, 300));
    QTest::mouseMove(pic, QPoint(400, 300));
    QTest::mouseMove(pic, QPoint(800, 300));
    // While dragging: the wire frame only, the read-outs shown.
    EXPECT_EQ(Picture().Point(250, 272), kWhite);
    EXPECT_TRUE(viewer_->philbl->isVisible());
    EXPECT_EQ(viewer_->philbl->text().toStdString(), "Phi= 180.");
    EXPECT_EQ(viewer_->Phitxt->text().toStdString(), "180.");
    EXPECT_NEAR(viewer_->Vista().Phi, phi + kPiVista, 1e-12);
    QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(800, 300));
    EXPECT_NE(Picture().Point(250, 272), kWhite);
    EXPECT_FALSE(viewer_->philbl->isVisible());

    // A right drag from the middle to the bottom zooms by ten.
    QTest::mousePress(pic, Qt::RightButton, {}, QPoint(400, 300));
    QTest::mouseMove(pic, QPoint(400, 599));
    QTest::mouseMove(pic, QPoint(400, 600));
    EXPECT_FLOAT_EQ(viewer_->Vista().Zoom, 10);
    EXPECT_EQ(viewer_->Zoomlbl->text().toStdString(), "Zoom= 10.");
    QTest::mouseRelease(pic, Qt::RightButton, {}, QPoint(400, 600));
    EXPECT_EQ(viewer_->Zoomtxt->text().toStdString(), "10.");

    // Ctrl pans with the move pointer; the cross comes back on release.
    QTest::mousePress(pic, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 100));
    EXPECT_EQ(pic->cursor().shape(), Qt::SizeAllCursor);
    // QTest moves carry no keys: the held Ctrl is sent with the move.
    QMouseEvent move(QEvent::MouseMove, QPointF(180, 100), pic->mapToGlobal(QPointF(180, 100)),
                     Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(pic, &move);
    QTest::mouseRelease(pic, Qt::LeftButton, Qt::ControlModifier, QPoint(180, 100));
    EXPECT_EQ(pic->cursor().shape(), Qt::CrossCursor);
    EXPECT_NEAR(viewer_->Vista().FinestraXMin, -26.6667, 1e-4);

    // Hovering in the top strip, between the list and the panel, shows them; lower hides them.
    QTest::mouseMove(pic, QPoint(550, 10));
    EXPECT_TRUE(viewer_->GridFile->isVisible());
    EXPECT_TRUE(viewer_->OptFrame->isVisible());
    QTest::mouseMove(pic, QPoint(550, 20));
    EXPECT_FALSE(viewer_->GridFile->isVisible());
    EXPECT_FALSE(viewer_->OptFrame->isVisible());
}

TEST_F(EvsDecorationsTest, ColourAndAxisCommandsByName)
{
    for (const char* name : {"CambiaScala", "ImpostaLimitiScalaColori", "ImpostaAsseX",
                             "ImpostaAsseY", "ImpostaAsseZ"})
    {
        EXPECT_TRUE(EvsLayer::Kind().Offers(name)) << name;
    }
    viewer_->Call("CambiaScala", {});
    EXPECT_EQ(context_.ScalaColoriCorrente, 4);

    ImpostaMessaggi(context_.Messaggi);
    platform_.Ask.AnswerInput("10 ; 1000");
    viewer_->Call("ImpostaLimitiScalaColori", {});
    ASSERT_FALSE(platform_.Ask.History().empty());
    EXPECT_EQ(platform_.Ask.History().back().text, "Set Colour Range on Section  1");
    EXPECT_FLOAT_EQ(viewer_->Stato().ColMaxSlice(1), std::log(1000.0f));
    EXPECT_DOUBLE_EQ(viewer_->LSC.colmax(), viewer_->Stato().ColMaxSlice(1));

    platform_.Ask.ClearHistory();
    platform_.Ask.AnswerInput("1010");
    platform_.Ask.CancelInput();
    platform_.Ask.AnswerInput("abc");
    viewer_->Call("ImpostaAsseX", {});
    ASSERT_EQ(platform_.Ask.History().size(), 3u);
    EXPECT_EQ(platform_.Ask.History()[0].title, "X axis ( 1000; 1100)");
    EXPECT_EQ(viewer_->Assi().AsseX.LabelMin, 10);
    EXPECT_EQ(viewer_->Assi().AsseX.LabelStep, 0);
    platform_.Ask.AnswerInput("1e400");
    viewer_->Call("ImpostaAsseY", {});
    EXPECT_NE(infoSB_.Text(1).find("verflow"), std::string::npos) << infoSB_.Text(1);
}

TEST_F(EvsDecorationsTest, DecoratedPicture)
{
    // The arrow stands at -0.45 of the scene size from the origin: with line B first the
    // origin lies in the middle of the scene and the arrow within the picture.
    Apri({"line_b.evs", "line_a.evs"});
    Enter(viewer_->Thetatxt, "150");
    Enter(viewer_->Phitxt, "30");
    for (QCheckBox* box : {viewer_->AxesChk, viewer_->ScaleChk, viewer_->ColorChk, viewer_->NChk})
    {
        box->click();
    }
    EXPECT_TRUE(viewer_->Stato().NordVisibile);
    int blue = 0;
    for (std::size_t i = 1; i <= 18; ++i)
    {
        const PuntoPixel& p = viewer_->Nord().NordGPixel[i];
        blue += p.X > 0 && p.X < 800 && p.Y > 0 && p.Y < 600 ? 1 : 0;
    }
    EXPECT_EQ(blue, 18);
    test::SaveImagePng(Picture().Image(), "evs-decorated.png");
    // The middle of legend box 128 is table entry 128.
    const double x = (0.35 + 0.3 * 128.5 / 256) * 800;
    EXPECT_EQ(Picture().Point(x, 558), context_.TabellaColori.At(3, 128));
}

} // namespace
} // namespace resivo
