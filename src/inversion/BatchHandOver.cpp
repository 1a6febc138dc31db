#include "inversion/BatchHandOver.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/TextWriter.h"
#include "platform/MessagePump.h"

namespace resivo
{

bool CaptionAssoluta(std::string_view caption)
{
    if (!caption.empty() && caption.front() == '/')
    {
        return true;
    }
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return caption.size() >= 3 && letter(caption[0]) && caption[1] == ':' &&
           (caption[2] == '\\' || caption[2] == '/');
}

std::int16_t ScriviListaBatch(const std::vector<FinestraBatch>& windows, const std::string& path)
{
    std::vector<const FinestraBatch*> listed;
    for (const FinestraBatch& w : windows)
    {
        if (CaptionAssoluta(w.Caption))
        {
            listed.push_back(&w);
        }
    }
    if (path.empty())
    {
        return 0;
    }
    try
    {
        TextFileWriter list(path, TextFileWriter::Mode::Replace);
        list.WriteLine(ListText(static_cast<std::int32_t>(listed.size())));
        for (const FinestraBatch* w : listed)
        {
            const std::string stem = w->CartellaDati + w->RadiceFile;
            list.WriteLine(stem + ".CTL");
            list.WriteLine(stem + ".ECH");
            list.WriteLine(stem + ".IMA");
        }
        list.Commit();
    }
    catch (const RuntimeError&)
    {
        return 0;
    }
    return 1;
}

void LanciaInversioneBatch(const std::vector<FinestraBatch>& windows, const std::string& listPath,
                           const std::string& percorsoProgramma, ProcessLauncher& launcher,
                           Prompts& ask,
                           const std::function<void(const std::string&)>& setInfoSBPanel1)
{
    const std::int16_t written = ScriviListaBatch(windows, listPath);
    PumpMessages();
    if (written != 1)
    {
        ask.MessageBox("Error creating list file", "");
        return;
    }
    const std::string program = percorsoProgramma + "orvinta";
    if (!launcher.StartDetached({program, {}, {}}))
    {
        setInfoSBPanel1("Error starting " + program);
    }
}

} // namespace resivo
