// What a user sees at the two screen sizes the program is used on: the inversion bar within
// the main window, the status panels whole, the axis labels whole, the pictures that the
// pseudosection menus and the electrode edits leave.
#include "common/NumberText.h"
#include "dataset/ui/ArrayEl.h"
#include "plot/AsseCartesiano.h"
#include "section/DisegnaSezione.h"
#include "section/SectionWindow.h"
#include "shell/InversionBar.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/AxisLabels.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

struct ScreenSize
{
    int Width;
    int Height;
};

std::string SizeName(const ScreenSize& size)
{
    return std::to_string(size.Width) + "x" + std::to_string(size.Height);
}

/// The main window at a screen's size, started as the program starts it.
class PicturesAndLayoutTest : public test::ProgramWindowTest,
                              public ::testing::WithParamInterface<ScreenSize>
{
protected:
    PicturesAndLayoutTest() : ProgramWindowTest("pictures")
    {
        window_->resize(GetParam().Width, GetParam().Height);
        QCoreApplication::processEvents();
    }

    /// `file` of the shared samples opened through "Open new data file" in a window of the
    /// size the program gives a new one (1 m between electrodes where it is asked).
    ArrayEl& OpenShared(const std::string& file)
    {
        const fs::path copy = root_ / fs::path(file).filename();
        fs::copy_file(test::SamplesFolder() / file, copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
        platform_.Ask.AnswerInput("1");
        platform_.FileDialogs.Choose({copy.string()});
        window_->MenuAction("Apri")->trigger();
        QCoreApplication::processEvents();
        return *test::DataSetWindows(*window_).back();
    }

    /// The dipole-dipole pseudosection of the shared roll-along line 1 (48 electrodes, 1 m),
    /// drawn from the Pseudosection menu.
    ArrayEl& OpenProfile1Pseudosection()
    {
        ArrayEl& w = OpenShared("syscal-bin/reda-data_syscal_rollalong/profile_1.bin");
        window_->MenuAction("dipolodipolo")->trigger();
        test::FinishDrawings(*window_);
        return w;
    }

    std::string Name(const std::string& what) const
    {
        return what + "-" + SizeName(GetParam()) + ".png";
    }
};

TEST_P(PicturesAndLayoutTest, TheInversionBarKeepsWithinTheMainWindow)
{
    window_->MenuAction("InversionToolBar")->trigger();
    const std::string file =
        "File: " + (root_ / "a folder with a long name" / "another one" / "line_01.CTL").string();
    window_->InvSB->SetText(4, file);
    window_->InvSB->SetText(5, "Rho Iter. n.  7");
    window_->InvSB->SetText(6, "Alpha: 105729.1234");
    window_->InvSB->SetText(7, "Chi Sqr. :67349.25");
    // The end word is read whole at every width; the others give up room first.
    window_->InvSB->SetText(8, "Inv. Done (not fitted)");
    QCoreApplication::processEvents();
    EXPECT_FALSE(window_->InvSB->Elided(8));

    EXPECT_EQ(window_->width(), GetParam().Width);
    EXPECT_LE(window_->minimumSizeHint().width(), 1024);
    const StatusBar& bar = *window_->InvSB;
    EXPECT_LE(bar.width(), window_->width());
    for (int i = 1; i <= bar.PanelCount(); ++i)
    {
        const QRect r = bar.PanelWidget(i)->geometry();
        EXPECT_GE(r.left(), 0) << i;
        EXPECT_LE(r.right(), bar.width()) << i;
        if (i > 1)
        {
            EXPECT_LT(bar.PanelWidget(i - 1)->geometry().right(), r.left()) << i;
        }
        // A text cut short is whole in the tooltip.
        if (bar.Elided(i))
        {
            EXPECT_NE(bar.ShownToolTip(i).find(bar.Text(i)), std::string::npos) << i;
        }
    }
    EXPECT_EQ(bar.ShownToolTip(4).find("Current File"), 0u);
    test::SavePng(*window_, Name("main-window-inversion-bar"));

    // As a run writes them: the file's name, figures shorter than their longest. The file
    // panel takes the room the figures leave (at 1,024 pixels it read "..."), EXIT keeping its
    // place; cut short, the name keeps its start and its end.
    const QRect exit = bar.PanelWidget(InversionBar::kExit)->geometry();
    const QString name = "File: profile_01.CTL";
    window_->InvSB->SetText(4, name.toStdString());
    window_->InvSB->SetText(5, "Rho Iter. n.  3");
    window_->InvSB->SetText(6, "Alpha: 3.5363");
    window_->InvSB->SetText(7, "Chi Sqr. :126.9");
    window_->InvSB->SetText(8, "Inv. Done (fitted)");
    window_->InvSB->SetText(InversionBar::kTimeStart, "09:03:47");
    window_->InvSB->SetText(InversionBar::kTimeStop, "09:03:50");
    QCoreApplication::processEvents();
    const QLabel& filePanel = *bar.PanelWidget(4);
    EXPECT_GE(filePanel.width(), filePanel.fontMetrics().horizontalAdvance("File: pro...CTL"));
    EXPECT_EQ(bar.PanelWidget(InversionBar::kExit)->geometry(), exit);
    test::SavePng(*window_, Name("main-window-inversion-bar-run"));

    // On a wide window the file panel takes the room the other panels leave: a path of some
    // length reads whole, and no room is left empty at the bar's end.
    if (GetParam().Width >= 1600)
    {
        window_->InvSB->SetText(
            4,
            "File: /home/survey/lines/2026/campaign-north/dd480_dipole-dipole_1.25m_line_07.CTL");
        QCoreApplication::processEvents();
        EXPECT_FALSE(bar.Elided(4)) << bar.PanelWidget(4)->width();
        EXPECT_GE(bar.PanelWidget(bar.PanelCount())->geometry().right(), bar.width() - 10);
        test::SavePng(*window_, Name("main-window-inversion-bar-file"));
    }
}

TEST_P(PicturesAndLayoutTest, StatusPanelsShowTheirWholeTextAndSayWhatAClickDoes)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenProfile1Pseudosection();
    // The pointer's position and the value under it.
    QTest::mouseMove(w.PicBlock, w.PicBlock->rect().center());
    QCoreApplication::processEvents();
    StatusBar& bar = *w.AStBar;
    EXPECT_EQ(bar.Text(1).rfind("Elec. ", 0), 0u);
    EXPECT_EQ(bar.Text(8).rfind("R(", 0), 0u);
    EXPECT_FALSE(bar.Text(7).empty());
    // The bar stays within the window, its rows above the window's bottom edge.
    EXPECT_EQ(bar.geometry().bottom(), w.height() - 1);
    for (int i = 1; i <= bar.PanelCount(); ++i)
    {
        const QLabel& panel = *bar.PanelWidget(i);
        const int textWidth = panel.fontMetrics().horizontalAdvance(panel.text());
        EXPECT_FALSE(bar.Elided(i)) << i << " \"" << bar.Text(i) << "\"";
        EXPECT_LT(textWidth, panel.contentsRect().width()) << i;
        EXPECT_LE(panel.geometry().right(), bar.width()) << i;
    }
    const std::vector<std::pair<int, std::string>> clicks = {
        {1, "Electrode table"},      {2, "Data table"},          {3, "Set Average step"},
        {7, "Axis label steps"},     {8, "Colour-scale limits"}, {10, "Previous iteration"},
        {11, "Iteration by number"}, {12, "Next iteration"},     {13, "Resistivity"},
        {14, "Chargeability"},       {15, "Normalised IP"},      {16, "Conductivity"},
    };
    for (const auto& [panel, tip] : clicks)
    {
        EXPECT_EQ(bar.ToolTip(panel), tip) << panel;
    }
    test::SaveImagePng(bar.grab().toImage(), Name("dataset-status-bar"));
}

