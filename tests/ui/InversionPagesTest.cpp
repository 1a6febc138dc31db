/*
 * Drives the control-file set-up through its menu command and through the writer class, and checks
 * what reaches the disk. The window tests start the main window on a scripted platform, open one
 * instrument file as a command-line argument and point its output at a scratch folder. The call
 * that shows the panel returns only once the panel has ended, so whatever must happen inside it is
 * queued beforehand as a zero-delay timer. The last test needs no window: it joins the writer to a
 * small hand-made data set, a wait that confirms at once, and a shell script in the editor's
 * place.
 */
#include "dataset/ui/ArrayEl.h"
#include "engine/ControlFile.h"
#include "engine/RunState.h"
#include "inversion/ControlFileWriter.h"
#include "platform/ui/QtServices.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "support/ScopedEnvironment.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

/// The main window started offscreen with the scripted platform and one data-set window for
/// a real file, as the command line opens it.
class InversionPagesTest : public ::testing::Test
{
protected:
    // The window goes first, and the deletions it posted are carried out here, while the context
    // and platform it refers to still exist.
    ~InversionPagesTest() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ArrayEl* Open(const std::string& path, const char* spacing)
    {
        // Queued before start-up, because the file in the arguments is opened during the calls
        // below and asks for its electrode spacing then.
        platform_.Ask.AnswerInput(spacing);
        // The default configuration: its filter limits and inversion defaults.
        ImpostaUnitaDefault(context_);
        fs::create_directories(root_ / "program");
        launch_.CurrentFolder = root_.string();
        launch_.ProgramFolder = (root_ / "program").string();
        launch_.Arguments = {path};
        context_.UserConfigurationFile = (root_ / "user" / "Resivo.cnf").string();
        window_ = std::make_unique<Resy>(context_, launch_);
        // The lambda dereferences window_ when it is called, so it can be registered only after
        // the assignment above, and must be in place before the load that opens the file.
        window_->SetNewDataSetWindow(
            [this]() -> QWidget* { return ArrayEl::Open(context_, *window_, *window_->InfoSB); });
        window_->AddChildKind(ArrayEl::Kind());
        window_->MDIForm_Load();
        window_->show();
        platform_.Timers.Advance(1000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window_->MDIForm_Activate();
        QCoreApplication::processEvents();
        // Back to the normal state first, so that the fixed size holds and the saved pictures keep
        // the same dimensions.
        window_->setWindowState(Qt::WindowNoState);
        window_->resize(1200, 800);
        // The cast gives null for child windows of another kind; the first data-set window is
        // returned, or null when the file opened none, which callers assert against.
        for (const MdiFrame::ChildEntry& child : window_->Children())
        {
            if (auto* w = qobject_cast<ArrayEl*>(child.Window->widget()))
            {
                child.Window->setGeometry(0, 0, 1150, 680);
                QCoreApplication::processEvents();
                return w;
            }
        }
        return nullptr;
    }

    // The order of declaration matters: root_ is initialised from scratch_ and context_ from
    // platform_, and destruction runs the other way round.
    test::TempFolder scratch_{"inversionpages"};
    fs::path root_ = scratch_.Path();
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    LaunchInfo launch_;
    std::unique_ptr<Resy> window_;
};

/// Every caption of a set-up panel is clear of its boxes: a panel narrower than its grid
/// needs lays them over each other.
void ExpectNoBoxOverACaption(const QWidget& panel)
{
    for (const QLabel* caption : panel.findChildren<QLabel*>())
    {
        for (const QWidget* box : panel.findChildren<QLineEdit*>())
        {
            // isVisible() also requires every ancestor to be shown, so call this while the panel
            // is on screen; with the panel hidden, nothing is compared.
            if (caption->isVisible() && box->isVisible())
            {
                EXPECT_FALSE(caption->geometry().intersects(box->geometry()))
                    << caption->text().toStdString() << " / " << box->objectName().toStdString();
            }
        }
    }
}

TEST_F(InversionPagesTest, MakeTheControlFileShowsThePanelAndWritesOnOk)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl* w = Open(
        (test::SamplesFolder() / "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin").string(),
        "3");
    // Both names are changed before the command runs, since the control file's path is made from
    // them: folder, then "rb2", then ".CTL".
    ASSERT_NE(w, nullptr);
    // The control file goes to the scratch folder, beside nothing of the samples.
    w->Data().CartellaDati = root_.string() + "/";
    w->Data().RadiceFile = "rb2";

