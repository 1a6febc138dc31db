#include "shell/ui/Resy.h"

#include "platform/ui/QtText.h"
#include "shell/Messaggi.h"
#include "shell/ui/ProgramArt.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmSplash.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>

#include <set>

namespace resivo
{

namespace
{

// The commands whose work is built; every other command stays disabled until it is.
const std::set<std::string> kBuiltCommands = {"Esci", "About", "Configurazione", "Apri"};
constexpr int kOpenButton = 2;
constexpr int kExitButton = 27;

// Toolbar faces: the index's command in a few letters.
QIcon ToolbarIcon(QWidget* owner, int index)
{
    switch (index)
    {
    case 2:
        return owner->style()->standardIcon(QStyle::SP_DialogOpenButton);
    case 3:
        return GlyphIcon("+");
    case 4:
        return GlyphIcon("CTL");
    case 6:
        return GlyphIcon("/\\");
    case 8:
        return GlyphIcon("MK");
    case 9:
        return GlyphIcon("SPL");
    case 11:
        return GlyphIcon("INV");
    case 12:
        return GlyphIcon("IMA");
    case 14:
        return GlyphIcon("BMP");
    case 15:
        return GlyphIcon("HDF");
    case 16:
        return GlyphIcon("EVS");
    case 18:
        return GlyphIcon("DAT");
    case 19:
        return GlyphIcon("EL");
    case 21:
        return GlyphIcon("PS");
    case 23:
        return GlyphIcon("X+");
    case 24:
        return GlyphIcon("Z+");
    case 25:
        return GlyphIcon("1:1");
    case kExitButton:
        return owner->style()->standardIcon(QStyle::SP_DialogCloseButton);
    default:
        return {};
    }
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

Resy::Resy(ProgramContext& context, LaunchInfo launch, QWidget* parent)
    : MdiFrame(parent), context_(context), launch_(std::move(launch))
{
    setObjectName("Resy");
    setWindowIcon(ProgramIcon());
    resize(1024, 720);
    BuildMenus();
    BuildToolbar();
    BuildStatusBars();
    Timer1 = context_.Platform.Timers.CreateTimer();
    Timer1->SetInterval(1000);
    Timer1->SetEnabled(false);
}

Resy::~Resy() = default;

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
            action->setEnabled(kBuiltCommands.count(entry.Name) > 0);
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
    connect(actions_.at("Esci"), &QAction::triggered, this, &Resy::EsciProgramma);
    connect(actions_.at("About"), &QAction::triggered, this, &Resy::ShowAbout);
    connect(actions_.at("Configurazione"), &QAction::triggered, this,
            &Resy::VisualizzaConfigurazione);
    connect(actions_.at("Apri"), &QAction::triggered, this, &Resy::Apri_Click);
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
            action->setEnabled(!entry.Disabled && kBuiltCommands.count(entry.Name) > 0);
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
        const int index = UpToolBar->AddButton(ToolbarIcon(this, button.Index), button.ToolTip);
        UpToolBar->Button(index)->setEnabled(index == kOpenButton || index == kExitButton);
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
        InvSB->AddPanel({panel.Text, panel.ToolTip, panel.Width, PanelBevel::Inset, false});
    }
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
    if (index == kOpenButton)
    {
        Apri_Click();
    }
    else if (index == kExitButton)
    {
        EsciProgramma();
    }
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
        configWindow_ = AddChild(config_, "");
    }
    return *config_;
}

void Resy::VisualizzaConfigurazione()
{
    ConfigForm();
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
    ImpostaDialogoPrincipale(context_.DialogoFile, context_.PercorsoProgramma);
}

void Resy::MDIForm_Activate()
{
    OpenCommandLineFile(commandLine_, context_.DialogoFile, [this] { OpenDataSetWindow(); });
}

void Resy::OpenDataSetWindow()
{
    if (newDataSetWindow_)
    {
        newDataSetWindow_();
        return;
    }
    InfoSB->SetText(1, "Data-set windows are not yet available: cannot open " +
                           context_.DialogoFile.FileName());
}

void Resy::Apri_Click()
{
    context_.TipoStrumento.clear();
    NuovoFileMisure();
}

void Resy::NuovoFileMisure()
{
    SaveOpen& dialog = context_.DialogoFile;
    dialog.SetDialogTitle("Open New Data File");
    dialog.SetFilterN(1);
    dialog.FOpen();
    if (dialog.FileName().empty())
    {
        return;
    }
    dialog.SetTag(dialog.FileTitle());
    OpenDataSetWindow();
}

void Resy::EsciProgramma()
{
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
    // Closing the main window unloads every child first; nothing asks or saves.
    Area()->closeAllSubWindows();
    if (about_)
    {
        about_->close();
    }
    event->accept();
    QCoreApplication::quit();
}

} // namespace resivo
