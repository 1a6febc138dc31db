// What a user makes of a line stays as made: a project brings back the electrodes the
// results were computed on, a control file made for another line is not replaced without a
// question, and a topography that no cable could follow is refused without moving anything.
#include "common/TextInput.h"
#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

constexpr const char* kRb2 = "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin";
constexpr const char* kRb2Topography = "syscal-bin/reda_testing-RB2_example/RB2_topo.txt";
constexpr const char* kProfile = "syscal-bin/reda-data_syscal_rollalong/profile_1.bin";
constexpr const char* kLineSpacedAlongTheGround = "res2dinv-dat/resipy-parser/res2dinv-dd.dat";

class WorkKeptTest : public test::ProgramWindowTest
{
protected:
    WorkKeptTest() : ProgramWindowTest("workkept") {}

    /// The "QP. " panel of each line's own binary file after its control file was made.
    std::map<std::string, std::string> binWritten_;

    void Command(const std::string& name)
    {
        QAction* action = window_->MenuAction(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    void Activate(ArrayEl& w)
    {
        window_->Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w.parentWidget()));
        QCoreApplication::processEvents();
    }

    /// The control file made and the line inverted with one iteration.
    void Invert(ArrayEl& w)
    {
        test::MakeControlFile(*window_, w);
        test::LimitIterations(root_ / (w.Data().RadiceFile + ".CTL"), 1);
        test::InvertActiveWindow(*window_);
        // One iteration: the run ends, its fit report may well say "not fitted".
        ASSERT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    }

    /// Saves the project of `w`, closes it and opens the project again (`answer` to the
    /// spacing question of its data file when not empty).
    ArrayEl& SaveCloseReopen(ArrayEl& w, const std::string& answer = "")
    {
        Activate(w);
        Command("SaveRsvx");
        const fs::path project = root_ / (w.Data().RadiceFile + ".RSVX");
        EXPECT_TRUE(fs::exists(project));
        qobject_cast<QMdiSubWindow*>(w.parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!answer.empty())
        {
            platform_.Ask.AnswerInput(answer);
        }
        platform_.FileDialogs.Choose({project.string()});
        Command("OpenRsvx");
        return *test::DataSetWindows(*window_).back();
    }

    /// The reopened window shows the electrodes and the section grid the saved one showed.
    static void ExpectSameLineAndSection(const DataSet& back, const DataSet& saved)
    {
        ASSERT_EQ(back.PrimoElettrodo, saved.PrimoElettrodo);
        ASSERT_EQ(back.UltimoElettrodo, saved.UltimoElettrodo);
        for (std::int32_t e = saved.PrimoElettrodo; e <= saved.UltimoElettrodo; ++e)
        {
            EXPECT_EQ(back.Elettrodi.At(e).X, saved.Elettrodi.At(e).X) << e;
            EXPECT_EQ(back.Elettrodi.At(e).Z, saved.Elettrodi.At(e).Z) << e;
        }
        EXPECT_EQ(back.PassoMedio, saved.PassoMedio);
        ASSERT_TRUE(back.RisultatiPresenti);
        ASSERT_EQ(back.NumColonne, saved.NumColonne);
        ASSERT_EQ(back.NumRighe, saved.NumRighe);
        for (int plane : {1, 2})
        {
            for (std::int16_t c = 0; c <= saved.NumColonne; ++c)
            {
                for (std::int16_t r = 0; r <= saved.NumRighe; ++r)
                {
                    ASSERT_NEAR(back.GrigliaSezione.At(plane, c, r),
                                saved.GrigliaSezione.At(plane, c, r), 1e-3)
                        << "plane " << plane << " column " << c << " row " << r;
                }
            }
        }
    }

    std::string Status() const { return window_->InfoSB->Text(1); }
};

/// Highest node elevation of the section grid.
float HighestNode(const DataSet& ds)
{
    float top = -1e30f;
    for (std::int16_t c = 0; c <= ds.NumColonne; ++c)
    {
        for (std::int16_t r = 0; r <= ds.NumRighe; ++r)
        {
            top = std::max(top, ds.GrigliaSezione.At(2, c, r));
        }
    }
    return top;
}

