// The engine benchmark. Builds six surveys, runs every stage of the reference and the fast
// path in child processes of their own, and prints times, peak memory, speed-ups and the
// largest differences between the paths.
//
//   resivo_engine_bench [--threads N] [--out FOLDER] [--reference-192]
//                       [--surveys "DD 48,WS 96"] [--stages "forward,inversion"]
//
// --threads   threads of the fast path (default: every processor the process may use)
// --out       folder for the control files and the children's results (default: bench-engine)
// --reference-192  also run the reference path's whole inversions on 192 electrodes (minutes)

#include "StageResults.h"
#include "Stages.h"
#include "Surveys.h"
#include "engine/ControlFile.h"
#include "engine/EngineOptions.h"
#include "engine/Inversione2D.h"
#include "engine/Mesh.h"
#include "engine/Parameters.h"
#include "engine/RunState.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace resivo::bench
{
namespace
{

constexpr double kTolerance = 1e-9;

struct Settings
{
    int threads = 0;
    std::string out = "bench-engine";
    bool reference192 = false;
    std::vector<std::string> surveys; ///< empty: all
    std::vector<Stage> stages;        ///< empty: all
};

/// What one child process did.
struct ChildRun
{
    bool ran = false;     ///< false: not run (opt-in, or filtered out)
    bool ok = false;      ///< exited with status 0 and its results were read
    long peakKB = 0;      ///< peak resident memory
    StageResults results; ///< what it wrote
};

std::string Id(const Survey& survey)
{
    std::string id;
    for (char c : survey.name)
    {
        if (c != ' ')
        {
            id += c;
        }
    }
    return id;
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::string item;
    for (char c : text + ",")
    {
        if (c == ',')
        {
            if (!item.empty())
            {
                items.push_back(item);
            }
            item.clear();
        }
        else
        {
            item += c;
        }
    }
    return items;
}

std::string Format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), pattern, value);
    return text;
}

