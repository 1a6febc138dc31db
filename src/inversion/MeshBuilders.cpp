/*
 * Builds the coarse description of the forward mesh, which is its key rows, key columns and the
 * nodes where they cross, and the block limits of the inversion grid, all inside the data set. Row
 * numbers come from one helper and node depths from another, and both follow the same electrode
 * and topography rows, so they have to change together. The topography command takes its heights
 * from the electrodes or from a key row of that mesh. Node depths run positive downwards, while
 * topography is an elevation.
 */
#include "inversion/MeshBuilders.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <vector>

namespace resivo
{

namespace
{

// Depth of a node on node row r below an electrode at depth d [m] (positive downwards).
float NodeDepth(const DataSet& ds, std::int32_t r, float d)
{
    const std::int32_t e = ds.NodoElettrodi;
    const std::int32_t t = ds.NodoTopografiaZ;
    const std::int32_t f = ds.CelleZPrimoPiano;
    const float depth = ds.ProfonditaEsplorazione;
    const bool flat = ds.ProfonditaFissa;
    // Row 1 is the level top at depth 0, unless electrodes and topography both sit on row 1; then
    // the next case gives r * d / t = d and the top row follows the ground.
    if (!(e == 1 && t == 1) && r == 1)
    {
        return 0.0f;
    }
    if (r <= t)
    {
        // Spreads the electrode's depth evenly over the rows down to the topography row: with t =
        // 4 and d = 2 m, row 2 lies at 1 m and row 4 at 2 m.
        return ToSingle(Divide(static_cast<double>(r) * d, t));
    }
    if (r <= t + f)
    {
        // Meant for the bottom row of the foreground, the one key row in this band when the
        // electrode row is not below t. A fixed depth gives a level bottom; otherwise the bottom
        // runs parallel to the ground.
        return flat ? depth : d + depth;
    }
    return flat ? 10.0f * depth : 10.0f * depth + d;
}

// Returns the rows that bound the zones of the mesh, without listing one twice when zones share a
// row. With f = 10 and b = 5, e = 1 and t = 4 give 1, 4, 14, 19, while e = t = 1 give 1, 11, 16.
// The five-row case is in ascending order when 1 < e < t.
std::vector<std::int16_t> KeyRows(const DataSet& ds)
{
    const std::int16_t e = ds.NodoElettrodi;
    const std::int16_t t = ds.NodoTopografiaZ;
    const std::int16_t f = ds.CelleZPrimoPiano;
    const std::int16_t b = ds.CelleZBkg;
    const std::int16_t bottomOfForeground = AddInt16(t, f);
    const std::int16_t bottom = AddInt16(bottomOfForeground, b);
    if (e == 1 && t == 1)
    {
        return {1, AddInt16(f, 1), AddInt16(AddInt16(f, b), 1)};
    }
    if (e == t)
    {
        return {1, e, bottomOfForeground, bottom};
    }
    if (e == 1)
    {
        return {1, t, bottomOfForeground, bottom};
    }
    return {1, e, t, bottomOfForeground, bottom};
}

} // namespace

void CreaFMesh(DataSet& ds, std::int16_t first, std::int16_t last)
{
    const std::int16_t span = SubInt16(last, first);
    // One column for each of the span + 1 electrodes plus two on either side. Electrodes 1 to 48
    // give 52 columns, with the electrodes in 3 to 50.
    ds.NumColonneFMesh = AddInt16(span, 5);
    ds.ColonneFMesh.Redim(0, ds.NumColonneFMesh);

    const std::vector<std::int16_t> rows = KeyRows(ds);
    ds.NumStratiFMesh = static_cast<std::int16_t>(rows.size());
    ds.StratiFMesh.Redim(0, ds.NumStratiFMesh);
    for (std::size_t k = 0; k < rows.size(); ++k)
    {
        ds.StratiFMesh.At(static_cast<int>(k) + 1) = rows[k];
    }
    ds.NodiFMesh.Redim(0, ds.NumStratiFMesh, 0, ds.NumColonneFMesh);

    ds.Topografia.Redim(0, 2, 0, AddInt16(span, 1));
    const double x1 = ds.Elettrodi.At(first).X;
    const double xN = ds.Elettrodi.At(last).X;
    const float top = ds.LimitiDati.At(10);
    // The outer columns have no electrode of their own, so those on the left take the first
    // electrode's depth and those on the right the last one's.
    const float d1 = top - ds.Elettrodi.At(first).Z;
    const float dN = top - ds.Elettrodi.At(last).Z;
    const std::int16_t step = ds.CelleXPasso;
    const std::int16_t left = ds.CelleBkgSinistra;
    const std::int16_t columns = ds.NumColonneFMesh;

    for (std::int16_t k = 1; k <= ds.NumStratiFMesh; ++k)
    {
        const std::int16_t r = ds.StratiFMesh.At(k);
        const auto node = [&](std::int16_t c, double x, std::int32_t column, float d)
        {
            NodoFMesh& n = ds.NodiFMesh.At(k, c);
            n.Riga = r;
            n.X = ToSingle(x);
            n.Colonna = ToInt16(column);
            n.Z = NodeDepth(ds, r, d);
        };
        node(1, -static_cast<double>(ds.EstensioneBkgSinistra), 1, d1);
        node(2, -2.0 * ds.DimCellaX, left - 1, d1);
        for (std::int16_t j = first; j <= last; ++j)
        {
            const DatiElettrodo& el = ds.Elettrodi.At(j);
            const std::int16_t c = static_cast<std::int16_t>(j - first + 3);
            // The mesh column counts cells from the left edge: with 10 background cells and 2
            // cells per spacing, the first electrode is on column 11 and the second on 13. X is
            // measured from the first electrode.
            node(c, el.X - x1, static_cast<std::int32_t>(step) * (j - first) + left + 1,
                 top - el.Z);
            // An electrode number marks the node on the electrode row alone; the same column on
            // other key rows holds 0.
            ds.NodiFMesh.At(k, c).Elettrodo = r == ds.NodoElettrodi ? j : 0;
            ds.Topografia.At(1, j - first + 1) = static_cast<float>(el.X);
            ds.Topografia.At(2, j - first + 1) = el.Z;
        }
        node(columns - 1, (xN - x1) + 2.0 * ds.DimCellaX,
             static_cast<std::int32_t>(span) * step + left + 3, dN);
        node(columns, (xN - x1) + ds.EstensioneBkgDestra,
             static_cast<std::int32_t>(span) * step + left + ds.CelleBkgDestra + 1, dN);
    }

    for (std::int16_t j = first; j <= last; ++j)
    {
        DatiElettrodo& el = ds.Elettrodi.At(j);
        el.ZB = ds.ProfonditaFissa ? ds.LimitiDati.At(9) - ds.ProfonditaEsplorazione
                                   : el.Z - ds.ProfonditaEsplorazione;
    }
    // The bottoms are the mesh's now: a later pseudosection must not set them again.
    ds.QuotaFondoImpostata = true;
}

void CreaIMesh(DataSet& ds, std::int16_t first, std::int16_t last)
{
    const std::int32_t step = ds.CelleXPasso;
    ds.NumBloccoIMeshZ = 7;
    ds.BloccoIMeshZ.Redim(0, 7);
    // The fourth number is the bottom row of the mesh, the same sum that KeyRows uses, and the
    // sixth is the distance between the second and the third.
    const std::int32_t z[7] = {1,         ds.ModFNZ,
                               ds.ModTNZ, ds.NodoTopografiaZ + ds.CelleZPrimoPiano + ds.CelleZBkg,
                               0,         ds.ModTNZ - ds.ModFNZ,
                               2};
    ds.NumBloccoIMeshX = 7;
    ds.BloccoIMeshX.Redim(0, 7);
    // The modelling range is widened by one electrode spacing on each side. With ModFNX = 11,
    // ModTNX = 105 and step = 2 the second and third numbers are 9 and 107, and the sixth is 98,
    // their distance.
    const std::int32_t x[7] = {1,
                               ds.ModFNX - step,
                               ds.ModTNX + step,
                               static_cast<std::int32_t>(last - first) * step + ds.CelleBkgDestra +
                                   ds.CelleBkgSinistra + 1,
                               2,
                               2 * step - ds.ModFNX + ds.ModTNX,
                               2};
    for (int i = 0; i < 7; ++i)
    {
        ds.BloccoIMeshZ.At(i + 1) = ToInt16(z[i]);
        ds.BloccoIMeshX.At(i + 1) = ToInt16(x[i]);
    }
    ds.IMeshCreata = true;
}

void ReadOnNode(DataSet& ds, Prompts& ask)
{
    const std::string answer =
        ask.InputBox("Node Z =", "Specify The Node Z for Topography Information", "1");
    if (answer.empty())
    {
        return;
    }
    try
    {
        const std::int16_t nz = ToInt16(LeadingNumber(answer));
        std::int16_t kf = 0;
        // Running from Lower to Upper lets the search work on an array that has not been sized for
        // a mesh yet; kf = 0 then means that no key row matched.
        for (std::int16_t k = ds.StratiFMesh.Lower(); k <= ds.StratiFMesh.Upper(); ++k)
        {
            if (k >= 1 && k <= ds.NumStratiFMesh && ds.StratiFMesh.At(k) == nz)
            {
                kf = k;
            }
        }
        const bool keyRow = kf != 0;
        ds.NodoTopografiaZ = nz;
        if (nz != ds.NodoElettrodi && !keyRow)
        {
            ask.MessageBox("Bad Node", "Error in Node Definition");
            return;
        }
        if (nz != ds.NodoElettrodi && !ds.IMeshCreata)
        {
            // CreaFMesh lays out its rows from NodoTopografiaZ, which is why the answer is stored
            // before this call.
            CreaFMesh(ds, ds.PrimoElettrodo, ds.UltimoElettrodo);
        }
        const std::int16_t n = AddInt16(SubInt16(ds.UltimoElettrodo, ds.PrimoElettrodo), 1);
        ds.Topografia.Redim(0, 2, 0, n);
        ds.NodiTopografia.Redim(0, n, 0, 2);
        for (std::int16_t e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
        {
            const std::int16_t i = static_cast<std::int16_t>(e - ds.PrimoElettrodo + 1);
            DatiElettrodo& el = ds.Elettrodi.At(e);
            if (nz == ds.NodoElettrodi)
            {
                ds.Topografia.At(1, i) = static_cast<float>(el.X);
                ds.Topografia.At(2, i) = el.Z;
            }
            else
            {
                // Electrode i stands in column i + 2, after the two outer columns on the left. The
                // sign turns a depth into a height, so the values are relative to the mesh's zero
                // level and not absolute elevations.
                const NodoFMesh& node = ds.NodiFMesh.At(kf, i + 2);
                ds.Topografia.At(1, i) = node.X;
                ds.Topografia.At(2, i) = -node.Z;
            }
            ds.NodiTopografia.At(i, 1) = e;
            ds.NodiTopografia.At(i, 2) = ds.Topografia.At(2, i);
            el.NodoTopografia = nz;
        }
    }
    catch (const RuntimeError&)
    {
        // The command ends quietly at its first failure, keeping what it wrote.
    }
}

void CreaRhoMod(DataSet&) {}

void AnalisiFMesh(DataSet&) {}

} // namespace resivo
