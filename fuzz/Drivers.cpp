/*
 * Feeds the program's file readers one input at a time and checks that a refusal names the file it
 * refuses. RunHarness finds a driver by name, splits the fuzzer's bytes into a header and a case,
 * writes the case to a scratch file and runs the driver's function on its path. That function
 * returns the text a user would see on refusal, or an empty string, and NamesTheCase judges it.
 * SeedsOf collects starting inputs for the same drivers from the corpus, the regressions, the
 * fixtures and an optional sample folder. The driver table, the loaded window, the depth factors
 * and the scratch folder are made once per process and shared by its cases.
 */
#include "Drivers.h"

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
#include "import/AmpReader.h"
#include "import/AppendFile.h"
#include "import/ElectreReader.h"
#include "import/ErsReader.h"
#include "import/FileURF.h"
#include "import/FormatRecognition.h"
#include "import/LoadFile.h"
#include "import/ReaderClassLoading.h"
#include "import/SuperStingReader.h"
#include "import/SyscalBinReader.h"
#include "import/SyscalKidReader.h"
#include "import/SyscalStandardReader.h"
#include "inversion/Background.h"
#include "inversion/ControlFileReader.h"
#include "inversion/EVSResults.h"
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
#include "view3d/Progetto3D.h"
#include "view3d/ViewerState.h"

