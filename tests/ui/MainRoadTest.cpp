// The main road of the program as a new user walks it: a line opened, its pseudosection, the
// control file, the run, the results, the names, the project.
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/ResultLock.h"
#include "common/TextInput.h"
#include "dataset/ui/ArrayEl.h"
#include "inversion/Results.h"
#include "platform/BusyCursor.h"
#include "pseudo/PuntiPseudo.h"
#include "shell/InversionBar.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "support/ScopedEnvironment.h"
#include "ui/AxisLabels.h"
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
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

constexpr const char* kProfile = "syscal-bin/reda-data_syscal_rollalong/profile_1.bin";

/// The main window started as the program starts it, in a scratch folder.
class MainRoadTest : public test::ProgramWindowTest
{
protected:
    MainRoadTest() : ProgramWindowTest("mainroad") {}

    /// Makes `w` the active child, as a click on it does.
    void Activate(ArrayEl& w)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
        sub->mdiArea()->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
    }

    /// The control file made with the panel confirmed (chargeability off), cut to
    /// `iterations`, and the run.
    void Invert(ArrayEl& w, int iterations)
    {
        test::MakeControlFile(*window_, w);
        test::LimitIterations(root_ / (w.Data().RadiceFile + ".CTL"), iterations);
        test::InvertActiveWindow(*window_);
        ASSERT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    }

    /// The active window's data-set pseudosection of its own array type, as the
    /// Pseudosection menu draws it.
    static void Pseudosection(ArrayEl& w)
    {
        w.ImpostaArray(w.Data().Quadripoli.At(1).TipoArray);
        w.CreaDatiPseudoSezione();
        w.DisegnaPseudoSezione(0);
        ASSERT_TRUE(w.Data().PseudoVisibile);
    }

    /// "Make the Control File (.CTL)" on `w`, `act` playing the user while the panel waits
    /// (it must end the panel).
    void Panel(ArrayEl& w, const std::function<void(InversionPages&)>& act)
    {
        bool ran = false;
        QTimer::singleShot(0, &w,
                           [&]
                           {
                               act(w.Pages());
                               ran = true;
                           });
        window_->MenuAction("CreaCTL")->trigger();
        ASSERT_TRUE(ran);
    }

    /// Closes `w` as its close button does.
    static void Close(ArrayEl& w)
    {
        qobject_cast<QMdiSubWindow*>(w.parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// The EVS export of the section shown, as its text.
    std::string ExportEvs(ArrayEl& w, const std::string& name)
    {
        const DataSet& ds = w.Data();
        const fs::path path = root_ / name;
        platform_.FileDialogs.Choose({path.string()});
        platform_.Ask.AnswerInput("");
        platform_.Ask.AnswerInput(PlainText(ds.Elettrodi.At(ds.PrimoElettrodo).X) + ";0");
        platform_.Ask.AnswerInput(PlainText(ds.Elettrodi.At(ds.UltimoElettrodo).X) + ";0");
        w.EsportaEVS();
        return ReadTextFile(path.string());
    }
};

/// Where the drawing placed the model's cells, and what places them.
struct ModelRows
{
    std::vector<float> Nodes;
    std::vector<float> Bottoms;
    float Trapezio = 0.0f;
    std::string Evs;
};

TEST_F(MainRoadTest, APseudosectionLeavesTheModelRowsAsTheyWere)
{
    ArrayEl& bin = OpenSample("L1.bin");
    Invert(bin, 1);
    // The same line opened from its control file as well, as "Load a control file" does.
    ArrayEl& ctl = Open(root_ / "L1.CTL");
    int k = 0;
    for (ArrayEl* w : {&bin, &ctl})
    {
        SCOPED_TRACE(w->Caption());
        Activate(*w);
        const auto loadResults = [&]
        {
            window_->MenuAction("LoadResults")->trigger();
            const DataSet& ds = w->Data();
            EXPECT_TRUE(ds.RisultatiPresenti);
            ModelRows rows;
            for (int r = 1; r <= ds.NumRighe; ++r)
            {
                for (int c = 1; c <= ds.NumColonne; ++c)
                {
                    rows.Nodes.push_back(ds.GrigliaSezione.At(1, c, r));
                    rows.Nodes.push_back(ds.GrigliaSezione.At(2, c, r));
                }
            }
            for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
            {
                rows.Bottoms.push_back(ds.Elettrodi.At(e).ZB);
            }
            rows.Trapezio = ds.FattoreTrapezio;
            rows.Evs = ExportEvs(*w, "L1-" + std::to_string(k++) + ".EVS");
            return rows;
        };
        const ModelRows before = loadResults();
        ASSERT_FALSE(before.Nodes.empty());
        EXPECT_EQ(before.Evs.find("9999.99"), std::string::npos);
        Pseudosection(*w);
        // The pseudosection reaches its own deepest level.
        const DataSet& ds = w->Data();
        const DatiElettrodo& first = ds.Elettrodi.At(ds.PrimoElettrodo);
        EXPECT_FLOAT_EQ(SectionBottom(ds, first),
                        first.Z - ds.ProfonditaLivelli.At(ds.NumLivelli, 1));
        EXPECT_NE(SectionBottom(ds, first), first.ZB);
        EXPECT_EQ(SectionTrapezium(ds), 0.5f);
        const ModelRows after = loadResults();
        EXPECT_EQ(after.Nodes, before.Nodes);
        EXPECT_EQ(after.Bottoms, before.Bottoms);
        EXPECT_EQ(after.Trapezio, before.Trapezio);
        // The export places the same cells; each load jitters the values a little.
        const std::vector<std::string> a = SplitFileLines(before.Evs);
        const std::vector<std::string> b = SplitFileLines(after.Evs);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            for (int f = 1; f <= ContaCampi(a[i], ""); ++f)
            {
                if (f == 4)
                {
                    EXPECT_NEAR(CampoNumerico(a[i], "", f), CampoNumerico(b[i], "", f), 0.05)
                        << a[i];
                }
                else
                {
                    EXPECT_EQ(CampoTesto(a[i], "", f), CampoTesto(b[i], "", f)) << a[i];
                }
            }
        }
    }
}