TEST_P(PicturesAndLayoutTest, AxisLabelsAreWholeWithTheirSigns)
{
    RESIVO_REQUIRE_SAMPLES();
    // Elevations of three digits, and a line at 0 m whose pseudosection reads below zero.
    for (const char* file : {"res2dinv-dat/resipy-parser/res2dinv-dd.dat",
                             "syscal-bin/reda-data_syscal_rollalong/profile_1.bin"})
    {
        SCOPED_TRACE(file);
        ArrayEl& w = OpenShared(file);
        window_->MenuAction("dipolodipolo")->trigger();
        test::FinishDrawings(*window_);
        ASSERT_TRUE(w.Data().PseudoVisibile);
        test::ExpectAxisLabelsWhole(w);
        const std::vector<test::TextBox> depth =
            test::LabelBoxes(*w.Section().AsseZSezione(), w.PicBlock->Surface());
        ASSERT_FALSE(depth.empty());
        const bool negative = std::any_of(depth.begin(), depth.end(),
                                          [](const test::TextBox& b) { return b.Text[0] == '-'; });
        const bool threeDigits =
            std::any_of(depth.begin(), depth.end(),
                        [](const test::TextBox& b) { return b.Text.find('.') >= 3; });
        EXPECT_TRUE(negative || threeDigits);
        test::SavePng(*w.PicBlock,
                      Name(std::string("elevation-axis-") + fs::path(file).stem().string()));
    }
}

