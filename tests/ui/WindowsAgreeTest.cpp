// The data-set window after an inversion shows what its numbers are: the quantity panels and
// the iteration panels on the pseudosections, and a project reopened with its results' colour
// limits, its control file's error and its files named from its own folder.
#include "common/LogScale.h"
#include "common/TextInput.h"
#include "dataset/ui/ArrayEl.h"
#include "inversion/ui/InversionPages.h"
#include "plot/AsseCartesiano.h"
#include "shell/InversionBar.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "support/ScopedEnvironment.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

class WindowsAgreeTest : public test::ProgramWindowTest
{
protected:
    WindowsAgreeTest() : ProgramWindowTest("windowsagree") {}

    /// The bundled sample opened by the name "lines/line.bin" from the folder the program
    /// started in, its dipole-dipole pseudosection drawn, its control file made with
    /// chargeability and "Err. Rho" 0.03, and inverted in two iterations of each stage with
    /// the echo file: the run ends showing the chargeability.
    ArrayEl& InvertedSample()
    {
        fs::create_directories(root_ / "lines");
        fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin",
                      root_ / "lines" / "line.bin");
        ArrayEl& w = Open("lines/line.bin");
        window_->MenuAction("dipolodipolo")->trigger();
        QTimer::singleShot(0, &w,
                           [&w]
                           {
                               w.Pages().Box("ErrCTxt")->setText("0.03");
                               w.Pages().OkCmd->click();
                           });
        window_->MenuAction("CreaCTL")->trigger();
        test::LimitIterations(root_ / "lines" / "line.CTL", 2, 2);
        window_->InvertiDatiInt();
        emit window_->InvSB->PanelClick(InversionBar::kEchoFile);
        emit window_->InvSB->PanelClick(InversionBar::kStart);
        test::WaitForRun(*window_);
        // The run's last words stay until the user's next click, which the panels below are.
        window_->InfoSB->ReleaseNotices();
        return w;
    }

    const test::ScopedCurrentFolder here_{root_};
};

/// The least and the greatest value that the recorded cells of the last full drawing take.
std::pair<float, float> DrawnRange(const DataSet& ds)
{
    float least = std::numeric_limits<float>::infinity();
    float greatest = -least;
    for (const CellaDisegnata& cell : ds.CelleDisegnate)
    {
        if (cell.X2 != cell.X1 && std::isfinite(cell.Valore))
        {
            least = std::min(least, cell.Valore);
            greatest = std::max(greatest, cell.Valore);
        }
    }
    return {least, greatest};
}

