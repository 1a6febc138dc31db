// The table of whole inversions that a change to the engine's defaults or stopping rules is
// judged by: every real line of the shared samples (opened as a user opens it, with and
// without its pseudosection drawn first), the truth cases and families of synthetic bodies
// over several noise draws, each inverted with the control file the window writes with its
// defaults. One row per run: apparent and model ranges, the share of cells beyond ten times
// the apparent range, the fit of each stage, the iterations and the time. With --loop each
// run goes on through the control file's ten iterations without the engine's own end, and
// the row gives the best fit of an iteration whose model stays within ten times the data.
#include "../../tests/inversion/RealLines.h"
#include "../../tests/inversion/RunWatch.h"
#include "../../tests/inversion/SyntheticLines.h"

#include "engine/Forward.h"
#include "engine/Inversione2D.h"
#include "engine/RunState.h"
#include "engine/StageFit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

// What the command line chose. An empty filter keeps every case, and draws counts the noise draws
// of each synthetic family, not of the truth cases.
struct Options
{
    std::string filter;
    bool loop = false;
    bool noPseudo = false;
    int draws = 6;
    bool verbose = false;
    bool full = false;
};

/// One case: how its data set is made, and the panel edits before OK.
struct Case
{
    std::string name;
    // Fills the harness's data set and returns an empty string, or the reason it could not, which
    // Run prints as the case's row.
    std::function<std::string(WriterHarness&)> make;
    std::function<void(PanelControls&)> edit;
};

// Formats a value for the table with fewer decimals as it grows: 0.05 gives "0.05", 12.34 gives
// "12.3" and 1234.6 gives "1235". From 1e5 up and below 0.01 two significant digits are kept, so
// 150000 gives "1.5e+05". Zero is taken first, as it would otherwise fall into that small range.
std::string Number(double v)
{
    char text[32];
    if (v == 0)
    {
        return "0";
    }
    const double a = std::abs(v);
    if (a >= 1e5 || a < 1e-2)
    {
        std::snprintf(text, sizeof text, "%.2g", v);
    }
    else if (a >= 100)
    {
        std::snprintf(text, sizeof text, "%.0f", v);
    }
    else if (a >= 10)
    {
        std::snprintf(text, sizeof text, "%.1f", v);
    }
    else
    {
        std::snprintf(text, sizeof text, "%.2f", v);
    }
    return text;
}

