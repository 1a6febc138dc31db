/*
 * Drives the interactive pseudosection and two data commands through the real main window: a
 * sample line is opened, menu commands and mouse events are sent, and the results are read back
 * from the data set, the status bar and the painted pixels. Open builds the window, so it comes
 * before any menu command; box positions and visibility are read only after the pseudosection has
 * been drawn. One index joins a box in framePS, its point in PuntiPseudo and its reading in
 * Misure, which lets a test follow a datum from picture to data.
 */
#include "dataset/ui/ArrayEl.h"
#include "pseudo/PseudoInterattiva.h"
#include "shell/SharedSettings.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/AxisLabels.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace resivo
{
namespace
{

/// The main window with the RB2 Wenner line open (spacing 3) in a data-set window of
/// 1100 x 600 pixels, drawn as the program draws.
class PseudoInteractiveTest : public ::testing::Test
{
protected:
    // The names, units and colour scale of the configuration the program ships, so that the
    // picture is the one a user sees.
    PseudoInteractiveTest()
    {
        ImpostaUnitaDefault(context_);
        context_.ScalaColoriCorrente = 1;
    }
    ~PseudoInteractiveTest() override
    {
        // The window goes first and its posted deletions are run here, while the context and the
        // platform it was built on still exist.
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Opens `sample` (the RB2 line when none) with the electrode step `step`.
    ArrayEl& Open(const char* sample = "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin",
                  const char* step = "3")
    {
        // Queued before the window starts, because the file is opened during the start-up itself
        // and its reading asks for the step then.
        platform_.Ask.AnswerInput(step);
        const std::string rb2 = (test::SamplesFolder() / sample).string();
        // The sample goes in as a command-line argument, so no file dialog has to be scripted.
        window_ = test::StartProgramWindow(context_, platform_.Timers, scratch_.Path(), {rb2},
                                           [] { return ArrayElSeams{}; });
        window_->setWindowState(Qt::WindowNoState);
        window_->resize(1200, 800);
        const std::vector<ArrayEl*> windows = test::DataSetWindows(*window_);
        EXPECT_EQ(windows.size(), 1u);
        ArrayEl& w = *windows.at(0);
        qobject_cast<QMdiSubWindow*>(w.parentWidget())->setGeometry(0, 0, 1100, 600);
        QCoreApplication::processEvents();
        return w;
    }

    // The pixel of PicBlock at the centre of box i.
    static QPoint Centre(ArrayEl& w, std::int32_t i)
    {
        // Boxes are held in the picture's own units, so the centre is worked out there and
        // converted to pixels last; the result holds only for the picture's current size and
        // scale.
        const RiquadroPS& box = w.Data().framePS.at(static_cast<std::size_t>(i));
        const Picture& block = w.PicBlock->Surface();
        return {block.ToPixelX(box.Left + box.Width / 2.0),
                block.ToPixelY(box.Top + box.Height / 2.0)};
    }

    // Declaration order matters for these members: the context is built from the platform's
    // services and the window from the context, and they are destroyed in reverse.
    test::TempFolder scratch_{"pseudo-interactive"};
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    std::unique_ptr<Resy> window_;
};

TEST_F(PseudoInteractiveTest, LevelLabelsOfALineOfShortStepsStandApart)
{
    // The line's electrodes 0.2 m apart: its many levels lie a few pixels apart.
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = Open("syscal-bin/reda-data_syscal_rollalong/profile_1.bin", "0.2");
    // Confirms that the scripted step reached the data set; with a wider step the crowding of
    // labels would not be tested.
    ASSERT_FLOAT_EQ(w.Data().PassoMedio, 0.2f);
    window_->MenuAction("iadipolodipolo")->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.Data().PseudoInterattivaVisibile);
    EXPECT_EQ(window_->InfoSB->Text(1), "Pseudo Section OK");
    const AsseCartesiano& levels = *w.Section().AsseZSezione();
    EXPECT_EQ(levels.Unit(), "Levels");
    EXPECT_GT(w.Data().NumLivelli, 20);
    test::ExpectAxisLabelsWhole(w);
    test::SavePng(w, "pseudo-interactive-levels-0.2m.png");
}

TEST_F(PseudoInteractiveTest, WennerBoxesOfARealLineWithOneSkipped)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = Open();
    window_->MenuAction("iawenner")->trigger();
    QCoreApplication::processEvents();
    const DataSet& ds = w.Data();
    ASSERT_TRUE(ds.PseudoInterattivaVisibile);
    EXPECT_EQ(window_->InfoSB->Text(1), "Pseudo Section OK");
    EXPECT_EQ(ds.NumLivelli, 15);
    int shown = 0;
    std::int32_t middle = 0;
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        if (ds.framePS.at(static_cast<std::size_t>(i)).Visible)
        {
            ++shown;
            // Takes the first visible box on level 4 beyond 60 m; 0 means none found yet, which
            // the assertion after the loop relies on.
            if (middle == 0 && ds.PuntiPseudo(i).IndiceLivello == 4 && ds.PuntiPseudo(i).X > 60)
            {
                middle = i;
            }
        }
    }
    EXPECT_EQ(shown, 636);
    ASSERT_GT(middle, 0);
    // 72 electrodes 3 m apart in 1,100 pixels: the distance labels stand apart.
    test::ExpectAxisLabelsWhole(w);

    // A double-click on a box skips its datum.
    const QPoint at = Centre(w, middle);
    test::DoubleClick(w.PicBlock, Qt::LeftButton, Qt::NoModifier, at);
    // The test's mouse still counts the left button as held after the double-click.
    QTest::mouseRelease(w.PicBlock, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    // A skip is recorded twice, as an order number on the point (1, the first one skipped) and as
    // -1 on the reading, and the box is hidden as well.
    EXPECT_EQ(ds.PuntiPseudo(middle).OrdineEsclusione, 1);
    EXPECT_EQ(ds.Misure(middle).Escluso, -1);
    EXPECT_FALSE(ds.framePS.at(static_cast<std::size_t>(middle)).Visible);
    test::SavePng(w, "pseudo-interactive.png");

    const ImagePicture& block = w.PicBlock->Surface();
    const ScalaColori& scale = w.ScaleColori[static_cast<std::size_t>(ds.ScalaAttiva)];
    const std::int32_t other = middle + 1;
    // A hidden neighbour would show background, and the colour comparison below would say nothing
    // about the scale.
    ASSERT_TRUE(ds.framePS.at(static_cast<std::size_t>(other)).Visible);
    const QPoint c = Centre(w, other);
    // Adding 0.5 aims at the middle of the pixel, not its edge, before converting back to picture
    // units.
    const auto colourAt = [&block](QPoint p)
    { return block.Point(block.FromPixelX(p.x() + 0.5), block.FromPixelY(p.y() + 0.5)); };
    EXPECT_EQ(colourAt(c), (*scale.GetColour(ds.PuntiPseudo(other).Rho))[1]);
    EXPECT_EQ(colourAt(at), 0xFFFFFF);

    // Shift with the right button shows the value on the box and the electrodes in the strip.
    QTest::mousePress(w.PicBlock, Qt::RightButton, Qt::ShiftModifier, c);
    EXPECT_FALSE(ds.framePS.at(static_cast<std::size_t>(other)).Caption.empty());
    EXPECT_TRUE(w.lblA->isVisibleTo(w.PicTom));
    EXPECT_TRUE(w.Label->isVisibleTo(w.PicTom));
    QTest::mouseRelease(w.PicBlock, Qt::RightButton, Qt::ShiftModifier, c);
    EXPECT_FALSE(w.lblA->isVisibleTo(w.PicTom));
    EXPECT_FALSE(w.Label->isVisibleTo(w.PicTom));
}

// A generator that always gives one half.
class HalfRandom : public UniformRandom
{
public:
    double NextFraction() override { return 0.5; }
};

TEST_F(PseudoInteractiveTest, DataInterpolationFillsTheGapUnderTheCentre)
{
    RESIVO_REQUIRE_SAMPLES();
    // Set before the window opens; a constant fraction keeps anything drawn from the generator the
    // same on each run.
    context_.Random = std::make_unique<HalfRandom>();
    ArrayEl& w = Open();
    const DataSet& ds = w.Data();
    window_->MenuAction("iawenner")->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ds.PseudoInterattivaVisibile);
    // Reads the point range afresh at each call, so it also counts correctly after the
    // interpolation has added data.
    const auto shownBoxes = [&ds]()
    {
        int shown = 0;
        for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
        {
            shown += ds.framePS.at(static_cast<std::size_t>(i)).Visible ? 1 : 0;
        }
        return shown;
    };
    EXPECT_EQ(shownBoxes(), 636);
    test::SavePng(w, "pseudo-gap.png");

    // The array type, then Enter to the roll, the base and the level count.
    platform_.Ask.AnswerInput("6");
    window_->MenuAction("InterpDati")->trigger();
    QCoreApplication::processEvents();
    // A full Wenner set on 72 electrodes has 72 - 3n readings at level n; over 15 levels that is
    // 69 + 66 + ... + 27 = 720, so the 84 missing from 636 have been filled.
    ASSERT_EQ(ds.NumMisure, 720);
    EXPECT_TRUE(ds.DatiInterpolati);
    window_->MenuAction("iawenner")->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ds.PseudoInterattivaVisibile);
    EXPECT_EQ(ds.NumLivelli, 15);
    EXPECT_EQ(shownBoxes(), 720);
    test::SavePng(w, "pseudo-interpolated.png");

    std::int32_t box = 0;
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        // 103.5 is exact in a float, so equality is sound. It is the middle of a level 9 array:
        // spacing 9 x 3 = 27 m, first electrode at 63 m, 63 + 40.5 = 103.5.
        if (ds.PuntiPseudo(i).X == 103.5f && ds.PuntiPseudo(i).IndiceLivello == 9)
        {
            box = i;
        }
    }
    ASSERT_GT(box, 0);
    EXPECT_NEAR(ds.PuntiPseudo(box).Rho, 41704, 1);
    const ImagePicture& block = w.PicBlock->Surface();
    const ScalaColori& scale = w.ScaleColori[static_cast<std::size_t>(ds.ScalaAttiva)];
    const QPoint c = Centre(w, box);
    // Checks the painted pixel too, so the filled value must have reached the picture and not just
    // the data.
    EXPECT_EQ(block.Point(block.FromPixelX(c.x() + 0.5), block.FromPixelY(c.y() + 0.5)),
              (*scale.GetColour(41704.0f))[1]);
}