TEST_P(PicturesAndLayoutTest, PseudosectionMenuDrawsTheDepthPseudosectionAfterTheInteractiveOne)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenProfile1Pseudosection();
    const DataSet& ds = w.Data();
    test::SavePng(*w.PicBlock, Name("pseudosection-profile_1"));
    const QImage depth = w.PicBlock->grab().toImage();

    window_->MenuAction("iadipolodipolo")->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ds.PseudoInterattivaVisibile);
    const QImage interactive = w.PicBlock->grab().toImage();
    EXPECT_NE(interactive, depth);
    test::ExpectAxisLabelsWhole(w);
    test::SavePng(*w.PicBlock, Name("pseudosection-interactive"));

    window_->MenuAction("dipolodipolo")->trigger();
    test::FinishDrawings(*window_);
    EXPECT_FALSE(ds.PseudoInterattivaVisibile);
    EXPECT_TRUE(ds.PseudoVisibile);
    for (std::size_t i = 1; i < ds.framePS.size(); ++i)
    {
        ASSERT_FALSE(ds.framePS[i].Visible) << i;
    }
    EXPECT_EQ(w.PicBlock->grab().toImage(), depth);
    test::SavePng(*w.PicBlock, Name("pseudosection-after-interactive"));
}

TEST_P(PicturesAndLayoutTest, ElectrodeEditsRedrawTheSectionWithinItsFrame)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenProfile1Pseudosection();
    DataSet& ds = w.Data();
    const QImage before = w.PicBlock->grab().toImage();

    // Electrode 10 raised by 3 m in the electrode table, read back with a second click.
    window_->RunNamedCommand("EditElettrodi");
    ASSERT_TRUE(ds.TabellaElettrodi);
    int zColumn = -1;
    for (int c = 0; c < w.Grid1->columnCount(); ++c)
    {
        if (w.Grid1->item(0, c) != nullptr && w.Grid1->item(0, c)->text().startsWith("Z"))
        {
            zColumn = c;
            break;
        }
    }
    ASSERT_GE(zColumn, 0);
    const QPoint cell = w.Grid1->visualRect(w.Grid1->model()->index(10, zColumn)).center();
    QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, {}, cell);
    test::DoubleClick(w.Grid1->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(w.grtxt->isVisible());
    QTest::keyClicks(w.grtxt, "3");
    QTest::keyClick(w.grtxt, Qt::Key_Return);
    window_->RunNamedCommand("EditElettrodi");
    QCoreApplication::processEvents();
    ASSERT_FALSE(ds.TabellaElettrodi);
    ASSERT_EQ(ds.Elettrodi(10).Z, 3.0f);
    const QImage edited = w.PicBlock->grab().toImage();
    EXPECT_NE(edited, before);
    test::SavePng(*w.PicBlock, Name("section-after-electrode-edit"));

    // Reset Topography puts the electrode back at 0 m, and the section with it.
    window_->MenuAction("ResTopo")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->InfoSB->Text(1), "Topography Reset");
    EXPECT_NE(w.PicBlock->grab().toImage(), edited);
}

