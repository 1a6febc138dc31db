// The exports of the data-set window as a user runs them from the menu: what each writes, what
// it says, and the file opened again in the program.
#include "common/NumberText.h"
#include "common/TextInput.h"
#include "dataset/ArrayTypes.h"
#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

constexpr const char* kIpLine = "syscal-bin/reda-07_tdip-data_syscal_ip/data_normal.bin";
constexpr const char* kLineSpacedInPlan = "res2dinv-dat/resipy-parser/res2dinv-ga.dat";
constexpr const char* kLineSpacedAlongTheGround = "res2dinv-dat/resipy-parser/res2dinv-dd.dat";
constexpr const char* kDipoleDipoleLine = "syscal-bin/reda-data_syscal_rollalong/profile_1.bin";

/// The quadrupole read back names the electrodes the one written named.
void ExpectSameElectrodes(const DatiQuadripolo& back, const DatiQuadripolo& written)
{
    EXPECT_EQ(back.A, written.A);
    EXPECT_EQ(back.B, written.B);
    EXPECT_EQ(back.M, written.M);
    EXPECT_EQ(back.N, written.N);
}

class ExportRoundTripTest : public test::ProgramWindowTest
{
protected:
    ExportRoundTripTest() : ProgramWindowTest("exports") {}

    /// Runs the menu command `name` on the active window.
    void Command(const std::string& name)
    {
        QAction* action = window_->MenuAction(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }

    std::string Status() const { return window_->InfoSB->Text(1); }
};

TEST_F(ExportRoundTripTest, ASyscalLineExportedAsBinOpensWithTheSameMeasurements)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& original = OpenShared(kIpLine, "ip.bin");
    const DataSet& a = original.Data();
    ASSERT_GT(a.NumMisure, 1000);

    const fs::path written = root_ / "out" / "ip_again.bin";
    fs::create_directories(written.parent_path());
    platform_.FileDialogs.Choose({written.string()});
    Command("ExportBin");
    // A Syscal file read is written again as Pro without a question, under the name chosen.
    ASSERT_FALSE(platform_.FileDialogs.Requests().empty());
    const auto& request = platform_.FileDialogs.Requests().back();
    EXPECT_EQ(request.Title, "Export Measurements in IRIS .Bin format");
    EXPECT_EQ(request.PresetName, a.CartellaDati + a.RadiceFile + "_m.bin");
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(Status(), written.string() + " Saved");
    EXPECT_EQ(fs::file_size(written), 1029u + 280u * static_cast<std::uintmax_t>(a.NumMisure));

    ArrayEl& again = Open(written);
    const DataSet& b = again.Data();
    ASSERT_EQ(b.NumMisure, a.NumMisure);
    ASSERT_EQ(b.NumElettrodi, a.NumElettrodi);
    for (std::int32_t e = a.PrimoElettrodo; e <= a.UltimoElettrodo; ++e)
    {
        EXPECT_FLOAT_EQ(static_cast<float>(b.Elettrodi.At(e).X),
                        static_cast<float>(a.Elettrodi.At(e).X))
            << e;
        EXPECT_FLOAT_EQ(b.Elettrodi.At(e).Z, a.Elettrodi.At(e).Z) << e;
    }
    for (std::int32_t k = 1; k <= a.NumMisure; ++k)
    {
        SCOPED_TRACE(k);
        ExpectSameElectrodes(b.Quadripoli.At(k), a.Quadripoli.At(k));
        const DatiMisura& ma = a.Misure.At(k);
        const DatiMisura& mb = b.Misure.At(k);
        EXPECT_EQ(mb.V, ma.V);
        EXPECT_EQ(mb.I, ma.I);
        EXPECT_EQ(mb.M, ma.M);
        EXPECT_EQ(mb.M1, ma.M1);
        EXPECT_EQ(mb.Q, ma.Q);
        if (HasFailure())
        {
            break;
        }
    }
}