/// Runs this program as a child on one stage of one path; waits for it and reads its results,
/// its peak resident memory among them.
ChildRun RunChild(const std::string& ctl, Stage stage, EnginePath path, int threads,
                  const std::string& out)
{
    ChildRun run;
    run.ran = true;
    std::filesystem::remove(out);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string stageName = StageName(stage);
    const std::string pathName = path == EnginePath::Reference ? "reference" : "fast";
    const std::string threadText = std::to_string(threads);
    std::vector<char*> argv;
    for (const std::string* arg : {&self, &ctl, &stageName, &pathName, &threadText, &out})
    {
        argv.push_back(const_cast<char*>(arg->c_str()));
    }
    static char child[] = "--child";
    argv.insert(argv.begin() + 1, child);
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    {
        std::fprintf(stderr, "cannot start %s\n", self.c_str());
        return run;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    run.results = ReadStageResults(out);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.results.read;
    // The child's own high-water mark: the resource usage of wait4 would count the memory of
    // this parent, which the child held until its exec.
    run.peakKB = static_cast<long>(run.results.One("peak"));
    return run;
}

/// The largest difference between two arrays relative to the reference's largest value (the
/// infinity norm); 0 for two empty arrays, infinity when the sizes differ.
double NormDifference(const std::vector<double>& fast, const std::vector<double>& reference)
{
    if (fast.size() != reference.size())
    {
        return INFINITY;
    }
    double largest = 0;
    double difference = 0;
    for (std::size_t i = 0; i < fast.size(); ++i)
    {
        largest = std::max(largest, std::abs(reference[i]));
        difference = std::max(difference, std::abs(fast[i] - reference[i]));
    }
    if (difference == 0)
    {
        return 0;
    }
    return largest > 0 ? difference / largest : INFINITY;
}

/// The largest difference relative to each value (cell by cell); infinity on different sizes.
double EachDifference(const std::vector<double>& fast, const std::vector<double>& reference)
{
    if (fast.size() != reference.size())
    {
        return INFINITY;
    }
    double worst = 0;
    for (std::size_t i = 0; i < fast.size(); ++i)
    {
        const double difference = std::abs(fast[i] - reference[i]);
        if (difference > 0)
        {
            worst =
                std::max(worst, reference[i] != 0 ? difference / std::abs(reference[i]) : INFINITY);
        }
    }
    return worst;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

/// One compared quantity of a stage.
struct Comparison
{
    std::string what;
    double difference = 0;
    bool identical = false;
};

std::vector<Comparison> Compare(Stage stage, const StageResults& fast,
                                const StageResults& reference)
{
    std::vector<Comparison> rows;
    const auto norm = [&](const std::string& what, const std::string& name)
    {
        rows.push_back({what, NormDifference(fast.Of(name), reference.Of(name)),
                        SameBits(fast.Of(name), reference.Of(name))});
    };
    const auto each = [&](const std::string& what, const std::string& name)
    {
        rows.push_back({what, EachDifference(fast.Of(name), reference.Of(name)),
                        SameBits(fast.Of(name), reference.Of(name))});
    };
    norm("responses", "responses");
    if (stage == Stage::Jacobian || stage == Stage::Iteration)
    {
        norm("Jacobian", "jacobian");
    }
    if (stage == Stage::Iteration)
    {
        norm("J'WJ", "normal");
        norm("gradient", "gradient");
        each("alpha", "alpha");
        norm("solution", "solution");
        each("chi2", "chi");
        each("model", "parameters");
        norm("kept responses", "responses.kept");
    }
    if (stage == Stage::Inversion)
    {
        each("models", "models");
        norm("IP models", "chargeabilities");
        each("alpha", "alphas");
        each("chi2", "chis");
        const bool sameCount = fast.One("iterations") == reference.One("iterations");
        rows.push_back({"iterations", sameCount ? 0 : INFINITY, sameCount});
        const bool sameEvents = fast.lines.count("events") != 0 &&
                                reference.lines.count("events") != 0 &&
                                fast.lines.at("events") == reference.lines.at("events");
        rows.push_back({"events", sameEvents ? 0 : INFINITY, sameEvents});
        const bool onCaller = fast.One("elsewhere") == 0 && reference.One("elsewhere") == 0;
        rows.push_back({"on the caller's thread", onCaller ? 0 : INFINITY, onCaller});
    }
    return rows;
}

/// Reads the inversion file at `ctl` as the run driver does before its first iteration and
/// returns the mesh table row of what it built.
MeshRow Built(const std::string& ctl)
{
    RunState s;
    LeggiCTL(s, ctl);
    CreaMaglia(s);
    CreaParametri(s);
    MeshRow row;
    row.data = s.NumDati;
    row.f = s.RigheChiave(2) - 1;
    row.nx = s.NX;
    row.nz = s.NZ;
    row.nodes = s.NumNodi;
    row.cells = s.NumCelle;
    row.blockColumns = s.ColonneParametri;
    row.blockRows = s.RigheParametri;
    const double blocks = s.NumParametri;
    row.jacobianMB = 8.0 * s.NumDati * blocks / 1e6;
    row.normalMB = 8.0 * blocks * blocks / 1e6;
    return row;
}

bool SameRow(const MeshRow& a, const MeshRow& b)
{
    const auto close = [](double x, double y) { return std::abs(x - y) < 0.05; };
    return a.data == b.data && a.f == b.f && a.nx == b.nx && a.nz == b.nz && a.nodes == b.nodes &&
           a.cells == b.cells && a.blockColumns == b.blockColumns && a.blockRows == b.blockRows &&
           close(a.jacobianMB, b.jacobianMB) && close(a.normalMB, b.normalMB);
}

std::string Thousands(long value)
{
    const std::string digits = std::to_string(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        if (i > 0 && (digits.size() - i) % 3 == 0)
        {
            text += ',';
        }
        text += digits[i];
    }
    return text;
}

void PrintRow(const char* survey, const MeshRow& r, const char* verdict)
{
    const std::string size = std::to_string(r.nx) + " x " + std::to_string(r.nz);
    const std::string blocks = std::to_string(r.blockColumns) + " x " +
                               std::to_string(r.blockRows) + " = " +
                               Thousands(static_cast<long>(r.blockColumns) * r.blockRows);
    const std::string mb = Format("%.1f", r.jacobianMB) + " + " + Format("%.1f", r.normalMB);
    std::printf("| %-6s | %5s | %2d | %-9s | %5s | %5s | %-17s | %-13s | %s\n", survey,
                Thousands(r.data).c_str(), r.f, size.c_str(), Thousands(r.nodes).c_str(),
                Thousands(r.cells).c_str(), blocks.c_str(), mb.c_str(), verdict);
}

/// Writes the survey's inversion file, its data the reference forward of the true model.
std::string WriteSurvey(const Survey& survey, const std::string& folder)
{
    const std::string truth = folder + "/" + Id(survey) + "-true-model.ctl";
    test::WriteControlFile(truth, TrueModel(survey));
    Inversione2D engine;
    engine.SetEngineOptions({EnginePath::Reference, 1});
    engine.CTLfile(truth);
    engine.Modeling2D();
    const RunState& s = engine.State();
    std::vector<double> values(static_cast<std::size_t>(s.NumDati));
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        values[static_cast<std::size_t>(i - 1)] = s.RispostaModello(i);
    }
    if (values.empty())
    {
        throw std::runtime_error("the forward of the true model of " + survey.name +
                                 " gave no data");
    }
    const std::string ctl = folder + "/" + Id(survey) + ".ctl";
    test::WriteControlFile(ctl, Description(survey, values));
    return ctl;
}

std::string Seconds(double s)
{
    return std::isnan(s) ? std::string("-") : Format(s < 10 ? "%.3f" : "%.1f", s);
}

std::string Difference(double d)
{
    if (d == 0)
    {
        return "0";
    }
    return std::isinf(d) ? std::string("differs") : Format("%.1e", d);
}

struct Runs
{
    const Survey* survey;
    Stage stage;
    ChildRun reference;
    ChildRun fast;
};

int Main(const Settings& settings)
{
    const int cores = AvailableProcessors();
    const int threads = settings.threads > 0 ? settings.threads : cores;
    std::filesystem::create_directories(settings.out);

    std::printf("Engine benchmark\n");
    std::printf("  build: %s, %s, flags \"%s\"\n", RESIVO_BENCH_COMPILER, RESIVO_BENCH_BUILD_TYPE,
                RESIVO_BENCH_FLAGS);
    std::printf("  cores available: %d; fast path threads: %d; reference path: 1 thread\n", cores,
                threads);
    std::printf("  each (survey, stage, path) runs in a child process of its own\n\n");

    std::vector<const Survey*> surveys;
    for (const Survey& s : Surveys())
    {
        if (settings.surveys.empty() || std::find(settings.surveys.begin(), settings.surveys.end(),
                                                  s.name) != settings.surveys.end())
        {
            surveys.push_back(&s);
        }
    }
    const std::vector<Stage>& stages = settings.stages.empty() ? AllStages() : settings.stages;

    // Check 6: the mesh table, and what was built against it.
    std::printf("Mesh table (expected; the line below each shows what was built)\n");
    std::printf("| survey | data  | F  | NX x NZ   | nodes | cells | blocks            | J + "
                "Normale MB |\n");
    bool meshesMatch = true;
    std::vector<std::string> files;
    for (const Survey* survey : surveys)
    {
        const std::string ctl = WriteSurvey(*survey, settings.out);
        files.push_back(ctl);
        const MeshRow built = Built(ctl);
        const bool same = SameRow(built, survey->expected);
        meshesMatch = meshesMatch && same;
        PrintRow(survey->name.c_str(), survey->expected, "");
        PrintRow("built", built, same ? "matches" : "DIFFERS");
    }
    std::printf("Mesh check: %s\n\n", meshesMatch ? "every survey matches" : "FAILED");
    std::fflush(stdout);

    std::vector<Runs> all;
    std::printf("Runs (seconds; peak resident memory in MiB)\n");
    std::printf("| survey | stage       | part        | reference | fast    | speed-up | ref "
                "MiB | fast MiB |\n");
    for (std::size_t v = 0; v < surveys.size(); ++v)
    {
        const Survey& survey = *surveys[v];
        for (Stage stage : stages)
        {
            Runs runs{&survey, stage, {}, {}};
            const std::string base =
                settings.out + "/" + Id(survey) + "-" + std::to_string(static_cast<int>(stage));
            const bool optIn = stage == Stage::Inversion && survey.electrodes >= 192;
            if (!optIn || settings.reference192)
            {
                runs.reference =
                    RunChild(files[v], stage, EnginePath::Reference, 1, base + "-reference.res");
            }
            runs.fast = RunChild(files[v], stage, EnginePath::Fast, threads, base + "-fast.res");

            std::vector<std::string> parts;
            for (const auto& [name, values] : runs.fast.results.values)
            {
                if (name.starts_with("time."))
                {
                    parts.push_back(name.substr(5));
                }
            }
            if (parts.empty())
            {
                parts.push_back("-");
            }
            for (std::size_t p = 0; p < parts.size(); ++p)
            {
                const double r = runs.reference.results.One("time." + parts[p]);
                const double f = runs.fast.results.One("time." + parts[p]);
                const std::string ratio = std::isnan(r) || std::isnan(f) || f <= 0
                                              ? std::string("-")
                                              : Format("%.1f", r / f);
                const std::string refMB = p == 0 && runs.reference.ran
                                              ? Format("%.1f", runs.reference.peakKB / 1024.0)
                                              : std::string(p == 0 ? "not run" : "");
                const std::string fastMB =
                    p == 0 ? Format("%.1f", runs.fast.peakKB / 1024.0) : std::string();
                std::printf("| %-6s | %-11s | %-11s | %9s | %7s | %8s | %7s | %8s |\n",
                            p == 0 ? survey.name.c_str() : "",
                            p == 0 ? StageName(stage).c_str() : "", parts[p].c_str(),
                            Seconds(r).c_str(), Seconds(f).c_str(), ratio.c_str(), refMB.c_str(),
                            fastMB.c_str());
            }
            if (!runs.fast.ok || (runs.reference.ran && !runs.reference.ok))
            {
                std::printf("|        | FAILED: a child process did not finish its stage\n");
            }
            std::fflush(stdout);
            all.push_back(std::move(runs));
        }
    }

    // Check 1: equality of every stage.
    bool equal = true;
    std::printf("\nCheck 1, equality (fast against reference; largest relative difference, "
                "limit %.0e; = marks identical bits)\n",
                kTolerance);
    for (const Runs& runs : all)
    {
        std::string line = "| " + runs.survey->name + " | " + StageName(runs.stage) + " | ";
        if (!runs.reference.ran)
        {
            std::printf("%snot measured: the reference is opt-in (--reference-192)\n",
                        line.c_str());
            continue;
        }
        bool pass = runs.fast.ok && runs.reference.ok;
        for (const Comparison& c : Compare(runs.stage, runs.fast.results, runs.reference.results))
        {
            line +=
                c.what + " " + (c.identical ? std::string("=") : Difference(c.difference)) + "; ";
            pass = pass && c.difference <= kTolerance;
        }
        std::printf("%s%s\n", line.c_str(), pass ? "pass" : "FAIL");
        equal = equal && pass;
    }

    // Check 4: speed of the whole inversions on 96 electrodes.
    std::printf("\nCheck 4, speed of a whole inversion (reference time / fast time)\n");
    bool fastEnough = true;
    for (const char* name : {"DD 96", "WS 96"})
    {
        const Runs* found = nullptr;
        for (const Runs& runs : all)
        {
            if (runs.survey->name == name && runs.stage == Stage::Inversion)
            {
                found = &runs;
            }
        }
        const auto row = [&](const char* condition, int needThreads, int needCores, double target)
        {
            std::printf("| %s | %s | ", name, condition);
            if (found == nullptr || !found->reference.ok || !found->fast.ok)
            {
                std::printf("not measured: stage not run\n");
                return;
            }
            if (cores < needCores)
            {
                std::printf("not measured: %d cores available\n", cores);
                return;
            }
            if (threads != needThreads || (needThreads == 2 && cores != 2))
            {
                std::printf("not measured in this run (%d threads on %d cores)\n", threads, cores);
                return;
            }
            const double speedUp = found->reference.results.One("time.inversion") /
                                   found->fast.results.One("time.inversion");
            const bool pass = speedUp >= target;
            fastEnough = fastEnough && pass;
            std::printf("%.1fx, needs %.0fx: %s (iterations %g)\n", speedUp, target,
                        pass ? "pass" : "FAIL", found->fast.results.One("iterations"));
        };
        row("2 threads pinned to 2 cores", 2, 2, 3);
        row("8 threads, 8 cores available", 8, 8, 10);
    }

    // Check 5: peak memory.
    std::printf("\nCheck 5, peak resident memory (fast no more than reference)\n");
    bool lean = true;
    for (const Runs& runs : all)
    {
        std::printf("| %s | %s | ", runs.survey->name.c_str(), StageName(runs.stage).c_str());
        if (!runs.reference.ran)
        {
            std::printf("not measured: the reference is opt-in (--reference-192)\n");
            continue;
        }
        const bool pass = runs.fast.peakKB <= runs.reference.peakKB;
        lean = lean && pass;
        std::printf("reference %ld KiB, fast %ld KiB: %s\n", runs.reference.peakKB,
                    runs.fast.peakKB, pass ? "pass" : "FAIL");
    }

    std::printf("\nSummary: mesh %s; equality %s; speed %s; memory %s\n",
                meshesMatch ? "pass" : "FAIL", equal ? "pass" : "FAIL",
                fastEnough ? "pass (where measured)" : "FAIL", lean ? "pass" : "FAIL");
    return meshesMatch && equal && fastEnough && lean ? 0 : 1;
}

} // namespace
} // namespace resivo::bench