TEST_P(PicturesAndLayoutTest, ASecondDataSetWindowOpensInsideTheArea)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& first = OpenShared("syscal-bin/reda-data_syscal_rollalong/profile_1.bin");
    // The first window made wider, as a user drags it: the area puts the next one beside it.
    auto* firstSub = qobject_cast<QMdiSubWindow*>(first.parentWidget());
    firstSub->resize(firstSub->width() * 9 / 8, firstSub->height());
    QMdiArea& area = *firstSub->mdiArea();
    const QRect room = area.viewport()->rect();
    // The new window stands inside the area already while its file asks the electrode step.
    std::vector<QRect> whileAsked;
    platform_.Ask.WhenAsked(
        [&](const ScriptedPrompts::Shown&)
        {
            for (const QMdiSubWindow* sub : area.subWindowList())
            {
                if (sub != firstSub && sub->isVisible())
                {
                    whileAsked.push_back(sub->geometry());
                }
            }
        });
    ArrayEl& second = OpenShared("syscal-bin/reda-data_syscal_rollalong/profile_2.bin");
    platform_.Ask.WhenAsked({});
    auto* sub = qobject_cast<QMdiSubWindow*>(second.parentWidget());
    EXPECT_TRUE(room.contains(sub->geometry()))
        << sub->geometry().x() << "," << sub->geometry().y();
    ASSERT_FALSE(whileAsked.empty());
    for (const QRect& place : whileAsked)
    {
        EXPECT_TRUE(room.contains(place)) << place.x() << "," << place.y();
    }
}

TEST_P(PicturesAndLayoutTest, QuantityPanelsShowTheQuantityAndRefuseOneWithoutValues)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenShared("syscal-bin/reda-data_syscal_rollalong/profile_1.bin");
    const DataSet& ds = w.Data();
    StatusBar& bar = *w.AStBar;
    EXPECT_EQ(bar.Bevel(13), PanelBevel::Inset);
    for (int panel : {14, 15, 16})
    {
        EXPECT_EQ(bar.Bevel(panel), PanelBevel::Raised) << panel;
    }
    // Without results there is no conductivity: the quantity stays and the bar says so.
    QTest::mouseClick(bar.PanelWidget(16), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(ds.GrandezzaVisualizzata, 0);
    EXPECT_EQ(window_->InfoSB->Text(1), "No Conductivity values to show");
    EXPECT_EQ(bar.Bevel(13), PanelBevel::Inset);
    window_->MenuAction("dipolodipolo")->trigger();
    test::FinishDrawings(*window_);
    EXPECT_EQ(window_->InfoSB->Text(1), "Plot OK");
    EXPECT_EQ(ds.GrandezzaVisualizzata, 0);
}

TEST_P(PicturesAndLayoutTest, TheFirstPictureOfANewWindowSpansItsAxesOverThePicture)
{
    RESIVO_REQUIRE_SAMPLES();
    // A line with topography, nothing drawn yet but the frame of its section.
    ArrayEl& w = OpenShared("res2dinv-dat/resipy-parser/res2dinv-dd.dat");
    const DataSet& ds = w.Data();
    ASSERT_FALSE(ds.PseudoVisibile);
    const Picture& picture = w.PicBlock->Surface();
    const AsseCartesiano* distance = w.Section().AsseXSezione().get();
    ASSERT_NE(distance, nullptr);
    test::ExpectAxisLabelsWhole(w);
    // The distance axis runs across most of the picture, the depth axis down most of it.
    const int x1 = picture.ToPixelX(distance->x1());
    const int x2 = picture.ToPixelX(distance->x2());
    EXPECT_GT(std::abs(x2 - x1), picture.PixelWidth() / 2) << x1 << " " << x2;
    const AsseCartesiano* depth = w.Section().AsseZSezione().get();
    const int z1 = picture.ToPixelY(depth->y1());
    const int z2 = picture.ToPixelY(depth->Y2());
    EXPECT_GT(std::abs(z2 - z1), picture.PixelHeight() / 2) << z1 << " " << z2;
    // The strip's markers stand over the distance axis: same metres per pixel.
    const Picture& strip = w.PicTom->Surface();
    EXPECT_NEAR(strip.ScaleWidth() / strip.PixelWidth(),
                picture.ScaleWidth() / picture.PixelWidth(), 1e-3);
    test::SavePng(*window_, Name("first-picture-res2dinv-dd"));
}

