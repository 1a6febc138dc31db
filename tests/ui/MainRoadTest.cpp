// The main road of the program as a new user walks it: a line opened, its pseudosection, the
// control file, the run, the results, the names, the project.
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/TextInput.h"
#include "dataset/ui/ArrayEl.h"
#include "platform/BusyCursor.h"
#include "shell/ui/Resy.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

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
        ASSERT_EQ(window_->InvSB->Text(8), "Inv. Done");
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

} // namespace
} // namespace resivo