TEST_F(WorkKeptTest, AProjectBringsBackTheTopographyItsSectionStandsOn)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenShared(kRb2, "RB2.bin", "3");
    platform_.FileDialogs.Choose({(test::SamplesFolder() / kRb2Topography).string()});
    Command("CaricaTopo");
    ASSERT_GT(w.Data().Elettrodi.At(72).Z, 40.0f);
    Invert(w);
    const DataSet saved = w.Data();
    ASSERT_GT(HighestNode(saved), 40.0f) << "the section follows the terrain";

    ArrayEl& back = SaveCloseReopen(w, "3");
    SCOPED_TRACE(Status());
    ExpectSameLineAndSection(back.Data(), saved);
    EXPECT_GT(HighestNode(back.Data()), 40.0f);
    test::ExpectStripOverSection(back, 3);
    test::SavePng(back, "project-rb2-terrain-reopened.png");

    // A project written before it kept the electrodes: the control file made for the data
    // file puts them back, to the two decimals it keeps.
    const fs::path project = root_ / "RB2.RSVX";
    std::string text = ReadFileBytes(project.string());
    text.erase(text.find("<ELECTRODES>"));
    std::ofstream(project, std::ios::binary | std::ios::trunc) << text;
    qobject_cast<QMdiSubWindow*>(back.parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform_.Ask.AnswerInput("3");
    platform_.FileDialogs.Choose({project.string()});
    Command("OpenRsvx");
    const DataSet& older = test::DataSetWindows(*window_).back()->Data();
    ASSERT_TRUE(older.RisultatiPresenti) << Status();
    for (std::int32_t e = saved.PrimoElettrodo; e <= saved.UltimoElettrodo; ++e)
    {
        EXPECT_NEAR(older.Elettrodi.At(e).X, saved.Elettrodi.At(e).X, 0.011) << e;
        EXPECT_NEAR(older.Elettrodi.At(e).Z, saved.Elettrodi.At(e).Z, 0.011) << e;
    }
    EXPECT_GT(HighestNode(older), 40.0f);
}

// A line inverted, its window closed and its data file opened again (F2): "Load Results"
// takes the mesh of the control file lying beside the data, and the section comes back as the
// run left it.
TEST_F(WorkKeptTest, LoadResultsInAWindowOpenedFromItsDataFileTakesItsControlFile)
{
    ArrayEl& first = OpenSample("line.bin");
    Invert(first);
    const std::int16_t columns = first.Data().NumColonne;
    const std::int16_t rows = first.Data().NumRighe;
    ASSERT_GT(columns, 0);
    qobject_cast<QMdiSubWindow*>(first.parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ArrayEl& again = Open(root_ / "line.bin");
    ASSERT_LT(again.Data().NumNodiXInversione, 2);
    Command("LoadResults");
    EXPECT_TRUE(again.Data().RisultatiPresenti) << Status();
    EXPECT_EQ(Status(), "Results Loaded");
    EXPECT_EQ(again.Data().NumColonne, columns);
    EXPECT_EQ(again.Data().NumRighe, rows);

    // Without a control file beside the data the status bar names the file it looked for.
    fs::remove(root_ / "line.CTL");
    ArrayEl& bare = Open(root_ / "line.bin");
    Command("LoadResults");
    EXPECT_FALSE(bare.Data().RisultatiPresenti);
    EXPECT_NE(Status().find("no control file " + (root_ / "line.CTL").string()), std::string::npos)
        << Status();
}

TEST_F(WorkKeptTest, AProjectBringsBackTheElectrodeStepItsResultsWereMadeWith)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenShared(kProfile, "profile_1.bin", "1");
    platform_.Ask.AnswerInput("0.2");
    w.AStBar_PanelClick(3);
    ASSERT_FLOAT_EQ(w.Data().PassoMedio, 0.2f);
    Invert(w);
    const DataSet saved = w.Data();

    // The data file offers its own spacing again; the project puts the line back.
    ArrayEl& back = SaveCloseReopen(w, "1");
    const DataSet& ds = back.Data();
    EXPECT_EQ(ds.UltimoElettrodo - ds.PrimoElettrodo + 1, 48);
    EXPECT_NEAR(ds.Elettrodi.At(ds.PrimoElettrodo).X, 0.0, 1e-6);
    EXPECT_NEAR(ds.Elettrodi.At(ds.UltimoElettrodo).X, 9.4, 1e-4);
    ExpectSameLineAndSection(ds, saved);
    EXPECT_EQ(back.AStBar->Text(3), "Step. 0.2");
    EXPECT_NEAR(ds.LimitiDati.At(8), 9.4f, 1e-4f) << "the strip spans the line";
    test::ExpectStripOverSection(back, 3);
    test::SavePng(back, "project-profile-step-reopened.png");

    // Answered with a spacing that makes other electrodes, the project says why and draws
    // no results on them.
    ArrayEl& other = SaveCloseReopen(back, "0.2");
    EXPECT_FALSE(other.Data().RisultatiPresenti);
    EXPECT_EQ(Status().rfind("Results not loaded: the project's 48 electrodes are not", 0), 0u)
        << Status();
}