#ifdef RESIVO_HAVE_FUZZED_DATA_PROVIDER
#include <fuzzer/FuzzedDataProvider.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace resivo::fuzz
{
namespace
{

namespace fs = std::filesystem;

// A copy into the case folder. libFuzzer's timer signal can interrupt the kernel's copy
// (EINTR), which is no fault of the reader: the copy is tried again.
void CopyCase(const fs::path& from, const fs::path& to)
{
    for (;;)
    {
        // The error code is new on each pass, so an interrupted attempt leaves nothing behind for
        // the next test.
        std::error_code error;
        // Overwriting is needed because the scratch folder is kept for the whole process: the copy
        // left by the previous case has the same name.
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
        if (!error)
        {
            return;
        }
        if (error != std::errc::interrupted)
        {
            throw fs::filesystem_error("cannot copy file", from, to, error);
        }
    }
}

// Paths are tied to the source tree, so fixtures and corpus are found from any working directory.
fs::path ProjectPath(const std::string& relative)
{
    return fs::path(RESIVO_SOURCE_DIR) / relative;
}

const FattoriProfondita& Factors()
{
    // Filled on the first call and constant afterwards, so the analyses of different cases share
    // one table and pay for it once.
    static const FattoriProfondita factors = []
    {
        FattoriProfondita f;
        ImpostaValoriArray(f);
        return f;
    }();
    return factors;
}

// A data set whose FileDati is `path`, as the window sets it before a load.
DataSet DataSetFor(const std::string& path)
{
    DataSet ds(0);
    ds.FileDati = path;
    // The trailing slash matters, since file names are appended directly to CartellaDati. For
    // /tmp/f/case.bin the folder is /tmp/f/, the root is case and the extension is bin.
    ds.CartellaDati = fs::path(path).parent_path().string() + "/";
    ds.RadiceFile = fs::path(path).stem().string();
    const std::string ext = fs::path(path).extension().string();
    // The extension is kept without its dot. The test for an empty one comes first because
    // substr(1) on an empty string throws std::out_of_range.
    ds.EstensioneDati = ext.empty() ? std::string() : ext.substr(1);
    return ds;
}

// After a load the window analyses the data set; a refusal is shown in InfoSBPanel1.
std::string Shown(DataSet& ds, const LoadResult& result)
{
    if (result.Status == LoadStatus::Loaded)
    {
        (void)AnalisiFile(ds, Factors());
    }
    // Only a failed load gives a text. Any other status returns an empty string, which
    // NamesTheCase accepts.
    return result.Status == LoadStatus::Failed ? ds.InfoSBPanel1 : std::string();
}

// The data-set window's first activation: the loader chosen by extension or instrument type,
// then the analysis.
std::string FirstActivation(const std::string& path, ScriptedPrompts& prompts,
                            std::string_view tipoStrumento)
{
    DataSet ds = DataSetFor(path);
    const LoadResult result = CaricaFileDati(ds, tipoStrumento, prompts);
    return Shown(ds, result);
}

// The empty instrument type leaves the choice of loader to the file's extension, so the ending in
// the driver table decides which reader runs.
std::string ReadByExtension(const std::string& path, ScriptedPrompts& prompts, bool)
{
    return FirstActivation(path, prompts, "");
}

std::string ReadAsMae(const std::string& path, ScriptedPrompts& prompts, bool)
{
    return FirstActivation(path, prompts, "MAE");
}

std::string ReadAsPasi(const std::string& path, ScriptedPrompts& prompts, bool)
{
    return FirstActivation(path, prompts, "PASI");
}

// A data set holding the small Syscal fixture, analysed, as a window before an append.
const DataSet& LoadedWindow()
{
    // Loaded and analysed once. The drivers work on copies of this constant, so what one case does
    // to its window does not reach the next.
    static const DataSet loaded = []
    {
        DataSet ds(0);
        ds.FileDati = ProjectPath("tests/data/syscal-bin/fixture_pro_m.bin").string();
        ScriptedPrompts prompts;
        if (LeggiFile(ds, prompts).Status != LoadStatus::Loaded)
        {
            std::fprintf(stderr, "the window's fixture does not load: %s\n",
                         ds.InfoSBPanel1.c_str());
            // A fixture that does not load is a fault of the setup and not of the case, so the
            // process stops here instead of running cases on a window without data.
            std::abort();
        }
        (void)AnalisiFile(ds, Factors());
        return ds;
    }();
    return loaded;
}

// One reader called directly on a fresh data set (option off) or, values-only or appending,
// on the loaded window (option on, when the reader takes it).
template <LoadResult (*Reader)(DataSet&, Prompts&, const ReadOptions&)>
std::string ReadDirect(const std::string& path, ScriptedPrompts& prompts, bool)
{
    // The third parameter is unnamed and the reader gets default ReadOptions, so the option makes
    // no difference to a driver that uses this function directly.
    DataSet ds = DataSetFor(path);
    const LoadResult result = Reader(ds, prompts, {});
    return Shown(ds, result);
}

// The Syscal binary reader: a new data set, or (option) values only onto the loaded window.
std::string SyscalBinary(const std::string& path, ScriptedPrompts& prompts, bool valuesOnly)
{
    if (!valuesOnly)
    {
        return ReadDirect<LeggiSyscalPro3>(path, prompts, false);
    }
    // A copy of the window takes the case's path as FileDati, while its electrodes and
    // measurements stay those of the fixture for the values to land on.
    DataSet ds = LoadedWindow();
    ds.FileDati = path;
    ReadOptions options;
    options.ValuesOnly = true;
    const LoadResult result = LeggiSyscalPro3(ds, prompts, options);
    return Shown(ds, result);
}

// The Sting pair: the command file read with the measurement file beside it, the case being
// the command file (option off) or the measurement file (option on), the other one a seed.
std::string StingCommand(const std::string& path, ScriptedPrompts& prompts)
{
    fs::path stg = path;
    // replace_extension changes stg in place and returns it, so the seed lands beside the case:
    // case.cmd gets case.stg.
    CopyCase(ProjectPath("fuzz/corpus/sting_stg/survey.stg"), stg.replace_extension("stg"));
    return ReadByExtension(path, prompts, false);
}

std::string StingMeasurements(const std::string& path, ScriptedPrompts& prompts)
{
    fs::path cmd = path;
    cmd.replace_extension("cmd");
    // This writes over any command file of the same stem, so a case that arrived as case.cmd must
    // have been copied elsewhere before.
    CopyCase(ProjectPath("fuzz/corpus/sting_pair/survey.cmd"), cmd);
    const std::string shown = ReadByExtension(cmd.string(), prompts, false);
    // The refusal names the measurement file or the command file.
    return shown.find(path) == std::string::npos ? std::string() : shown;
}

std::string StingPair(const std::string& path, ScriptedPrompts& prompts, bool measurements)
{
    if (!measurements)
    {
        return StingCommand(path, prompts);
    }
    fs::path stg = path;
    stg.replace_extension("stg");
    // The case was written under the driver's ending cmd and is moved over to stg first, because
    // StingMeasurements then replaces case.cmd with the seed command file. In the other order the
    // case would be lost.
    CopyCase(path, stg);
    return StingMeasurements(stg.string(), prompts);
}

// For this driver the case already ends in stg, so no copy is needed before the seed command file
// is put beside it.
std::string StingMeasurementFile(const std::string& path, ScriptedPrompts& prompts, bool)
{
    return StingMeasurements(path, prompts);
}

// The append asks for its file through a dialog, so the case is queued as the choice beforehand.
// The window itself keeps the fixture as FileDati.
std::string Append(const std::string& path, ScriptedPrompts& prompts, bool)
{
    DataSet ds = LoadedWindow();
    ScriptedFileDialog files;
    files.Choose({path});
    SaveOpen dialog(files);
    const LoadResult result = AppendiNuovoFileDati(ds, dialog, prompts);
    return Shown(ds, result);
}

// A reader class's error as the program's loaders of reader classes show it (LoadFailed):
// the file first, then the kind and description. The error's what() is no refusal text: it
// stops at a NUL byte that the description quotes from the file.
std::string Refusal(const std::string& path, const RuntimeError& e)
{
    // This data set serves only to carry the path in and the message out: LoadFailed leaves its
    // text in InfoSBPanel1.
    DataSet ds(0);
    ds.FileDati = path;
    (void)LoadFailed(ds, e);
    return ds.InfoSBPanel1;
}

// Runs a reader class in two stages: it fills three tables from the file, then
// CaricaTabelleLettore turns them into a data set, which Shown analyses. Only RuntimeError counts
// as a refusal; another exception type passes up through RunCase and RunHarness, which do not
// catch it.
template <class Reader> std::string ReadTable(const std::string& path, ScriptedPrompts&, bool)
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
        return Refusal(path, e);
    }
    ReaderTables tables;
    // The tables are moved and not copied, so quadripoli and valori must not be read below this
    // line.
    tables.Quadripoli = std::move(quadripoli);
    tables.Valori = std::move(valori);
    tables.Nquadrupoles = reader.Nquadrupoles();
    tables.EleMin = reader.EleMin();
    tables.EleMax = reader.EleMax();
    tables.AVGstep = reader.AVGstep();
    DataSet ds(0);
    ds.FileDati = path;
    return Shown(ds, CaricaTabelleLettore(ds, tables, {}, false, true));
}

