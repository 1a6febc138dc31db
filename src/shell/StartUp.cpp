/*
 * Runs the program's start-up as a fixed table of calls on the StartUpSteps interface, and
 * prepares the main file dialog. RunStartUp reaches the window through that interface and reports
 * failures through Prompts, so it keeps nothing between calls. ImpostaDialogoPrincipale is a
 * separate helper that puts the start folder and the filter list on a SaveOpen.
 */
#include "shell/StartUp.h"

#include "platform/Prompts.h"
#include "shell/Messaggi.h"
#include "shell/SaveOpen.h"

#include <array>
#include <exception>
#include <utility>

namespace resivo
{

// Positions count from 1, so moving an entry changes its code: "ASCII File [DAT]" is the 12th, the
// number the configuration form passes to SetFilterN.
const char* const kFiltroPrincipale = "Binary IRIS Files [BIN] ; *.BIN;"
                                      "Control Files [CTL] ; *.CTL;"
                                      "Resivo Files [RSVX] ; *.RSVX;"
                                      "ASCII Sting Files [STG] ; *.STG;"
                                      "Grid Measurements Files [GRM] ;*.GRM;"
                                      "Matrix Files [XYZ] ; *.XYZ;"
                                      "EVS ASCII File [EVS] ; *.EVS;"
                                      "PseudoSection File [PSC] ; *.PSC;"
                                      "3D File [3DG] ; *.3DG;"
                                      "Results File [IMA] ; *.IMA;"
                                      "Text File [TXT] ; *.TXT;"
                                      "ASCII File [DAT] ; *.DAT;"
                                      "BitMap File [BMP] ; *.BMP;"
                                      "All Files ; *.*";

void RunStartUp(StartUpSteps& steps, Prompts& prompts)
{
    using Step = void (StartUpSteps::*)();
    // Table order is call order, and the text beside each step appears in its failure message.
    static const std::array<std::pair<Step, const char*>, 12> kSteps = {{
        {&StartUpSteps::RecordCurrentFolder, "current folder"},
        {&StartUpSteps::RecordProgramFolder, "program folder"},
        {&StartUpSteps::TakeCommandLine, "command line"},
        {&StartUpSteps::ImpostaMessaggi, "message table"},
        {&StartUpSteps::ImpostaValoriArray, "depth-factor tables"},
        {&StartUpSteps::DisegnaScalaRGB, "configuration and RGB scale"},
        {&StartUpSteps::CaricaTabellaColori, "colour tables"},
        {&StartUpSteps::HideConfiguration, "configuration form"},
        {&StartUpSteps::Maximise, "main window size"},
        {&StartUpSteps::Disable, "main window input"},
        {&StartUpSteps::ShowSplash, "splash window"},
        {&StartUpSteps::SetFileFilters, "file dialog filters"},
    }};
    for (std::size_t i = 0; i < kSteps.size(); ++i)
    {
        const auto& [step, name] = kSteps[i];
        std::string reason;
        try
        {
            (steps.*step)();
            // Success skips the message box below; only a caught std::exception reaches it.
            continue;
        }
        catch (const std::exception& e)
        {
            reason = e.what();
        }
        // The number shown counts from 1: a failure at i = 3 reads "Start-up step 4 (message
        // table) failed: " and the reason.
        prompts.MessageBox("Start-up step " + std::to_string(i + 1) + " (" + name +
                               ") failed: " + reason,
                           kTitoloProgramma, MessageButtons::Ok, MessageIcon::Exclamation);
    }
}

void ImpostaDialogoPrincipale(SaveOpen& dialogoFile, const std::string& startFolder)
{
    dialogoFile.SetIDir(startFolder);
    dialogoFile.SetFilter(kFiltroPrincipale);
}

} // namespace resivo