/// The panel's values as its boxes and ticks show them.
std::map<std::string, std::string> PanelValues(ArrayEl& w)
{
    std::map<std::string, std::string> values;
    for (QLineEdit* box : w.findChildren<QLineEdit*>())
    {
        if (!box->objectName().isEmpty())
        {
            values[box->objectName().toStdString()] = box->text().toStdString();
        }
    }
    for (QCheckBox* check : w.findChildren<QCheckBox*>())
    {
        if (!check->objectName().isEmpty())
        {
            values[check->objectName().toStdString()] = check->isChecked() ? "1" : "0";
        }
    }
    return values;
}

/// What the control-file panel places: the mesh and the electrodes' bottoms.
std::vector<float> MeshOf(const DataSet& ds)
{
    std::vector<float> mesh = {static_cast<float>(ds.NumNodiXInversione),
                               ds.ProfonditaEsplorazione,
                               static_cast<float>(ds.ModTNX),
                               static_cast<float>(ds.ModTNZ),
                               static_cast<float>(ds.NumColonneFMesh),
                               static_cast<float>(ds.NumStratiFMesh),
                               ds.RhoBkg,
                               ds.CoefficienteErroreIP};
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        mesh.push_back(ds.Elettrodi.At(e).ZB);
    }
    return mesh;
}

