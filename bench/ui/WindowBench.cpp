// The window benchmark. For each survey it writes the control file of the engine benchmark
// (data: the forward of its true model, made in a child process), opens it in a data-set
// window of the main window, draws its dipole-dipole pseudosection and presses START on the
// inversion bar twice:
//   run 1 to its end, with the window's resident memory before START and after the run;
//   run 2 with STOP pressed in the middle of iteration 1: the time from the press to
//     "Inv. Break" in the bar (a press waits for the loop like any input).
// Throughout, a 5 ms timer stands for the user's input and the window system's pings: the
// longest time the event loop did not run is given for the open, the pseudosection, each
// iteration of run 1 (its redraw of the section included), the whole of run 1 and the time
// after STOP, each checked against 0.1 s. On an X server (DISPLAY set, bench/run-window.sh
// starts Xvfb) the windows are shown and paint as a user's do; without one it runs offscreen.
//
//   resivo_window_bench [--surveys "DD 96,DD 288,DD 480"] [--iterations N] [--out FOLDER]
//                       [--stop-at F] [--on-loop]
//
// --iterations  resistivity iterations of the runs (default 2)
// --out         folder for the control and result files (default: bench-window)
// --stop-at     STOP at F times the time from START to iteration 2 of run 1 (default 0.5)
// --on-loop     every drawing made whole on the window's thread, as the program once did
//
// Pin it to the cores to measure on, for example taskset -c 0-3 for 4 threads.

