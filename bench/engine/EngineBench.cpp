// The engine benchmark. Builds its surveys, runs every stage of the reference and the fast
// path in child processes of their own, and prints times, peak memory, speed-ups and the
// largest differences between the paths.
//
//   resivo_engine_bench [--threads N] [--out FOLDER] [--reference-192] [--fast-only]
//                       [--landed] [--check-normal] [--repeat N]
//                       [--surveys "DD 48,WS 96"] [--stages "forward,inversion"]
//
// --threads   threads of the fast path (default: every processor the process may use)
// --out       folder for the control files and the children's results (default: bench-engine)
// --reference-192  also run the reference path's whole inversions on 192 electrodes (minutes)
// --fast-only      run no stage on the reference path (it takes hours on the long lines)
// --landed         also run "iteration 1" with the baseline J'WJ kernel kept in the bench
// --check-normal   in stage "normal", compare J'WJ with the plain triple loop, bit for bit
// --repeat N       in stage "normal", time each J'WJ kernel N times in turns, keep the shortest
//
// Without --surveys the six surveys of 48 to 192 electrodes run; the long lines (DD 288,
// DD 384, DD 480, DD 960) run when named.

#include "StageResults.h"
#include "Stages.h"
#include "Surveys.h"
#include "engine/ControlFile.h"
#include "engine/EngineOptions.h"
#include "engine/Inversione2D.h"
#include "engine/Mesh.h"
#include "engine/Parameters.h"
#include "engine/RunState.h"
#include "engine/VectorKernels.h"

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

// Plays two roles in one executable: started normally, it is the parent that plans, spawns and
// judges; started with --child first, it runs one stage and leaves its figures in a result file.
// The parent first writes a control file per survey and compares the mesh built from it with the
// expected row. It then starts the children one after another, so they do not compete for
// processors, and gathers what they wrote in one list of runs. The later checks read that list and
// start nothing more. The exit status is 0 when no check failed, 1 when one did, and 2 for bad
// arguments or an exception in the parent.
extern char** environ;

namespace resivo::bench
{
namespace
{

// Limit for the relative differences of check 1, itself still allowed. An infinite difference,
// used for unequal sizes and for yes-or-no facts that fail, can never pass it.
constexpr double kTolerance = 1e-9;

// Filled by main from the command line and only read by Main afterwards.
struct Settings
{
    // Zero or less means as many threads as AvailableProcessors reports.
    int threads = 0;
    std::string out = "bench-engine";
    bool reference192 = false;
    bool fastOnly = false;
    bool landed = false;
    bool checkNormal = false;
    // main raises smaller values to 1, so a child is asked for at least one timing.
    int repeats = 1;
    std::vector<std::string> surveys; ///< empty: all
    std::vector<Stage> stages;        ///< empty: all
};

/// What one child process did.
struct ChildRun
{
    bool ran = false;     ///< false: not run (opt-in, or filtered out)
    bool ok = false;      ///< exited with status 0 and its results were read
    // Counted in KiB: the run table divides it by 1024 for MiB. It stays 0 when no child ran.
    long peakKB = 0;      ///< peak resident memory
    StageResults results; ///< what it wrote
};

// Drops the spaces so that a survey name can be part of a file name: "DD 48" becomes "DD48". Two
// surveys whose names differ only in spaces would share their files.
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

// Cuts at commas and drops empty items, so "DD 48,,WS 96" gives two names. Spaces are kept because
// survey names contain them; a space after a comma therefore becomes part of the next name and
// spoils the exact match made later.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::string item;
    // The added comma closes the last item, which would otherwise still be in `item` when the loop
    // ends.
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

// The pattern must take exactly one double. Text beyond 63 characters is cut by snprintf, which is
// ample for the short number patterns used here.
std::string Format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), pattern, value);
    return text;
}