std::string DelimitedTable(const std::string& path, ScriptedPrompts&, bool)
{
    LoadFile table;
    table.SetFile(path);
    // The first line is declared a header before the read, so the case's data begin on its second
    // line.
    table.SetNHeaderLines(1);
    try
    {
        table.ReadFile();
    }
    catch (const RuntimeError& e)
    {
        return Refusal(path, e);
    }
    return {};
}

// The engine reads the control file and builds its mesh; the run reports a failure naming
// the file, so a typed error is the reader's refusal.
std::string EngineControlFile(const std::string& path, ScriptedPrompts&, bool)
{
    RunState s;
    try
    {
        LeggiCTL(s, path);
        // The mesh is built only when the control file left no error word, as CreaMaglia works
        // from the state that LeggiCTL filled.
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

// A control file opened as a new data set (then the window's memory estimate, which reads
// the same file by its fixed lines), or (option) appended to the loaded window.
std::string ControlFileDataSet(const std::string& path, ScriptedPrompts& prompts, bool append)
{
    if (append)
    {
        return Append(path, prompts, true);
    }
    const std::string shown = ReadByExtension(path, prompts, false);
    // The memory estimate gets its own data set holding just the folder and the root, which lead
    // it back to the case. The text returned below is that of the load alone.
    DataSet ds(0);
    ds.CartellaDati = fs::path(path).parent_path().string() + "/";
    ds.RadiceFile = fs::path(path).stem().string();
    (void)PassOver([&] { ControlloMemoria(ds); });
    return shown;
}

// The reader's result is dropped and the text is empty, so a case fails here only by a crash or an
// escaping exception, not by the wording of a refusal.
std::string BackgroundPoints(const std::string& path, ScriptedPrompts&, bool)
{
    DataSet ds(0);
    (void)CaricaBkgEvs(ds, path);
    return {};
}

// Passes the same bytes through three parsers in turn: the settings text, the colour list and the
// colour file, the last of which opens the path itself. No refusal text is reported.
std::string Configuration(const std::string& path, ScriptedPrompts&, bool)
{
    const std::string text = ReadBytes(path);
    // The built-in strips are made once: drawing them costs more than reading a case.
    static const ColourStrips builtIn = BuiltInStrips();
    static const ColourStrip firstStrip = BuiltInStrip(1);
    SharedSettings settings;
    // The settings and strips are parsed into copies, so the static built-in ones are unchanged
    // when the next case starts.
    ColourStrips strips = builtIn;
    ReadConfigurationText(text, settings, strips);
    (void)ParseColourList(text);
    ColourStrip strip = firstStrip;
    RecordingPicture surface(256, 24);
    LoadColourFile(strip, path, surface);
    return {};
}

// Stands in for the results window: the getters hand out its public members, while the status bar,
// drawing and frame calls do nothing. ResultsState must run before the window is given to a
// loader, because Ask dereferences a pointer that is null until then.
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
    // The fixed seed makes a case draw the same random numbers on every run, so a failure can be
    // repeated.
    SeededRandom random{7};
    ScriptedFileDialog files;
    // Members are initialised in the order of their declaration, and dialog is built from files,
    // so files has to stay above it.
    SaveOpen dialog{files};
};

// The loaded window with a model of five inversion node columns, its results named
// folder & "line" & extension.
void ResultsState(FuzzResultsWindow& w, ScriptedPrompts& prompts, const std::string& path)
{
    w.prompts = &prompts;
    DataSet& ds = w.ds;
    // The whole data set is replaced here, so the model sizes and names below must be set after
    // this line or they would be overwritten.
    ds = LoadedWindow();
    ds.NumNodiXInversione = 5;
    ds.ModFNX = 2;
    ds.ModTNX = 4;
    ds.ModTNZ = 3;
    ds.CartellaDati = fs::path(path).parent_path().string() + "/";
    // The root is line and not case, so the drivers copy the case to names such as line.IMA before
    // loading.
    ds.RadiceFile = "line";
}

// A result file over the window; its echo file (".ECH" beside it) is the case when `echo`
// is set, the other file being a seed.
std::string ResultFile(const std::string& path, ScriptedPrompts& prompts, bool echo)
{
    FuzzResultsWindow w;
    ResultsState(w, prompts, path);
    DataSet& ds = w.ds;
    const std::string ima = ds.CartellaDati + "line.IMA";
    const std::string ech = ds.CartellaDati + "line.ECH";
    // Both files are written again for each case, whichever of them is the case, since the folder
    // still holds the pair from the previous one.
    if (echo)
    {
        CopyCase(path, ech);
        CopyCase(ProjectPath("fuzz/corpus/results/five_iterations.IMA"), ima);
    }
    else
    {
        CopyCase(path, ima);
        CopyCase(ProjectPath("fuzz/corpus/results_echo/line.ECH"), ech);
    }
    // Resistivity and IP results are read from the same file, so a single case serves both.
    ds.FileIMARho = ds.FileIMAIP = ima;
    CaricaRisultati(w);
    std::int16_t last = -1;
    CaricaIterazione(w, last);
    // After the first load the same window is asked for two further results, so these calls also
    // meet the state that the earlier ones left.
    for (std::int16_t n : {std::int16_t{1}, std::int16_t{20}})
    {
        CaricaRisultatoNuovo(w, n);
    }
    return {};
}

// Fixes the echo switch to on, which gives echo files a driver with its own corpus folder and
// extension, whatever option the header carries.
std::string ResultsEcho(const std::string& path, ScriptedPrompts& prompts, bool)
{
    return ResultFile(path, prompts, true);
}

// "Load Results (.EVS)" over the loaded window, the case being folder & root & ".EVS"; with
// the option the window's data set is two appended files, so the file is picked and joined.
std::string EvsResults(const std::string& path, ScriptedPrompts& prompts, bool appended)
{
    FuzzResultsWindow w;
    ResultsState(w, prompts, path);
    CopyCase(path, w.ds.CartellaDati + "line.EVS");
    // The choice in the dialog is queued with the option on or off. The flag for appended files is
    // what changes between the two settings.
    w.ds.FileAccodato = appended;
    w.files.Choose({w.ds.CartellaDati + "line.EVS"});
    CaricaRisultatoEVS(w);
    return {};
}

// A window of eight electrodes 2 m apart, analysed, with the file chosen in its dialog.
struct LineWindow : test::FakeEditWindow
{
    LineWindow(const std::string& path, ScriptedPrompts& answers)
    {
        // The window gets a copy of the fixture's data set, then the case as the dialog's choice
        // and the scripted answers, before any loader sees it.
        ds = LoadedWindow();
        RealAnalysis = true;
        files.Choose({path});
        prompts = answers;
    }
};

// Gives the case to both topography loaders. The inner block ends the first window, and the second
// is built afresh, so CaricaTopoG does not see electrodes already changed by CaricaTopoGLinear.
std::string Topography(const std::string& path, ScriptedPrompts& prompts, bool)
{
    {
        LineWindow window(path, prompts);
        CaricaTopoGLinear(window);
    }
    LineWindow older(path, prompts);
    CaricaTopoG(older);
    return {};
}

std::string Gps(const std::string& path, ScriptedPrompts& prompts, bool)
{
    LineWindow window(path, prompts);
    CaricaGPS(window);
    // Only the last status text counts, and only if it begins with Error Loading: rfind with
    // position 0 can match nowhere but at the start. The test for an empty list comes first
    // because back() on an empty vector is undefined.
    return window.infoSB.empty() || window.infoSB.back().rfind("Error Loading", 0) != 0
               ? std::string()
               : window.infoSB.back();
}

// Leaves the callbacks of a project load empty, so restoring a project neither draws nor goes on
// to load the result files it names.
class SilentProjectWindow : public ProjectWindow
{
public:
    void CaricaRisultatoIMA(const std::string&) override {}
    void CaricaIterazione(std::int16_t&) override {}
    void DisegnaSezione() override {}
    void ProcessEvents() override {}
};

std::string Project(const std::string& path, ScriptedPrompts&, bool)
{
    DataSet ds = LoadedWindow();
    std::array<ScalaColori, 6> scales;
    // The electrodes are restored first and the project is then read into the same data set, so
    // the second read works on whatever the first one left.
    SilentProjectWindow window;
    (void)RestoreElectrodes(path, ds);
    CaricaFile_rsvx(path, ds, scales, window);
    return {};
}

// The 3D viewer's project file, read into an empty store as "Load Project 3D" reads it.
std::string Project3D(const std::string& path, ScriptedPrompts&, bool)
{
    SliceStore store;
    MappaEvs mappa;
    ViewerState state;
    (void)CaricaProject3D(path, store, mappa, state);
    return {};
}

std::string MarineData(const std::string& path, ScriptedPrompts& prompts, bool)
{
    MarineState state(prompts);
    state.NomeFileDati = path;
    // The reason comes back to the multi-file read, which lists it beside the path.
    (void)LeggiFile(state, prompts);
    return {};
}

// The track readers, chosen by the file's ending as "Load External GPS file" chooses.
std::string MarineGps(const std::string& path, ScriptedPrompts& prompts, bool)
{
    MarineState state(prompts);
    MarineScene scene;
    ScriptedFileDialog files;
    files.Choose({path});
    SaveOpen dialog(files);
    (void)LeggiGPSEsterno(state, dialog, prompts, scene);
    return {};
}

// The message of BatchListError is returned as the refusal, so it has to contain the path of the
// case to pass NamesTheCase.
std::string BatchListFile(const std::string& path, ScriptedPrompts&, bool)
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

void AddFolder(std::vector<Seed>& seeds, const fs::path& folder, const Driver& d, int mutants,
               std::size_t prefixes)
{
    // A driver without such a folder is normal and simply adds no seeds; directory_iterator would
    // throw on a missing one.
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
    // The order of directory_iterator is unspecified, so sorting keeps the seeds in the same order
    // on each machine.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        const std::string ext = file.extension().string();
        const bool encoded = ext == ".fuzz";
        // A .fuzz file is marked as encoded and gets no mutants or prefixes. It takes the driver's
        // extension, as does a file without one, while line.dat keeps dat.
        seeds.push_back({ReadBytes(file.string()),
                         ext.empty() || encoded ? d.Extension : ext.substr(1),
                         encoded ? 0 : mutants, encoded ? 0 : prefixes, encoded});
    }
}

