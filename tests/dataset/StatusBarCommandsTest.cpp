/*
 * Clicks status bar panels by number through AStBar_PanelClick and checks what each click leaves
 * behind. A test fills a fresh Rig with three electrodes and two data, sets the flags that decide
 * which view is active, and queues the prompt answers before the click that will ask for them. It
 * then compares the window's log, the prompt history, the status text and the data set's fields.
 * The log is mostly compared as a whole vector, so a missing, extra or reordered window call fails
 * the test. Log and history both grow over several clicks on one Rig, which is why some tests
 * clear the log in between.
 */
#include "dataset/StatusBarCommands.h"

#include "support/FakeChildren.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

// A data set of three electrodes at elevations 0, 3 and 10, two quadrupoles, and a window
// that logs the operations called on it.
struct Rig
{
    // Sizes the electrode and measurement arrays before writing to them, because both are filled
    // by 1-based index afterwards. The counts and the first and last electrode are set by hand to
    // agree with those sizes; a test that adds electrodes has to change them together.
    Rig()
    {
        ImpostaValoriArray(tables);
        ds.ResizeElectrodes(3, Contents::Clear);
        const float z[] = {0.0f, 3.0f, 10.0f};
        for (std::int16_t e = 1; e <= 3; ++e)
        {
            ds.Elettrodi(e).Numero = e;
            // Gives X = 0, 2 and 4, which agrees with the PassoMedio of 2 set below. The step
            // ignores the heights, and this matters to the AverageStep test.
            ds.Elettrodi(e).X = 2.0 * (e - 1);
            ds.Elettrodi(e).Z = z[e - 1];
            ds.EL.Loaded.insert(e);
        }
        ds.NumElettrodi = 3;
        ds.PrimoElettrodo = 1;
        ds.UltimoElettrodo = 3;
        ds.PassoMedio = 2.0f;
        ds.ResizeMeasurements(2, Contents::Clear);
        ds.NumMisure = 2;
        for (std::int32_t i = 1; i <= 2; ++i)
        {
            // The values go in as number, M, N, A, B, so both data have A = 1 and M = 3, with N
            // and B at 0.
            ds.Quadripoli(i) = {i, 3, 0, 1, 0, 1.0f, 2};
            ds.Misure(i).V = 1.0f;
            ds.Misure(i).I = 1.0f;
        }
    }

    void Click(int panel) { AStBar_PanelClick(c, panel); }

    DataSet ds{0};
    GridTable grid;
    ScriptedPrompts ask;
    // Declared ahead of window, which writes its calls here; members are built in declaration
    // order, so the log must exist first.
    std::vector<std::string> log;
    test::FakeChild window{"array", "w", log};
    FattoriProfondita tables;
    std::string infoSB;
    // Has to stay the last member, since it is built from the ones above. Its callback captures
    // this, so a copied Rig would still write its status text into the infoSB of the one it was
    // copied from.
    DataSetCommands c{ds,     grid,   ask,
                      window, tables, [this](const std::string& text) { infoSB = text; }};
};

// Returns one title for each prompt shown, in order, so comparing the result with a list checks
// the number of prompts too.
std::vector<std::string> Titles(const ScriptedPrompts& ask)
{
    std::vector<std::string> titles;
    for (const ScriptedPrompts::Shown& shown : ask.History())
    {
        titles.push_back(shown.title);
    }
    return titles;
}

