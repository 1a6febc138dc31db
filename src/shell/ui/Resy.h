#pragma once

#include "platform/ui/IndexedToolBar.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/StatusBar.h"
#include "shell/CommandLine.h"
#include "shell/MainMenu.h"
#include "shell/ProgramContext.h"
#include "shell/StartUp.h"
#include "shell/ui/Config.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmSplash.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace resivo
{

/// What the program was started with.
struct LaunchInfo
{
    /// The current folder at start.
    std::string CurrentFolder;
    /// The folder of the program file.
    std::string ProgramFolder;
    /// The arguments after the program name.
    std::vector<std::string> Arguments;
};

/// The main window: an MDI frame with the menus and toolbar of the main program, the general
/// status bar `InfoSB` (bottom, 2 panels), the inversion bar `InvSB` (top, 13 panels,
/// hidden) and the run clock `Timer1` (1000 ms, disabled). It holds no data: commands go to
/// the active child window. Only "&Open new data file" (and toolbar button 2), "&Exit" (and
/// button 27), "Configuration", "?" and "Window" act so far; every other command is shown
/// disabled (or hidden where the design hides it).
/// The configuration form `Config` is loaded hidden at start-up and stays loaded until its
/// window is closed; its next use loads it again.
class Resy : public MdiFrame, private StartUpSteps
{
    Q_OBJECT

public:
    /// The context and its services must outlive the window.
    Resy(ProgramContext& context, LaunchInfo launch, QWidget* parent = nullptr);
    ~Resy() override;

    /// The load step: runs the twelve start-up steps.
    void MDIForm_Load();
    /// Runs on every activation; the first one opens the command-line file.
    void MDIForm_Activate();
    /// "&Open new data file" (menu, F2, toolbar button 2): clears TipoStrumento, then
    /// NuovoFileMisure.
    void Apri_Click();
    /// Asks for a data file ("Open New Data File", filter 1) in DialogoFile; after OK its
    /// Tag becomes the file's title and a new data-set window opens it. Cancel opens none.
    void NuovoFileMisure();
    /// Ends the program at once: no question, nothing saved or written.
    void EsciProgramma();
    /// Offered to the 3D viewer's refresh of every window; the main window does nothing.
    void AggiornaParametri3D() {}
    void AggiornaDati3D() {}

    /// Shows the about box, making it anew after OK unloaded it.
    void ShowAbout();

    /// The seam that makes and loads a new data-set window for the file in
    /// `DialogoFile`. Until it is set, panel 1 of InfoSB says that data-set windows are
    /// not yet available, naming the file.
    void SetNewDataSetWindow(std::function<void()> open) { newDataSetWindow_ = std::move(open); }
    /// Shows the configuration form, loading it when it is not loaded.
    void VisualizzaConfigurazione();
    /// The configuration form, loaded (hidden) when it is not; every use of the form goes
    /// through here.
    Config& ConfigForm();
    /// The configuration form while it is loaded, else nullptr.
    Config* LoadedConfig() const { return config_; }
    /// Its child window while the form is loaded, else nullptr.
    QMdiSubWindow* ConfigWindow() const { return configWindow_; }

    /// The menu action of a menu item by its name ("Apri", "Esci", "About"; a submenu's
    /// name gives the action that opens it); nullptr when there is none.
    QAction* MenuAction(const std::string& name) const;
    /// The menu of a submenu or top-level menu by name ("ImageTools" for the context menu).
    QMenu* Menu(const std::string& name) const;

    ProgramContext& Context() const { return context_; }
    const CommandLineState& CommandLine() const { return commandLine_; }
    /// The splash window while it is up, else nullptr.
    frmSplash* Splash() const { return splash_; }
    /// The about box while it is loaded, else nullptr.
    frmAbout* About() const { return about_; }

    IndexedToolBar* UpToolBar;
    StatusBar* InfoSB;
    StatusBar* InvSB;
    std::unique_ptr<Timer> Timer1;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RecordCurrentFolder() override;
    void RecordProgramFolder() override;
    void TakeCommandLine() override;
    void ImpostaMessaggi() override;
    void ImpostaValoriArray() override;
    void DisegnaScalaRGB() override;
    void CaricaTabellaColori() override;
    void HideConfiguration() override;
    void Maximise() override;
    void Disable() override;
    void ShowSplash() override;
    void SetFileFilters() override;

    void BuildMenus();
    void AddMenuEntries(QMenu* menu, const std::vector<MenuEntry>& entries);
    void BuildToolbar();
    void BuildStatusBars();
    void UpToolBar_ButtonClick(int index);
    void OpenDataSetWindow();

    ProgramContext& context_;
    LaunchInfo launch_;
    CommandLineState commandLine_;
    QPointer<Config> config_;
    QPointer<QMdiSubWindow> configWindow_;
    std::function<void()> newDataSetWindow_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    QPointer<frmSplash> splash_;
    QPointer<frmAbout> about_;
    bool shown_ = false;
};

} // namespace resivo