/// Runs this program as a child on one stage of one path; waits for it and reads its results,
/// its peak resident memory among them.
ChildRun RunChild(const std::string& ctl, Stage stage, EnginePath path, int threads,
                  const StageOptions& extra, const std::string& out)
{
    ChildRun run;
    run.ran = true;
    // A result file left by an earlier run must go first, or a child that dies before writing
    // would seem to have delivered those old figures.
    std::filesystem::remove(out);
    // The resolved link names the running binary whatever the working folder or argv[0] was, so
    // parent and child are the same build. This relies on Linux's /proc.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string stageName = StageName(stage);
    // "landed" travels as a third path name, but it is the fast path with another kernel: main in
    // the child turns it back into EnginePath::Fast plus the landed flag.
    const std::string pathName = path == EnginePath::Reference ? "reference"
                                 : extra.landed                ? "landed"
                                                               : "fast";
    const std::string threadText = std::to_string(threads);
    std::vector<char*> argv;
    // The order here is the one main reads by position in child mode: control file, stage, path,
    // threads, result file. The vector holds bare pointers, so the strings must live until
    // posix_spawn has returned; that is why each is a named local.
    for (const std::string* arg : {&self, &ctl, &stageName, &pathName, &threadText, &out})
    {
        argv.push_back(const_cast<char*>(arg->c_str()));
    }
    static char child[] = "--child";
    // Goes right behind the program name, because main looks for the child switch only in the
    // first argument.
    argv.insert(argv.begin() + 1, child);
    static char check[] = "--check-normal";
    // Options follow the positional arguments, since main scans for them from index 6 on.
    if (extra.checkNormal)
    {
        argv.push_back(check);
    }
    // Joined with "=" into one argument, unlike the parent's own --repeat N, which takes two. The
    // string is a named local for the same lifetime reason as the others.
    std::string repeat = "--repeat=" + std::to_string(extra.repeats);
    argv.push_back(repeat.data());
    // posix_spawn finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno. On failure the run goes back
    // with ran true and ok false, so it counts as a failed child and not as one left out.
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    {
        std::fprintf(stderr, "cannot start %s\n", self.c_str());
        return run;
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended; only that case is retried.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    run.results = ReadStageResults(out);
    // All three are needed: a child killed by a signal has no exit status, and a normal exit
    // without a readable result file gives nothing to compare.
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
    // Small entries are judged on the scale of the whole array. Reference {100, 1} against fast
    // {100, 1.001} gives 0.001 / 100 = 1e-5, where EachDifference gives 0.001 / 1 = 1e-3.
    double largest = 0;
    double difference = 0;
    for (std::size_t i = 0; i < fast.size(); ++i)
    {
        largest = std::max(largest, std::abs(reference[i]));
        difference = std::max(difference, std::abs(fast[i] - reference[i]));
    }
    // Settles equal arrays before the division, so two arrays of zeros give 0 and not 0 / 0.
    if (difference == 0)
    {
        return 0;
    }
    // With a reference of zeros there is no scale to measure by, so a nonzero difference counts as
    // infinite.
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
        // Equal values are passed over, so a zero in both arrays adds nothing, while a zero in the
        // reference alone makes the result infinite.
        if (difference > 0)
        {
            worst =
                std::max(worst, reference[i] != 0 ? difference / std::abs(reference[i]) : INFINITY);
        }
    }
    return worst;
}

// Stricter than a difference of 0: 0.0 and -0.0 compare equal as numbers but have different bits.
// Empty arrays are settled before memcmp, since their data pointers may be null.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

/// One compared quantity of a stage.
struct Comparison
{
    // The difference decides pass or fail; `identical` only chooses whether the report prints "="
    // or a number.
    std::string what;
    double difference = 0;
    bool identical = false;
};

