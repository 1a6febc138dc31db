/*
 * Copies the visible section of a data set into the next slice of the 3D store, in two passes. The
 * first pass counts slices and widens the common grid size; the second uses the same NumSlice as
 * its running index, so the count must be set back before it starts if slices are to begin at 1.
 * Both passes ask CellsPerSpacing whether the section fits, so they agree on which sections take
 * part.
 */
#include "inversion/Aggiorna3D.h"

#include "common/Numeric.h"

#include <cmath>
#include <optional>

namespace resivo
{
namespace
{

// Grid columns per electrode spacing of a section that fits, or nothing.
std::optional<int> CellsPerSpacing(const DataSet& ds)
{
    const int ei = ds.ElettrodoInizialeCTL;
    const int ef = ds.ElettrodoFinaleCTL;
    if (ef <= ei || ei < ds.Elettrodi.Lower() || ef > ds.Elettrodi.Upper())
    {
        return std::nullopt;
    }
    // The quotient is rounded because LimitiDati(2) need not be an exact multiple: 47 over 24
    // spacings is 1.96, so n is 2, and the section fits when NumColonne is 48 and CelleXPasso is
    // 2.
    const double n = RoundHalfEven(ds.LimitiDati.At(2) / static_cast<double>(ef - ei));
    if (!std::isfinite(n) || n * (ef - ei) != ds.NumColonne ||
        ds.CelleXPasso * (ef - ei) != ds.NumColonne)
    {
        return std::nullopt;
    }
    return static_cast<int>(n);
}

// The point at fraction f of the way from a to b, worked in double.
float Between(double a, double b, double f)
{
    // Only the result is narrowed to single: a = 10, b = 20, f = 0.25 gives 7.5 + 5 = 12.5.
    return static_cast<float>((1.0 - f) * a + f * b);
}

// Fraction of the way along a spacing of the centre of cell j (1..n): 1/2 for one cell,
// 1/4 and 3/4 for two.
double CellCentre(int j, int n)
{
    return (2.0 * j - 1.0) / (2.0 * n);
}

// Quantity q lies in plane -q of the section grid. The missing-value mark becomes 0 for quantities
// 0 and 1; for the others it is passed on unchanged.
float CellValue(const DataSet& ds, int q, int r, int k)
{
    const float v = ds.GrigliaSezione.At(-q, k, r);
    switch (q)
    {
    case 0:
        return v == ds.ValoreMancante || v == 0.0f ? 0.0f : v;
    case 1:
        return v == ds.ValoreMancante ? 0.0f : v;
    default:
        return v;
    }
}

} // namespace

void AggiornaParametri3D(const DataSet& ds, SliceStore& store)
{
    if (!ds.SezioneVisibile || !CellsPerSpacing(ds))
    {
        return;
    }
    ++store.NumSlice;
    store.NumColonneSlice = std::max(store.NumColonneSlice, ds.NumColonne);
    store.NumRigheSlice = std::max(store.NumRigheSlice, ds.NumRighe);
}

void AggiornaDati3D(const DataSet& ds, SliceStore& store, std::int16_t& scalaColoriCorrente)
{
    // Conductivity takes its values from the parameter plane, while VerticiSlice(s, 0) below still
    // records the quantity as shown.
    const int q = ds.GrandezzaVisualizzata == kQuantityConductivity ? kQuantityParameter
                                                                    : ds.GrandezzaVisualizzata;
    const std::optional<int> cells = CellsPerSpacing(ds);
    if (!ds.SezioneVisibile || !cells)
    {
        return;
    }
    const int s = store.NumSlice + 1;
    const int columns = ds.NumColonne;
    // Tested before anything is written, so a slice that is refused leaves the store as it was.
    // The outline needs two points per column and a closing one: 48 columns take 97.
    if (s > store.ValoriSlice.Upper(0) || columns > store.ValoriSlice.Upper(2) - 1 ||
        ds.NumRighe > store.ValoriSlice.Upper(1) || 2 * columns + 1 > store.ContornoSlice.Upper(1))
    {
        return;
    }
    store.NumSlice = static_cast<std::int16_t>(s);
    store.NomiSlice.At(s) = ds.RadiceFile;

    const int ei = ds.ElettrodoInizialeCTL;
    const int ef = ds.ElettrodoFinaleCTL;
    const DatiElettrodo& first = ds.Elettrodi.At(ei);
    const DatiElettrodo& last = ds.Elettrodi.At(ef);
    EstremiProfilo& ends = store.EstremiSlice.At(s);
    if (ds.CoordinateGeo)
    {
        // The values go in by position, Y before X at each end, so this order is tied to the
        // member order of EstremiProfilo.
        ends = {first.YGeo, first.XGeo, last.YGeo, last.XGeo};
    }
    else
    {
        ends = {first.Y, first.X, last.Y, last.X};
    }
    scalaColoriCorrente = ds.ScalaAttiva;

    for (int r = 1; r <= ds.NumRighe; ++r)
    {
        for (int k = 1; k <= columns; ++k)
        {
            store.ValoriSlice.At(s, r, k) = CellValue(ds, q, r, k);
        }
    }

    // Elevation rows and top outline, one point at the centre of each cell of each spacing.
    const int n = *cells;
    // Spacing t fills columns t * n + 1 to t * n + n. With ei = 3 and n = 2, electrode 4 gives t =
    // 1 and columns 3 and 4; the last spacing ends on NumColonne because CellsPerSpacing checked
    // the product.
    for (int e = ei; e < ef; ++e)
    {
        const DatiElettrodo& a = ds.Elettrodi.At(e);
        const DatiElettrodo& b = ds.Elettrodi.At(e + 1);
        const int t = e - ei;
        for (int j = 1; j <= n; ++j)
        {
            const double f = CellCentre(j, n);
            store.ValoriSlice.At(s, 0, t * n + j) = Between(a.Z, b.Z, f);
            const float zb = Between(SectionBottom(ds, a), SectionBottom(ds, b), f);
            store.ValoriSlice.At(s, -1, t * n + j) = zb;
            NodoSlice& top = store.ContornoSlice.At(s, t * n + j);
            top.X = Between(a.X, b.X, f);
            top.Y = Between(a.Y, b.Y, f);
            top.Z = Between(a.Z, b.Z, f);
            // Bottom points are stored in mirrored order, so the outline runs out along the top
            // and back along the bottom: with 48 columns, top point 1 pairs with 96 and top point
            // 48 with 49.
            NodoSlice& bottom = store.ContornoSlice.At(s, 2 * columns + 1 - (t * n + j));
            bottom.X = top.X;
            bottom.Y = top.Y;
            bottom.Z = zb;
        }
    }

    store.VerticiSlice.At(s, 0) = {static_cast<float>(columns), static_cast<float>(ds.NumRighe),
                                   static_cast<float>(ds.GrandezzaVisualizzata), 0.0};
    const auto corner = [](const DatiElettrodo& e, float z) {
        return NodoSlice{static_cast<float>(e.X), static_cast<float>(e.Y), z, 0.0};
    };
    // The corners go round the section: top of the first electrode, top of the last, then the
    // bottom of the last and of the first.
    store.VerticiSlice.At(s, 1) = corner(first, first.Z);
    store.VerticiSlice.At(s, 2) = corner(last, last.Z);
    store.VerticiSlice.At(s, 3) = corner(last, SectionBottom(ds, last));
    store.VerticiSlice.At(s, 4) = corner(first, SectionBottom(ds, first));

    // Repeats point 1 as the last point to close the outline, which is possible only once the loop
    // has filled it. Slot 0 then carries the number of points in V.
    NodoSlice& closing = store.ContornoSlice.At(s, 2 * columns + 1);
    const NodoSlice& start = store.ContornoSlice.At(s, 1);
    closing.X = start.X;
    closing.Y = start.Y;
    closing.Z = start.Z;
    store.ContornoSlice.At(s, 0).V = 2.0 * columns + 1.0;
}

} // namespace resivo
