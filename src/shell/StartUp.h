#pragma once

#include <string>

namespace resivo
{

class Prompts;
class SaveOpen;

/// The twelve steps of the main program's start-up, in the order RunStartUp calls them.
/// The main window implements them; a test spy records them.
class StartUpSteps
{
public:
    virtual ~StartUpSteps() = default;

    /// 1: PercorsoCorrente = the current folder & "/".
    virtual void RecordCurrentFolder() = 0;
    /// 2: PercorsoProgramma = the program's folder & "/".
    virtual void RecordProgramFolder() = 0;
    /// 3: RigaComando and FileDaAprire from the command line.
    virtual void TakeCommandLine() = 0;
    /// 4: the main window's caption and the message table.
    virtual void ImpostaMessaggi() = 0;
    /// 5: the depth-factor tables.
    virtual void ImpostaValoriArray() = 0;
    /// 6: the custom RGB scale preview; loads the configuration form, which reads
    /// "Resivo.cnf".
    virtual void DisegnaScalaRGB() = 0;
    /// 7: the colour tables from the configuration form's colour strips.
    virtual void CaricaTabellaColori() = 0;
    /// 8: the configuration form hidden, still loaded.
    virtual void HideConfiguration() = 0;
    /// 9: the main window maximised.
    virtual void Maximise() = 0;
    /// 10: the main window disabled until the splash window closes.
    virtual void Disable() = 0;
    /// 11: the splash window shown, modeless.
    virtual void ShowSplash() = 0;
    /// 12: the main file dialog's filter list.
    virtual void SetFileFilters() = 0;
};

/// Runs the twelve steps in order. A step that fails shows a message box naming the step
/// and the reason, and start-up goes on with the next step.
void RunStartUp(StartUpSteps& steps, Prompts& prompts);

/// The filter list of the main file dialog: 14 entries, whose order is also the table of
/// file-type codes.
extern const char* const kFiltroPrincipale;

/// Start-up step 12 on the main window's file dialog: the first dialog starts in
/// `startFolder` (the folder the program was started from, never its own) and offers the main
/// filter list.
void ImpostaDialogoPrincipale(SaveOpen& dialogoFile, const std::string& startFolder);

} // namespace resivo
