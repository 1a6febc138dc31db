// The named operations of the data-set window, as the main window's commands call them. Each
// feature adds its own operations here, one line each, under their given names.
#include "dataset/ui/ArrayEl.h"

namespace resivo
{

namespace
{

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
    t.Add("ImpostaArray", &ArrayEl::ImpostaArray);
    t.Add("CreaDatiPseudoSezione", &ArrayEl::CreaDatiPseudoSezione);
    t.Add("DisegnaPseudoSezione", &ArrayEl::DisegnaPseudoSezione);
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
    t.Add("EsportaKML", &ArrayEl::EsportaKML);
    t.Add("SalvaFile_rsvx", &ArrayEl::SalvaFile_rsvx);
    t.Add("CaricaFile_rsvx", &ArrayEl::CaricaFile_rsvx);
    return t;
}

} // namespace

OperationTable<ArrayEl>& ArrayEl::Operations()
{
    static OperationTable<ArrayEl> table = MakeOperations();
    return table;
}

} // namespace resivo