TEST_F(MainRoadTest, ThePanelClosesOnOkCancelChangesNothingAndItReopensAsWritten)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenShared(kProfile, "panel.bin", "1");
    Pseudosection(w);
    Panel(w,
          [&](InversionPages& p)
          {
              EXPECT_TRUE(w.GridFrame->isVisible());
              // The configuration's error of the chargeability data, with its model or not.
              EXPECT_EQ(p.Box("ErrIPtxt")->text(), " .05");
              auto* ip = w.findChild<QCheckBox*>("IPchk");
              EXPECT_TRUE(ip->isChecked());
              ip->click();
              // An error of 0 is refused: the box shows the old value and the panel stays.
              p.Box("ErrIPtxt")->setText("0");
              p.OkCmd->click();
              EXPECT_TRUE(w.GridFrame->isVisible());
              EXPECT_EQ(p.Box("ErrIPtxt")->text(), " .05");
              ASSERT_FALSE(platform_.Ask.History().empty());
              EXPECT_NE(platform_.Ask.History().back().text.find("Err. IP must be above 0"),
                        std::string::npos);
              p.Box("DepthTxt")->setText("4");
              p.MeshDetailsCmd->click();
              EXPECT_TRUE(w.MeshFrame->isVisible());
              p.OkCmd->click();
          });
    // OK closes both pages and gives the section back.
    EXPECT_FALSE(w.GridFrame->isVisible());
    EXPECT_FALSE(w.MeshFrame->isVisible());
    EXPECT_FALSE(w.Grid1->isVisible());
    EXPECT_TRUE(w.Data().PseudoVisibile);
    test::SavePng(w, "mainroad-panel-after-ok.png");
    const fs::path ctl = root_ / "panel.CTL";
    const std::string file = ReadFileBytes(ctl.string());
    const std::vector<float> mesh = MeshOf(w.Data());

    // Reopened, the panel shows what the file holds; every page changed, then Cancel: the
    // file, the mesh and the panel stay as written.
    std::map<std::string, std::string> written;
    Panel(w,
          [&](InversionPages& p)
          {
              written = PanelValues(w);
              EXPECT_EQ(written["DepthTxt"], " 4");
              EXPECT_EQ(written["IPchk"], "0");
              p.Box("DepthTxt")->setText("9");
              p.Box("ErrCTxt")->setText("0.2");
              w.findChild<QCheckBox*>("IPchk")->click();
              p.MeshDetailsCmd->click();
              p.Box("ElecOnNodetxt")->setText("3");
              p.MeshDetailsChk->click();
              p.CancCmd->click();
          });
    EXPECT_FALSE(w.GridFrame->isVisible());
    EXPECT_FALSE(w.MeshFrame->isVisible());
    test::SavePng(w, "mainroad-panel-after-cancel.png");
    EXPECT_EQ(ReadFileBytes(ctl.string()), file);
    EXPECT_EQ(MeshOf(w.Data()), mesh);
    Panel(w,
          [&](InversionPages& p)
          {
              EXPECT_EQ(PanelValues(w), written);
              p.CancCmd->click();
          });
}

/// The numbers of `text`, in order.
std::vector<double> NumbersIn(const std::string& text)
{
    std::vector<double> numbers;
    const std::regex number(R"([0-9]+(\.[0-9]+)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
         it != std::sregex_iterator(); ++it)
    {
        numbers.push_back(std::stod(it->str()));
    }
    return numbers;
}

/// The end state `shown` is what the user guide quotes for it: the guide holds `quoted`,
/// whose words are those shown and whose numbers are those shown within 3 % (another machine
/// may round the last digit otherwise).
void ExpectTheGuideQuotes(const std::string& shown, const std::string& quoted)
{
    // The guide's lines are wrapped: every run of blanks and line ends reads as one blank.
    const std::string guide = std::regex_replace(
        ReadFileBytes((fs::path(RESIVO_SOURCE_ROOT) / "docs" / "user-guide.md").string()),
        std::regex(R"(\s+)"), " ");
    EXPECT_NE(guide.find(quoted), std::string::npos) << quoted;
    const std::regex number(R"([0-9]+(\.[0-9]+)?)");
    EXPECT_EQ(std::regex_replace(shown, number, "#"), std::regex_replace(quoted, number, "#"))
        << shown;
    const std::vector<double> a = NumbersIn(shown);
    const std::vector<double> b = NumbersIn(quoted);
    ASSERT_EQ(a.size(), b.size()) << shown;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_NEAR(a[i], b[i], 0.03 * b[i]) << shown;
    }
}