// Panel 1 opens and closes the electrode table, panel 2 the data table. The layouts add up to
// five: electrode table opened, closed and opened again, the switch to the data table counted
// once, and the data table closed.
TEST(StatusBarCommands, TablesSwitchAndReadBack)
{
    Rig r;
    r.Click(1);
    EXPECT_TRUE(r.ds.TabellaElettrodi);
    EXPECT_EQ(r.grid.Tag, "elettrodi");
    // Row 2, column 1 is the X of electrode 2, and it reaches the data set when the second click
    // closes the table.
    r.grid.SetText(2, 1, "3");
    r.Click(1);
    EXPECT_FALSE(r.ds.TabellaElettrodi);
    EXPECT_EQ(r.ds.Elettrodi(2).X, 3.0);

    // Panel 2 while the electrode table is shown switches tables, dropping its edits.
    r.Click(1);
    r.grid.SetText(2, 1, "9");
    r.Click(2);
    EXPECT_FALSE(r.ds.TabellaElettrodi);
    EXPECT_TRUE(r.ds.PannelloTabella);
    EXPECT_EQ(r.grid.Tag, "dati");
    EXPECT_EQ(r.ds.Elettrodi(2).X, 3.0);
    // Column 5 of the data table is V, so this edits the voltage of datum 1.
    r.grid.SetText(1, 5, "12.5");
    r.Click(2);
    EXPECT_FALSE(r.ds.PannelloTabella);
    EXPECT_EQ(r.ds.Misure(1).V, 12.5f);
    // Each opening and closing lays the window out once.
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "w: RidisponiFinestra"), 5);
}

// Panel 3 asks for a new electrode step. The blocks cover a cancelled prompt, a usable step, steps
// that are refused, and a number too large for a float. In each of them the panel shows the typed
// text, even when the step itself is not taken.
TEST(StatusBarCommands, AverageStep)
{
    {
        Rig r;
        r.ask.CancelInput();
        r.Click(3);
        ASSERT_EQ(r.ask.History().size(), 1u);
        EXPECT_EQ(r.ask.History()[0].text, "Insert value");
        EXPECT_EQ(r.ask.History()[0].title, "Set Average step");
        EXPECT_EQ(r.ask.History()[0].defaultText, "2");
        EXPECT_EQ(r.ds.AStBarPanel(3), "Step. ");
        EXPECT_EQ(r.ds.PassoMedio, 2.0f);
        EXPECT_TRUE(r.log.empty());
    }
    {
        Rig r;
        // The step is measured along the slope. Electrode 2 climbs 3, so its X is sqrt(25 - 9) =
        // 4. Electrode 3 climbs 7, more than the step of 5, so no horizontal part can be worked
        // out and X advances by the whole 5, from 4 to 9.
        r.ask.AnswerInput("5");
        r.Click(3);
        EXPECT_EQ(r.ds.Elettrodi(2).X, 4.0);
        EXPECT_EQ(r.ds.Elettrodi(3).X, 9.0);
        EXPECT_EQ(r.ds.PassoOriginale, 5.0f);
        EXPECT_EQ(r.infoSB, "New Average Step = 5");
        EXPECT_EQ(r.ds.AStBarPanel(3), "Step. 5");
        // A new step changes the electrode positions, so the topography is redrawn as well as the
        // section, and in this order.
        EXPECT_EQ(r.log,
                  (std::vector<std::string>{"w: DisegnaTopografia(False)", "w: DisegnaSezione"}));
    }
    for (const char* answer : {"0", "-3", "abc"})
    {
        Rig r;
        r.ask.AnswerInput(answer);
        r.Click(3);
        EXPECT_EQ(r.ds.PassoMedio, 2.0f) << answer;
        // The last electrode still at X = 4 shows that a refused step moves nothing.
        EXPECT_EQ(r.ds.Elettrodi(3).X, 4.0) << answer;
        EXPECT_EQ(r.infoSB, "Error Setting New Average Step") << answer;
        EXPECT_EQ(r.ds.AStBarPanel(3), std::string("Step. ") + answer);
    }
    {
        Rig r;
        // 1e40 is a valid double but beyond the float range of about 3.4e38, so it must not reach
        // PassoMedio.
        r.ask.AnswerInput("1e40");
        r.Click(3);
        EXPECT_EQ(r.ds.PassoMedio, 2.0f);
        EXPECT_EQ(r.ds.AStBarPanel(3), "Step. 1e40");
    }
}