fs::path SamplesFolder()
{
    // An unset variable or one that names no folder gives an empty path, and SeedsOf then leaves
    // the samples out.
    const char* folder = std::getenv("RESIVO_SAMPLES");
    if (folder != nullptr && fs::is_directory(folder))
    {
        return folder;
    }
    return {};
}

} // namespace

const std::vector<Driver>& Drivers()
{
    // The vector is built once and not changed again, so the pointers that FindDriver returns stay
    // valid while the process runs.
    static const std::vector<Driver> drivers = []
    {
        // The two loaders are registered while the table is built, so they are in place before any
        // driver taken from it can run.
        RegistraCaricatoreCTL();
        RegistraCaricatoreMatrice();
        // Each entry gives the name, the extension of the case file, the function, the seed files,
        // whether samples are used, what the option means and a fixed refusal text. The name is
        // also the folder name under fuzz/corpus and fuzz/regressions, so renaming a driver means
        // renaming its folders.
        return std::vector<Driver>{
            {"recognition",
             "bin",
             ReadByExtension,
             {"tests/data/syscal-bin/fixture_pro_m.bin",
              "tests/data/syscal-bin/fixture_standard_m.bin"},
             true},
            {"syscal_bin",
             "bin",
             SyscalBinary,
             {"tests/data/syscal-bin/fixture_pro_m.bin"},
             true,
             "values only, onto the loaded window"},
            {"syscal_std",
             "bin",
             ReadDirect<LeggiBin2>,
             {"tests/data/syscal-bin/fixture_standard_m.bin"},
             true},
            {"ctl_dataset",
             "CTL",
             ControlFileDataSet,
             {"tests/data/ctl/four_electrodes_letter_map_ip.ctl"},
             false,
             "appended to the loaded window"},
            {"engine_ctl",
             "CTL",
             EngineControlFile,
             {"tests/data/ctl/four_electrodes_letter_map_ip.ctl",
              "tests/data/ctl/halfspace_default_mesh.ctl"}},
            {"stg",
             "stg",
             ReadDirect<LeggiStingStg3>,
             {"fuzz/corpus/recognition/round.stg", "tests/data/export/mixed_line.STG"},
             true},
            {"electre_bin",
             "bin",
             ReadDirect<LeggiElectre>,
             {"fuzz/corpus/recognition/electre.bin"}},
            {"electre_txt",
             "txt",
             ReadDirect<LeggiElectreAscii>,
             {"fuzz/corpus/recognition/electre_text.dat"}},
            {"kid", "dat", ReadDirect<LeggiSyscalKid>, {"fuzz/corpus/recognition/kid.dat"}},
            {"grm", "GRM", ReadByExtension, {"tests/data/export/cells.GRM"}},
            {"dat",
             "dat",
             ReadDirect<LeggiRes2>,
             {"fuzz/corpus/recognition/published_layout.DAT",
              "fuzz/corpus/recognition/res2dinv_head.dat",
              "fuzz/corpus/recognition/filedat_head.dat",
              "fuzz/corpus/recognition/general_array.dat", "tests/data/export/mixed_line.DAT"},
             true},
            {"sequence", "TXT", ReadByExtension, {}},
            {"mae", "mae", ReadAsMae, {"fuzz/corpus/recognition/mae.dat"}},
            {"pasi", "pasi", ReadAsPasi, {"fuzz/corpus/recognition/pasi.dat"}},
            {"ers", "ers", ReadDirect<LeggiERS>, {"fuzz/corpus/recognition/line.ers"}},
            {"amp", "amp", ReadDirect<LeggiAMP>, {"fuzz/corpus/recognition/line.amp"}},
            {"sting_pair",
             "cmd",
             StingPair,
             {},
             false,
             "the case is the measurement file, the command file a seed"},
            {"sting_stg", "stg", StingMeasurementFile, {}},
            {"urf", "urf", ReadTable<fileURF>, {"tests/data/export/mixed_line.URF"}},
            {"strativ", "data", ReadTable<fileStrativ>, {"tests/data/export/mixed_line_m.data"}},
            {"table", "txt", DelimitedTable, {}},
            {"append", "bin", Append, {"tests/data/syscal-bin/fixture_standard_m.bin"}},
            {"bkg_evs", "EVS", BackgroundPoints, {"tests/data/export/electrodes_4x2.EVS"}},
            {"config", "cnf", Configuration, {}},
            {"results", "IMA", ResultFile, {}, false, "the case is the echo file"},
            {"results_echo", "ECH", ResultsEcho, {}},
            {"matrix",
             "XYZ",
             ReadByExtension,
             {"tests/data/matrix/border_x_fastest.xyz", "tests/data/matrix/border_z_fastest.ASC"},
             false,
             nullptr,
             "Error Loading Matrix File"},
            {"evs",
             "EVS",
             EvsResults,
             {"tests/data/evs/line_a.evs", "tests/data/evs/tag_ab7.evs",
              "tests/data/evs/three_by_two_blank_line.EVS", "tests/data/export/line_8x4.EVS"},
             false,
             "the window's data set is two appended files"},
            {"topography", "txt", Topography, {}},
            {"gps", "txt", Gps, {}},
            {"project", "RSVX", Project, {"tests/data/export/project.RSVX"}},
            {"project3d", "3DG", Project3D, {"tests/data/3dg/three_by_two.3DG"}},
            {"marine",
             "bin",
             MarineData,
             {"tests/data/marine-bin/no_position.bin", "tests/data/marine-txt/three_data.txt"}},
            {"marine_gps",
             "txt",
             MarineGps,
             {"tests/data/marine-gps/four_fixes_six_columns.txt",
              "tests/data/marine-gps/three_fixes.csv", "tests/data/marine-gps/three_positions.sav",
              "tests/data/marine-gps/two_fixes_after_header.nav"}},
            {"batch_list", "lst", BatchListFile, {}},
        };
    }();
    return drivers;
}

