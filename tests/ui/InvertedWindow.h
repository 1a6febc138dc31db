#pragma once

// Window tests that invert a data set: the control file made through the window's command,
// its iteration count cut down, the run started from the inversion bar.
#include "common/TextInput.h"
#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <semaphore>
#include <string>

namespace resivo::test
{

/// Sets the largest iteration count of a control file's inversion record (its sixth item),
/// and with `ipIterations` that of the chargeability stage (the run line's second item), so
/// that a run stays short.
inline void LimitIterations(const std::filesystem::path& ctl, int iterations, int ipIterations = -1)
{
    std::string text = ReadFileBytes(ctl.string());
    const std::string record = "1 0.00005 5 0.001 11 10 ";
    const std::size_t at = text.find(record);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, record.size(), "1 0.00005 5 0.001 11 " + std::to_string(iterations) + " ");
    if (ipIterations >= 0)
    {
        const std::string run = "\n1 5 0 0";
        const std::size_t line = text.find(run);
        ASSERT_NE(line, std::string::npos);
        text.replace(line, run.size(), "\n1 " + std::to_string(ipIterations) + " 0 0");
    }
    std::ofstream(ctl, std::ios::binary) << text;
}

/// "Make the Control File (.CTL)" on `w` with the panel confirmed, chargeability inverted
/// too only with `invertIP`. The command goes to the active window, so `w` is made active
/// first. Should the panel that waits be another window's all the same, it is cancelled and
/// the test fails: nothing else would end that wait.
inline void MakeControlFile(Resy& frame, ArrayEl& w, bool invertIP = false)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget()))
    {
        frame.Area()->setActiveSubWindow(sub);
    }
    QTimer::singleShot(0, &frame,
                       [&frame, &w, invertIP]
                       {
                           auto* waiting = dynamic_cast<ArrayEl*>(frame.ActiveChildWindow());
                           if (waiting == nullptr || !waiting->Pages().OkCmd->isVisible())
                           {
                               // The command ended before it showed a panel.
                               return;
                           }
                           if (waiting != &w)
                           {
                               ADD_FAILURE() << "the command went to another window";
                               waiting->Pages().CancCmd->click();
                               return;
                           }
                           auto* ip = w.findChild<QCheckBox*>("IPchk");
                           ASSERT_NE(ip, nullptr);
                           ip->setChecked(invertIP);
                           w.Pages().OkCmd->click();
                       });
    frame.MenuAction("CreaCTL")->trigger();
}

/// Waits for a started program to end; one still running after five minutes is killed and
/// the wait answers false, so that a test fails instead of hanging.
inline bool WaitForProgram(QProcess& program)
{
    if (program.waitForFinished(5 * 60 * 1000))
    {
        return true;
    }
    program.kill();
    program.waitForFinished();
    return false;
}

/// Ends the drawings whose cells are being painted in every data-set window of the frame.
inline void FinishDrawings(Resy& frame)
{
    for (const MdiFrame::ChildEntry& child : frame.Children())
    {
        if (auto* w = qobject_cast<ArrayEl*>(child.Window->widget()))
        {
            w->FinishDrawing();
        }
    }
}

/// Handles the program's events until the run in progress (if any) has ended and its last
/// drawing is whole. A run that has not ended after fifteen minutes (a whole real line under
/// the sanitizers on a busy machine takes a few) fails the test instead of hanging it.
inline void WaitForRun(Resy& frame)
{
    struct Finish
    {
        Resy& frame;
        ~Finish() { FinishDrawings(frame); }
    } finish{frame};
    QTimer wake;
    wake.start(50);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(15);
    while (frame.Bar().RunningWindow() != nullptr)
    {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "the run did not end";
            return;
        }
    }
}

/// Inverts the active window's data in process (its control file must exist): "Inversion"
/// then START on the inversion bar. The run ends before this returns.
inline void InvertActiveWindow(Resy& frame)
{
    frame.InvertiDatiInt();
    emit frame.InvSB->PanelClick(2);
    WaitForRun(frame);
}

/// Holds an engine's run at the first yield point where `when` holds for its state, until
/// Release: the test acts there knowing where the run stands. Destroy it only when no run of
/// the engine is in progress.
class RunGate
{
public:
    RunGate(Inversione2D& engine, std::function<bool(const RunState&)> when)
        : engine_(engine), when_(std::move(when))
    {
        engine_.SetYield(
            [this]
            {
                if (!held_ && when_(engine_.State()))
                {
                    held_ = true;
                    reached_ = true;
                    open_.acquire();
                }
            });
    }
    ~RunGate()
    {
        Release();
        engine_.SetYield({});
    }
    RunGate(const RunGate&) = delete;
    RunGate& operator=(const RunGate&) = delete;

    /// Whether the run has come to the gate.
    bool Reached() const { return reached_; }
    /// Lets the run go on (once).
    void Release()
    {
        if (!released_.exchange(true))
        {
            open_.release();
        }
    }

private:
    Inversione2D& engine_;
    std::function<bool(const RunState&)> when_;
    bool held_ = false; ///< the run's thread only
    std::atomic<bool> reached_ = false;
    std::atomic<bool> released_ = false;
    std::binary_semaphore open_{0};
};

} // namespace resivo::test
