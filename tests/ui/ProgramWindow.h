#pragma once

#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"

#include <QCoreApplication>
#include <QMdiSubWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace resivo::test
{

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

} // namespace resivo::test
