#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"

#include <array>
#include <string>
#include <string_view>

namespace resivo
{

/// A reader of the data-set window: reads FileDati into the data set, all or nothing.
using ReaderFunction = LoadResult (*)(DataSet& ds, Prompts& prompts, const ReadOptions& options);

/// One entry of the recognition table: the eight-character signature, the format it names
/// and its reader (null while the format has no reader: loading it says "not yet supported").
struct FormatEntry
{
    std::string_view Key;
    std::string_view Format;
    std::string_view ReaderName;
    ReaderFunction Read;
};

/// The signatures in the order they are compared. A file whose signature matches none is a
/// Syscal binary file (LeggiSyscalPro3).
const std::array<FormatEntry, 11>& TabellaFormati();

/// The entry whose key equals the whole eight-character signature, or null for the Syscal
/// binary default.
const FormatEntry* RiconosciFormato(std::string_view signature);

/// The eight characters that recognition reads from the head of a file: the first group of
/// eight that is not all blanks (blanks inside it kept), or the last group read; a short last
/// group is filled with blanks. A leading double quote or line feed is dropped and a blank
/// added at the end. Raises the cannot-open error when the file cannot be read.
std::string LeggiFirmaFile(const std::string& path);

/// The signature compared with the keys: FirmaFile with its letters upper-cased.
std::string FirmaMaiuscola(std::string_view firmaFile);

/// Loads FileDati by its signature: sets FirmaFile, runs the reader the table names (when
/// none, LeggiRes2 for a file laid out as a published Res2DInv ".dat", else the Syscal
/// binary reader) with no roll-along, and when it loaded, writes panels 1
/// to 3 of AStBar, the label steps of LimitiDati and clears the pseudosection flags. A
/// format without a reader, a failure or a Cancel changes nothing else.
LoadResult LeggiFile(DataSet& ds, Prompts& prompts);

/// After a load: AStBar panels "Elec. " & NumElettrodi, "QP. " & NumMisure and "Step. " &
/// PassoMedio ("##0.0#"); LimitiDati items 5 and 1 (X label step: 10 x the line length / 200
/// rounded, or 2 x PassoMedio when that is not above 0), 4 and 0 (2 x PassoMedio), 2 and 3
/// (NumColonne, NumRighe); PseudoVisibile, PseudoInterattivaVisibile, DatiPseudoPronti off.
void MostraDimensioniDati(DataSet& ds);

/// The panels and label steps of MostraDimensioniDati alone: AStBar panels 1 to 3 and
/// LimitiDati items 5, 1, 4 and 0.
void ShowSizeAndLabelSteps(DataSet& ds);

/// A loader that the data-set window runs on its first activation.
using LoaderFunction = LoadResult (*)(DataSet& ds, Prompts& prompts);

/// The loader chosen for a data file: the extension or instrument type that selects it ("" for
/// the default), its procedure name, the format it reads and the function (null while that
/// loader is not built: loading says "not yet supported").
struct LoaderEntry
{
    std::string_view Key;
    std::string_view Loader;
    std::string_view Format;
    LoaderFunction Load;
};

/// Chooses the loader of a first activation. With no instrument type: by the upper-cased
/// extension ("CTL", "GRM", "XYZ" or "ASC", "TXT"), any other by LeggiFile. With an
/// instrument type: "MAE" or "PASI"; null for any other type, which reads nothing.
const LoaderEntry* ScegliCaricatore(std::string_view estensioneDati,
                                    std::string_view tipoStrumento);

/// Runs the loader chosen for the data set's EstensioneDati and the instrument type.
LoadResult CaricaFileDati(DataSet& ds, std::string_view tipoStrumento, Prompts& prompts);

/// Registers the reader of a loader entry whose reader lives in a module above this one (the
/// "CTL" entry, the append head "FILE "); the program does it once at start, tests before
/// they load. An entry without a reader, built in or registered, says "not yet supported".
void RegistraCaricatore(std::string_view key, LoaderFunction load);
/// The reader registered under `key`, or null.
LoaderFunction CaricatoreRegistrato(std::string_view key);

} // namespace resivo