TEST_F(PseudoInteractiveTest, SortByPositionRenumbersAnalysesAndRedraws)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = Open();
    DataSet& ds = w.Data();
    // Electrodes 1 and 2 change places along the line.
    std::swap(ds.Elettrodi(1).X, ds.Elettrodi(2).X);
    const auto swapped = [](std::int16_t e) -> std::int16_t { return e == 1 ? 2 : e == 2 ? 1 : e; };
    std::vector<DatiQuadripolo> before;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        // Copied by value, since the sort rewrites the quadrupoles in place.
        before.push_back(ds.Quadripoli(i));
    }
    // Cleared so that the final "Plot OK" can only come from the sort's own redraw.
    window_->InfoSB->SetText(1, "");
    window_->MenuAction("SortByPos")->trigger();
    EXPECT_EQ(ds.Elettrodi(1).X, 0.0);
    EXPECT_EQ(ds.Elettrodi(2).X, 3.0);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const DatiQuadripolo& b = before[static_cast<std::size_t>(i - 1)];
        const DatiQuadripolo& q = ds.Quadripoli(i);
        // Rows keep their order and only electrode numbers change: A, B, M, N of 1, 4, 2, 3 would
        // become 2, 4, 1, 3.
        ASSERT_EQ(q.A, swapped(b.A)) << i;
        ASSERT_EQ(q.B, swapped(b.B)) << i;
        ASSERT_EQ(q.M, swapped(b.M)) << i;
        ASSERT_EQ(q.N, swapped(b.N)) << i;
    }
    EXPECT_EQ(window_->InfoSB->Text(1), "Plot OK");
}

} // namespace
} // namespace resivo