#include "Surveys.h"
#include "dataset/ui/ArrayEl.h"
#include "engine/EngineOptions.h"
#include "engine/Inversione2D.h"
#include "engine/RunState.h"
#include "inversion/ControlFileReader.h"
#include "platform/PlatformServices.h"
#include "platform/ui/QtServices.h"
#include "pseudo/PuntiPseudo.h"
#include "shell/SharedSettings.h"
#include "shell/ui/Resy.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QTimer>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace resivo::bench
{
namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// The longest stall of the event loop a user should meet, in seconds.
constexpr double kLongestStall = 0.1;

struct Settings
{
    std::vector<std::string> surveys = {"DD 96", "DD 288", "DD 480"};
    int iterations = 2;
    std::string out = "bench-window";
    double stopAt = 0.5;
    /// Draw the section and the pseudosection whole on the window's thread, as the program
    /// once did, for a comparison on the same build and machine.
    bool onLoop = false;
};

/// The window's own drawing with every drawing made whole on the window's thread.
class DrawingOnTheLoop : public ArrayElDrawing
{
public:
    void DisegnaSezione(ArrayEl& window) override { drawing_.DisegnaSezione(window); }
    void DisegnaTopografia(ArrayEl& window, bool flag) override
    {
        drawing_.DisegnaTopografia(window, flag);
    }

private:
    SectionDrawing drawing_;
};

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

/// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind(field + ":", 0) == 0)
        {
            std::istringstream in(line.substr(field.size() + 1));
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}

std::string Id(const std::string& name)
{
    std::string id;
    for (char c : name)
    {
        if (c != ' ')
        {
            id += c;
        }
    }
    return id;
}

/// Writes folder/<id>.CTL in a child process, so that the forward's memory is not this
/// process's. Returns false when the child failed.
bool WriteSurvey(const Survey& survey, const fs::path& ctl, int iterations)
{
    const pid_t child = fork();
    if (child == 0)
    {
        try
        {
            const fs::path truth = ctl.parent_path() / (Id(survey.name) + "-true-model.ctl");
            test::WriteControlFile(truth.string(), TrueModel(survey));
            Inversione2D engine;
            engine.SetEngineOptions(EngineOptions{EnginePath::Fast, 0});
            engine.CTLfile(truth.string());
            engine.Modeling2D();
            const RunState& s = engine.State();
            std::vector<double> values(static_cast<std::size_t>(s.NumDati));
            for (std::int32_t i = 1; i <= s.NumDati; ++i)
            {
                values[static_cast<std::size_t>(i - 1)] = s.RispostaModello(i);
            }
            test::ControlDescription d = Description(survey, values);
            // The data-set window takes each datum's apparent resistivity from its potential
            // and current, as a file of the field gives them: V in mV over I in mA.
            for (test::Datum& datum : d.data)
            {
                datum.i = 100;
                datum.v = datum.value * datum.i;
            }
            const std::string record = "1 0.00005 5 0.001 11 10 ";
            if (d.inversionRecord.rfind(record, 0) == 0)
            {
                d.inversionRecord = "1 0.00005 5 0.001 11 " + std::to_string(iterations) + " " +
                                    d.inversionRecord.substr(record.size());
            }
            test::WriteControlFile(ctl.string(), d);
            std::_Exit(values.empty() ? 1 : 0);
        }
        catch (...)
        {
            std::_Exit(1);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The longest times the event loop did not run, by what the window was doing: a 5 ms
/// timer stands for the user's input and the window system's pings, and every wait between
/// two of its ticks beyond the tick itself is a stall of the window.
class StallMeter
{
public:
    explicit StallMeter(std::function<std::string()> phase) : phase_(std::move(phase))
    {
        QObject::connect(&tick_, &QTimer::timeout, [this] { Look(); });
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.start(5);
        last_ = Clock::now();
    }

    /// Notes the time since the last look against the phase shown now.
    void Look()
    {
        const Clock::time_point now = Clock::now();
        const double gap = Seconds(now - last_);
        last_ = now;
        double& longest = longest_[phase_()];
        longest = std::max(longest, gap);
    }
    /// Starts the count of a phase again.
    void Reset(const std::string& phase) { longest_.erase(phase); }
    double Longest(const std::string& phase) const
    {
        const auto found = longest_.find(phase);
        return found == longest_.end() ? 0.0 : found->second;
    }
    const std::map<std::string, double>& All() const { return longest_; }
    /// Lets the event loop run, looking, until `done` holds and then `settle` seconds more;
    /// false when `done` did not hold within `limit` seconds.
    bool RunUntil(const std::function<bool()>& done, double settle, double limit = 600)
    {
        const Clock::time_point start = Clock::now();
        while (!done() && Seconds(Clock::now() - start) < limit)
        {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const bool held = done();
        const Clock::time_point quiet = Clock::now();
        while (Seconds(Clock::now() - quiet) < settle)
        {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        Look();
        return held;
    }

private:
    std::function<std::string()> phase_;
    QTimer tick_;
    Clock::time_point last_;
    std::map<std::string, double> longest_;
};

/// What one run showed.
struct RunTimes
{
    double longestGap = 0; ///< seconds the event loop did not run, over the whole run
    std::string gapWords;  ///< the bar's iteration then
    std::vector<std::pair<std::string, double>> iterations; ///< longest stall per iteration
    double afterStop = 0;     ///< longest stall from the STOP press to the run's end
    double toIteration2 = -1; ///< seconds from START to "Rho Iter. n.  2" in the bar
    double stopToBreak = -1;  ///< seconds from the STOP press to "Inv. Break"
    double total = 0;
    std::string state;
};

/// START on the bar; when `stopAfter` is positive, STOP that many seconds after START.
RunTimes Run(Resy& frame, double stopAfter)
{
    RunTimes r;
    StatusBar& bar = *frame.InvSB;
    bool stopped = false;
    std::vector<std::string> order;
    StallMeter meter(
        [&]
        {
            const std::string phase = stopped ? std::string("after STOP") : bar.Text(5);
            if (order.empty() || order.back() != phase)
            {
                order.push_back(phase);
            }
            return phase;
        });
    const Clock::time_point start = Clock::now();
    Clock::time_point stopPressed{};
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&]
                     {
                         const Clock::time_point now = Clock::now();
                         if (r.toIteration2 < 0 && bar.Text(5) == "Rho Iter. n.  2")
                         {
                             r.toIteration2 = Seconds(now - start);
                         }
                         if (stopAfter > 0 && !stopped && Seconds(now - start) >= stopAfter)
                         {
                             meter.Look();
                             stopped = true;
                             // The press counts from when the user made it, not from when
                             // the loop took it.
                             stopPressed = start + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(stopAfter));
                             emit bar.PanelClick(3);
                         }
                         if (stopped && r.stopToBreak < 0 && bar.Text(8) == "Inv. Break")
                         {
                             r.stopToBreak = Seconds(now - stopPressed);
                         }
                     });
    watch.start(5);
    emit bar.PanelClick(2);
    meter.RunUntil([&] { return frame.Bar().RunningWindow() == nullptr; }, 0.5);
    watch.stop();
    r.total = Seconds(Clock::now() - start);
    r.state = bar.Text(8);
    for (const std::string& phase : order)
    {
        const double longest = meter.Longest(phase);
        if (phase == "after STOP")
        {
            r.afterStop = longest;
        }
        else if (!phase.empty())
        {
            r.iterations.emplace_back(phase, longest);
        }
        if (longest > r.longestGap)
        {
            r.longestGap = longest;
            r.gapWords = phase;
        }
    }
    return r;
}

/// The longest stall of a command given from the event loop, until `done` and a quiet
/// half second after it; below 0 when the command had not ended after two minutes.
double CommandStall(const std::function<void()>& command, const std::function<bool()>& done)
{
    StallMeter meter([] { return std::string("command"); });
    QTimer::singleShot(0, command);
    return meter.RunUntil(done, 0.5, 120) ? meter.Longest("command") : -1;
}

std::unique_ptr<Resy> StartProgram(ProgramContext& context, ManualTimers& timers,
                                   const fs::path& root, bool onLoop)
{
    fs::create_directories(root / "program");
    LaunchInfo launch;
    launch.CurrentFolder = root.string();
    launch.ProgramFolder = (root / "program").string();
    context.UserConfigurationFile = (root / "user" / "Resivo.cnf").string();
    auto window = std::make_unique<Resy>(context, launch);
    Resy* frame = window.get();
    window->SetNewDataSetWindow(
        [&context, frame, onLoop]() -> QWidget*
        {
            ArrayElSeams seams;
            if (onLoop)
            {
                seams.Drawing = std::make_unique<DrawingOnTheLoop>();
            }
            return ArrayEl::Open(context, *frame, *frame->InfoSB, std::move(seams));
        });
    window->AddChildKind(ArrayEl::Kind());
    window->MDIForm_Load();
    window->show();
    timers.Advance(1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->MDIForm_Activate();
    window->setWindowState(Qt::WindowNoState);
    window->resize(1200, 800);
    QCoreApplication::processEvents();
    return window;
}

const char* Verdict(double stall)
{
    return stall <= kLongestStall ? "pass" : "FAIL";
}

int Bench(const Settings& settings)
{
    std::printf("Window benchmark on the %s platform, drawings %s: %d iterations, STOP at %.2f of "
                "the time to iteration 2; longest stalls of the event loop in seconds, each "
                "checked against %.2f s\n",
                QGuiApplication::platformName().toUtf8().constData(),
                settings.onLoop ? "whole on the window's thread" : "painted off the loop",
                settings.iterations, settings.stopAt, kLongestStall);
    std::printf("| survey | data | open | pseudosection | each iteration (longest) | run 1 | "
                "after STOP | STOP to Inv. Break s | run 1 s | RSS before / after MiB | "
                "check |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    int failures = 0;
    for (const std::string& name : settings.surveys)
    {
        const Survey* survey = nullptr;
        for (const Survey& s : Surveys())
        {
            if (s.name == name)
            {
                survey = &s;
            }
        }
        if (survey == nullptr)
        {
            std::fprintf(stderr, "unknown survey %s\n", name.c_str());
            return 2;
        }
        const fs::path folder = fs::absolute(fs::path(settings.out) / Id(name));
        fs::create_directories(folder);
        const fs::path ctl = folder / (Id(name) + ".CTL");
        if (!WriteSurvey(*survey, ctl, settings.iterations))
        {
            std::fprintf(stderr, "the control file of %s could not be made\n", name.c_str());
            return 2;
        }

        ScriptedPlatform platform;
        ProgramContext context{platform.Services()};
        ImpostaUnitaDefault(context);
        std::unique_ptr<Resy> frame =
            StartProgram(context, platform.Timers, folder, settings.onLoop);
        StatusBar& info = *frame->InfoSB;
        const auto plotted = [&info]
        { return info.Text(1) == "Plot OK" || info.Text(1) == "Error on Plot"; };

        platform.FileDialogs.Choose({ctl.string()});
        info.SetText(1, "");
        const double open = CommandStall([&] { frame->MenuAction("Apri")->trigger(); },
                                         [&] { return frame->ActiveChildWindow() != nullptr; });
        ArrayEl* window = nullptr;
        for (const MdiFrame::ChildEntry& child : frame->Children())
        {
            window = window != nullptr ? window : qobject_cast<ArrayEl*>(child.Window->widget());
        }
        if (open < 0 || window == nullptr || window->Data().NumMisure != survey->expected.data)
        {
            std::fprintf(stderr, "%s: the window did not open the control file's %d data\n",
                         name.c_str(), survey->expected.data);
            return 2;
        }
        // Data without potentials draw an empty pseudosection, which would time nothing.
        if (DatiSenzaValori(window->Data()))
        {
            std::fprintf(stderr, "%s: the control file's data carry no values\n", name.c_str());
            return 2;
        }
        info.SetText(1, "");
        const double pseudo =
            CommandStall([&] { frame->MenuAction("dipolodipolo")->trigger(); }, plotted);
        if (pseudo < 0 || info.Text(1) != "Plot OK")
        {
            std::fprintf(stderr, "%s: the pseudosection was not drawn (%s)\n", name.c_str(),
                         info.Text(1).c_str());
            return 2;
        }
        frame->InvertiDatiInt();

        const double before = StatusMiB("VmRSS");
        const RunTimes full = Run(*frame, 0);
        const double after = StatusMiB("VmRSS");
        const double stopAfter =
            settings.stopAt * (full.toIteration2 > 0 ? full.toIteration2 : full.total / 2);
        const RunTimes stop = Run(*frame, stopAfter);

        double worstIteration = 0;
        std::string iterations;
        for (const auto& [phase, stall] : full.iterations)
        {
            worstIteration = std::max(worstIteration, stall);
            iterations += (iterations.empty() ? "" : ", ") + phase.substr(phase.rfind(' ') + 1) +
                          ": " + std::to_string(stall).substr(0, 5);
        }
        const double worst =
            std::max({open, pseudo, full.longestGap, stop.longestGap, stop.afterStop});
        const bool ok = full.state.starts_with("Inv. Done") && stop.state == "Inv. Break" &&
                        worst <= kLongestStall;
        failures += ok ? 0 : 1;
        std::printf("| %s | %d | %.3f %s | %.3f %s | %s (%.3f %s) | %.3f %s (%s) | %.3f %s | %.3f "
                    "(%s at %.2f s) | %.2f (%s) | %.0f / %.0f | %s |\n",
                    name.c_str(), survey->expected.data, open, Verdict(open), pseudo,
                    Verdict(pseudo), iterations.c_str(), worstIteration, Verdict(worstIteration),
                    full.longestGap, Verdict(full.longestGap), full.gapWords.c_str(),
                    stop.afterStop, Verdict(stop.afterStop), stop.stopToBreak, stop.state.c_str(),
                    stopAfter, full.total, full.state.c_str(), before, after, ok ? "pass" : "FAIL");
        std::fflush(stdout);
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return failures == 0 ? 0 : 1;
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ','))
    {
        if (!item.empty())
        {
            items.push_back(item);
        }
    }
    return items;
}

} // namespace
} // namespace resivo::bench

int main(int argc, char** argv)
{
    using namespace resivo::bench;
    Settings settings;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--surveys" && hasValue)
        {
            settings.surveys = SplitList(argv[++i]);
        }
        else if (arg == "--iterations" && hasValue)
        {
            settings.iterations = std::atoi(argv[++i]);
        }
        else if (arg == "--out" && hasValue)
        {
            settings.out = argv[++i];
        }
        else if (arg == "--stop-at" && hasValue)
        {
            settings.stopAt = std::atof(argv[++i]);
        }
        else if (arg == "--on-loop")
        {
            settings.onLoop = true;
        }
        else
        {
            std::fprintf(stderr, "usage: resivo_window_bench [--surveys LIST] [--iterations N] "
                                 "[--out FOLDER] [--stop-at F] [--on-loop]\n");
            return 2;
        }
    }
    // On the X server given (DISPLAY), where the window paints as a user's does; offscreen
    // without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // As in the program: long operations pump the window's messages, the busy pointer shows,
    // and a control file opens in a data-set window.
    resivo::InstallQtHooks();
    resivo::RegistraCaricatoreCTL();
    return Bench(settings);
}
