/*
 * Builds cell meshes from the slice store and paints the whole 3D picture from them. One builder
 * averages neighbouring values at each cell corner, the other takes the node values as they stand
 * and can add slice 0 for the time-lapse display. Both fill the mesh from index 1, track its value
 * range as they go and record the cell count last, even after a failure. The drawing then rotates,
 * sorts, projects and paints that mesh, in this order, because each stage works on what the one
 * before it left.
 */
#include "view3d/CostruttoriEvs.h"

#include "common/Error.h"
#include "common/Numeric.h"
#include "view3d/PosizioneSlice.h"
#include "view3d/ScatolaEvs.h"

#include <algorithm>
#include <cmath>

namespace resivo
{

namespace
{

const Colour kBianco = Rgb(255, 255, 255);
const Colour kColoreContour = Rgb(0, 0, 128);
constexpr int kIntervalliContour = 15;
// A cell whose mean value exceeds this gets one flat colour, with neither shading nor contours.
constexpr double kMediaSenzaOmbra = 9990;

// Lets a formula run in double and narrows it to single once, at the end.
float F(double x)
{
    return ToSingle(x);
}

// The stored value at (row, column) of slice s; 0 outside the store.
float Grezzo(const SliceStore& store, std::int16_t s, int riga, int colonna)
{
    // A read past the grid's edge gives the same 0 that marks an empty node, so callers may ask
    // for column i + 1 or row k + 1 without a test of their own.
    return store.ValoriSlice.Contains({s, riga, colonna}) ? store.ValoriSlice(s, riga, colonna)
                                                          : 0.0f;
}

// The corners of cell (k, i) of slice s, from its top-left corner `o` and the steps along the
// top and down each column.
void Coordinate(SliceCell& cell, const SliceStore& store, std::int16_t s, int k, int i,
                const NodoSlice& o, float dX, float dY, float dzL, float dzR)
{
    // Row 0 holds the height of the top at each column, and only its difference from column 1
    // counts. With tops 12 and 10 at columns 1 and 2, o.Z 50 and dzL -2, cell (3, 2) starts at 10
    // - 12 + 2 * -2 + 50 = 44.
    const float top1 = Grezzo(store, s, 0, 1);
    cell[1].X = F((i - 1) * double{dX} + o.X);
    cell[1].Y = F((i - 1) * double{dY} + o.Y);
    cell[1].Z = F((double{Grezzo(store, s, 0, i)} - top1) + (k - 1) * double{dzL} + o.Z);
    cell[2].X = F(i * double{dX} + o.X);
    cell[2].Y = F(i * double{dY} + o.Y);
    cell[2].Z = F((double{Grezzo(store, s, 0, i + 1)} - top1) + (k - 1) * double{dzR} + o.Z);
    // Vertices run round the cell: top left, top right, bottom right, bottom left. The averaging,
    // the quarter polygons and the contour triangles all depend on this order.
    cell[3].X = cell[2].X;
    cell[3].Y = cell[2].Y;
    cell[3].Z = F(double{cell[2].Z} + dzR);
    cell[4].X = cell[1].X;
    cell[4].Y = cell[1].Y;
    cell[4].Z = F(double{cell[1].Z} + dzL);
}

void Intervallo(MeshEvs& mesh, std::int32_t n, double v)
{
    const float v1 = ToSingle(v);
    // The first cell starts the range afresh, dropping the previous mesh's limits, so n must
    // already count the current cell. A build without cells leaves the old range in place.
    if (n == 1)
    {
        mesh.MinimoQuadrilateri = v1;
        mesh.MassimoQuadrilateri = v1;
    }
    mesh.MinimoQuadrilateri = std::min(mesh.MinimoQuadrilateri, v1);
    mesh.MassimoQuadrilateri = std::max(mesh.MassimoQuadrilateri, v1);
}

std::int32_t Capacita(const NodoSlice& h)
{
    // Columns times rows is the most cells a slice can give, since each (row, column) pair yields
    // at most one: 20 columns by 8 rows reserve 160. A negative product reserves nothing.
    return std::max(ToInt32(double{h.Y} * h.X), 0);
}

void Dimensiona(MeshEvs& mesh, std::int64_t capacity)
{
    // Cells are numbered from 1, so index 0 stays unused. The rotated array gets the same bounds
    // because cell n is turned into its own slot there.
    mesh.FourArray.Redim(0, ToInt32(static_cast<double>(capacity)));
    mesh.FourArrayRuotato.Redim(0, mesh.FourArray.Upper());
}

// The weighted means of the values around the four vertices of cell (k, i).
std::array<double, 4> MedieVertici(const SliceStore& store, std::int16_t s, int k, int i, int nx,
                                   int ny)
{
    // In each case below the weights of a vertex add up to 1. An inner vertex is the plain mean of
    // the four cells that share it, and an empty neighbour enters as 0: 10, 10, 10 and 0 give 7.5.
    const auto c = [&](int r, int q) { return double{Grezzo(store, s, r, q)}; };
    if (k >= 2 && k < ny && i >= 2 && i < nx)
    {
        return {0.25 * (c(k, i - 1) + c(k, i) + c(k - 1, i - 1) + c(k - 1, i)),
                0.25 * (c(k, i) + c(k - 1, i) + c(k - 1, i + 1) + c(k, i + 1)),
                0.25 * (c(k, i + 1) + c(k, i) + c(k + 1, i + 1) + c(k + 1, i)),
                0.25 * (c(k + 1, i) + c(k, i) + c(k + 1, i - 1) + c(k, i - 1))};
    }
    // On an edge the two outer vertices have a single neighbour and take 0.6 of the cell and 0.4
    // of that neighbour; the inner two take 0.4 and 0.2 from each of three. With 10 in the cell
    // and 20 around it, that is 14 outside and 16 inside.
    if (k == 1 && i > 1 && i < nx)
    {
        return {0.6 * c(1, i) + 0.4 * c(1, i - 1), 0.6 * c(1, i) + 0.4 * c(1, i + 1),
                0.4 * c(1, i) + 0.2 * (c(1, i + 1) + c(2, i + 1) + c(2, i)),
                0.4 * c(1, i) + 0.2 * (c(2, i) + c(2, i - 1) + c(1, i - 1))};
    }
    if (k == ny && i > 1 && i < nx)
    {
        return {0.4 * c(ny, i) + 0.2 * (c(ny, i - 1) + c(ny - 1, i - 1) + c(ny - 1, i)),
                0.4 * c(ny, i) + 0.2 * (c(ny - 1, i) + c(ny - 1, i + 1) + c(ny, i + 1)),
                0.6 * c(ny, i) + 0.4 * c(ny, i + 1), 0.6 * c(ny, i) + 0.4 * c(ny, i - 1)};
    }
    if (i == 1 && k >= 2 && k < ny)
    {
        return {0.6 * c(k, 1) + 0.4 * c(k - 1, 1),
                0.4 * c(k, 1) + 0.2 * (c(k - 1, 1) + c(k - 1, 2) + c(k, 2)),
                0.4 * c(k, 1) + 0.2 * (c(k, 2) + c(k + 1, 2) + c(k + 1, 1)),
                0.6 * c(k, 1) + 0.4 * c(k + 1, 1)};
    }
    if (i == nx && k >= 2 && k < ny)
    {
        return {0.4 * c(k, nx) + 0.2 * (c(k, nx - 1) + c(k - 1, nx - 1) + c(k - 1, nx)),
                0.6 * c(k, nx) + 0.4 * c(k - 1, nx), 0.6 * c(k, nx) + 0.4 * c(k + 1, nx),
                0.4 * c(k, nx) + 0.2 * (c(k + 1, nx) + c(k + 1, nx - 1) + c(k, nx - 1))};
    }
    // In a corner cell the outermost vertex touches no other cell and keeps the cell's own value
    // unmixed.
    if (k == 1 && i == 1)
    {
        return {c(1, 1), 0.6 * c(1, 1) + 0.4 * c(1, 2),
                0.4 * c(1, 1) + 0.2 * (c(1, 2) + c(2, 2) + c(2, 1)), 0.6 * c(1, 1) + 0.4 * c(2, 1)};
    }
    if (k == 1 && i == nx)
    {
        return {0.6 * c(1, nx) + 0.4 * c(1, nx - 1), c(1, nx), 0.6 * c(1, nx) + 0.4 * c(2, nx),
                0.4 * c(1, nx) + 0.2 * (c(2, nx) + c(2, nx - 1) + c(1, nx - 1))};
    }
    if (k == ny && i == nx)
    {
        return {0.4 * c(ny, nx) + 0.2 * (c(ny, nx - 1) + c(ny - 1, nx - 1) + c(ny - 1, nx)),
                0.6 * c(ny, nx) + 0.4 * c(ny - 1, nx), c(ny, nx),
                0.6 * c(ny, nx) + 0.4 * c(ny, nx - 1)};
    }
    if (k == ny && i == 1)
    {
        return {0.6 * c(ny, 1) + 0.4 * c(ny - 1, 1),
                0.4 * c(ny, 1) + 0.2 * (c(ny - 1, 1) + c(ny - 1, 2) + c(ny, 2)),
                0.6 * c(ny, 1) + 0.4 * c(ny, 2), c(ny, 1)};
    }
    // Reached only for a cell outside rows 1..ny and columns 1..nx, because the cases above cover
    // that whole grid.
    return {0, 0, 0, 0};
}

// A layer may be left unset; calling an empty std::function would throw, so it is skipped.
void Esegui(const std::function<void()>& layer)
{
    if (layer)
    {
        layer();
    }
}

} // namespace

// Treats each stored value as the middle of a cell: a cell is built wherever its own value is not
// 0, and its corners get weighted means from MedieVertici. Every slice from 1 to NumSlice is
// built, whether shown or not.
void CreaFourArray(MeshEvs& mesh, const SliceStore& store, float riduzioneTrapezio,
                   Array1<float>& colMinSlice, Array1<float>& colMaxSlice)
{
    std::int32_t n = 0;
    try
    {
        std::int64_t capacity = 0;
        for (std::int16_t s = 1; s <= store.NumSlice; ++s)
        {
            capacity += Capacita(store.VerticiSlice.At(s, 0));
        }
        Dimensiona(mesh, capacity);
        const double f = riduzioneTrapezio;
        for (std::int16_t s = 1; s <= store.NumSlice; ++s)
        {
            const NodoSlice& h = store.VerticiSlice.At(s, 0);
            const std::int16_t nx = ToInt16(h.X);
            const std::int16_t ny = ToInt16(h.Y);
            const NodoSlice& c1 = store.VerticiSlice.At(s, 1);
            const NodoSlice& c2 = store.VerticiSlice.At(s, 2);
            const float dX = F(Divide(double{c2.X} - c1.X, nx));
            const float dY = F(Divide(double{c2.Y} - c1.Y, nx));
            for (int k = 1; k <= ny; ++k)
            {
                // Each row further down loses f more columns on both sides: with nx 10 and f 0.5,
                // row 3 runs from column 2 to column 9.
                const int a = ToInt16((k - 1) * f + 1);
                const int b = ToInt16(nx - (k - 1) * f);
                for (int i = a; i <= b; ++i)
                {
                    if (Grezzo(store, s, k, i) == 0.0f)
                    {
                        continue;
                    }
                    // Each column has its own step from top to bottom, so the rows follow a
                    // sloping surface and base. A top of 50, a bottom of 10 and 8 rows give -5 per
                    // row.
                    const float dzL =
                        F((double{Grezzo(store, s, -1, i)} - Grezzo(store, s, 0, i)) / ny);
                    const float dzR =
                        F((double{Grezzo(store, s, -1, i + 1)} - Grezzo(store, s, 0, i + 1)) / ny);
                    ++n;
                    SliceCell& cell = mesh.FourArray.At(n);
                    Coordinate(cell, store, s, k, i, c1, dX, dY, dzL, dzR);
                    const std::array<double, 4> v = MedieVertici(store, s, k, i, nx, ny);
                    for (int q = 1; q <= 4; ++q)
                    {
                        cell[q].V = v[static_cast<std::size_t>(q - 1)];
                    }
                    Intervallo(mesh, n, cell[1].V);
                }
            }
        }
        // Limits are filled only when both of slice 1's are 0, and then every slice gets the same
        // mesh-wide range. A failure while building jumps past this block, leaving the limits as
        // they were.
        if (colMinSlice.Contains({1}) && colMaxSlice.Contains({1}) && colMinSlice(1) == 0.0f &&
            colMaxSlice(1) == 0.0f)
        {
            for (std::int16_t s = 1; s <= store.NumSlice; ++s)
            {
                colMaxSlice.At(s) = mesh.MassimoQuadrilateri;
                colMinSlice.At(s) = mesh.MinimoQuadrilateri;
            }
        }
    }
    catch (const RuntimeError&)
    {
        // The cells built so far stay.
    }
    // Set outside the try, so that a build cut short still records its count.
    mesh.NumeroQuadrilateri = n;
}

// Treats stored values as nodes at the cell corners, with no averaging. Only shown slices are
// built, followed by slice 0 in time-lapse mode, whose cells are added without the test for empty
// nodes.
void CreaFourArrayRaw(MeshEvs& mesh, const SliceStore& store, const CellaGriglia& cella,
                      const OpzioniMesh& opzioni)
{
    std::int32_t n = 0;
    try
    {
        std::int64_t capacity = 0;
        for (std::int16_t s = 1; s <= store.NumSlice; ++s)
        {
            // This must be the same test as in the build loop below, because the cells are written
            // into the room counted here.
            if (SliceMostrata(cella, s))
            {
                capacity += Capacita(store.VerticiSlice.At(s, 0));
            }
        }
        if (opzioni.ModoTimeLapse)
        {
            capacity += Capacita(store.VerticiSlice.At(0, 0));
        }
        Dimensiona(mesh, capacity);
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
            const NodoSlice& c1 = store.VerticiSlice.At(s, 1);
            const NodoSlice& c2 = store.VerticiSlice.At(s, 2);
            const float dX = F(Divide(double{c2.X} - c1.X, nx));
            const float dY = F(Divide(double{c2.Y} - c1.Y, nx));
            // A node beyond the slice's own grid holds no value.
            const auto v = [&](int r, int c)
            { return r > ny || c > nx ? 0.0f : Grezzo(store, s, r, c); };
            for (int k = 1; k <= ny; ++k)
            {
                const auto [a, b] = ColonneRiga(k, nx, f, false);
                for (int i = a; i <= b; ++i)
                {
                    const float dzL = F((double{v(-1, i)} - v(0, i)) / ny);
                    float dzR = F((double{v(-1, i + 1)} - v(0, i + 1)) / ny);
                    // A step of 0 means that the right-hand column has equal top and bottom
                    // heights or none at all; the left step then gives that side its height.
                    if (dzR == 0.0f)
                    {
                        dzR = dzL;
                    }
                    // All four nodes must hold a value. Since v gives 0 beyond the grid, the last
                    // row and last column start no cell: 5 columns by 4 rows of nodes give at most
                    // 4 * 3 = 12 cells.
                    if (v(k, i) == 0.0f || v(k + 1, i) == 0.0f || v(k + 1, i + 1) == 0.0f ||
                        v(k, i + 1) == 0.0f)
                    {
                        continue;
                    }
                    ++n;
                    SliceCell& cell = mesh.FourArray.At(n);
                    Coordinate(cell, store, s, k, i, c1, dX, dY, dzL, dzR);
                    cell[1].V = v(k, i);
                    cell[2].V = v(k, i + 1);
                    cell[3].V = v(k + 1, i + 1);
                    cell[4].V = v(k + 1, i);
                    Intervallo(mesh, n, cell[1].V);
                }
            }
        }
        if (opzioni.ModoTimeLapse)
        {
            const NodoSlice& h = store.VerticiSlice.At(0, 0);
            const std::int16_t nx = ToInt16(h.X);
            const std::int16_t ny = ToInt16(h.Y);
            // A copy is shifted, so the store keeps its corner. dY below is taken from the
            // unshifted corner, which moves the slice by 1 as a whole without turning it: with Y
            // from 10 to 30 and nx 10 the step stays 2 and the cells run from 9 to 29.
            NodoSlice o = store.VerticiSlice.At(0, 1);
            o.Y = F(double{o.Y} - 1);
            const NodoSlice& c2 = store.VerticiSlice.At(0, 2);
            const float dX = F(Divide(double{c2.X} - o.X, nx));
            const float dY = F(Divide(double{c2.Y} - store.VerticiSlice.At(0, 1).Y, nx));
            for (int k = 1; k <= ny; ++k)
            {
                const auto [a, b] = ColonneRiga(k, nx, f, true);
                for (int i = a; i <= b; ++i)
                {
                    const float dzL =
                        F((double{Grezzo(store, 0, -1, i)} - Grezzo(store, 0, 0, i)) / ny);
                    const float dzR =
                        F((double{Grezzo(store, 0, -1, i + 1)} - Grezzo(store, 0, 0, i + 1)) / ny);
                    ++n;
                    SliceCell& cell = mesh.FourArray.At(n);
                    Coordinate(cell, store, 0, k, i, o, dX, dY, dzL, dzR);
                    // The bottom row takes its values one row higher.
                    const int top = k == ny ? ny - 1 : k;
                    // With ny 8, cell rows 7 and 8 both read node rows 7 and 8; otherwise the last
                    // one would ask for row 9, beyond the slice.
                    cell[1].V = Grezzo(store, 0, top, i);
                    cell[2].V = Grezzo(store, 0, top, i + 1);
                    cell[3].V = Grezzo(store, 0, top + 1, i + 1);
                    cell[4].V = Grezzo(store, 0, top + 1, i);
                    Intervallo(mesh, n, cell[1].V);
                }
            }
        }
    }
    catch (const RuntimeError&)
    {
        // The cells built so far stay.
    }
    mesh.NumeroQuadrilateri = n;
}

