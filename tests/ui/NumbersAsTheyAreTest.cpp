// Pictures and panels that show the numbers as they are, on the shared instrument files and
// the bundled sample: the window keeps its strip and section after the data table, and Exit
// asks only about what was changed and not saved.
#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

constexpr const char* kRB2 = "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin";

class NumbersAsTheyAreTest : public test::ProgramWindowTest
{
protected:
    NumbersAsTheyAreTest() : ProgramWindowTest("numbersasthey") {}

    /// The pictures of the section are what the window shows, the data table is not.
    static void ExpectThePictures(const ArrayEl& w)
    {
        EXPECT_FALSE(w.Grid1->isVisible());
        EXPECT_TRUE(w.PicTom->isVisible());
        EXPECT_TRUE(w.PicCont->isVisible());
        EXPECT_TRUE(w.PicBlock->isVisible());
    }

    /// The published IP line (res2dinv-ipgeneral.dat) opened, its control file made with the
    /// panel's defaults and chargeability, and inverted in two iterations of each stage.
    ArrayEl& InvertedIpLine()
    {
        ArrayEl& w =
            OpenShared("res2dinv-dat/resipy-parser/res2dinv-ipgeneral.dat", "ipgeneral.dat");
        test::MakeControlFile(*window_, w, true);
        test::LimitIterations(root_ / "ipgeneral.CTL", 2, 2);
        test::InvertActiveWindow(*window_);
        return w;
    }
};

// The data table open, a pseudosection and a control file made from the menus: each command
// takes the table back first (as the panel's second click does), so the pseudosection is
// drawn where it is seen and the control file's panel does not leave a grey window.
TEST_F(NumbersAsTheyAreTest, TheWindowKeepsItsStripAndSectionAfterTheDataTable)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenShared(kRB2, "RB2.bin", "3");
    const std::int32_t data = w.Data().NumMisure;
    w.AStBar_PanelClick(2);
    ASSERT_TRUE(w.Grid1->isVisible());
    ASSERT_FALSE(w.PicBlock->isVisible());

    window_->MenuAction("wenner6")->trigger();
    QCoreApplication::processEvents();
    ExpectThePictures(w);
    EXPECT_TRUE(w.Data().PseudoVisibile);
    EXPECT_EQ(w.Data().NumMisure, data);
    EXPECT_EQ(window_->InfoSB->Text(1), "Plot OK");
    test::SavePng(w, "table-then-pseudosection.png");

    w.AStBar_PanelClick(2);
    ASSERT_TRUE(w.Grid1->isVisible());
    test::MakeControlFile(*window_, w);
    QCoreApplication::processEvents();
    ExpectThePictures(w);
    EXPECT_NE(window_->InfoSB->Text(1).find("RB2.CTL"), std::string::npos)
        << window_->InfoSB->Text(1);
    test::SavePng(w, "table-then-control-file.png");

    // The table comes back at the panel's next click.
    w.AStBar_PanelClick(2);
    EXPECT_TRUE(w.Grid1->isVisible());
}

// Opening, drawing pseudosections and reopening a project change nothing that a file would
// have to keep: Exit asks no question for such windows.
TEST_F(NumbersAsTheyAreTest, ExitAsksNothingForWindowsOnlyOpenedPlottedOrRestored)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenShared(kRB2, "RB2.bin", "3");
    for (const char* command : {"wenner6", "dipolodipolo", "iawenner", "wenner7"})
    {
        window_->MenuAction(command)->trigger();
        EXPECT_FALSE(w.EditsNotWritten()) << command;
    }

    // The sample project puts its electrodes back onto its data file's.
    for (const char* extension : {".bin", ".CTL", ".IMA", ".RSVX"})
    {
        const std::string name = std::string("two-layer-line_m") + extension;
        fs::copy_file(fs::path(RESIVO_EXAMPLES) / name, root_ / name);
    }
    platform_.FileDialogs.Choose({(root_ / "two-layer-line_m.RSVX").string()});
    window_->MenuAction("OpenRsvx")->trigger();
    ArrayEl& project = *test::DataSetWindows(*window_).back();
    ASSERT_NE(&project, &w);
    ASSERT_TRUE(project.Data().RisultatiPresenti) << window_->InfoSB->Text(1);
    EXPECT_FALSE(project.EditsNotWritten());
}

// A shallow model section (a published IP line, four rows of thin cells) stays inside its
// frame for the resistivity and the chargeability: its deepest cell lies above the distance
// axis and the colour bar.
TEST_F(NumbersAsTheyAreTest, AShallowSectionStaysInsideItsFrame)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = InvertedIpLine();
    const DataSet& ds = w.Data();
    ASSERT_TRUE(ds.RisultatiPresenti) << window_->InfoSB->Text(1);
    for (const int panel : {13, 14})
    {
        SCOPED_TRACE(panel);
        w.AStBar_PanelClick(panel);
        w.DisegnaSezione();
        const Picture& picture = w.PicBlock->Surface();
        float lowest = 1e30f;
        for (int r = 1; r <= ds.NumRighe; ++r)
        {
            for (int c = 1; c <= ds.NumColonne; ++c)
            {
                lowest = std::min(lowest, ds.GrigliaSezione.At(2, c, r));
            }
        }
        EXPECT_GE(lowest, ds.LimitiDati.At(4) - std::abs(ds.AmpiezzaZ));
        const ScalaColori& bar = w.ScaleColori[static_cast<std::size_t>(ds.ScalaAttiva)];
        EXPECT_LT(picture.ToPixelY(lowest), bar.y1());
        test::SavePng(w, panel == 13 ? "shallow-rho.png" : "shallow-ip.png");
    }
}

// A project saved as an inversion with chargeability ends, the chargeability shown and the
// resistivity never shown (its limits saved as 0 and 0), reopens showing the chargeability
// with its limits, and its resistivity takes the limits of its own values, not a black
// section under a bar of one value.
TEST_F(NumbersAsTheyAreTest, AProjectSavedWithTheChargeabilityShownReopensInIt)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = InvertedIpLine();
    const DataSet& ds = w.Data();
    ASSERT_TRUE(ds.RisultatoIPCaricato) << window_->InfoSB->Text(1);
    ASSERT_EQ(ds.GrandezzaVisualizzata, kQuantityChargeability);
    w.SalvaFile_rsvx();
    platform_.FileDialogs.Choose({(root_ / "ipgeneral.RSVX").string()});
    window_->MenuAction("OpenRsvx")->trigger();
    ArrayEl& back = *test::DataSetWindows(*window_).back();
    ASSERT_NE(&back, &w);
    const DataSet& reopened = back.Data();
    ASSERT_TRUE(reopened.RisultatiPresenti) << window_->InfoSB->Text(1);
    EXPECT_EQ(reopened.GrandezzaVisualizzata, kQuantityChargeability);
    EXPECT_EQ(reopened.LimitiScala.At(kQuantityChargeability).Upper,
              ds.LimitiScala.At(kQuantityChargeability).Upper);
    EXPECT_EQ(reopened.LimitiScala.At(kQuantityChargeability).Lower,
              ds.LimitiScala.At(kQuantityChargeability).Lower);
    test::SavePng(back, "project-reopened-ip.png");
    back.AStBar_PanelClick(13);
    ASSERT_EQ(reopened.GrandezzaVisualizzata, kQuantityResistivity);
    const UpperLower rho = reopened.LimitiScala.At(kQuantityResistivity);
    EXPECT_LT(rho.Lower, rho.Upper);
    test::SavePng(back, "project-reopened-rho.png");
}

} // namespace
} // namespace resivo