// The user guide's worked line: a real roll-along line, stored with electrode numbers for
// positions, put at its true 0.2 m spacing, made into a control file with the panel's
// defaults and run to the end with the echo file; then run again with the error the first
// fit points to. The pictures and the end states the guide shows.
TEST_F(MainRoadTest, TheGuidesWorkedLineFromItsFieldFileToASection)
{
    RESIVO_REQUIRE_SAMPLES();
    // Opened by its name from the folder the program started in, as a user types it: the
    // guide's pictures show no folder of this machine.
    fs::copy_file(test::SamplesFolder() / kProfile, root_ / "profile_1.bin");
    fs::permissions(root_ / "profile_1.bin", fs::perms::owner_write, fs::perm_options::add);
    const test::ScopedCurrentFolder here(root_);
    platform_.Ask.AnswerInput("1");
    ArrayEl& w = Open("profile_1.bin");
    ASSERT_EQ(w.windowTitle().toStdString(), "profile_1.bin");
    platform_.Ask.AnswerInput("0.2");
    w.AStBar_PanelClick(3);
    const DataSet& ds = w.Data();
    ASSERT_FLOAT_EQ(ds.PassoMedio, 0.2f);
    EXPECT_NEAR(ds.Elettrodi.At(ds.UltimoElettrodo).X - ds.Elettrodi.At(ds.PrimoElettrodo).X, 9.4,
                1e-4);
    Pseudosection(w);
    // The strip's markers moved with the step: each stands over its electrode's place in the
    // section (within a few pixels; before, the last one stood a fifth of the way along).
    test::ExpectStripOverSection(w, 10);
    test::SavePng(w, "worked-pseudosection.png");
    Panel(w, [](InversionPages& p) { p.OkCmd->click(); });
    // Nothing is left out: the status bar has no count to give.
    EXPECT_EQ(window_->InfoSB->Text(1), "Plot OK");
    window_->InvertiDatiInt();
    emit window_->InvSB->PanelClick(InversionBar::kEchoFile);
    emit window_->InvSB->PanelClick(InversionBar::kStart);
    test::WaitForRun(*window_);
    EXPECT_EQ(window_->InvSB->Text(8), "Inv. Done (not fitted)");
    ExpectTheGuideQuotes(window_->InfoSB->Text(1), "Inversion done, not fitted: Rho χ²/N 2.49, "
                                                   "RMS 1.58 %; IP χ²/N 6.79, RMS 4.02 mV/V");
    ASSERT_TRUE(ds.RisultatoIPCaricato);
    test::SavePng(w, "worked-ip.png");
    {
        // The model's negative chargeabilities are drawn as they are, under a bar that
        // reaches the lowest of them: none reads 0 or takes the colour of 0.
        int negative = 0;
        float least = 0.0f;
        for (int r = 1; r <= ds.NumRighe; ++r)
        {
            for (int c = 1; c <= ds.NumColonne; ++c)
            {
                const float model = ds.RisultatiIterazioni.At(r, c, ds.IterazioneIP);
                EXPECT_EQ(ds.GrigliaSezione.At(-1, c, r), model) << r << ", " << c;
                negative += model < 0.0f ? 1 : 0;
                least = std::min(least, model);
            }
        }
        EXPECT_GT(negative, 0);
        const ScalaColori& bar = w.ScaleColori[static_cast<std::size_t>(ds.ScalaAttiva)];
        EXPECT_LE(bar.colmin(), least);
        EXPECT_LE(ds.LimitiScala.At(kQuantityChargeability).Lower, least);
    }
    // The run ends with the chargeability shown; the echo file holds resistivities only, so
    // the misfit command says so instead of drawing the measured chargeabilities as misfits.
    platform_.Ask.ClearHistory();
    w.DisegnaPseudoError();
    ASSERT_EQ(platform_.Ask.History().size(), 1u);
    EXPECT_EQ(platform_.Ask.History().back().text, kMessaggioEcoSoloRho);
    EXPECT_FALSE(ds.PseudoVisibile);
    EXPECT_TRUE(ds.RisultatoIPCaricato);
    w.AStBar_PanelClick(13);
    ASSERT_EQ(ds.GrandezzaVisualizzata, kQuantityResistivity);
    test::SavePng(*window_, "worked-section.png");
    platform_.Ask.AnswerInput(std::to_string(ds.Quadripoli.At(1).TipoArray));
    w.DisegnaPseudoError();
    ASSERT_TRUE(ds.PseudoVisibile);
    test::SavePng(w, "worked-misfit.png");
    Panel(w,
          [](InversionPages& p)
          {
              p.Box("ErrCTxt")->setText("0.03");
              p.OkCmd->click();
          });
    // The status bar shows the error of the control file just made.
    EXPECT_EQ(w.AStBar->Text(4), "ErC. 0.03");
    emit window_->InvSB->PanelClick(InversionBar::kStart);
    test::WaitForRun(*window_);
    EXPECT_EQ(window_->InvSB->Text(8), "Inv. Done (not fitted)");
    ExpectTheGuideQuotes(window_->InfoSB->Text(1),
                         "Inversion done, not fitted: Rho χ²/N 1.0, RMS 3.0 %; IP χ²/N 6.82, "
                         "RMS 4.03 mV/V, ended at iteration 11: the next did not lower the misfit");
    w.AStBar_PanelClick(13);
    test::SavePng(*window_, "worked-section-refit.png");
}