// Covers panels with no action of their own, and the numbers 0 and 17 on either side of the range
// 1 to 16. A fresh Rig for each number keeps one click from hiding the effect of another.
TEST(StatusBarCommands, PanelsWithoutActionDoNothing)
{
    for (int panel : {4, 5, 6, 9, 0, 17})
    {
        Rig r;
        r.Click(panel);
        EXPECT_TRUE(r.log.empty()) << panel;
        EXPECT_TRUE(r.ask.History().empty()) << panel;
        EXPECT_FALSE(r.ds.PannelloTabella || r.ds.TabellaElettrodi);
    }
}

// Panel 7 asks for the X steps, then the Z steps, each as two numbers split by a slash. X goes to
// LimitiDati 5 and 1, Z to 4 and 0. A lone "4" sets both Z items, a missing half as in "5/" or
// "/10" gives 0, "abc" gives 0 twice, and the 15 of "5/10/15" is dropped.
TEST(StatusBarCommands, AxisLabelSteps)
{
    struct Case
    {
        const char* x;
        const char* z;
        float item5, item1, item4, item0;
    };
    const std::vector<Case> cases = {
        {"5/10", "4", 5, 10, 4, 4},
        {"5/", "", 5, 0, 7, 8},
        {"/10", "abc", 0, 10, 0, 0},
        {"5/10/15", "2/3", 5, 10, 2, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.x) + " " + c.z);
        Rig r;
        // Distinct starting values for the two Z items, so the case with an empty Z answer can
        // show that both are kept: they must still be 7 and 8 afterwards.
        r.ds.LimitiDati(4) = 7;
        r.ds.LimitiDati(0) = 8;
        r.ds.SezioneVisibile = true;
        r.ask.AnswerInput(c.x);
        r.ask.AnswerInput(c.z);
        r.Click(7);
        EXPECT_EQ(Titles(r.ask), (std::vector<std::string>{"X label", "Z label"}));
        EXPECT_EQ(r.ask.History()[0].text, "Set X step");
        EXPECT_EQ(r.ask.History()[1].text, "Set Z step");
        EXPECT_EQ(r.ask.History()[0].defaultText, "4");
        EXPECT_EQ(r.ds.LimitiDati(5), c.item5);
        EXPECT_EQ(r.ds.LimitiDati(1), c.item1);
        EXPECT_EQ(r.ds.LimitiDati(4), c.item4);
        EXPECT_EQ(r.ds.LimitiDati(0), c.item0);
        EXPECT_EQ(r.log, (std::vector<std::string>{"w: DisegnaSezione"}));
    }
    // After the X answer 1e40 the Z prompt never appears and nothing is redrawn. The next click
    // has both prompts cancelled and still redraws, so the single log entry belongs to that second
    // click.
    Rig r;
    r.ds.PseudoInterattivaVisibile = true;
    r.ask.AnswerInput("1e40");
    r.Click(7);
    EXPECT_EQ(r.ask.History().size(), 1u) << "a step beyond the single range ends the action";
    r.ask.CancelInput();
    r.ask.CancelInput();
    r.Click(7);
    EXPECT_EQ(r.log, (std::vector<std::string>{"w: DisegnaPseudoIAZoom(0)"}));
}