// Builds one row per quantity that the stage is judged on. The responses are compared for every
// stage passed in; an iteration also takes in the Jacobian, and a whole inversion has its own set
// of models, histories and run facts.
std::vector<Comparison> Compare(Stage stage, const StageResults& fast,
                                const StageResults& reference)
{
    std::vector<Comparison> rows;
    // Measures against the largest entry, for arrays whose tiny entries need not agree to nine
    // digits of their own size.
    const auto norm = [&](const std::string& what, const std::string& name)
    {
        rows.push_back({what, NormDifference(fast.Of(name), reference.Of(name)),
                        SameBits(fast.Of(name), reference.Of(name))});
    };
    // Measures every value against itself, for quantities where a small value matters as much as a
    // large one.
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
        // Yes-or-no facts are written as a difference of 0 or infinity, so the one tolerance test
        // in Main covers them too. A count that is NaN compares unequal even to another NaN and so
        // fails.
        const bool sameCount = fast.One("iterations") == reference.One("iterations");
        rows.push_back({"iterations", sameCount ? 0 : INFINITY, sameCount});
        // The keys are looked up with count first because at throws on a missing one; a run
        // without recorded events is thus a failed row and not an exception.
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
    // The three steps work on one state and must keep this order: read the file, make the mesh,
    // make the parameter blocks. No forward or inversion is run, so this is cheap even for long
    // lines.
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
    // Sizes of dense matrices of 8-byte doubles in units of 1e6 bytes, not MiB. With 1000 data and
    // 500 blocks the Jacobian takes 8 x 1000 x 500 / 1e6 = 4.0 and the normal matrix 8 x 500 x 500
    // / 1e6 = 2.0.
    row.jacobianMB = 8.0 * s.NumDati * blocks / 1e6;
    row.normalMB = 8.0 * blocks * blocks / 1e6;
    return row;
}

// Counts must agree exactly. The sizes may be off by less than 0.05, half a step of the one
// decimal shown in the table: 4.04 matches 4.0, but 4.06 does not.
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
        // A comma goes before a digit when the digits from there to the end are a multiple of
        // three: in 1234567 that holds at index 1 (six left) and index 4 (three left), giving
        // 1,234,567. The value must not be negative, since a minus sign would be counted as a
        // digit.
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
    // Widened to long before multiplying, so that the product is not formed in int.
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
    // Two control files are made: this one describes the true model and feeds the forward run, and
    // the second carries the computed data and is the one the children work on.
    const std::string truth = folder + "/" + Id(survey) + "-true-model.ctl";
    test::WriteControlFile(truth, TrueModel(survey));
    Inversione2D engine;
    // The long lines' data come from the fast path, which gives the same bits in seconds.
    engine.SetEngineOptions(survey.longLine ? EngineOptions{EnginePath::Fast, 0}
                                            : EngineOptions{EnginePath::Reference, 1});
    // The options are set before this, and the file must be loaded before Modeling2D, whose
    // responses are then read from the state.
    engine.CTLfile(truth);
    engine.Modeling2D();
    const RunState& s = engine.State();
    std::vector<double> values(static_cast<std::size_t>(s.NumDati));
    // The engine counts responses from 1, the vector from 0.
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        values[static_cast<std::size_t>(i - 1)] = s.RispostaModello(i);
    }
    // Stops the whole benchmark: main catches the exception and exits with 2, since no stage can
    // be run on a survey without data.
    if (values.empty())
    {
        throw std::runtime_error("the forward of the true model of " + survey.name +
                                 " gave no data");
    }
    const std::string ctl = folder + "/" + Id(survey) + ".ctl";
    test::WriteControlFile(ctl, Description(survey, values));
    return ctl;
}

// Three decimals below ten seconds and one above: 0.6123 prints as 0.612 and 12.34 as 12.3. NaN
// stands for a time that was not measured and prints as a dash.
std::string Seconds(double s)
{
    return std::isnan(s) ? std::string("-") : Format(s < 10 ? "%.3f" : "%.1f", s);
}

// "differs" covers what has no meaningful size: arrays of unequal length, a nonzero value against
// a zero reference, or a run fact that does not agree.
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
    // Points into the list returned by Surveys(), which must therefore stay in place while the
    // runs are in use.
    const Survey* survey;
    Stage stage;
    ChildRun reference;
    ChildRun fast;
    ChildRun landed; ///< the fast path with the baseline J'WJ (--landed, "iteration 1")
};

