#pragma once

#include <string>
#include <vector>

namespace resivo
{

/// One item of the main window's menu tree. The handler of an item is named after it
/// (Name & "_Click").
struct MenuEntry
{
    std::string Name;
    /// Caption as shown; "&" marks the access key.
    std::string Caption;
    /// Shortcut key in portable text form ("F2", "Ctrl+X"), or "".
    std::string Shortcut;
    /// Hidden items exist but are never shown and cannot be reached.
    bool Hidden = false;
    /// Disabled in the design itself, whatever is built.
    bool Disabled = false;
    /// Sub-items; an entry without them is a command.
    std::vector<MenuEntry> Items;
};

/// The menu bar of the main window, top-level menus in order. The last two top-level menus
/// ("ImageTools", "ElecTools") are hidden: the data-set window shows them as context menus.
const std::vector<MenuEntry>& MainMenu();

/// The entry of that name anywhere in the tree; nullptr when there is none.
const MenuEntry* FindMenuEntry(const std::string& name);

/// One button of the main toolbar.
struct ToolbarEntry
{
    /// 1-based index, the toolbar's click handler's argument.
    int Index = 0;
    /// Tooltip; "" for the buttons that carry no command.
    std::string ToolTip;
};

/// The 27 buttons of the main toolbar (`UpToolBar`), in order.
const std::vector<ToolbarEntry>& MainToolbar();

} // namespace resivo
