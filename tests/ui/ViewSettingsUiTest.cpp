// The view settings and the electrode editing on the strip, in data-set windows of the main
// window started offscreen: the commands through the menus, the clipboard, the popup of the
// strip, a real drag and edit, and the pictures of the section under four commands.
#include "common/Fields.h"
#include "common/NumberText.h"
#include "dataset/ui/ArrayEl.h"
#include "section/Decorazioni.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

/// The main window started offscreen with the scripted platform; data-set windows draw as the
/// program draws.
class ViewSettingsUiTest : public ::testing::Test
{
protected:
    // The window goes first, and the deletions it queued with deleteLater are carried out here,
    // while the context_ and platform_ it was built on still exist. Members are destroyed only
    // after this body.
    ~ViewSettingsUiTest() override
    {
        window_.reset();
        // No event loop runs between tests, and processEvents does not deliver DeferredDelete
        // events, so they are sent by name. The null receiver means those of every object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // May be called again in one test: the new main window is built first, and the assignment then
    // destroys the one before. References to the old window or its data-set windows dangle from
    // then on.
    void Start(std::vector<std::string> arguments = {})
    {
        window_ = test::StartProgramWindow(context_, platform_.Timers, root_, std::move(arguments),
                                           [] { return ArrayElSeams{}; });
    }

    /// The RB2 sample (spacing 3) in a window of 1100 x 700 pixels, its electrodes on the
    /// terrain of RB2_topo.txt over a model of two layers (100 ohm m to 10 m deep, 10 below)
    /// with a 1000 ohm m block under electrodes 30 to 40 from 3 to 9 m, drawn.
    ArrayEl& Rb2Section()
    {
        // The spacing is asked while Start opens the file, so the answer has to be waiting before
        // the call.
        platform_.Ask.AnswerInput("3");
        Start({(test::SamplesFolder() / "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin")
                   .string()});
        // Back to the normal state first, so that the size set next is the one the window really
        // has, with room for the 1100 x 700 child.
        window_->setWindowState(Qt::WindowNoState);
        window_->resize(1200, 800);
        ArrayEl& w = *test::DataSetWindows(*window_).at(0);
        qobject_cast<QMdiSubWindow*>(w.parentWidget())->setGeometry(0, 0, 1100, 700);
        QCoreApplication::processEvents();

        DataSet& ds = w.Data();
        std::ifstream file(test::SamplesFolder() /
                           "syscal-bin/reda_testing-RB2_example/RB2_topo.txt");
        std::string line;
        // Line e of the file belongs to electrode e. The loop ends with the shorter of the two, so
        // electrodes beyond the last line keep the elevation they were read with.
        for (int e = 1; std::getline(file, line) && e <= ds.UltimoElettrodo; ++e)
        {
            DatiElettrodo& el = ds.Elettrodi(e);
            el.Z = static_cast<float>(CampoNumerico(line, "", 2));
            el.ZTerreno = el.Z;
            // The model's bottom lies 20 m under the terrain, which is the depth of the last grid
            // row: 2.0 * (11 - 1) = 20.
            el.ZB = el.Z - 20;
            el.NodoTopografia = 1;
        }
        float lowest = ds.Elettrodi(1).Z;
        float highest = lowest;
        for (int e = 1; e <= ds.UltimoElettrodo; ++e)
        {
            lowest = std::min(lowest, ds.Elettrodi(e).Z);
            highest = std::max(highest, ds.Elettrodi(e).Z);
        }
        // Elevation range, Z label steps 20 and 5, X label steps 10 and 5.
        const std::vector<std::pair<int, float>> limits = {{9, lowest}, {10, highest}, {5, 20},
                                                           {1, 5},      {4, 10},       {0, 5}};
        for (const auto& [item, value] : limits)
        {
            ds.LimitiDati(item) = value;
        }
        // Two columns to each 3 m spacing. The factor 143/142 stretches them over the whole line:
        // column 142 falls at 1.5 * 141 * 143 / 142 = 212.99 m, and electrode 72 stands at 71 * 3
        // = 213 m.
        const int columns = 142;
        const int rows = 11;
        ds.NumColonne = columns;
        ds.NumRighe = rows;
        ds.GrigliaSezione.Redim(-3, 2, 0, columns, 0, rows);
        ds.LimitiDati(2) = columns;
        for (int i = 1; i <= columns; ++i)
        {
            const double x = 1.5 * (i - 1) * 143 / 142;
            for (int j = 1; j <= rows; ++j)
            {
                const double depth = 2.0 * (j - 1);
                // Electrodes 30 and 40 stand at 29 * 3 = 87 m and 39 * 3 = 117 m. With rows 2 m
                // apart the block takes the depths 4, 6 and 8 m, that is rows 3 to 5.
                const bool block = x >= 87 && x <= 117 && depth >= 3 && depth <= 9;
                const double rho = block ? 1000 : (depth > 10 ? 10 : 100);
                // The grid holds natural logarithms, and the scale limits below must be in the
                // same form: log(1000) is about 6.91 and log(10) about 2.30.
                ds.GrigliaSezione(0, i, j) = static_cast<float>(std::log(rho));
            }
        }
        // Far outside the logarithms written above, so no cell of the model counts as missing.
        ds.ValoreMancante = -9999;
        ds.LimitiScala(0) = {static_cast<float>(std::log(1000.0)),
                             static_cast<float>(std::log(10.0))};
        ds.ScalaAttiva = 1;
        ds.RisultatiPresenti = true;
        ds.SezioneVisibile = true;
        ds.ElettrodiVisibili = true;
        w.DisegnaSezione();
        w.DisegnaTopografia(false);
        QCoreApplication::processEvents();
        return w;
    }

    // Triggers a menu action the given number of times, then lets the posted work run once, so
    // callers can read the picture straight away. A command that asks for input needs its answers
    // queued beforehand. A disabled action ignores the trigger.
    void Command(const char* item, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            window_->MenuAction(item)->trigger();
        }
        QCoreApplication::processEvents();
    }