/// The text of every box of the mesh and model panel as "Make the Control File" offers it;
/// the panel is then cancelled.
std::map<std::string, std::string> OfferedPanel(Resy& frame, ArrayEl& w)
{
    std::map<std::string, std::string> boxes;
    QTimer::singleShot(0, &w,
                       [&]
                       {
                           for (QLineEdit* box : w.findChildren<QLineEdit*>())
                           {
                               const std::string name = box->objectName().toStdString();
                               if (!name.empty() && w.Pages().Box(name) == box)
                               {
                                   boxes[name] = box->text().toStdString();
                               }
                           }
                           for (const QCheckBox* check :
                                {w.Pages().RmLftChk, w.Pages().RmRgtChk, w.Pages().BkgChk})
                           {
                               boxes[check->objectName().toStdString() + "?"] =
                                   check->isChecked() ? "1" : "0";
                           }
                           w.Pages().CancCmd->click();
                       });
    frame.MenuAction("CreaCTL")->trigger();
    return boxes;
}

// The panel's defaults come from the data and the configuration: the cells, the remote
// electrodes, the background and the fixed resistivity are the same whether no pseudosection,
// or the pseudosection of any array type of the data, is on screen.
TEST_F(WorkKeptTest, ThePanelOffersTheSameDefaultsWhateverPseudosectionIsDrawn)
{
    RESIVO_REQUIRE_SAMPLES();
    for (const char* line : {kProfile, "supersting-stg/resipy-parser/sting_2D_noIP.stg"})
    {
        SCOPED_TRACE(line);
        ArrayEl& w = OpenShared(line, fs::path(line).filename().string(), "1");
        const DataSet& ds = w.Data();
        ASSERT_GT(ds.NumMisure, 100);
        const std::map<std::string, std::string> bare = OfferedPanel(*window_, w);
        ASSERT_GT(bare.size(), 10u) << Status() << " " << platform_.Ask.PendingAnswers();
        std::set<std::int16_t> types = {ds.Quadripoli.At(1).TipoArray};
        for (const char code : ds.TipiArrayPresenti)
        {
            if (code >= '0' && code <= '9')
            {
                types.insert(static_cast<std::int16_t>(code - '0'));
            }
        }
        for (const std::int16_t type : types)
        {
            SCOPED_TRACE(type);
            w.ImpostaArray(type);
            w.CreaDatiPseudoSezione();
            w.DisegnaPseudoSezione(0);
            std::map<std::string, std::string> offered = OfferedPanel(*window_, w);
            // The exploration depth (and the cells' height it gives) still follows the
            // deepest level of the pseudosection drawn.
            for (const char* box : {"DepthTxt", "CellZForegTxt", "HCelleZTxt", "Mod_TNZ_txt"})
            {
                offered[box] = bare.at(box);
            }
            EXPECT_EQ(offered, bare);
        }
    }
}