const Driver* FindDriver(std::string_view name)
{
    for (const Driver& d : Drivers())
    {
        // The name must match exactly, including case. Without a match the result is null, which
        // callers have to test.
        if (name == d.Name)
        {
            return &d;
        }
    }
    return nullptr;
}

const std::vector<std::string_view>& HarnessAnswers()
{
    static const std::vector<std::string_view> answers = []
    {
        std::vector<std::string_view> table = AnswerTable();
        // The decoder picks answers by their index in this list, so adding, removing or moving an
        // entry changes what stored encoded inputs mean. Inserting at begin() + 1 needs an
        // AnswerTable with at least one entry.
        table.insert(table.begin() + 1, kDefaultAnswer);
        return table;
    }();
    return answers;
}

bool DecodeInput(const std::uint8_t* data, std::size_t size, HarnessInput& input)
{
#ifdef RESIVO_HAVE_FUZZED_DATA_PROVIDER
    // An input shorter than the header is taken whole as header and leaves an empty case.
    // FuzzedDataProvider returns the lowest value once its bytes run out, so short inputs still
    // decode.
    const std::size_t head = std::min(size, kHeaderBytes);
    FuzzedDataProvider header(data, head);
    const auto flags = header.ConsumeIntegral<std::uint8_t>();
    // The two low bits of flags give the number of answers, 0 to 3, and the next bit is the
    // option. A value of 6 is binary 110: option on and up to two answers.
    input.Option = (flags & 4) != 0;
    input.Case.Answers.clear();
    for (int a = 0; a < (flags & 3); ++a)
    {
        const std::string_view answer = HarnessAnswers()[header.ConsumeIntegralInRange<std::size_t>(
            0, HarnessAnswers().size() - 1)];
        if (answer == kDefaultAnswer)
        {
            // Drawing the default answer ends the list early, so the prompts after it get no
            // scripted answer.
            break;
        }
        input.Case.Answers.emplace_back(answer);
    }
    // The case starts at a fixed offset however many header bytes the answers used, so a change in
    // the header does not shift the file's content.
    input.Case.Bytes.assign(reinterpret_cast<const char*>(data) + head, size - head);
    return true;
#else
    (void)data;
    (void)size;
    (void)input;
    // Without the provider header nothing can be decoded and input is left as it was; RunHarness
    // aborts on this result.
    return false;
#endif
}

