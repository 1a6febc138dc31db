// The named operations of the data-set window, as the main window's commands call them. Each
// feature adds its own operations here, one line each, under their given names.
#include "dataset/ui/ArrayEl.h"
#include "export/EsportaEVS.h"

namespace resivo
{

namespace
{

// Ties each command text to a member pointer, which names a method but no window, so the window is
// supplied at call time. A method can be renamed freely, but changing its text cuts off the
// commands that use it. The methods differ in shape (ImpostaArray takes an array type,
// CaricaFile_rsvx a path), so Add has to accept them all; overloading one would make its bare
// &ArrayEl:: name ambiguous here.
OperationTable<ArrayEl> MakeOperations()
{
    OperationTable<ArrayEl> t;
    t.Add("InversioneDati", &ArrayEl::InversioneDati);
    t.Add("StopInversioneDati", &ArrayEl::StopInversioneDati);
    t.Add("CreaCtlArray", &ArrayEl::CreaCtlArray);
    t.Add("VisualizzaCTL", &ArrayEl::VisualizzaCTL);
    t.Add("AggiornaBkgRho", &ArrayEl::AggiornaBkgRho);
    t.Add("ReadOnNode", &ArrayEl::ReadOnNode);
    t.Add("SetRemote", &ArrayEl::SetRemote);
    t.Add("DisegnaSezione", &ArrayEl::DisegnaSezione);
    t.Add("ZoomPIA", &ArrayEl::ZoomPIA);
    t.Add("ResetZoom", &ArrayEl::ResetZoom);
    t.Add("ImpostaBmp", &ArrayEl::ImpostaBmp);
    t.Add("ImpostaSection", &ArrayEl::ImpostaSection);
    t.Add("VisualizzaBackGround", &ArrayEl::VisualizzaBackGround);
    // This entry and the next two build on each other: the array type, the data made for it, then
    // the drawing. AppendiNuovoFileDati makes the same three steps in this order when it redraws a
    // joined line.
    t.Add("ImpostaArray", &ArrayEl::ImpostaArray);
    t.Add("CreaDatiPseudoSezione", &ArrayEl::CreaDatiPseudoSezione);
    // The text differs from the method on purpose: DisegnaPseudoSezione itself takes an argument,
    // and the command goes to DisegnaPseudoSezioneComando.
    t.Add("DisegnaPseudoSezione", &ArrayEl::DisegnaPseudoSezioneComando);
    t.Add("DisegnaPseudoMod", &ArrayEl::DisegnaPseudoMod);
    t.Add("DisegnaPseudoError", &ArrayEl::DisegnaPseudoError);
    t.Add("CambiaScala", &ArrayEl::CambiaScala);
    t.Add("View8", &ArrayEl::View8);
    t.Add("InvertiScalaColori", &ArrayEl::InvertiScalaColori);
    t.Add("SalvaColori", &ArrayEl::SalvaColori);
    t.Add("ImpostaLimitiScalaColori", &ArrayEl::ImpostaLimitiScalaColori);
    t.Add("ImpostaFormatSC", &ArrayEl::ImpostaFormatSC);
    t.Add("ScalaColoriSiNo", &ArrayEl::ScalaColoriSiNo);
    t.Add("AutoContourPlot", &ArrayEl::AutoContourPlot);
    t.Add("ManualContourPlot", &ArrayEl::ManualContourPlot);
    t.Add("RimuoviContourPlot", &ArrayEl::RimuoviContourPlot);
    t.Add("CaricaTopoGLinear", &ArrayEl::CaricaTopoGLinear);
    t.Add("CaricaTopoG", &ArrayEl::CaricaTopoG);
    t.Add("AppendiTopografiaSuElettrodi", &ArrayEl::AppendiTopografiaSuElettrodi);
    t.Add("InterpolaTopografia", &ArrayEl::InterpolaTopografia);
    t.Add("DisegnaTopografia", &ArrayEl::DisegnaTopografia);
    // Runs inside RedrawAfterElectrodeEdit, as FlipElectrodes does; CaricaTopoG and
    // InterpolaTopografia go straight to their procedures.
    t.Add("ResetTopografia", &ArrayEl::ResetTopografia);
    t.Add("ReSetCoordinateElettrodi", &ArrayEl::ReSetCoordinateElettrodi);
    t.Add("AppendiCoordinateElettrodiSuMisure", &ArrayEl::AppendiCoordinateElettrodiSuMisure);
    // These four, like CutDuplicates and UnDoSkipDato, go through ReportDataEdit, so the count
    // panel follows the change.
    t.Add("SelezionaM1", &ArrayEl::SelezionaM1);
    t.Add("SelezionaM2", &ArrayEl::SelezionaM2);
    t.Add("SelezionaM3", &ArrayEl::SelezionaM3);
    t.Add("RipristinaM", &ArrayEl::RipristinaM);
    t.Add("SupCrossHole", &ArrayEl::SupCrossHole);
    t.Add("LabelTrOp", &ArrayEl::LabelTrOp);
    t.Add("CutDuplicates", &ArrayEl::CutDuplicates);
    t.Add("FlipElectrodes", &ArrayEl::FlipElectrodes);
    t.Add("UnDoSkipDato", &ArrayEl::UnDoSkipDato);
    t.Add("EditGeoCoord", &ArrayEl::EditGeoCoord);
    t.Add("Statistica", &ArrayEl::Statistica);
    t.Add("Correggi", &ArrayEl::Correggi);
    t.Add("CreaPseudoSezioneInterattiva", &ArrayEl::CreaPseudoSezioneInterattiva);
    // Needs the array type as its argument; it does not go through ImpostaArray when a joined line
    // is redrawn.
    t.Add("DisegnaPseudoInterattiva", &ArrayEl::DisegnaPseudoInterattiva);
    t.Add("DisegnaPseudoIAZoom", &ArrayEl::DisegnaPseudoIAZoom);
    t.Add("ImpostaZPS", &ArrayEl::ImpostaZPS);
    t.Add("OrdinaPerPosizione", &ArrayEl::OrdinaPerPosizione);
    t.Add("LogLog", &ArrayEl::LogLog);
    t.Add("ImpostaXZProporzionali", &ArrayEl::ImpostaXZProporzionali);
    t.Add("CaricaRisultati", &ArrayEl::CaricaRisultati);
    // Takes an iteration number and returns one, which project loading keeps in place of the
    // number it asked for.
    t.Add("CaricaIterazione", &ArrayEl::CaricaIterazione);
    t.Add("CaricaRisultatoIMA", &ArrayEl::CaricaRisultatoIMA);
    t.Add("CaricaRisultatoNuovo", &ArrayEl::CaricaRisultatoNuovo);
    t.Add("CalcolaNormIP", &ArrayEl::CalcolaNormIP);
    // The two escaped bytes are the UTF-8 form of the accented a. Written this way, the text stays
    // the same whatever encoding the compiler assumes, and a caller must pass exactly these bytes.
    t.Add("CalcolaConducibilit\xC3\xA0", &ArrayEl::CalcolaConducibilità);
    t.Add("ResultAsBkg", &ArrayEl::ResultAsBkg);
    t.Add("SelectionAsBkg", &ArrayEl::SelectionAsBkg);
    t.Add("AverageBkg", &ArrayEl::AverageBkg);
    t.Add("TopografiaProfondit\xC3\xA0", &ArrayEl::TopografiaProfondità);
    t.Add("SalvaBackGround", &ArrayEl::SalvaBackGround);
    t.Add("CaricaBkgEvs", &ArrayEl::CaricaBkgEvs);
    t.Add("EditaDati", &ArrayEl::EditaDati);
    t.Add("EditaElettrodi", &ArrayEl::EditaElettrodi);
    t.Add("RidisponiFinestra", &ArrayEl::RidisponiFinestra);
    t.Add("DisegnaTopografia", &ArrayEl::DisegnaTopografia);
    t.Add("EsportaEVS", &ArrayEl::EsportaEVS);
    t.Add("EsportaEVS_Coordinate", &ArrayEl::EsportaEVS_Coordinate);
    // Wrapped in a lambda because it is a free function that uses neither the window nor the
    // arguments, so there is no member pointer to give.
    t.Add("CaricaCoordinate", [](ArrayEl&, const OperationArgs&) { CaricaCoordinate(); });
    t.Add("EsportaHDF", &ArrayEl::EsportaHDF);
    t.Add("EsportaGM", &ArrayEl::EsportaGM);
    t.Add("SalvaPSC", &ArrayEl::SalvaPSC);
    t.Add("EsportaBMP", &ArrayEl::EsportaBMP);
    t.Add("EspDT", &ArrayEl::EspDT);
    t.Add("EspPS", &ArrayEl::EspPS);
    t.Add("CreaMacroPS", &ArrayEl::CreaMacroPS);
    // Returns without a message when the active colour scale, the coordinate converter or the KML
    // writer is missing; SalvaFile_rsvx does the same when there is no active scale.
    t.Add("EsportaKML", &ArrayEl::EsportaKML);
    t.Add("SalvaFile_rsvx", &ArrayEl::SalvaFile_rsvx);
    // This and the next four mark the data as written when they succeed, as do SalvaStrativData
    // and SalvaBinPro. EsportaMesh and EsportaMatriceColonne only report their outcome.
    t.Add("EsportaRS2DInv", &ArrayEl::EsportaRS2DInv);
    t.Add("EsportaTopografiaEZ", &ArrayEl::EsportaTopografiaEZ);
    t.Add("EsportaTopografiaEXYZ", &ArrayEl::EsportaTopografiaEXYZ);
    t.Add("EsportaURF", &ArrayEl::EsportaURF);
    t.Add("EsportaSTG", &ArrayEl::EsportaSTG);
    t.Add("EsportaMesh", &ArrayEl::EsportaMesh);
    t.Add("EsportaMatriceColonne", &ArrayEl::EsportaMatriceColonne);
    t.Add("SalvaStrativData", &ArrayEl::SalvaStrativData);
    t.Add("SalvaBinPro", &ArrayEl::SalvaBinPro);
    // Needs the project's path as its argument, whereas SalvaFile_rsvx works out its destination
    // itself.
    t.Add("CaricaFile_rsvx", &ArrayEl::CaricaFile_rsvx);
    t.Add("AppendiNuovoFileDati", &ArrayEl::AppendiNuovoFileDati);
    t.Add("FracData", &ArrayEl::FracData);
    t.Add("CaricaGPS", &ArrayEl::CaricaGPS);
    t.Add("CaricaRisultatoEVS", &ArrayEl::CaricaRisultatoEVS);
    t.Add("PersonalizzaCelle", &ArrayEl::PersonalizzaCelle);
    t.Add("VertMirror", &ArrayEl::VertMirror);
    t.Add("HorizMirror", &ArrayEl::HorizMirror);
    t.Add("ImpostaXZ", &ArrayEl::ImpostaXZ);
    t.Add("ImpostaFormatLR", &ArrayEl::ImpostaFormatLR);
    t.Add("ImpostaFormatHR", &ArrayEl::ImpostaFormatHR);
    t.Add("ImpostaFattPSx", &ArrayEl::ImpostaFattPSx);
    t.Add("ImpostaFattPSz", &ArrayEl::ImpostaFattPSz);
    t.Add("OffSetX", &ArrayEl::OffSetX);
    t.Add("Offsety", &ArrayEl::Offsety);
    t.Add("LabelMinx", &ArrayEl::LabelMinx);
    t.Add("LabelMinZ", &ArrayEl::LabelMinZ);
    t.Add("ToggleGridX", &ArrayEl::ToggleGridX);
    t.Add("ToggleGridZ", &ArrayEl::ToggleGridZ);
    t.Add("RettangoloTrapezio", &ArrayEl::RettangoloTrapezio);
    t.Add("DrawDepthXZ", &ArrayEl::DrawDepthXZ);
    t.Add("SetPlotFine", &ArrayEl::SetPlotFine);
    t.Add("SetPlotCoarse", &ArrayEl::SetPlotCoarse);
    t.Add("SetPlotFloat", &ArrayEl::SetPlotFloat);
    t.Add("SetPlotFloatFixWater", &ArrayEl::SetPlotFloatFixWater);
    t.Add("TogCoord", &ArrayEl::TogCoord);
    t.Add("SwitchElettrodi", &ArrayEl::SwitchElettrodi);
    t.Add("ElettrodiGraficiNUmerici", &ArrayEl::ElettrodiGraficiNUmerici);
    t.Add("SetFontSize", &ArrayEl::SetFontSize);
    t.Add("SetLabelFontSize", &ArrayEl::SetLabelFontSize);
    t.Add("CopyToClipBoard", &ArrayEl::CopyToClipBoard);
    t.Add("SmoothPS", &ArrayEl::SmoothPS);
    t.Add("InterpolaLiv", &ArrayEl::InterpolaLiv);
    t.Add("SmoothI", &ArrayEl::SmoothI);
    t.Add("CreaPseudoSezioneInterpolata", &ArrayEl::CreaPseudoSezioneInterpolata);
    return t;
}

} // namespace

// One table serves all windows, since its entries hold no window. It is returned by non-const
// reference, so an entry added by one caller is there for all later ones.
OperationTable<ArrayEl>& ArrayEl::Operations()
{
    // Built on the first call and kept until the program ends, so it does not depend on the order
    // in which other static objects are initialised.
    static OperationTable<ArrayEl> table = MakeOperations();
    return table;
}

} // namespace resivo
