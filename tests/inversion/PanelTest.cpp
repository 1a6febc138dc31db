/*
 * Drives the inversion panel without a window: tests put text and checks into PanelControls, call
 * the handlers, and look at what reaches the DataSet. RiempiGridFrame1 copies the state into the
 * boxes and has to come before any edit, since it would overwrite one. LeggiGridFrame1,
 * CTLCmd_Click and OkCmd_Click carry the boxes back, and ImpostaSpunta changes a check together
 * with the effects of a click on it. Questions and warnings land in the scripted prompts, whose
 * history shows whether the user was told. The median resistivity, the remote electrode's distance
 * and the control file's name are tested here too.
 */
#include "InversionFixtures.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "platform/FileDialog.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace resivo::test
{
namespace
{

// A panel over 48 electrodes 1 m apart with the state the writer would give a survey.
struct PanelFixture : WriterHarness
{
    // The array types are the one thing that varies between tests, because they decide how remote
    // electrodes are handled.
    explicit PanelFixture(const char* types = "3")
    {
        FlatLine(ds, 48);
        ds.PassoMedio = 1;
        ds.TipiArrayPresenti = types;
        ds.ElettrodoInizialeCTL = 1;
        ds.ElettrodoFinaleCTL = 48;
        ds.CelleZPrimoPiano = 10;
        ds.CelleZBkg = 5;
        ds.CelleBkgSinistra = 8;
        ds.CelleBkgDestra = 8;
        ds.NodoRemotoSinistro = 2;
        ds.NodoRemotoDestro = 8;
        // Both extensions start at 470, so a test can see from any other value that an adjustment
        // or a copy took place.
        ds.EstensioneBkgSinistra = 470;
        ds.EstensioneBkgDestra = 470;
        ds.AltezzaCelleZ = 0.5f;
        ds.CoefficienteErroreIP = 0.05f;
    }
};

TEST(PanelTest, FillingTheBasePageShowsTheStateAndACheckedRemoteAdjusts)
{
    PanelFixture f;
    f.ds.RemotoSinistro = true;
    f.ds.PosRemotoSinistro = 100;
    RiempiGridFrame1(f.panel);
    EXPECT_EQ(f.controls.NelLbl, "N. of Elect.               48");
    EXPECT_EQ(f.controls.SpaceLbl, "Spacing                    1");
    EXPECT_EQ(f.controls.EiniTxt, " 1");
    EXPECT_EQ(f.controls.CellsBkgLftTxt, " 8");
    EXPECT_EQ(f.controls.BkgIPtxt, "0.");
    EXPECT_EQ(f.controls.ErrCTxt, " .01");
    EXPECT_EQ(f.controls.RmLftChk, 1);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix;
    // the distance that follows is left open.
    EXPECT_EQ(f.controls.RmRgtChk, 0);
    // The check set by the fill counts as a click: the left edge moved to put the remote
    // near 100 m.
    EXPECT_EQ(f.controls.InfoSBPanel1.rfind("Remote Left set at ", 0), 0u);
    EXPECT_NE(f.ds.EstensioneBkgSinistra, 470);
    // The adjustment works in steps and stops near the wanted distance, so the result is compared
    // within a relative tolerance instead of exactly.
    const double shown = LeadingNumber(f.controls.RemoteLftPosTxt);
    EXPECT_LE(std::abs(shown - 100) / shown, 0.026); // the box shows one decimal
}

TEST(PanelTest, RemoteWarningsAndThePoleDipoleCopy)
{
    {
        // With these types a left remote alone is not enough, and reading the page asks for the
        // right one.
        PanelFixture f("2");
        RiempiGridFrame1(f.panel);
        f.controls.RmLftChk = 1;
        LeggiGridFrame1(f.panel);
        ASSERT_EQ(f.ask.History().size(), 1u);
        EXPECT_EQ(f.ask.History()[0].text, "Set the Rgt remote electrode");
        EXPECT_EQ(f.ask.History()[0].title, "Warning Remote Electrode");
    }
    {
        // With these types the right remote alone is accepted without a warning, and its node and
        // extension are copied to the left side: node 2 becomes 8, and the extension 470 becomes
        // 300.
        PanelFixture f("5");
        RiempiGridFrame1(f.panel);
        f.controls.RmRgtChk = 1;
        // Set after the page was filled and different from the fixture's 470, so that the copied
        // value can be recognised.
        f.ds.EstensioneBkgDestra = 300;
        LeggiGridFrame1(f.panel);
        EXPECT_TRUE(f.ask.History().empty());
        EXPECT_EQ(f.ds.NodoRemotoSinistro, 8);
        EXPECT_EQ(f.ds.EstensioneBkgSinistra, 300);
    }
}

TEST(PanelTest, OkWithoutDetailsResetsTheRegionsToTheDefaults)
{
    for (const bool details : {false, true})
    {
        PanelFixture f;
        RiempiGridFrame1(f.panel);
        ImpostaSpunta(f.panel, PanelCheck::MeshDetailsChk, 1);
        EXPECT_TRUE(f.controls.MeshFrameInFront);
        f.controls.Mod_TNZ_txt = "5";
        f.controls.Rho_TNX_txt = "20";
        // Leaving the mesh page stores its boxes, so ModTNZ is 5 before the details are switched
        // off. The reset therefore has to replace stored values, not just ignore text in the
        // boxes.
        CTLCmd_Click(f.panel);
        EXPECT_FALSE(f.controls.MeshFrameInFront);
        EXPECT_EQ(f.ds.ModTNZ, 5);
        if (!details)
        {
            ImpostaSpunta(f.panel, PanelCheck::MeshDetailsChk, 0);
        }
        OkCmd_Click(f.panel);
        EXPECT_TRUE(f.ds.PannelloConfermato);
        EXPECT_FALSE(f.controls.GridFrameVisible);
        EXPECT_EQ(f.ds.ModFNZ, 1);
        // The default region spans the first plane between the outer electrodes: rows 1 to 1 + 10
        // = 11, and columns 9, after 8 background cells, to 9 + 47 x 2 = 103.
        EXPECT_EQ(f.ds.ModTNZ, details ? 5 : 11);
        EXPECT_EQ(f.ds.ModFNX, 9);
        EXPECT_EQ(f.ds.ModTNX, 103);
        EXPECT_EQ(f.ds.RhoFNZ, 1);
        EXPECT_EQ(f.ds.RhoTNZ, 1);
        EXPECT_EQ(f.ds.RhoFNX, 9);
        EXPECT_EQ(f.ds.RhoTNX, details ? 20 : 103);
    }
}

TEST(PanelTest, EnterStoresACellBoxAtOnce)
{
    PanelFixture f;
    RiempiGridFrame1(f.panel);
    f.controls.CellsBkgLftTxt = "12";
    CellBox_KeyPress(f.panel, CellBox::CellsBkgLftTxt, 'a');
    EXPECT_EQ(f.ds.CelleBkgSinistra, 8);
    // 13 is the carriage return, the one key of the two here that stores the box; after a letter
    // the old count stays.
    CellBox_KeyPress(f.panel, CellBox::CellsBkgLftTxt, 13);
    EXPECT_EQ(f.ds.CelleBkgSinistra, 12);
}

TEST(PanelTest, BoxTextsReadLenientlyAndAnOversizedNumberIsRefused)
{
    struct Case
    {
        const char* text;
        std::int16_t cells;
    };
    // Text without a leading number counts as 0, reading stops at a comma, so "1,5" gives 1, and a
    // fraction is rounded to whole cells: 7.5 becomes 8.
    for (const Case c : {Case{"", 0}, Case{"abc", 0}, Case{"1,5", 1}, Case{" 7.5", 8}})
    {
        PanelFixture f;
        RiempiGridFrame1(f.panel);
        f.controls.CellZBkgTxt = c.text;
        OkCmd_Click(f.panel);
        EXPECT_EQ(f.ds.CelleZBkg, c.cells) << c.text;
    }
    PanelFixture f;
    RiempiGridFrame1(f.panel);
    // This box is valid, but the count in the next one does not fit 16 bits (at most 32767). OK
    // then stores neither: the cells stay 5 and 8, and the panel stays unconfirmed.
    f.controls.CellZBkgTxt = "4";
    f.controls.CellsBkgLftTxt = "99999";
    OkCmd_Click(f.panel);
    EXPECT_FALSE(f.ds.PannelloConfermato);
    EXPECT_EQ(f.ds.CelleBkgSinistra, 8);
    EXPECT_EQ(f.ds.CelleZBkg, 5);
    ASSERT_EQ(f.ask.History().size(), 1u);
    EXPECT_NE(f.ask.History()[0].text.find("99999"), std::string::npos);
    // Enter on the single box refuses the number in the same way, with a second message.
    CellBox_KeyPress(f.panel, CellBox::CellsBkgLftTxt, 13);
    EXPECT_EQ(f.ds.CelleBkgSinistra, 8);
    EXPECT_EQ(f.ask.History().size(), 2u);
}

TEST(PanelTest, BlockModelTableReadsBackTheBoundingBox)
{
    PanelFixture f;
    f.ds.CelleXPasso = 2;
    RiempiGridFrame1(f.panel);
    RiempiGridFrame2(f.panel);
    ImpostaSpunta(f.panel, PanelCheck::BlockModelChk, 1);
    EXPECT_TRUE(f.controls.Grid1Visible);
    GridTable& g = f.grid;
    EXPECT_EQ(g.Tag, "modello");
    // One heading row and 10 cell rows; one heading column and 47 gaps x 2 cells = 94 cell
    // columns. Headings give the near edge of a cell: column 3 starts two half-metre cells along,
    // at 1.00, and row 2 one cell of 0.5 m down.
    ASSERT_EQ(g.Rows(), 11);
    ASSERT_EQ(g.Columns(), 95);
    EXPECT_EQ(g.Text(0, 0), "Rho");
    EXPECT_EQ(g.Text(0, 1), "0.00");
    EXPECT_EQ(g.Text(0, 3), "1.00");
    EXPECT_EQ(g.Text(2, 0), "0.50");
    EXPECT_EQ(g.ColWidth(5), 600);
    EXPECT_EQ(g.ColAlignment(5), 6);
    g.SetText(3, 5, "100");
    g.SetText(4, 7, "250.5");
    // A negative resistivity is no entry: it is neither counted nor allowed to stretch the box to
    // row 6 and column 9.
    g.SetText(6, 9, "-3");
    // Back to the base page: the box is unchecked, which reads the table.
    CTLCmd_Click(f.panel);
    EXPECT_EQ(f.controls.BlockModelChk, 0);
    EXPECT_FALSE(f.controls.Grid1Visible);
    EXPECT_EQ(f.ds.NumCelleBkg, 2);
    const Array2<float>& b = f.ds.GrigliaBkg;
    // The array is bounded by the entries themselves and keeps the table's row and column numbers
    // as its indices: rows 3 to 4 and columns 5 to 7. The four cells inside without an entry hold
    // 0, which the table later shows as blank.
    ASSERT_EQ(b.Lower(0), 3);
    ASSERT_EQ(b.Upper(0), 4);
    ASSERT_EQ(b.Lower(1), 5);
    ASSERT_EQ(b.Upper(1), 7);
    EXPECT_EQ(b.At(3, 5), 100);
    EXPECT_EQ(b.At(4, 7), 250.5f);
    EXPECT_EQ(b.At(3, 6) + b.At(3, 7) + b.At(4, 5) + b.At(4, 6), 0);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.Columns(), 1);

    // Shown again, the table holds the model.
    ImpostaSpunta(f.panel, PanelCheck::BlockModelChk, 1);
    EXPECT_EQ(g.Text(3, 5), "100.00");
    EXPECT_EQ(g.Text(4, 7), "250.50");
    EXPECT_EQ(g.Text(3, 6), "");

    // Another use of the table is left alone.
    g.Tag = "dati";
    LeggiGridModello(f.panel);
    EXPECT_EQ(g.Rows(), 11);
}

TEST(PanelTest, MedianOfTheAcceptedResistivities)
{
    WriterHarness h;
    FlatLine(h.ds, 12);
    // The analysis gives each measurement the values the filters look at; the resistivities are
    // then replaced by ones whose median is easy to follow.
    Measure(h.ds, {{3, 4, 1, 2}, {4, 5, 2, 3}, {5, 6, 3, 4}, {6, 7, 4, 5}, {7, 8, 5, 6}});
    const float rho[] = {10, 40, 20, 30, 5};
    for (int i = 1; i <= 5; ++i)
    {
        h.ds.Misure.At(i).Rho = rho[i - 1];
    }
    h.ds.Misure.At(5).Q = 2000; // outside the Q limits
    // Without the fifth measurement, 10, 20, 30 and 40 remain, and an even count takes the mean of
    // the middle two: 25. Had the 5 been kept, the median would be 20.
    EXPECT_EQ(CalcolaMedianaRho(h.ds, h.settings.LimitiFiltro), 25);
    AggiornaBkgRho(h.panel);
    EXPECT_EQ(h.controls.BkgRhoTxt, "25.0");
    // A negative resistivity fails the filter as well, leaving 10, 20 and 30. With no measurements
    // at all the result is the marker -999, not a resistivity.
    h.ds.Misure.At(2).Rho = -1;
    EXPECT_EQ(CalcolaMedianaRho(h.ds, h.settings.LimitiFiltro), 20);
    h.ds.NumMisure = 0;
    EXPECT_EQ(CalcolaMedianaRho(h.ds, h.settings.LimitiFiltro), -999);
}

TEST(PanelTest, RemoteAdjustment)
{
    {
        // Wanted = current: one shrink by 0.99, then done.
        PanelFixture f;
        RiempiGridFrame1(f.panel);
        // The extension of 470 less the first metre gives 469, and the 1 added back makes the
        // distance count from the electrode: about 120 m here.
        const float current = PosizioneRemoto(6, 6, 469, 0.5f) + 1;
        char text[32];
        // The shortest text that reads back as the same float, so the wanted distance equals the
        // current one with no rounding between them.
        const auto end = std::to_chars(text, text + sizeof text, current).ptr;
        f.controls.RemoteLftPosTxt.assign(text, end);
        f.controls.CellsBkgLftTxt = "8";
        // The node number may carry a minus sign on the left side; the status text below names it
        // as 2.
        f.controls.RemNodeLeftTxt = "-2";
        f.ds.CelleXPasso = 2;
        AggiustaRemotoSinistro(f.panel);
        EXPECT_EQ(f.ds.EstensioneBkgSinistra, static_cast<float>(0.99 * 470.0f));
        EXPECT_EQ(f.controls.InfoSBPanel1.rfind("Remote Left set at ", 0), 0u);
        EXPECT_NE(f.controls.InfoSBPanel1.find(" on bkg node n. 2"), std::string::npos);
    }
    {
        // k = 2: the distance does not depend on the extension; the adjustment gives up.
        PanelFixture f;
        RiempiGridFrame1(f.panel);
        f.controls.CellsBkgRgtTxt = "8";
        f.controls.RemNodeRgtTxt = "5";
        f.controls.RemoteRgtPosTxt = "300";
        f.ds.CelleXPasso = 2;
        AggiustaRemotoDestro(f.panel);
        // At k = 2 the distance is the first cell's whatever the extension, so 300 m is out of
        // reach. The search must end by itself with a finite extension, and the box keeps what the
        // user typed.
        EXPECT_EQ(f.controls.InfoSBPanel1, "Error Setting Remote Right");
        EXPECT_TRUE(std::isfinite(f.ds.EstensioneBkgDestra));
        EXPECT_NE(f.ds.EstensioneBkgDestra, 470);
        EXPECT_EQ(f.controls.RemoteRgtPosTxt, "300");
    }
}

TEST(PanelTest, GeometricProgressionOfBackgroundNodes)
{
    // The values fit first x r^(k - 2) with r = (extension / first)^(1 / (n - 1)): for 16, 1 and n
    // = 5 the ratio is 2, so k = 4 gives 4 and k = 6 gives 16.
    EXPECT_FLOAT_EQ(PosizioneRemoto(2, 5, 16, 1), 1);
    EXPECT_FLOAT_EQ(PosizioneRemoto(6, 5, 16, 1), 16);
    EXPECT_FLOAT_EQ(PosizioneRemoto(4, 5, 16, 1), 4);
    // The inverse counts from 0: the node of k's distance is k - 1.
    EXPECT_EQ(NodoRemoto(4, 16, 1, 5), 3);
    // With n = 1 the exponent would divide by zero, and a negative extension has no real root;
    // both raise an error instead of passing a NaN on to the mesh.
    EXPECT_THROW(PosizioneRemoto(2, 1, 16, 1), RuntimeError);
    EXPECT_THROW(PosizioneRemoto(2, 5, -1, 1), RuntimeError);
}

TEST(PanelTest, ControlFileNameFromTheSaveDialog)
{
    PanelFixture f;
    ScriptedFileDialog dialogs;
    SaveOpen dialog(dialogs);
    // A name without an extension gets ".CTL", while the next one keeps the lower-case extension
    // it came with.
    dialogs.Choose({"/survey/x/name"}, 2);
    ASSERT_TRUE(CTLNameCmd_Click(f.panel, dialog));
    EXPECT_EQ(f.ds.FileCTL, "/survey/x/name.CTL");
    EXPECT_EQ(f.controls.CTLNameCmdToolTip, "CTL out -> /survey/x/name.CTL");
    EXPECT_EQ(f.controls.CTLNameCmdTag, "/survey/x/name.CTL");
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].Title, "Select New CTL File Name");

    dialogs.Choose({"/survey/x.d/other.ctl"}, 2);
    ASSERT_TRUE(CTLNameCmd_Click(f.panel, dialog));
    EXPECT_EQ(f.ds.FileCTL, "/survey/x.d/other.ctl");

    // Cancelling returns false and leaves the earlier name in place.
    dialogs.Cancel();
    EXPECT_FALSE(CTLNameCmd_Click(f.panel, dialog));
    EXPECT_EQ(f.ds.FileCTL, "/survey/x.d/other.ctl");
}

} // namespace
} // namespace resivo::test