// Panels 10 and 12 step back and forward. What they step depends on the view: the Rho iteration,
// the IP iteration when GrandezzaVisualizzata is 1, the array type in the interactive
// pseudosection, or PassoPseudoIA for cross-hole data. At either end the value stays put, but the
// view is still loaded or drawn again.
TEST(StatusBarCommands, IterationBrowsing)
{
    struct Case
    {
        const char* name;
        std::function<void(DataSet&)> set;
        int panel;
        std::vector<std::string> calls;
        std::function<void(const DataSet&)> check;
    };
    const auto results = [](DataSet& ds)
    {
        ds.RisultatiPresenti = true;
        ds.IterazioneRhoMax = 5;
        ds.IterazioneIPMin = 1;
        ds.IterazioneIPMax = 2;
    };
    // Shows quantity 1, so the panels step IterazioneIP within 1 to 2. The returned function
    // copies shown and results, because it is called after this lambda has returned.
    const auto chargeability = [&](std::int16_t shown)
    {
        return [=](DataSet& ds)
        {
            results(ds);
            ds.GrandezzaVisualizzata = 1;
            ds.IterazioneIP = shown;
        };
    };
    // Each digit in codes is one array type present. Stepping follows that list and not the
    // numbers: with "367" and current type 6, previous goes to 3 and skips 4 and 5.
    const auto interactive = [](const char* codes, std::int16_t current)
    {
        return [=](DataSet& ds)
        {
            ds.PseudoInterattivaVisibile = true;
            ds.TipiArrayPresenti = codes;
            ds.TipoArrayCorrente = current;
        };
    };
    const std::vector<Case> cases = {
        {"previous at 0",
         [&](DataSet& ds) { results(ds), ds.IterazioneRho = 0; },
         10,
         {"w: CaricaIterazione(0)", "w: DisegnaSezione"},
         [](const DataSet& ds)
         {
             EXPECT_EQ(ds.IterazioneRho, 0);
             EXPECT_TRUE(ds.SezioneVisibile);
         }},
        {"next at 5",
         [&](DataSet& ds) { results(ds), ds.IterazioneRho = 5; },
         12,
         {"w: CaricaIterazione(5)", "w: DisegnaSezione"},
         [](const DataSet& ds) { EXPECT_EQ(ds.IterazioneRho, 5); }},
        {"chargeability",
         chargeability(2),
         12,
         {"w: CaricaIterazione(2)", "w: DisegnaSezione"},
         [](const DataSet& ds) { EXPECT_EQ(ds.IterazioneIP, 2); }},
        {"chargeability below",
         chargeability(1),
         10,
         {"w: CaricaIterazione(1)", "w: DisegnaSezione"},
         [](const DataSet& ds) { EXPECT_EQ(ds.IterazioneIP, 1); }},
        {"results and calculated pseudosection",
         [&](DataSet& ds)
         {
             // The two visible parts step the same counter in turn. The results go from 1 to 2 and
             // load iteration 2, then the pseudosection goes on to 3, and that is the number panel
             // 11 ends up showing.
             results(ds);
             ds.IterazioneRho = 1;
             ds.EcoCaricato = true;
             ds.PseudoVisibile = true;
         },
         12,
         {"w: CaricaIterazione(2)", "w: DisegnaSezione", "w: DisegnaPseudoSezione(3)"},
         [](const DataSet& ds) { EXPECT_EQ(ds.AStBarPanel(11), "Iter. 3/5"); }},
        {"calculated pseudosection at 0",
         [](DataSet& ds)
         {
             // With no results present, just the pseudosection is stepped, from 1 to 0. Iteration
             // 0 leaves the number out of the panel text, giving "Iter. /5".
             ds.IterazioneRhoMax = 5;
             ds.IterazioneRho = 1;
             ds.EcoCaricato = true;
             ds.PseudoVisibile = true;
         },
         10,
         {"w: DisegnaPseudoSezione(0)"},
         [](const DataSet& ds) { EXPECT_EQ(ds.AStBarPanel(11), "Iter. /5"); }},
        {"interactive next",
         interactive("67", 6),
         12,
         {"w: DisegnaPseudoInterattiva(7)"},
         [](const DataSet& ds) { EXPECT_EQ(ds.TipoArrayCorrente, 7); }},
        {"interactive stays at the last",
         interactive("67", 7),
         12,
         {"w: DisegnaPseudoInterattiva(7)"},
         [](const DataSet& ds) { EXPECT_EQ(ds.TipoArrayCorrente, 7); }},
        {"interactive previous",
         interactive("367", 6),
         10,
         {"w: DisegnaPseudoInterattiva(3)"},
         [](const DataSet& ds) { EXPECT_EQ(ds.TipoArrayCorrente, 3); }},
        {"cross-hole up to the count",
         [](DataSet& ds)
         {
             ds.PseudoInterattivaVisibile = true;
             ds.DatiCrossHole = true;
             ds.AperturePseudo = Array1<std::int16_t>(0, 3);
             // Element 0 of AperturePseudo holds the upper limit for PassoPseudoIA, here 3, so a
             // step forward from 3 stays there.
             ds.AperturePseudo(0) = 3;
             ds.PassoPseudoIA = 3;
         },
         12,
         {"w: DisegnaPseudoIAZoom(0)"},
         [](const DataSet& ds) { EXPECT_EQ(ds.PassoPseudoIA, 3); }},
        {"cross-hole at least 1",
         [](DataSet& ds)
         {
             ds.PseudoInterattivaVisibile = true;
             ds.DatiCrossHole = true;
             ds.PassoPseudoIA = 1;
         },
         10,
         {"w: DisegnaPseudoIAZoom(0)"},
         [](const DataSet& ds) { EXPECT_EQ(ds.PassoPseudoIA, 1); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig r;
        c.set(r.ds);
        r.Click(c.panel);
        EXPECT_EQ(r.log, c.calls);
        c.check(r.ds);
    }
}

// Panel 11 asks for an iteration number, offering the current one as default. The title names the
// quantity and its range, so the Rho and m prompts differ.
TEST(StatusBarCommands, IterationByNumber)
{
    Rig r;
    r.ds.RisultatiPresenti = true;
    r.ds.IterazioneRhoMin = 1;
    r.ds.IterazioneRhoMax = 5;
    r.ds.IterazioneRho = 2;
    // Rounds to 4 where truncation would give 3. This value can't tell half-up from half-to-even
    // rounding, as both lead to 4.
    r.ask.AnswerInput("3.5");
    r.Click(11);
    EXPECT_EQ(r.ask.History()[0].title, "Select Rho Iteration Number ( 1 5)");
    EXPECT_EQ(r.ask.History()[0].text, "Select Number");
    EXPECT_EQ(r.ask.History()[0].defaultText, "2");
    EXPECT_EQ(r.ds.IterazioneRho, 4);
    EXPECT_EQ(r.log, (std::vector<std::string>{"w: CaricaIterazione(4)", "w: DisegnaSezione"}));

    r.log.clear();
    r.ds.GrandezzaVisualizzata = 1;
    r.ds.IterazioneIPMin = 1;
    r.ds.IterazioneIPMax = 2;
    // Cancelling loads no iteration, yet the section is drawn again.
    r.ask.CancelInput();
    r.Click(11);
    EXPECT_EQ(r.ask.History()[1].title, "Select m Iteration Number ( 1 2)");
    EXPECT_EQ(r.log, (std::vector<std::string>{"w: DisegnaSezione"}));

    // Outside the range the number goes as typed; beyond 16 bits the action ends.
    r.log.clear();
    r.ds.GrandezzaVisualizzata = 0;
    r.ask.AnswerInput("40");
    r.Click(11);
    EXPECT_EQ(r.log.front(), "w: CaricaIterazione(40)");
    r.log.clear();
    // 99999 doesn't fit in 16 bits, whose largest value is 32767, so nothing is called and the 40
    // from the previous click remains.
    r.ask.AnswerInput("99999");
    r.Click(11);
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(r.ds.IterazioneRho, 40);
}

// Panels 13 to 16 choose the quantity shown. With results present the matching iteration is loaded
// before drawing; panels 15 and 16 first have their values calculated, and so need the results
// they are calculated from.
TEST(StatusBarCommands, QuantitySwitch)
{
    struct Case
    {
        const char* name;
        std::function<void(DataSet&)> set;
        int panel;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"13 without results",
         [](DataSet& ds) { ds.PseudoInterattivaVisibile = true; },
         13,
         {"w: DisegnaPseudoIAZoom(0)"}},
        {"14 without results",
         [](DataSet& ds) { ds.PseudoInterattivaVisibile = true; },
         14,
         {"w: DisegnaPseudoIAZoom(0)"}},
        {"13 with results",
         [](DataSet& ds)
         {
             ds.RisultatiPresenti = true;
             ds.IterazioneRho = 3;
         },
         13,
         {"w: CaricaIterazione(3)", "w: DisegnaSezione"}},
        {"14 with results",
         [](DataSet& ds)
         {
             ds.RisultatiPresenti = true;
             ds.IterazioneIP = 2;
         },
         14,
         {"w: CaricaIterazione(2)", "w: DisegnaSezione"}},
        {"15 without chargeability", [](DataSet& ds) { ds.RisultatoRhoCaricato = true; }, 15, {}},
        {"15 with both",
         [](DataSet& ds)
         {
             ds.RisultatoRhoCaricato = true;
             ds.RisultatoIPCaricato = true;
             ds.SezioneVisibile = true;
         },
         15,
         {"w: CalcolaNormIP", "w: DisegnaSezione"}},
        {"16 without resistivity", [](DataSet&) {}, 16, {}},
        {"16 with resistivity",
         [](DataSet& ds)
         {
             ds.RisultatoRhoCaricato = true;
             ds.PseudoInterattivaVisibile = true;
         },
         16,
         {"w: CalcolaConducibilità", "w: DisegnaPseudoIAZoom(0)"}},
    };
    // Indexed by panel - 13. Panel 16 stands for quantity 4, not 3, so the quantity can't be had
    // from the panel number by subtraction.
    const std::int16_t quantities[] = {0, 1, 2, 4};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig r;
        c.set(r.ds);
        r.Click(c.panel);
        EXPECT_EQ(r.log, c.calls);
        // A quantity without values (15 and 16 before their results) is refused: the
        // quantity shown and the panels stay.
        const bool refused = c.calls.empty() && c.panel >= 15;
        EXPECT_EQ(r.ds.GrandezzaVisualizzata, refused ? 0 : quantities[c.panel - 13]);
        for (int p = 13; p <= 16; ++p)
        {
            // An accepted click leaves 0 on the clicked panel and 1 on the other three. After a
            // refusal all four still have their initial 0.
            EXPECT_EQ(r.ds.AStBarPanelRaised(p), refused ? 0 : (p == c.panel ? 0 : 1)) << p;
        }
    }
    // The first click sets ValoreMancante to -9999 and makes the section visible. A second click
    // on the same panel must not set it again, which the altered value of 5 reveals.
    Rig r;
    r.ds.RisultatiPresenti = true;
    r.Click(14);
    EXPECT_EQ(r.ds.ValoreMancante, -9999.0f);
    EXPECT_TRUE(r.ds.SezioneVisibile);
    r.ds.ValoreMancante = 5.0f;
    r.Click(14);
    EXPECT_EQ(r.ds.ValoreMancante, 5.0f);
}

