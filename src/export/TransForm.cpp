/*
 * Hands work to an outside plotting program and writes an empty macro file. EspDT starts the
 * program, lets pending messages run, then steers it by keystrokes sent to the task that StartTask
 * returned. EspPS runs CreaMacroPS and passes on its outcome.
 */
#include "export/TransForm.h"

#include "common/Fields.h"
#include "common/TextWriter.h"
#include "platform/MessagePump.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace resivo
{

namespace
{

bool SoloCifre(const std::string& text)
{
    // The empty check is needed because all_of holds for an empty range; the unsigned char
    // parameter keeps isdigit defined for bytes above 127.
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char ch) { return std::isdigit(ch) != 0; });
}

} // namespace

std::string ProgrammaTransForm()
{
    const char* program = std::getenv("RESIVO_TRANSFORM");
    // A variable that is set but empty counts as unset.
    if (program != nullptr && *program != '\0')
    {
        return program;
    }
    return "C:\\FORTNER\\TRNSFRM3\\trnsfrm3.exe";
}

EsitoEsportazione EspDT(ProgramContext& context)
{
    try
    {
        const std::optional<std::int64_t> task =
            context.Platform.Processes.StartTask({ProgrammaTransForm(), {}, {}});
        if (!task)
        {
            return {};
        }
        PumpMessages();
        const std::string macro = std::string(TrimSpaces(
            context.Platform.Ask.InputBox("N. Macros", "Select Macro In TransForm", "1")));
        // The keys type into another program's window: only a macro number goes there.
        if (SoloCifre(macro) && context.Keys != nullptr)
        {
            context.Keys->SendKeys(*task, "%M" + macro);
        }
    }
    catch (const std::exception&)
    {
        // The hand-over ends quietly.
    }
    // A failed start, an answer that is not sent, a caught exception and a completed hand-over all
    // give this same default result.
    return {};
}

EsitoEsportazione CreaMacroPS(ProgramContext& context)
{
    // The macro file is made anew, empty.
    return ScriviEsportazione(context.PercorsoCorrente + "MACROPS.TXT", std::nullopt,
                              [](TextFileWriter&) {});
}

EsitoEsportazione EspPS(ProgramContext& context)
{
    EsitoEsportazione result = CreaMacroPS(context);
    PumpMessages();
    return result;
}

} // namespace resivo
