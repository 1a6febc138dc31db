/*
 * Computes the responses of the current conductivity model as a sum over ten wavenumbers. For each
 * one, CalcoloDiretto assembles a banded finite-element matrix from the cell matrices, factorises
 * it once, solves it for a unit source at each electrode, and adds the weighted result to the
 * responses and, on request, to the sensitivities and the IP response. The steps hand data on
 * through RunState, so their order is fixed: the factor overwrites the assembled matrix, and each
 * wavenumber overwrites the potentials of the one before. Nodes, cells and electrodes count from
 * 1, nodes running down each column first.
 */
#include "engine/Forward.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "engine/Sensitivities.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace resivo
{

void AllocateForwardArrays(RunState& s)
{
    s.MatriceBanda.Redim(1, s.DimensioneBanda);
    s.VettoreNodi.Redim(1, s.NumNodi);
    s.Potenziali.Redim(1, s.NumElettrodi, 1, s.NumNodi);
    AllocateResponses(s);
}

void AllocateResponses(RunState& s)
{
    s.RispostaCalcolata.Redim(1, s.NumDati);
    s.RispostaModello.Redim(1, s.NumDati);
    // The second index is the iteration, 0 to 20; KeepResponses takes it from ContatoreIterazioni,
    // which must stay in that range.
    s.StoriaRisposte.Redim(1, s.NumDati, 0, 20);
    s.RispostaIP.Redim(1, s.NumDati);
}

void ModelloSuCelle(RunState& s)
{
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        ForEachCellOfBlock(s, p,
                           [&](std::int32_t cell) {
                               // Scales the reference value, not the present conductivity, so
                               // repeated calls do not compound.
                               s.Conducibilita(cell) = s.ModelloRiferimento(cell) * s.Parametri(p);
                           });
    }
}

// Cells are numbered down each column, nz - 1 to a column. With NZ = 4, cell 5 gives g = 1 and r =
// 2, hence q1 = 6 and corners 6, 7, 11, 10.
std::array<std::int32_t, 4> CellCorners(const RunState& s, std::int32_t cell)
{
    const std::int32_t nz = s.NZ;
    const std::int32_t g = (cell - 1) / (nz - 1);
    const std::int32_t r = cell - g * (nz - 1);
    // Corners 1 to 4 go around the cell: (g + 1, r), (g + 1, r + 1), (g + 2, r + 1), (g + 2, r).
    const std::int32_t q1 = g * nz + r;
    return {q1, q1 + 1, q1 + nz + 1, q1 + nz};
}

// Splits the cell into four triangles that share the centroid, sums their linear-element matrices
// into the 5 by 5 K, then eliminates the centroid so that only the corners remain as unknowns.
CellMatrix ComputeCellMatrix(const RunState& s, std::int32_t cell, double k)
{
    const std::array<std::int32_t, 4> corner = CellCorners(s, cell);
    double x[5];
    double z[5];
    for (int a = 0; a < 4; ++a)
    {
        x[a] = s.XNodo(corner[a]);
        z[a] = s.ZNodo(corner[a]);
    }
    // The centroid is a fifth, internal node.
    x[4] = (x[0] + x[1] + x[2] + x[3]) / 4;
    z[4] = (z[0] + z[1] + z[2] + z[3]) / 4;
    const double xc = x[4];
    const double zc = z[4];

    double K[5][5] = {};
    const double k2 = k * k;
    for (int a = 0; a < 4; ++a)
    {
        const int b = (a + 1) % 4;
        const double xa = x[a];
        const double za = z[a];
        const double xb = x[b];
        const double zb = z[b];
        double area = 0.5 * (xc * za - zc * xa + xa * zb - za * xb + zc * xb - xc * zb);
        // Negative for a cell whose x grows with the column and z with the row.
        if (area == 0)
        {
            // The stiffness divides by the area, so it cannot stay zero; -1 has the sign of a
            // regular cell's triangles.
            area = -1;
        }
        const int v[3] = {a, b, 4};
        const double beta[3] = {(zb - zc) / 2, (zc - za) / 2, (za - zb) / 2};
        const double gamma[3] = {(xc - xb) / 2, (xa - xc) / 2, (xb - xa) / 2};
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                const double stiffness = (beta[i] * beta[j] + gamma[i] * gamma[j]) / area;
                const double mass = i == j ? k2 * area / 6 : k2 * area / 12;
                K[v[i]][v[j]] += stiffness + mass;
            }
        }
    }

    // Condense the centroid out and apply the conductivity; corners 3 and 4 change places so
    // that the nodes increase: (q1, q2, q4, q3).
    static constexpr int kOrder[4] = {0, 1, 3, 2};
    const double sigma = s.Conducibilita(cell);
    CellMatrix m;
    for (int a = 0; a < 4; ++a)
    {
        m.nodes[a] = corner[kOrder[a]];
        for (int b = 0; b < 4; ++b)
        {
            const int i = kOrder[a];
            const int j = kOrder[b];
            // Regular triangles have negative areas, which makes K negative; the minus sign turns
            // the result positive, as the square roots in FattorizzaBanda require.
            m.k[a][b] = -sigma * (K[i][j] - K[i][4] * K[4][j] / K[4][4]);
        }
    }
    return m;
}