// The roll-along pair joined (24 electrodes of roll, 0.2 m) and a published dipole-dipole line,
// each through the window with the panel's defaults: the run ends within ten times the line's
// apparent resistivities, and the section's colours span the model it shows, its labels
// apart.
TEST_F(MainRoadTest, TheRollAlongAndADipoleDipoleLineEndWithinTheirData)
{
    RESIVO_REQUIRE_SAMPLES();
    struct Line
    {
        const char* name;
        const char* file;
        const char* answer;
        bool joined;
    };
    for (const Line& line :
         {Line{"roll-along", kProfile, "1", true},
          Line{"res2dinv-dd", "res2dinv-dat/resipy-parser/res2dinv-dd.dat", "", false}})
    {
        SCOPED_TRACE(line.name);
        ArrayEl& w =
            OpenShared(line.file, std::string(line.name) + fs::path(line.file).extension().string(),
                       line.answer);
        if (line.joined)
        {
            const fs::path second = root_ / "profile_2.bin";
            fs::copy_file(test::SamplesFolder() /
                              "syscal-bin/reda-data_syscal_rollalong/profile_2.bin",
                          second);
            platform_.FileDialogs.Choose({second.string()});
            platform_.Ask.AnswerInput("24");
            platform_.Ask.AnswerInput("24");
            window_->MenuAction("Aggiungi")->trigger();
            ASSERT_EQ(w.Data().NumMisure, 2920);
            platform_.Ask.AnswerInput("0.2");
            w.AStBar_PanelClick(3);
            ASSERT_FLOAT_EQ(w.Data().PassoMedio, 0.2f);
        }
        const DataSet& ds = w.Data();
        double lowest = 1e300;
        double highest = 0;
        for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
        {
            if (ds.Misure(i).Rho > 0)
            {
                lowest = std::min(lowest, static_cast<double>(ds.Misure(i).Rho));
                highest = std::max(highest, static_cast<double>(ds.Misure(i).Rho));
            }
        }
        Pseudosection(w);
        Panel(w, [](InversionPages& p) { p.OkCmd->click(); });
        // "Inversion" -> "Single Inversion (Resivo)" shows the bar with its options off.
        window_->InvertiDatiInt();
        emit window_->InvSB->PanelClick(InversionBar::kStart);
        test::WaitForRun(*window_);
        EXPECT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
        ASSERT_TRUE(ds.RisultatiPresenti);
        // A run with chargeability ends showing it: "Rho" brings the resistivity section.
        if (ds.GrandezzaVisualizzata != kQuantityResistivity)
        {
            w.AStBar_PanelClick(13);
        }
        ASSERT_EQ(ds.GrandezzaVisualizzata, kQuantityResistivity);

        // The model of the cells the section shows, and the colour limits it is drawn with.
        double least = 1e300;
        double greatest = 0;
        for (std::int32_t cell = 1; cell <= w.mOrvinta()->State().NumCelle; ++cell)
        {
            const double rho = 1 / w.mOrvinta()->State().Conducibilita(cell);
            least = std::min(least, rho);
            greatest = std::max(greatest, rho);
        }
        EXPECT_GE(least, lowest / 10);
        EXPECT_LE(greatest, highest * 10);
        // The limits are kept as natural logarithms of resistivities.
        const UpperLower limits = ds.LimitiScala.At(kQuantityResistivity);
        EXPECT_LT(limits.Lower, limits.Upper);
        EXPECT_GE(std::exp(limits.Lower), least * 0.999);
        EXPECT_LE(std::exp(limits.Upper), greatest * 1.001);
        test::ExpectAxisLabelsWhole(w);
        test::SavePng(*window_, std::string("defaults-") + line.name + ".png");
        Close(w);
    }
}

