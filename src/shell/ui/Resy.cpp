#include "shell/ui/Resy.h"

#include "platform/MessagePump.h"
#include "platform/ui/OffTheLoop.h"
#include "platform/ui/QtText.h"
#include "shell/FileCommands.h"
#include "shell/Messaggi.h"
#include "shell/ui/ProgramArt.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmSplash.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <map>

// The resources of a static library are registered by hand, outside any namespace.
static void LoadToolbarPictures()
{
    Q_INIT_RESOURCE(toolbar);
}

namespace resivo
{

namespace
{

constexpr int kExitButton = 27;

// The toolbar's pictures, by button index; the buttons without a command have none.
QIcon ToolbarIcon(int index)
{
    static const std::map<int, const char*> pictures = {
        {2, "open"},        {3, "append"},         {4, "loadctl"}, {6, "topography"},
        {8, "mesh"},        {9, "split"},          {11, "batch"},  {12, "results"},
        {14, "bitmap"},     {15, "hdf"},           {16, "evs"},    {18, "datasheet"},
        {19, "electrodes"}, {21, "pseudosection"}, {23, "zoomx"},  {24, "zoomz"},
        {25, "zoomreset"},  {kExitButton, "exit"},
    };
    const auto it = pictures.find(index);
    return it == pictures.end() ? QIcon() : QIcon(QString(":/toolbar/%1.svg").arg(it->second));
}

// The inversion bar's design: text, tooltip and width in twips of panels 1..13.
struct InvPanel
{
    const char* Text;
    const char* ToolTip;
    int Width;
};

constexpr InvPanel kInvPanels[] = {
    {"INVERSION", "", 1764},
    {"START", "Start Data Inversion on the Active Form", 1411},
    {"STOP", "Break the Inversion", 1411},
    {"FIle:", "Current File", 7056},
    {"Iteration:", "", 2117},
    {"Alpha:", "", 2469},
    {"ErrorChi:", "", 3528},
    {"", "", 2117},
    {"EXIT Inv.", "", 1764},
    {"Time Start", "", 1587},
    {"Time Stop", "", 1587},
    {"Full. Mat.", "Full Matrix Resolution", 1764},
    {"Echo File", "Create ASCII File with calculated PS", 1764},
};

} // namespace

/// The time of day of whichever clock the window uses now.
class Resy::ClockView : public Clock
{
public:
    explicit ClockView(const Resy& owner) : owner_(owner) {}
    LocalDateTime Now() const override { return owner_.clock_->Now(); }

private:
    const Resy& owner_;
};

/// A status bar's panels as the core sets them.
class Resy::PanelsOf : public StatusPanels
{
public:
    explicit PanelsOf(StatusBar& bar) : bar_(bar) {}
    std::string Text(int index) const override { return bar_.Text(index); }
    void SetText(int index, const std::string& text) override { bar_.SetText(index, text); }
    Bevel PanelBevel(int index) const override
    {
        return bar_.Bevel(index) == resivo::PanelBevel::Inset ? Bevel::Inset : Bevel::Raised;
    }
    void SetPanelBevel(int index, Bevel bevel) override
    {
        bar_.SetBevel(index, bevel == Bevel::Inset ? resivo::PanelBevel::Inset
                                                   : resivo::PanelBevel::Raised);
    }
    bool Visible() const override { return !bar_.isHidden(); }
    void SetVisible(bool visible) override { bar_.setVisible(visible); }
    void SetNotice(int index, const std::string& text) override { bar_.SetNotice(index, text); }
    void SetKeptWhole(int index) override { bar_.SetKeptWhole(index, true); }
    void SetToolTip(int index, const std::string& text) override { bar_.SetToolTip(index, text); }
    void SetLongestText(int index, const std::string& longest) override
    {
        bar_.SetLongestText(index, longest);
    }

private:
    StatusBar& bar_;
};

Resy::Resy(ProgramContext& context, LaunchInfo launch, QWidget* parent)
    : MdiFrame(parent), context_(context), launch_(std::move(launch))
{
    LoadToolbarPictures();
    setObjectName("Resy");
    setWindowIcon(ProgramIcon());
    resize(1024, 720);
    BuildProcedures();
    BuildMenus();
    BuildToolbar();
    BuildStatusBars();
    Timer1 = context_.Platform.Timers.CreateTimer();
    Timer1->SetInterval(1000);
    Timer1->SetEnabled(false);
    clockView_ = std::make_unique<ClockView>(*this);
    invPanels_ = std::make_unique<PanelsOf>(*InvSB);
    infoPanels_ = std::make_unique<PanelsOf>(*InfoSB);
    bar_ = std::make_unique<InversionBar>(*invPanels_, *infoPanels_, *Timer1, *clockView_,
                                          [this] { return ActiveChildWindow(); });
    Timer1->SetTick([this] { bar_->Timer1_Timer(); });
    bar_->SetRunEnded(
        [this]
        {
            if (exitAfterRun_)
            {
                exitAfterRun_ = false;
                QCoreApplication::exit(0);
            }
        });
    connect(InvSB, &StatusBar::PanelClick, this,
            [this](int index)
            {
                InfoSB->ReleaseNotices();
                bar_->InvSB_PanelClick(index);
            });
    context_.RunBar = bar_.get();
    context_.CaricaUnCTL = [this](bool unused) { CaricaUnCTL(unused); };
    context_.PopupMenu = [this](const std::string& name)
    {
        if (QMenu* menu = Menu(name))
        {
            menu->popup(QCursor::pos());
        }
    };
    UpdateEnabling();
}

Resy::~Resy()
{
    if (context_.RunBar == bar_.get())
    {
        context_.RunBar = nullptr;
        context_.CaricaUnCTL = nullptr;
        context_.PopupMenu = nullptr;
    }
}

void Resy::BuildProcedures()
{
    OperationTable<Resy>& t = procedures_;
    t.Add("Apri_Click", &Resy::Apri_Click);
    t.Add("NuovoFileMisure", &Resy::NuovoFileMisure);
    t.Add("NuovoFileSequenza", &Resy::NuovoFileSequenza);
    t.Add("LoadTextSequence_Click", &Resy::NuovoFileSequenza);
    t.Add("CaricaUnCTL", &Resy::CaricaUnCTL);
    t.Add("CaricaCTL_Click", [](Resy& r, const OperationArgs&) { r.CaricaUnCTL(true); });
    for (const char* handler :
         {"Leggigrimis_Click", "LoadMatrix_Click", "FileMAE_Click", "FilePASI_Click"})
    {
        t.Add(handler, [handler](Resy& r, const OperationArgs&) { r.OpenFileCommand(handler); });
    }
    t.Add("OpenRsvx_Click", &Resy::OpenRsvx_Click);
    t.Add("Aggiungi_Click", &Resy::Aggiungi_Click);
    t.Add("AggiungiFile", &Resy::AggiungiFile);
    t.Add("InvertiDatiInt", &Resy::InvertiDatiInt);
    t.Add("InvertiDatiEst", &Resy::InvertiDatiEst);
    t.Add("InterpDati_Click", &Resy::InterpDati_Click);
    t.Add("VisualizzaConfigurazione", &Resy::VisualizzaConfigurazione);
    t.Add("EsciProgramma", &Resy::EsciProgramma);
    t.Add("About_Click", &Resy::ShowAbout);
}

void Resy::BuildMenus()
{
    for (const MenuEntry& entry : MainMenu())
    {
        if (entry.Name == "Window")
        {
            QMenu* window = CreateWindowMenu(ToQString(entry.Caption));
            menuBar()->addMenu(window);
            menus_[entry.Name] = window;
            actions_[entry.Name] = window->menuAction();
            continue;
        }
        if (entry.Items.empty())
        {
            // A top-level command ("?").
            QAction* action = menuBar()->addAction(ToQString(entry.Caption));
            action->setObjectName(ToQString(entry.Name));
            const std::string name = entry.Name;
            connect(action, &QAction::triggered, this, [this, name] { RunNamedCommand(name); });
            actions_[entry.Name] = action;
            continue;
        }
        auto* menu = new QMenu(ToQString(entry.Caption), this);
        menu->setObjectName(ToQString(entry.Name));
        menus_[entry.Name] = menu;
        actions_[entry.Name] = menu->menuAction();
        AddMenuEntries(menu, entry.Items);
        if (entry.Hidden)
        {
            // The context menus: made, never shown in the menu bar. The menu itself is
            // disabled too, so enabling the window does not enable its action again.
            menu->setEnabled(false);
            menu->menuAction()->setVisible(false);
            menu->menuAction()->setEnabled(false);
        }
        else
        {
            menuBar()->addMenu(menu);
        }
    }
}

void Resy::AddMenuEntries(QMenu* menu, const std::vector<MenuEntry>& entries)
{
    for (const MenuEntry& entry : entries)
    {
        QAction* action = nullptr;
        if (!entry.Items.empty())
        {
            QMenu* sub = menu->addMenu(ToQString(entry.Caption));
            sub->setObjectName(ToQString(entry.Name));
            menus_[entry.Name] = sub;
            AddMenuEntries(sub, entry.Items);
            action = sub->menuAction();
        }
        else
        {
            action = menu->addAction(ToQString(entry.Caption));
            const std::string name = entry.Name;
            connect(action, &QAction::triggered, this, [this, name] { RunNamedCommand(name); });
            if (!entry.Shortcut.empty())
            {
                action->setShortcut(QKeySequence(ToQString(entry.Shortcut)));
            }
        }
        action->setObjectName(ToQString(entry.Name));
        if (entry.Hidden)
        {
            // Hidden items can never be reached: not shown, no shortcut, disabled.
            action->setVisible(false);
            action->setEnabled(false);
            action->setShortcut({});
        }
        actions_[entry.Name] = action;
    }
}

void Resy::BuildToolbar()
{
    UpToolBar = new IndexedToolBar("UpToolBar", this);
    UpToolBar->setObjectName("UpToolBar");
    UpToolBar->setIconSize(QSize(24, 24));
    for (const ToolbarEntry& button : MainToolbar())
    {
        if (button.ToolTip.empty())
        {
            UpToolBar->Button(UpToolBar->AddSeparator())->setEnabled(false);
            continue;
        }
        UpToolBar->AddButton(ToolbarIcon(button.Index), button.ToolTip);
    }
    addToolBar(Qt::TopToolBarArea, UpToolBar);
    connect(UpToolBar, &IndexedToolBar::ButtonClick, this, &Resy::UpToolBar_ButtonClick);
}

void Resy::BuildStatusBars()
{
    InvSB = new StatusBar(this);
    InvSB->setObjectName("InvSB");
    for (const InvPanel& panel : kInvPanels)
    {
        // The file panel (4) takes the room the others leave: a long path is read whole on
        // a wide window.
        InvSB->AddPanel(
            {panel.Text, panel.ToolTip, panel.Width, PanelBevel::Inset, &panel == &kInvPanels[3]});
    }
    InvSB->SetToggle(InversionBar::kFullMatrix, true);
    InvSB->SetToggle(InversionBar::kEchoFile, true);
    InvSB->hide();
    DockTop(InvSB);

    InfoSB = new StatusBar(this);
    InfoSB->setObjectName("InfoSB");
    InfoSB->AddPanel({"", "", 7056, PanelBevel::Inset, true});
    InfoSB->AddPanel({"", "", 2880, PanelBevel::Inset, false});
    DockBottom(InfoSB);
}

void Resy::UpToolBar_ButtonClick(int index)
{
    RunNamedCommand(ToolbarCommand(index));
}

void Resy::RunNamedCommand(const std::string& command)
{
    // A command is the user's next action: a notice shown until then goes.
    InfoSB->ReleaseNotices();
    if (const CommandRoute* route = FindRoute(command))
    {
        const std::string why = RunCommand(*this, *route);
        if (!why.empty())
        {
            InfoSB->SetText(1, why);
        }
    }
}

void Resy::CallProcedure(const std::string& name, const OperationArgs& args)
{
    procedures_.Call(*this, name, args);
}

bool Resy::MainHas(const std::string& name) const
{
    return procedures_.Offers(name);
}

void Resy::AddChildKind(ChildKind kind)
{
    kinds_.push_back(std::move(kind));
    UpdateEnabling();
}

void Resy::SetViewerWindow(std::function<void()> show)
{
    viewerWindow_ = std::move(show);
    procedures_.Add("show3d_Click", [](Resy& r, const OperationArgs&) { r.viewerWindow_(); });
    // "Load Project 3D": the viewer shown, then its own question for the project file.
    procedures_.Add("load3d_Click",
                    [](Resy& r, const OperationArgs& args)
                    {
                        r.viewerWindow_();
                        ChildWindow* viewer = r.ActiveChildWindow();
                        if (viewer != nullptr && viewer->Offers("CaricaProgetto3D"))
                        {
                            viewer->Call("CaricaProgetto3D", args);
                        }
                    });
    UpdateEnabling();
}

void Resy::SetCoordWindow(std::function<void()> show)
{
    coordWindow_ = std::move(show);
    procedures_.Add("CoordList_Click", [](Resy& r, const OperationArgs&) { r.coordWindow_(); });
    UpdateEnabling();
}

void Resy::UpdateEnabling()
{
    const auto mainHas = [this](const std::string& name) { return MainHas(name); };
    const auto available = [&](const std::string& command)
    {
        const CommandRoute* route = FindRoute(command);
        return route != nullptr && RouteAvailable(*route, kinds_, mainHas);
    };
    std::vector<const MenuEntry*> pending;
    for (const MenuEntry& entry : MainMenu())
    {
        pending.push_back(&entry);
    }
    while (!pending.empty())
    {
        const MenuEntry* entry = pending.back();
        pending.pop_back();
        for (const MenuEntry& item : entry->Items)
        {
            pending.push_back(&item);
        }
        QAction* action = MenuAction(entry->Name);
        if (action == nullptr || !entry->Items.empty() || entry->Name == "Window")
        {
            continue;
        }
        // Hidden and design-disabled items are never reachable.
        action->setEnabled(!entry->Hidden && !entry->Disabled && available(entry->Name));
    }
    for (const ToolbarEntry& button : MainToolbar())
    {
        if (!button.ToolTip.empty())
        {
            UpToolBar->Button(button.Index)->setEnabled(available(ToolbarCommand(button.Index)));
        }
    }
}

int Resy::LoadedWindowCount() const
{
    int count = 1 + static_cast<int>(Area()->subWindowList().size());
    count += splash_ ? 1 : 0;
    count += about_ ? 1 : 0;
    return count;
}

ChildWindow* Resy::ActiveChildWindow() const
{
    return dynamic_cast<ChildWindow*>(ActiveChild());
}

QAction* Resy::MenuAction(const std::string& name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* Resy::Menu(const std::string& name) const
{
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

void Resy::MDIForm_Load()
{
    RunStartUp(*this, context_.Platform.Ask);
}

void Resy::RecordCurrentFolder()
{
    context_.PercorsoCorrente = FolderWithSlash(launch_.CurrentFolder);
}

void Resy::RecordProgramFolder()
{
    context_.PercorsoProgramma = FolderWithSlash(launch_.ProgramFolder);
}

void Resy::TakeCommandLine()
{
    resivo::TakeCommandLine(commandLine_, launch_.Arguments);
}

void Resy::ImpostaMessaggi()
{
    setWindowTitle(kTitoloProgramma);
    resivo::ImpostaMessaggi(context_.Messaggi);
}

void Resy::ImpostaValoriArray()
{
    resivo::ImpostaValoriArray(context_.FattoriProfondita);
}

Config& Resy::ConfigForm()
{
    if (!config_)
    {
        // Loading the form reads "Resivo.cnf" into the settings and its colour strips.
        config_ = new Config(context_);
        configWindow_ = AddChild(config_, "", ChildRole::Tool);
    }
    return *config_;
}

void Resy::VisualizzaConfigurazione()
{
    ConfigForm();
    // Shown again, the window takes the whole form where the workspace has room for it, and
    // the workspace's size otherwise (the form then scrolls above its buttons), in view.
    const QSize room = Area()->viewport()->size();
    if (configWindow_->isHidden())
    {
        configWindow_->resize(configWindow_->sizeHint().boundedTo(room));
    }
    const QRect placed = configWindow_->geometry();
    configWindow_->move(std::clamp(placed.x(), 0, std::max(0, room.width() - placed.width())),
                        std::clamp(placed.y(), 0, std::max(0, room.height() - placed.height())));
    configWindow_->show();
    Area()->setActiveSubWindow(configWindow_);
}

void Resy::DisegnaScalaRGB()
{
    // The preview lies on the configuration form, whose first use loads it.
    ConfigForm().DisegnaScalaRGB();
}

void Resy::CaricaTabellaColori()
{
    ConfigForm().CaricaTabellaColori();
}

void Resy::HideConfiguration()
{
    // Hidden, not unloaded: the strips stay available to the colour tables.
    ConfigForm();
    configWindow_->hide();
}

void Resy::Maximise()
{
    setWindowState(windowState() | Qt::WindowMaximized);
}

void Resy::Disable()
{
    setEnabled(false);
}

void Resy::ShowSplash()
{
    splash_ = new frmSplash(context_.Platform.Timers.CreateTimer(), this);
    // The splash's unload gives the main window its input back.
    connect(splash_, &SplashWindow::Unloaded, this, [this] { setEnabled(true); });
    splash_->ShowCentred();
}

void Resy::SetFileFilters()
{
    ImpostaDialogoPrincipale(context_.DialogoFile, context_.PercorsoCorrente);
}

void Resy::MDIForm_Activate()
{
    // A project named on the command line opens as "Open Resivo Project" opens it.
    OpenCommandLineFile(commandLine_, context_.DialogoFile,
                        [this]
                        {
                            const std::string file = context_.DialogoFile.FileName();
                            if (IsProjectFileName(file))
                            {
                                // No dialog gives a title here: the window takes its folder
                                // and root from the data file's name, as a data file named
                                // on the command line does.
                                if (const auto data = ProjectDataFile(file))
                                {
                                    if (auto title = TitleAfterLastSeparator(*data))
                                    {
                                        context_.DialogoFile.SetTag(*title);
                                    }
                                }
                                OpenProject(file);
                                return;
                            }
                            CloseIfUnread(OpenDataSetWindow());
                        });
}

bool Resy::CloseIfUnread(QWidget* made)
{
    const auto* window = dynamic_cast<const ChildWindow*>(made);
    const std::optional<std::string> failure =
        window != nullptr ? window->ReadingFailure() : std::nullopt;
    if (!failure)
    {
        return false;
    }
    // No empty window stands for a file that could not be read; its reason stays in view
    // (the window clears the panel as it goes).
    if (auto* sub = qobject_cast<QMdiSubWindow*>(made->parentWidget()))
    {
        sub->close();
    }
    else
    {
        made->close();
    }
    InfoSB->SetText(1, *failure);
    return true;
}

QWidget* Resy::OpenDataSetWindow()
{
    const std::string file = context_.DialogoFile.FileName();
    if (const std::optional<std::string> why = NoReaderFor(file))
    {
        // Refused before a window is made, so no empty window stands for it.
        InfoSB->SetText(1, "Error Loading " + file + ": " + *why);
        return nullptr;
    }
    if (newDataSetWindow_)
    {
        return newDataSetWindow_();
    }
    InfoSB->SetText(1, "Data-set windows are not yet available: cannot open " +
                           context_.DialogoFile.FileName());
    return nullptr;
}

void Resy::Apri_Click()
{
    context_.TipoStrumento.clear();
    NuovoFileMisure();
}

void Resy::NuovoFileMisure()
{
    OpenFileCommand("Apri_Click");
}

void Resy::NuovoFileSequenza()
{
    OpenFileCommand("LoadTextSequence_Click");
}

void Resy::CaricaUnCTL(bool)
{
    OpenFileCommand("CaricaUnCTL");
}

void Resy::OpenFileCommand(const std::string& handler)
{
    const FileCommand* command = FindFileCommand(handler);
    if (command != nullptr && ChooseFile(*command, context_.DialogoFile, context_.TipoStrumento))
    {
        // A file that cannot be read leaves no empty window, only its reason.
        CloseIfUnread(OpenDataSetWindow());
    }
}

void Resy::Aggiungi_Click()
{
    context_.TipoStrumento.clear();
    AggiungiFile();
}

void Resy::AggiungiFile()
{
    const std::string why = RunCommand(
        *this,
        {"", {{Guard::D, "AppendiNuovoFileDati", {}, StepTarget::ActiveChild}}, {}, std::nullopt});
    if (!why.empty())
    {
        InfoSB->SetText(1, why);
    }
}

void Resy::OpenRsvx_Click()
{
    SaveOpen& dialog = context_.DialogoFile;
    if (!ChooseFile(*FindFileCommand("OpenRsvx_Click"), dialog, context_.TipoStrumento))
    {
        return;
    }
    OpenProject(dialog.FileName());
}

void Resy::OpenProject(std::string project)
{
    SaveOpen& dialog = context_.DialogoFile;
    const std::optional<std::string> dataFile = ProjectDataFile(project);
    if (!dataFile)
    {
        InfoSB->SetText(1, "Error Loading " + project);
        return;
    }
    dialog.SetFileName(*dataFile);
    QPointer<QWidget> made = OpenDataSetWindow();
    PumpMessages();
    // The project goes to the window made for it, even when another one was activated
    // while messages ran.
    auto* window = dynamic_cast<ChildWindow*>(made.data());
    // A data file that cannot be read leaves no window over which the project could be saved.
    if (window == nullptr || CloseIfUnread(made.data()))
    {
        return;
    }
    try
    {
        window->Call("CaricaFile_rsvx", {project});
    }
    catch (const std::exception&)
    {
        // The project reader reports its own failures.
    }
}

void Resy::InvertiDatiInt()
{
    bar_->InvertiDatiInt();
}

void Resy::InvertiDatiEst()
{
    if (LoadedWindowCount() > 1)
    {
        procedures_.Call(*this, "LanciaInversioneBatch", {});
        PumpMessages();
        return;
    }
    InvSB->show();
}

void Resy::InterpDati_Click()
{
    InterpolazioneDati(*this, context_.Platform.Ask);
}

void Resy::EsciProgramma()
{
    // Edits that no file holds would be lost: the user decides.
    std::string edited;
    for (const ChildEntry& child : Children())
    {
        const auto* window = dynamic_cast<const ChildWindow*>(child.Window->widget());
        if (window != nullptr && window->EditsNotWritten())
        {
            edited += "\n" + window->Caption();
        }
    }
    if (!edited.empty() &&
        context_.Platform.Ask.MessageBox(
            "These windows hold edits not written to any file:" + edited + "\n\nExit anyway?",
            "Exit", MessageButtons::YesNo, MessageIcon::Question, 2) != MessageResult::Yes)
    {
        InfoSB->SetText(1, "Exit cancelled: edits not written to any file");
        return;
    }
    // A run ends at its next stop test; the program ends once it has (the bar's hook).
    if (ChildWindow* running = bar_->RunningWindow())
    {
        exitAfterRun_ = true;
        try
        {
            running->Call("StopInversioneDati", {});
        }
        catch (const std::exception&)
        {
        }
        return;
    }
    QCoreApplication::exit(0);
}

void Resy::ShowAbout()
{
    if (!about_)
    {
        about_ = new frmAbout(this);
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void Resy::changeEvent(QEvent* event)
{
    MdiFrame::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
    {
        MDIForm_Activate();
    }
}

void Resy::showEvent(QShowEvent* event)
{
    MdiFrame::showEvent(event);
    if (!shown_)
    {
        // The first showing counts as the first activation even when the window system
        // gives the focus to the splash window.
        shown_ = true;
        QTimer::singleShot(0, this, &Resy::MDIForm_Activate);
    }
}

void Resy::closeEvent(QCloseEvent* event)
{
    // A window reading its file is not closed under the read: the main window closes once
    // the read has ended.
    if (WorkRunsOffTheLoop())
    {
        event->ignore();
        QTimer::singleShot(50, this, &QWidget::close);
        return;
    }
    // Closing the main window unloads every child first; nothing asks or saves. A running
    // window stays until its run has stopped, and the program ends then.
    Area()->closeAllSubWindows();
    if (bar_->RunningWindow() != nullptr)
    {
        exitAfterRun_ = true;
        event->ignore();
        return;
    }
    if (about_)
    {
        about_->close();
    }
    event->accept();
    QCoreApplication::quit();
}

} // namespace resivo
