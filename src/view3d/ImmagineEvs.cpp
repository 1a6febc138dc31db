/*
 * Composes the viewer's picture on one drawing surface from the mesh, the scene box and the
 * optional layers, all reached through one ImmagineEvs. The full redraw turns mesh and box, sorts
 * and projects the cells, then paints from back to front, so that later layers cover earlier ones.
 * Ridisegna wraps it and turns a RuntimeError into a returned text. The quick redraw leaves the
 * mesh alone and takes its outlines straight from the slice store.
 */
#include "view3d/ImmagineEvs.h"

#include "view3d/PosizioneSlice.h"

#include "common/Error.h"

namespace resivo
{

namespace
{

const Colour kBianco = Rgb(255, 255, 255);

void Esegui(const std::function<void()>& layer)
{
    if (layer)
    {
        layer();
    }
}

void Sfondo(ImmagineEvs& i)
{
    const VistaEvs& v = i.Vista;
    i.TreDpic.Box(v.PixelSinistra, v.PixelAlto, v.PixelDestra, v.PixelBasso, kBianco, true);
}

} // namespace

void DisegnaImmagineQ(ImmagineEvs& i)
{
    if (i.Strati.MostraTreDpic)
    {
        i.Strati.MostraTreDpic(false);
    }
    Sfondo(i);
    RuotaFourArray(i.Mesh, i.Vista);
    RuotaAssi(i.Assi, i.Vista, i.Connessioni);
    // The sort works on the turned cells in FourArrayRuotato, so it has to follow the rotation.
    OrdinaQuadrilateri(i.Mesh.FourArrayRuotato, 1, i.Mesh.NumeroQuadrilateri);
    ProiettaFourArray(i.Mesh, i.Vista, i.Modo);
    const CaselleEvs& c = i.Caselle;
    // The two map tests split on the near corner: with 5 the map goes under the cells here, with 4
    // it is painted over them further down, so one redraw draws it at most once.
    if (c.mapchk == 1 && i.Assi.VerticeVicino > 4)
    {
        Esegui(i.Strati.DisegnaMappa);
    }
    if (c.AxesChk == 1)
    {
        DisegnaAssiDietro(i.TreDpic, i.Assi, i.Vista, i.Modo, i.Connessioni);
    }
    DisegnaSezioni(i.TreDpic, i.Mesh, i.Vista, i.Modo, i.Colori, i.Caselle.Contourchk,
                   i.Strati.Contourchk_Click);
    if (c.AxesChk == 1)
    {
        DisegnaAssiAvanti(i.TreDpic, i.Assi, i.Vista, i.Modo, i.Connessioni);
    }
    if (c.ScaleChk == 1)
    {
        Esegui(i.Strati.DisegnaAssiXYZ);
    }
    else if (c.LblChk == 1)
    {
        Esegui(i.Strati.DisegnaLBL_Convex);
    }
    if (c.mapchk == 1 && i.Assi.VerticeVicino < 5)
    {
        Esegui(i.Strati.DisegnaMappa);
    }
    if (i.NordVisibile)
    {
        Esegui(i.Strati.DisegnaNordG);
    }
    if (c.ColorChk == 1 && i.Strati.DisegnaScalaColori3D)
    {
        const VistaEvs& v = i.Vista;
        i.Strati.DisegnaScalaColori3D(static_cast<float>(v.PixelBasso - v.PixelAlto),
                                      static_cast<float>(v.PixelDestra - v.PixelSinistra));
    }
    if (i.Strati.MostraTreDpic)
    {
        i.Strati.MostraTreDpic(true);
    }
    i.TreDpic.Refresh();
}

std::optional<std::string> Ridisegna(ImmagineEvs& i)
{
    try
    {
        DisegnaImmagineQ(i);
        return std::nullopt;
    }
    catch (const RuntimeError& e)
    {
        // The failed redraw may have stopped before its own show and refresh, so both are done
        // here.
        if (i.Strati.MostraTreDpic)
        {
            i.Strati.MostraTreDpic(true);
        }
        i.TreDpic.Refresh();
        return e.what();
    }
}

void DisegnoRapido(ImmagineEvs& i, const SliceStore& store, const CellaGriglia& cella)
{
    Sfondo(i);
    if (i.Caselle.AxesChk == 1)
    {
        RuotaAssi(i.Assi, i.Vista, i.Connessioni);
        DisegnaAssiDietro(i.TreDpic, i.Assi, i.Vista, i.Modo, i.Connessioni);
    }
    DisegnaSlices(i.TreDpic, store, cella, i.Vista, i.Modo);
    if (i.Caselle.AxesChk == 1)
    {
        DisegnaAssiAvanti(i.TreDpic, i.Assi, i.Vista, i.Modo, i.Connessioni);
    }
    if (i.Caselle.LblChk == 1)
    {
        Esegui(i.Strati.DisegnaLBL_Convex);
    }
    i.TreDpic.Refresh();
}

} // namespace resivo