    // The order of these members matters: root_ is read from scratch_, context_ takes its services
    // from platform_, and window_ comes last because it uses all of them.
    test::TempFolder scratch_{"view-settings"};
    fs::path root_ = scratch_.Path();
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    std::unique_ptr<Resy> window_;
};

/// The colour of the pixel at (x, z) of PicBlock, in its user units.
QColor At(const ArrayEl& w, double x, double z)
{
    const ImagePicture& block = w.PicBlock->Surface();
    return block.Image().pixelColor(block.ToPixelX(x), block.ToPixelY(z));
}

// Takes the resistivity itself in ohm m, not its logarithm, and looks it up in scale 1, the one
// Rb2Section makes active.
QColor ScaleColour(const ArrayEl& w, double rho)
{
    // The packed colour keeps red in the lowest byte, then green, then blue: 0x0000FF becomes
    // (255, 0, 0).
    const Colour c = (*w.ScaleColori[1].GetColour(rho))[1];
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>((c >> 16) & 0xFF)};
}

/// The first and last pixel of colour `colour` in pixel row `y`; (-1, -1) when none.
std::pair<int, int> Span(const QImage& image, int y, const QColor& colour)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
    {
        if (image.pixelColor(x, y) == colour)
        {
            // Only the first hit sets the start while every hit moves the end, so a line or text
            // drawn across the area does not split the span: hits at 40 to 48 and 52 to 60 give
            // (40, 60).
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last};
}

// Counts exact matches only; a blended edge pixel that differs by one step in a channel is left
// out.
int CountColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

