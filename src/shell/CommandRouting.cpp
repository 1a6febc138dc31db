/*
 * Maps command names to lists of guarded steps and runs them on the main window or the active
 * child window. MakeRoutes builds the table once from small builder functions, taking the step
 * lists that several commands share from Procedures. FindRoute searches that table, and RunCommand
 * walks the steps of a route, asking GuardHolds before each child step. RouteAvailable answers
 * beforehand whether a route can work at all, judging window kinds through KindAdmits instead of
 * live windows. Both tables are built at their first use and not changed afterwards, so references
 * and pointers into them stay valid.
 */
#include "shell/CommandRouting.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <exception>
#include <map>

namespace resivo
{

namespace
{

constexpr const char* kDataSetTag = "array";
// Compared with two different things: the child's caption for Guard::V in GuardHolds, and its kind
// tag for Guard::R and in KindAdmits.
constexpr const char* kViewerTag = "3D";

using Steps = std::vector<CommandStep>;

// Every child step is built here, directly or through D and V; Main is the builder for steps of
// the main window.
CommandStep Step(Guard guard, const char* operation, OperationArgs args = {})
{
    return {guard, operation, std::move(args), StepTarget::ActiveChild};
}

CommandStep D(const char* operation, OperationArgs args = {})
{
    return Step(Guard::D, operation, std::move(args));
}

CommandStep V(const char* operation)
{
    return Step(Guard::V, operation);
}

// The guard is None only to fill the field: RunCommand calls a main-window step without testing
// any guard.
CommandStep Main(const char* procedure)
{
    return {Guard::None, procedure, {}, StepTarget::MainWindow};
}

// The value is narrowed to 16 bits, so callers have to pass a number within -32768..32767.
OperationArgs Int(int value)
{
    return {static_cast<std::int16_t>(value)};
}

// The public procedures of the main window that forward to the active child.
const std::map<std::string, Steps>& Procedures()
{
    // Menu items and toolbar buttons copy these lists through Through, so a change to an entry
    // reaches each command that uses it. In a list of two steps, such as InterpolaTopografia, the
    // drawing step tests its guard again after the interpolation.
    static const std::map<std::string, Steps> procedures = {
        {"InterpolaTopografia", {D("InterpolaTopografia"), D("DisegnaTopografia", {false})}},
        {"CreaunCTL", {D("CreaCtlArray")}},
        {"FrazionailCTL", {D("FracData")}},
        {"EsportacomeBMP", {D("EsportaBMP")}},
        {"EsportacomeHDF", {D("EsportaHDF")}},
        {"EsportacomeEVS", {D("EsportaEVS")}},
        {"VisualizzaMisure", {D("EditaDati")}},
        {"VisualizzaElettrodi", {D("EditaElettrodi")}},
        {"RettangoloTrapezio", {Step(Guard::R, "RettangoloTrapezio")}},
        {"ContourManuale", {D("ManualContourPlot")}},
        {"VisualizzaCTL", {D("VisualizzaCTL")}},
        {"SmoothImage", {Step(Guard::C, "SmoothI")}},
        {"ExpDTTF", {D("EspDT")}},
        {"ExpPSTF", {D("EspPS")}},
        {"EsportaGrigliaMisure", {D("EsportaGM")}},
        {"CaricaTP", {D("CaricaTopoGLinear")}},
        {"ReplotSezione", {D("DisegnaSezione")}},
        {"DisegnaPseudoSezioneIA", {D("DisegnaPseudoInterattiva", Int(0))}},
        {"DisegnaPseudoSezioneMod", {D("DisegnaPseudoMod")}},
    };
    return procedures;
}

Steps Through(const char* procedure)
{
    // at() throws std::out_of_range for a name missing from Procedures, so a misspelt name shows
    // when the table is first built and not as a command that silently does nothing.
    return Procedures().at(procedure);
}

CommandRoute Route(const std::string& command, Steps steps)
{
    return {command, std::move(steps), {}, std::nullopt};
}

// The main-window step does not show which operations it relies on in turn. The names in `needs`
// let RouteAvailable check them too; RunCommand does not read them.
CommandRoute Needing(const std::string& command, const char* procedure,
                     std::vector<std::string> needs)
{
    return {command, {Main(procedure)}, std::move(needs), std::nullopt};
}

// `loads` matters to RouteAvailable alone; running the command just calls the procedure.
CommandRoute Opening(const char* command, const char* procedure, FileLoad loads)
{
    return {command, {Main(procedure)}, {}, std::move(loads)};
}

// PlotPseudo(3) passes 3 to ImpostaArray, creates the data, then draws with argument 0. If one of
// these operations fails, the later steps are not reached, so nothing is drawn after a failed data
// step.
Steps PlotPseudo(int type)
{
    return {D("ImpostaArray", Int(type)), D("CreaDatiPseudoSezione"),
            D("DisegnaPseudoSezione", Int(0))};
}

// Differs from PlotPseudo in its last step, which creates the interactive section. The menu uses
// it for types 2, 3, 5 and 6, whereas the plain plot also has 7 and 8.
Steps InteractivePseudo(int type)
{
    return {D("ImpostaArray", Int(type)), D("CreaDatiPseudoSezione"),
            D("CreaPseudoSezioneInterattiva")};
}

std::vector<CommandRoute> MakeRoutes()
{
    // Command names are the keys FindRoute compares, and operation names are passed to the windows
    // as they stand, so both must match to the letter, case included. The one accented operation
    // name ends in the two UTF-8 bytes of its last letter, written as escapes to be independent of
    // the source file's encoding.
    std::vector<CommandRoute> r = {
        // Data
        Route("Apri", {Main("Apri_Click")}),
        Needing("Aggiungi", "Aggiungi_Click", {"AppendiNuovoFileDati"}),
        Opening("CaricaCTL", "CaricaCTL_Click", {"CTL", ""}),
        Opening("Leggigrimis", "Leggigrimis_Click", {"GRM", ""}),
        Opening("LoadMatrix", "LoadMatrix_Click", {"XYZ", ""}),
        Opening("LoadTextSequence", "LoadTextSequence_Click", {"TXT", ""}),
        Needing("OpenRsvx", "OpenRsvx_Click", {"CaricaFile_rsvx"}),
        Route("SaveRsvx", {D("SalvaFile_rsvx")}),
        Opening("FileMAE", "FileMAE_Click", {"", "MAE"}),
        Opening("FilePASI", "FilePASI_Click", {"", "PASI"}),
        // Topography
        Route("CaricaTopo", Through("CaricaTP")),
        Route("Topo", Through("InterpolaTopografia")),
        Route("LoadGPS", {D("CaricaGPS")}),
        Route("ReadOnNode", {D("ReadOnNode")}),
        Route("AppTonElec", {D("AppendiTopografiaSuElettrodi")}),
        Route("ResTopo", {D("ResetTopografia")}),
        Route("ExpTopog", {D("EsportaTopografiaEZ")}),
        Route("ExpTpgXYZ", {D("EsportaTopografiaEXYZ")}),
        // Model
        Route("ResultsBackGround", {D("ResultAsBkg")}),
        Route("SelctionBackground", {D("SelectionAsBkg")}),
        Route("AverageSelection", {D("AverageBkg")}),
        Route("TopographyDepth", {D("TopografiaProfondit\xC3\xA0")}),
        Route("SaveBackground", {D("SalvaBackGround")}),
        Route("LoadBackground", {D("CaricaBkgEvs")}),
        // CTL
        Route("CreaCTL", Through("CreaunCTL")),
        Route("UpdateRho", {D("AggiornaBkgRho")}),
        Route("FrazionaCTL", {D("FracData")}),
        Route("VisCTL", Through("VisualizzaCTL")),
        // Inversion
        Needing("EseguiInversione", "InvertiDatiEst", {"LanciaInversioneBatch"}),
        Route("InversionToolBar", {Main("InvertiDatiInt")}),
        Route("LoadResults", {D("CaricaRisultatoIMA", {std::string()})}),
        // Export
        Route("EsportaBMP", Through("EsportacomeBMP")),
        Route("EsportaHDF", Through("EsportacomeHDF")),
        Route("EsportaEVS", Through("EsportacomeEVS")),
        Route("EsportaEVSCoordinate", {D("EsportaEVS_Coordinate")}),
        Route("ExportColumnMatrix", {D("EsportaMatriceColonne")}),
        Route("ExportMesh", {D("EsportaMesh")}),
        Route("ExportGoogleEarth", {D("EsportaKML")}),
        Route("ExpRs2DInv", {D("EsportaRS2DInv")}),
        Route("ExportBin", {D("SalvaBinPro")}),
        Route("EsportaStrativData", {D("SalvaStrativData")}),
        Route("ExportURF", {D("EsportaURF")}),
        Route("ExportSTG", {D("EsportaSTG")}),
        Route("EspGridMis", Through("EsportaGrigliaMisure")),
        Route("EspDTtransform", Through("ExpDTTF")),
        Route("CopyToClip", {Step(Guard::C, "CopyToClipBoard")}),
        Route("ExpPStransform", Through("ExpPSTF")),
        // Tools
        Route("EditMisure", Through("VisualizzaMisure")),
        Route("EditElettrodi", Through("VisualizzaElettrodi")),
        Route("FlipElect", {D("FlipElectrodes")}),
        Route("SortByPos", {D("OrdinaPerPosizione")}),
        Route("caricaimmaginerho", {D("CaricaRisultatoIMA", {std::string("Rho")})}),
        Route("caricaimmagineip", {D("CaricaRisultatoIMA", {std::string("IP")})}),
        Route("CaricadaEVS", {D("CaricaRisultatoEVS")}),
        Route("Setbmpdim", {D("ImpostaBmp")}),
        Route("SetSection", {D("ImpostaSection")}),
        Route("DimCelle", {D("PersonalizzaCelle")}),
        Route("SetRemote", {D("SetRemote")}),
        Route("CoordList", {Main("CoordList_Click")}),
        Route("statis", {D("Statistica")}),
        Route("correct", {D("Correggi")}),
        Route("SurfCrossHole", {D("SupCrossHole")}),
        Route("ViewBkg", {D("VisualizzaBackGround")}),
        Route("EditGeo", {D("EditGeoCoord")}),
        Route("Configurazione", {Main("VisualizzaConfigurazione")}),
        // Pseudosection
        Route("polopolo", PlotPseudo(2)),
        Route("dipolodipolo", PlotPseudo(3)),
        Route("polodipolo", PlotPseudo(5)),
        Route("wenner6", PlotPseudo(6)),
        Route("wenner7", PlotPseudo(7)),
        Route("wenner8", PlotPseudo(8)),
        Route("iapolopolo", InteractivePseudo(2)),
        Route("iadipolodipolo", InteractivePseudo(3)),
        Route("iapolodipolo", InteractivePseudo(5)),
        Route("iawenner", InteractivePseudo(6)),
        Route("SetScaleZ", {D("ImpostaZPS")}),
        Route("Zoomxp", {D("ZoomPIA", Int(1))}),
        Route("Zoomxm", {D("ZoomPIA", Int(2))}),
        Route("Zoomzp", {D("ZoomPIA", Int(3))}),
        Route("Zoomzm", {D("ZoomPIA", Int(4))}),
        Route("SetLabelDimx", {D("ImpostaFattPSx")}),
        Route("SetLabelDimz", {D("ImpostaFattPSz")}),
        Route("PlotPSMOd", Through("DisegnaPseudoSezioneMod")),
        Route("PlotPseudosectionError", {D("DisegnaPseudoError")}),
        Route("IntPSParameter", Through("DisegnaPseudoSezioneIA")),
        Route("AverageDuplicates", {D("CutDuplicates")}),
        Route("selectm1", {D("SelezionaM1")}),
        Route("selectm2", {D("SelezionaM2")}),
        Route("selectm3", {D("SelezionaM3")}),
        Route("resetm", {D("RipristinaM")}),
        Route("SmtPseudo", {D("SmoothPS")}),
        Route("InterpLivello", {D("InterpolaLiv")}),
        Needing("InterpDati", "InterpDati_Click", {"ImpostaArray", "CreaPseudoSezioneInterpolata"}),
        Route("SalvalaPS", {D("SalvaPSC")}),
        // Image
        Route("PlotFine", {D("SetPlotFine")}),
        Route("PlotCoarse", {D("SetPlotCoarse")}),
        Route("PlotFloat", {D("SetPlotFloat")}),
        Route("PlotFolatFW", {D("SetPlotFloatFixWater")}),
        Route("DrawDepthProfile", {D("DrawDepthXZ")}),
        Route("CambiaScala", {Step(Guard::C, "CambiaScala")}),
        Route("ModificaColori", {Step(Guard::C, "ImpostaLimitiScalaColori")}),
        Route("InvertiColri", {D("InvertiScalaColori")}),
        Route("SaveColour", {D("SalvaColori")}),
        Route("ColorLegend", {D("ImpostaFormatSC")}),
        Route("V8C", {D("View8")}),
        Route("TogCS", {D("ScalaColoriSiNo")}),
        Route("Log10Ln", {Step(Guard::C, "LogLog")}),
        Route("RecTrap", Through("RettangoloTrapezio")),
        Route("VertMirror", {D("VertMirror")}),
        Route("Hmirror", {D("HorizMirror")}),
        Route("XZfix", {D("ImpostaXZProporzionali")}),
        Route("DrawElectrodes", {D("SwitchElettrodi")}),
        Route("VHgeoCoord", {D("TogCoord")}),
        Route("LowValueFormat", {D("ImpostaFormatLR")}),
        Route("HighValueFormat", {D("ImpostaFormatHR")}),
        Route("LabelOpTs", {D("LabelTrOp")}),
        Route("LabelFontSize", {D("SetLabelFontSize")}),
        Route("ManCont", Through("ContourManuale")),
        Route("Contour", {D("AutoContourPlot")}),
        Route("RemContPlot", {D("RimuoviContourPlot")}),
        Route("Smooth", Through("SmoothImage")),
        Route("ImsScalaXZ", {D("ImpostaXZ")}),
        Route("FontSize", {D("SetFontSize")}),
        Route("OffX", {D("OffSetX")}),
        Route("Offsety", {D("Offsety")}),
        Route("LabelMinx", {D("LabelMinx")}),
        Route("LabelMinZ", {D("LabelMinZ")}),
        Route("GridX", {D("ToggleGridX")}),
        Route("AddGridZ", {D("ToggleGridZ")}),
        // 3D view
        Route("show3d", {Main("show3d_Click")}),
        Route("Coordinates", {V("Coordinate")}),
        Route("Tools", {V("Tools")}),
        Route("LoadMap", {V("CaricaMappaBMP"), V("Mopt_Click")}),
        Route("SetQuote", {V("ImpostaQuotaMappa")}),
        Route("SetTransparency", {V("ImpostaTrasparenza")}),
        Route("SetX", {V("ImpostaAsseX")}),
        Route("SetY", {V("ImpostaAsseY")}),
        Route("SetZ", {V("ImpostaAsseZ")}),
        Route("MovieOnOff", {V("MovieOnOff")}),
        Route("SavePic", {V("EsportaBMP")}),
        Route("Save3D", {V("SalvaProject3D")}),
        Route("Load3D", {Main("load3d_Click")}),
        Route("AddSection", {V("AggiungiSezione")}),
        Route("timelapse", {V("TmLps")}),
        // Exit, about box, context menus
        Route("Esci", {Main("EsciProgramma")}),
        Route("About", {Main("About_Click")}),
        Route("UndoSkip", {D("UnDoSkipDato")}),
        Route("ElecGN", {D("ElettrodiGraficiNUmerici")}),
    };

    // The toolbar: buttons 1, 5, 7, 10, 13, 17, 20, 22 and 26 carry no command.
    const auto copyOf = [&r](const char* item)
    {
        // Sees the menu items only, because buttons and procedures join `r` after the last copy is
        // taken. The copy brings Needs and Loads along, so button 4 is subject to the same "CTL"
        // loader check as the menu item CaricaCTL.
        for (const CommandRoute& route : r)
        {
            if (route.Command == item)
            {
                return route;
            }
        }
        // An unknown item gives a route without steps, which RunCommand finishes without effect
        // and RouteAvailable accepts. The names given to copyOf must therefore be spelt as in the
        // list above.
        return CommandRoute{};
    };
    const auto button = [](int index, CommandRoute route)
    {
        // Overwrites whatever name the route came with, which is why the routes made for buttons
        // alone can start with "": button(6, ...) ends up as "UpToolBar(6)".
        route.Command = ToolbarCommand(index);
        return route;
    };
    // Buttons 9, 23, 24 and 25 use Guard::None, so they reach the active child whatever its kind
    // and even with one window loaded. The menu items for the same operations, such as FrazionaCTL
    // for FracData, ask for a data-set window instead. Buttons 23 and 24 pass the zoom codes of
    // Zoomxp and Zoomzp, 1 and 3.
    std::vector<CommandRoute> buttons = {
        button(2, copyOf("Apri")),
        button(3, copyOf("Aggiungi")),
        button(4, copyOf("CaricaCTL")),
        button(6, Route("", Through("InterpolaTopografia"))),
        button(8, Route("", Through("CreaunCTL"))),
        button(9, Route("", {Step(Guard::None, "FracData")})),
        button(11, copyOf("EseguiInversione")),
        button(12, copyOf("LoadResults")),
        button(14, Route("", Through("EsportacomeBMP"))),
        button(15, Route("", Through("EsportacomeHDF"))),
        button(16, Route("", Through("EsportacomeEVS"))),
        button(18, Route("", Through("VisualizzaMisure"))),
        button(19, Route("", Through("VisualizzaElettrodi"))),
        button(21, Route("", Through("DisegnaPseudoSezioneIA"))),
        button(23, Route("", {Step(Guard::None, "ZoomPIA", Int(1))})),
        button(24, Route("", {Step(Guard::None, "ZoomPIA", Int(3))})),
        button(25, Route("", {Step(Guard::None, "ResetZoom")})),
        button(27, copyOf("Esci")),
    };
    r.insert(r.end(), buttons.begin(), buttons.end());
    // Gives each forwarding procedure a route under its own name as well, so FindRoute finds
    // "CreaunCTL" besides the menu item "CreaCTL", both with the same steps.
    for (const auto& [name, steps] : Procedures())
    {
        r.push_back(Route(name, steps));
    }
    return r;
}

// A missing child counts as having no tag, so the guards can pass the active window on without
// testing it first.
bool TagIs(const ChildWindow* child, const char* tag)
{
    return child != nullptr && child->KindTag() == tag;
}

// Counterpart of GuardHolds for a kind of window rather than an open one. No caption or window
// count exists at that point, so V goes by the tag and C admits every kind.
bool KindAdmits(Guard guard, const std::string& tag)
{
    switch (guard)
    {
    case Guard::D:
        return tag == kDataSetTag;
    case Guard::V:
        return tag == kViewerTag;
    case Guard::R:
        return tag == kDataSetTag || tag == kViewerTag;
    case Guard::C:
    case Guard::None:
        return true;
    }
    return false;
}

} // namespace

std::string ToolbarCommand(int index)
{
    return "UpToolBar(" + std::to_string(index) + ")";
}

const std::vector<CommandRoute>& CommandRoutes()
{
    // Initialising a local static is thread-safe and happens once. The pointers FindRoute returns
    // lead into this vector, so it must not be changed after it is built.
    static const std::vector<CommandRoute> routes = MakeRoutes();
    return routes;
}

const CommandRoute* FindRoute(const std::string& command)
{
    // The first match wins: a second route of the same name would never be found, so new names
    // have to be unique across menu items, buttons and procedures.
    for (const CommandRoute& route : CommandRoutes())
    {
        if (route.Command == command)
        {
            return &route;
        }
    }
    return nullptr;
}

bool GuardHolds(Guard guard, int loadedWindows, const ChildWindow* active)
{
    if (guard == Guard::None)
    {
        return true;
    }
    // The main window itself counts as one, so a count of 1 leaves no room for a child. A higher
    // count does not prove there is one, since the splash or the configuration form may be the
    // second window; the tests below therefore still allow for a null child.
    if (loadedWindows <= 1)
    {
        return false;
    }
    switch (guard)
    {
    case Guard::D:
        return TagIs(active, kDataSetTag);
    case Guard::V:
        // Goes by the caption where R goes by the tag, so a window tagged "3D" under another
        // caption passes R but not V.
        return active != nullptr && active->Caption() == kViewerTag;
    case Guard::R:
        return TagIs(active, kDataSetTag) || TagIs(active, kViewerTag);
    case Guard::C:
    case Guard::None:
        // C holds even without an active child; RunCommand catches that case with its own null
        // test.
        return true;
    }
    return false;
}

std::string RunCommand(CommandHost& host, const CommandRoute& route)
{
    // `refused` keeps the first guard that turned a step down and `acted` tells whether some step
    // got past its guard. Together they decide at the end whether the user gets a message.
    std::optional<Guard> refused;
    bool acted = false;
    try
    {
        for (const CommandStep& step : route.Steps)
        {
            if (step.Target == StepTarget::MainWindow)
            {
                acted = true;
                host.CallProcedure(step.Operation, step.Args);
                continue;
            }
            // A refused step is skipped and the loop goes on, because each step is judged by
            // itself. When InterpolaTopografia is run on the 3D view, both of its D steps are
            // refused, nothing has acted, and the data-set message is returned.
            if (!GuardHolds(step.Test, host.LoadedWindowCount(), host.ActiveChildWindow()))
            {
                // value_or keeps the guard stored earlier, so the message speaks of the first
                // refusal even when later steps have other guards.
                refused = refused.value_or(step.Test);
                continue;
            }
            ChildWindow* target = host.ActiveChildWindow();
            // Set before the call is tried: a step that passes its guard and then fails is a
            // failure, not a wrong window, and must not lead to the "click one first" messages.
            acted = true;
            if (target == nullptr)
            {
                // The call on a missing active child fails and ends the command.
                return {};
            }
            // Unlike a refused guard, which skips one step, a false answer here drops the
            // remaining steps as well and returns no message.
            if (!target->CommandStarts(step.Operation))
            {
                return {};
            }
            target->Call(step.Operation, step.Args);
        }
    }
    catch (const std::exception&)
    {
        // Commands end quietly at their trap; the operations report their own failures.
        return {};
    }
    // A message needs at least one refusal and no step that acted. A route that acted in part
    // stays quiet, and so does one without steps.
    if (acted || !refused)
    {
        return {};
    }
    // No step found the window it acts on: the user is told which to make active.
    switch (*refused)
    {
    case Guard::V:
        return "This command acts on the 3D view: click the 3D view first";
    case Guard::D:
        return "This command acts on a data-set window: click one first";
    case Guard::R:
        return "This command acts on a data-set window or the 3D view: click one first";
    // A refused C step gives no message, as no particular kind of window would be asked for. None
    // cannot arrive here because GuardHolds always lets it through.
    case Guard::C:
    case Guard::None:
        break;
    }
    return {};
}

void InterpolazioneDati(CommandHost& host, Prompts& ask)
{
    try
    {
        const ChildWindow* active = host.ActiveChildWindow();
        // The tag both decides whether the question is asked and serves as its proposed answer.
        // The kind of window is not tested here; the D guards of the steps below do that.
        const std::optional<std::string> rcmd =
            active != nullptr ? active->ControlTag("Rcmd") : std::nullopt;
        if (!rcmd)
        {
            return;
        }
        const std::string answer =
            ask.InputBox("2 pp, 3 dd, 5 pd, 6 w, 7 ws", "Select Array Type", *rcmd);
        if (answer.empty())
        {
            return;
        }
        // Converted before any step runs, so a number out of range is caught below with the
        // window's array type still untouched.
        const std::int16_t type = ToInt16(LeadingNumber(answer));
        // The route is made on the spot and has no name because nothing looks it up. Its guards
        // judge the child that is active after the question, which may differ from the one that
        // supplied the tag. The returned message is dropped, so a refusal stays silent.
        static_cast<void>(RunCommand(
            host, {"",
                   {D("ImpostaArray", Int(type)), D("CreaPseudoSezioneInterpolata", Int(0))},
                   {},
                   std::nullopt}));
    }
    catch (const std::exception&)
    {
    }
}

bool RouteAvailable(const CommandRoute& route, const std::vector<ChildKind>& kinds,
                    const std::function<bool(const std::string& name)>& mainHas)
{
    // One kind has to pass the guard and offer the name as well; an empty Offers function counts
    // as offering nothing. Each step is looked up separately, so two steps of a route may be met
    // by different kinds.
    const auto offered = [&kinds](Guard guard, const std::string& name)
    {
        for (const ChildKind& kind : kinds)
        {
            if (KindAdmits(guard, kind.Tag) && kind.Offers && kind.Offers(name))
            {
                return true;
            }
        }
        return false;
    };
    for (const CommandStep& step : route.Steps)
    {
        // `mainHas` is called without a test for emptiness, so callers must supply a real
        // function; an empty std::function would throw.
        const bool exists = step.Target == StepTarget::MainWindow
                                ? mainHas(step.Operation)
                                : offered(step.Test, step.Operation);
        if (!exists)
        {
            return false;
        }
    }
    for (const std::string& need : route.Needs)
    {
        // A need carries no guard of its own. Guard::C is passed because KindAdmits lets every
        // kind through for it, so InterpDati's need "ImpostaArray" may be offered by a window of
        // any tag.
        if (!mainHas(need) && !offered(Guard::C, need))
        {
            return false;
        }
    }
    if (route.Loads)
    {
        bool readable = false;
        for (const ChildKind& kind : kinds)
        {
            // A single kind must accept the extension and instrument type together, for example ""
            // with "MAE" for FileMAE. Once one does, the || skips the remaining CanLoad calls;
            // with no kinds at all the answer stays false.
            readable = readable || (kind.CanLoad && kind.CanLoad(route.Loads->Extension,
                                                                 route.Loads->TipoStrumento));
        }
        return readable;
    }
    return true;
}

} // namespace resivo
