#pragma once

#include "shell/SaveOpen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace resivo
{

/// Filter entries of the main file-dialog list used by the exports.
inline constexpr std::int16_t kFiltroGRM = 5;
inline constexpr std::int16_t kFiltroEVS = 7;
inline constexpr std::int16_t kFiltroPSC = 8;
inline constexpr std::int16_t kFiltroBMP = 13;
inline constexpr std::int16_t kFiltroTutti = 14;

/// What an export leaves for its window to show when it ends.
struct EsitoEsportazione
{
    /// Text for panel 1 of the main window's status bar InfoSB; none leaves it as it is.
    std::optional<std::string> InfoSBPanel1;
    /// The machine beeps.
    bool Beep = false;
};

/// The Save dialog of an export on the shared file dialog: `defaultName` proposed, filter
/// entry `filter` preselected, and the title set when `title` is given (otherwise the title
/// the last user of the dialog set stays). Returns the chosen path unchanged (no extension
/// added; the dialog itself asks before an existing file is replaced), or "" when the user
/// cancelled.
std::string ChiediFileEsportazione(SaveOpen& dialog, const std::string& defaultName,
                                   std::int16_t filter,
                                   const std::optional<std::string>& title = std::nullopt);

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
