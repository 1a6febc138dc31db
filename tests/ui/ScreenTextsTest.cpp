// The words a user reads on screen: menu captions, toolbar and control tooltips, labels,
// dialog titles and the message table, checked against typing slips once made in them.
#include "dataset/ui/ArrayEl.h"
#include "inversion/Panel.h"
#include "shell/MainMenu.h"
#include "shell/Messaggi.h"
#include "shell/ui/Resy.h"
#include "ui/ProgramWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

/// Misspellings once shown by the program, each as a whole word.
const std::regex& Slips()
{
    static const std::regex slips(
        R"(\b(Resluts|Matrx|Laod|Laad|moduel|Shlumb|Asymmethric|winow|Backgrounf|efault|)"
        R"(Dsitance|postion|Exoprt|Esporta|Transfrom|Celles|Heigth|Conductivitiy|)"
        R"(charegeability|exceded|quadupoles|Offest|Ortographic|Notrh|Tranlation|Trasverse|)"
        R"(Errr|Mercatore)\b|More than of)",
        std::regex::icase);
    return slips;
}

class ScreenTextsTest : public test::ProgramWindowTest
{
protected:
    ScreenTextsTest() : ProgramWindowTest("screen-texts") {}

    void Check(const std::string& where, const std::string& text)
    {
        ++checked_;
        EXPECT_FALSE(std::regex_search(text, Slips())) << where << ": \"" << text << "\"";
    }

    void CheckMenu(const std::vector<MenuEntry>& entries)
    {
        for (const MenuEntry& e : entries)
        {
            Check("menu " + e.Name, e.Caption);
            CheckMenu(e.Items);
        }
    }

    int checked_ = 0;
};

TEST_F(ScreenTextsTest, NoCaptionTooltipOrMessageCarriesAKnownSlip)
{
    // The command table, the toolbar's tooltips, the message table and the panel's tips.
    CheckMenu(MainMenu());
    for (const ToolbarEntry& b : MainToolbar())
    {
        Check("toolbar button " + std::to_string(b.Index), b.ToolTip);
    }
    for (int i = kPrimoMessaggio; i <= kUltimoMessaggio; ++i)
    {
        Check("message " + std::to_string(i), context_.Messaggi.At(i));
    }
    using namespace panel_text;
    for (const char* tip : {kRemoteLftPosTip, kRemoteRgtPosTip, kBkgRhoTip, kGridFrame, kMeshFrame})
    {
        Check("panel tip", tip);
    }

    // Every window of a running program with a data set open, its inversion pages included:
    // captions, labels, titles and tooltips of each control and action.
    OpenSample("L1.bin");
    for (QWidget* w : QApplication::allWidgets())
    {
        const std::string name = w->objectName().toStdString();
        Check(name + " tooltip", w->toolTip().toStdString());
        Check(name + " title", w->windowTitle().toStdString());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
        {
            Check(name + " caption", button->text().toStdString());
        }
        if (auto* label = qobject_cast<QLabel*>(w))
        {
            Check(name + " label", label->text().toStdString());
        }
        if (auto* group = qobject_cast<QGroupBox*>(w))
        {
            Check(name + " frame", group->title().toStdString());
        }
        for (QAction* a : w->actions())
        {
            Check(name + " action", a->text().toStdString());
            Check(name + " action tooltip", a->toolTip().toStdString());
        }
    }
    // The walk reached the windows, not only the tables.
    EXPECT_GT(checked_, 1000);
}

TEST(ScreenTextsSlipsTest, TheListFindsEachSlipAndSparesTheCorrectWords)
{
    for (const char* slip :
         {"Laod GPS track", "Wenner Shlumb. (7)", "graph winow", "Backgrounf Rho: efault is median",
          "Exoprt PseudoSection", "Esporta Image Results", "More than of 5%"})
    {
        EXPECT_TRUE(std::regex_search(std::string(slip), Slips())) << slip;
    }
    for (const char* word : {"Load GPS track", "Wenner Schlumb. (7)", "graph window",
                             "Background Rho: default is median", "Export PseudoSection",
                             "Cell Height [m]", "More than 5%"})
    {
        EXPECT_FALSE(std::regex_search(std::string(word), Slips())) << word;
    }
}

} // namespace
} // namespace resivo
