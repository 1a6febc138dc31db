#pragma once

#include "pseudo/PseudoInterattiva.h"
#include "section/FakeSectionWindow.h"

#include <map>
#include <vector>

namespace resivo::test
{

/// The data-set window as the interactive pseudosection sees it: the section module's fake,
/// markers at known corners with colours, and a count of the strip refreshes.
class FakeInteractiveWindow : public InteractiveWindow
{
public:
    FakeSectionWindow section;
    std::map<int, Colour> colours;
    std::map<int, UserPoint> corners;
    int strips = 0;

    SectionWindow& Section() override { return section; }
    bool HasMarker(int e) const override { return corners.count(e) != 0; }
    Colour MarkerColour(int e) const override { return colours.at(e); }
    void SetMarkerColour(int e, Colour colour) override { colours[e] = colour; }
    UserPoint MarkerCorner(int e) const override { return corners.at(e); }
    void ShowStrip() override { ++strips; }
};

/// One hand-made pseudosection point.
struct Punto
{
    float X = 0.0f;
    std::int16_t Livello = 1;
    float Rho = 10.0f;
    float Z = 0.0f;
    std::int16_t Tipo = 6;
};

/// A surface data set of `electrodes` flat electrodes `spacing` apart, holding the points given
/// (point and measurement i alike, electrodes 1..4 each), FinestraPseudoIA over the line and
/// `levels` levels of factor 1, resistivity limits 0..2 (base-10 logarithms) and an index
/// scale as scale 0.
inline void PuntiFatti(FakeInteractiveWindow& w, int electrodes, float spacing,
                       const std::vector<Punto>& punti, int levels = 4)
{
    DataSet& ds = w.section.ds;
    PlaceElectrodes(ds, electrodes, spacing, 0, 0, 1);
    ds.PassoMedio = spacing;
    const auto n = static_cast<std::int32_t>(punti.size());
    ds.ResizeMeasurements(n, Contents::Clear);
    ds.PuntiPseudo.Redim(0, n);
    ds.NumMisure = n;
    ds.PrimoPuntoPseudo = 1;
    ds.UltimoPuntoPseudo = n;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const Punto& s = punti[static_cast<std::size_t>(i - 1)];
        PuntoPseudo& p = ds.PuntiPseudo(i);
        p.X = s.X;
        p.IndiceLivello = s.Livello;
        p.Rho = s.Rho;
        p.Z = s.Z;
        p.TipoArray = s.Tipo;
        p.ElettrodoA = 1;
        p.ElettrodoB = 2;
        p.ElettrodoM = 3;
        p.ElettrodoN = 4;
        p.I = 10;
        p.K = 5;
        p.V = s.Rho * p.I / p.K;
        ds.Misure(i).Rho = p.Rho;
        ds.Misure(i).V = p.V;
    }
    ds.NumLivelli = static_cast<std::int16_t>(levels);
    ds.FattoreZPseudo = 1.0f;
    ds.FinestraPseudoIA(0) = -spacing / 2;
    ds.FinestraPseudoIA(1) = spacing * (electrodes - 0.5f);
    ds.FinestraPseudoIA(2) = 0;
    ds.FinestraPseudoIA(3) = spacing * (levels + 0.5f);
    ds.LimitiScala(0) = {2.0f, 0.0f};
    Elemento(ds, -1) = spacing;
    Elemento(ds, -2) = 1;
    Elemento(ds, -5) = spacing / 2;
    Elemento(ds, -6) = 0.5f;
    Elemento(ds, 9) = 9999;
    Elemento(ds, 10) = 9999;
    w.section.block.SetScale(ds.FinestraPseudoIA(0), -1, ds.FinestraPseudoIA(1) + spacing,
                             ds.FinestraPseudoIA(3) + 4);
}

} // namespace resivo::test