    bool checked = false;
    // Runs inside the panel's own wait, once events are processed there. It uses EXPECT and no
    // ASSERT, because an early return would skip the click on OK and leave the panel waiting.
    QTimer::singleShot(0, w,
                       [&]
                       {
                           InversionPages& p = w->Pages();
                           EXPECT_TRUE(w->GridFrame->isVisible());
                           // The expected texts include the leading blank: the panel proposes the
                           // whole line, electrodes 1 to 72.
                           EXPECT_EQ(p.Box("EiniTxt")->text(), " 1");
                           EXPECT_EQ(p.Box("EfinTxt")->text(), " 72");
                           EXPECT_FALSE(p.RmLftChk->isChecked());
                           EXPECT_FALSE(p.RmRgtChk->isChecked());
                           EXPECT_EQ(p.Box("RemoteRgtPosTxt")->toolTip(),
                                     "Distance from last electrode ");
                           EXPECT_EQ(p.Box("BkgRhoTxt")->toolTip(),
                                     "Background Rho: default is median of apparent Rho");
                           test::SavePng(*w, "mesh-panel.png");
                           ExpectNoBoxOverACaption(*w->GridFrame);

                           // A second build while the panel waits is refused.
                           w->CreaCtlArray();
                           EXPECT_TRUE(w->GridFrame->isVisible());

                           p.MeshDetailsCmd->click();
                           EXPECT_TRUE(w->MeshFrame->isVisible());
                           p.BlockModelChk->click();
                           EXPECT_TRUE(w->Grid1->isVisible());
                           EXPECT_EQ(w->Grid1Table().Tag, "modello");
                           EXPECT_EQ(w->Grid1->item(0, 0)->text(), "Rho");
                           w->Grid1->item(2, 3)->setText("250");
                           test::SavePng(*w, "mesh-details.png");
                           ExpectNoBoxOverACaption(*w->MeshFrame);

                           p.CTLCmd->click();
                           EXPECT_FALSE(w->Grid1->isVisible());
                           // One cell of the block model was edited above, the 250 at row 2,
                           // column 3, and one cell is counted.
                           EXPECT_EQ(w->Data().NumCelleBkg, 1);
                           p.OkCmd->click();
                           checked = true;
                       });
    // The CTL menu's command reaches the active data-set window by name.
    ASSERT_TRUE(window_->MenuAction("CreaCTL")->isEnabled());
    window_->MenuAction("CreaCTL")->trigger();
    // Without this flag the test could pass although the timer's checks had never run to their
    // end.
    ASSERT_TRUE(checked);
    EXPECT_FALSE(w->GridFrame->isVisible());
    const fs::path ctl = root_ / "rb2.CTL";
    ASSERT_TRUE(fs::exists(ctl));
    EXPECT_EQ(w->AStBar->Text(2), "QP. 590");
    RunState s;
    // Reads the file back with the engine's own reader: error word 0, and the same 590 data that
    // the status bar shows.
    LeggiCTL(s, ctl.string());
    EXPECT_EQ(s.ParolaErrore, 0);
    EXPECT_EQ(s.NumDati, 590);
}

