/*
 * Checks how a menu or toolbar command name leads to a route, and how the route's steps reach the
 * main window or the active child. Run looks up the route, executes it on a fake host and returns
 * the calls that the fakes wrote into one shared log. The tests change the active window, the
 * operations it offers or the action behind a step, and compare the log. The final test asks
 * instead, without running anything, whether a route could be carried out by given kinds of
 * window.
 */
#include "shell/CommandRouting.h"
#include "shell/MainMenu.h"
#include "support/FakeChildren.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

using Log = std::vector<std::string>;

// The log line of a child starts with its caption, so the two data-set windows, which are of the
// same kind, can be told apart by their paths.
class CommandRoutingTest : public ::testing::Test
{
protected:
    // The log is cleared first, so the result holds the calls of this command alone. An unknown
    // command is recorded as a failure and gives an empty log instead of a null dereference; why_
    // then keeps its earlier text.
    Log Run(const std::string& command)
    {
        log_.clear();
        const CommandRoute* route = FindRoute(command);
        EXPECT_NE(route, nullptr) << command;
        if (route != nullptr)
        {
            why_ = RunCommand(host_, *route);
        }
        return log_;
    }

    /// Every menu command with an action, and the toolbar buttons that carry one.
    static std::vector<std::string> AllCommands()
    {
        std::vector<std::string> names;
        // The menu is walked with an explicit stack of pointers instead of recursion. They are
        // used after the loop that collects them, so MainMenu must return a menu that stays alive,
        // not a temporary.
        std::vector<const MenuEntry*> pending;
        for (const MenuEntry& e : MainMenu())
        {
            pending.push_back(&e);
        }
        while (!pending.empty())
        {
            const MenuEntry* e = pending.back();
            pending.pop_back();
            for (const MenuEntry& item : e->Items)
            {
                pending.push_back(&item);
            }
            // Only entries without items are commands; those that merely open a submenu are
            // expanded above and not listed.
            if (e->Items.empty() && FindRoute(e->Name) != nullptr)
            {
                names.push_back(e->Name);
            }
        }
        for (const ToolbarEntry& b : MainToolbar())
        {
            if (FindRoute(ToolbarCommand(b.Index)) != nullptr)
            {
                names.push_back(ToolbarCommand(b.Index));
            }
        }
        return names;
    }

    // Declared before the fakes because members are initialised in order of declaration, and the
    // initialisers below use the log.
    Log log_;
    std::string why_;
    test::FakeHost host_{log_};
    test::FakeChild data_{"array", "/d/L1.bin", log_};
    test::FakeChild other_{"array", "/d/L2.bin", log_};
    test::FakeChild viewer_{"3D", "3D", log_};
    test::FakeChild config_{"", "Configuration", log_};
};

TEST_F(CommandRoutingTest, EveryMenuItemAndButtonWithAnActionHasARoute)
{
    std::vector<const MenuEntry*> pending;
    for (const MenuEntry& e : MainMenu())
    {
        pending.push_back(&e);
    }
    while (!pending.empty())
    {
        const MenuEntry* e = pending.back();
        pending.pop_back();
        for (const MenuEntry& item : e->Items)
        {
            pending.push_back(&item);
        }
        // Window is the one entry that may have neither items nor a route.
        const bool noAction = e->Name == "Window";
        if (e->Items.empty())
        {
            EXPECT_EQ(FindRoute(e->Name) != nullptr, !noAction) << e->Name;
        }
    }
    for (const ToolbarEntry& b : MainToolbar())
    {
        // An empty tooltip marks a toolbar entry without an action, so tooltip and route must be
        // present or absent together.
        EXPECT_EQ(FindRoute(ToolbarCommand(b.Index)) != nullptr, !b.ToolTip.empty()) << b.Index;
    }
}