TEST_F(MainRoadTest, EveryDefaultGivesAChargeabilityModelWithinBounds)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenShared(kProfile, "profile_1.bin", "1");
    Pseudosection(w);
    const UpperLower pseudo = w.Data().LimitiScala.At(kQuantityResistivity);
    Panel(w, [](InversionPages& p) { p.OkCmd->click(); });
    test::LimitIterations(root_ / "profile_1.CTL", 2, 2);
    test::InvertActiveWindow(*window_);
    EXPECT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    // START is raised again for the next run.
    EXPECT_EQ(window_->InvSB->Bevel(InversionBar::kStart), PanelBevel::Raised);
    const DataSet& ds = w.Data();
    ASSERT_EQ(ds.GrandezzaVisualizzata, kQuantityChargeability);
    ASSERT_TRUE(ds.RisultatoIPCaricato);
    const std::int16_t last = ds.IterazioneIPMax;
    const float chi = ds.RisultatiIterazioni.At(0, 0, last);
    EXPECT_TRUE(std::isfinite(chi));
    EXPECT_LT(chi, 1e6f);
    // A model that fits this line's chargeabilities within their errors goes below 0 where
    // they do (no positivity is imposed), but no further than the data reach.
    float lowestDatum = 0.0f;
    for (int i = 1; i <= ds.NumMisure; ++i)
    {
        lowestDatum = std::min(lowestDatum, ds.Misure(i).M);
    }
    float lowestCell = 1e30f;
    int cells = 0;
    for (int r = 1; r <= ds.NumRighe; ++r)
    {
        for (int c = 1; c <= ds.NumColonne; ++c)
        {
            const float m = ds.RisultatiIterazioni.At(r, c, last);
            if (m != ds.ValoreMancante)
            {
                ++cells;
                lowestCell = std::min(lowestCell, m);
                EXPECT_GE(m, lowestDatum - 5.0f) << r << " " << c;
                EXPECT_LE(m, 1000.0f) << r << " " << c;
            }
        }
    }
    std::cout << "lowest datum " << lowestDatum << " mV/V, lowest cell " << lowestCell << '\n';
    EXPECT_GT(cells, 100);
    test::SavePng(w, "mainroad-ip-run.png");
    // The resistivity stage took its colours from its model, not from the pseudosection.
    const UpperLower model = ds.LimitiScala.At(kQuantityResistivity);
    EXPECT_TRUE(model.Upper != pseudo.Upper || model.Lower != pseudo.Lower);
}

TEST_F(MainRoadTest, ResultsLoadOnlyWhatTheirOwnRunWrote)
{
    ArrayEl& w = OpenSample("L1.bin");
    // Nothing to load: the window says so and keeps saying it.
    window_->MenuAction("LoadResults")->trigger();
    EXPECT_EQ(window_->InfoSB->Text(1).rfind(
                  "Error Loading Results File " + (root_ / "L1.IMA").string() + ": ", 0),
              0u)
        << window_->InfoSB->Text(1);
    EXPECT_FALSE(w.Data().RisultatiPresenti);

    test::MakeControlFile(*window_, w);
    test::LimitIterations(root_ / "L1.CTL", 1);
    window_->InvertiDatiInt();
    emit window_->InvSB->PanelClick(InversionBar::kEchoFile);
    emit window_->InvSB->PanelClick(InversionBar::kStart);
    test::WaitForRun(*window_);
    ASSERT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    const std::string echo = FileEco((root_ / "L1.IMA").string());
    ASSERT_FALSE(echo.empty());
    // A run without the echo file takes the older one away, so that no load reads it.
    test::InvertActiveWindow(*window_);
    ASSERT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    EXPECT_EQ(window_->InvSB->Bevel(InversionBar::kStart), PanelBevel::Raised);
    EXPECT_FALSE(fs::exists(echo));
    platform_.Ask.ClearHistory();
    window_->MenuAction("LoadResults")->trigger();
    EXPECT_TRUE(w.Data().RisultatiPresenti);
    EXPECT_EQ(window_->InfoSB->Text(1), "Results Loaded");
    EXPECT_TRUE(platform_.Ask.History().empty());
}