TEST_F(InversionPagesTest, ClosingTheWindowEndsThePanelWithoutAFile)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl* w = Open(
        (test::SamplesFolder() / "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin").string(),
        "3");
    ASSERT_NE(w, nullptr);
    w->Data().CartellaDati = root_.string() + "/";
    w->Data().RadiceFile = "closed";
    // Queued before the call below, which would otherwise wait for a panel that nobody answers.
    QTimer::singleShot(0, w, [&] { w->close(); });
    w->CreaCtlArray();
    EXPECT_FALSE(fs::exists(root_ / "closed.CTL"));
}

TEST(InversionEditorTest, ShowTheControlFileWaitsForTheEditorWithThePathAsOneArgument)
{
    test::TempFolder folder("editor");
    // The blank in the folder name and the apostrophe in the file name would split or break a path
    // pasted unquoted into a shell command.
    fs::create_directories(folder.Path() / "a b");
    const fs::path editor = folder.Path() / "editor.sh";
    const fs::path seen = folder.Path() / "seen.txt";
    {
        // The inner block closes the script before it is launched, as a file still open for
        // writing may be refused execution. Its 0.3 s sleep exposes a caller that does not wait,
        // and its output is the argument count, a bar and the first argument.
        std::ofstream script(editor);
        script << "#!/bin/sh\nsleep 0.3\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string()
               << "'\n";
    }
    fs::permissions(editor, fs::perms::owner_all);
    test::ScopedEnvironment env;
    env.Set("RESIVO_EDITOR", editor.c_str());

    DataSet ds(0);
    ds.ResizeElectrodes(12, Contents::Clear);
    for (std::int16_t i = 1; i <= 12; ++i)
    {
        ds.Elettrodi.At(i).Numero = i;
        ds.Elettrodi.At(i).X = i - 1;
    }
    ds.PrimoElettrodo = 1;
    ds.UltimoElettrodo = 12;
    ds.PassoMedio = 1;
    ds.TipoAcquisizione = 12;
    ds.ResizeMeasurements(1, Contents::Clear);
    // The numbers agree with each other: -5.3 / 1 x -18.85 = 99.9, close to the Rho of 100 set
    // below.
    ds.Quadripoli.At(1) = {1, 3, 4, 1, 2, -18.85f, 3};
    ds.Misure.At(1).V = -5.3f;
    ds.Misure.At(1).I = 1;
    ds.Misure.At(1).Rho = 100;
    ds.NumMisure = 1;
    ds.CartellaDati = (folder.Path() / "a b").string() + "/";
    ds.RadiceFile = "it's";
    PanelControls controls;
    GridTable grid;
    SharedSettings settings;
    ImpostaUnitaDefault(settings);
    ScriptedPrompts ask;
    TabellaMessaggi messaggi = NuovaTabellaMessaggi();
    ImpostaMessaggi(messaggi);
    FixedClock clock(LocalDateTime{});
    InversionPanel panel{ds, controls, grid, settings, ask};
    class Confirm : public PanelWait
    {
    public:
        explicit Confirm(InversionPanel& p) : p_(p) {}
        void Show() override {}
        PanelWaitEnd Wait() override
        {
            // OK is pressed before the wait reports its end, so the writer finds the panel
            // confirmed when it goes on.
            OkCmd_Click(p_);
            return PanelWaitEnd::Closed;
        }

    private:
        InversionPanel& p_;
    } confirm(panel);
    QtProcessLauncher processes;
    ControlFileWriter writer(panel, messaggi, clock, confirm, processes);
    writer.VisualizzaCTL();
    // The editor had ended when the command returned: what it saw is there.
    ASSERT_TRUE(fs::exists(seen));
    std::ifstream in(seen);
    std::string text;
    std::getline(in, text);
    // A path split at its blank would have given a count of 2 and only the part up to "a".
    EXPECT_EQ(text, "1|" + (folder.Path() / "a b" / "it's.CTL").string());
    EXPECT_TRUE(fs::exists(folder.Path() / "a b" / "it's.CTL"));
}

} // namespace
} // namespace resivo