// After the misfit pseudosection, "IP" says that the echo file has no chargeability instead of
// switching to nothing, and "<" draws the modelled resistivities of the iteration before (it
// drew the empty chargeability words under the measured chargeability's colour bar, with
// "Iter. 1/2" and "Plot OK"). On the measured data's pseudosection "IP" and "Rho" draw that
// pseudosection in their quantity (they changed nothing), and "<" under "IP" says why it
// draws no modelled chargeability.
TEST_F(WindowsAgreeTest, ThePanelsOnAPseudosectionDrawOnlyWhatItHolds)
{
    ArrayEl& w = InvertedSample();
    const DataSet& ds = w.Data();
    ASSERT_TRUE(ds.EcoCaricato) << window_->InfoSB->Text(1);
    ASSERT_EQ(ds.GrandezzaVisualizzata, kQuantityChargeability);
    ASSERT_EQ(ds.IterazioneRhoMax, 2);
    w.AStBar_PanelClick(13);
    platform_.Ask.AnswerInput("3");
    w.DisegnaPseudoError();
    w.FinishDrawing();
    ASSERT_TRUE(GridHoldsMisfit(ds));

    w.AStBar_PanelClick(14);
    EXPECT_EQ(ds.GrandezzaVisualizzata, kQuantityResistivity);
    EXPECT_TRUE(GridHoldsMisfit(ds));
    EXPECT_EQ(window_->InfoSB->Text(1), kMessaggioPseudoEco);
    EXPECT_EQ(w.AStBar->Bevel(13), PanelBevel::Inset);
    EXPECT_EQ(w.AStBar->Bevel(14), PanelBevel::Raised);

    w.AStBar_PanelClick(10);
    w.FinishDrawing();
    EXPECT_EQ(ds.GrandezzaVisualizzata, kQuantityResistivity);
    EXPECT_TRUE(GridHoldsEchoPseudosection(ds));
    EXPECT_FALSE(GridHoldsMisfit(ds));
    EXPECT_EQ(ds.IterazioneRho, 1);
    EXPECT_EQ(w.AStBar->Text(11), "Iter. 1/2");
    EXPECT_EQ(window_->InfoSB->Text(1), "Plot OK");
    // The modelled apparent resistivities of iteration 1: a picture of their range, not flat.
    const auto [least, greatest] = DrawnRange(ds);
    float modelLeast = std::numeric_limits<float>::infinity();
    float modelGreatest = -modelLeast;
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        modelLeast = std::min(modelLeast, ds.PuntiPseudo.At(i).RhoCalcolata[1]);
        modelGreatest = std::max(modelGreatest, ds.PuntiPseudo.At(i).RhoCalcolata[1]);
    }
    EXPECT_GT(greatest, least * 1.2f);
    EXPECT_GE(least, modelLeast * 0.999f);
    EXPECT_LE(greatest, modelGreatest * 1.001f);
    test::SavePng(w, "agree-modelled-pseudosection.png");

    // The measured data's pseudosection: IP draws their chargeabilities, Rho back.
    window_->MenuAction("dipolodipolo")->trigger();
    w.FinishDrawing();
    ASSERT_TRUE(GridHoldsPseudosection(ds));
    ASSERT_FALSE(GridHoldsEchoPseudosection(ds));
    w.AStBar_PanelClick(14);
    w.FinishDrawing();
    EXPECT_EQ(ds.GrandezzaVisualizzata, kQuantityChargeability);
    EXPECT_EQ(window_->InfoSB->Text(1), "Plot OK");
    EXPECT_EQ(w.ScaleColori[static_cast<std::size_t>(ds.ScalaAttiva)].LegendL(),
              context_.UnitaGrandezze[kQuantityChargeability].Nome);
    const auto [ipLeast, ipGreatest] = DrawnRange(ds);
    EXPECT_LT(ipLeast, ipGreatest);
    test::SavePng(w, "agree-chargeability-pseudosection.png");

    w.AStBar_PanelClick(10);
    EXPECT_EQ(window_->InfoSB->Text(1), kMessaggioEcoSoloRho);
    EXPECT_EQ(ds.GrandezzaVisualizzata, kQuantityChargeability);
    EXPECT_FALSE(GridHoldsEchoPseudosection(ds));

    w.AStBar_PanelClick(13);
    w.FinishDrawing();
    EXPECT_EQ(ds.GrandezzaVisualizzata, kQuantityResistivity);
    EXPECT_EQ(w.ScaleColori[static_cast<std::size_t>(ds.ScalaAttiva)].LegendL(),
              context_.UnitaGrandezze[kQuantityResistivity].Nome);
}

// A project saved as the run ends (the chargeability shown, the resistivity's limits never set)
// reopens with the resistivity under the limits of its model, not those of the measured data
// (the echo file's points were built with the data's limits over the results'); panel 4 gives
// the error of the control file the results were made with; the result files are named from
// the project's folder, as its data file is.
TEST_F(WindowsAgreeTest, AReopenedProjectShowsItsResultsLimitsAndItsControlFilesError)
{
    ArrayEl& w = InvertedSample();
    ASSERT_EQ(w.Data().GrandezzaVisualizzata, kQuantityChargeability);
    w.SalvaFile_rsvx();
    const std::string text = ReadFileBytes((root_ / "lines" / "line.RSVX").string());
    EXPECT_NE(text.find("<DATA FILE>\r\nline.bin\r\n<RESULTS FILES>\r\nline.IMA;line.IMA;\r\n"),
              std::string::npos)
        << text.substr(0, 120);

    platform_.FileDialogs.Choose({(root_ / "lines" / "line.RSVX").string()});
    window_->MenuAction("OpenRsvx")->trigger();
    ArrayEl& back = *test::DataSetWindows(*window_).back();
    ASSERT_NE(&back, &w);
    const DataSet& ds = back.Data();
    ASSERT_TRUE(ds.RisultatiPresenti) << window_->InfoSB->Text(1);
    EXPECT_EQ(back.AStBar->Text(4), "ErC. 0.03");
    back.AStBar_PanelClick(13);
    ASSERT_EQ(ds.GrandezzaVisualizzata, kQuantityResistivity);
    float least = std::numeric_limits<float>::infinity();
    float greatest = -least;
    for (int r = 1; r <= ds.NumRighe; ++r)
    {
        for (int c = 1; c <= ds.NumColonne; ++c)
        {
            const float v = ds.RisultatiIterazioni.At(r, c, ds.IterazioneRho);
            least = std::min(least, v);
            greatest = std::max(greatest, v);
        }
    }
    const bool base10 = context_.InterruttoreLog;
    const UpperLower limits = ds.LimitiScala.At(kQuantityResistivity);
    EXPECT_NEAR(limits.Lower, *LogScala(least, base10), 1e-3);
    EXPECT_NEAR(limits.Upper, *LogScala(greatest, base10), 1e-3);
    test::SavePng(back, "agree-project-reopened-rho.png");
}

