#pragma once

#include "engine/RunState.h"

#include <array>
#include <cstdint>

namespace resivo
{

/// Corner nodes and matrix of one cell at one wavenumber, 0-based: nodes[a] is corner a + 1
/// of `NodiElemento` and k[a][b] entry (a + 1, b + 1) of `KElemento`.
struct CellMatrix
{
    std::array<std::int32_t, 4> nodes{};
    std::array<std::array<double, 4>, 4> k{};
};

/// Position of the band entry (row i, column j), j <= i < j + `LarghezzaBanda`, in
/// `MatriceBanda`: i x (NB - 1) + j. Each row's diagonal is its last position.
inline std::int32_t BandPosition(const RunState& s, std::int32_t i, std::int32_t j)
{
    return i * (s.LarghezzaBanda - 1) + j;
}

/// Row i of `MatriceBanda` as a pointer p with p[j] the entry (i, j), i - NB < j <= i. For
/// the inner loops of the factorisation and the solves; nothing is checked.
inline double* BandRow(RunState& s, std::int32_t i)
{
    return s.MatriceBanda.Data() + (BandPosition(s, i, 0) - 1);
}
inline const double* BandRow(const RunState& s, std::int32_t i)
{
    return s.MatriceBanda.Data() + (BandPosition(s, i, 0) - 1);
}

/// Sizes the arrays of the forward calculation from the mesh, the electrodes and the data:
/// the band, the node vector, the potentials (electrode by node), the responses and
/// `StoriaRisposte` (columns 0 .. 20). Every value becomes 0.
void AllocateForwardArrays(RunState& s);

/// Sizes the responses of the forward calculation: `RispostaCalcolata`, `RispostaModello`,
/// `StoriaRisposte` (columns 0 .. 20) and `RispostaIP`. Every value becomes 0.
void AllocateResponses(RunState& s);

/// Calls visit(cell) for every cell (1-based) of parameter block p, row by row and, within a
/// row, from the block's first column to its last.
template <class Visit> void ForEachCellOfBlock(const RunState& s, std::int32_t p, Visit visit)
{
    for (std::int32_t row = s.PrimaRigaBlocco(p); row <= s.UltimaRigaBlocco(p); ++row)
    {
        for (std::int32_t column = s.PrimaColonnaBlocco(p); column <= s.UltimaColonnaBlocco(p);
             ++column)
        {
            visit(CellNumber(s, row, column));
        }
    }
}

/// `Conducibilita` of every cell of every parameter block := `ModelloRiferimento` x the
/// block's `Parametri`; cells outside every block keep their value.
void ModelloSuCelle(RunState& s);

/// Corner nodes of cell `cell` (1-based) in the order that goes around it: (column g, row r),
/// (g, r + 1), (g + 1, r + 1), (g + 1, r).
std::array<std::int32_t, 4> CellCorners(const RunState& s, std::int32_t cell);

/// Matrix of cell `cell` (1-based) at wavenumber k: four triangles around the centroid,
/// the centroid condensed out, scaled by -`Conducibilita`. Corners in increasing node order
/// (column g, row r), (g, r + 1), (g + 1, r), (g + 1, r + 1). Needs `XNodo` and `ZNodo`.
CellMatrix ComputeCellMatrix(const RunState& s, std::int32_t cell, double k);

/// ComputeCellMatrix into `NodiElemento` and `KElemento`.
void MatriceElemento(RunState& s, std::int32_t cell, double k);

/// Band Cholesky factorisation of `MatriceBanda` in place (A = L L'). A pivot that is not a
/// positive finite number raises the invalid-argument error naming its node, before any
/// square root is taken of it.
void FattorizzaBanda(RunState& s);

/// Raises the invalid-argument error of the band factorisation, naming the node and its
/// column and row, when `pivot` (before its square root) is not a positive finite number.
void CheckBandPivot(const RunState& s, std::int32_t node, double pivot);

/// The system matrix of wavenumber k into `MatriceBanda`: every cell's matrix added to the
/// lower band in cell order, then HoldEdges.
void AssembleBand(RunState& s, double k);

/// Multiplies by 1e10 the diagonal of `MatriceBanda` at the nodes of the left, right and
/// bottom edges.
void HoldEdges(RunState& s);

/// `RispostaCalcolata`(i) += w x ((P(A, M) - P(B, M)) - (P(A, N) - P(B, N))) for every datum
/// i: A and B its third and fourth electrode, M = `NodoM`(i), N = `NodoN`(i), and P(t, node)
/// = potential(t, node), the potential at a node for a unit current at electrode t.
template <class Potential> void AddResponsesOf(RunState& s, double w, const Potential& P)
{
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        const std::int32_t a = s.ElettrodoA(i);
        const std::int32_t b = s.ElettrodoB(i);
        const std::int32_t m = s.NodoM(i);
        const std::int32_t n = s.NodoN(i);
        // Grouped by current electrode, so that a datum with A = B, or with M = N, gives
        // exactly 0.
        const double R = (P(a, m) - P(b, m)) - (P(a, n) - P(b, n));
        s.RispostaCalcolata(i) += w * R;
    }
}

/// AddResponsesOf with the `Potenziali` of the wavenumber just solved.
void AddResponses(RunState& s, double w);

/// `RispostaModello` and column `ContatoreIterazioni` of `StoriaRisposte` := `RispostaCalcolata`.
void KeepResponses(RunState& s);

/// Solves L L' v = v in place on `VettoreNodi` with the factor left by FattorizzaBanda.
void RisolviBanda(RunState& s);

/// Adds the contribution of one wavenumber (k, quadrature weight w, index 1 .. 10) to
/// `RispostaIP`, from the `Potenziali` of that wavenumber; index 1 clears it first. Over the
/// ten wavenumbers `RispostaIP`(j) becomes the sum over the cells of `CaricabilitaIniziale`
/// times minus the derivative of the response of datum j with respect to the cell's
/// ln `Conducibilita`: the first-order response of the chargeability, in the response's units.
void CalcolaRispostaIP(RunState& s, double k, double w, int index);

/// Forward calculation: the transfer resistance of every datum, summed over the ten
/// wavenumbers, into `RispostaCalcolata`, `RispostaModello` and column
/// `ContatoreIterazioni` of `StoriaRisposte`; `Potenziali` and `MatriceBanda` keep the last
/// wavenumber. With `FlagInversione` > 0 the cells are first rebuilt by ModelloSuCelle; with
/// `FlagSensibilita` = 1 `Jacobiano` is rebuilt too, with `FlagRispostaIP` > 0 `RispostaIP`.
/// Needs the arrays of AllocateForwardArrays (and of AllocateInversionArrays for the
/// Jacobian) and the wavenumber table.
void CalcoloDiretto(RunState& s);

/// The scaled wavenumber k and quadrature weight w of wavenumber `index` (1..10), as the
/// forward calculation adds its contribution.
struct Wavenumber
{
    double k;
    double w;
};
Wavenumber WavenumberOf(const RunState& s, int index);

} // namespace resivo