TEST_F(CommandRoutingTest, WithoutADataSetWindowOnlyTheMainWindowsCommandsAct)
{
    // Only the main window and the hidden configuration form: no active child, then the
    // form itself active.
    for (ChildWindow* active :
         {static_cast<ChildWindow*>(nullptr), static_cast<ChildWindow*>(&config_)})
    {
        host_.active = active;
        // The configuration form offers no operations, so a command that wrongly reached it could
        // not succeed.
        config_.everything = false;
        for (const std::string& command : AllCommands())
        {
            for (const std::string& line : Run(command))
            {
                // A search limited to position 0 tests for the prefix: a line from a child would
                // start with its caption instead.
                EXPECT_EQ(line.rfind("main: ", 0), 0u) << command << ": " << line;
            }
        }
    }
    EXPECT_EQ(Run("Configurazione"), Log{"main: VisualizzaConfigurazione"});
    EXPECT_EQ(Run("About"), Log{"main: About_Click"});
    EXPECT_EQ(Run("Apri"), Log{"main: Apri_Click"});
    EXPECT_EQ(Run("FileMAE"), Log{"main: FileMAE_Click"});
    EXPECT_EQ(Run(ToolbarCommand(4)), Log{"main: CaricaCTL_Click"});
    EXPECT_EQ(Run("show3d"), Log{"main: show3d_Click"});
    EXPECT_EQ(Run("CoordList"), Log{"main: CoordList_Click"});
}

// A command whose window is not the active one does nothing, and says which window it acts on.
TEST_F(CommandRoutingTest, ACommandForAnotherKindOfWindowSaysWhichItActsOn)
{
    struct Case
    {
        ChildWindow* active;
        std::string command;
        std::string why;
    };
    // The explanation depends on the kind of window the command needs, not on which one is active:
    // AddSection gives the same text over a data-set window and over none.
    const std::vector<Case> cases = {
        {&data_, "AddSection", "This command acts on the 3D view: click the 3D view first"},
        {nullptr, "AddSection", "This command acts on the 3D view: click the 3D view first"},
        {&viewer_, "dipolodipolo", "This command acts on a data-set window: click one first"},
        {&viewer_, "AddSection", ""},
        {&data_, "dipolodipolo", ""},
        {nullptr, "Apri", ""},
    };
    for (const Case& c : cases)
    {
        host_.active = c.active;
        const Log calls = Run(c.command);
        EXPECT_EQ(why_, c.why) << c.command;
        // The two outcomes exclude each other: either steps ran and there is no explanation, or
        // there is one and nothing was called.
        EXPECT_EQ(calls.empty(), !c.why.empty()) << c.command;
    }
}