int main(int argc, char** argv)
{
    using namespace resivo;
    using namespace resivo::bench;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--child")
    {
        Stage stage{};
        if (args.size() != 6 || !StageOfName(args[2], stage))
        {
            std::fprintf(stderr, "usage: --child CTL STAGE reference|fast THREADS OUT\n");
            return 2;
        }
        EngineOptions options;
        options.path = args[3] == "reference" ? EnginePath::Reference : EnginePath::Fast;
        options.threads = std::atoi(args[4].c_str());
        return RunStage(args[1], stage, options, args[5]);
    }

    Settings settings;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--threads" && hasValue)
        {
            settings.threads = std::atoi(args[++i].c_str());
        }
        else if (args[i] == "--out" && hasValue)
        {
            settings.out = args[++i];
        }
        else if (args[i] == "--reference-192")
        {
            settings.reference192 = true;
        }
        else if (args[i] == "--surveys" && hasValue)
        {
            settings.surveys = SplitList(args[++i]);
            for (const std::string& name : settings.surveys)
            {
                if (std::none_of(Surveys().begin(), Surveys().end(),
                                 [&name](const Survey& survey) { return survey.name == name; }))
                {
                    std::fprintf(stderr, "unknown survey %s\n", name.c_str());
                    return 2;
                }
            }
        }
        else if (args[i] == "--stages" && hasValue)
        {
            for (const std::string& name : SplitList(args[++i]))
            {
                Stage stage{};
                if (!StageOfName(name, stage))
                {
                    std::fprintf(stderr, "unknown stage %s\n", name.c_str());
                    return 2;
                }
                settings.stages.push_back(stage);
            }
        }
        else
        {
            std::fprintf(stderr,
                         "usage: %s [--threads N] [--out FOLDER] [--reference-192] "
                         "[--surveys LIST] [--stages LIST]\n",
                         argv[0]);
            return 2;
        }
    }
    try
    {
        return Main(settings);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "engine benchmark failed: %s\n", e.what());
        return 2;
    }
}
