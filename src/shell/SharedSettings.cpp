/*
 * Writes the built-in defaults for filter limits, mesh and inversion into the shared settings,
 * overwriting the values held there, so anything read from a file must be applied afterwards.
 */
#include "shell/SharedSettings.h"

namespace resivo
{

void ImpostaUnitaDefault(SharedSettings& settings)
{
    LimitiFiltro& f = settings.LimitiFiltro;
    f.VMin = 0;
    f.VMax = 10000;
    f.IMin = 0;
    f.IMax = 5000;
    f.QMin = 0;
    f.QMax = 1000;
    f.MMin = -1000;
    f.MMax = 1000;
    f.RhoMin = 0;
    f.RhoMax = 100000;
    f.KMin = -1000000;
    f.KMax = 1000000;

    DefaultInversione& d = settings.DefaultInversione;
    d.UserModel = false;
    d.NCellXSpace = 2;
    d.CellsBkgLft = 9;
    d.CellsBkgRgt = 9;
    d.RemoteLftPos = -100;
    d.RemoteRgtPos = 100;
    d.RemNodeLeft = 2;
    d.RemNodeRgt = 2;
    d.RemoteLft = false;
    d.RemoteRgt = false;
    d.ExpDepth = 30;
    d.CellZForeg = 15;
    d.CellZBkg = 5;
    d.HCelleZ = 2;
    d.Flat = false;
    d.InvertIP = false;
    d.BkgModel = false;
    d.BkgRho = 50;
    d.BkgIP = 1;
    d.ErrRho = 0.01f;
    d.ErrIP = 0.05f;
    // With ErrIP 0.05, a chargeability of 20 mV/V gets the error sqrt(1^2 + 1^2), about 1.41 mV/V.
    d.ErrIPFloor = kDefaultChargeabilityFloor;

    settings.PuntiPerCella = 5;
    // The order is the quantity number, 0 for resistivity to 3 for the parameter.
    settings.UnitaGrandezze = {{
        {"[Resistivity]", "[Ohm*m]"},
        {"[Chargeability]", "[mV/V]"},
        {"[Norm. IP]", "[%/(V*A)]"},
        {"[Par.]", "[a.u.]"},
    }};
}

} // namespace resivo
