/*
 * Carries out clicks on the status bar panels and keeps the electrode spacing and axis label steps
 * that go with them. A click is dispatched by PanelAction to one helper, which first changes the
 * shared DataSet and then calls window operations by name to load, compute or redraw. That order
 * matters, since the later calls work on the state just stored. The whole action runs inside
 * PassOver, so a failing step skips the steps after it while earlier changes stay.
 */
#include "dataset/StatusBarCommands.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "dataset/AnalisiFile.h"

#include <algorithm>
#include <cmath>

namespace resivo
{

namespace
{

// Window operations are found by these texts; a name the window does not know ends the action
// without a message, so a misspelling shows only as a missing redraw.
constexpr const char* kDisegnaSezione = "DisegnaSezione";
constexpr const char* kCaricaIterazione = "CaricaIterazione";
constexpr const char* kDisegnaPseudoIAZoom = "DisegnaPseudoIAZoom";
constexpr std::int16_t kFirstQuantityPanel = 13;
constexpr std::int16_t kLastQuantityPanel = 16;

OperationArgs Integer(std::int16_t value)
{
    return {OperationArg{value}};
}

// The number before and after a "/" of an axis answer; one number without "/" sets both.
void SetLabelSteps(DataSet& ds, const std::string& answer, int first, int second)
{
    const std::size_t slash = answer.find('/');
    if (slash == std::string::npos)
    {
        const float step = ToSingle(LeadingNumber(answer));
        ds.LimitiDati.At(first) = step;
        ds.LimitiDati.At(second) = step;
        return;
    }
    // Both halves are converted before either is stored, so a half that fails to convert leaves
    // both steps as they were. "20/10" puts 20 in the first item and 10 in the second.
    const float before = ToSingle(LeadingNumber(answer.substr(0, slash)));
    const float after = ToSingle(LeadingNumber(answer.substr(slash + 1)));
    ds.LimitiDati.At(first) = before;
    ds.LimitiDati.At(second) = after;
}

void AxisLabelSteps(DataSetCommands& c)
{
    DataSet& ds = c.ds;
    // Both prompts offer twice the average step, not the label steps now in use; an empty answer
    // leaves its pair of items alone.
    const std::string defaultStep = PlainText(2.0f * ds.PassoMedio);
    const std::string x = c.Ask.InputBox("Set X step", "X label", defaultStep);
    if (!x.empty())
    {
        SetLabelSteps(ds, x, 5, 1);
    }
    const std::string z = c.Ask.InputBox("Set Z step", "Z label", defaultStep);
    if (!z.empty())
    {
        SetLabelSteps(ds, z, 4, 0);
    }
    if (ds.SezioneVisibile)
    {
        c.Window.Call(kDisegnaSezione, {});
    }
    if (ds.PseudoInterattivaVisibile)
    {
        c.Window.Call(kDisegnaPseudoIAZoom, Integer(0));
    }
}

void AverageStep(DataSetCommands& c)
{
    DataSet& ds = c.ds;
    const std::string answer =
        c.Ask.InputBox("Insert value", "Set Average step", PlainText(ds.PassoMedio));
    if (!answer.empty())
    {
        // The panel shows the answer even when the step is refused or fails.
        PassOver(
            [&]
            {
                const float step = ToSingle(LeadingNumber(answer));
                // Written as a negated comparison so that a NaN is refused together with zero and
                // negative steps.
                if (!(step > 0.0f))
                {
                    c.SetInfoSBPanel1("Error Setting New Average Step");
                    return;
                }
                // ImpostaPassoMedio takes the step from the data set, so it has to be stored
                // before the call.
                ds.PassoMedio = step;
                ImpostaPassoMedio(c);
            });
    }
    ds.AStBarPanel.At(3) = "Step. " + answer;
}

// Moves value by step and holds it within the limits: 5 with step 1 and limits 0 to 5 stays 5. The
// upper limit is tested last, so it wins if the limits are ever reversed, a case std::clamp does
// not allow.
std::int16_t Clamped(std::int16_t value, std::int16_t step, std::int16_t least,
                     std::int16_t greatest)
{
    std::int16_t next = AddInt16(value, step);
    if (next < least)
    {
        next = least;
    }
    if (next > greatest)
    {
        next = greatest;
    }
    return next;
}

// The modelled pseudosections come from the echo file, which holds resistivities only: with
// another quantity shown they would be drawn from words that hold nothing, under the measured
// data's colour bar. The status bar says so instead, and false is returned.
bool ModelledPseudosectionShown(DataSetCommands& c)
{
    if (c.ds.GrandezzaVisualizzata == kQuantityResistivity)
    {
        return true;
    }
    c.SetInfoSBPanel1(kMessaggioEcoSoloRho);
    return false;
}

void ShowIterationPanel(DataSet& ds)
{
    ds.AStBarPanel.At(11) =
        "Iter. " + FormatPattern(ds.IterazioneRho, "##") + "/" + TrimmedText(ds.IterazioneRhoMax);
}

// Panels 10 (step -1) and 12 (step +1).
void BrowseIterations(DataSetCommands& c, std::int16_t step)
{
    // The model section, the echo pseudosection and the interactive pseudosection are tested one
    // after the other, not as alternatives.
    DataSet& ds = c.ds;
    if (ds.RisultatiPresenti)
    {
        std::int16_t shown = 0;
        if (ds.GrandezzaVisualizzata == kQuantityResistivity)
        {
            // Resistivity browsing goes down to 0 rather than to IterazioneRhoMin, while the IP
            // branch keeps to its own least iteration.
            ds.IterazioneRho = Clamped(ds.IterazioneRho, step, 0, ds.IterazioneRhoMax);
            shown = ds.IterazioneRho;
        }
        else
        {
            ds.IterazioneIP =
                Clamped(ds.IterazioneIP, step, ds.IterazioneIPMin, ds.IterazioneIPMax);
            shown = ds.IterazioneIP;
        }
        c.Window.Call(kCaricaIterazione, Integer(shown));
        c.Window.Call(kDisegnaSezione, {});
        // Set only once loading and drawing have succeeded; a failure in either leaves the flag as
        // it was.
        ds.SezioneVisibile = true;
    }
    if (ds.EcoCaricato && ds.PseudoVisibile && ModelledPseudosectionShown(c))
    {
        ds.IterazioneRho = Clamped(ds.IterazioneRho, step, 0, ds.IterazioneRhoMax);
        c.Window.Call("DisegnaPseudoSezione", Integer(ds.IterazioneRho));
        ShowIterationPanel(ds);
    }
    if (ds.PseudoInterattivaVisibile)
    {
        if (ds.DatiCrossHole)
        {
            // The builder's largest browsing step is the count of apertures it found.
            const std::int16_t count =
                ds.AperturePseudo.Upper() >= 0 ? ds.AperturePseudo.At(0) : std::int16_t{1};
            // The outer maximum keeps the step at 1 or more even when the count is 0. With 4
            // apertures, stepping up from 4 stays at 4.
            ds.PassoPseudoIA = std::max<std::int16_t>(
                1, std::min<std::int16_t>(AddInt16(ds.PassoPseudoIA, step), count));
            c.Window.Call(kDisegnaPseudoIAZoom, Integer(0));
        }
        else
        {
            const std::string& codes = ds.TipiArrayPresenti;
            // Each type present is one digit in the string. With "168" and type 6 shown, the
            // position is 1, so a step up gives 8 and a step down gives 1; at either end the type
            // stays, without wrapping round.
            const std::size_t at = codes.find(static_cast<char>('0' + ds.TipoArrayCorrente));
            // A type above 9 would have made a character that is no digit, so the search result
            // counts only for 0 to 9. A type that is not in the string is left as it is.
            if (ds.TipoArrayCorrente >= 0 && ds.TipoArrayCorrente <= 9 && at != std::string::npos)
            {
                const std::size_t next =
                    step < 0 ? (at == 0 ? at : at - 1) : std::min(at + 1, codes.size() - 1);
                ds.TipoArrayCorrente = static_cast<std::int16_t>(codes[next] - '0');
            }
            c.Window.Call("DisegnaPseudoInterattiva", Integer(ds.TipoArrayCorrente));
        }
    }
}

// SignedText puts a blank before a number that is not negative, which is what separates the two: 1
// and 5 give "( 1 5)".
std::string Bounds(std::int16_t least, std::int16_t greatest)
{
    return "(" + SignedText(least) + SignedText(greatest) + ")";
}

// Panel 11.
void IterationByNumber(DataSetCommands& c)
{
    DataSet& ds = c.ds;
    if (ds.RisultatiPresenti)
    {
        const bool rho = ds.GrandezzaVisualizzata == kQuantityResistivity;
        const std::string title =
            rho ? "Select Rho Iteration Number " + Bounds(ds.IterazioneRhoMin, ds.IterazioneRhoMax)
                : "Select m Iteration Number " + Bounds(ds.IterazioneIPMin, ds.IterazioneIPMax);
        // A reference, so the answer goes straight into the iteration of the quantity shown, and
        // the other quantity's iteration is untouched.
        std::int16_t& iteration = rho ? ds.IterazioneRho : ds.IterazioneIP;
        const std::string answer = c.Ask.InputBox("Select Number", title, PlainText(iteration));
        if (!answer.empty())
        {
            iteration = ToInt16(LeadingNumber(answer));
            c.Window.Call(kCaricaIterazione, Integer(iteration));
        }
        // The section is redrawn even after an empty answer, with the iteration already loaded.
        c.Window.Call(kDisegnaSezione, {});
    }
    if (ds.EcoCaricato && ds.PseudoVisibile && ModelledPseudosectionShown(c))
    {
        const std::string answer = c.Ask.InputBox(
            "Select Number",
            "Select Rho Iteration Number " + Bounds(ds.IterazioneRhoMin, ds.IterazioneRhoMax),
            PlainText(ds.IterazioneRho));
        if (!answer.empty())
        {
            ds.IterazioneRho = ToInt16(LeadingNumber(answer));
        }
        c.Window.Call("DisegnaPseudoSezione", Integer(ds.IterazioneRho));
        ShowIterationPanel(ds);
    }
}

// After a derived plane: the section when it is shown, else the interactive pseudosection.
void RedrawDerived(DataSetCommands& c)
{
    // The section has priority; the interactive pseudosection is redrawn only when no section is
    // shown.
    if (c.ds.SezioneVisibile)
    {
        c.Window.Call(kDisegnaSezione, {});
        c.ds.SezioneVisibile = true;
    }
    else if (c.ds.PseudoInterattivaVisibile)
    {
        c.Window.Call(kDisegnaPseudoIAZoom, Integer(0));
    }
}

// The section shows a pseudosection grid (not a model, not the interactive pseudosection)
// filled from the measured data, or from the echo file.
bool GridShowsDataPseudosection(const DataSet& ds)
{
    // Echo data is excluded here because it has its own test below: measured data can offer
    // chargeability, the echo file cannot.
    return !ds.PseudoInterattivaVisibile && ds.SezioneVisibile && GridHoldsPseudosection(ds) &&
           !ds.PseudoDaEco;
}

bool GridShowsEchoPseudosection(const DataSet& ds)
{
    return !ds.PseudoInterattivaVisibile && ds.SezioneVisibile && GridHoldsEchoPseudosection(ds);
}

// Panels 13 to 16.
void SwitchQuantity(DataSetCommands& c, int panel)
{
    DataSet& ds = c.ds;
    static constexpr std::int16_t kQuantities[] = {kQuantityResistivity, kQuantityChargeability,
                                                   kQuantityNormalisedIP, kQuantityConductivity};
    // A quantity that nothing has values of would be drawn black in every later picture:
    // the quantity shown stays, and the status bar says why.
    static constexpr const char* kNames[] = {"Resistivity", "Chargeability", "Normalised IP",
                                             "Conductivity"};
    // Normalised IP needs both the resistivity and the IP result, conductivity the resistivity
    // result alone. Panels 13 and 14 pass here and are checked further against what the grid
    // holds.
    const bool values = panel == 13 || panel == 14 ||
                        (panel == 15 && ds.RisultatoRhoCaricato && ds.RisultatoIPCaricato) ||
                        (panel == 16 && ds.RisultatoRhoCaricato);
    // Both refusals come before any assignment, so a refused click changes neither the quantity
    // nor the raised panels.
    if (!values || (panel == 14 && GridShowsDataPseudosection(ds) && ds.DatiIP != 1))
    {
        c.SetInfoSBPanel1(std::string("No ") + kNames[panel - kFirstQuantityPanel] +
                          " values to show");
        return;
    }
    if (panel != 13 && GridShowsEchoPseudosection(ds))
    {
        c.SetInfoSBPanel1(kMessaggioPseudoEco);
        return;
    }
    // The tables are in panel order, so the panel number less 13 is the index: panel 15 takes
    // entry 2, normalised IP.
    ds.GrandezzaVisualizzata = kQuantities[panel - kFirstQuantityPanel];
    for (int p = kFirstQuantityPanel; p <= kLastQuantityPanel; ++p)
    {
        // The four panels act as one choice: a click on 15 sets its item to 0 and those of 13, 14
        // and 16 to 1.
        ds.AStBarPanelRaised.At(p) = p != panel ? 1 : 0;
    }
    if (panel == 13 || panel == 14)
    {
        if (ds.RisultatiPresenti)
        {
            c.Window.Call(kCaricaIterazione,
                          Integer(panel == 13 ? ds.IterazioneRho : ds.IterazioneIP));
            ds.SezioneVisibile = true;
            if (panel == 14 && ds.ValoreMancante == 0.0f)
            {
                // While the missing value is 0, a chargeability of exactly 0 cannot be told from a
                // gap, so the marker is moved before the section is drawn.
                ds.ValoreMancante = -9999.0f;
            }
            c.Window.Call(kDisegnaSezione, {});
        }
        else if (ds.PseudoInterattivaVisibile)
        {
            c.Window.Call(kDisegnaPseudoIAZoom, Integer(0));
        }
        else if (GridShowsDataPseudosection(ds) || GridShowsEchoPseudosection(ds))
        {
            // The pseudosection's grid holds both quantities of its data.
            c.Window.Call(kDisegnaSezione, {});
        }
        return;
    }
    if (panel == 15 && ds.RisultatoRhoCaricato && ds.RisultatoIPCaricato)
    {
        // The derived values must be computed before the redraw, which would otherwise show the
        // plane as it was.
        c.Window.Call("CalcolaNormIP", {});
        RedrawDerived(c);
    }
    if (panel == 16 && ds.RisultatoRhoCaricato)
    {
        c.Window.Call("CalcolaConducibilità", {});
        RedrawDerived(c);
    }
}

void PanelAction(DataSetCommands& c, int panel)
{
    switch (panel)
    {
    case 1:
        EditaElettrodi(c);
        break;
    case 2:
        // EditaDati clears the electrode table's flag and switches the data table's itself.
        EditaDati(c);
        break;
    case 3:
        AverageStep(c);
        break;
    case 7:
        AxisLabelSteps(c);
        break;
    case 8:
        c.Window.Call("ImpostaLimitiScalaColori", {});
        break;
    case 10:
        BrowseIterations(c, -1);
        break;
    case 11:
        IterationByNumber(c);
        break;
    case 12:
        BrowseIterations(c, 1);
        break;
    case 13:
    case 14:
    case 15:
    case 16:
        SwitchQuantity(c, panel);
        break;
    default:
        break;
    }
}

} // namespace

void ImpostaPassiEtichette(DataSet& ds)
{
    Array1<float>& limits = ds.LimitiDati;
    const float length = limits(8) - limits(7);
    // Items 7 and 8 are the least and greatest distance, and the step comes out as a multiple of
    // 10. A 480 m line gives 2.4, rounded to 2, so 20 m; a 100 m line gives 0.5, which rounds half
    // to even to 0 and falls back to twice the average step.
    float xStep = 10.0f * static_cast<float>(RoundHalfEven(length / 200.0f));
    if (!(xStep > 0.0f))
    {
        xStep = 2.0f * ds.PassoMedio;
    }
    limits(5) = xStep;
    limits(4) = 2.0f * ds.PassoMedio;
    // Items 1 and 0 start equal to 5 and 4; they differ only after an axis answer with a "/".
    limits(1) = limits(5);
    limits(0) = limits(4);
}

void ImpostaPassoMedio(DataSetCommands& c)
{
    DataSet& ds = c.ds;
    const bool done = PassOver(
        [&]
        {
            const float s = ds.PassoMedio;
            if (!(s > 0.0f) || !std::isfinite(s))
            {
                // Raised inside PassOver, so a bad step ends in the same message as any later
                // failure, before anything has been changed.
                Raise(ErrorKind::InvalidArgument, "average step " + PlainText(s));
            }
            ds.PassoOriginale = s;
            // Each X builds on the one just placed, so the loop must run upwards. The first
            // electrode is the fixed origin, and elevations are not touched.
            for (std::int32_t e = ds.PrimoElettrodo + 1; e <= ds.UltimoElettrodo; ++e)
            {
                const DatiElettrodo& before = ds.Elettrodi.At(static_cast<std::int16_t>(e - 1));
                DatiElettrodo& el = ds.Elettrodi.At(static_cast<std::int16_t>(e));
                const float dz = std::abs(el.Z - before.Z);
                const double ds2 = static_cast<double>(s) * s;
                const double dz2 = static_cast<double>(dz) * dz;
                // The step is the slope length and the height difference one leg of the triangle:
                // step 5 and height 3 move the electrode 4 along X. From a height difference of 5
                // on there is no such triangle, and the whole step is used, which also keeps the
                // root's argument positive.
                el.X = before.X + (dz < s ? std::sqrt(ds2 - dz2) : static_cast<double>(s));
            }
            ds.LimitiDati.At(6) = s;
            ImpostaPassiEtichette(ds);
            // The analysis needs the new positions, and the drawings after it need its results, so
            // the order of these calls is fixed.
            AnalisiFile(ds, c.Fattori);
            c.Window.Call("DisegnaTopografia", {OperationArg{false}});
            c.Window.Call(kDisegnaSezione, {});
            c.SetInfoSBPanel1("New Average Step =" + SignedText(s));
        });
    if (!done)
    {
        c.SetInfoSBPanel1("Error Setting New Average Step");
    }
}

void AStBar_PanelClick(DataSetCommands& c, int panel)
{
    PassOver([&] { PanelAction(c, panel); });
}

} // namespace resivo
