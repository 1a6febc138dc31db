#pragma once

#include "dataset/DataSet.h"
#include "import/FormatRecognition.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"
#include "shell/SaveOpen.h"

#include <array>
#include <string>
#include <string_view>

namespace resivo
{

/// One head of the append table: the first five characters of a file, upper-cased, and the
/// reader that appends it (null while no reader is registered for the head).
struct AppendHead
{
    std::string_view Head;
    std::string_view ReaderName;
    ReaderFunction Read;
};

/// The heads in the order they are compared; a file whose head matches none goes to the
/// Syscal binary reader (LeggiSyscalPro3). The "FILE " head (a control file) has its reader
/// registered from above.
const std::array<AppendHead, 8>& TabellaAccodamento();

/// The entry whose head equals the five characters, or null for the Syscal binary default.
const AppendHead* RiconosciAccodamento(std::string_view head);

/// Registers the reader of an append head whose reader lives above import/ (the control-file
/// loader of "FILE "); null unregisters it. An unknown head is ignored.
void RegistraLettoreAccodamento(std::string_view head, ReaderFunction read);

/// The roll-along count typed as an answer: the number before a "/" (or of the whole answer),
/// rounded half to even; 0 for an empty or non-numeric answer. Raises the overflow error
/// beyond 16 bits.
std::int16_t ContaRollAlong(std::string_view answer);

/// Appends a further data file to the data set: asks the file ("Append New Data File"), the
/// roll-along count ("Roll Along of n." / "Rolling electrodes", default "0") and the roll
/// distance ("Distance from Elec. n.1 [m]" / "Set the Roll distance", default count x
/// PassoMedio), recognises the file by its first five characters and runs that head's reader
/// with the count and distance (the Syscal binary reader values-only when RhoMedia is not
/// above 0). On success FileDati names the appended file, the pseudosection flags and
/// DatiInterpolati are cleared, the panels and label steps are shown (MostraDimensioniDati)
/// and FileAccodato is set; the analysis is the caller's next step. A cancelled dialog
/// changes nothing (Cancelled); a failure changes only InfoSBPanel1 ("Error Loading " & the
/// appended file & ": " & reason).
LoadResult AppendiNuovoFileDati(DataSet& ds, SaveOpen& dialogoFile, Prompts& prompts);

} // namespace resivo
