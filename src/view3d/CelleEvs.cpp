/*
 * Turns the stored slices into a mesh of four-cornered cells and paints it. CreaFourArrayRaw2
 * builds the cells and ends by letting DividiCelleIncrociate cut those that cross another shown
 * section. RuotaFourArray then fills the rotated copy, ProiettaFourArray derives the pixels from
 * that copy, and DisegnaSezioni reads both, so after a rebuild they must run in this order. The
 * cell arrays share one index, from 1 to NumeroQuadrilateri. In the slice store a node value of
 * exactly 0 means that there is no value.
 */
#include "view3d/CelleEvs.h"

#include "common/Error.h"
#include "common/LogScale.h"
#include "common/Numeric.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace resivo
{

namespace
{

const Colour kColoreContour = Rgb(0, 0, 128);
constexpr float kAmbiente = 0.3f;
constexpr int kIntervalliContour = 15;

// Stops an infinite or undefined result where it arises, before it can reach the stored
// coordinates.
float F(float x)
{
    if (!std::isfinite(x))
    {
        Raise(ErrorKind::Overflow, "single-precision overflow in the cell mesh");
    }
    return x;
}

// The value at node (row, column) of slice s; a node beyond the slice's own grid, or beyond
// the store, holds no value.
float Nodo(const SliceStore& store, std::int16_t s, int riga, int colonna, int ny, int nx)
{
    // Only the upper ends are compared with the grid size, so rows 0 and -1 pass. They hold the
    // two ends of each column's vertical extent, from which the cell heights are computed.
    if (riga > ny || colonna > nx || !store.ValoriSlice.Contains({s, riga, colonna}))
    {
        return 0.0f;
    }
    return store.ValoriSlice(s, riga, colonna);
}

// The reference slice holds a value at every node of the cell with row k and column i.
bool RiferimentoPresente(const SliceStore& store, std::int16_t r, int k, int i)
{
    if (!store.VerticiSlice.Contains({r, 0}))
    {
        return false;
    }
    // Entry 0 of a slice is its header: X holds the number of columns and Y the number of rows.
    const NodoSlice& h = store.VerticiSlice(r, 0);
    const int nx = static_cast<int>(h.X);
    const int ny = static_cast<int>(h.Y);
    for (const auto& [riga, colonna] :
         {std::pair{k, i}, std::pair{k, i + 1}, std::pair{k + 1, i}, std::pair{k + 1, i + 1}})
    {
        if (Nodo(store, r, riga, colonna, ny, nx) == 0.0f)
        {
            return false;
        }
    }
    return true;
}

double AntiLog(double x, bool base10)
{
    // An overflowing power gives back its argument.
    return AntiLogScala(x, base10).value_or(x);
}

} // namespace

// First and last cell of row k when the section narrows with depth: each row loses f more columns
// on both sides. With nx = 20 and f = 1, row 3 has a cut of 2 and runs from 3 to 18, or to 17 in
// time-lapse mode. Far enough down the first passes the last and the row has no cells.
std::pair<std::int16_t, std::int16_t> ColonneRiga(int k, std::int16_t nx, float f, bool timeLapse)
{
    const double cut = (k - 1) * double{f};
    return {ToInt16(cut + 1), ToInt16(timeLapse ? nx - cut - 1 : nx - cut)};
}

void CreaFourArrayRaw2(MeshEvs& mesh, const SliceStore& store, const CellaGriglia& cella,
                       const OpzioniMesh& opzioni, UsciteMesh uscite)
{
    mesh.NumeroQuadrilateri = 0;
    std::int32_t n = 0;
    // A failure inside ends the building but not the call: n then tells how many cells were
    // reached, and the code after the handler still runs on them.
    try
    {
        if (store.NumSlice >= 1)
        {
            uscite.Grandezza3D = ToInt16(store.VerticiSlice.At(1, 0).Z);
        }
        std::int64_t capacity = 0;
        for (std::int16_t s = 1; s <= store.NumSlice; ++s)
        {
            if (SliceMostrata(cella, s))
            {
                const NodoSlice& h = store.VerticiSlice.At(s, 0);
                // Columns times rows is an upper bound for the slice, as its cells fill at most
                // one row fewer than its nodes. A negative product counts as 0, so that it cannot
                // eat into the room of other slices.
                capacity += std::max(ToInt32(double{h.Y} * h.X), 0);
            }
        }
        if (opzioni.ModoTimeLapse)
        {
            const NodoSlice& h = store.VerticiSlice.At(0, 0);
            capacity += std::max(ToInt32(double{h.Y} * h.X), 0);
        }
        mesh.FourArray.Redim(0, ToInt32(static_cast<double>(capacity)));
        // The rotated copy has the same bounds, because RuotaFourArray writes each cell at the
        // index it was read from.
        mesh.FourArrayRuotato.Redim(0, mesh.FourArray.Upper());

        const float f = opzioni.RiduzioneTrapezio;
        for (std::int16_t s = 1; s <= store.NumSlice; ++s)
        {
            if (!SliceMostrata(cella, s))
            {
                continue;
            }
            const NodoSlice& h = store.VerticiSlice.At(s, 0);
            const std::int16_t nx = ToInt16(h.X);
            const std::int16_t ny = ToInt16(h.Y);
            // Each shown slice overwrites these two, so the caller ends up with the size of the
            // last one.
            uscite.NumColonne3D = nx;
            uscite.NumRighe3D = ny;
            // A slice without columns or rows has no cell; the others are still built.
            if (nx <= 0 || ny <= 0)
            {
                continue;
            }
            const NodoSlice& c1 = store.VerticiSlice.At(s, 1);
            const NodoSlice& c2 = store.VerticiSlice.At(s, 2);
            // The step in plan from one column to the next. Both components are divided by the
            // number of columns, since the section line runs across X and Y together: from (0, 0)
            // to (30, 40) with 10 columns the step is (3, 4).
            const float dX = F((c2.X - c1.X) / nx);
            const float dY = F((c2.Y - c1.Y) / nx);
            const auto v = [&](int riga, int colonna)
            { return Nodo(store, s, riga, colonna, ny, nx); };
            // The surface at the first column is the slice's height datum; the other columns are
            // placed relative to it and then shifted by c1.Z.
            const float top1 = v(0, 1);
            for (int k = 1; k <= ny - 1; ++k)
            {
                const auto [a, b] = ColonneRiga(k, nx, f, opzioni.ModoTimeLapse);
                // At i = nx the right-hand nodes would be in column nx + 1, which Nodo reports as
                // 0, so the test for missing values drops that cell.
                for (int i = a; i <= b; ++i)
                {
                    const float dzL = F((v(-1, i) - v(0, i)) / ny);
                    float dzR = F((v(-1, i + 1) - v(0, i + 1)) / ny);
                    // A right-hand column without a vertical extent of its own takes the row
                    // height of the left one; otherwise the cell's right side would have no
                    // height.
                    if (dzR == 0.0f)
                    {
                        dzR = dzL;
                    }
                    // All four nodes must hold a value. A single missing one leaves a hole in the
                    // mesh instead of a cell with an invented corner.
                    if (v(k, i) == 0.0f || v(k + 1, i) == 0.0f || v(k + 1, i + 1) == 0.0f ||
                        v(k, i + 1) == 0.0f)
                    {
                        continue;
                    }
                    // A change is measured against a value: where the reference has none,
                    // the cell shows nothing.
                    if (opzioni.ModoTimeLapse && s != opzioni.SliceRiferimento &&
                        !RiferimentoPresente(store, opzioni.SliceRiferimento, k, i))
                    {
                        continue;
                    }
                    // Counted only once the cell is accepted, so the indices have no gaps.
                    ++n;
                    SliceCell& cell = mesh.FourArray.At(n);
                    SlicePoint& p1 = cell[1];
                    SlicePoint& p2 = cell[2];
                    SlicePoint& p3 = cell[3];
                    SlicePoint& p4 = cell[4];
                    // The vertices run round the cell: 1 and 2 on the upper edge from left to
                    // right, 3 and 4 back along the lower edge. With v(0, i) = 102, top1 = 100,
                    // dzL = -1, k = 3 and c1.Z = 0, vertex 1 gets Z = 2 - 2 = 0 and vertex 4 gets
                    // -1.
                    p1.X = F((i - 1) * dX + c1.X);
                    p1.Y = F((i - 1) * dY + c1.Y);
                    p1.Z = F((v(0, i) - top1) + (k - 1) * dzL + c1.Z);
                    // Only vertex 1 is given the slice number here, and the later steps read it
                    // from there.
                    p1.Slice = s;
                    p2.X = F(i * dX + c1.X);
                    p2.Y = F(i * dY + c1.Y);
                    p2.Z = F((v(0, i + 1) - top1) + (k - 1) * dzR + c1.Z);
                    p3.X = p2.X;
                    p3.Y = p2.Y;
                    p3.Z = F(p2.Z + dzR);
                    p4.X = p1.X;
                    p4.Y = p1.Y;
                    p4.Z = F(p1.Z + dzL);

                    // Row and column of the node behind each vertex, in the same order as p1 to
                    // p4.
                    const std::array<std::pair<int, int>, 4> nodes = {
                        std::pair{k, i}, std::pair{k, i + 1}, std::pair{k + 1, i + 1},
                        std::pair{k + 1, i}};
                    for (int q = 0; q < 4; ++q)
                    {
                        const auto [r, c] = nodes[static_cast<std::size_t>(q)];
                        double value = v(r, c);
                        if (opzioni.ModoTimeLapse && s == opzioni.SliceRiferimento)
                        {
                            // The reference against itself: no change.
                            value = 0.0;
                        }
                        else if (opzioni.ModoTimeLapse)
                        {
                            // The signed change in percent of the reference's linear value:
                            // a fall shows below 0, a rise above.
                            const float ref = store.ValoriSlice.At(opzioni.SliceRiferimento, r, c);
                            const double a = AntiLog(value, opzioni.InterruttoreLog);
                            const double ar = AntiLog(ref, opzioni.InterruttoreLog);
                            // With a reference of 50, a value of 40 gives -20 and one of 60 gives
                            // 20. The logarithms are undone first, because a percentage of a
                            // logarithm would not be a change in the quantity itself.
                            value = CheckFinite(100 * (a - ar) / ar, "time-lapse");
                        }
                        cell[q + 1].V = value;
                    }

                    // The mesh range is collected from vertex 1 of each cell, and the first cell
                    // sets both ends so that no earlier range remains.
                    const float v1 = ToSingle(p1.V);
                    if (n == 1)
                    {
                        mesh.MinimoQuadrilateri = v1;
                        mesh.MassimoQuadrilateri = v1;
                    }
                    mesh.MinimoQuadrilateri = std::min(mesh.MinimoQuadrilateri, v1);
                    mesh.MassimoQuadrilateri = std::max(mesh.MassimoQuadrilateri, v1);
                }
            }
        }

        // Both limits at 0 on slice 1 mean that no colour limits are set yet. Then every slice
        // takes the range of the whole mesh, so equal values get equal colours on all sections;
        // limits already set are kept.
        if (uscite.ColMinSlice.Contains({1}) && uscite.ColMaxSlice.Contains({1}) &&
            uscite.ColMinSlice(1) == 0.0f && uscite.ColMaxSlice(1) == 0.0f)
        {
            for (std::int16_t s = 1; s <= store.NumSlice; ++s)
            {
                uscite.ColMinSlice.At(s) = mesh.MinimoQuadrilateri;
                uscite.ColMaxSlice.At(s) = mesh.MassimoQuadrilateri;
            }
            if (uscite.ImpostaLimitiLSC)
            {
                // The callback receives linear values, while the mesh range may be in logarithms.
                uscite.ImpostaLimitiLSC(AntiLog(mesh.MinimoQuadrilateri, opzioni.InterruttoreLog),
                                        AntiLog(mesh.MassimoQuadrilateri, opzioni.InterruttoreLog));
            }
        }
    }
    catch (const RuntimeError&)
    {
        // The cells built so far stay; the limits are left as they were.
    }
    mesh.NumeroQuadrilateri = n;
    DividiCelleIncrociate(mesh, store, cella);
}

// Cuts each cell along the vertical planes of the other shown sections that cross it. Seen from
// above, a section is a straight line from its node 1 to its node 2, so the work is a crossing of
// two segments in X and Y. The planes are applied one after another, each to the pieces left by
// the one before, so two crossing planes can make three pieces of one cell.
void DividiCelleIncrociate(MeshEvs& mesh, const SliceStore& store, const CellaGriglia& cella)
{
    struct Piano
    {
        std::int16_t Slice;
        double X1, Y1, X2, Y2;
    };
    std::vector<Piano> piani;
    for (std::int16_t s = 1; s <= store.NumSlice; ++s)
    {
        if (SliceMostrata(cella, s) && store.VerticiSlice.Contains({s, 2}))
        {
            const NodoSlice& a = store.VerticiSlice(s, 1);
            const NodoSlice& b = store.VerticiSlice(s, 2);
            // A section whose two ends coincide in plan has no direction and cannot cut anything.
            if (a.X != b.X || a.Y != b.Y)
            {
                piani.push_back({s, a.X, a.Y, b.X, b.Y});
            }
        }
    }
    if (piani.size() < 2 || mesh.NumeroQuadrilateri < 1)
    {
        return;
    }
    // Where the top edge p -> q of a cell meets the plane: the fraction along the edge, when
    // it lies strictly inside the edge and within the plane's extent.
    const auto taglio = [](const SlicePoint& p, const SlicePoint& q,
                           const Piano& piano) -> std::optional<double>
    {
        const double ex = double{q.X} - p.X;
        const double ey = double{q.Y} - p.Y;
        const double fx = piano.X2 - piano.X1;
        const double fy = piano.Y2 - piano.Y1;
        const double det = ex * fy - ey * fx;
        const double scala = std::hypot(ex, ey) * std::hypot(fx, fy);
        // The determinant is compared with the product of the lengths, so the test for parallel
        // lines does not depend on the units. The negated form also rejects an undefined value and
        // an edge of no length.
        if (!(std::fabs(det) > 1e-9 * scala))
        {
            return std::nullopt;
        }
        const double gx = piano.X1 - p.X;
        const double gy = piano.Y1 - p.Y;
        // Solves p + u e = P1 + w f, with u along the cell edge and w along the section. For an
        // edge from (0, 0) to (10, 0) and a section from (4, -5) to (4, 5), the determinant is
        // 100, u = 0.4 and w = 0.5.
        const double u = (gx * fy - gy * fx) / det;
        const double w = (gx * ey - gy * ex) / det;
        constexpr double kBordo = 1e-4;
        // The margins point opposite ways: a cut almost at a cell corner is refused, as it would
        // leave a sliver, while a section that ends just at the cell still counts as crossing it.
        if (u <= kBordo || u >= 1.0 - kBordo || w < -kBordo || w > 1.0 + kBordo)
        {
            return std::nullopt;
        }
        return u;
    };
    // Interpolates position and value alike; the slice number is just copied from a, so the caller
    // sets it again.
    const auto tra = [](const SlicePoint& a, const SlicePoint& b, double u)
    {
        SlicePoint m = a;
        m.X = static_cast<float>(a.X + u * (double{b.X} - a.X));
        m.Y = static_cast<float>(a.Y + u * (double{b.Y} - a.Y));
        m.Z = static_cast<float>(a.Z + u * (double{b.Z} - a.Z));
        m.V = a.V + u * (b.V - a.V);
        return m;
    };
    std::vector<SliceCell> celle;
    bool diviso = false;
    for (std::int32_t c = 1; c <= mesh.NumeroQuadrilateri; ++c)
    {
        std::vector<SliceCell> pezzi{mesh.FourArray.At(c)};
        for (const Piano& piano : piani)
        {
            // A cell lies in the plane of its own section and is not cut by it.
            if (piano.Slice == pezzi.front()[1].Slice)
            {
                continue;
            }
            std::vector<SliceCell> dopo;
            for (const SliceCell& cell : pezzi)
            {
                const std::optional<double> u = taglio(cell[1], cell[2], piano);
                if (!u)
                {
                    dopo.push_back(cell);
                    continue;
                }
                const SlicePoint alto = tra(cell[1], cell[2], *u);
                // The same fraction serves the lower edge, because vertices 4 and 3 stand straight
                // below or above 1 and 2 in plan.
                const SlicePoint basso = tra(cell[4], cell[3], *u);
                // Each piece keeps its vertices' slice tags where they stood (vertex 1 names
                // the slice).
                SliceCell sinistra = cell;
                sinistra[2] = alto;
                sinistra[2].Slice = cell[2].Slice;
                sinistra[3] = basso;
                sinistra[3].Slice = cell[3].Slice;
                // The left piece keeps vertices 1 and 4, the right one 2 and 3, and both share the
                // new side. The vertex order stays that of a whole cell, so later planes and the
                // drawing can treat a piece like any cell.
                SliceCell destra = cell;
                destra[1] = alto;
                destra[1].Slice = cell[1].Slice;
                destra[4] = basso;
                destra[4].Slice = cell[4].Slice;
                dopo.push_back(sinistra);
                dopo.push_back(destra);
                diviso = true;
            }
            pezzi = std::move(dopo);
        }
        celle.insert(celle.end(), pezzi.begin(), pezzi.end());
    }
    // Without a cut the arrays stay exactly as they were built.
    if (!diviso)
    {
        return;
    }
    const auto count = static_cast<std::int32_t>(celle.size());
    mesh.FourArray.Redim(0, count);
    // The rotated copy is resized with the mesh but not filled here; RuotaFourArray has to run
    // before it is read.
    mesh.FourArrayRuotato.Redim(0, count);
    for (std::int32_t c = 1; c <= count; ++c)
    {
        mesh.FourArray.At(c) = celle[static_cast<std::size_t>(c - 1)];
    }
    mesh.NumeroQuadrilateri = count;
}

void LimitiTimeLapse(const MeshEvs& mesh, std::int16_t sliceRiferimento, Array1<float>& colMin,
                     Array1<float>& colMax)
{
    (void)sliceRiferimento;
    // One signed scale for every section, 0 in its middle: the reference (all 0) takes the
    // middle colour, a fall and a rise of the same size colours of the same distance.
    float largest = 0.0f;
    for (std::int32_t n = 1; n <= mesh.NumeroQuadrilateri; ++n)
    {
        for (int q = 1; q <= 4; ++q)
        {
            largest = std::max(largest, std::fabs(ToSingle(mesh.FourArray.At(n)[q].V)));
        }
    }
    // With no change anywhere the limits would both be 0 and the colour scale would have no width,
    // so it runs from -1 to 1 instead.
    if (!(largest > 0.0f))
    {
        largest = 1.0f;
    }
    // Entry 0 belongs to no shown section and is left alone. Changes between -30 and 12 give
    // limits of -30 and 30.
    for (std::ptrdiff_t s = std::max<std::ptrdiff_t>(colMin.Lower(), 1);
         s <= std::min(colMin.Upper(), colMax.Upper()); ++s)
    {
        colMin(s) = -largest;
        colMax(s) = largest;
    }
}

// Starts from the unrotated cells each time, so repeated changes of view do not add up rounding
// errors.
void RuotaFourArray(MeshEvs& mesh, const VistaEvs& vista)
{
    PassOver(
        [&]
        {
            const std::int32_t count = mesh.NumeroQuadrilateri;
            for (std::int32_t c = 1; c <= count; ++c)
            {
                const SliceCell& in = mesh.FourArray.At(c);
                SliceCell& out = mesh.FourArrayRuotato.At(c);
                for (int v = 1; v <= 4; ++v)
                {
                    out[v] = RuotaVista(in[v], vista);
                }
            }
        });
}

void ProiettaFourArray(MeshEvs& mesh, const VistaEvs& vista, Proiezione modo)
{
    // Sized before the mode is checked, so another mode leaves an array of the right size with no
    // cell projected into it.
    mesh.FourArrayPixel.Redim(0, std::max(mesh.NumeroQuadrilateri, 0));
    if (modo != Proiezione::Ortogonale && modo != Proiezione::Prospettica)
    {
        return;
    }
    const ParametriProiezione p = Parametri(vista, modo);
    PassOver(
        [&]
        {
            for (std::int32_t c = 1; c <= mesh.NumeroQuadrilateri; ++c)
            {
                const SliceCell& cell = mesh.FourArrayRuotato.At(c);
                CellaPixel& pixels = mesh.FourArrayPixel.At(c);
                for (int v = 1; v <= 4; ++v)
                {
                    ProiettaPunto(pixels[v], cell[v], p);
                }
            }
        });
}

// Paints each cell as four shaded quarters, then its contour lines if they are ticked. Cells are
// painted in array order and a later one covers an earlier one, as nothing is sorted by depth
// here.
void DisegnaSezioni(Picture& treDpic, MeshEvs& mesh, const VistaEvs& vista, Proiezione modo,
                    const ColoriSezioni& colori, std::int16_t& contourchk,
                    const std::function<void()>& contourchkClick)
{
    if (contourchk == 1)
    {
        // A range from 0 to 30 gives a step of 2. The step is stored in the mesh and is not
        // recomputed while the box is clear.
        mesh.PassoContour =
            F((mesh.MassimoQuadrilateri - mesh.MinimoQuadrilateri) / kIntervalliContour);
    }
    // A mesh with a single value has a step of 0, which cannot space any lines. The box is cleared
    // before its click is raised, so a drawing started from there with the same flag finds it
    // clear and does not raise the click again.
    if (mesh.PassoContour <= 0)
    {
        const bool wasTicked = contourchk == 1;
        contourchk = 0;
        // Clearing a ticked box raises its click, which redraws before this drawing goes on.
        if (wasTicked && contourchkClick)
        {
            contourchkClick();
        }
    }
    treDpic.SetFillStyle(FillStyle::Solid);
    const ParametriProiezione proiezione = Parametri(vista, modo);
    const std::int32_t count = mesh.NumeroQuadrilateri;
    std::vector<PixelPoint> quarter(4);
    for (std::int32_t c = 1; c <= count; ++c)
    {
        const CellaPixel& P = mesh.FourArrayPixel.At(c);
        const SliceCell& V = mesh.FourArrayRuotato.At(c);
        const PixelPoint m{
            ToInt32(RoundHalfEven((std::int64_t{P[1].X} + P[2].X + P[3].X + P[4].X) / 4.0)),
            ToInt32(RoundHalfEven((std::int64_t{P[1].Y} + P[2].Y + P[3].Y + P[4].Y) / 4.0))};
        const float a = ToSingle((V[1].V + V[2].V + V[3].V + V[4].V) / 4);
        SlicePoint g;
        g.X = F((V[1].X + V[2].X + V[3].X + V[4].X) / 4);
        g.Y = F((V[1].Y + V[2].Y + V[3].Y + V[4].Y) / 4);
        g.Z = F((V[1].Z + V[2].Z + V[3].Z + V[4].Z) / 4);
        // The slice number on vertex 1 selects the colour limits below.
        const std::int16_t s = V[1].Slice;
        const auto mid = [](const PuntoPixel& p, const PuntoPixel& q)
        {
            return PixelPoint{ToInt32(RoundHalfEven((static_cast<double>(p.X) + q.X) / 2)),
                              ToInt32(RoundHalfEven((static_cast<double>(p.Y) + q.Y) / 2))};
        };
        for (int k = 1; k <= 4; ++k)
        {
            const int prev = k == 1 ? 4 : k - 1;
            const int next = k == 4 ? 1 : k + 1;
            // Each quarter runs from the vertex to the middle of the next side, the cell's centre
            // and the middle of the previous side. Neighbouring quarters share these points, so
            // the four together cover the cell.
            quarter[0] = {P[k].X, P[k].Y};
            quarter[1] = mid(P[k], P[next]);
            quarter[2] = m;
            quarter[3] = mid(P[k], P[prev]);
            // Averages the centre value with the vertex and its two neighbours. For corner values
            // 10, 20, 30, 40 the centre is 25, and the quarter at vertex 1 gets (25 + 40 + 10 +
            // 20) / 4 = 23.75.
            const float w = ToSingle((a + V[prev].V + V[k].V + V[next].V) / 4);
            const Colour base =
                ColoreDaValore(colori.Tabella, colori.ColMaxSlice.At(s), colori.ColMinSlice.At(s),
                               w, colori.ScalaColoriCorrente);
            std::int16_t red = 0;
            std::int16_t green = 0;
            std::int16_t blue = 0;
            ScomponiRGB(base, red, green, blue);
            // The two vectors from the centre to this vertex and to the next span the surface of
            // the quarter, and their cross product is its normal.
            SlicePoint u;
            u.X = F(V[k].X - g.X);
            u.Y = F(V[k].Y - g.Y);
            u.Z = F(V[k].Z - g.Z);
            SlicePoint t;
            t.X = F(V[next].X - g.X);
            t.Y = F(V[next].Y - g.Y);
            t.Z = F(V[next].Z - g.Z);
            SlicePoint light;
            light.Y = 1;
            const SlicePoint normal = ProdottoVettoriale(u, t);
            // Taking the absolute value lights both faces of a section alike. A result of 0 still
            // leaves 0.3 of the colour, 0.5 gives 0.65 and 1 the full colour.
            const float shade =
                F(std::fabs(CosenoQuadro(normal, light)) * (1 - kAmbiente) + kAmbiente);
            // Each component times the factor in single precision, then to the even half.
            const auto scaled = [shade](std::int16_t component)
            { return static_cast<int>(RoundHalfEven(static_cast<float>(component) * shade)); };
            const Colour colour = Rgb(scaled(red), scaled(green), scaled(blue));
            treDpic.SetFillColor(colour);
            // The outline takes the fill colour, so no lines show between the quarters.
            treDpic.SetForeColor(colour);
            treDpic.PolygonPixels(quarter);
        }
        if (contourchk == 1)
        {
            // The cell is contoured as two triangles that share the diagonal from vertex 1 to
            // vertex 3. This comes after its quarters, which would otherwise paint over the lines.
            TracciaContorni(treDpic, V[1], V[2], V[3], mesh.MinimoQuadrilateri,
                            mesh.MassimoQuadrilateri, mesh.PassoContour, kColoreContour,
                            proiezione);
            TracciaContorni(treDpic, V[3], V[4], V[1], mesh.MinimoQuadrilateri,
                            mesh.MassimoQuadrilateri, mesh.PassoContour, kColoreContour,
                            proiezione);
        }
    }
}

} // namespace resivo