// Works in three phases: control files and mesh table, then the child runs, then the checks over
// the collected runs. Each check has a flag that starts true and is cleared by a failure, so a
// check that could not be measured does not fail the benchmark.
int Main(const Settings& settings)
{
    // Kept apart from the thread count because the speed targets hold only for certain pairs of
    // threads and processors.
    const int cores = AvailableProcessors();
    const int threads = settings.threads > 0 ? settings.threads : cores;
    std::filesystem::create_directories(settings.out);

    std::printf("Engine benchmark\n");
    std::printf("  build: %s, %s, flags \"%s\"\n", RESIVO_BENCH_COMPILER, RESIVO_BENCH_BUILD_TYPE,
                RESIVO_BENCH_FLAGS);
    std::printf("  cores available: %d; fast path threads: %d; reference path: 1 thread\n", cores,
                threads);
    std::printf("  vector width: %s\n", HasAvx512() ? "AVX-512" : (HasAvx2() ? "AVX2" : "none"));
    std::printf("  each (survey, stage, path) runs in a child process of its own\n\n");

    std::vector<const Survey*> surveys;
    for (const Survey& s : Surveys())
    {
        // Without a list only the surveys that are not long lines are taken. With one, the order
        // is still that of Surveys(), and a name given twice selects its survey once.
        if (settings.surveys.empty() ? !s.longLine
                                     : std::find(settings.surveys.begin(), settings.surveys.end(),
                                                 s.name) != settings.surveys.end())
        {
            surveys.push_back(&s);
        }
    }
    // Stages run in the order given. One named twice runs twice, and its second run replaces the
    // result files of the first.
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
        // Stays parallel to `surveys`: the run loop uses one index for both.
        files.push_back(ctl);
        const MeshRow built = Built(ctl);
        const bool same = SameRow(built, survey->expected);
        // A mismatch is recorded but does not stop the benchmark, so the timings are still
        // printed.
        meshesMatch = meshesMatch && same;
        PrintRow(survey->name.c_str(), survey->expected, "");
        PrintRow("built", built, same ? "matches" : "DIFFERS");
    }
    std::printf("Mesh check: %s\n\n", meshesMatch ? "every survey matches" : "FAILED");
    // Pushes the table out before the long stages begin; redirected output would otherwise stay in
    // the buffer.
    std::fflush(stdout);

    std::vector<Runs> all;
    std::printf("Runs (seconds; peak resident memory in MiB; \"landed\" is the fast path with "
                "the baseline J'WJ kernel)\n");
    std::printf("| survey | stage       | part        | reference | landed  | fast    | ref/fast "
                "| landed/fast | ref MiB | fast MiB |\n");
    for (std::size_t v = 0; v < surveys.size(); ++v)
    {
        const Survey& survey = *surveys[v];
        for (Stage stage : stages)
        {
            Runs runs{&survey, stage, {}, {}, {}};
            const std::string base =
                settings.out + "/" + Id(survey) + "-" + std::to_string(static_cast<int>(stage));
            // On 192 or more electrodes the reference path's whole inversion needs
            // --reference-192. The fast path runs in any case, so its time still appears, with the
            // reference column marked as not run.
            const bool optIn = stage == Stage::Inversion && survey.electrodes >= 192;
            // Stage "normal" compares the kernels in one child of the fast path.
            if (!settings.fastOnly && stage != Stage::Normal && (!optIn || settings.reference192))
            {
                runs.reference = RunChild(files[v], stage, EnginePath::Reference, 1, {},
                                          base + "-reference.res");
            }
            StageOptions extra;
            extra.checkNormal = settings.checkNormal && stage == Stage::Normal;
            extra.repeats = settings.repeats;
            runs.fast =
                RunChild(files[v], stage, EnginePath::Fast, threads, extra, base + "-fast.res");
            // Only the iteration stage needs a separate child for the baseline kernel; stage
            // "normal" times both kernels inside its one child.
            if (settings.landed && stage == Stage::Iteration)
            {
                StageOptions landed;
                landed.landed = true;
                runs.landed = RunChild(files[v], stage, EnginePath::Fast, threads, landed,
                                       base + "-landed.res");
            }

            std::vector<std::string> parts;
            for (const auto& [name, values] : runs.fast.results.values)
            {
                // The rows of the table come from the times the fast child reported:
                // "time.jacobian" gives the part "jacobian", the prefix being 5 characters long.
                // Names ending in ".landed" are left out because they fill a column and not a row.
                if (name.starts_with("time.") && !name.ends_with(".landed"))
                {
                    parts.push_back(name.substr(5));
                }
            }
            // Keeps one row for a child that reported no times, so the survey and stage still show
            // up in the table.
            if (parts.empty())
            {
                parts.push_back("-");
            }
            for (std::size_t p = 0; p < parts.size(); ++p)
            {
                const double r = runs.reference.results.One("time." + parts[p]);
                const double f = runs.fast.results.One("time." + parts[p]);
                // The baseline time has two sources: in stage "normal" it sits beside the engine's
                // time in the same results, elsewhere it comes from the separate landed child
                // under the plain name.
                const double l = stage == Stage::Normal
                                     ? runs.fast.results.One("time." + parts[p] + ".landed")
                                     : runs.landed.results.One("time." + parts[p]);
                // Shows how many times longer the other path took than the fast one. A missing
                // time or a fast time of 0 gives a dash, which avoids a meaningless quotient.
                const auto ratio = [f](double other)
                {
                    return std::isnan(other) || std::isnan(f) || f <= 0 ? std::string("-")
                                                                        : Format("%.1f", other / f);
                };
                // Peak memory belongs to the whole child, so it is printed on the stage's first
                // row and left blank on the others.
                const std::string refMB = p == 0 && runs.reference.ran
                                              ? Format("%.1f", runs.reference.peakKB / 1024.0)
                                              : std::string(p == 0 ? "not run" : "");
                const std::string fastMB =
                    p == 0 ? Format("%.1f", runs.fast.peakKB / 1024.0) : std::string();
                std::printf("| %-6s | %-11s | %-11s | %9s | %7s | %7s | %8s | %11s | %7s | %8s |\n",
                            p == 0 ? survey.name.c_str() : "",
                            p == 0 ? StageName(stage).c_str() : "", parts[p].c_str(),
                            Seconds(r).c_str(), Seconds(l).c_str(), Seconds(f).c_str(),
                            ratio(r).c_str(), ratio(l).c_str(), refMB.c_str(), fastMB.c_str());
            }
            if (!runs.fast.ok || (runs.reference.ran && !runs.reference.ok) ||
                (runs.landed.ran && !runs.landed.ok))
            {
                std::printf("|        | FAILED: a child process did not finish its stage\n");
            }
            std::fflush(stdout);
            // Moves the result arrays instead of copying them; `runs` must not be read after this.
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
        if (runs.stage == Stage::Normal)
        {
            // The engine's J'WJ against the baseline kernel and, when asked, the plain loop.
            const double landed = runs.fast.results.One("normal.landed.differ");
            const double plain = runs.fast.results.One("normal.plain.differ");
            // A NaN for the plain loop means it was not asked for and is accepted. A NaN for the
            // baseline is not equal to 0 and fails, because that comparison belongs to every run
            // of the stage.
            bool pass = runs.fast.ok && landed == 0 && (std::isnan(plain) || plain == 0);
            line += "J'WJ, diagonal, gradient against the baseline kernel: " +
                    (landed == 0 ? std::string("=") : Format("%.0f entries differ", landed)) +
                    "; J'WJ against the plain triple loop: " +
                    (std::isnan(plain) ? std::string("not run (--check-normal)")
                     : plain == 0      ? std::string("=")
                                       : Format("%.0f entries differ", plain)) +
                    "; ";
            std::printf("%s%s\n", line.c_str(), pass ? "pass" : "FAIL");
            equal = equal && pass;
            continue;
        }
        if (runs.landed.ran)
        {
            // No tolerance here: both runs use the fast path and differ in the kernel, so the
            // matrix and the model after it must agree bit for bit.
            const bool same =
                runs.landed.ok &&
                SameBits(runs.landed.results.Of("normal"), runs.fast.results.Of("normal")) &&
                SameBits(runs.landed.results.Of("parameters"), runs.fast.results.Of("parameters"));
            std::printf("%sbaseline J'WJ kernel: J'WJ and model %s\n", line.c_str(),
                        same ? "= (pass)" : "differ (FAIL)");
            equal = equal && same;
        }
        if (!runs.reference.ran)
        {
            std::printf("%snot measured: the reference path was not run\n", line.c_str());
            continue;
        }
        // Starts from both children having succeeded, so that a crash cannot pass through
        // comparisons that happen to agree.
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
        // Points into `all`, which no longer grows at this stage; adding runs later could move the
        // elements and leave the pointer dangling.
        const Runs* found = nullptr;
        for (const Runs& runs : all)
        {
            if (runs.survey->name == name && runs.stage == Stage::Inversion)
            {
                found = &runs;
            }
        }
        // Prints one target line and leaves early when the run cannot be judged by it. Only the
        // last lines of the lambda touch the flag.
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
            // The two-thread target asks for exactly two available processors, as in a pinned run,
            // while the eight-thread target also accepts a machine with more.
            if (threads != needThreads || (needThreads == 2 && cores != 2))
            {
                std::printf("not measured in this run (%d threads on %d cores)\n", threads, cores);
                return;
            }
            // With 12 s on the reference path and 3 s on the fast one this is 4.0, enough for the
            // target of 3 on two threads but not for the 10 on eight.
            const double speedUp = found->reference.results.One("time.inversion") /
                                   found->fast.results.One("time.inversion");
            const bool pass = speedUp >= target;
            fastEnough = fastEnough && pass;
            std::printf("%.1fx, needs %.0fx: %s (iterations %g)\n", speedUp, target,
                        pass ? "pass" : "FAIL", found->fast.results.One("iterations"));
        };
        // The thread count is fixed for a run, so at most one of these two rows can be measured in
        // it.
        row("2 threads pinned to 2 cores", 2, 2, 3);
        row("8 threads, 8 cores available", 8, 8, 10);
    }

    // Check 5: peak memory.
    // The fast path's worker threads each keep a stack and a scratch block: measured on a quiet
    // 8-core machine they add 1 to 2 MiB at the short lines (DD and WS at 48 and 96), where the
    // matrices themselves are a few MiB. The check allows that fixed margin, not a share.
    constexpr long kThreadMarginKB = 4 * 1024;
    std::printf("\nCheck 5, peak resident memory (fast no more than reference + %ld MiB for the "
                "worker threads)\n",
                kThreadMarginKB / 1024);
    bool lean = true;
    for (const Runs& runs : all)
    {
        std::printf("| %s | %s | ", runs.survey->name.c_str(), StageName(runs.stage).c_str());
        if (!runs.reference.ran)
        {
            std::printf("not measured: the reference path was not run\n");
            continue;
        }
        // Both sides are in KiB: a reference peak of 10000 allows the fast path 10000 + 4096 =
        // 14096. Stage "normal" has no reference run and so never gets here.
        const bool pass = runs.fast.peakKB <= runs.reference.peakKB + kThreadMarginKB;
        lean = lean && pass;
        std::printf("reference %ld KiB, fast %ld KiB: %s\n", runs.reference.peakKB,
                    runs.fast.peakKB, pass ? "pass" : "FAIL");
    }

    // Check 7: the J'WJ kernel against the baseline, both timed in one child.
    std::printf("\nCheck 7, J'WJ (baseline kernel time / engine kernel time, one process; "
                "multiply-adds P^2 D / 2 per second of the engine's kernel)\n");
    bool normalFast = true;
    for (const Runs& runs : all)
    {
        if (runs.stage != Stage::Normal || !runs.fast.ok)
        {
            continue;
        }
        const double landed = runs.fast.results.One("time.normal.landed");
        const double now = runs.fast.results.One("time.normal");
        const double blocks = runs.fast.results.One("blocks");
        // The matrix is symmetric, so the work is counted for one triangle with its diagonal: 100
        // blocks and 200 data give 100 x 101 / 2 x 200 = 1,010,000 multiply-adds.
        const double terms = blocks * (blocks + 1) / 2 * runs.fast.results.One("data");
        std::printf("| %s | baseline %s s, engine %s s: %.1fx, %.1f G/s | ",
                    runs.survey->name.c_str(), Seconds(landed).c_str(), Seconds(now).c_str(),
                    landed / now, terms / now / 1e9);
        // Other surveys show their ratio for information; only this one is held to a target.
        if (runs.survey->name != "DD 480")
        {
            std::printf("no target\n");
            continue;
        }
        // Zero stands for a thread and processor pair that has no target, which the test below
        // reports as not measured.
        double target = 0;
        if (threads == 8 && cores >= 8)
        {
            target = 3;
        }
        else if (threads == 2 && cores == 2)
        {
            target = 2.5;
        }
        if (target == 0)
        {
            std::printf("not measured in this run (%d threads on %d cores)\n", threads, cores);
            continue;
        }
        const bool pass = landed / now >= target;
        normalFast = normalFast && pass;
        std::printf("needs %.1fx: %s\n", target, pass ? "pass" : "FAIL");
    }

    // Check 8: long lines on 8 threads, and the peak memory of the longest.
    std::printf("\nCheck 8, long lines (8 threads) and peak memory at DD 480\n");
    bool longFast = true;
    for (const Runs& runs : all)
    {
        const bool iteration480 = runs.survey->name == "DD 480" && runs.stage == Stage::Iteration;
        const bool inversion96 = runs.survey->name == "DD 96" && runs.stage == Stage::Inversion;
        // The memory limit applies whatever the thread count, unlike the time limits below. Stage
        // "normal" is left out, since its child also runs the baseline kernel and its peak is not
        // that of the engine alone.
        if (runs.survey->name == "DD 480" && runs.fast.ok && runs.stage != Stage::Normal)
        {
            const double mib = runs.fast.peakKB / 1024.0;
            // 1.4 x 1024 is 1433.6 MiB, printed rounded as 1434.
            const bool pass = mib <= 1.4 * 1024;
            longFast = longFast && pass;
            std::printf("| DD 480 | %s | peak %.0f MiB, at most 1434 MiB: %s\n",
                        StageName(runs.stage).c_str(), mib, pass ? "pass" : "FAIL");
        }
        if (!iteration480 && !inversion96)
        {
            continue;
        }
        // The DD 96 inversion is short enough that the vector width shows: 0.6 s where the
        // processor has AVX-512, 0.7 s where it has only AVX2 (measured 0.61 to 0.63 s on a
        // quiet 8-core processor without AVX-512).
        const double limit = iteration480 ? 10 : (HasAvx512() ? 0.6 : 0.7);
        const char* part = iteration480 ? "iteration" : "inversion";
        double seconds = runs.fast.results.One("time.inversion");
        if (iteration480)
        {
            // An iteration is timed in parts, so its total is their sum. If one part is NaN the
            // sum is NaN too, and the comparison with the limit fails instead of passing on an
            // incomplete total.
            seconds = 0;
            for (const char* name : {"time.jacobian", "time.normal", "time.occam", "time.update"})
            {
                seconds += runs.fast.results.One(name);
            }
        }
        std::printf("| %s | %s | ", runs.survey->name.c_str(), part);
        // The limits hold for exactly eight threads on at least eight processors; in other runs
        // the time is printed without a verdict.
        if (threads != 8 || cores < 8)
        {
            std::printf("%s s, not measured against %.1f s in this run (%d threads on %d cores)\n",
                        Seconds(seconds).c_str(), limit, threads, cores);
            continue;
        }
        const bool pass = runs.fast.ok && seconds <= limit;
        longFast = longFast && pass;
        std::printf("%s s, at most %.1f s: %s\n", Seconds(seconds).c_str(), limit,
                    pass ? "pass" : "FAIL");
    }

    std::printf("\nSummary: mesh %s; equality %s; speed %s; memory %s; J'WJ %s; long lines %s\n",
                meshesMatch ? "pass" : "FAIL", equal ? "pass" : "FAIL",
                fastEnough ? "pass (where measured)" : "FAIL", lean ? "pass" : "FAIL",
                normalFast ? "pass (where measured)" : "FAIL",
                longFast ? "pass (where measured)" : "FAIL");
    // The flags of checks that were not measured are still true here, which is why the summary
    // says "where measured".
    return meshesMatch && equal && fastEnough && lean && normalFast && longFast ? 0 : 1;
}

} // namespace
} // namespace resivo::bench

