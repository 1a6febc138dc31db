/*
 * Chooses the reader for a data file and runs it. CaricaFileDati picks a loader by instrument type
 * or, without one, by extension; an extension not in the table leads to LeggiFile, which goes by
 * the first bytes of the file instead. Table entries without a function are looked up among the
 * loaders registered at run time. After a successful read by signature, the status panels and
 * display limits are refreshed from the data set.
 */
#include "import/FormatRecognition.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/InputFile.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "dataset/StatusBarCommands.h"
#include "import/AmpReader.h"
#include "import/ElectreReader.h"
#include "import/ErsReader.h"
#include "import/MeasurementGridReader.h"
#include "import/ReaderClassLoading.h"
#include "import/Res2DInvFile.h"
#include "import/SequenceReader.h"
#include "import/StingCommandReader.h"
#include "import/SuperStingReader.h"
#include "import/SyscalBinReader.h"
#include "import/SyscalKidReader.h"

#include <map>

namespace resivo
{

namespace
{

constexpr std::size_t kSignatureLength = 8;

// The search compares whole strings, so a key must have exactly eight characters and no lower-case
// letters, padded with blanks as in "FILEDAT ".
const std::array<FormatEntry, 11> kFormats = {{
    {"FILE_MAE", "MAE", "LeggiMae", LeggiMae},
    {"METHODE=", "PASI", "LeggiPasi", LeggiPasi},
    {"ADVANCED", "SuperSting", "LeggiStingStg3", LeggiStingStg3},
    {"_AUTOMAT", "SuperSting command", "LeggiSting", LeggiSting},
    {"_DOC_ELE", "Electre binary", "LeggiElectre", LeggiElectre},
    {"--------", "Electre text", "LeggiElectreAscii", LeggiElectreAscii},
    // The head "EL-AR" of the Kid export, as an eight-character signature.
    {"EL-ARRAY", "Syscal Kid", "LeggiSyscalKid", LeggiSyscalKid},
    {"[ERSMODE", "ERS", "LeggiERS", LeggiERS},
    {"RES2DINV", "Res2DInv-style", "LeggiRes2", LeggiRes2},
    {"FILEDAT ", "Res2DInv-style", "LeggiRes2", LeggiRes2},
    {"FILENAME", "AMP", "LeggiAMP", LeggiAMP},
}};

bool AllBlanks(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// The first activation's loader of ordinary files: recognition by signature.
LoadResult LeggiFileLoader(DataSet& ds, Prompts& prompts)
{
    return LeggiFile(ds, prompts);
}

// A function pointer carries no default arguments, so the options are passed here to fit the
// two-argument loader type.
LoadResult CaricaSequenzaLoader(DataSet& ds, Prompts& prompts)
{
    return CaricaSequenza(ds, prompts, ReadOptions{});
}

// A null loader is looked up later under the first column, not the function name: "XYZ" and "ASC"
// need a registration each, although they name the same function.
const std::array<LoaderEntry, 5> kLoadersByExtension = {{
    {"CTL", "CaricaDaCTL", "Control file", nullptr},
    {"GRM", "CaricaDaGrigliaMIsure", "Measurement grid", CaricaDaGrigliaMIsure},
    {"XYZ", "CaricaDaMatrixFile", "Matrix", nullptr},
    {"ASC", "CaricaDaMatrixFile", "Matrix", nullptr},
    {"TXT", "CaricaSequenza", "Acquisition sequence", CaricaSequenzaLoader},
}};

LoadResult LeggiMaeLoader(DataSet& ds, Prompts& prompts)
{
    return LeggiMae(ds, prompts, ReadOptions{});
}

LoadResult LeggiPasiLoader(DataSet& ds, Prompts& prompts)
{
    return LeggiPasi(ds, prompts, ReadOptions{});
}

const std::array<LoaderEntry, 2> kLoadersByInstrument = {{
    {"MAE", "LeggiMae", "MAE", LeggiMaeLoader},
    {"PASI", "LeggiPasi", "PASI", LeggiPasiLoader},
}};

const LoaderEntry kLeggiFile{"", "LeggiFile", "Field data", LeggiFileLoader};

template <std::size_t N>
const LoaderEntry* FindLoader(const std::array<LoaderEntry, N>& entries, std::string_view key)
{
    for (const LoaderEntry& entry : entries)
    {
        if (entry.Key == key)
        {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

const std::array<FormatEntry, 11>& TabellaFormati()
{
    return kFormats;
}

const FormatEntry* RiconosciFormato(std::string_view signature)
{
    for (const FormatEntry& entry : kFormats)
    {
        if (entry.Key == signature)
        {
            return &entry;
        }
    }
    return nullptr;
}

// Reads groups of eight bytes and stops at the first that is not all blanks; an empty or blank
// file ends with eight blanks. Eight leading blanks are skipped as a group, but three would stay
// in the signature.
std::string LeggiFirmaFile(const std::string& path)
{
    InputFile in(path);
    std::string firma(kSignatureLength, ' ');
    while (true)
    {
        std::string group = in.Read(kSignatureLength);
        if (group.empty())
        {
            break;
        }
        group.resize(kSignatureLength, ' ');
        firma = group;
        if (!AllBlanks(firma))
        {
            break;
        }
    }
    // A leading quote or line feed is dropped; a carriage return is not.
    if (firma.front() == '"' || firma.front() == '\n')
    {
        // The added blank restores the length of eight, so "FILEDAT with its leading quote becomes
        // FILEDAT plus a blank and matches its key.
        firma = firma.substr(1) + " ";
    }
    return firma;
}

std::string FirmaMaiuscola(std::string_view firmaFile)
{
    return AsciiUpper(firmaFile);
}

LoadResult LeggiFile(DataSet& ds, Prompts& prompts)
{
    try
    {
        ds.FirmaFile = LeggiFirmaFile(ds.FileDati);
    }
    catch (const RuntimeError& e)
    {
        return LoadFailed(ds, e);
    }
    // FirmaFile keeps the case found in the file; only the text used for the lookup is upper case.
    const FormatEntry* entry = RiconosciFormato(FirmaMaiuscola(ds.FirmaFile));
    if (entry != nullptr && entry->Read == nullptr)
    {
        return LoadNotYetSupported(ds, entry->Format);
    }
    ReaderFunction read = entry != nullptr ? entry->Read : LeggiSyscalPro3;
    // A published Res2DInv file has a free title: it is known by its layout instead.
    if (entry == nullptr && IsRes2DInvLayout(ds.FileDati))
    {
        read = LeggiRes2;
    }
    LoadResult result = read(ds, prompts, ReadOptions{});
    if (result.Status == LoadStatus::Loaded)
    {
        MostraDimensioniDati(ds);
    }
    return result;
}

// The limits are copied from the present size of the set, so this has to run after a reader has
// filled it.
void MostraDimensioniDati(DataSet& ds)
{
    ShowSizeAndLabelSteps(ds);
    ds.LimitiDati(2) = ds.NumColonne;
    ds.LimitiDati(3) = ds.NumRighe;
    ds.PseudoVisibile = false;
    ds.PseudoInterattivaVisibile = false;
    ds.DatiPseudoPronti = false;
}

void ShowSizeAndLabelSteps(DataSet& ds)
{
    ds.AStBarPanel(1) = "Elec. " + std::to_string(ds.NumElettrodi);
    ds.AStBarPanel(2) = "QP. " + std::to_string(ds.NumMisure);
    ds.AStBarPanel(3) = "Step. " + FormatPattern(ds.PassoMedio, "##0.0#");

    ImpostaPassiEtichette(ds);
}

// The instrument type wins over the extension and is compared as given, so "mae" finds nothing and
// returns null. The extension path does not return null: "grm" finds the grid loader and "dat"
// falls back to LeggiFile. The pointer refers to a static entry and must not be freed.
const LoaderEntry* ScegliCaricatore(std::string_view estensioneDati, std::string_view tipoStrumento)
{
    if (!tipoStrumento.empty())
    {
        return FindLoader(kLoadersByInstrument, tipoStrumento);
    }
    const LoaderEntry* entry = FindLoader(kLoadersByExtension, AsciiUpper(estensioneDati));
    return entry != nullptr ? entry : &kLeggiFile;
}

LoadResult CaricaFileDati(DataSet& ds, std::string_view tipoStrumento, Prompts& prompts)
{
    const LoaderEntry* entry = ScegliCaricatore(ds.EstensioneDati, tipoStrumento);
    if (entry == nullptr)
    {
        return LoadFailed(ds, "there is no reader for the instrument type \"" +
                                  std::string(tipoStrumento) + "\"");
    }
    // A function in the table takes precedence, so registering a loader has an effect only for an
    // entry whose Load is null.
    const LoaderFunction load =
        entry->Load != nullptr ? entry->Load : CaricatoreRegistrato(entry->Key);
    if (load == nullptr)
    {
        return LoadNotYetSupported(ds, entry->Format);
    }
    return load(ds, prompts);
}

namespace
{

// The map is built on first use, so a loader can be registered from a static initialiser
// elsewhere, whatever the order. std::less<> lets a string_view be looked up without building a
// string.
std::map<std::string, LoaderFunction, std::less<>>& RegisteredLoaders()
{
    static std::map<std::string, LoaderFunction, std::less<>> loaders;
    return loaders;
}

} // namespace

// Registering a key again replaces the earlier loader. The case must match the table, as in "CTL".
void RegistraCaricatore(std::string_view key, LoaderFunction load)
{
    RegisteredLoaders()[std::string(key)] = load;
}

LoaderFunction CaricatoreRegistrato(std::string_view key)
{
    const auto& loaders = RegisteredLoaders();
    const auto found = loaders.find(key);
    return found != loaders.end() ? found->second : nullptr;
}

} // namespace resivo
