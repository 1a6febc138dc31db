// Every file reader run on mutated, cut and hostile inputs, as the program runs it: through
// its own load boundary, then, when it loaded, the analysis the window runs next. A crash, a
// sanitizer report, an exception escaping the boundary or a case that takes seconds fails the
// test; a refusal must name the file. The cases come from a fixed-seed generator, so every run
// is the same; RESIVO_FUZZ_CASES raises the number of variants per seed for a longer run.

#include "Mutator.h"

#include "batch/BatchList.h"
#include "common/Error.h"
#include "dataset/AnalisiFile.h"
#include "dataset/CaricaGPS.h"
#include "dataset/FakeEditWindow.h"
#include "dataset/Topografia.h"
#include "engine/ControlFile.h"
#include "engine/Mesh.h"
#include "engine/RunState.h"
#include "export/ProjectFile.h"
#include "import/AppendFile.h"
#include "import/FileURF.h"
#include "import/FormatRecognition.h"
#include "import/LoadFile.h"
#include "import/ReaderClassLoading.h"
#include "inversion/Background.h"
#include "inversion/ControlFileReader.h"
#include "inversion/Results.h"
#include "marine/GpsFiles.h"
#include "marine/MarineReaders.h"
#include "marine/MarineScene.h"
#include "marine/MarineState.h"
#include "platform/FileDialog.h"
#include "platform/RecordingPicture.h"
#include "plot/ScalaColori.h"
#include "shell/ColourStrips.h"
#include "shell/Configurazione.h"
#include "shell/FattoriProfondita.h"
#include "shell/SharedSettings.h"
#include "support/Samples.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;
using fuzz::FuzzCase;

// A case slower than this is a hang: the inputs are at most a few tens of kilobytes.
constexpr double kHangSeconds = 5.0;
// By default each seed of the project is cut at every length up to this (longer ones at this
// many lengths) and varied this many times; each real instrument file is cut and varied less,
// and the largest are left out, so that the whole run stays within seconds under the
// sanitizers. RESIVO_FUZZ_CASES sets the variants per seed for a longer run.
constexpr std::size_t kEveryPrefixUpTo = 64;
constexpr int kMutantsPerSeed = 10;
constexpr std::size_t kSamplePrefixes = 8;
constexpr int kMutantsPerSample = 4;
constexpr std::uintmax_t kLargestSample = 32 * 1024;

int MutantsPerSeed()
{
    const char* text = std::getenv("RESIVO_FUZZ_CASES");
    return text == nullptr ? kMutantsPerSeed : std::max(1, std::atoi(text));
}

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const FattoriProfondita& Factors()
{
    static const FattoriProfondita factors = []
    {
        FattoriProfondita f;
        ImpostaValoriArray(f);
        return f;
    }();
    return factors;
}

void QueueAnswers(ScriptedPrompts& prompts, const std::vector<std::string>& answers)
{
    for (const std::string& answer : answers)
    {
        prompts.AnswerInput(answer);
    }
}

// The data-set window's first activation: the loader chosen by extension or instrument type,
// then the analysis. Returns the refusal text.
std::string FirstActivation(const std::string& path, ScriptedPrompts& prompts,
                            std::string_view tipoStrumento)
{
    DataSet ds(0);
    ds.FileDati = path;
    ds.CartellaDati = fs::path(path).parent_path().string() + "/";
    ds.RadiceFile = fs::path(path).stem().string();
    ds.EstensioneDati = fs::path(path).extension().string().substr(1);
    const LoadResult result = CaricaFileDati(ds, tipoStrumento, prompts);
    if (result.Status == LoadStatus::Loaded)
    {
        (void)AnalisiFile(ds, Factors());
    }
    return result.Status == LoadStatus::Failed ? ds.InfoSBPanel1 : std::string();
}

std::string ReadByExtension(const std::string& path, ScriptedPrompts& prompts)
{
    return FirstActivation(path, prompts, "");
}

std::string ReadAsMae(const std::string& path, ScriptedPrompts& prompts)
{
    return FirstActivation(path, prompts, "MAE");
}

std::string ReadAsPasi(const std::string& path, ScriptedPrompts& prompts)
{
    return FirstActivation(path, prompts, "PASI");
}