int main(int argc, char** argv)
{
    using namespace resivo;
    using namespace resivo::bench;
    std::vector<std::string> args(argv + 1, argv + argc);
    // Child mode is recognised only in first place and is meant for RunChild; a --child further
    // along falls through to the usage text.
    if (!args.empty() && args[0] == "--child")
    {
        Stage stage{};
        // The size is tested first, so args[2] is read only if it exists. The six are the switch,
        // control file, stage, path, threads and result file.
        if (args.size() < 6 || !StageOfName(args[2], stage))
        {
            std::fprintf(stderr, "usage: --child CTL STAGE reference|fast|landed THREADS OUT "
                                 "[--check-normal] [--repeat=N]\n");
            return 2;
        }
        EngineOptions options;
        // Any word but "reference" selects the fast path, which is how "landed" gets there; the
        // flag below then picks its kernel.
        options.path = args[3] == "reference" ? EnginePath::Reference : EnginePath::Fast;
        options.threads = std::atoi(args[4].c_str());
        StageOptions extra;
        extra.landed = args[3] == "landed";
        for (std::size_t i = 6; i < args.size(); ++i)
        {
            if (args[i] == "--check-normal")
            {
                extra.checkNormal = true;
            }
            else if (args[i].starts_with("--repeat="))
            {
                // Skips the 9 characters of "--repeat=", so "--repeat=3" reads as 3.
                extra.repeats = std::atoi(args[i].c_str() + 9);
            }
        }
        // The returned value becomes the exit status, and RunChild accepts the run only if it is
        // 0.
        return RunStage(args[1], stage, options, extra, args[5]);
    }

    Settings settings;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        // An option that needs a value but stands last matches none of the branches and ends in
        // the usage text, so args[++i] stays inside the list.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--threads" && hasValue)
        {
            // Text that is not a number reads as 0, which Main takes as every available processor.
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
        else if (args[i] == "--fast-only")
        {
            settings.fastOnly = true;
        }
        else if (args[i] == "--landed")
        {
            settings.landed = true;
        }
        else if (args[i] == "--check-normal")
        {
            settings.checkNormal = true;
        }
        else if (args[i] == "--repeat" && hasValue)
        {
            settings.repeats = std::max(1, std::atoi(args[++i].c_str()));
        }
        else if (args[i] == "--surveys" && hasValue)
        {
            settings.surveys = SplitList(args[++i]);
            // Names are checked here, before any work starts, since a misspelt one would otherwise
            // just select nothing. The match is exact, including the space in "DD 480".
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
                // Adds to the list, so a second --stages extends the first, whereas a second
                // --surveys replaces the earlier one.
                settings.stages.push_back(stage);
            }
        }
        else
        {
            std::fprintf(
                stderr,
                "usage: %s [--threads N] [--out FOLDER] [--reference-192] [--fast-only] "
                "[--landed] [--check-normal] [--repeat N] [--surveys LIST] [--stages LIST]\n",
                argv[0]);
            return 2;
        }
    }
    // File system errors and a survey without data arrive here as exceptions. They exit with 2, so
    // a caller can tell a benchmark that broke off from one that finished with a failed check,
    // which gives 1.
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