// Takes one case from data set to table row: make the data, write the control file through the
// window's writer, invert it, then read the fits and ranges. Each step that fails prints a short
// row with its reason and returns, so one bad case does not stop the table.
void Run(const Case& c, const Options& o)
{
    WriterHarness h;
    const std::string made = c.make(h);
    if (!made.empty())
    {
        std::printf("| %s | %s |\n", c.name.c_str(), made.c_str());
        return;
    }
    // The apparent range is taken before the run because both the watch and FinalRange measure the
    // model against it.
    const auto [low, high] = ApparentRange(h.ds);
    TempFolder folder;
    // Folder and root together must lead to the line.CTL that the engine is given below; change
    // them together.
    h.ds.CartellaDati = folder.Path().string() + "/";
    h.ds.RadiceFile = "line";
    h.ConfirmWith(c.edit);
    h.writer.CreaCtlArray();
    if (!h.writer.Written())
    {
        std::printf("| %s | no control file |\n", c.name.c_str());
        return;
    }
    Inversione2D engine;
    EngineOptions options;
    options.plainLoop = o.loop;
    engine.SetEngineOptions(options);
    RunWatch watch(engine, low, high);
    engine.SetEvents(&watch);
    engine.Full(o.full);
    engine.CTLfile((folder.Path() / "line.CTL").string());
    engine.IMAfile((folder.Path() / "line.IMA").string());
    engine.ECHfile((folder.Path() / "line.ECH").string());
    // The clock covers the engine's run alone, not the making of the data or the writing of the
    // control file.
    const auto start = std::chrono::steady_clock::now();
    engine.Modeling2D();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The watch is declared after the engine and so is destroyed first; detaching it keeps the
    // engine from holding a pointer to a dead object.
    engine.SetEvents(nullptr);
    // The check for empty fits also guards fits[0], which the row reads without a further test.
    if (!watch.Failure.empty() || engine.Fits().empty())
    {
        std::printf("| %s | failed: %s |\n", c.name.c_str(), watch.Failure.c_str());
        return;
    }
    const RunState& s = engine.State();
    const ModelRange model = FinalRange(s, low, high);
    std::string ip = "";
    if (s.IterazioniIP > 0 && s.Caricabilita.Size() > 0)
    {
        // The limits start reversed and far out, so the first cell sets both. Cells are numbered
        // from 1 to NumCelle.
        double lo = 1e300;
        double hi = -1e300;
        for (std::int32_t cell = 1; cell <= s.NumCelle; ++cell)
        {
            lo = std::min(lo, 100 * s.Caricabilita(cell));
            hi = std::max(hi, 100 * s.Caricabilita(cell));
        }
        ip = Number(lo) + "–" + Number(hi);
    }
    const std::vector<StageFit>& fits = engine.Fits();
    std::string best = "";
    if (o.loop)
    {
        // An iteration number of 0 means that no iteration kept its model within ten times the
        // data.
        const auto [bestChi, at] = watch.BestWithinTenTimes();
        best = at > 0 ? Number(bestChi) + " (it. " + std::to_string(at) + ")" : "none";
    }
    // The first fit is the resistivity's; a second exists only when the run also fitted IP, and
    // the column stays blank without it.
    std::string ipFit = fits.size() > 1 ? Number(fits[1].PerDatum()) : "";
    const std::string ipIterations =
        watch.IPBegun > 0 ? " +" + std::to_string(watch.IPBegun) + " IP" : "";
    // The 14 fields must keep the order of the heading printed in main. The iterations column
    // reads begun/fitted, then the IP count: 5 begun, 4 fitted and 3 of IP give "5/4 +3 IP".
    std::printf(
        "| %s | %d | %d | %s | %s–%s | %s–%s | %.1f | %s | %s | %d/%zu%s | %s | %s | %.1f | "
        "%s |\n",
        c.name.c_str(), s.NumDati, h.ds.TipoAcquisizione,
        Number(h.ds.ProfonditaEsplorazione).c_str(), Number(low).c_str(), Number(high).c_str(),
        Number(model.least).c_str(), Number(model.greatest).c_str(), model.beyond,
        Number(fits[0].PerDatum()).c_str(), ipFit.c_str(), watch.RhoBegun, watch.Fits.size(),
        ipIterations.c_str(), ip.c_str(), best.c_str(), seconds, FitText(fits).c_str());
    if (o.verbose)
    {
        for (std::size_t k = 0; k < watch.Fits.size(); ++k)
        {
            // Ranges is read with the index of Fits, so the watch must record one range for each
            // fit.
            const ModelRange& r = watch.Ranges[k];
            std::printf("    it %zu: chi2/N %s, %s–%s, beyond %.1f %%\n", k + 1,
                        Number(watch.Fits[k]).c_str(), Number(r.least).c_str(),
                        Number(r.greatest).c_str(), r.beyond);
        }
        for (std::size_t k = 0; k < watch.IPMisfits.size(); ++k)
        {
            std::printf("    IP it %zu: chi2 %s\n", k + 1, Number(watch.IPMisfits[k]).c_str());
        }
    }
    // Pushes the row out at once, so a table sent to a file or pipe keeps its finished rows while
    // a long run goes on.
    std::fflush(stdout);
}

