/*
 * Runs the 3D viewer with real EVS files and checks Time-Lapse, the legend, saved projects and the
 * value commands. Most tests make the viewer directly over a shared context, section store and
 * status bar; the last one reaches it through the main window's commands. Time-Lapse inputs are
 * copies of one line with all values scaled by a known factor, so the percent change expected in
 * every mesh cell is known beforehand. File names and answers are scripted and must be queued
 * before the call that asks for them.
 */
#include "view3d/ui/EvsLayer.h"

#include "ProgramWindow.h"
#include "UiTestSupport.h"

#include "common/ColourTable.h"
#include "common/NumberText.h"
#include "common/TextInput.h"
#include "platform/MessagePump.h"
#include "platform/PlatformServices.h"
#include "platform/RecordingPicture.h"
#include "view3d/LegendaEvs.h"

#include <QImage>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

// Line A's EVS file with every value times `factor` and the line moved `north` metres.
std::string CopiaLineaA(const test::TempFolder& folder, const std::string& name, double factor,
                        double north)
{
    // Only Y and the value change, so the copies share one grid and differ from the original by an
    // exact factor. With factor 1.1 and north 50, a Y of 5000 becomes 5050 and a value of 100
    // becomes 110.
    const std::string text =
        ReadTextFile((fs::path(RESIVO_TEST_DATA) / "evs" / "line_a.evs").string());
    LineReader lines(text);
    // Binary mode keeps the explicit line ends below from being altered by the platform's text
    // mode.
    std::ofstream out(folder.File(name), std::ios::binary);
    std::string line;
    while (lines.Next(line))
    {
        // Fields: X, Y, Z, value, tag, surface elevation.
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string item; fields >> item;)
        {
            f.push_back(item);
        }
        // An ASSERT needs a function that returns void, and this one returns the path. A malformed
        // line is therefore reported and then skipped, before f[5] could be read out of range.
        EXPECT_EQ(f.size(), 6u);
        if (f.size() != 6)
        {
            continue;
        }
        // Pads a field to 14 characters, or by one space if it is 14 or longer, so two fields
        // never run together. A field of 4 characters gets 10 spaces, one of 14 gets a single
        // space.
        const auto zone = [](std::string item)
        {
            item.resize(std::max<std::size_t>(item.size() + 1, 14), ' ');
            return item;
        };
        out << zone(f[0]) << zone(PlainText(LeadingNumber(f[1]) + north)) << zone(f[2])
            << zone(PlainText(LeadingNumber(f[3]) * factor)) << zone(f[4]) << f[5] << "\r\n";
    }
    return folder.File(name);
}

// Holds the viewer without a main window, so tests call its methods directly and read its state,
// values and mesh.
class EvsTimeLapseUiTest : public ::testing::Test
{
protected:
    EvsTimeLapseUiTest()
    {
        // The table has 257 entries but a channel ends at 255, so entry 256 repeats entry 255,
        // which is Rgb(255, 0, 253).
        for (int i = 0; i <= 256; ++i)
        {
            const int c = std::min(i, 255);
            context_.TabellaColori.At(3, i) = Rgb(c, 255 - c, (3 * c) % 256);
        }
        context_.ScalaColoriCorrente = 3;
        infoSB_.AddPanel({});
    }

    // A viewer of 800 x 600 pixels whose load step is given `project`, or none.
    void Open(const std::string& project = {})
    {
        // The answer is queued before the viewer is made, because the load step asks for it
        // without any further call from the test.
        if (project.empty())
        {
            platform_.FileDialogs.Cancel();
        }
        else
        {
            platform_.FileDialogs.Choose({project}, 9);
        }
        viewer_ = std::make_unique<EvsLayer>(context_, store_, infoSB_);
        viewer_->resize(806, 627);
        viewer_->show();
    }

    void Add(const std::string& path)
    {
        platform_.FileDialogs.Choose({path}, 7);
        viewer_->AggiungiSezione();
    }

    /// Two inversions of one line, the second 20 % less resistive, with Time-Lapse on over
    /// section 1.
    void StartTimeLapseOnAFall()
    {
        // The ASSERT at the end leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        Open();
        Add(CopiaLineaA(folder_, "first.evs", 1, 0));
        Add(CopiaLineaA(folder_, "lower.evs", 0.8, 50));
        viewer_->Reset();
        platform_.Ask.AnswerInput("1");
        viewer_->TmLps();
        ASSERT_TRUE(viewer_->Stato().ModoTimeLapse);
    }