// A Syscal line made into a control file with the data filter's voltage limit lowered to
// 100 mV: the warning says how many measurements were left out, for which reason, and which
// they are by their number in the data table.
TEST_F(WorkKeptTest, TheControlFileSaysWhatItLeftOutAndWhy)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenShared(kProfile, "profile_1.bin", "1");
    const DataSet& ds = w.Data();
    ASSERT_GT(ds.NumMisure, 1000);
    context_.LimitiFiltro.VMax = 100.0f;

    // Counted here from the filter limits of the configuration, one limit after the other.
    const LimitiFiltro& f = context_.LimitiFiltro;
    std::map<std::string, std::vector<std::int32_t>> byLimit;
    std::int32_t kept = 0;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const DatiMisura& m = ds.Misure.At(i);
        const float k = ds.Quadripoli.At(i).K;
        const char* limit = !(std::abs(m.V) >= f.VMin && std::abs(m.V) <= f.VMax)  ? "|V| [mV]"
                            : !(std::abs(m.I) > f.IMin && std::abs(m.I) <= f.IMax) ? "|I| [mA]"
                            : !(m.Q >= f.QMin && m.Q <= f.QMax)                    ? "q"
                            : !(m.M >= f.MMin && m.M <= f.MMax)                    ? "m"
                            : !(m.Rho > f.RhoMin && m.Rho <= f.RhoMax)             ? "Rho [ohm*m]"
                            : !(k >= f.KMin && k <= f.KMax)                        ? "K"
                                                                                   : nullptr;
        if (limit != nullptr)
        {
            byLimit[limit].push_back(i);
        }
        else
        {
            ++kept;
        }
    }
    ASSERT_FALSE(byLimit.empty());
    ASSERT_LT(kept, ds.NumMisure * 95 / 100) << "more than 5% are left out";

    platform_.Ask.ClearHistory();
    test::MakeControlFile(*window_, w);
    ASSERT_FALSE(platform_.Ask.History().empty());
    const std::string& text = platform_.Ask.History().back().text;
    SCOPED_TRACE(text);
    EXPECT_EQ(text.rfind("More than 5% of measurements rejected!\n\n" + std::to_string(kept) +
                             " of " + std::to_string(ds.NumMisure) + " measurements written to " +
                             (root_ / "profile_1.CTL").string() + "; " +
                             std::to_string(ds.NumMisure - kept) + " left out",
                         0),
              0u);
    EXPECT_NE(text.find("\n" + std::to_string(ds.NumMisure - kept) +
                        " outside the Data Filter Criteria of the Configuration:"),
              std::string::npos);
    for (const auto& [limit, which] : byLimit)
    {
        // The count, the limit, and the first measurements by number.
        const std::string line = "\n   " + std::to_string(which.size()) + " with " + limit;
        const std::size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << limit;
        const std::size_t colon = text.find(": ", at);
        ASSERT_NE(colon, std::string::npos);
        EXPECT_EQ(text.substr(colon + 2, std::to_string(which.front()).size() + 1)
                      .find_first_not_of("0123456789"),
                  std::to_string(which.front()).size())
            << limit;
        EXPECT_EQ(text.compare(colon + 2, std::to_string(which.front()).size(),
                               std::to_string(which.front())),
                  0)
            << limit;
    }
    EXPECT_EQ(window_->InfoSB->Text(1).rfind(
                  std::to_string(kept) + " of " + std::to_string(ds.NumMisure) +
                      " measurements written to " + (root_ / "profile_1.CTL").string() + "; " +
                      std::to_string(ds.NumMisure - kept) + " left out: " +
                      std::to_string(ds.NumMisure - kept) + " outside the data filters (",
                  0),
              0u)
        << window_->InfoSB->Text(1);
}