std::string PlainHeader()
{
    // A header of zeros decodes to option off and no answers, so putting it before a plain file
    // makes an encoded input that reads the file with default behaviour.
    return std::string(kHeaderBytes, '\0');
}

std::vector<Seed> SeedsOf(const Driver& d, const SeedLimits& limits)
{
    std::vector<Seed> seeds;
    // Inputs that no reader expects: nothing, one byte, a block of zeros and of 0xFF.
    for (const std::string& odd : {std::string(), std::string(1, '\n'), std::string(65536, '\0'),
                                   std::string(65536, '\xFF')})
    {
        // These odd inputs ask for no mutants and no prefixes, so they are run just as they are.
        seeds.push_back({odd, d.Extension, 0, 0});
    }
    AddFolder(seeds, ProjectPath("fuzz/corpus") / d.Name, d, limits.Mutants,
              limits.EveryPrefixUpTo);
    // Regression files also get neither mutants nor prefixes, in contrast to the corpus folder
    // above.
    AddFolder(seeds, ProjectPath("fuzz/regressions") / d.Name, d, 0, 0);
    for (const char* file : d.Seeds)
    {
        const fs::path path = ProjectPath(file);
        const std::string ext = path.extension().string();
        // The dot is cut off without a test, so a file listed in a driver's seeds must have an
        // extension: substr(1) on an empty string throws.
        seeds.push_back(
            {ReadBytes(path.string()), ext.substr(1), limits.Mutants, limits.EveryPrefixUpTo});
    }
    const fs::path samples = SamplesFolder();
    if (d.Samples && !samples.empty())
    {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(samples))
        {
            // Samples above the size limit are left out, as is the SOURCES.md note, which is no
            // survey file.
            if (entry.is_regular_file() && entry.file_size() <= limits.LargestSample &&
                entry.path().filename() != "SOURCES.md")
            {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
        {
            const std::string ext = file.extension().string();
            // Samples have their own limits for mutants and prefixes, separate from those of the
            // corpus and fixtures.
            seeds.push_back({ReadBytes(file.string()), ext.empty() ? d.Extension : ext.substr(1),
                             limits.SampleMutants, limits.SamplePrefixes});
        }
    }
    return seeds;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error, so a mistyped path looks like an empty file.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CaseFolder(std::string_view name)
{
    // Memory-backed /dev/shm by default: a file cut and rewritten on a disk is flushed on
    // each close, which would make most of a case's time.
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the folder would be made in the current
    // directory.
    const fs::path base = tmp != nullptr && *tmp != '\0' ? fs::path(tmp)
                          : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                         : fs::path("/tmp");
    // The process id keeps apart runs of the same driver that work side by side.
    const fs::path folder =
        base / ("resivo_fuzz_" + std::string(name) + "_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder.string();
}

std::string CasePath(const Driver& driver)
{
    // The folder goes with the process, unless a crash ends it.
    struct Folder
    {
        std::string Path;
        ~Folder()
        {
            // The overload with an error code reports a failed removal instead of throwing, as an
            // exception leaving a destructor would end the program.
            std::error_code ignored;
            fs::remove_all(Path, ignored);
        }
    };
    // The folder is named after the first driver that asks; later drivers in the same process
    // share it and differ only in the extension. If stg comes first and dat second, case.dat lies
    // in the stg folder.
    static const Folder folder{CaseFolder(driver.Name)};
    return folder.Path + "/case." + driver.Extension;
}

bool NamesTheCase(const Driver& driver, const std::string& shown, const std::string& path)
{
    // The extension is removed and the dot kept, so a refusal may name a companion file: for
    // case.cmd the text searched for ends in case., which case.stg also contains. A fixed refusal,
    // in contrast, must equal the whole text.
    const std::string stem = fs::path(path).replace_extension().string() + ".";
    return shown.empty() || shown.find(stem) != std::string::npos ||
           (driver.FixedRefusal != nullptr && shown == driver.FixedRefusal);
}

std::string RunCase(const Driver& driver, const HarnessInput& input)
{
    const std::string path = CasePath(driver);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the reader opens the file. Truncation removes the tail of a longer previous case.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << input.Case.Bytes;
    ScriptedPrompts prompts;
    for (const std::string& answer : input.Case.Answers)
    {
        prompts.AnswerInput(answer);
    }
    return driver.Run(path, prompts, input.Option);
}

int RunHarness(std::string_view name, const std::uint8_t* data, std::size_t size)
{
    // The lookup happens on the first call only, so a process stays with its first driver even if
    // a later call passes another name.
    static const Driver* driver = FindDriver(name);
    if (driver == nullptr)
    {
        std::fprintf(stderr, "no driver named %.*s\n", static_cast<int>(name.size()), name.data());
        std::abort();
    }
    HarnessInput input;
    if (!DecodeInput(data, size, input))
    {
        std::abort();
    }
    const std::string shown = RunCase(*driver, input);
    if (!NamesTheCase(*driver, shown, CasePath(*driver)))
    {
        std::string text;
        for (const char c : shown)
        {
            char escaped[8];
            // The cast keeps a byte such as 0xFF from being sign-extended to FFFFFFFF. An escape
            // is four characters and a terminator, which fits the buffer; a newline becomes \x0A.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            text += c >= ' ' && c <= '~' ? std::string(1, c) : std::string(escaped);
        }
        std::fprintf(stderr, "the refusal does not name the file %s: %s\n",
                     CasePath(*driver).c_str(), text.c_str());
        // Aborting is how a wrong refusal becomes a finding: libFuzzer treats it as a crash and
        // saves the input.
        std::abort();
    }
    return 0;
}

} // namespace resivo::fuzz