TEST_F(ViewSettingsUiTest, MenusReachTheActiveWindowAndTheClipboardTakesThePicture)
{
    RESIVO_REQUIRE_SAMPLES();
    Start();
    // With no child the copy puts nothing on the clipboard.
    QGuiApplication::clipboard()->clear();
    Command("CopyToClip");
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

    ArrayEl& w = Rb2Section();
    DataSet& ds = w.Data();
    for (const char* item :
         {"VertMirror",     "Hmirror",      "ImsScalaXZ", "LowValueFormat", "HighValueFormat",
          "SetLabelDimx",   "SetLabelDimz", "OffX",       "Offsety",        "LabelMinx",
          "LabelMinZ",      "GridX",        "AddGridZ",   "RecTrap",        "DrawDepthProfile",
          "PlotFine",       "PlotCoarse",   "PlotFloat",  "PlotFolatFW",    "VHgeoCoord",
          "DrawElectrodes", "ElecGN",       "FontSize",   "LabelFontSize",  "CopyToClip"})
    {
        EXPECT_TRUE(window_->MenuAction(item)->isEnabled()) << item;
    }
    EXPECT_EQ(window_->MenuAction("GridX")->shortcut(), QKeySequence("Ctrl+X"));
    // The keys go to the main window, not to the action, so this also proves that the shortcut
    // reaches the active data-set window.
    QTest::keyClick(window_.get(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(window_.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ds.ModoGrigliaX, 2);
    QTest::keyClick(window_.get(), Qt::Key_F9);
    EXPECT_EQ(ds.FattoreTrapezio, 0.5f);

    platform_.Ask.AnswerInput("100");
    Command("OffX");
    EXPECT_EQ(ds.LimitiDati(13), 100.0f);
    Command("PlotCoarse");
    EXPECT_EQ(ds.ModoPlot, 1);
    platform_.Ask.AnswerInput("12");
    Command("FontSize");
    EXPECT_EQ(w.PicBlock->Surface().Font().Size, 12.0);
    EXPECT_EQ(ds.FattoreFont, 1.5f);

    // A scale whose picture would pass the largest puts all four back.
    ds.FinestraXZ(2) = 3;
    platform_.Ask.AnswerInput("0.0001");
    platform_.Ask.AnswerInput("1");
    Command("ImsScalaXZ");
    EXPECT_EQ(ds.FinestraXZ(0), 1.0f);
    EXPECT_EQ(ds.FinestraXZ(1), 1.0f);
    // The 3 set beforehand tells a restore from a reset: a command that simply wrote 1 into all
    // four would pass the other checks and fail here.
    EXPECT_EQ(ds.FinestraXZ(2), 3.0f);
    EXPECT_EQ(ds.FinestraXZ(3), 1.0f);

    Command("CopyToClip");
    const QImage copied = QGuiApplication::clipboard()->image();
    const QImage& picture = w.PicBlock->Surface().Image();
    ASSERT_EQ(copied.size(), picture.size());
    // QImage compares formats as well as pixels, and the clipboard may hand back another format,
    // so both sides are converted first.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              picture.convertToFormat(QImage::Format_RGB32));
}

TEST_F(ViewSettingsUiTest, StripPopupTradesDotsAndNumbersAndMarkersCanBeMovedAndEdited)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = Rb2Section();
    DataSet& ds = w.Data();
    emit w.PicTom->MouseDown(2, 0.0, 0.0);
    QMenu* popup = window_->Menu("ElecTools");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    // An open popup would go on taking mouse and keyboard input meant for the markers and the edit
    // box.
    popup->hide();
    Command("ElecGN");
    EXPECT_EQ(w.EL.at(12)->text().toStdString(), " 12");
    // The text not on show is kept in the Tag property, which is how the second command can put
    // the dots back.
    EXPECT_EQ(w.EL.at(12)->property("Tag").toString().toStdString(), kPuntoElettrodo);
    Command("ElecGN");
    for (int e = 1; e <= 72; ++e)
    {
        EXPECT_EQ(w.EL.at(static_cast<std::int16_t>(e))->text().toStdString(), kPuntoElettrodo);
    }

    // A drag of marker 20 by 30 pixels to the right and 10 up.
    QLabel* marker = w.EL.at(20);
    const Picture& strip = w.PicTom->Surface();
    // Copies, not references: the drag changes the electrode, and the checks below need the values
    // from before it.
    const float progressiva = ds.Elettrodi(20).Progressiva;
    const float z = ds.Elettrodi(20).Z;
    const double x = ds.Elettrodi(20).X;
    const QPointF grip(2, 2);
    const auto send =
        [marker](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, marker->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(marker, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // As in Qt's own move events, no button caused the event, but the left one is still reported
    // as held.
    send(QEvent::MouseMove, grip + QPointF(30, -10), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(w.Label->isVisible());
    send(QEvent::MouseButtonRelease, grip + QPointF(30, -10), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(w.Label->isVisible());
    EXPECT_NEAR(ds.Elettrodi(20).Progressiva - progressiva, strip.PixelsToUserX(30),
                std::abs(strip.PixelsToUserX(1)));
    // The tolerance is one pixel in user units; abs keeps it positive whichever way the axis runs.
    EXPECT_NEAR(ds.Elettrodi(20).Z - z, strip.PixelsToUserY(-10), std::abs(strip.PixelsToUserY(1)));
    // The drag changes the distance along the line and the elevation. X stays as it was, which is
    // why the edit box below is still expected to show the old x.
    EXPECT_EQ(ds.Elettrodi(20).X, x);
    EXPECT_EQ(ds.Elettrodi(20).Mark, 1);

    // A double-click opens the box; typed coordinates and Enter move the electrode.
    send(QEvent::MouseButtonDblClick, grip, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(w.CEtxt->isVisible());
    EXPECT_FALSE(w.KeyPreview());
    EXPECT_EQ(w.CEtxt->text().toStdString(), "(" + FormatPattern(x, "##0.0#") + ";" +
                                                 FormatPattern(ds.Elettrodi(20).Z, "##0.0#") + ")");
    w.CEtxt->setText("(60.5;40.25)");
    QTest::keyClick(w.CEtxt, Qt::Key_Return);
    EXPECT_FALSE(w.CEtxt->isVisible());
    // 60.5 and 40.25 have exact binary forms, so the typed values can be compared without a
    // tolerance.
    EXPECT_EQ(ds.Elettrodi(20).X, 60.5);
    EXPECT_EQ(ds.Elettrodi(20).Z, 40.25f);
}

TEST_F(ViewSettingsUiTest, PicturesOfTheSectionUnderMirrorsGridAndTrapezia)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = Rb2Section();
    DataSet& ds = w.Data();
    test::SavePng(w, "view-before.png");
    // A deep copy keeps the first drawing, while the reference `block` below follows each redraw.
    // Commands are undone after their checks so that later ones can still be measured against this
    // picture.
    const QImage before = w.PicBlock->Surface().Image().copy();
    const ImagePicture& block = w.PicBlock->Surface();

    // The block's row 6 m under electrode 35, and the block's middle in it.
    const DatiElettrodo& e35 = ds.Elettrodi(35);
    const int row = block.ToPixelY(e35.Z - 6);
    const QColor blockColour = ScaleColour(w, 1000);
    const std::pair<int, int> spanBefore = Span(before, row, blockColour);
    // Without this stop, a missing colour would give the span (-1, -1) and a middle that looks
    // like a real position.
    ASSERT_GE(spanBefore.first, 0);
    const int first = block.ToPixelX(ds.Elettrodi(1).Progressiva);
    const double fromLeft = (spanBefore.first + spanBefore.second) / 2.0 - first;

    Command("VertMirror");
    test::SavePng(w, "view-vmirror.png");
    const std::pair<int, int> spanAfter = Span(block.Image(), row, blockColour);
    ASSERT_GE(spanAfter.first, 0);
    const int firstAfter = block.ToPixelX(ds.Elettrodi(1).Progressiva);
    EXPECT_GT(firstAfter, spanAfter.second);
    // Electrode 1 is now to the right of the block, so the distance is taken the other way round.
    // With electrode 1 at pixel 50 and the middle at 400, a mirrored electrode 1 at 900 needs the
    // middle near 550.
    EXPECT_NEAR(firstAfter - (spanAfter.first + spanAfter.second) / 2.0, fromLeft, 2.0);
    Command("VertMirror");

    // Under electrode 10 the top row of cells takes the bottom row's colour.
    const DatiElettrodo& e10 = ds.Elettrodi(10);
    // Electrode 10 stands at 27 m, clear of the block, so the column under it holds just the two
    // layers: 100 ohm m at 1 m depth and 10 ohm m at 19 m.
    EXPECT_EQ(At(w, e10.Progressiva, e10.Z - 1), ScaleColour(w, 100));
    const QColor bottom =
        before.pixelColor(block.ToPixelX(e10.Progressiva), block.ToPixelY(e10.Z - 19));
    EXPECT_EQ(bottom, ScaleColour(w, 10));
    Command("Hmirror");
    test::SavePng(w, "view-hmirror.png");
    EXPECT_EQ(At(w, e10.Progressiva, e10.Z - 1), bottom);
    Command("Hmirror");

    const QColor grey(200, 200, 200);
    // Only a few pixels of text edges have that grey before.
    const int greyBefore = CountColour(before, grey);
    EXPECT_LT(greyBefore, 20);
    Command("GridX", 2);
    Command("AddGridZ");
    test::SavePng(w, "view-grid.png");
    // The margin of 500 pixels is far above the few grey ones of the text, so only drawn grid
    // lines can reach it.
    EXPECT_GT(CountColour(block.Image(), grey), greyBefore + 500);
    Command("GridX");
    Command("AddGridZ", 2);

    // The first coloured pixel of the bottom row of cells turns white.
    const int bottomRow = block.ToPixelY(ds.Elettrodi(1).Z - 19);
    int firstColoured = -1;
    for (int x = 0; x < before.width() && firstColoured < 0; ++x)
    {
        const QColor c = before.pixelColor(x, bottomRow);
        // Staying at -1 keeps the search going; the first match ends the loop through its
        // condition. The search runs in the picture from before, so the mirrors and the grid must
        // be off again when the pixel is compared below.
        firstColoured = c == ScaleColour(w, 10) ? x : -1;
    }
    ASSERT_GE(firstColoured, 0);
    Command("RecTrap", 2);
    test::SavePng(w, "view-trapezio.png");
    // The trapezium narrows the section towards the bottom, so the outermost pixel of the lowest
    // row is among the first to be cut away to the white background.
    EXPECT_EQ(block.Image().pixelColor(firstColoured, bottomRow), QColor(255, 255, 255));
}

} // namespace
} // namespace resivo