TEST_F(ExportRoundTripTest, ADipoleDipoleLineExportedAsStgOpensWithItsElectrodesAndValues)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& original = OpenShared(kDipoleDipoleLine, "dd.bin");
    const DataSet& a = original.Data();
    ASSERT_GT(a.NumMisure, 1000);
    ASSERT_EQ(a.Quadripoli.At(1).TipoArray, kArrayDipoleDipole);

    Command("ExportSTG");
    const fs::path written = fs::path(context_.PercorsoCorrente) / "dd.STG";
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(Status(), written.string() + " Saved");

    // The reader asks for the spacing; the user takes the one the line has.
    platform_.Ask.AnswerInput(ListText(a.PassoMedio));
    ArrayEl& again = Open(written);
    const DataSet& b = again.Data();
    ASSERT_EQ(b.NumMisure, a.NumMisure) << b.InfoSBPanel1;
    ASSERT_EQ(b.NumElettrodi, a.NumElettrodi);
    ASSERT_EQ(b.PrimoElettrodo, a.PrimoElettrodo);
    EXPECT_EQ(b.PassoMedio, a.PassoMedio);
    for (std::int32_t e = a.PrimoElettrodo; e <= a.UltimoElettrodo; ++e)
    {
        EXPECT_NEAR(b.Elettrodi.At(e).X, a.Elettrodi.At(e).X, 1e-4) << e;
        EXPECT_NEAR(b.Elettrodi.At(e).Z, a.Elettrodi.At(e).Z, 1e-4) << e;
    }
    // V/I, I and Q travel with four digits, so V and the apparent resistivity come back to
    // within a few parts in ten thousand.
    const auto near = [](double x, double y) { return std::abs(x - y) <= 1e-3 * std::abs(y); };
    for (std::int32_t k = 1; k <= a.NumMisure; ++k)
    {
        SCOPED_TRACE(k);
        ExpectSameElectrodes(b.Quadripoli.At(k), a.Quadripoli.At(k));
        EXPECT_EQ(b.Quadripoli.At(k).TipoArray, a.Quadripoli.At(k).TipoArray);
        const DatiMisura& ma = a.Misure.At(k);
        const DatiMisura& mb = b.Misure.At(k);
        EXPECT_TRUE(near(mb.V, ma.V)) << mb.V << " against " << ma.V;
        EXPECT_TRUE(near(mb.I, ma.I)) << mb.I << " against " << ma.I;
        EXPECT_TRUE(near(mb.Rho, ma.Rho)) << mb.Rho << " against " << ma.Rho;
        if (HasFailure())
        {
            break;
        }
    }
    test::SavePng(again, "stg-reopened.png");
}

// Lines over ground that rises and falls, their electrodes a spacing apart in plan or along
// the ground: the elevations exported and loaded again, into the window that wrote them or
// into a second window of the line, leave every electrode where it was.
TEST_F(ExportRoundTripTest, TheElevationsExportedLoadBackOntoTheLineUnchanged)
{
    RESIVO_REQUIRE_SAMPLES();
    for (const char* line : {kLineSpacedInPlan, kLineSpacedAlongTheGround})
    {
        SCOPED_TRACE(line);
        const std::string root = fs::path(line).stem().string();
        ArrayEl& w = OpenShared(line, root + ".dat");
        const DataSet before = w.Data();
        ASSERT_GT(before.NumElettrodi, 40);
        const auto extent = [](const DataSet& d)
        { return d.Elettrodi.At(d.UltimoElettrodo).X - d.Elettrodi.At(d.PrimoElettrodo).X; };

        const fs::path file = root_ / (root + "_topography.txt");
        platform_.FileDialogs.Choose({file.string()});
        Command("ExpTopog");
        EXPECT_EQ(platform_.FileDialogs.Requests().back().Title,
                  "Export Topography Coordinate File (El, Z)");
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(Status(), file.string() + " Saved");

        ArrayEl& second = OpenShared(line, root + "_again.dat");
        for (ArrayEl* into : {&w, &second})
        {
            platform_.FileDialogs.Choose({file.string()});
            window_->Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(into->parentWidget()));
            Command("CaricaTopo");
            EXPECT_EQ(platform_.FileDialogs.Requests().back().Title,
                      "Open Topography Coordinate File (El, Z, ....)");
            const DataSet& back = into->Data();
            ASSERT_EQ(back.Topografia.At(0, 0), 2.0f) << "the elevations reached the window";
            EXPECT_NEAR(extent(back), extent(before), 1e-4);
            EXPECT_EQ(back.PassoMedio, before.PassoMedio);
            for (std::int32_t e = before.PrimoElettrodo; e <= before.UltimoElettrodo; ++e)
            {
                EXPECT_NEAR(back.Elettrodi.At(e).X, before.Elettrodi.At(e).X, 1e-4) << e;
                EXPECT_EQ(back.Elettrodi.At(e).Z, before.Elettrodi.At(e).Z) << e;
            }
            for (std::int32_t k = 1; k <= before.NumMisure; ++k)
            {
                ASSERT_NEAR(back.Misure.At(k).Rho, before.Misure.At(k).Rho,
                            1e-4 * std::abs(before.Misure.At(k).Rho))
                    << k;
            }
        }
        test::SavePng(second, root + "-topography-reloaded.png");
    }
}