TEST_F(MainRoadTest, TheChosenControlFileNameMovesTheWindowsFiles)
{
    ArrayEl& w = OpenSample("L1.bin");
    fs::create_directories(root_ / "named");
    const std::string caption = w.windowTitle().toStdString();
    const auto choose = [&](InversionPages& p)
    {
        w.findChild<QCheckBox*>("IPchk")->setChecked(false);
        platform_.FileDialogs.Choose({(root_ / "named" / "other.CTL").string()});
        p.CTLNameCmd->click();
    };
    // Chosen, then Cancel: the names stay the old ones.
    Panel(w,
          [&](InversionPages& p)
          {
              choose(p);
              p.CancCmd->click();
          });
    EXPECT_EQ(w.Data().RadiceFile, "L1");
    EXPECT_EQ(w.windowTitle().toStdString(), caption);
    Panel(w,
          [&](InversionPages& p)
          {
              choose(p);
              p.OkCmd->click();
          });
    const DataSet& ds = w.Data();
    EXPECT_EQ(ds.CartellaDati, (root_ / "named").string() + "/");
    EXPECT_EQ(ds.RadiceFile, "other");
    const fs::path ctl = root_ / "named" / "other.CTL";
    ASSERT_TRUE(fs::exists(ctl));
    EXPECT_FALSE(fs::exists(root_ / "L1.CTL"));
    test::LimitIterations(ctl, 1);
    test::InvertActiveWindow(*window_);
    ASSERT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    EXPECT_TRUE(fs::exists(root_ / "named" / "other.IMA"));
    window_->MenuAction("SaveRsvx")->trigger();
    EXPECT_TRUE(fs::exists(root_ / "named" / "other.RSVX"));
}

// A control file that fails to write is told as every writer tells it, and START then runs
// nothing on the older file; a run whose result file another run holds is refused at once,
// naming that run, and the result file is left alone.
TEST_F(MainRoadTest, NoRunStartsOnAFailedControlFileOrOnAResultInUse)
{
    ArrayEl& w = OpenSample("L1.bin");
    const fs::path ctl = root_ / "L1.CTL";
    const fs::path ima = root_ / "L1.IMA";
    test::MakeControlFile(*window_, w);
    test::LimitIterations(ctl, 1);
    const std::string older = ReadFileBytes(ctl.string());
    fs::permissions(ctl, fs::perms::owner_read, fs::perm_options::replace);
    test::MakeControlFile(*window_, w);
    EXPECT_EQ(window_->InfoSB->Text(1).rfind("Error Saving " + ctl.string(), 0), 0u)
        << window_->InfoSB->Text(1);
    EXPECT_EQ(ReadFileBytes(ctl.string()), older);
    test::InvertActiveWindow(*window_);
    EXPECT_EQ(window_->InfoSB->Text(1), "Inversion not started: Error Saving " + ctl.string());
    EXPECT_EQ(window_->InvSB->Bevel(InversionBar::kStart), PanelBevel::Raised);
    EXPECT_FALSE(fs::exists(ima));

    fs::permissions(ctl, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    test::MakeControlFile(*window_, w);
    test::LimitIterations(ctl, 1);
    {
        const std::string holder =
            "process " + std::to_string(::getpid()) + ", control file /elsewhere/L1.CTL";
        const ResultLock other(ima.string(), holder);
        test::InvertActiveWindow(*window_);
        EXPECT_EQ(window_->InvSB->Text(8), "Inv. Error");
        EXPECT_EQ(window_->InfoSB->Text(1), "Not run: the result file " + ima.string() +
                                                " is being written by another run (" + holder +
                                                ")");
        EXPECT_FALSE(fs::exists(ima));
    }
    test::InvertActiveWindow(*window_);
    EXPECT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    EXPECT_TRUE(fs::exists(ima));

    // Where the file system takes no lock the run goes on, and its last word says so.
    ASSERT_NE(w.mOrvinta(), nullptr);
    w.mOrvinta()->SetLockCall(
        [](int, int)
        {
            errno = ENOLCK;
            return -1;
        });
    fs::remove(ima);
    test::InvertActiveWindow(*window_);
    w.mOrvinta()->SetLockCall(nullptr);
    EXPECT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    EXPECT_TRUE(fs::exists(ima));
    // After the fit of the run.
    EXPECT_TRUE(window_->InfoSB->Text(1).starts_with("Inversion done, "))
        << window_->InfoSB->Text(1);
    EXPECT_TRUE(window_->InfoSB->Text(1).ends_with(
        ". No lock on the result file " + ima.string() + " (" + std::strerror(ENOLCK) +
        "): the run goes on without one, and cannot tell whether another run writes the same "
        "result"))
        << window_->InfoSB->Text(1);
}

TEST_F(MainRoadTest, RhoBkgModelPutsTheBackgroundIntoTheControlFileWhenTicked)
{
    ArrayEl& w = OpenSample("L1.bin");
    Invert(w, 1);
    w.ResultAsBkg();
    const Array2<float>& g = w.Data().GrigliaBkg;
    std::size_t cells = 0;
    for (std::ptrdiff_t i = g.Lower(0); i <= g.Upper(0); ++i)
    {
        for (std::ptrdiff_t j = g.Lower(1); j <= g.Upper(1); ++j)
        {
            cells += g.At(i, j) > 0 ? 1 : 0;
        }
    }
    ASSERT_GT(cells, 0u);
    const auto write = [&](bool tick)
    {
        Panel(w,
              [&](InversionPages& p)
              {
                  w.findChild<QCheckBox*>("IPchk")->setChecked(false);
                  // The box shows whether the background goes in.
                  EXPECT_EQ(p.BkgChk->isChecked(), w.Data().BackgroundInCTL);
                  if (p.BkgChk->isChecked() != tick)
                  {
                      p.BkgChk->click();
                  }
                  p.OkCmd->click();
              });
        EXPECT_EQ(w.Data().BackgroundInCTL, tick);
        return SplitFileLines(ReadFileBytes((root_ / "L1.CTL").string()));
    };
    const std::vector<std::string> with = write(true);
    const std::vector<std::string> without = write(false);
    // Each block of the model opens with the count of background cells and lists them, one
    // line each.
    const auto headers = [&](const std::vector<std::string>& lines)
    {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line)
                             { return TrimSpaces(line) == "0  " + std::to_string(cells); });
    };
    const auto blocks = headers(with);
    EXPECT_GE(blocks, 1);
    EXPECT_EQ(headers(without), 0);
    EXPECT_EQ(with.size(), without.size() + static_cast<std::size_t>(blocks) * cells);
}