// Later layers cover earlier ones: rear axes, cells, front axes, then scale or labels and the
// colour scale. Nothing is caught here, so a failure passes to the caller with the picture partly
// drawn.
void DisegnaImmagine(ImmagineEvs& i)
{
    const VistaEvs& vista = i.Vista;
    i.TreDpic.Box(vista.PixelSinistra, vista.PixelAlto, vista.PixelDestra, vista.PixelBasso,
                  kBianco, true);
    RuotaFourArray(i.Mesh, vista);
    RuotaAssi(i.Assi, vista, i.Connessioni);
    // Sorting has to come before projection: the pixels are made from the sorted cells, so index n
    // means the same cell in FourArrayPixel and FourArrayRuotato. FourArray keeps its build order
    // and no longer matches them by index.
    OrdinaQuadrilateri(i.Mesh.FourArrayRuotato, 1, i.Mesh.NumeroQuadrilateri);
    ProiettaFourArray(i.Mesh, vista, i.Modo);
    const CaselleEvs& c = i.Caselle;
    if (c.AxesChk == 1)
    {
        DisegnaAssiDietro(i.TreDpic, i.Assi, vista, i.Modo, i.Connessioni);
    }
    // The map goes beneath the cells for a nearest vertex of 5 or more and on top of them, near
    // the end, for 4 or less, so it is drawn once per picture.
    if (c.mapchk == 1 && i.Assi.VerticeVicino > 4)
    {
        Esegui(i.Strati.DisegnaMappa);
    }

    // The contour step lives for this drawing only.
    const float passo =
        F((double{i.Mesh.MassimoQuadrilateri} - i.Mesh.MinimoQuadrilateri) / kIntervalliContour);
    // A mesh with a single value has no contour step. The box is cleared before its handler runs,
    // so that a redraw started from there does not enter this branch again, and contorni is read
    // only afterwards to take in whatever the handler changed.
    if (passo <= 0 && i.Caselle.Contourchk == 1)
    {
        i.Caselle.Contourchk = 0;
        Esegui(i.Strati.Contourchk_Click);
    }
    const bool contorni = i.Caselle.Contourchk == 1;
    const ParametriProiezione proiezione = Parametri(vista, i.Modo);
    const ColoriSezioni& colori = i.Colori;
    i.TreDpic.SetFillStyle(FillStyle::Solid);
    std::vector<PixelPoint> triangolo(3);
    for (std::int32_t n = 1; n <= i.Mesh.NumeroQuadrilateri; ++n)
    {
        const CellaPixel& P = i.Mesh.FourArrayPixel.At(n);
        const SliceCell& V = i.Mesh.FourArrayRuotato.At(n);
        const std::int16_t s = V[1].Slice;
        const auto colore = [&](double valore)
        {
            return ColoreDaValore(colori.Tabella, colori.ColMaxSlice.At(s),
                                  colori.ColMinSlice.At(s), ToSingle(valore),
                                  colori.ScalaColoriCorrente);
        };
        const double media = (V[1].V + V[2].V + V[3].V + V[4].V) / 4;
        if (media > kMediaSenzaOmbra)
        {
            const Colour unico = colore(media);
            triangolo = {{P[1].X, P[1].Y}, {P[2].X, P[2].Y}, {P[3].X, P[3].Y}};
            i.TreDpic.SetFillColor(unico);
            i.TreDpic.SetForeColor(unico);
            i.TreDpic.PolygonPixels(triangolo);
            continue;
        }
        // The sum is taken in 64 bits so that four large pixel coordinates cannot overflow. Halves
        // go to the even pixel: 10, 11, 10 and 11 average 10.5 and give 10.
        const PixelPoint m{
            ToInt32(RoundHalfEven((std::int64_t{P[1].X} + P[2].X + P[3].X + P[4].X) / 4.0)),
            ToInt32(RoundHalfEven((std::int64_t{P[1].Y} + P[2].Y + P[3].Y + P[4].Y) / 4.0))};
        SlicePoint g;
        g.X = F((double{V[1].X} + V[2].X + V[3].X + V[4].X) / 4);
        g.Y = F((double{V[1].Y} + V[2].Y + V[3].Y + V[4].Y) / 4);
        g.Z = F((double{V[1].Z} + V[2].Z + V[3].Z + V[4].Z) / 4);
        for (int k = 1; k <= 4; ++k)
        {
            // The fourth quarter closes the ring, running from vertex 4 back to vertex 1.
            const int next = k == 4 ? 1 : k + 1;
            triangolo = {{P[k].X, P[k].Y}, {P[next].X, P[next].Y}, m};
            std::int16_t red = 0;
            std::int16_t green = 0;
            std::int16_t blue = 0;
            // A quarter's colour comes from the mean of its three corners, the centre counting as
            // the cell mean. For corners 10, 20, 30 and 40 the mean is 25 and the first quarter
            // takes (25 + 10 + 20) / 3, about 18.3.
            ScomponiRGB(colore((media + V[k].V + V[next].V) / 3), red, green, blue);
            SlicePoint u;
            u.X = F(double{V[k].X} - g.X);
            u.Y = F(double{V[k].Y} - g.Y);
            u.Z = F(double{V[k].Z} - g.Z);
            SlicePoint t;
            t.X = F(double{V[next].X} - g.X);
            t.Y = F(double{V[next].Y} - g.Y);
            t.Z = F(double{V[next].Z} - g.Z);
            SlicePoint light;
            light.Y = 1;
            // The cross product of the two centre-to-corner vectors is the quarter's normal,
            // compared with the Y axis as light. The absolute value makes the winding irrelevant,
            // and the 0.5 offset keeps at least half the colour: a shade of 0.75 turns a component
            // of 200 into 150.
            const float shade =
                F(0.5 + 0.5 * std::fabs(CosenoQuadro(ProdottoVettoriale(u, t), light)));
            const auto scaled = [shade](std::int16_t component)
            { return static_cast<int>(RoundHalfEven(static_cast<float>(component) * shade)); };
            const Colour ombra = Rgb(scaled(red), scaled(green), scaled(blue));
            i.TreDpic.SetFillColor(ombra);
            i.TreDpic.SetForeColor(ombra);
            i.TreDpic.PolygonPixels(triangolo);
        }
        if (contorni)
        {
            // The cell is split along the diagonal from 1 to 3 into two triangles. Drawing its
            // contours before the next cell lets later, nearer cells cover them.
            TracciaContorni(i.TreDpic, V[1], V[2], V[3], i.Mesh.MinimoQuadrilateri,
                            i.Mesh.MassimoQuadrilateri, passo, kColoreContour, proiezione);
            TracciaContorni(i.TreDpic, V[3], V[4], V[1], i.Mesh.MinimoQuadrilateri,
                            i.Mesh.MassimoQuadrilateri, passo, kColoreContour, proiezione);
        }
    }

    if (c.AxesChk == 1)
    {
        DisegnaAssiAvanti(i.TreDpic, i.Assi, vista, i.Modo, i.Connessioni);
    }
    if (c.ScaleChk == 1)
    {
        Esegui(i.Strati.DisegnaAssiXYZ);
    }
    else if (c.LblChk == 1)
    {
        // The labels appear only while the scale box is unticked; with both ticked the scale wins.
        Esegui(i.Strati.DisegnaLBL_Convex);
    }
    if (c.ColorChk == 1 && i.Strati.DisegnaScalaColori3D)
    {
        // The height of the drawing area is passed first, then its width.
        i.Strati.DisegnaScalaColori3D(static_cast<float>(vista.PixelBasso - vista.PixelAlto),
                                      static_cast<float>(vista.PixelDestra - vista.PixelSinistra));
    }
    if (c.mapchk == 1 && i.Assi.VerticeVicino < 5)
    {
        Esegui(i.Strati.DisegnaMappa);
    }
    i.TreDpic.Refresh();
}

} // namespace resivo