// Res2DInv-style files hold apparent resistivities, not voltages: their control files leave
// out no datum for its |V| or |I|. A Syscal line exported by the program and opened again
// writes as many data as its binary file; every datum the other limits keep is written.
TEST_F(WorkKeptTest, ResistivityFilesLeaveOutNoDatumForAVoltageTheyDoNotHold)
{
    RESIVO_REQUIRE_SAMPLES();
    struct Line
    {
        std::string name;
        std::function<ArrayEl&()> open;
    };
    const auto exported = [this](const char* bin, const char* name, const char* step)
    {
        return [this, bin, name, step]() -> ArrayEl&
        {
            ArrayEl& own = OpenShared(bin, std::string(name) + ".bin", step);
            test::MakeControlFile(*window_, own);
            binWritten_[name] = own.Data().AStBarPanel.At(2);
            const fs::path dat = root_ / (std::string(name) + "_export.DAT");
            platform_.FileDialogs.Choose({dat.string()});
            Command("ExpRs2DInv");
            return Open(dat);
        };
    };
    const auto shared = [this](const char* file)
    {
        return [this, file]() -> ArrayEl&
        { return OpenShared(file, fs::path(file).filename().string()); };
    };
    const std::vector<Line> lines = {
        {"profile_1", exported(kProfile, "profile_1", "1")},
        {"RB2", exported(kRb2, "RB2", "3")},
        {"res2dinv-dd", shared(kLineSpacedAlongTheGround)},
        {"res2dinv-ga", shared("res2dinv-dat/resipy-parser/res2dinv-ga.dat")},
        {"res2dinv-ipgeneral", shared("res2dinv-dat/resipy-parser/res2dinv-ipgeneral.dat")},
        {"data.Dat", shared("res2dinv-dat/reda-02_data_normal_thinned/data.Dat")},
        {"PolePole", shared("res2dinv-dat/resipy-parser/res2dinv_PolePole.DAT")},
    };
    const LimitiFiltro& f = context_.LimitiFiltro;
    for (const Line& line : lines)
    {
        SCOPED_TRACE(line.name);
        ArrayEl& w = line.open();
        const DataSet& ds = w.Data();
        ASSERT_GT(ds.NumMisure, 0) << Status();
        // Kept here by the limits a resistivity file can be held to.
        std::int32_t kept = 0;
        for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
        {
            const DatiMisura& m = ds.Misure.At(i);
            const float k = ds.Quadripoli.At(i).K;
            kept += m.Q >= f.QMin && m.Q <= f.QMax && m.M >= f.MMin && m.M <= f.MMax &&
                            m.Rho > f.RhoMin && m.Rho <= f.RhoMax && k >= f.KMin && k <= f.KMax
                        ? 1
                        : 0;
        }
        test::MakeControlFile(*window_, w);
        EXPECT_EQ(Status().find("|V|"), std::string::npos) << Status();
        if (kept == 0)
        {
            // data.Dat: its apparent resistivities are all below 0. No file without a datum;
            // the status bar says why.
            EXPECT_NE(Status().find("no measurement is left for it"), std::string::npos)
                << Status();
            continue;
        }
        EXPECT_EQ(ds.AStBarPanel.At(2), "QP. " + std::to_string(kept)) << Status();
        if (binWritten_.count(line.name) != 0)
        {
            EXPECT_EQ(ds.AStBarPanel.At(2), binWritten_[line.name]);
        }
    }
}

