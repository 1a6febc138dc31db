#pragma once

#include "platform/Prompts.h"
#include "shell/ChildWindow.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{

/// The test a command step applies before it calls; when it fails the step does nothing.
enum class Guard
{
    /// More than one window loaded and the active child is a data-set window ("array").
    D,
    /// More than one window loaded and the active child's caption is "3D".
    V,
    /// More than one window loaded; the active child whatever its kind.
    C,
    /// More than one window loaded and the active child's tag is "array" or "3D".
    R,
    /// No test: the active child whatever its kind, even with one window loaded.
    None,
};

/// Where a step's operation runs.
enum class StepTarget
{
    ActiveChild,
    /// A public procedure of the main window (its guard is None).
    MainWindow,
};

/// One step of a command: a guard and a named operation with its arguments.
struct CommandStep
{
    Guard Test = Guard::None;
    std::string Operation;
    OperationArgs Args;
    StepTarget Target = StepTarget::ActiveChild;
};

/// What a file command's new window must be able to read.
struct FileLoad
{
    /// The extension that chooses the loader ("CTL", "GRM"); "" for the instrument type's.
    std::string Extension;
    /// The instrument type ("MAE", "PASI"); "" for an ordinary file.
    std::string TipoStrumento;
};

/// A command of the main window: a menu item (by its name), a toolbar button (by
/// ToolbarCommand) or a forwarding procedure (by its name), and the steps it runs in order.
struct CommandRoute
{
    std::string Command;
    std::vector<CommandStep> Steps;
    /// Names a main-window step relies on besides its own: operations of a child kind or
    /// procedures of the main window ("AppendiNuovoFileDati", "LanciaInversioneBatch").
    std::vector<std::string> Needs;
    /// File commands: the file the new window reads; nothing for the other commands.
    std::optional<FileLoad> Loads;
};

/// The command name of toolbar button `index`: "UpToolBar(2)".
std::string ToolbarCommand(int index);

/// Every command: the menu items with an action, the toolbar buttons that carry one and the
/// forwarding procedures of the main window.
const std::vector<CommandRoute>& CommandRoutes();

/// The command of that name, or nullptr (hidden items without action, buttons without
/// command, unknown names).
const CommandRoute* FindRoute(const std::string& command);

/// What a command needs of the main window while it runs.
class CommandHost
{
public:
    virtual ~CommandHost() = default;
    /// The loaded windows: the main window, the configuration form while loaded, the splash
    /// while it is up, the about box while loaded and every child window.
    virtual int LoadedWindowCount() const = 0;
    /// The active child window, fetched anew at every call; nullptr when none is active.
    virtual ChildWindow* ActiveChildWindow() const = 0;
    /// Runs a public procedure of the main window; raises RuntimeError when it fails.
    virtual void CallProcedure(const std::string& name, const OperationArgs& args) = 0;
};

/// Whether a guard lets a step act with this many loaded windows and this active child.
bool GuardHolds(Guard guard, int loadedWindows, const ChildWindow* active);

/// Runs the steps of a command in order. Each step tests its own guard on the active child
/// fetched anew, so a step that activates another child retargets the next one. A failure
/// (a missing child or operation, or an error inside it) ends the command quietly. Returns
/// what the user is told when no step could act because the active window is not of the
/// kind the command acts on; empty otherwise.
[[nodiscard]] std::string RunCommand(CommandHost& host, const CommandRoute& route);

/// "Data Interpolation": asks for the array type, proposing the active data-set window's
/// `Rcmd` tag, then sets that type and builds the interpolated pseudosection. Cancel (an
/// empty answer) stops; text that is not a number gives type 0; a number beyond 16 bits, or
/// no data-set window active (no question then), ends the command quietly.
void InterpolazioneDati(CommandHost& host, Prompts& ask);

/// Whether a command can act in this program: every child operation it names is offered by
/// a window kind its guard admits, every main-window procedure and need exists
/// (`mainHas`), and a file command's file can be read by a kind.
bool RouteAvailable(const CommandRoute& route, const std::vector<ChildKind>& kinds,
                    const std::function<bool(const std::string& name)>& mainHas);

} // namespace resivo