TEST_F(CommandRoutingTest, DataSetCommandsRunTheirStepsInOrderOnTheActiveChild)
{
    host_.active = &data_;
    struct Case
    {
        std::string command;
        Log calls;
    };
    // Several buttons share their steps with a menu command: button 12 logs the same call as
    // LoadResults, and button 23 the same as Zoomxp.
    const std::vector<Case> cases = {
        {"dipolodipolo",
         {"/d/L1.bin: ImpostaArray(3)", "/d/L1.bin: CreaDatiPseudoSezione",
          "/d/L1.bin: DisegnaPseudoSezione(0)"}},
        {"iawenner",
         {"/d/L1.bin: ImpostaArray(6)", "/d/L1.bin: CreaDatiPseudoSezione",
          "/d/L1.bin: CreaPseudoSezioneInterattiva"}},
        {"Topo", {"/d/L1.bin: InterpolaTopografia", "/d/L1.bin: DisegnaTopografia(False)"}},
        {"caricaimmaginerho", {"/d/L1.bin: CaricaRisultatoIMA(\"Rho\")"}},
        {"LoadResults", {"/d/L1.bin: CaricaRisultatoIMA(\"\")"}},
        {ToolbarCommand(12), {"/d/L1.bin: CaricaRisultatoIMA(\"\")"}},
        {"Zoomxp", {"/d/L1.bin: ZoomPIA(1)"}},
        {ToolbarCommand(23), {"/d/L1.bin: ZoomPIA(1)"}},
        {"Zoomzp", {"/d/L1.bin: ZoomPIA(3)"}},
        {ToolbarCommand(24), {"/d/L1.bin: ZoomPIA(3)"}},
        {ToolbarCommand(25), {"/d/L1.bin: ResetZoom"}},
        {ToolbarCommand(9), {"/d/L1.bin: FracData"}},
        {ToolbarCommand(21), {"/d/L1.bin: DisegnaPseudoInterattiva(0)"}},
        {"EspDTtransform", {"/d/L1.bin: EspDT"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(c.command), c.calls) << c.command;
    }
    // With only one window loaded the guarded steps do nothing; the unguarded ones act.
    host_.loaded = 1;
    EXPECT_EQ(Run("dipolodipolo"), Log{});
    // ResetZoom still runs with one window loaded, so the count is part of each route's guard and
    // not a general condition.
    EXPECT_EQ(Run(ToolbarCommand(25)), Log{"/d/L1.bin: ResetZoom"});
}

TEST_F(CommandRoutingTest, EachStepFetchesTheActiveChildAnew)
{
    host_.active = &data_;
    // The action runs while the first step is executing, so the active window changes between
    // steps. Steps two and three must therefore land on L2; a child remembered from the start
    // would log L1 again.
    data_.actions["ImpostaArray"] = [this] { host_.active = &other_; };
    EXPECT_EQ(Run("polopolo"),
              (Log{"/d/L1.bin: ImpostaArray(2)", "/d/L2.bin: CreaDatiPseudoSezione",
                   "/d/L2.bin: DisegnaPseudoSezione(0)"}));
    // A step that leaves no data-set window active: the next guarded steps do nothing.
    data_.actions["ImpostaArray"] = [this] { host_.active = &viewer_; };
    host_.active = &data_;
    EXPECT_EQ(Run("polopolo"), Log{"/d/L1.bin: ImpostaArray(2)"});
}

TEST_F(CommandRoutingTest, OnTheViewerOnlyTheCommandsForAnyChildAct)
{
    host_.active = &viewer_;
    struct Case
    {
        std::string command;
        Log calls;
    };
    // Button 23 zooms the viewer but Zoomxp does not, although both log ZoomPIA(1) on a data-set
    // window: the guard belongs to the route, not to the operation. The empty logs are commands
    // guarded for data-set windows.
    const std::vector<Case> cases = {
        {"CambiaScala", {"3D: CambiaScala"}},
        {"ModificaColori", {"3D: ImpostaLimitiScalaColori"}},
        {"Log10Ln", {"3D: LogLog"}},
        {"Smooth", {"3D: SmoothI"}},
        {"RecTrap", {"3D: RettangoloTrapezio"}},
        {ToolbarCommand(23), {"3D: ZoomPIA(1)"}},
        {ToolbarCommand(24), {"3D: ZoomPIA(3)"}},
        {ToolbarCommand(25), {"3D: ResetZoom"}},
        {"LoadMap", {"3D: CaricaMappaBMP", "3D: Mopt_Click"}},
        {"SavePic", {"3D: EsportaBMP"}},
        {"dipolodipolo", {}},
        {"EsportaBMP", {}},
        {ToolbarCommand(14), {}},
        {"Zoomxp", {}},
        {"UndoSkip", {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(c.command), c.calls) << c.command;
    }
    // The viewer has no copy to the clipboard: the command ends quietly.
    viewer_.everything = false;
    viewer_.offered = {"CambiaScala"};
    EXPECT_EQ(Run("CopyToClip"), Log{});
    // On a data-set window the viewer's commands do nothing.
    host_.active = &data_;
    EXPECT_EQ(Run("Coordinates"), Log{});
    // RecTrap also ran on the viewer above, so its guard admits either kind.
    EXPECT_EQ(Run("RecTrap"), Log{"/d/L1.bin: RettangoloTrapezio"});
}

TEST_F(CommandRoutingTest, AFailingStepEndsItsCommandAndTheNextCommandWorks)
{
    host_.active = &data_;
    data_.actions["CreaDatiPseudoSezione"] = []
    { Raise(ErrorKind::SubscriptOutOfRange, "no measurements"); };
    EXPECT_EQ(Run("wenner7"),
              (Log{"/d/L1.bin: ImpostaArray(7)", "/d/L1.bin: CreaDatiPseudoSezione"}));
    // A standard exception must end the command just like the program's own error; the two logged
    // steps show that the third was not reached.
    data_.actions["CreaDatiPseudoSezione"] = [] { throw std::out_of_range("index"); };
    EXPECT_EQ(Run("wenner8").size(), 2u);
    // With the failing action removed, the next command must run normally: an error leaves nothing
    // behind in the host.
    data_.actions.clear();
    EXPECT_EQ(Run("Zoomzm"), Log{"/d/L1.bin: ZoomPIA(4)"});
    // A missing operation ends the command too.
    data_.everything = false;
    // CreaDatiPseudoSezione is not offered, so the command stops there, and DisegnaPseudoSezione
    // is not called even though it is offered.
    data_.offered = {"ImpostaArray", "DisegnaPseudoSezione"};
    EXPECT_EQ(Run("wenner6"), Log{"/d/L1.bin: ImpostaArray(6)"});
}

TEST_F(CommandRoutingTest, DataInterpolationProposesTheArrayTypeAndConvertsTheAnswer)
{
    ScriptedPrompts ask;
    host_.active = &data_;
    // The array type now in use, which the question must propose as its default answer.
    data_.rcmd = "7";
    struct Case
    {
        const char* answer;
        Log calls;
    };
    // Text that is no number counts as 0 and still runs both steps, 3.5 is rounded to 4 and blanks
    // are ignored. A cancelled question and 99999, too large for a 16-bit integer, call nothing.
    const std::vector<Case> cases = {
        {"", {}},
        {"abc", {"/d/L1.bin: ImpostaArray(0)", "/d/L1.bin: CreaPseudoSezioneInterpolata(0)"}},
        {"3.5", {"/d/L1.bin: ImpostaArray(4)", "/d/L1.bin: CreaPseudoSezioneInterpolata(0)"}},
        {" 6 ", {"/d/L1.bin: ImpostaArray(6)", "/d/L1.bin: CreaPseudoSezioneInterpolata(0)"}},
        {"99999", {}},
    };
    for (const Case& c : cases)
    {
        // InterpolazioneDati is called directly and not through Run, so the log has to be cleared
        // here.
        log_.clear();
        ask.ClearHistory();
        // An empty answer stands for a cancelled question in this table.
        if (std::string(c.answer).empty())
        {
            ask.CancelInput();
        }
        else
        {
            ask.AnswerInput(c.answer);
        }
        InterpolazioneDati(host_, ask);
        EXPECT_EQ(log_, c.calls) << c.answer;
        ASSERT_EQ(ask.History().size(), 1u);
        EXPECT_EQ(ask.History()[0].title, "Select Array Type");
        EXPECT_EQ(ask.History()[0].text, "2 pp, 3 dd, 5 pd, 6 w, 7 ws");
        EXPECT_EQ(ask.History()[0].defaultText, "7");
    }
    // No data-set window active: no question, nothing called.
    for (ChildWindow* active :
         {static_cast<ChildWindow*>(nullptr), static_cast<ChildWindow*>(&viewer_)})
    {
        host_.active = active;
        ask.ClearHistory();
        log_.clear();
        InterpolazioneDati(host_, ask);
        EXPECT_TRUE(ask.History().empty());
        EXPECT_TRUE(log_.empty());
    }
}

TEST_F(CommandRoutingTest, ACommandIsAvailableWhenAKindItsGuardAdmitsOffersEveryOperation)
{
    std::set<std::string> arrayOps = {"ImpostaArray", "CreaDatiPseudoSezione",
                                      "DisegnaPseudoSezione", "CambiaScala"};
    std::set<std::string> viewerOps = {"Coordinate", "ResetZoom", "EsportaBMP"};
    std::set<std::string> mainOps = {"Apri_Click", "FileMAE_Click", "Leggigrimis_Click",
                                     "OpenRsvx_Click", "Aggiungi_Click"};
    // The inner lambda keeps a reference to the set, not a copy. Operations inserted further down
    // are therefore seen by the kinds already built, and the sets must outlive them.
    const auto offersFrom = [](const std::set<std::string>& ops)
    { return [&ops](const std::string& name) { return ops.count(name) > 0; }; };
    // The third member tells whether a kind reads a file, by its extension or its type; the viewer
    // below has none and so reads nothing.
    ChildKind array{"array", offersFrom(arrayOps), [](std::string_view ext, std::string_view tipo) {
                        return ext == "GRM" || tipo == "MAE";
                    }};
    ChildKind viewer{"3D", offersFrom(viewerOps), {}};
    const auto mainHas = offersFrom(mainOps);
    const auto available = [&](const std::string& command, std::vector<ChildKind> kinds)
    { return RouteAvailable(*FindRoute(command), kinds, mainHas); };

    EXPECT_TRUE(available("dipolodipolo", {array}));
    EXPECT_FALSE(available("iadipolodipolo", {array}));
    EXPECT_FALSE(available("dipolodipolo", {viewer}));
    // A data-set operation that only the viewer offers does not enable a data-set command.
    EXPECT_FALSE(available("EsportaBMP", {array, viewer}));
    // SavePic runs the same EsportaBMP, but its guard admits any child, so the viewer's offer is
    // enough.
    EXPECT_TRUE(available("SavePic", {array, viewer}));
    EXPECT_FALSE(available("Coordinates", {array}));
    // One admitted kind that offers the operation suffices: the viewer has ResetZoom, the data-set
    // kind does not.
    EXPECT_TRUE(available(ToolbarCommand(25), {array, viewer}));
    EXPECT_TRUE(available("CambiaScala", {array}));
    EXPECT_TRUE(available("Apri", {}));
    // Two conditions meet here: the main window has FileMAE_Click, and the data-set kind accepts
    // the type MAE. With the viewer alone the second fails, as checked below.
    EXPECT_TRUE(available("FileMAE", {array}));
    EXPECT_FALSE(available("FilePASI", {array}));
    EXPECT_TRUE(available("Leggigrimis", {array}));
    // The main window has no CaricaCTL_Click in its set, so the command stays unavailable whatever
    // the children offer.
    EXPECT_FALSE(available("CaricaCTL", {array}));
    EXPECT_FALSE(available("FileMAE", {viewer}));
    // Main-window procedures that wait for an operation or procedure of their own.
    EXPECT_FALSE(available("OpenRsvx", {array}));
    EXPECT_FALSE(available("Aggiungi", {array}));
    EXPECT_FALSE(available("EseguiInversione", {array}));
    arrayOps.insert({"CaricaFile_rsvx", "AppendiNuovoFileDati"});
    mainOps.insert({"InvertiDatiEst", "LanciaInversioneBatch"});
    EXPECT_TRUE(available("OpenRsvx", {array}));
    EXPECT_TRUE(available("Aggiungi", {array}));
    // The list of kinds is empty: this command depends on the main window's procedures alone.
    EXPECT_TRUE(available("EseguiInversione", {}));
    EXPECT_TRUE(available(ToolbarCommand(11), {}));
}

} // namespace
} // namespace resivo