TEST_P(PicturesAndLayoutTest, TheConfigurationWindowLeavesEveryWindowInItsState)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& first = OpenShared("syscal-bin/reda-data_syscal_rollalong/profile_1.bin");
    ArrayEl& second = OpenShared("syscal-bin/reda-data_syscal_rollalong/profile_2.bin");
    auto* normal = qobject_cast<QMdiSubWindow*>(first.parentWidget());
    auto* maximised = qobject_cast<QMdiSubWindow*>(second.parentWidget());
    maximised->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(maximised->isMaximized());
    ASSERT_FALSE(normal->isMaximized());
    const QRect normalPlace = normal->geometry();

    QMdiArea& area = *window_->Area();
    const auto expectStates = [&](const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_TRUE(maximised->isMaximized());
        EXPECT_FALSE(normal->isMaximized());
        EXPECT_EQ(normal->geometry(), normalPlace);
    };
    // Left with its "Exit" button, and by a click on a data-set window.
    for (const bool byExit : {true, false})
    {
        window_->MenuAction("Configurazione")->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow* config = area.activeSubWindow();
        ASSERT_NE(config, nullptr);
        ASSERT_EQ(config->widget()->objectName(), "Config");
        EXPECT_FALSE(config->isMaximized());
        expectStates("configuration shown");
        if (byExit)
        {
            auto* exit = config->widget()->findChild<QPushButton*>("Command2");
            ASSERT_NE(exit, nullptr);
            QTest::mouseClick(exit, Qt::LeftButton);
        }
        else
        {
            area.setActiveSubWindow(maximised);
        }
        QCoreApplication::processEvents();
        expectStates(byExit ? "left by Exit" : "left by a click");
        // The window left is active again, for the commands that follow.
        EXPECT_EQ(area.activeSubWindow(), maximised);
        EXPECT_FALSE(config->isMaximized());
        config->hide();
        QCoreApplication::processEvents();
    }
    test::SavePng(*window_, Name("configuration-left"));
}

TEST_P(PicturesAndLayoutTest, TheTopographyStripFollowsTheSectionsZoomAndScroll)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenProfile1Pseudosection();
    const Picture& block = w.PicBlock->Surface();
    const Picture& strip = w.PicTom->Surface();
    // A distance along the line stands at the same place of the window in the strip and in
    // the section: the middle and the quarters of the part in view.
    const auto expectOneScale = [&](const char* when)
    {
        SCOPED_TRACE(when);
        const int left = -w.PicBlock->x();
        const int shown = std::min(w.PicCont->width(), w.PicBlock->width());
        for (const int part : {1, 2, 3})
        {
            const double metre = block.FromPixelX(left + shown * part / 4);
            const int inSection = w.PicBlock->mapTo(&w, QPoint(block.ToPixelX(metre), 0)).x();
            const int inStrip = w.PicTom->mapTo(&w, QPoint(strip.ToPixelX(metre), 0)).x();
            EXPECT_NEAR(inStrip, inSection, 2) << metre;
        }
    };
    expectOneScale("not zoomed");
    const double wholeWidth = strip.ScaleWidth();

    window_->MenuAction("Zoomxp")->trigger();
    window_->MenuAction("Zoomxp")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(w.Data().ZoomX, 4.0f);
    ASSERT_TRUE(w.HSB->isVisible());
    expectOneScale("zoomed four times");
    EXPECT_NEAR(strip.ScaleWidth(), wholeWidth / 4, std::abs(wholeWidth) * 0.05);
    const double firstLeft = strip.ScaleLeft();

    w.HSB->setValue(w.HSB->maximum() / 2);
    QCoreApplication::processEvents();
    expectOneScale("scrolled to the middle");
    EXPECT_GT(strip.ScaleLeft(), firstLeft);
    test::SavePng(w, Name("strip-follows-zoom"));

    w.HSB->setValue(w.HSB->maximum());
    QCoreApplication::processEvents();
    expectOneScale("scrolled to the end");
}

/// The frame the two section axes span, in the picture's metres.
struct Frame
{
    double Left;
    double Right;
    double Bottom;
    double Top;
};

Frame SectionFrame(ArrayEl& w)
{
    const AsseCartesiano& x = *w.Section().AsseXSezione();
    const AsseCartesiano& z = *w.Section().AsseZSezione();
    return {std::min(x.x1(), x.x2()), std::max(x.x1(), x.x2()), std::min(z.y1(), z.Y2()),
            std::max(z.y1(), z.Y2())};
}