    // Setting the text alone does not count as the user's entry; the Return key makes the viewer
    // take it over.
    void Enter(QLineEdit* box, const char* text)
    {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Counts exact matches on the painted 3D surface, so a colour blended with another is not
    // counted.
    int Pixels(Colour colour)
    {
        const QImage& image = viewer_->TreDpic->Surface().Image();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
        {
            for (int x = 0; x < image.width(); ++x)
            {
                count += viewer_->TreDpic->Surface().Point(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

    // Members are destroyed in reverse order, so viewer_ goes before the context, store and status
    // bar it was given. held_ stands before button_, whose lambda reads it, and stays false: the
    // left button counts as not pressed.
    test::TempFolder folder_{"evs-timelapse"};
    bool held_ = false;
    ScopedLeftButtonQuery button_{[this] { return held_; }};
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    SliceStore store_;
    StatusBar infoSB_;
    std::unique_ptr<EvsLayer> viewer_;
};

TEST_F(EvsTimeLapseUiTest, TimeLapsePicture)
{
    Open();
    // Factors 1, 1.1 and 2 against section 1 give changes of 0, 10 and 100 %.
    Add(CopiaLineaA(folder_, "a1.evs", 1, 0));
    Add(CopiaLineaA(folder_, "a2.evs", 1.1, 50));
    Add(CopiaLineaA(folder_, "a3.evs", 2, 100));
    viewer_->Reset();
    ASSERT_EQ(store_.NumSlice, 3);

    // The answer is the number of the reference section.
    platform_.Ask.AnswerInput("1");
    viewer_->TmLps();
    ASSERT_TRUE(viewer_->Valori().ModoTimeLapse);
    EXPECT_TRUE(viewer_->Stato().ModoTimeLapse);
    // Rows 2 and 3 of the list get the limits 0 and 100 %, row 2 clicked first.
    viewer_->Stato().SliceCorrente = 2;
    // Grid rows count from 0 and sections from 1, so rows 1 to 2 are sections 2 and 3. The limits
    // below must reach both, not just the current one.
    viewer_->GridFile->setCurrentCell(1, 0);
    viewer_->GridFile->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 0), true);
    platform_.Ask.AnswerInput("0 ; 100");
    viewer_->ImpostaLimitiScalaColori();
    EXPECT_FLOAT_EQ(viewer_->Stato().ColMaxSlice.At(3), 100);
    EXPECT_FLOAT_EQ(viewer_->Stato().ColMaxSlice.At(2), 100);
    // The reference keeps the signed scale of the display: -100 % to 100 %.
    EXPECT_NEAR(viewer_->Stato().ColMinSlice.At(1), -100, 1e-3);
    EXPECT_NEAR(viewer_->Stato().ColMaxSlice.At(1), 100, 1e-3);
    Enter(viewer_->Thetatxt, "150");
    Enter(viewer_->Phitxt, "30");
    viewer_->AxesChk->click();
    viewer_->ColorChk->click();

    // The reference shows no change; the others show theirs: 10 % and 100 %.
    const MeshEvs& mesh = viewer_->Mesh();
    // Three copies of 40 cells each.
    ASSERT_EQ(mesh.NumeroQuadrilateri, 3 * 4 * 10);
    for (std::int32_t c = 1; c <= mesh.NumeroQuadrilateri; ++c)
    {
        const SlicePoint& v = mesh.FourArray.At(c)[1];
        if (v.Slice == 1)
        {
            // The reference is compared with itself, so its change is exactly 0 and needs no
            // tolerance.
            EXPECT_EQ(v.V, 0);
        }
        else
        {
            EXPECT_NEAR(v.V, v.Slice == 2 ? 10 : 100, 1e-3);
        }
    }
    const TabellaColori& table = context_.TabellaColori;
    // On a scale from 0 to 100 the value 10 falls about a tenth of the way up the 256 steps, at
    // entry 26, and 100 falls on the last entry.
    EXPECT_EQ(ColoreDaValore(table, 100, 0, 10, 3), table.At(3, 26));
    EXPECT_EQ(ColoreDaValore(table, 100, 0, 100, 3), table.At(3, 256));
    const TestiLegenda testi = TestiScalaColori3D(viewer_->Stato().Grandezza3D, true);
    EXPECT_EQ(testi.Unita, "[%]");
    EXPECT_EQ(testi.Titolo, "Difference");
    test::SaveImagePng(viewer_->TreDpic->Surface().Image(), "evs-timelapse.png");

    // Off; then cancelled, it stays on without a redraw; the next call switches it off.
    viewer_->TmLps();
    // TmLps is a toggle, and no answer is queued for this call because switching off needs none.
    EXPECT_FALSE(viewer_->Stato().ModoTimeLapse);
    platform_.Ask.CancelInput();
    viewer_->TmLps();
    EXPECT_TRUE(viewer_->Stato().ModoTimeLapse);
    viewer_->TmLps();
    EXPECT_FALSE(viewer_->Stato().ModoTimeLapse);
}

TEST_F(EvsTimeLapseUiTest, TheLegendReadsThePercentChangeOfTwoInversions)
{
    // Two inversions of one line, the second 10 % more resistive everywhere.
    Open();
    Add(CopiaLineaA(folder_, "first.evs", 1, 0));
    Add(CopiaLineaA(folder_, "second.evs", 1.1, 50));
    viewer_->Reset();
    viewer_->ColorChk->click();
    // Draws the legend into a recording picture and returns the printed texts in order: five scale
    // labels, then the unit, then the title. That lets the words be compared without reading
    // pixels.
    const auto labels = [this]
    {
        RecordingPicture picture(800, 600);
        DisegnaScalaColori3D(picture, viewer_->Legenda(), 600, 800);
        std::vector<std::string> texts;
        for (const auto& call : picture.CallsOf(RecordingPicture::CallKind::Print))
        {
            texts.push_back(call.Text);
        }
        return texts;
    };
    const std::vector<std::string> plain = labels();
    ASSERT_EQ(plain.size(), 7u);
    EXPECT_EQ(plain[5], "[Ohm * m]");

    platform_.Ask.AnswerInput("1");
    viewer_->TmLps();
    ASSERT_TRUE(viewer_->Stato().ModoTimeLapse);
    // The reference is the current section; the legend reads the signed change, 0 in the
    // middle, which is the colour of the whole reference.
    EXPECT_EQ(viewer_->Stato().SliceCorrente, 1);
    // The largest change is 10 %, so the scale runs evenly from -10 to 10 in steps of 5 and both
    // sections share those limits.
    EXPECT_EQ(labels(),
              (std::vector<std::string>{"-10.", "-5.", "0.", "5.", "10.", "[%]", "Difference"}));
    EXPECT_NEAR(viewer_->Stato().ColMinSlice.At(2), -10, 1e-3);
    EXPECT_NEAR(viewer_->Stato().ColMaxSlice.At(2), 10, 1e-3);
    EXPECT_NEAR(viewer_->Stato().ColMinSlice.At(1), -10, 1e-3);
    EXPECT_NEAR(viewer_->Stato().ColMaxSlice.At(1), 10, 1e-3);
    for (std::int32_t c = 1; c <= viewer_->Mesh().NumeroQuadrilateri; ++c)
    {
        const SlicePoint& v = viewer_->Mesh().FourArray.At(c)[1];
        EXPECT_NEAR(v.V, v.Slice == 1 ? 0.0 : 10.0, 1e-3);
    }
    viewer_->Stato().SliceCorrente = 2;
    // Index 4 is the top scale label, which must stay the same when the other section is current.
    EXPECT_EQ(labels()[4], "10.");
    Enter(viewer_->Thetatxt, "150");
    Enter(viewer_->Phitxt, "30");
    viewer_->AxesChk->click();
    test::SaveImagePng(viewer_->TreDpic->Surface().Image(), "evs-timelapse-two-inversions.png");

    // Off again: the resistivity legend of before.
    viewer_->Stato().SliceCorrente = 1;
    // Section 1 was made current again first, and all seven texts must now equal those taken
    // before Time-Lapse.
    viewer_->TmLps();
    EXPECT_FALSE(viewer_->Stato().ModoTimeLapse);
    EXPECT_EQ(labels(), plain);
}

TEST_F(EvsTimeLapseUiTest, AFallShowsBelowZeroAndAnotherGridIsRefused)
{
    // The second inversion 20 % less resistive: a signed change of -20 %.
    ASSERT_NO_FATAL_FAILURE(StartTimeLapseOnAFall());
    // A factor of 0.8 gives (0.8 - 1) * 100 = -20. The sign must survive, so a fall cannot pass
    // for a rise of the same size.
    for (std::int32_t c = 1; c <= viewer_->Mesh().NumeroQuadrilateri; ++c)
    {
        const SlicePoint& v = viewer_->Mesh().FourArray.At(c)[1];
        EXPECT_NEAR(v.V, v.Slice == 1 ? 0.0 : -20.0, 1e-3);
    }
    viewer_->TmLps();
    ASSERT_FALSE(viewer_->Stato().ModoTimeLapse);

    // A section of another grid: refused with the reason, nothing switched on or rebuilt.
    Add((fs::path(RESIVO_TEST_DATA) / "evs" / "tags_30x12.evs").string());
    viewer_->Reset();
    // Taken before the refused call, to show afterwards that the mesh was left as it was.
    const std::int32_t cells = viewer_->Mesh().NumeroQuadrilateri;
    platform_.Ask.AnswerInput("1");
    viewer_->TmLps();
    EXPECT_FALSE(viewer_->Stato().ModoTimeLapse);
    EXPECT_FALSE(viewer_->Valori().ModoTimeLapse);
    ASSERT_FALSE(platform_.Ask.History().empty());
    const std::string refused = platform_.Ask.History().back().text;
    // rfind with position 0 tests only the start of the text. The section's name follows the
    // bracket, so the message is checked in two pieces around it.
    EXPECT_EQ(refused.rfind("Time-Lapse compares sections of one grid: section 3 (", 0), 0u)
        << refused;
    EXPECT_NE(refused.find("has 30 x 12 nodes, the reference section 1 ("), std::string::npos)
        << refused;
    EXPECT_EQ(viewer_->Mesh().NumeroQuadrilateri, cells);
}

// Time-Lapse on, a section of another grid added later: Time-Lapse goes off with the reason,
// and the sections show their own values again under the limits they had.
TEST_F(EvsTimeLapseUiTest, ASectionOfAnotherGridAddedLaterEndsTimeLapse)
{
    ASSERT_NO_FATAL_FAILURE(StartTimeLapseOnAFall());

    // Here the other grid arrives while Time-Lapse is on, so adding the section has to end the
    // mode without a call to TmLps.
    Add((fs::path(RESIVO_TEST_DATA) / "evs" / "tags_30x12.evs").string());
    EXPECT_FALSE(viewer_->Stato().ModoTimeLapse);
    EXPECT_FALSE(viewer_->Valori().ModoTimeLapse);
    // This time the reason stands in the status bar, not in a question box.
    const std::string said = infoSB_.Text(1);
    EXPECT_EQ(said.rfind("Time-Lapse off, it compares sections of one grid: section 3 (", 0), 0u)
        << said;
    // The legend is the plain quantity's again.
    EXPECT_FALSE(viewer_->Legenda().ModoTimeLapse);
}

TEST_F(EvsTimeLapseUiTest, ProjectReopensWithItsMapAndTheValueCommands)
{
    Open();
    Add((fs::path(RESIVO_TEST_DATA) / "evs" / "line_a.evs").string());
    Add((fs::path(RESIVO_TEST_DATA) / "evs" / "line_b.evs").string());
    viewer_->Reset();
    MappaEvs& mappa = viewer_->Mappa();
    // Gives the map room for three points, numbered from 1. They lie at X 1050, 1060 and 1070
    // along line A.
    DimensionaPuntiMappa(mappa, 3);
    // The nearest palette colour, entry 255, has a blue of 253. An exact match on magenta
    // therefore finds map points and not section cells.
    const Colour magenta = Rgb(255, 0, 255);
    for (int n = 1; n <= 3; ++n)
    {
        mappa.PuntiMappa.At(n) = {1040.0 + 10 * n, 5000, 115, static_cast<double>(magenta)};
    }
    viewer_->mapchk->setChecked(true);
    const std::string project = folder_.File("scene");
    // The name has no extension; saving has to add .3DG, as the check below expects.
    platform_.FileDialogs.Choose({project}, 9);
    viewer_->SalvaProject3D();
    ASSERT_TRUE(fs::exists(project + ".3DG"));

    // The store outlives the viewer, so a count of 2 after reopening also shows that the project's
    // sections were not added to the two from before.
    viewer_.reset();
    Open(project + ".3DG");
    EXPECT_EQ(store_.NumSlice, 2);
    EXPECT_EQ(viewer_->Mappa().NumPuntiMappa, 3);
    EXPECT_EQ(viewer_->Mappa().MappaInProgetto, 1);
    viewer_->Reset();
    // 40 cells come from line A and the other 48 from line B.
    EXPECT_EQ(viewer_->Mesh().NumeroQuadrilateri, 88);
    // The points are loaded but not drawn until the map box is clicked.
    EXPECT_EQ(Pixels(magenta), 0);
    viewer_->mapchk->click();
    const int painted = Pixels(magenta);
    // Three points paint at most three pixels, and fewer where they share one or are covered.
    EXPECT_GE(painted, 1);
    EXPECT_LE(painted, 3);

    // The cell shape cycles by R; "Log10 <-> Ln" flips the switch and draws nothing.
    for (int k = 0; k < 5; ++k)
    {
        QTest::keyClick(viewer_.get(), 'R');
    }
    // Five presses complete the cycle back to 0, so the single step below must give 0.5 again. The
    // trapezoid cells then number fewer than 88.
    EXPECT_FLOAT_EQ(viewer_->Valori().RiduzioneTrapezio, 0);
    viewer_->RettangoloTrapezio();
    EXPECT_FLOAT_EQ(viewer_->Valori().RiduzioneTrapezio, 0.5f);
    EXPECT_LT(viewer_->Mesh().NumeroQuadrilateri, 88);
    // The surface is wiped so that a redraw by LogLog would bring the magenta points back and be
    // noticed.
    viewer_->TreDpic->Surface().Cls();
    viewer_->LogLog();
    EXPECT_TRUE(context_.InterruttoreLog);
    viewer_->LogLog();
    EXPECT_FALSE(context_.InterruttoreLog);
    EXPECT_EQ(Pixels(magenta), 0);

    // The movie frame comes and goes; its step plays on screen and saves nothing.
    EXPECT_TRUE(viewer_->FrameMovie->isHidden());
    viewer_->MovieOnOff();
    EXPECT_FALSE(viewer_->FrameMovie->isHidden());
    EXPECT_EQ(viewer_->Movetxt->text().toStdString(), "PHI;0:0.05:3.15");
    // The text names the angle and then start, step and end: from 0 to 1 by 0.5. Phi is left at
    // 1.5 when the run is over.
    viewer_->Movetxt->setText("PHI;0:0.5:1");
    viewer_->Mcmd->click();
    EXPECT_NEAR(viewer_->Vista().Phi, 1.5, 1e-9);
    EXPECT_EQ(viewer_->NumeroImmagine(), 0);
    viewer_->MovieOnOff();
    EXPECT_TRUE(viewer_->FrameMovie->isHidden());
}

TEST(EvsMenusUiTest, TheMainWindowsCommandsReachTheViewer)
{
    // The lambdas below hold these locals by reference, so they are declared before the window and
    // outlive it.
    test::TempFolder scratch{"evs-menus"};
    ScriptedPlatform platform;
    ProgramContext context{platform.Services()};
    SliceStore store;
    QPointer<EvsLayer> viewer;
    std::unique_ptr<Resy> window = test::StartProgramWindow(
        context, platform.Timers, scratch.Path(), {}, [] { return ArrayElSeams{}; });
    window->SetViewerWindow(
        [&]
        {
            EvsLayer::Mostra(viewer, context, store, *window, *window->InfoSB,
                             [&] { return EvsLayer::FinestreDi(*window); });
        });
    window->AddChildKind(EvsLayer::Kind());
    platform.FileDialogs.Cancel();
    window->RunNamedCommand("show3d");
    ASSERT_TRUE(viewer);
    platform.FileDialogs.Choose({(fs::path(RESIVO_TEST_DATA) / "evs" / "line_a.evs").string()}, 7);
    window->RunNamedCommand("AddSection");

    // One step from the full rectangle, the same 0.5 that a direct call gives.
    window->RunNamedCommand("RecTrap");
    EXPECT_FLOAT_EQ(viewer->Valori().RiduzioneTrapezio, 0.5f);
    window->RunNamedCommand("Log10Ln");
    EXPECT_TRUE(context.InterruttoreLog);
    // A single section is enough to switch Time-Lapse on; it serves as its own reference.
    platform.Ask.AnswerInput("1");
    window->RunNamedCommand("timelapse");
    EXPECT_TRUE(viewer->Stato().ModoTimeLapse);
    // Smooth asks for input, and the cancelled answer lets the command return so the next ones can
    // run.
    platform.Ask.CancelInput();
    window->RunNamedCommand("Smooth");
    window->RunNamedCommand("MovieOnOff");
    EXPECT_FALSE(viewer->FrameMovie->isHidden());
    // This name already ends in .3DG, and the file must appear under exactly that name.
    platform.FileDialogs.Choose({scratch.File("menu.3DG")}, 9);
    window->RunNamedCommand("Save3D");
    EXPECT_TRUE(fs::exists(scratch.File("menu.3DG")));
    // The window and its deferred deletions must be finished before the store, context and
    // platform leave scope.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace resivo