// The Sting pair: the command file read with the measurement file beside it, one of the two
// being the case and the other the seed of the other harness.
std::string StingCommand(const std::string& path, ScriptedPrompts& prompts)
{
    fs::path stg = path;
    fs::copy_file(fs::path(RESIVO_FUZZ_CORPUS) / "sting_stg" / "survey.stg",
                  stg.replace_extension("stg"), fs::copy_options::overwrite_existing);
    return ReadByExtension(path, prompts);
}

std::string StingMeasurements(const std::string& path, ScriptedPrompts& prompts)
{
    fs::path cmd = path;
    cmd.replace_extension("cmd");
    fs::copy_file(fs::path(RESIVO_FUZZ_CORPUS) / "sting_pair" / "survey.cmd", cmd,
                  fs::copy_options::overwrite_existing);
    const std::string shown = ReadByExtension(cmd.string(), prompts);
    // The refusal names the measurement file or the command file.
    return shown.find(path) == std::string::npos ? std::string() : shown;
}

// A data set holding the small Syscal fixture, analysed, as a window before an append.
const DataSet& LoadedWindow()
{
    static const DataSet loaded = []
    {
        DataSet ds(0);
        ds.FileDati = test::FixturePath("syscal-bin/fixture_pro_m.bin").string();
        ScriptedPrompts prompts;
        EXPECT_EQ(LeggiFile(ds, prompts).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
        (void)AnalisiFile(ds, Factors());
        return ds;
    }();
    return loaded;
}

std::string Append(const std::string& path, ScriptedPrompts& prompts)
{
    DataSet ds = LoadedWindow();
    ScriptedFileDialog files;
    files.Choose({path});
    SaveOpen dialog(files);
    const LoadResult result = AppendiNuovoFileDati(ds, dialog, prompts);
    if (result.Status == LoadStatus::Loaded)
    {
        (void)AnalisiFile(ds, Factors());
    }
    return result.Status == LoadStatus::Failed ? ds.InfoSBPanel1 : std::string();
}

template <class Reader> std::string ReadTable(const std::string& path, ScriptedPrompts&)
{
    Reader reader;
    reader.SetFileName(path);
    TabellaQuadripoli quadripoli;
    TabellaValori valori;
    PosizioniElettrodi posizioni;
    try
    {
        reader.ReadFile(quadripoli, valori, posizioni);
    }
    catch (const RuntimeError& e)
    {
        return e.FileName().empty() ? path + ": " + e.what() : e.what();
    }
    ReaderTables tables;
    tables.Quadripoli = std::move(quadripoli);
    tables.Valori = std::move(valori);
    tables.Nquadrupoles = reader.Nquadrupoles();
    tables.EleMin = reader.EleMin();
    tables.EleMax = reader.EleMax();
    tables.AVGstep = reader.AVGstep();
    DataSet ds(0);
    ds.FileDati = path;
    if (CaricaTabelleLettore(ds, tables, {}, false, true).Status == LoadStatus::Loaded)
    {
        (void)AnalisiFile(ds, Factors());
        return {};
    }
    return ds.InfoSBPanel1;
}

std::string DelimitedTable(const std::string& path, ScriptedPrompts&)
{
    LoadFile table;
    table.SetFile(path);
    table.SetNHeaderLines(1);
    try
    {
        table.ReadFile();
    }
    catch (const RuntimeError& e)
    {
        return e.what();
    }
    return {};
}

// The engine reads the control file and builds its mesh; the run reports a failure naming
// the file, so a typed error is the reader's refusal.
std::string EngineControlFile(const std::string& path, ScriptedPrompts&)
{
    RunState s;
    try
    {
        LeggiCTL(s, path);
        if (s.ParolaErrore == 0)
        {
            CreaMaglia(s);
        }
    }
    catch (const RuntimeError& e)
    {
        return e.what();
    }
    return {};
}

std::string ControlFileDataSet(const std::string& path, ScriptedPrompts& prompts)
{
    const std::string shown = ReadByExtension(path, prompts);
    // The window's memory estimate reads the same control file by its fixed lines.
    DataSet ds(0);
    ds.CartellaDati = fs::path(path).parent_path().string() + "/";
    ds.RadiceFile = fs::path(path).stem().string();
    (void)PassOver([&] { ControlloMemoria(ds); });
    return shown;
}

std::string BackgroundPoints(const std::string& path, ScriptedPrompts&)
{
    DataSet ds(0);
    (void)CaricaBkgEvs(ds, path);
    return {};
}

std::string Configuration(const std::string& path, ScriptedPrompts&)
{
    const std::string text = Bytes(path);
    SharedSettings settings;
    ColourStrips strips = BuiltInStrips();
    ReadConfigurationText(text, settings, strips);
    (void)ParseColourList(text);
    ColourStrip strip = BuiltInStrip(1);
    RecordingPicture surface(256, 24);
    LoadColourFile(strip, path, surface);
    return {};
}

class FuzzResultsWindow : public ResultsWindow
{
public:
    DataSet& Data() override { return ds; }
    bool InterruttoreLog() const override { return true; }
    Prompts& Ask() override { return *prompts; }
    UniformRandom& Random() override { return random; }
    SaveOpen& DialogoFile() override { return dialog; }
    void SetAStBarPanel(int, const std::string&) override {}
    void SetAStBarInset(int, bool) override {}
    void SetInfoSBPanel1(const std::string&) override {}
    void DisegnaSezione() override {}
    void FrameNonVisibili(std::int32_t) override {}
    void ImpostaFinestreGrafiche() override {}
    void ScaricaCaricaFrame(long) override {}

    DataSet ds{0};
    Prompts* prompts = nullptr;
    SeededRandom random{7};
    ScriptedFileDialog files;
    SaveOpen dialog{files};
};

// A result file over a window of five inversion node columns; its echo file (".ECH" beside
// it) is the other input when `echo` is set.
std::string ResultFile(const std::string& path, ScriptedPrompts& prompts, bool echo)
{
    FuzzResultsWindow w;
    w.prompts = &prompts;
    DataSet& ds = w.ds;
    ds = LoadedWindow();
    ds.NumNodiXInversione = 5;
    ds.ModFNX = 2;
    ds.ModTNX = 4;
    ds.ModTNZ = 3;
    ds.CartellaDati = fs::path(path).parent_path().string() + "/";
    ds.RadiceFile = "line";
    const std::string ima = ds.CartellaDati + "line.IMA";
    const std::string ech = ds.CartellaDati + "line.ECH";
    const fs::path seeds = fs::path(RESIVO_FUZZ_CORPUS) / "results";
    if (echo)
    {
        fs::copy_file(path, ech, fs::copy_options::overwrite_existing);
        fs::copy_file(seeds / "five_iterations.IMA", ima, fs::copy_options::overwrite_existing);
    }
    else
    {
        fs::copy_file(path, ima, fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(RESIVO_FUZZ_CORPUS) / "results_echo" / "line.ECH", ech,
                      fs::copy_options::overwrite_existing);
    }
    ds.FileIMARho = ds.FileIMAIP = ima;
    CaricaRisultati(w);
    std::int16_t last = -1;
    CaricaIterazione(w, last);
    for (std::int16_t n : {std::int16_t{1}, std::int16_t{20}})
    {
        CaricaRisultatoNuovo(w, n);
    }
    return {};
}

std::string Results(const std::string& path, ScriptedPrompts& prompts)
{
    return ResultFile(path, prompts, false);
}

std::string ResultsEcho(const std::string& path, ScriptedPrompts& prompts)
{
    return ResultFile(path, prompts, true);
}

// A window of eight electrodes 2 m apart, analysed, with the file chosen in its dialog.
struct LineWindow : test::FakeEditWindow
{
    LineWindow(const std::string& path, ScriptedPrompts& answers)
    {
        ds = LoadedWindow();
        RealAnalysis = true;
        files.Choose({path});
        prompts = answers;
    }
};

std::string Topography(const std::string& path, ScriptedPrompts& prompts)
{
    {
        LineWindow window(path, prompts);
        CaricaTopoGLinear(window);
    }
    LineWindow older(path, prompts);
    CaricaTopoG(older);
    return {};
}

std::string Gps(const std::string& path, ScriptedPrompts& prompts)
{
    LineWindow window(path, prompts);
    CaricaGPS(window);
    return window.infoSB.empty() || window.infoSB.back().rfind("Error Loading", 0) != 0
               ? std::string()
               : window.infoSB.back();
}

class SilentProjectWindow : public ProjectWindow
{
public:
    void CaricaRisultatoIMA(const std::string&) override {}
    void CaricaIterazione(std::int16_t&) override {}
    void DisegnaSezione() override {}
    void ProcessEvents() override {}
};

std::string Project(const std::string& path, ScriptedPrompts&)
{
    DataSet ds = LoadedWindow();
    std::array<ScalaColori, 6> scales;
    SilentProjectWindow window;
    CaricaFile_rsvx(path, ds, scales, window);
    return {};
}

std::string MarineData(const std::string& path, ScriptedPrompts& prompts)
{
    MarineState state(prompts);
    state.NomeFileDati = path;
    // The reason comes back to the multi-file read, which lists it beside the path.
    (void)LeggiFile(state, prompts);
    return {};
}

// The track readers, chosen by the file's ending as "Load External GPS file" chooses.
std::string MarineGps(const std::string& path, ScriptedPrompts& prompts)
{
    MarineState state(prompts);
    MarineScene scene;
    ScriptedFileDialog files;
    files.Choose({path});
    SaveOpen dialog(files);
    (void)LeggiGPSEsterno(state, dialog, prompts, scene);
    return {};
}

std::string BatchListFile(const std::string& path, ScriptedPrompts&)
{
    try
    {
        (void)ReadBatchList(path);
    }
    catch (const BatchListError& e)
    {
        return e.what();
    }
    return {};
}

/// One reader as a case runs it: the name of its seed folders under fuzz/corpus and
/// fuzz/regressions, the extension its cases are written with when the seed gives none,
/// the run (returns the text shown for a refusal, "" when it loaded or shows nothing), the
/// fixtures of tests/data it also starts from, and whether the shared samples are seeds.
struct Harness
{
    const char* Name;
    const char* Extension;
    std::string (*Run)(const std::string& path, ScriptedPrompts& prompts);
    std::vector<const char*> Fixtures;
    bool Samples = false;
};

const std::vector<Harness>& Harnesses()
{
    RegistraCaricatoreCTL();
    static const std::vector<Harness> harnesses = {
        {"recognition",
         "bin",
         ReadByExtension,
         {"syscal-bin/fixture_pro_m.bin", "syscal-bin/fixture_standard_m.bin"},
         true},
        {"ctl_dataset", "CTL", ControlFileDataSet, {"ctl/four_electrodes_letter_map_ip.ctl"}},
        {"engine_ctl",
         "CTL",
         EngineControlFile,
         {"ctl/four_electrodes_letter_map_ip.ctl", "ctl/halfspace_default_mesh.ctl"}},
        {"grm", "GRM", ReadByExtension, {"export/cells.GRM"}},
        {"sequence", "TXT", ReadByExtension, {}},
        {"mae", "mae", ReadAsMae, {}},
        {"pasi", "pasi", ReadAsPasi, {}},
        {"sting_pair", "cmd", StingCommand, {}},
        {"sting_stg", "stg", StingMeasurements, {}},
        {"urf", "urf", ReadTable<fileURF>, {}},
        {"strativ", "data", ReadTable<fileStrativ>, {}},
        {"table", "txt", DelimitedTable, {}},
        {"append", "bin", Append, {"syscal-bin/fixture_standard_m.bin"}},
        {"bkg_evs", "EVS", BackgroundPoints, {"export/electrodes_4x2.EVS"}},
        {"config", "cnf", Configuration, {}},
        {"results", "IMA", Results, {}},
        {"results_echo", "ECH", ResultsEcho, {}},
        {"topography", "txt", Topography, {}},
        {"gps", "txt", Gps, {}},
        {"project", "RSVX", Project, {"export/project.RSVX"}},
        {"marine", "bin", MarineData, {"marine-bin/no_position.bin", "marine-txt/three_data.txt"}},
        {"marine_gps",
         "txt",
         MarineGps,
         {"marine-gps/four_fixes_six_columns.txt", "marine-gps/three_fixes.csv",
          "marine-gps/three_positions.sav", "marine-gps/two_fixes_after_header.nav"}},
        {"batch_list", "lst", BatchListFile, {}},
    };
    return harnesses;
}

/// A seed: its bytes, the extension its cases are written with, and how many variants.
struct Seed
{
    std::string Bytes;
    std::string Extension;
    int Mutants = 0;
    std::size_t Prefixes = kEveryPrefixUpTo;
};

void AddFolder(std::vector<Seed>& seeds, const fs::path& folder, const Harness& h, int mutants)
{
    if (!fs::is_directory(folder))
    {
        return;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        if (entry.is_regular_file())
        {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        const std::string ext = file.extension().string();
        seeds.push_back({Bytes(file), ext.empty() ? h.Extension : ext.substr(1), mutants});
    }
}

std::vector<Seed> SeedsOf(const Harness& h)
{
    std::vector<Seed> seeds;
    const int mutants = MutantsPerSeed();
    // Inputs that no reader expects: nothing, one byte, a block of zeros and of 0xFF.
    for (const std::string& odd : {std::string(), std::string(1, '\n'), std::string(65536, '\0'),
                                   std::string(65536, '\xFF')})
    {
        seeds.push_back({odd, h.Extension, 0, 0});
    }
    AddFolder(seeds, fs::path(RESIVO_FUZZ_CORPUS) / h.Name, h, mutants);
    AddFolder(seeds, fs::path(RESIVO_FUZZ_REGRESSIONS) / h.Name, h, 0);
    for (const char* fixture : h.Fixtures)
    {
        const fs::path path = test::FixturePath(fixture);
        const std::string ext = path.extension().string();
        seeds.push_back({Bytes(path), ext.substr(1), mutants});
    }
    const fs::path samples = test::SamplesFolder();
    if (h.Samples && !samples.empty())
    {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(samples))
        {
            if (entry.is_regular_file() && entry.file_size() <= kLargestSample &&
                entry.path().filename() != "SOURCES.md")
            {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
        {
            const std::string ext = file.extension().string();
            seeds.push_back({Bytes(file), ext.empty() ? h.Extension : ext.substr(1),
                             kMutantsPerSample, kSamplePrefixes});
        }
    }
    return seeds;
}

void PrintTo(const Harness& h, std::ostream* out)
{
    *out << h.Name;
}

class ReaderFuzzTest : public ::testing::TestWithParam<Harness>
{
};

TEST_P(ReaderFuzzTest, EveryCaseEndsInALoadOrAMessageNamingTheFile)
{
    const Harness& h = GetParam();
    test::TempFolder folder("fuzz_" + std::string(h.Name));
    fuzz::FuzzRandom random(0x5EEDu);
    int cases = 0;
    double slowest = 0.0;
    const auto runCase = [&](const Seed& seed, const FuzzCase& c, const std::string& origin)
    {
        const std::string path = folder.Write("case." + seed.Extension, c.Bytes);
        ScriptedPrompts prompts;
        QueueAnswers(prompts, c.Answers);
        const auto start = std::chrono::steady_clock::now();
        const std::string shown = h.Run(path, prompts);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, seconds);
        ++cases;
        const bool named = shown.empty() || shown.find(path) != std::string::npos;
        EXPECT_TRUE(named) << origin << ": the refusal does not name the file: " << shown;
        EXPECT_LT(seconds, kHangSeconds) << origin << " took " << seconds << " s";
        if (!named || seconds >= kHangSeconds)
        {
            // Kept in the working folder, ready to be reduced into fuzz/regressions.
            fs::create_directories("fuzz_findings");
            std::ofstream(
                fs::path("fuzz_findings") /
                    (std::string(h.Name) + "-" + std::to_string(cases) + "." + seed.Extension),
                std::ios::binary)
                << c.Bytes;
        }
    };
    // A case that crashes stays behind in the folder as "case." & its extension.
    std::cout << h.Name << ": cases are written in " << folder.Path().string() << "\n";
    const std::vector<Seed> seeds = SeedsOf(h);
    for (std::size_t s = 0; s < seeds.size(); ++s)
    {
        const Seed& seed = seeds[s];
        const std::string origin = std::string(h.Name) + " seed " + std::to_string(s);
        runCase(seed, {seed.Bytes, {}}, origin);
        if (seed.Mutants == 0)
        {
            continue;
        }
        const std::vector<std::string> prefixes = fuzz::Prefixes(seed.Bytes, seed.Prefixes);
        for (std::size_t p = 0; p < prefixes.size(); ++p)
        {
            runCase(seed, {prefixes[p], {}},
                    origin + " cut at " + std::to_string(prefixes[p].size()));
        }
        const std::vector<FuzzCase> mutants = fuzz::Mutants(seed.Bytes, seed.Mutants, random);
        for (std::size_t m = 0; m < mutants.size(); ++m)
        {
            runCase(seed, mutants[m], origin + " variant " + std::to_string(m));
        }
    }
    RecordProperty("cases", cases);
    std::cout << h.Name << ": " << cases << " cases, slowest " << slowest << " s\n";
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderFuzzTest, ::testing::ValuesIn(Harnesses()),
                         [](const ::testing::TestParamInfo<Harness>& info)
                         { return std::string(info.param.Name); });

} // namespace
} // namespace resivo