// Two data files of one root in one folder: the control file made for the first is not
// replaced from the window of the second unless the user says so in the Save dialog; a name
// chosen there takes the file, and the run's results, with it.
TEST_F(WorkKeptTest, AControlFileMadeForAnotherDataFileIsReplacedOnlyWhenAsked)
{
    ArrayEl& first = OpenSample("line.bin");
    const fs::path dat = root_ / "line.DAT";
    platform_.FileDialogs.Choose({dat.string()});
    Command("ExpRs2DInv");
    ASSERT_TRUE(fs::exists(dat)) << Status();
    test::MakeControlFile(*window_, first);
    const fs::path ctl = root_ / "line.CTL";
    const std::string made = ReadFileBytes(ctl.string());
    ASSERT_EQ(made.rfind("FILE " + (root_ / "line.bin").string() + "\r\n", 0), 0u);
    // The line's own window writes its file again without a question.
    const std::size_t dialogs = platform_.FileDialogs.Requests().size();
    test::MakeControlFile(*window_, first);
    EXPECT_EQ(platform_.FileDialogs.Requests().size(), dialogs);

    ArrayEl& second = Open(dat);
    ASSERT_GT(second.Data().NumMisure, 0);
    const std::size_t opened = platform_.FileDialogs.Requests().size();
    // Cancelled: nothing written, and the status bar says whose file it is.
    platform_.FileDialogs.Cancel();
    test::MakeControlFile(*window_, second);
    ASSERT_EQ(platform_.FileDialogs.Requests().size(), opened + 1);
    const auto& question = platform_.FileDialogs.Requests().back();
    EXPECT_EQ(question.Title, "Select New CTL File Name (line.CTL was made for line.bin)");
    EXPECT_EQ(question.PresetName, ctl.string());
    EXPECT_EQ(ReadFileBytes(ctl.string()), made);
    EXPECT_EQ(Status(),
              ctl.string() + " was made for " + (root_ / "line.bin").string() + ": not replaced");
    EXPECT_EQ(second.Data().RadiceFile, "line");

    // Another name: the second line's file goes there, and its run and results follow.
    const fs::path own = root_ / "line_dat.CTL";
    platform_.FileDialogs.Choose({own.string()});
    test::MakeControlFile(*window_, second);
    EXPECT_EQ(ReadFileBytes(ctl.string()), made);
    ASSERT_TRUE(fs::exists(own));
    EXPECT_EQ(ReadFileBytes(own.string()).rfind("FILE " + dat.string() + "\r\n", 0), 0u);
    EXPECT_EQ(second.Data().RadiceFile, "line_dat");
    EXPECT_EQ(second.Data().FileCTL, own.string());

    // The first line's window still writes its own file without a question.
    Activate(first);
    test::MakeControlFile(*window_, first);
    EXPECT_EQ(ReadFileBytes(own.string()).rfind("FILE " + dat.string() + "\r\n", 0), 0u);
}

// The elevations of a line exported as "El.; Z", the topography reset, the file loaded
// again: where an elevation step would be taller than the ground between two electrodes the
// load is refused, naming the electrode, and no electrode moves.
TEST_F(WorkKeptTest, AnElevationStepTallerThanTheGroundIsRefusedAndNothingMoves)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenShared(kLineSpacedAlongTheGround, "dd.dat");
    const fs::path file = root_ / "dd_topography.txt";
    platform_.FileDialogs.Choose({file.string()});
    Command("ExpTopog");
    ASSERT_TRUE(fs::exists(file));
    Command("ResTopo");
    EXPECT_EQ(Status(), "Topography Reset");
    const DataSet flat = w.Data();

    platform_.FileDialogs.Choose({file.string()});
    Command("CaricaTopo");
    const DataSet& ds = w.Data();
    EXPECT_EQ(Status().rfind("Error Loading " + file.string() + ": electrode ", 0), 0u) << Status();
    EXPECT_NE(Status().find(" m from it along the ground; the topography was not applied"),
              std::string::npos)
        << Status();
    for (std::int32_t e = flat.PrimoElettrodo; e <= flat.UltimoElettrodo; ++e)
    {
        EXPECT_EQ(ds.Elettrodi.At(e).X, flat.Elettrodi.At(e).X) << e;
        EXPECT_EQ(ds.Elettrodi.At(e).Z, flat.Elettrodi.At(e).Z) << e;
        EXPECT_EQ(ds.Elettrodi.At(e).ZB, flat.Elettrodi.At(e).ZB) << e;
    }
    test::SavePng(w, "topography-refused-after-reset.png");
}

} // namespace
} // namespace resivo
