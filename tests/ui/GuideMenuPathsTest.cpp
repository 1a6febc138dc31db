// Every menu path the guides name ("Data" → "Open new data file") is one a user can follow:
// resivo's paths in its command table (hidden items excluded), pelagix's in its menu bar.

#include "common/Clock.h"
#include "marine/ui/SysMar.h"
#include "platform/FileDialog.h"
#include "platform/Prompts.h"
#include "platform/ui/QtServices.h"
#include "shell/MainMenu.h"
#include "ui/UiTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

const FixedClock kClock({2026, 12, 17, 10, 0, 0});

// A caption as the user reads it: without the access-key marks.
std::string Shown(std::string caption)
{
    std::erase(caption, '&');
    return caption;
}

// A menu as the user sees it: captions and what opens under each.
struct MenuNode
{
    std::string Caption;
    std::vector<MenuNode> Items;
};

std::vector<MenuNode> FromCommandTable(const std::vector<MenuEntry>& entries)
{
    std::vector<MenuNode> nodes;
    for (const MenuEntry& entry : entries)
    {
        if (!entry.Hidden)
        {
            nodes.push_back({Shown(entry.Caption), FromCommandTable(entry.Items)});
        }
    }
    return nodes;
}

std::vector<MenuNode> FromActions(const QList<QAction*>& actions)
{
    std::vector<MenuNode> nodes;
    for (QAction* action : actions)
    {
        if (action->isSeparator() || !action->isVisible())
        {
            continue;
        }
        MenuNode node{Shown(action->text().toStdString()), {}};
        if (QMenu* menu = action->menu())
        {
            node.Items = FromActions(menu->actions());
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// Every chain of two or more quoted captions joined by "→" in a text.
std::vector<std::vector<std::string>> MenuPaths(const std::string& text)
{
    static const std::regex chain(R"re("[^"]{1,80}"(?:\s*→\s*"[^"]{1,80}")+)re");
    static const std::regex caption(R"re("([^"]{1,80})")re");
    std::vector<std::vector<std::string>> paths;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), chain);
         it != std::sregex_iterator(); ++it)
    {
        const std::string found = it->str();
        std::vector<std::string> path;
        for (auto c = std::sregex_iterator(found.begin(), found.end(), caption);
             c != std::sregex_iterator(); ++c)
        {
            // A caption may be wrapped over two lines of the page.
            path.push_back(Shown(std::regex_replace((*c)[1].str(), std::regex(R"(\s+)"), " ")));
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

bool Follows(const std::vector<MenuNode>& menu, const std::vector<std::string>& path)
{
    const std::vector<MenuNode>* level = &menu;
    for (const std::string& step : path)
    {
        const auto it = std::find_if(level->begin(), level->end(),
                                     [&](const MenuNode& node) { return node.Caption == step; });
        if (it == level->end())
        {
            return false;
        }
        level = &it->Items;
    }
    return true;
}

std::string Joined(const std::vector<std::string>& path)
{
    std::string text;
    for (const std::string& step : path)
    {
        text += (text.empty() ? "\"" : " → \"") + step + "\"";
    }
    return text;
}

std::vector<MenuNode> PelagixMenu()
{
    ScriptedPrompts prompts;
    ScriptedFileDialog dialogs;
    SysMar window{prompts, dialogs, kClock};
    return FromActions(window.menuBar()->actions());
}

TEST(GuideMenuPaths, ChainsAreFollowedThroughTheMenus)
{
    const std::vector<MenuNode> resivo = FromCommandTable(MainMenu());
    struct Case
    {
        const char* Text;
        bool Found;
    };
    const Case cases[] = {
        {R"("Data" → "&Open new data file")", true},
        {R"("Image" → "Contour Plot" → "Auto Contour Plot")", true},
        {R"("Image" → "Zoom")", false},
        {R"("Data" → "Open")", false},
        {"\"Image\" → \"Colour Scale\" → \"Change Colours\n  Scale\"", true},
        // A hidden command is not a path a user can follow.
        {R"("Export" → "Export Image Results in TransForm")", false},
    };
    for (const Case& c : cases)
    {
        const auto paths = MenuPaths(c.Text);
        ASSERT_EQ(paths.size(), 1u) << c.Text;
        EXPECT_EQ(Follows(resivo, paths.front()), c.Found) << c.Text;
    }
    EXPECT_TRUE(MenuPaths(R"(press "START", then "Inv. Done")").empty());
}

TEST(GuideMenuPaths, EveryPathTheGuidesNameExists)
{
    const std::vector<MenuNode> resivo = FromCommandTable(MainMenu());
    const std::vector<MenuNode> pelagix = PelagixMenu();
    const std::filesystem::path root(RESIVO_SOURCE_ROOT);
    std::vector<std::filesystem::path> pages{root / "README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(root / "docs"))
    {
        if (entry.path().extension() == ".md")
        {
            pages.push_back(entry.path());
        }
    }
    int named = 0;
    for (const std::filesystem::path& page : pages)
    {
        std::ifstream in(page);
        ASSERT_TRUE(in) << page;
        std::stringstream text;
        text << in.rdbuf();
        // The marine page names the menus of both programs.
        const bool marine = page.filename() == "marine.md";
        for (const auto& path : MenuPaths(text.str()))
        {
            ++named;
            EXPECT_TRUE(Follows(resivo, path) || (marine && Follows(pelagix, path)))
                << page.filename().string() << " names " << Joined(path) << ", which no menu holds";
        }
    }
    EXPECT_GT(named, 20);
}

} // namespace
} // namespace resivo