/// Every box the recolouring repaints lies within the frame, and there is at least one.
void ExpectRecordedBoxesWithinFrame(ArrayEl& w, const char* when)
{
    const Frame f = SectionFrame(w);
    const double slack = 1e-3 * (f.Right - f.Left);
    int recorded = 0;
    for (const CellaDisegnata& c : w.Data().CelleDisegnate)
    {
        if (c.X1 == 0 && c.X2 == 0 && c.Z1 == 0 && c.Z2 == 0)
        {
            continue;
        }
        ++recorded;
        for (const double cx : {c.X1, c.X2})
        {
            EXPECT_GE(cx, f.Left - slack) << when;
            EXPECT_LE(cx, f.Right + slack) << when;
        }
        for (const double cz : {c.Z1, c.Z2})
        {
            EXPECT_GE(cz, f.Bottom - slack) << when;
            EXPECT_LE(cz, f.Top + slack) << when;
        }
    }
    EXPECT_GT(recorded, 0) << when;
}

/// Recolouring the recorded boxes (as a colour-bar or border drag does) changes no pixel
/// outside the frame.
void ExpectRecolouringWithinFrame(ArrayEl& w, const char* when)
{
    Picture& picture = w.PicBlock->Surface();
    const QImage drawn = w.PicBlock->grab().toImage();
    AggiornaColoriSezione(w.Section());
    QCoreApplication::processEvents();
    const QImage recoloured = w.PicBlock->grab().toImage();
    ASSERT_EQ(drawn.size(), recoloured.size());
    const Frame f = SectionFrame(w);
    const double ratio = drawn.width() / static_cast<double>(picture.PixelWidth());
    const int left = static_cast<int>(std::floor(picture.ToPixelX(f.Left) * ratio)) - 1;
    const int right = static_cast<int>(std::ceil(picture.ToPixelX(f.Right) * ratio)) + 1;
    const int top = static_cast<int>(std::floor(picture.ToPixelY(f.Top) * ratio)) - 1;
    const int bottom = static_cast<int>(std::ceil(picture.ToPixelY(f.Bottom) * ratio)) + 1;
    int changedOutside = 0;
    for (int y = 0; y < drawn.height(); ++y)
    {
        for (int x = 0; x < drawn.width(); ++x)
        {
            const bool inside = x >= left && x <= right && y >= top && y <= bottom;
            if (!inside && drawn.pixel(x, y) != recoloured.pixel(x, y))
            {
                ++changedOutside;
            }
        }
    }
    EXPECT_EQ(changedOutside, 0) << when;
}

TEST_P(PicturesAndLayoutTest, AGpsTrackRedrawsThePseudosectionWithinItsFrame)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenProfile1Pseudosection();
    const DataSet& ds = w.Data();
    ExpectRecordedBoxesWithinFrame(w, "pseudosection");
    ExpectRecolouringWithinFrame(w, "pseudosection");

    // Surveyed elevations from 100 m at the first electrode to 110 m at the last.
    const DatiElettrodo& first = ds.Elettrodi.At(ds.PrimoElettrodo);
    const DatiElettrodo& last = ds.Elettrodi.At(ds.UltimoElettrodo);
    const std::string track = scratch_.Write(
        "track.txt", std::to_string(ds.PrimoElettrodo) + " " + FormatPattern(first.X, "0.##") +
                         " 0 100\n" + std::to_string(ds.UltimoElettrodo) + " " +
                         FormatPattern(last.X, "0.##") + " 0 110\n");
    platform_.FileDialogs.Choose({track});
    window_->MenuAction("LoadGPS")->trigger();
    QCoreApplication::processEvents();
    ASSERT_NEAR(ds.Elettrodi.At(ds.PrimoElettrodo).Z, 100.0f, 1e-3f);
    ExpectRecordedBoxesWithinFrame(w, "after the track");
    ExpectRecolouringWithinFrame(w, "after the track");
    test::SavePng(w, Name("pseudosection-after-gps-track"));
}

INSTANTIATE_TEST_SUITE_P(Screens, PicturesAndLayoutTest,
                         ::testing::Values(ScreenSize{1024, 720}, ScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info)
                         { return "At" + SizeName(info.param); });

} // namespace
} // namespace resivo
