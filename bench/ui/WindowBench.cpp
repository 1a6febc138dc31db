// The window benchmark. For each survey it writes the control file of the engine benchmark
// (data: the forward of its true model, made in a child process), opens it in a data-set
// window of the main window (offscreen) and presses START on the inversion bar twice:
//   run 1 to its end: the longest time the window's event loop did not run (a 5 ms timer
//     stands for the user's input), and the window's resident memory before START and after
//     the run;
//   run 2 with STOP pressed in the middle of iteration 1: the time from the press to
//     "Inv. Break" in the bar (a press waits for the loop like any input).
//
//   resivo_window_bench [--surveys "DD 96,DD 288,DD 480"] [--iterations N] [--out FOLDER]
//                       [--stop-at F]
//
// --iterations  resistivity iterations of the runs (default 2)
// --out         folder for the control and result files (default: bench-window)
// --stop-at     STOP at F times the time from START to iteration 2 of run 1 (default 0.5)
//
// Pin it to the cores to measure on, for example taskset -c 0-3 for 4 threads.

#include "Surveys.h"
#include "dataset/ui/ArrayEl.h"
#include "engine/EngineOptions.h"
#include "engine/Inversione2D.h"
#include "engine/RunState.h"
#include "platform/MessagePump.h"
#include "platform/PlatformServices.h"
#include "shell/SharedSettings.h"
#include "shell/ui/Resy.h"

#include <QApplication>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

struct Settings
{
    std::vector<std::string> surveys = {"DD 96", "DD 288", "DD 480"};
    int iterations = 2;
    std::string out = "bench-window";
    double stopAt = 0.5;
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

/// What one run showed.
struct RunTimes
{
    double longestGap = 0;    ///< seconds the event loop did not run
    double gapEnd = 0;        ///< seconds from START to the end of that gap
    std::string gapWords;     ///< the bar's iteration and state then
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
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    Clock::time_point stopPressed{};
    bool stopped = false;
    const auto look = [&]
    {
        const Clock::time_point now = Clock::now();
        if (Seconds(now - last) > r.longestGap)
        {
            r.longestGap = Seconds(now - last);
            r.gapEnd = Seconds(now - start);
            r.gapWords = bar.Text(5) + ", " + bar.Text(8);
        }
        last = now;
        if (r.toIteration2 < 0 && bar.Text(5) == "Rho Iter. n.  2")
        {
            r.toIteration2 = Seconds(now - start);
        }
        if (stopAfter > 0 && !stopped && Seconds(now - start) >= stopAfter)
        {
            stopped = true;
            // The press counts from when the user made it, not from when the loop took it.
            stopPressed = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(stopAfter));
            emit bar.PanelClick(3);
        }
        if (stopped && r.stopToBreak < 0 && bar.Text(8) == "Inv. Break")
        {
            r.stopToBreak = Seconds(now - stopPressed);
        }
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, look);
    tick.start(5);
    emit bar.PanelClick(2);
    while (frame.Bar().RunningWindow() != nullptr)
    {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    look();
    tick.stop();
    r.total = Seconds(Clock::now() - start);
    r.state = bar.Text(8);
    return r;
}

std::unique_ptr<Resy> StartProgram(ProgramContext& context, ManualTimers& timers,
                                   const fs::path& root)
{
    fs::create_directories(root / "program");
    LaunchInfo launch;
    launch.CurrentFolder = root.string();
    launch.ProgramFolder = (root / "program").string();
    context.UserConfigurationFile = (root / "user" / "Resivo.cnf").string();
    auto window = std::make_unique<Resy>(context, launch);
    Resy* frame = window.get();
    window->SetNewDataSetWindow([&context, frame]() -> QWidget*
                                { return ArrayEl::Open(context, *frame, *frame->InfoSB); });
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

int Bench(const Settings& settings)
{
    std::printf("Window benchmark: %d iterations, STOP at %.2f of the time to iteration 2\n",
                settings.iterations, settings.stopAt);
    std::printf("| survey | data | run 1 s | longest loop gap s (ends at s: bar) | "
                "STOP to Inv. Break s | RSS before MiB | after MiB | after / before |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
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
        std::unique_ptr<Resy> frame = StartProgram(context, platform.Timers, folder);
        platform.FileDialogs.Choose({ctl.string()});
        frame->MenuAction("Apri")->trigger();
        QCoreApplication::processEvents();
        frame->InvertiDatiInt();

        const double before = StatusMiB("VmRSS");
        const RunTimes full = Run(*frame, 0);
        for (int i = 0; i < 10; ++i)
        {
            QCoreApplication::processEvents();
        }
        const double after = StatusMiB("VmRSS");
        const double stopAfter =
            settings.stopAt * (full.toIteration2 > 0 ? full.toIteration2 : full.total / 2);
        const RunTimes stop = Run(*frame, stopAfter);
        if (full.state != "Inv. Done" || stop.state != "Inv. Break")
        {
            ++failures;
        }
        std::printf("| %s | %d | %.2f (%s) | %.3f (%.2f: %s) | %.3f (%s at %.2f s) | %.0f | %.0f | "
                    "%.2f |\n",
                    name.c_str(), survey->expected.data, full.total, full.state.c_str(),
                    full.longestGap, full.gapEnd, full.gapWords.c_str(), stop.stopToBreak,
                    stop.state.c_str(), stopAfter, before, after,
                    before > 0 ? after / before : 0.0);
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
        else
        {
            std::fprintf(stderr, "usage: resivo_window_bench [--surveys LIST] [--iterations N] "
                                 "[--out FOLDER] [--stop-at F]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Long operations pump the window's messages as in the program.
    resivo::SetMessagePump([] { QCoreApplication::processEvents(); });
    return Bench(settings);
}
