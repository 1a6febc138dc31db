#pragma once

#include "export/ExportConventions.h"
#include "shell/ProgramContext.h"

#include <string>

namespace resivo
{

/// The outside plotting program: the environment variable RESIVO_TRANSFORM when set, else
/// its Windows installation path.
std::string ProgrammaTransForm();

/// Starts the plotting program (no arguments, no shell), lets pending messages run once, asks
/// which of its macros to run ("N. Macros", default "1") and sends Alt+M and the answer to the
/// started program's window through the context's KeySender. Only an answer of digits is
/// sent; a start that fails shows and asks nothing. Failures end it quietly.
EsitoEsportazione EspDT(ProgramContext& context);

/// Creates or empties the macro file "MACROPS.TXT" in PercorsoCorrente; a failure shows
/// "Error Saving " & path.
EsitoEsportazione CreaMacroPS(ProgramContext& context);

/// CreaMacroPS, then pending messages run once.
EsitoEsportazione EspPS(ProgramContext& context);

} // namespace resivo
