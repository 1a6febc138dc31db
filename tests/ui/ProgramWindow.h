#pragma once

#include "dataset/ui/ArrayEl.h"
#include "platform/BusyCursor.h"
#include "platform/PlatformServices.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/UiTestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace resivo::test
{

/// The colour scale of the configuration the program ships (its smooth rainbow).
inline constexpr std::int16_t kShippedColourScale = 1;

/// Starts the main window as the program does, in `root` (its program folder beneath it):
/// data-set windows made by ArrayEl::Open with the seams `seams` gives, registered as a
/// kind; the splash gone and the first activation (which opens the command-line file) run.
inline std::unique_ptr<Resy> StartProgramWindow(ProgramContext& context, ManualTimers& timers,
                                                const std::filesystem::path& root,
                                                std::vector<std::string> arguments,
                                                std::function<ArrayElSeams()> seams)
{
    std::filesystem::create_directories(root / "program");
    LaunchInfo launch;
    launch.CurrentFolder = root.string();
    launch.ProgramFolder = (root / "program").string();
    launch.Arguments = std::move(arguments);
    context.UserConfigurationFile = (root / "user" / "Resivo.cnf").string();
    auto window = std::make_unique<Resy>(context, launch);
    Resy* frame = window.get();
    window->SetNewDataSetWindow(
        [&context, frame, seams]() -> QWidget*
        { return ArrayEl::Open(context, *frame, *frame->InfoSB, seams()); });
    window->AddChildKind(ArrayEl::Kind());
    ArrayEl::RegistraLanciaInversioneBatch(*window, context);
    window->MDIForm_Load();
    window->show();
    timers.Advance(1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->MDIForm_Activate();
    QCoreApplication::processEvents();
    return window;
}

/// The data-set windows of the main window, in the order they were made.
inline std::vector<ArrayEl*> DataSetWindows(const Resy& window)
{
    std::vector<ArrayEl*> windows;
    for (const MdiFrame::ChildEntry& child : window.Children())
    {
        if (auto* w = qobject_cast<ArrayEl*>(child.Window->widget()))
        {
            windows.push_back(w);
        }
    }
    return windows;
}

/// Opens `path` in a new data-set window through "Open new data file", the file dialog
/// answering it, and places the window at (0, 0), 1100 x 650 pixels.
inline ArrayEl& OpenDataFile(Resy& frame, ScriptedFileDialog& dialogs,
                             const std::filesystem::path& path)
{
    dialogs.Choose({path.string()});
    frame.MenuAction("Apri")->trigger();
    ArrayEl& w = *DataSetWindows(frame).back();
    qobject_cast<QMdiSubWindow*>(w.parentWidget())->setGeometry(0, 0, 1100, 650);
    QCoreApplication::processEvents();
    return w;
}

/// The strip's marker of each end electrode of `w` stands above that electrode in the section,
/// within `pixels`.
inline void ExpectStripOverSection(ArrayEl& w, int pixels)
{
    const DataSet& ds = w.Data();
    const Picture& block = w.PicBlock->Surface();
    for (const std::int16_t e : {ds.PrimoElettrodo, ds.UltimoElettrodo})
    {
        const QLabel* marker = w.EL.at(e);
        const int inStrip = marker->parentWidget()->mapTo(&w, marker->geometry().center()).x();
        const double x = ds.Elettrodi.At(e).Progressiva;
        const int inSection = w.PicBlock->mapTo(&w, QPoint(block.ToPixelX(x), 0)).x();
        EXPECT_NEAR(inStrip, inSection, pixels) << "electrode " << e;
    }
}

/// The main window started as the program starts it in a scratch folder, 1200 x 800
/// pixels, with the scripted platform and the standard data-set windows, the names, units and
/// colour scale of the configuration the program ships (its pictures are those a user sees).
class ProgramWindowTest : public ::testing::Test
{
protected:
    explicit ProgramWindowTest(const char* scratch) : scratch_(scratch)
    {
        SetBusyPointer(false);
        ImpostaUnitaDefault(context_);
        context_.ScalaColoriCorrente = kShippedColourScale;
        window_ = StartProgramWindow(context_, platform_.Timers, root_, {},
                                     [] { return ArrayElSeams(); });
        window_->setWindowState(Qt::WindowNoState);
        window_->resize(1200, 800);
    }
    ~ProgramWindowTest() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetBusyPointer(false);
    }

    ArrayEl& Open(const std::filesystem::path& path)
    {
        return OpenDataFile(*window_, platform_.FileDialogs, path);
    }

    /// A copy of the bundled sample under `name`, opened.
    ArrayEl& OpenSample(const std::string& name)
    {
        const std::filesystem::path copy = root_ / name;
        std::filesystem::copy_file(std::filesystem::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin",
                                   copy, std::filesystem::copy_options::overwrite_existing);
        return Open(copy);
    }

    /// A writable copy of `file` of the shared instrument samples under `name`, opened;
    /// `answer`, when not empty, answers the spacing question its reading asks.
    ArrayEl& OpenShared(const std::string& file, const std::string& name,
                        const std::string& answer = "")
    {
        const std::filesystem::path copy = root_ / name;
        std::filesystem::copy_file(SamplesFolder() / file, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        if (!answer.empty())
        {
            platform_.Ask.AnswerInput(answer);
        }
        return Open(copy);
    }

    TempFolder scratch_;
    std::filesystem::path root_ = scratch_.Path();
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    std::unique_ptr<Resy> window_;
};

} // namespace resivo::test
