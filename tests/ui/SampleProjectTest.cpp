// The bundled sample as ./run.sh opens it: the project named on the command line comes up
// with its inverted section, colour bar and contours drawn. A second test walks the road that
// made the sample's files, so that they can be made again.
#include "common/TextInput.h"
#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"
#include "support/ScopedEnvironment.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

constexpr const char* kRoot = "two-layer-line_m";

/// The guide's figures of its check of where the model rests on the data (step 7): the two runs
/// differ by less than 0.5 % in the section's top row and in its deepest, whole percent 0.
constexpr long kGuideTop = 0;
constexpr long kGuideDeepest = 0;

/// The least and greatest value of the section's first plane.
std::pair<float, float> ValueRange(const DataSet& ds)
{
    float lowest = 1e30f;
    float highest = -1e30f;
    for (int r = 1; r <= ds.NumRighe; ++r)
    {
        for (int c = 1; c <= ds.NumColonne; ++c)
        {
            lowest = std::min(lowest, ds.GrigliaSezione.At(0, c, r));
            highest = std::max(highest, ds.GrigliaSezione.At(0, c, r));
        }
    }
    return {lowest, highest};
}

class SampleProjectTest : public test::ProgramWindowTest
{
protected:
    SampleProjectTest() : ProgramWindowTest("sampleproject") {}

    static fs::path Examples() { return fs::path(RESIVO_EXAMPLES); }
};

TEST_F(SampleProjectTest, TheRunScriptStartShowsTheInvertedSection)
{
    // The sample's files copied, so that the run leaves the source tree as it was.
    const fs::path folder = root_ / "examples";
    fs::create_directories(folder);
    for (const char* extension : {".bin", ".CTL", ".IMA", ".RSVX"})
    {
        const std::string name = std::string(kRoot) + extension;
        ASSERT_TRUE(fs::exists(Examples() / name)) << name;
        fs::copy_file(Examples() / name, folder / name);
    }
    // Started in the folder above examples/ and given the project by name, as ./run.sh does.
    const test::ScopedCurrentFolder here(root_);
    window_.reset();
    window_ = test::StartProgramWindow(context_, platform_.Timers, root_,
                                       {"examples/" + std::string(kRoot) + ".RSVX"},
                                       [] { return ArrayElSeams(); });
    window_->setWindowState(Qt::WindowNoState);
    window_->resize(1200, 800);
    const auto windows = test::DataSetWindows(*window_);
    ASSERT_EQ(windows.size(), 1u);
    ArrayEl& w = *windows.front();
    const DataSet& ds = w.Data();
    ASSERT_TRUE(ds.RisultatiPresenti) << window_->InfoSB->Text(1);
    EXPECT_TRUE(ds.SezioneVisibile);
    EXPECT_TRUE(ds.ContourAttivo);
    EXPECT_GT(ds.NumLivelliContour, 0);
    EXPECT_GT(ds.IterazioneRhoMax, 1);
    EXPECT_GT(ds.NumRighe, 1);
    EXPECT_GT(ds.NumColonne, 1);
    // The section spans the two layers: cells of both resistivities are there.
    const auto [lowest, highest] = ValueRange(ds);
    EXPECT_GT(highest - lowest, 0.3f) << "log10 spread of the section";
    QCoreApplication::processEvents();
    test::SavePng(*window_, "sample-project-start.png");
}