// An error raised by a window operation must not escape from the click, and an operation the
// window doesn't offer ends the action at that point. What was changed before that point is not
// undone.
TEST(StatusBarCommands, FailingOrMissingOperationEndsTheActionOnly)
{
    Rig r;
    r.window.actions["ImpostaLimitiScalaColori"] = []
    { Raise(ErrorKind::InvalidArgument, "colour limits"); };
    r.Click(8);
    EXPECT_EQ(r.log, (std::vector<std::string>{"w: ImpostaLimitiScalaColori"}));

    // Without CaricaIterazione the browsing stops before its later parts.
    r.log.clear();
    // From here the window offers just the operations listed next, so CaricaIterazione counts as
    // missing.
    r.window.everything = false;
    r.window.offered = {"DisegnaSezione", "DisegnaPseudoSezione"};
    r.ds.RisultatiPresenti = true;
    r.ds.IterazioneRhoMax = 5;
    r.ds.IterazioneRho = 1;
    r.ds.EcoCaricato = true;
    r.ds.PseudoVisibile = true;
    r.Click(12);
    EXPECT_TRUE(r.log.empty());
    // The counter moves from 1 to 2 before the load is attempted, so it keeps the 2. The last
    // click therefore starts from 2 and draws iteration 3.
    EXPECT_EQ(r.ds.IterazioneRho, 2);

    r.ds.RisultatiPresenti = false;
    r.Click(12);
    EXPECT_EQ(r.log, (std::vector<std::string>{"w: DisegnaPseudoSezione(3)"}));
}

