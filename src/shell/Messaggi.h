#pragma once

#include "common/BoundedArray.h"

#include <string>

namespace resivo
{

/// The shared table of prompts and titles, indexed 1..43.
using TabellaMessaggi = Array1<std::string>;

/// First and last index of the message table.
constexpr int kPrimoMessaggio = 1;
constexpr int kUltimoMessaggio = 43;

/// Caption of the main window, set together with the message table.
inline constexpr const char* kTitoloProgramma = "Resivo";

/// An empty table with the indices 1..43.
TabellaMessaggi NuovaTabellaMessaggi();

/// Fills the table with its 43 texts (entry 41 stays empty). Leading and trailing blanks
/// are part of the texts. The caller sets the main window's caption to kTitoloProgramma
/// first.
void ImpostaMessaggi(TabellaMessaggi& messaggi);

} // namespace resivo
