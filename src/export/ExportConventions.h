#pragma once

#include "common/TextWriter.h"
#include "shell/SaveOpen.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace resivo
{

struct DataSet;

/// Filter entries of the main file-dialog list used by the exports.
inline constexpr std::int16_t kFiltroGRM = 5;
inline constexpr std::int16_t kFiltroXYZ = 6;
inline constexpr std::int16_t kFiltroEVS = 7;
inline constexpr std::int16_t kFiltroPSC = 8;
inline constexpr std::int16_t kFiltroBMP = 13;
inline constexpr std::int16_t kFiltroTutti = 14;
inline constexpr std::int16_t kFiltroTXT = 11;
inline constexpr std::int16_t kFiltroDAT = 12;

/// The status text of an export that needs the model section when none is shown.
inline constexpr const char* kNessunaSezione =
    "No image results to export: load or compute a section first";

/// What an export leaves for its window to show when it ends.
struct EsitoEsportazione
{
    /// Text for panel 1 of the main window's status bar InfoSB; none leaves it as it is.
    std::optional<std::string> InfoSBPanel1;
    /// The machine beeps.
    bool Beep = false;
    /// A file was written whole.
    bool Scritto = false;
};

/// The Save dialog of an export on the shared file dialog, titled `title`, `defaultName`
/// proposed and filter entry `filter` preselected: an entry of the main list, or of
/// `ownFilter` ("description ; pattern ; ...") when one is given, which then stands in for the
/// main list during this dialog only. Returns the chosen path unchanged (no extension added;
/// the dialog itself asks before an existing file is replaced), or "" when the user
/// cancelled.
std::string ChiediFileEsportazione(SaveOpen& dialog, const std::string& defaultName,
                                   std::int16_t filter, const std::string& title,
                                   std::string_view ownFilter = {});

/// The file that an export with a fixed name writes: `target` itself, unless it is the
/// window's own data file FileDati, which is never replaced unasked: then the Save dialog
/// opens preset with that name (filter 12 for a ".DAT" name, 14 otherwise) and its choice
/// is returned, "" when the user cancelled.
std::string DestinazioneFissa(const DataSet& ds, SaveOpen& dialog, const std::string& target);

/// Writes `path` through `write` beside the target and renames it over the target:
/// `success` on success; on any failure "Error Saving " & path, the old file kept whole.
EsitoEsportazione ScriviEsportazione(const std::string& path, std::optional<std::string> success,
                                     const std::function<void(TextFileWriter&)>& write);

/// An export through its Save dialog (ChiediFileEsportazione, main list): the chosen file
/// written by ScriviEsportazione, path & " Saved" on success; nothing when cancelled.
EsitoEsportazione EsportaConDialogo(SaveOpen& dialog, const std::string& defaultName,
                                    std::int16_t filter, const std::string& title,
                                    const std::function<void(TextFileWriter&)>& write);

/// A fixed-name export: the file DestinazioneFissa gives for `target` (nothing done when the
/// user cancels there), written by ScriviEsportazione; on success path & " Saved" when
/// `salvato`, else nothing shown. `write` finds the path in its writer's Path().
EsitoEsportazione EsportaNomeFisso(const DataSet& ds, SaveOpen& dialog, const std::string& target,
                                   bool salvato, const std::function<void(TextFileWriter&)>& write);

/// A value under a digit pattern (FormatPattern); a non-finite one raises the overflow error.
std::string SchemaFinito(double value, std::string_view pattern);
std::string SchemaFinito(float value, std::string_view pattern);

/// The status text of a file that could not be written: "Error Saving " & path.
std::string ErroreSalvataggio(const std::string& path);

/// Two numbers typed in one answer.
struct Coppia
{
    double Primo = 0.0;
    double Secondo = 0.0;
};

/// Two numbers split at the first ";" or, without one, at the first "," (each read by the
/// lenient number rule); none without either.
std::optional<Coppia> DueNumeri(std::string_view answer);

/// The section-grid plane of the quantity shown: -quantity, conductivity (4) on plane -3.
int PianoEsportato(std::int16_t grandezza);

/// A value about to be written: a non-finite one raises the overflow error, as arithmetic
/// that produced it would have.
double ValoreFinito(double value);

} // namespace resivo