// Makes the sample's control file, result and project from its data file, as a user would:
// the control file with the panel's defaults (chargeability off), the run, contours on,
// "Save Project". The files are left in the test output folder (sample/), the project's
// paths made relative, to be copied into examples/.
TEST_F(SampleProjectTest, TheSampleProjectIsMadeByTheProgram)
{
    // Each step is saved as the guide shows it: the whole main window, the file opened by
    // its name from the folder the program started in.
    const std::string name = std::string(kRoot) + ".bin";
    fs::copy_file(Examples() / name, root_ / name);
    const test::ScopedCurrentFolder here(root_);
    ArrayEl& w = Open(name);
    test::SavePng(*window_, "guide-opened.png");
    w.ImpostaArray(w.Data().Quadripoli.At(1).TipoArray);
    w.CreaDatiPseudoSezione();
    w.DisegnaPseudoSezione(0);
    ASSERT_TRUE(w.Data().PseudoVisibile);
    test::SavePng(*window_, "guide-pseudosection.png");
    bool shown = false;
    QTimer::singleShot(0, &w,
                       [&]
                       {
                           auto* ip = w.findChild<QCheckBox*>("IPchk");
                           ASSERT_NE(ip, nullptr);
                           // The panel as it opens: "Invert IP" on, the data holding
                           // chargeability. The sample is inverted without it.
                           EXPECT_TRUE(ip->isChecked());
                           test::SavePng(*window_, "guide-control-file.png");
                           ip->setChecked(false);
                           QCoreApplication::processEvents();
                           shown = true;
                           w.Pages().OkCmd->click();
                       });
    window_->MenuAction("CreaCTL")->trigger();
    ASSERT_TRUE(shown);
    test::InvertActiveWindow(*window_);
    ASSERT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    test::SavePng(*window_, "guide-inversion.png");
    DataSet& ds = w.Data();
    ASSERT_TRUE(ds.RisultatiPresenti);
    // Four contour levels evenly over the section's values, kept in the project as manual
    // levels.
    const auto [lowest, highest] = ValueRange(ds);
    ds.ContourAttivo = true;
    ds.ContourAutomatico = false;
    ds.NumLivelliContour = 4;
    for (std::int16_t k = 1; k <= 4; ++k)
    {
        ds.LivelliContour[k] = lowest + (highest - lowest) * static_cast<float>(k) / 5.0f;
    }
    w.DisegnaSezione();
    window_->MenuAction("SaveRsvx")->trigger();
    const fs::path project = root_ / (std::string(kRoot) + ".RSVX");
    ASSERT_TRUE(fs::exists(project));

    const fs::path out = fs::path(RESIVO_TEST_OUTPUT) / "sample";
    fs::create_directories(out);
    for (const char* extension : {".bin", ".CTL", ".IMA"})
    {
        const std::string name = std::string(kRoot) + extension;
        fs::copy_file(root_ / name, out / name, fs::copy_options::overwrite_existing);
    }
    // The program names the data file from the project's folder; every other path in the
    // project is made relative to it here.
    std::string text = ReadFileBytes(project.string());
    const std::string folder = root_.string() + "/";
    ASSERT_NE(text.find("\r\n" + std::string(kRoot) + ".bin\r\n"), std::string::npos);
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
    {
        text.erase(at, folder.size());
    }
    std::ofstream(out / (std::string(kRoot) + ".RSVX"), std::ios::binary) << text;
    test::SavePng(w, "guide-section.png");
}

// The guide's check of where the model rests on the data, on the sample: the line inverted
// twice, "Bkg. Rho" a fifth and five times the offered median, each as a user runs it (the
// panel's defaults, "Invert IP" off). Compared cell by cell (the larger resistivity over the
// smaller, as the guide counts) in the top row and the deepest row of the section the window
// shows. The figures are the guide's, to the digit it gives.
TEST_F(SampleProjectTest, TheGuidesDepthCheckOnTheSample)
{
    const std::string name = std::string(kRoot) + ".bin";
    fs::copy_file(Examples() / name, root_ / name);
    const test::ScopedCurrentFolder here(root_);
    ArrayEl& w = Open(name);
    w.ImpostaArray(w.Data().Quadripoli.At(1).TipoArray);
    w.CreaDatiPseudoSezione();
    w.DisegnaPseudoSezione(0);
    DataSet& ds = w.Data();
    std::vector<Array3<float>> models;
    std::string offered;
    for (const double factor : {0.2, 5.0})
    {
        bool shown = false;
        QTimer::singleShot(0, &w,
                           [&]
                           {
                               InversionPages& p = w.Pages();
                               QLineEdit* rho = p.Box("BkgRhoTxt");
                               ASSERT_NE(rho, nullptr);
                               if (offered.empty())
                               {
                                   offered = rho->text().toStdString();
                               }
                               rho->setText(QString::number(std::stod(offered) * factor));
                               w.findChild<QCheckBox*>("IPchk")->setChecked(false);
                               shown = true;
                               p.OkCmd->click();
                           });
        window_->MenuAction("CreaCTL")->trigger();
        ASSERT_TRUE(shown);
        test::InvertActiveWindow(*window_);
        ASSERT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
        ASSERT_TRUE(ds.RisultatiPresenti);
        models.push_back(ds.RisultatiIterazioni);
        ASSERT_GT(ds.IterazioneRhoMax, 0);
        // The last resistivity iteration goes to plane 0 of the copy.
        for (std::int32_t r = 1; r <= ds.NumRighe; ++r)
        {
            for (std::int32_t c = 1; c <= ds.NumColonne; ++c)
            {
                models.back().At(r, c, 0) = ds.RisultatiIterazioni.At(r, c, ds.IterazioneRhoMax);
            }
        }
    }
    // The section the window shows holds the cells under the line: its foreground rows.
    ASSERT_EQ(ds.NumRighe, ds.CelleZPrimoPiano);
    const auto ratio = [&](int r, int c)
    {
        const double a = models[0].At(r, c, 0);
        const double b = models[1].At(r, c, 0);
        return std::max(a, b) / std::min(a, b);
    };
    double top = 1.0;
    double deepest = 1.0;
    for (int c = 1; c <= ds.NumColonne; ++c)
    {
        top = std::max(top, ratio(1, c));
        deepest = std::max(deepest, ratio(ds.NumRighe, c));
    }
    const std::string figures = "offered " + offered + ", top row " +
                                std::to_string((top - 1) * 100) + " %, deepest row " +
                                std::to_string((deepest - 1) * 100) + " %";
    EXPECT_EQ(std::lround((top - 1) * 100), kGuideTop) << figures;
    EXPECT_EQ(std::lround((deepest - 1) * 100), kGuideDeepest) << figures;
}

} // namespace
} // namespace resivo