// A pseudosection grid on screen: Rho and IP draw the measured data's pseudosection in that
// quantity; one drawn from the echo file (modelled values, misfits) holds resistivities only,
// so the other quantities and the modelled iterations under them are refused with the reason
// instead of a flat picture under the data's colour bar.
TEST(StatusBarCommands, PseudosectionsShowOnlyTheQuantitiesTheyHold)
{
    struct Case
    {
        const char* name;
        std::function<void(DataSet&)> set;
        int panel;
        std::vector<std::string> calls;
        std::string said;
        std::int16_t quantity;
    };
    // Builds a setup function: echo says whether the grid on screen came from the echo file,
    // quantity is the one shown at the start, and ip goes to DatiIP. EcoCaricato is true either
    // way, so the iteration panels have modelled values to browse even when measured data are on
    // screen.
    const auto pseudosection = [](bool echo, std::int16_t quantity, std::int16_t ip)
    {
        return [=](DataSet& ds)
        {
            ds.DatiPseudoPronti = true;
            ds.PseudoVisibile = true;
            ds.SezioneVisibile = true;
            ds.PseudoDaEco = echo;
            ds.PseudoMisfit = echo;
            ds.EcoCaricato = true;
            ds.RisultatoRhoCaricato = true;
            ds.RisultatoIPCaricato = true;
            ds.IterazioneRhoMax = 9;
            ds.IterazioneRho = 9;
            ds.GrandezzaVisualizzata = quantity;
            ds.DatiIP = ip;
        };
    };
    const std::string noIP = "No Chargeability values to show";
    const std::vector<Case> cases = {
        {"IP on the data", pseudosection(false, 0, 1), 14, {"w: DisegnaSezione"}, "", 1},
        {"Rho on the data", pseudosection(false, 1, 1), 13, {"w: DisegnaSezione"}, "", 0},
        {"IP on data without it", pseudosection(false, 0, 0), 14, {}, noIP, 0},
        {"Rho on the misfit", pseudosection(true, 0, 1), 13, {"w: DisegnaSezione"}, "", 0},
        {"IP on the misfit", pseudosection(true, 0, 1), 14, {}, kMessaggioPseudoEco, 0},
        {"Norm. IP on the misfit", pseudosection(true, 0, 1), 15, {}, kMessaggioPseudoEco, 0},
        {"Cond. on the misfit", pseudosection(true, 0, 1), 16, {}, kMessaggioPseudoEco, 0},
        {"previous under Rho",
         pseudosection(true, 0, 1),
         10,
         {"w: DisegnaPseudoSezione(8)"},
         "",
         0},
        {"previous under IP", pseudosection(false, 1, 1), 10, {}, kMessaggioEcoSoloRho, 1},
        {"next under IP", pseudosection(false, 1, 1), 12, {}, kMessaggioEcoSoloRho, 1},
        {"by number under IP", pseudosection(false, 1, 1), 11, {}, kMessaggioEcoSoloRho, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig r;
        c.set(r.ds);
        r.Click(c.panel);
        EXPECT_EQ(r.log, c.calls);
        EXPECT_EQ(r.infoSB, c.said);
        EXPECT_EQ(r.ds.GrandezzaVisualizzata, c.quantity);
        // Just the accepted click on panel 10 moves the iteration, from 9 to 8. The same panel
        // under IP is refused and must leave 9, hence the test on the message.
        EXPECT_EQ(r.ds.IterazioneRho, c.panel == 10 && c.said.empty() ? 8 : 9);
        // Matters most for panel 11, which has to refuse before it asks for a number.
        EXPECT_TRUE(r.ask.History().empty());
        for (int p = 13; p <= 16 && !c.said.empty(); ++p)
        {
            // A refusal leaves the quantity panels as they were.
            EXPECT_EQ(r.ds.AStBarPanelRaised(p), 0) << p;
        }
    }
}

} // namespace
} // namespace resivo