TEST_F(MainRoadTest, AProjectOfADataFileWindowComesBackWithItsResults)
{
    ArrayEl& w = OpenSample("L1.bin");
    Invert(w, 2);
    const DataSet saved = w.Data();
    ASSERT_TRUE(saved.RisultatiPresenti);
    window_->MenuAction("SaveRsvx")->trigger();
    const fs::path project = root_ / "L1.RSVX";
    ASSERT_TRUE(fs::exists(project));
    Close(w);
    const auto reopen = [&]() -> ArrayEl&
    {
        platform_.FileDialogs.Choose({project.string()});
        window_->MenuAction("OpenRsvx")->trigger();
        return *test::DataSetWindows(*window_).back();
    };
    ArrayEl& back = reopen();
    const DataSet& ds = back.Data();
    EXPECT_TRUE(ds.RisultatiPresenti);
    EXPECT_EQ(ds.IterazioneRho, saved.IterazioneRho);
    EXPECT_EQ(ds.NumNodiXInversione, saved.NumNodiXInversione);
    EXPECT_EQ(ds.NumRighe, saved.NumRighe);
    EXPECT_EQ(ds.NumColonne, saved.NumColonne);
    test::SavePng(back, "mainroad-project-of-a-data-file.png");
    Close(back);
    // Without its control file the status bar says why the results are not back.
    fs::remove(root_ / "L1.CTL");
    const ArrayEl& bare = reopen();
    EXPECT_FALSE(bare.Data().RisultatiPresenti);
    EXPECT_EQ(window_->InfoSB->Text(1).rfind("Results not loaded: no control file", 0), 0u)
        << window_->InfoSB->Text(1);
}

TEST_F(MainRoadTest, AGpsTrackWithElevationsTakesTheBottomsAlong)
{
    // The model shown, then the surveyed elevations of the line.
    ArrayEl& w = OpenSample("L1.bin");
    Invert(w, 1);
    const DataSet& ds = w.Data();
    const DatiElettrodo& first = ds.Elettrodi.At(ds.PrimoElettrodo);
    const float depth = first.Z - first.ZB;
    ASSERT_GT(depth, 0.0f);
    // Local eastings along the line, so that the model's columns stay where they were.
    const std::string gps = scratch_.Write("track.txt", "1 0 0 100\n48 94 0 102.5\n");
    platform_.FileDialogs.Choose({gps});
    window_->MenuAction("LoadGPS")->trigger();
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        const DatiElettrodo& el = ds.Elettrodi.At(e);
        EXPECT_GE(el.Z, 100.0f) << e;
        EXPECT_NEAR(el.Z - el.ZB, depth, 1e-3f) << e;
    }
    // The results drawn again lie between the new elevations and the bottoms.
    window_->MenuAction("LoadResults")->trigger();
    test::SavePng(w, "mainroad-gps-track.png");
}

} // namespace
} // namespace resivo