// The program has no reader of the URF files it writes: opening one says so, and no window
// opens for it.
TEST_F(ExportRoundTripTest, AnExportedUrfIsRefusedOnOpenWithItsReason)
{
    ArrayEl& w = OpenSample("L1.bin");
    static_cast<void>(w);
    Command("ExportURF");
    const fs::path urf = root_ / "L1.URF";
    ASSERT_TRUE(fs::exists(urf));
    const auto before = fs::last_write_time(urf);
    ASSERT_EQ(test::DataSetWindows(*window_).size(), 1u);

    Open(urf);
    EXPECT_EQ(test::DataSetWindows(*window_).size(), 1u);
    EXPECT_EQ(Status(), "Error Loading " + urf.string() +
                            ": the program writes URF files but has no reader for them");
    EXPECT_EQ(fs::last_write_time(urf), before);
}

// Two windows of one line share the default project name: a window writes its own project
// again without a question, but replaces a project that another window wrote only when the
// user says so in the Save dialog.
TEST_F(ExportRoundTripTest, AWindowReplacesAnotherWindowsProjectOnlyWhenAsked)
{
    ArrayEl& first = OpenSample("L1.bin");
    ArrayEl& second = Open(root_ / "L1.bin");
    ASSERT_NE(&first, &second);
    second.Data().ScalaAttiva = 2;
    const fs::path project = root_ / "L1.RSVX";
    const fs::path other = root_ / "second" / "L1_second.RSVX";
    fs::create_directories(other.parent_path());
    const auto save = [&](ArrayEl& w)
    {
        window_->Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w.parentWidget()));
        const std::size_t asked = platform_.FileDialogs.Requests().size();
        window_->InfoSB->SetText(1, "before");
        Command("SaveRsvx");
        return platform_.FileDialogs.Requests().size() > asked;
    };

    // The first window's project: no file yet, so no question.
    EXPECT_FALSE(save(first));
    EXPECT_EQ(Status(), project.string() + " Saved");
    const std::string firsts = ReadFileBytes(project.string());

    // The second window finds it written by the first: the Save dialog asks, and Cancel
    // writes nothing.
    platform_.FileDialogs.Cancel();
    EXPECT_TRUE(save(second));
    const auto& request = platform_.FileDialogs.Requests().back();
    EXPECT_EQ(request.Title, "Save Resivo Project");
    EXPECT_EQ(request.PresetName, project.string());
    EXPECT_EQ(Status(), "before");
    EXPECT_EQ(ReadFileBytes(project.string()), firsts);

    // Another name: written there; later saves of each window go to its own file unasked.
    platform_.FileDialogs.Choose({other.string()});
    EXPECT_TRUE(save(second));
    EXPECT_EQ(Status(), other.string() + " Saved");
    EXPECT_EQ(ReadFileBytes(project.string()), firsts);
    const std::string seconds = ReadFileBytes(other.string());
    EXPECT_NE(seconds, firsts);
    EXPECT_FALSE(save(second));
    EXPECT_EQ(Status(), other.string() + " Saved");
    EXPECT_FALSE(save(first));
    EXPECT_EQ(ReadFileBytes(project.string()), firsts);

    // A project opened is its window's own; once that window writes it, the window that
    // wrote it before asks.
    platform_.FileDialogs.Choose({other.string()});
    window_->MenuAction("OpenRsvx")->trigger();
    ArrayEl& third = *test::DataSetWindows(*window_).back();
    ASSERT_NE(&third, &second);
    // Written in another folder, it names the data from there.
    EXPECT_EQ(SplitFileLines(seconds).at(1), (fs::path("..") / "L1.bin").string());
    EXPECT_EQ(third.Data().NumMisure, first.Data().NumMisure);
    EXPECT_FALSE(save(third));
    EXPECT_EQ(Status(), other.string() + " Saved");
    const std::string thirds = ReadFileBytes(other.string());
    platform_.FileDialogs.Cancel();
    EXPECT_TRUE(save(second));
    EXPECT_EQ(platform_.FileDialogs.Requests().back().PresetName, other.string());
    EXPECT_EQ(ReadFileBytes(other.string()), thirds);
}

TEST_F(ExportRoundTripTest, ACancelledBinExportWritesNothingAndSaysNothing)
{
    ArrayEl& w = OpenSample("L1.bin");
    static_cast<void>(w);
    window_->InfoSB->SetText(1, "before");
    platform_.FileDialogs.Cancel();
    Command("ExportBin");
    EXPECT_EQ(Status(), "before");
    EXPECT_FALSE(fs::exists(root_ / "L1_m.bin"));
}

} // namespace
} // namespace resivo