// A control file for a window of the line (electrodes 25 to 44 of 48, at 48 to 86 m): its model
// is drawn where those electrodes stand, under an axis that reads their distances (it was drawn
// on electrodes 1 to 20, under an axis of 0 to 38 m), the strip's markers above them.
TEST_F(WindowsAgreeTest, AModelOfAWindowOfTheLineIsDrawnWhereItsElectrodesStand)
{
    fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin", root_ / "window.bin");
    ArrayEl& w = Open("window.bin");
    QTimer::singleShot(0, &w,
                       [&w]
                       {
                           w.Pages().Box("EiniTxt")->setText("25");
                           w.Pages().Box("EfinTxt")->setText("44");
                           w.findChild<QCheckBox*>("IPchk")->setChecked(false);
                           w.Pages().OkCmd->click();
                       });
    window_->MenuAction("CreaCTL")->trigger();
    test::LimitIterations(root_ / "window.CTL", 1);
    test::InvertActiveWindow(*window_);
    const DataSet& ds = w.Data();
    ASSERT_TRUE(ds.RisultatiPresenti) << window_->InfoSB->Text(1);
    ASSERT_EQ(ds.ElettrodoInizialeCTL, 25);
    ASSERT_EQ(ds.ElettrodoFinaleCTL, 44);
    const AsseCartesiano& axis = *w.Section().AsseXSezione();
    EXPECT_FLOAT_EQ(axis.AMin(), ds.Elettrodi.At(25).Progressiva);
    EXPECT_FLOAT_EQ(axis.AMax(), ds.Elettrodi.At(44).Progressiva);
    EXPECT_FLOAT_EQ(axis.LabelMin(), 48.0f);
    const Picture& picture = w.PicBlock->Surface();
    float least = std::numeric_limits<float>::infinity();
    float greatest = -least;
    for (const CellaDisegnata& cell : ds.CelleDisegnate)
    {
        if (cell.X2 > cell.X1)
        {
            least = std::min(least, cell.X1);
            greatest = std::max(greatest, cell.X2);
        }
    }
    EXPECT_GE(least, picture.ScaleLeft());
    EXPECT_LE(greatest, picture.ScaleLeft() + picture.ScaleWidth());
    EXPECT_NEAR(least, 48.0f, 2.0f);
    // The strip above shows the window's electrodes over their places in the section.
    test::ExpectStripOverSection(w, 10);
    EXPECT_FALSE(w.EL.at(1)->isVisible());
    EXPECT_FALSE(w.EL.at(48)->isVisible());
    test::SavePng(w, "agree-window-of-the-line.png");
}

// A line joined while its pseudosection is shown: the pseudosection of the joined data is drawn
// at once, along the whole line (the picture kept the first file's cells and its axis to 47 m
// until the next drawing).
TEST_F(WindowsAgreeTest, AJoinedLineIsDrawnAtOnce)
{
    RESIVO_REQUIRE_SAMPLES();
    for (const char* name : {"profile_1.bin", "profile_2.bin"})
    {
        fs::copy_file(test::SamplesFolder() / "syscal-bin/reda-data_syscal_rollalong" / name,
                      root_ / name);
    }
    platform_.Ask.AnswerInput("1");
    ArrayEl& w = Open("profile_1.bin");
    window_->MenuAction("dipolodipolo")->trigger();
    w.FinishDrawing();
    const DataSet& ds = w.Data();
    ASSERT_EQ(ds.UltimoPuntoPseudo - ds.PrimoPuntoPseudo + 1, 1460);
    platform_.FileDialogs.Choose({(root_ / "profile_2.bin").string()});
    platform_.Ask.AnswerInput("24");
    platform_.Ask.AnswerInput("24");
    window_->MenuAction("Aggiungi")->trigger();
    w.FinishDrawing();
    ASSERT_EQ(ds.NumMisure, 2920);
    EXPECT_TRUE(GridHoldsPseudosection(ds));
    EXPECT_GT(ds.UltimoPuntoPseudo - ds.PrimoPuntoPseudo + 1, 1460);
    EXPECT_FLOAT_EQ(w.Section().AsseXSezione()->AMax(), 71.0f);
    float right = 0.0f;
    for (const CellaDisegnata& cell : ds.CelleDisegnate)
    {
        right = std::max(right, cell.X2);
    }
    EXPECT_GT(right, 60.0f);
    test::SavePng(w, "agree-joined-line.png");
}

} // namespace
} // namespace resivo