// Lists the cases without making any data: each holds a function that Run calls later. The lambdas
// therefore capture loop variables by value, since the loops have ended by then.
std::vector<Case> Cases(const Options& o)
{
    std::vector<Case> cases;
    if (!SamplesFolder().empty())
    {
        for (const RealLine& line : RealLines())
        {
            // Each real line comes twice, first with its pseudosection drawn, then without;
            // --no-pseudo drops the first.
            for (int pseudo = 1; pseudo >= 0; --pseudo)
            {
                if (pseudo == 1 && o.noPseudo)
                {
                    continue;
                }
                cases.push_back({std::string(line.name) + (pseudo == 1 ? "" : " (no PS)"),
                                 [line, pseudo](WriterHarness& h)
                                 { return OpenRealLine(h, line, pseudo == 1); },
                                 {}});
            }
        }
    }
    // Builds a panel edit that sets the error text. It keeps only the pointer, so it must be given
    // text that outlives the cases, such as a literal.
    const auto err = [](const char* e) { return [e](PanelControls& c) { c.ErrCTxt = e; }; };
    cases.push_back(
        {"truth block",
         [](WriterHarness& h)
         { return SyntheticLine(h, {Valued(kBlock, 20)}, {Valued(kBlock, 0.5)}, 0.02, 0.5); },
         err("0.02")});
    const ModelRectangle deeper{0.5, 205, 235, 15, 25};
    for (float floor : {1.0f, 0.7f})
    {
        // The floor enters the name through Number, so the cases end in "floor 1.00" and "floor
        // 0.70", which is what --filter has to match.
        cases.push_back({std::string("truth two bodies, floor ") + Number(floor),
                         [deeper, floor](WriterHarness& h)
                         {
                             h.settings.DefaultInversione.ErrIPFloor = floor;
                             return SyntheticLine(h, {Valued(kBlock, 20)},
                                                  {Valued(kBlock, 0.5), deeper}, 0.02, 0.7);
                         },
                         err("0.02")});
    }
    cases.push_back({"truth sample",
                     [](WriterHarness& h)
                     {
                         h.ds.FileDati = std::string(RESIVO_EXAMPLES) + "/two-layer-line_m.bin";
                         ScriptedPrompts prompts;
                         // The answer is queued before LeggiFile, which is handed these prompts.
                         prompts.AnswerInput("2");
                         const LoadResult result = LeggiFile(h.ds, prompts);
                         if (result.Status != LoadStatus::Loaded)
                         {
                             return "not loaded: " + result.Reason;
                         }
                         FattoriProfondita tables;
                         ImpostaValoriArray(tables);
                         AnalisiFile(h.ds, tables);
                         CreaDatiPseudoSezione(h.ds, true);
                         return std::string();
                     },
                     {}});
    struct Family
    {
        const char* name;
        double value;
    };
    // The factors in the names are relative to 100: 1000 is ten times more, 5 twenty times less.
    for (const Family& f :
         {Family{"resistor 2x", 200}, Family{"resistor 10x", 1000}, Family{"resistor 100x", 10000},
          Family{"conductor 20x", 5}, Family{"conductor 100x", 1}})
    {
        for (int draw = 1; draw <= o.draws; ++draw)
        {
            cases.push_back({std::string(f.name) + " #" + std::to_string(draw),
                             [f, draw](WriterHarness& h)
                             {
                                 // The first draw uses kTruthSeed itself and each later one adds
                                 // 7919, so draw 3 adds 15838. Draws of the same number share a
                                 // seed across the families, which lets their rows be compared.
                                 return SyntheticLine(h, {Valued(kBlock, f.value)}, {}, 0.01, 0,
                                                      kTruthSeed + 7919u * (draw - 1));
                             },
                             err("0.01")});
        }
    }
    return cases;
}

} // namespace
} // namespace resivo::test

int main(int argc, char** argv)
{
    using namespace resivo::test;
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--loop")
        {
            o.loop = true;
        }
        else if (a == "--no-pseudo")
        {
            o.noPseudo = true;
        }
        else if (a == "--full")
        {
            o.full = true;
        }
        else if (a == "--verbose")
        {
            o.verbose = true;
        }
        else if (a == "--draws" && i + 1 < argc)
        {
            // Text that is not a number gives 0, and with 0 draws the family cases are left out.
            o.draws = std::atoi(argv[++i]);
        }
        else if (a == "--filter" && i + 1 < argc)
        {
            o.filter = argv[++i];
        }
        else
        {
            std::fprintf(stderr,
                         "usage: %s [--loop] [--no-pseudo] [--draws N] [--filter TEXT] "
                         "[--verbose]\n",
                         argv[0]);
            return 2;
        }
    }
    std::printf("| case | N | spread | depth [m] | apparent | model | %% beyond 10x | Rho chi2/N | "
                "IP chi2/N | iterations | IP model [mV/V] | best within 10x | s | end words |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Case& c : Cases(o))
    {
        // The filter is a case-sensitive part of the name; cases it rejects cost nothing, as their
        // data are made only in Run.
        if (o.filter.empty() || c.name.find(o.filter) != std::string::npos)
        {
            Run(c, o);
        }
    }
    // Failed cases show in their rows, not in the exit status; only a bad command line returns 2.
    return 0;
}
