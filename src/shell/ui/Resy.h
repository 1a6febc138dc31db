#pragma once

#include "common/Clock.h"
#include "platform/ui/IndexedToolBar.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/StatusBar.h"
#include "shell/ChildWindow.h"
#include "shell/CommandLine.h"
#include "shell/CommandRouting.h"
#include "shell/InversionBar.h"
#include "shell/MainMenu.h"
#include "shell/OperationTable.h"
#include "shell/ProgramContext.h"
#include "shell/StartUp.h"
#include "shell/ui/Config.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmSplash.h"
#include "view3d/SliceStore.h"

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
/// the active child window by the routing table (CommandRouting.h). A command is enabled when
/// every operation it names is offered by a registered kind of child window and every
/// procedure of the main window it uses exists; hidden items are never reachable.
/// The configuration form `Config` is loaded hidden at start-up and stays loaded until its
/// window is closed; its next use loads it again.
class Resy : public MdiFrame, public Aggiornamento3D, private StartUpSteps, private CommandHost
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
    /// Asks for an acquisition sequence ("Open New Data File (Sequence)", filter 11) and
    /// opens it in a new data-set window; TipoStrumento cleared, Tag unchanged.
    void NuovoFileSequenza();
    /// Asks for a control file ("Load New CTL File", filter 2); after OK Tag becomes its
    /// title and a new data-set window opens it. The argument is not used.
    void CaricaUnCTL(bool unused);
    /// The file commands of the Data menu by handler name ("Leggigrimis_Click",
    /// "FileMAE_Click"...): their dialog, then a new data-set window.
    void OpenFileCommand(const std::string& handler);
    /// "Join new data file": TipoStrumento cleared, then AggiungiFile.
    void Aggiungi_Click();
    /// Appends a file to the active data-set window (AppendiNuovoFileDati); nothing when
    /// no data-set window is active. Failures end it quietly.
    void AggiungiFile();
    /// "Open Resivo Project": the data file that the project's second line names opens in a
    /// new window, which then reads the project (CaricaFile_rsvx). A project that cannot be
    /// read or has fewer than two lines opens nothing and says "Error Loading " & its path.
    void OpenRsvx_Click();
    /// "Single Inversion (Resivo)": prepares and shows the inversion bar.
    void InvertiDatiInt();
    /// The batch inversion: with more than one window loaded, LanciaInversioneBatch and one
    /// round of pending messages; otherwise only shows the inversion bar.
    void InvertiDatiEst();
    /// "Data Interpolation" of the Pseudosection menu.
    void InterpDati_Click();
    /// Ends the program: no question, nothing saved or written. During a run the running
    /// window is asked to stop first; the program ends when the run has returned.
    void EsciProgramma();
    /// Offered to the 3D viewer's refresh of every window; the main window does nothing.
    void AggiornaParametri3D(SliceStore& store) override { (void)store; }
    void AggiornaDati3D(SliceStore& store) override { (void)store; }

    /// Shows the about box, making it anew after OK unloaded it.
    void ShowAbout();

    /// The seam that makes and loads a new data-set window for the file in
    /// `DialogoFile` and returns it (null when it made none). Until it is set, panel 1 of
    /// InfoSB says that data-set windows are not yet available, naming the file.
    void SetNewDataSetWindow(std::function<QWidget*()> open)
    {
        newDataSetWindow_ = std::move(open);
    }
    /// A kind of child window whose operations and readers enable the commands.
    void AddChildKind(ChildKind kind);
    /// Shows the 3D viewer ("3D view", "Load Project 3D"); the commands stay disabled
    /// until it is set.
    void SetViewerWindow(std::function<void()> show);
    /// Shows the coordinate window ("Show Coordinate List"); disabled until set.
    void SetCoordWindow(std::function<void()> show);
    /// Enables each command exactly when what it needs exists.
    void UpdateEnabling();
    /// Runs a command: a menu item by name, a toolbar button by ToolbarCommand, or a
    /// forwarding procedure by its name ("CaricaTP"). Unknown names do nothing.
    void RunNamedCommand(const std::string& command);
    /// The public procedures of the main window that commands call by name; later features
    /// add theirs ("LanciaInversioneBatch") and then call UpdateEnabling.
    OperationTable<Resy>& Procedures() { return procedures_; }
    /// Where the run clock takes the time of day; the machine's clock by default. The clock
    /// must outlive the window.
    void SetClock(const Clock& clock) { clock_ = &clock; }
    /// The inversion bar's state machine.
    InversionBar& Bar() { return *bar_; }
    /// The loaded windows: this one, the configuration form while loaded, the splash while
    /// up, the about box while loaded and every child window.
    int LoadedWindowCount() const override;
    /// The active child as the routing sees it; null when none is or it has no operations.
    ChildWindow* ActiveChildWindow() const override;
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
    void BuildProcedures();
    void UpToolBar_ButtonClick(int index);
    /// A new data-set window for the file in DialogoFile; null (the reason in InfoSB) for a
    /// file that no reader opens, or while no data-set window can be made.
    QWidget* OpenDataSetWindow();
    /// Opens a project file in a new data-set window: its data file, then the project. Takes
    /// the path by value: the file dialog's name, often passed, changes on the way.
    void OpenProject(std::string project);
    /// Closes a data-set window just made whose first reading of its file failed, keeping
    /// the reading's message in panel 1; true when it did.
    bool CloseIfUnread(QWidget* made);
    void CallProcedure(const std::string& name, const OperationArgs& args) override;
    bool MainHas(const std::string& name) const;

    ProgramContext& context_;
    LaunchInfo launch_;
    CommandLineState commandLine_;
    QPointer<Config> config_;
    QPointer<QMdiSubWindow> configWindow_;
    std::function<QWidget*()> newDataSetWindow_;
    std::function<void()> viewerWindow_;
    std::function<void()> coordWindow_;
    std::vector<ChildKind> kinds_;
    OperationTable<Resy> procedures_;
    SystemClock systemClock_;
    const Clock* clock_ = &systemClock_;
    class ClockView;
    std::unique_ptr<ClockView> clockView_;
    class PanelsOf;
    std::unique_ptr<PanelsOf> invPanels_;
    std::unique_ptr<PanelsOf> infoPanels_;
    std::unique_ptr<InversionBar> bar_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    QPointer<frmSplash> splash_;
    QPointer<frmAbout> about_;
    bool shown_ = false;
    // Exit or a close came during a run: the program ends once the run has ended.
    bool exitAfterRun_ = false;
};

} // namespace resivo