// Leaves the cell's matrix in NodiElemento and KElemento, counted from 1. Both are overwritten by
// the next call, so they must be used before moving to another cell.
void MatriceElemento(RunState& s, std::int32_t cell, double k)
{
    const CellMatrix m = ComputeCellMatrix(s, cell, k);
    for (int a = 0; a < 4; ++a)
    {
        s.NodiElemento(a + 1) = m.nodes[a];
        for (int b = 0; b < 4; ++b)
        {
            s.KElemento(a + 1, b + 1) = m.k[a][b];
        }
    }
}

void CheckBandPivot(const RunState& s, std::int32_t node, double pivot)
{
    // An inverted or degenerate cell, or a conductivity of zero or infinity, shows here;
    // its square root would carry NaN into every response.
    if (!(pivot > 0) || !std::isfinite(pivot))
    {
        // Inverts the node numbering for the message: with NZ = 4, node 7 is column 2, row 3.
        const std::int32_t column = (node - 1) / s.NZ + 1;
        const std::int32_t row = node - (column - 1) * s.NZ;
        Raise(ErrorKind::InvalidArgument,
              "band factorisation: pivot " + PlainText(pivot) + " of node " + std::to_string(node) +
                  " (column " + std::to_string(column) + ", row " + std::to_string(row) +
                  ") is not positive: an inverted or degenerate cell, or a zero or "
                  "infinite conductivity");
    }
}

// Cholesky factorisation in place, row by row: the lower factor L replaces the matrix, so
// AssembleBand must run again before the next factorisation. Row i uses only finished rows above
// it.
void FattorizzaBanda(RunState& s)
{
    const std::int32_t nb = s.LarghezzaBanda;
    for (std::int32_t i = 1; i <= s.NumNodi; ++i)
    {
        // First column inside the band of row i: with nb = 3, row 5 starts at column 3.
        const std::int32_t j0 = std::max(1, i - nb + 1);
        double* Li = BandRow(s, i);
        for (std::int32_t j = j0; j <= i - 1; ++j)
        {
            const double* Lj = BandRow(s, j);
            double sum = 0;
            // Starting at row i's first column is enough: entries further left are zero in row i,
            // and row j's band begins no later.
            for (std::int32_t m = j0; m <= j - 1; ++m)
            {
                sum += Li[m] * Lj[m];
            }
            Li[j] = (Li[j] - sum) / Lj[j];
        }
        double sum = 0;
        for (std::int32_t m = j0; m <= i - 1; ++m)
        {
            sum += Li[m] * Li[m];
        }
        const double pivot = Li[i] - sum;
        CheckBandPivot(s, i, pivot);
        Li[i] = std::sqrt(pivot);
    }
}

// Expects the factor from FattorizzaBanda and the right-hand side in VettoreNodi, which it
// replaces with the solution.
void RisolviBanda(RunState& s)
{
    const std::int32_t nb = s.LarghezzaBanda;
    const std::int32_t n = s.NumNodi;
    double* v = s.VettoreNodi.Data(); // entry i at v[i - 1]
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const std::int32_t j0 = std::max(1, i - nb + 1);
        const double* Li = BandRow(s, i);
        double sum = 0;
        for (std::int32_t m = j0; m <= i - 1; ++m)
        {
            sum += Li[m] * v[m - 1];
        }
        v[i - 1] = (v[i - 1] - sum) / Li[i];
    }
    // Back substitution with the transpose of L: column i is read down the rows below, at most nb
    // - 1 of them.
    for (std::int32_t i = n; i >= 1; --i)
    {
        const std::int32_t last = std::min(n, i + nb - 1);
        double sum = 0;
        for (std::int32_t m = i + 1; m <= last; ++m)
        {
            sum += BandRow(s, m)[i] * v[m - 1];
        }
        v[i - 1] = (v[i - 1] - sum) / BandRow(s, i)[i];
    }
}

void CalcolaRispostaIP(RunState& s, double k, double w, int index)
{
    // The sum over wavenumbers restarts at index 1, so that one must come first.
    if (index == 1)
    {
        s.RispostaIP.Fill(0.0);
    }
    CellCoupling coupling(s);
    // Cells row by row, left to right within a row.
    for (std::int32_t row = 1; row <= s.NZ - 1; ++row)
    {
        for (std::int32_t column = 1; column <= s.NX - 1; ++column)
        {
            const std::int32_t cell = CellNumber(s, row, column);
            MatriceElemento(s, cell, k);
            coupling.Add(s, w, s.CaricabilitaIniziale(cell), s.RispostaIP.Data());
        }
    }
}

void AssembleBand(RunState& s, double k)
{
    s.MatriceBanda.Fill(0.0);
    for (std::int32_t e = 1; e <= s.NumCelle; ++e)
    {
        MatriceElemento(s, e, k);
        for (int a = 1; a <= 4; ++a)
        {
            // Only the lower triangle is stored. The nodes of a cell matrix increase, so b <= a
            // always gives a column not beyond the row.
            for (int b = 1; b <= a; ++b)
            {
                s.MatriceBanda(BandPosition(s, s.NodiElemento(a), s.NodiElemento(b))) +=
                    s.KElemento(a, b);
            }
        }
    }

    // Must follow the whole assembly, since it multiplies finished diagonal entries.
    HoldEdges(s);
}

// Enlarging the diagonal drives a node's potential to nearly zero while the matrix keeps its
// symmetry and band width.
void HoldEdges(RunState& s)
{
    const std::int32_t nz = s.NZ;
    const std::int32_t nodes = s.NumNodi;
    // Left, right and bottom edges are held at practically zero potential; the ground
    // surface (top row) is free.
    const auto hold = [&](std::int32_t node)
    { s.MatriceBanda(BandPosition(s, node, node)) *= 1e10; };
    for (std::int32_t node = 1; node <= nz; ++node)
    {
        hold(node);
    }
    for (std::int32_t node = nodes - nz + 1; node <= nodes; ++node)
    {
        hold(node);
    }
    // Columns 1 and NX are left out because their bottom nodes were already held above; a second
    // pass would multiply them by 1e10 again.
    for (std::int32_t column = 2; column <= s.NX - 1; ++column)
    {
        hold(NumeroNodo(s, nz, column));
    }
}

void AddResponses(RunState& s, double w)
{
    const Array2<double>& P = s.Potenziali;
    AddResponsesOf(s, w, [&P](std::int32_t t, std::int32_t node) { return P(t, node); });
}

void KeepResponses(RunState& s)
{
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        s.RispostaModello(i) = s.RispostaCalcolata(i);
        s.StoriaRisposte.At(i, s.ContatoreIterazioni) = s.RispostaCalcolata(i);
    }
}

Wavenumber WavenumberOf(const RunState& s, int index)
{
    const double sp = s.InversoPassoMinimo;
    // The five-decimal constant of the quadrature, not the full-precision pi.
    const double u = sp / 3.14159;
    return {s.NumeriOnda(index) * sp, u * s.PesiOnda(index)};
}

void CalcoloDiretto(RunState& s)
{
    if (s.FlagInversione > 0)
    {
        ModelloSuCelle(s);
    }
    s.RispostaCalcolata.Fill(0.0);

    for (int index = 1; index <= 10; ++index)
    {
        const auto [k, w] = WavenumberOf(s, index);

        // The matrix depends on the wavenumber but not on the source, so one factor serves every
        // electrode.
        AssembleBand(s, k);
        FattorizzaBanda(s);

        for (std::int32_t t = 1; t <= s.NumElettrodi; ++t)
        {
            s.VettoreNodi.Fill(0.0);
            s.VettoreNodi(s.NodoElettrodo(t)) = 1;
            RisolviBanda(s);
            // Copies a full row of nodes at once, which relies on the node index being contiguous
            // in Potenziali.
            std::copy(s.VettoreNodi.begin(), s.VettoreNodi.end(), &s.Potenziali(t, 1));
        }

        // Waits until every electrode is solved and must finish before the next wavenumber
        // replaces the potentials.
        AddResponses(s, w);
        if (s.FlagSensibilita == 1)
        {
            SensibilitaRho(s, k, w, index);
        }
        if (s.FlagRispostaIP > 0)
        {
            CalcolaRispostaIP(s, k, w, index);
        }
    }
    KeepResponses(s);
}

} // namespace resivo
