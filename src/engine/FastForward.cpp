#include "engine/FastKernels.h"

#include "engine/Forward.h"
#include "engine/Sensitivities.h"
#include "engine/VectorKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace resivo
{
namespace
{

/// Electrodes whose unit-current solves one thread makes together, sharing each band row.
constexpr int kSolveGroup = 4;

/// Doubles of the node differences one thread keeps for a chunk of data: they stay in the
/// first-level cache while the cells of a block column use them.
constexpr std::size_t kNodeScratch = 4096;

/// Most block columns whose Jacobian columns one thread makes together.
constexpr std::int64_t kGroupColumns = 8;

/// Data whose chargeability couplings are summed together.
constexpr std::int64_t kDataChunk = 256;

/// Row i of the band factorisation of FattorizzaBanda (the pivot tested, the row final), with
/// sum[j - j0] the running sum of entry (i, j) over the columns before `from`. Each sum takes
/// its terms in column order as soon as the row's entry it needs is final.
void FactoriseRow(RunState& s, std::int32_t i, std::int32_t from, double* sum)
{
    const std::int32_t j0 = std::max(1, i - s.LarghezzaBanda + 1);
    const std::int32_t width = i - j0;
    double* Li = BandRow(s, i);
    for (std::int32_t m = std::max(from, j0); m <= i - 1; ++m)
    {
        const double lim = (Li[m] - sum[m - j0]) / BandRow(s, m)[m];
        Li[m] = lim;
        for (std::int32_t j = m + 1; j <= i - 1; ++j)
        {
            sum[j - j0] += lim * BandRow(s, j)[m];
        }
        sum[width] += lim * lim;
    }
    const double pivot = Li[i] - sum[width];
    CheckBandPivot(s, i, pivot);
    Li[i] = std::sqrt(pivot);
}

/// The band factorisation of FattorizzaBanda, entry by entry the same sums in the same order,
/// and the pivots tested in the same order. Two rows go side by side: their chains of
/// divisions are independent up to the second row's entry under the first row's diagonal.
/// `sums` has room for twice the band width.
void FactoriseBand(RunState& s, double* sums)
{
    const std::int32_t nb = s.LarghezzaBanda;
    double* sa = sums;      // row i: sa[j - ja] for the entry (i, j), ja <= j <= i
    double* sb = sums + nb; // row i + 1: sb[j - jb], jb <= j <= i + 1
    std::int32_t i = 1;
    for (; i + 1 <= s.NumNodi; i += 2)
    {
        const std::int32_t ja = std::max(1, i - nb + 1);
        const std::int32_t jb = std::max(1, i + 1 - nb + 1);
        std::fill(sa, sa + nb, 0.0);
        std::fill(sb, sb + nb, 0.0);
        double* La = BandRow(s, i);
        double* Lb = BandRow(s, i + 1);
        for (std::int32_t m = ja; m <= i - 1; ++m)
        {
            const double* Lm = BandRow(s, m);
            const double la = (La[m] - sa[m - ja]) / Lm[m];
            La[m] = la;
            if (m < jb)
            {
                for (std::int32_t j = m + 1; j <= i - 1; ++j)
                {
                    sa[j - ja] += la * BandRow(s, j)[m];
                }
                sa[i - ja] += la * la;
                continue;
            }
            const double lb = (Lb[m] - sb[m - jb]) / Lm[m];
            Lb[m] = lb;
            for (std::int32_t j = m + 1; j <= i - 1; ++j)
            {
                const double Ljm = BandRow(s, j)[m];
                sa[j - ja] += la * Ljm;
                sb[j - jb] += lb * Ljm;
            }
            sa[i - ja] += la * la;
            sb[i - jb] += lb * la; // the entry (i + 1, i), with row i's term of column m
            sb[i + 1 - jb] += lb * lb;
        }
        // Row i ends; row i + 1 goes on from column i.
        const double pivot = La[i] - sa[i - ja];
        CheckBandPivot(s, i, pivot);
        La[i] = std::sqrt(pivot);
        FactoriseRow(s, i + 1, i, sb);
    }
    if (i == s.NumNodi)
    {
        std::fill(sa, sa + nb, 0.0);
        FactoriseRow(s, i, 1, sa);
    }
}

/// RisolviBanda for G right-hand sides at once, each in place in v[g] (node q at v[g][q - 1]):
/// every value the same sum in the same order as a solve of its own. The rows before `first`
/// are 0 in every right-hand side and stay 0, as a single solve leaves them; the backward
/// substitution stops at row `lowest`, below which no value is wanted.
template <int G>
void SolveGroup(const RunState& s, double* const* v, std::int32_t first, std::int32_t lowest)
{
    const std::int32_t nb = s.LarghezzaBanda;
    const std::int32_t n = s.NumNodi;
    for (std::int32_t i = first; i <= n; ++i)
    {
        const std::int32_t j0 = std::max(1, i - nb + 1);
        const double* Li = BandRow(s, i);
        double sum[G] = {};
        for (std::int32_t m = j0; m <= i - 1; ++m)
        {
            for (int g = 0; g < G; ++g)
            {
                sum[g] += Li[m] * v[g][m - 1];
            }
        }
        for (int g = 0; g < G; ++g)
        {
            v[g][i - 1] = (v[g][i - 1] - sum[g]) / Li[i];
        }
    }
    for (std::int32_t i = n; i >= lowest; --i)
    {
        const std::int32_t last = std::min(n, i + nb - 1);
        double sum[G] = {};
        for (std::int32_t m = i + 1; m <= last; ++m)
        {
            const double l = BandRow(s, m)[i];
            for (int g = 0; g < G; ++g)
            {
                sum[g] += l * v[g][m - 1];
            }
        }
        const double d = BandRow(s, i)[i];
        for (int g = 0; g < G; ++g)
        {
            v[g][i - 1] = (v[g][i - 1] - sum[g]) / d;
        }
    }
}

/// Unit-current solves of the electrodes first .. last - 1 (0-based), up to kSolveGroup at a
/// time, into the node vectors row(t, g) given for electrode t (1-based), g-th of its group.
template <class Row>
void SolveElectrodes(const RunState& s, std::int64_t first, std::int64_t last, std::int32_t lowest,
                     const Row& row)
{
    for (std::int64_t group = first; group < last; group += kSolveGroup)
    {
        const int count = static_cast<int>(std::min<std::int64_t>(kSolveGroup, last - group));
        double* v[kSolveGroup];
        std::int32_t start = s.NumNodi;
        for (int g = 0; g < count; ++g)
        {
            const std::int32_t t = static_cast<std::int32_t>(group) + g + 1;
            v[g] = row(t, g);
            std::fill(v[g], v[g] + s.NumNodi, 0.0);
            const std::int32_t node = s.NodoElettrodo(t);
            v[g][node - 1] = 1;
            start = std::min(start, node);
        }
        switch (count)
        {
        case 4:
            SolveGroup<4>(s, v, start, lowest);
            break;
        case 3:
            SolveGroup<3>(s, v, start, lowest);
            break;
        case 2:
            SolveGroup<2>(s, v, start, lowest);
            break;
        default:
            SolveGroup<1>(s, v, start, lowest);
            break;
        }
    }
}

/// Where the rows of a datum's electrodes start in the potentials: (electrode - 1) x nodes.
struct DataRows
{
    const std::int32_t* a;
    const std::int32_t* b;
    const std::int32_t* m;
    const std::int32_t* n;
};

/// The differences at `nodes` nodes for the data first .. first + count - 1: current[q][j] =
/// P(A, node q) - P(B, node q) and potential[q][j] = P(M, node q) - P(N, node q), where node
/// q lies at node + q x stride in a row of the potentials (0-based), and j counts from first.
struct FillNodes
{
    [[gnu::always_inline]] void operator()(const double* potentials, DataRows rows,
                                           std::int32_t node, std::int32_t stride,
                                           std::int32_t nodes, std::int64_t first,
                                           std::int64_t count, double* current,
                                           double* potential) const
    {
        if (nodes == 2)
        {
            // The common case: a block column one cell wide, or one node column's pair.
            double* current1 = current + count;
            double* potential1 = potential + count;
            for (std::int64_t j = 0; j < count; ++j)
            {
                const double* A = potentials + rows.a[first + j] + node;
                const double* B = potentials + rows.b[first + j] + node;
                const double* M = potentials + rows.m[first + j] + node;
                const double* N = potentials + rows.n[first + j] + node;
                current[j] = A[0] - B[0];
                potential[j] = M[0] - N[0];
                current1[j] = A[stride] - B[stride];
                potential1[j] = M[stride] - N[stride];
            }
            return;
        }
        for (std::int64_t j = 0; j < count; ++j)
        {
            const double* A = potentials + rows.a[first + j] + node;
            const double* B = potentials + rows.b[first + j] + node;
            const double* M = potentials + rows.m[first + j] + node;
            const double* N = potentials + rows.n[first + j] + node;
            for (std::int32_t q = 0; q < nodes; ++q)
            {
                const std::int32_t at = q * stride;
                current[q * count + j] = A[at] - B[at];
                potential[q * count + j] = M[at] - N[at];
            }
        }
    }
};

/// out[j] += f(o, n) current(o, j) potential(n, j) for the corner pairs (o, n) in order, the
/// corners in the order of a cell's matrix (left top, left bottom, right top, right bottom):
/// the terms and the order of CellCoupling::Add. f is the cell's 4 x 4 matrix already
/// multiplied by its factors. Each lane of V holds a datum of its own; `Chains` vectors of
/// data go side by side, so that their sums do not wait for one another.
template <class V, int Chains> struct AccumulateCell
{
    [[gnu::always_inline]] void operator()(const double* f, const double* const* current,
                                           const double* const* potential, std::int64_t count,
                                           double* out) const
    {
        constexpr int lanes = static_cast<int>(sizeof(V) / sizeof(double));
        std::int64_t j = 0;
        for (; j + Chains * lanes <= count; j += Chains * lanes)
        {
            V x[Chains];
#pragma GCC unroll 4
            for (int h = 0; h < Chains; ++h)
            {
                std::memcpy(&x[h], out + j + h * lanes, sizeof(V));
            }
#pragma GCC unroll 4
            for (int o = 0; o < 4; ++o)
            {
                V c[Chains];
                V p[4][Chains];
#pragma GCC unroll 4
                for (int h = 0; h < Chains; ++h)
                {
                    std::memcpy(&c[h], current[o] + j + h * lanes, sizeof(V));
#pragma GCC unroll 4
                    for (int n = 0; n < 4; ++n)
                    {
                        std::memcpy(&p[n][h], potential[n] + j + h * lanes, sizeof(V));
                    }
                }
#pragma GCC unroll 4
                for (int n = 0; n < 4; ++n)
                {
#pragma GCC unroll 4
                    for (int h = 0; h < Chains; ++h)
                    {
                        x[h] += f[4 * o + n] * c[h] * p[n][h];
                    }
                }
            }
#pragma GCC unroll 4
            for (int h = 0; h < Chains; ++h)
            {
                std::memcpy(out + j + h * lanes, &x[h], sizeof(V));
            }
        }
        for (; j < count; ++j)
        {
            double x = out[j];
            for (int o = 0; o < 4; ++o)
            {
                for (int n = 0; n < 4; ++n)
                {
                    x += f[4 * o + n] * current[o][j] * potential[n][j];
                }
            }
            out[j] = x;
        }
    }
};

/// The coupling of `cells` neighbouring cells of one cell row to `count` data, added to
/// out[0 .. count - 1]. `top` and `bottom` hold the node differences of the row's upper and
/// lower node row from the cells' left node on (`rowNodes` nodes a row, current then
/// potential, count values a node), as FillRow leaves them; f holds the scaled matrices, 16
/// values a cell, from left to right.
template <class V> struct AddCellRow
{
    [[gnu::always_inline]] void operator()(const double* f, std::int32_t cells,
                                           std::int32_t rowNodes, const double* top,
                                           const double* bottom, std::int64_t count,
                                           double* out) const
    {
        const std::size_t nodes = static_cast<std::size_t>(rowNodes);
        const std::size_t n = static_cast<std::size_t>(count);
        for (std::int32_t c = 0; c < cells; ++c)
        {
            const std::size_t left = static_cast<std::size_t>(c);
            const double* current[4] = {top + left * n, bottom + left * n, top + (left + 1) * n,
                                        bottom + (left + 1) * n};
            const double* potential[4] = {top + (nodes + left) * n, bottom + (nodes + left) * n,
                                          top + (nodes + left + 1) * n,
                                          bottom + (nodes + left + 1) * n};
            AccumulateCell<V, 2>{}(f + 16 * c, current, potential, count, out);
        }
    }
};

/// The node differences of `nodes` nodes into `into`: those of the current pairs, then those
/// of the potential pairs (FillNodes).
struct FillRow
{
    [[gnu::always_inline]] void operator()(const double* potentials, DataRows rows,
                                           std::int32_t node, std::int32_t stride,
                                           std::int32_t nodes, std::int64_t first,
                                           std::int64_t count, double* into) const
    {
        FillNodes{}(potentials, rows, node, stride, nodes, first, count, into,
                    into + static_cast<std::size_t>(nodes) * static_cast<std::size_t>(count));
    }
};

/// The 4 x 4 matrix of a cell at wavenumber k times w times factor, in the order of
/// CellCoupling::Add: (K(o, n) w) factor.
void ScaledCellMatrix(const RunState& s, std::int32_t cell, double k, double w, double factor,
                      double* f)
{
    const CellMatrix m = ComputeCellMatrix(s, cell, k);
    for (int o = 0; o < 4; ++o)
    {
        for (int n = 0; n < 4; ++n)
        {
            f[4 * o + n] = m.k[o][n] * w * factor;
        }
    }
}

/// The chargeability coupling of one cell row to the data first .. first + count - 1, added
/// to out[0 ..]: the cells from left to right, each sharing its left node column with its
/// neighbour. `pairs` has room for 8 x count values.
struct AddChargeabilityRow
{
    [[gnu::always_inline]] void operator()(const RunState* s, const double* potentials,
                                           DataRows rows, std::int32_t row, double k, double w,
                                           std::int64_t first, std::int64_t count, double* pairs,
                                           double* out) const
    {
        const std::size_t n = static_cast<std::size_t>(count);
        double* left = pairs;
        double* right = pairs + 4 * n;
        const auto fill = [&](std::int32_t column, double* into)
        { FillRow{}(potentials, rows, NumeroNodo(*s, row, column) - 1, 1, 2, first, count, into); };
        fill(1, left);
        for (std::int32_t column = 1; column <= s->NX - 1; ++column)
        {
            fill(column + 1, right);
            const std::int32_t cell = CellNumber(*s, row, column);
            double f[16];
            ScaledCellMatrix(*s, cell, k, w, s->CaricabilitaIniziale(cell), f);
            const double* current[4] = {left, left + n, right, right + n};
            const double* potential[4] = {left + 2 * n, left + 3 * n, right + 2 * n, right + 3 * n};
            AccumulateCell<Double4, 1>{}(f, current, potential, count, out);
            std::swap(left, right);
        }
    }
};

/// Block columns next to one another whose Jacobian columns one thread makes together: the
/// node column they share is differenced once for both.
struct ColumnGroup
{
    std::int32_t first = 0; ///< block columns first .. last - 1 (0-based)
    std::int32_t last = 0;
    std::int32_t width = 0; ///< cell columns of the group
};

/// The groups of AddSensitivities: up to `most` block columns each, next to one another and
/// with the same block rows.
std::vector<ColumnGroup> ColumnGroups(const RunState& s, std::int32_t most)
{
    const std::int32_t R = s.RigheParametri;
    const auto firstBlock = [R](std::int32_t bc) { return bc * R + 1; };
    const auto width = [&](std::int32_t bc)
    { return s.UltimaColonnaBlocco(firstBlock(bc)) - s.PrimaColonnaBlocco(firstBlock(bc)) + 1; };
    const auto joins = [&](std::int32_t left, std::int32_t right)
    {
        if (s.UltimaColonnaBlocco(firstBlock(left)) + 1 != s.PrimaColonnaBlocco(firstBlock(right)))
        {
            return false;
        }
        for (std::int32_t b = 0; b < R; ++b)
        {
            if (s.PrimaRigaBlocco(firstBlock(left) + b) !=
                    s.PrimaRigaBlocco(firstBlock(right) + b) ||
                s.UltimaRigaBlocco(firstBlock(left) + b) !=
                    s.UltimaRigaBlocco(firstBlock(right) + b))
            {
                return false;
            }
        }
        return true;
    };
    std::vector<ColumnGroup> groups;
    if (R < 1)
    {
        return groups;
    }
    for (std::int32_t bc = 0; bc < s.ColonneParametri; ++bc)
    {
        if (groups.empty() || groups.back().last - groups.back().first >= most ||
            width(bc - 1) < 1 || width(bc) < 1 || !joins(bc - 1, bc))
        {
            groups.push_back({bc, bc, 0});
        }
        groups.back().last = bc + 1;
        groups.back().width += std::max(width(bc), 0);
    }
    return groups;
}

/// Block columns a group of AddSensitivities holds at most: enough groups remain for every
/// thread to take several.
std::int32_t GroupSize(const RunState& s, std::int64_t threads)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(s.ColonneParametri / (6 * threads), 1, kGroupColumns));
}

/// What the couplings of one forward calculation share: the potentials of the wavenumber,
/// the data's rows in them, and each thread's scratch.
struct Coupling
{
    const double* potentials = nullptr; ///< (electrode t, node q) at (t - 1) nodes + q - 1
    DataRows rows{};
    std::vector<double*> scratch;  ///< per thread: node differences, kNodeScratch or more
    std::vector<double*> matrices; ///< per thread: the scaled matrices of a group's cells
    std::vector<ColumnGroup> groups;
};

/// SensibilitaRho on the fast path. Each piece is a group of block columns: the columns of
/// the Jacobian of its blocks belong to one thread. Its cells go down the group a cell row at
/// a time, so that each node row's differences serve the cells above and below it and the
/// block columns on both sides; each block's cells still come row by row, left to right, and
/// each datum's terms in the reference's order.
void AddSensitivities(RunState& s, WorkerPool& pool, const Coupling& c, double k, double w,
                      int index)
{
    const std::int64_t count = s.NumDati;
    const std::int32_t R = s.RigheParametri;
    pool.For(
        static_cast<std::int64_t>(c.groups.size()), 1,
        [&](std::int64_t firstGroup, std::int64_t lastGroup, int slot)
        {
            double* scratch = c.scratch[static_cast<std::size_t>(slot)];
            double* f = c.matrices[static_cast<std::size_t>(slot)];
            for (std::int64_t g = firstGroup; g < lastGroup; ++g)
            {
                const ColumnGroup& group = c.groups[static_cast<std::size_t>(g)];
                const std::int32_t p1 = group.first * R + 1;
                const std::int32_t p2 = p1 + R - 1;
                const std::int32_t c1 = s.PrimaColonnaBlocco(p1);
                const std::int32_t width = group.width;
                const std::int32_t top = s.PrimaRigaBlocco(p1);
                const std::int32_t bottom = s.UltimaRigaBlocco(p2);
                for (std::int32_t p = p1; p < p1 + (group.last - group.first) * R; ++p)
                {
                    if (index == 1)
                    {
                        double* J = s.Jacobiano.Column(p);
                        std::fill(J, J + count, 0.0);
                    }
                }
                if (width < 1 || bottom < top)
                {
                    continue;
                }
                // The derivative is minus the coupling.
                for (std::int32_t r = top; r <= bottom; ++r)
                {
                    for (std::int32_t col = 0; col < width; ++col)
                    {
                        ScaledCellMatrix(s, CellNumber(s, r, c1 + col), k, w, -1.0,
                                         f + 16 * ((r - top) * width + col));
                    }
                }
                const std::int32_t nodes = width + 1;
                const std::int64_t chunk = std::max<std::int64_t>(
                    1, static_cast<std::int64_t>(kNodeScratch) / (4 * nodes));
                for (std::int64_t start = 0; start < count; start += chunk)
                {
                    const std::int64_t n = std::min(chunk, count - start);
                    double* upper = scratch;
                    double* lower = scratch + 2 * static_cast<std::size_t>(nodes) * n;
                    std::int32_t upperRow = 0;
                    for (std::int32_t b = 0; b < R; ++b)
                    {
                        for (std::int32_t r = s.PrimaRigaBlocco(p1 + b);
                             r <= s.UltimaRigaBlocco(p1 + b); ++r)
                        {
                            if (upperRow != r)
                            {
                                RunKernel<FillRow>(c.potentials, c.rows, NumeroNodo(s, r, c1) - 1,
                                                   static_cast<std::int32_t>(s.NZ), nodes, start, n,
                                                   upper);
                            }
                            RunKernel<FillRow>(c.potentials, c.rows, NumeroNodo(s, r + 1, c1) - 1,
                                               static_cast<std::int32_t>(s.NZ), nodes, start, n,
                                               lower);
                            std::int32_t left = 0;
                            for (std::int32_t bc = group.first; bc < group.last; ++bc)
                            {
                                const std::int32_t p = bc * R + 1 + b;
                                const std::int32_t cells =
                                    s.UltimaColonnaBlocco(p) - s.PrimaColonnaBlocco(p) + 1;
                                const std::size_t at =
                                    static_cast<std::size_t>(left) * static_cast<std::size_t>(n);
                                RunWideKernel<AddCellRow>(
                                    static_cast<const double*>(f + 16 * ((r - top) * width + left)),
                                    cells, nodes, static_cast<const double*>(upper + at),
                                    static_cast<const double*>(lower + at), n,
                                    s.Jacobiano.Column(p) + start);
                                left += cells;
                            }
                            std::swap(upper, lower);
                            upperRow = r + 1;
                        }
                    }
                }
            }
        });
}

/// CalcolaRispostaIP on the fast path: each piece of the data goes through every cell, row
/// by row and from left to right within a row, as the reference.
void AddChargeabilityResponse(RunState& s, WorkerPool& pool, const Coupling& c, double k, double w,
                              int index)
{
    if (index == 1)
    {
        s.RispostaIP.Fill(0.0);
    }
    pool.For(s.NumDati, kDataChunk,
             [&](std::int64_t first, std::int64_t last, int slot)
             {
                 double* pairs = c.scratch[static_cast<std::size_t>(slot)];
                 for (std::int32_t r = 1; r <= s.NZ - 1; ++r)
                 {
                     RunKernel<AddChargeabilityRow>(static_cast<const RunState*>(&s), c.potentials,
                                                    c.rows, r, k, w, first, last - first, pairs,
                                                    s.RispostaIP.Data() + first);
                 }
             });
}

/// Smallest node number of an electrode.
std::int32_t LowestElectrodeNode(const RunState& s)
{
    std::int32_t lowest = s.NumNodi;
    for (std::int32_t e = 1; e <= s.NumElettrodi; ++e)
    {
        lowest = std::min(lowest, s.NodoElettrodo(e));
    }
    return lowest;
}

/// Entries of a cell's matrix on and below its diagonal, in the order AssembleBand adds them.
constexpr std::size_t kCellEntries = 10;

/// AssembleBand with the cells' matrices made by every thread first, into `matrices`
/// (kCellEntries a cell): the band takes the same values in the same order.
void Assemble(RunState& s, WorkerPool& pool, double k, double* matrices)
{
    pool.For(s.NumCelle, 64,
             [&](std::int64_t first, std::int64_t last, int)
             {
                 for (std::int64_t e = first; e < last; ++e)
                 {
                     const CellMatrix m = ComputeCellMatrix(s, static_cast<std::int32_t>(e) + 1, k);
                     double* into = matrices + static_cast<std::size_t>(e) * kCellEntries;
                     for (int a = 0; a < 4; ++a)
                     {
                         for (int b = 0; b <= a; ++b)
                         {
                             *into++ = m.k[a][b];
                         }
                     }
                 }
             });
    s.MatriceBanda.Fill(0.0);
    static constexpr int kOrder[4] = {0, 1, 3, 2}; // increasing nodes, as ComputeCellMatrix
    for (std::int32_t e = 1; e <= s.NumCelle; ++e)
    {
        const std::array<std::int32_t, 4> corner = CellCorners(s, e);
        const double* value = matrices + static_cast<std::size_t>(e - 1) * kCellEntries;
        for (int a = 0; a < 4; ++a)
        {
            for (int b = 0; b <= a; ++b)
            {
                s.MatriceBanda(BandPosition(s, corner[kOrder[a]], corner[kOrder[b]])) += *value++;
            }
        }
    }
    HoldEdges(s);
}

/// For each wavenumber in order (index 1 .. 10): the system assembled and factorised, then
/// step(index, k, w) with the wavenumber k and quadrature weight w that CalcoloDiretto uses.
/// `matrices` and `sums` are the scratch of Assemble and FactoriseBand.
template <class Step>
void ForEachWavenumber(RunState& s, WorkerPool& pool, double* matrices, double* sums,
                       const Step& step)
{
    for (int index = 1; index <= 10; ++index)
    {
        const auto [k, w] = WavenumberOf(s, index);
        Assemble(s, pool, k, matrices);
        FactoriseBand(s, sums);
        step(index, k, w);
    }
}

} // namespace

FastKernels::FastKernels(int threads) : pool_(threads) {}

void FastKernels::AllocateForward(RunState& s)
{
    s.MatriceBanda.Redim(1, s.DimensioneBanda);
    s.VettoreNodi = Array1<double>();
    s.Potenziali = Array2<double>();
    AllocateResponses(s);
}

void FastKernels::AllocateInversion(RunState& s)
{
    SizeInversionArrays(s);
    // The pages of the two large matrices are used first here, by every thread: on some
    // virtual machines the first use of memory costs more than anything done with it after.
    const auto clear = [this](double* values, std::size_t count)
    {
        constexpr std::int64_t kPiece = std::int64_t{1} << 18; // doubles: 2 MiB
        pool_.For((static_cast<std::int64_t>(count) + kPiece - 1) / kPiece, 1,
                  [&](std::int64_t first, std::int64_t last, int)
                  {
                      const std::size_t from = static_cast<std::size_t>(first * kPiece);
                      const std::size_t to =
                          std::min(count, static_cast<std::size_t>(last * kPiece));
                      std::fill(values + from, values + to, 0.0);
                  });
    };
    clear(s.Jacobiano.begin(), static_cast<std::size_t>(s.Jacobiano.end() - s.Jacobiano.begin()));
    const std::size_t order = static_cast<std::size_t>(s.Normale.Size());
    if (order > 0)
    {
        clear(s.Normale.Row(1), order * order);
    }
}

void FastKernels::Forward(RunState& s)
{
    if (s.FlagInversione > 0)
    {
        ModelloSuCelle(s);
    }
    s.RispostaCalcolata.Fill(0.0);
    if (s.FlagSensibilita == 1 || s.FlagRispostaIP > 0)
    {
        CoupledForward(s);
    }
    else
    {
        PlainForward(s);
    }
    KeepResponses(s);
}

void FastKernels::PlainForward(RunState& s)
{
    const std::size_t nodes = static_cast<std::size_t>(s.NumNodi);
    const std::size_t electrodes = static_cast<std::size_t>(s.NumElettrodi);
    const std::int64_t threads = pool_.Threads();
    // Each thread solves `group` electrodes at a time in node vectors of its own; together
    // they stay below a quarter of the potentials of every electrode at every node.
    const std::int64_t group = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(electrodes) / (4 * threads), 1, kSolveGroup);
    const std::size_t vectors = static_cast<std::size_t>(threads * group);
    const std::size_t cells = static_cast<std::size_t>(s.NumCelle) * kCellEntries;
    workspace_.Reserve(
        Carver::Align(electrodes * electrodes * sizeof(double)) +
        Carver::Align(2 * static_cast<std::size_t>(s.LarghezzaBanda) * sizeof(double)) +
        Carver::Align(cells * sizeof(double)) + vectors * Carver::Align(nodes * sizeof(double)) +
        Carver::Align((nodes + 1) * sizeof(std::int32_t)));
    Carver carve(workspace_.Data());
    double* table = carve.Take<double>(electrodes * electrodes); // (t - 1) E + e - 1
    double* sums = carve.Take<double>(2 * static_cast<std::size_t>(s.LarghezzaBanda));
    double* matrices = carve.Take<double>(cells);
    std::vector<double*> vector(vectors);
    for (double*& v : vector)
    {
        v = carve.Take<double>(nodes);
    }
    // The column of the table of each electrode's node.
    std::int32_t* column = carve.Take<std::int32_t>(nodes + 1);
    for (std::int32_t e = 1; e <= s.NumElettrodi; ++e)
    {
        column[s.NodoElettrodo(e)] = e - 1;
    }
    const std::int32_t lowest = LowestElectrodeNode(s);

    ForEachWavenumber(
        s, pool_, matrices, sums,
        [&](int, double, double w)
        {
            pool_.For(s.NumElettrodi, group,
                      [&](std::int64_t first, std::int64_t last, int slot)
                      {
                          double* const* own = vector.data() + slot * group;
                          SolveElectrodes(s, first, last, lowest,
                                          [own](std::int32_t, int g) { return own[g]; });
                          for (std::int64_t t = first; t < last; ++t)
                          {
                              const double* v = own[t - first];
                              double* into = table + static_cast<std::size_t>(t) * electrodes;
                              for (std::size_t e = 0; e < electrodes; ++e)
                              {
                                  into[e] =
                                      v[s.NodoElettrodo(static_cast<std::int32_t>(e) + 1) - 1];
                              }
                          }
                      });
            AddResponsesOf(s, w,
                           [&](std::int32_t t, std::int32_t node)
                           {
                               return table[static_cast<std::size_t>(t - 1) * electrodes +
                                            static_cast<std::size_t>(column[node])];
                           });
        });
}

void FastKernels::CoupledForward(RunState& s)
{
    const std::size_t nodes = static_cast<std::size_t>(s.NumNodi);
    const std::size_t electrodes = static_cast<std::size_t>(s.NumElettrodi);
    const std::size_t count = static_cast<std::size_t>(s.NumDati);
    const std::size_t threads = static_cast<std::size_t>(pool_.Threads());
    const bool jacobian = s.FlagSensibilita == 1;
    // Per thread: node differences and the scaled matrices of a block column's cells. A chunk
    // of data holds at least one datum's differences at both node rows of the widest block.
    Coupling coupling;
    if (jacobian)
    {
        coupling.groups = ColumnGroups(s, GroupSize(s, static_cast<std::int64_t>(threads)));
    }
    std::size_t widest = 0;
    for (const ColumnGroup& group : coupling.groups)
    {
        widest = std::max(widest, static_cast<std::size_t>(group.width));
    }
    const std::size_t matrices = widest * static_cast<std::size_t>(s.NZ - 1);
    const std::size_t differences = std::max(kNodeScratch, 4 * (widest + 1));
    const std::size_t cells = static_cast<std::size_t>(s.NumCelle) * kCellEntries;
    workspace_.Reserve(
        Carver::Align(2 * static_cast<std::size_t>(s.LarghezzaBanda) * sizeof(double)) +
        Carver::Align(cells * sizeof(double)) + 4 * Carver::Align(count * sizeof(std::int32_t)) +
        threads * (Carver::Align(differences * sizeof(double)) +
                   Carver::Align(16 * matrices * sizeof(double))));
    Carver carve(workspace_.Data());
    double* sums = carve.Take<double>(2 * static_cast<std::size_t>(s.LarghezzaBanda));
    double* cellMatrices = carve.Take<double>(cells);
    std::int32_t* rowA = carve.Take<std::int32_t>(count);
    std::int32_t* rowB = carve.Take<std::int32_t>(count);
    std::int32_t* rowM = carve.Take<std::int32_t>(count);
    std::int32_t* rowN = carve.Take<std::int32_t>(count);
    for (std::size_t t = 0; t < threads; ++t)
    {
        coupling.scratch.push_back(carve.Take<double>(differences));
        coupling.matrices.push_back(carve.Take<double>(16 * matrices));
    }
    const std::int32_t stride = s.NumNodi;
    for (std::size_t j = 0; j < count; ++j)
    {
        const std::int32_t datum = static_cast<std::int32_t>(j) + 1;
        rowA[j] = (s.ElettrodoA(datum) - 1) * stride;
        rowB[j] = (s.ElettrodoB(datum) - 1) * stride;
        rowM[j] = (s.ElettrodoM(datum) - 1) * stride;
        rowN[j] = (s.ElettrodoN(datum) - 1) * stride;
    }
    coupling.rows = DataRows{rowA, rowB, rowM, rowN};

    // The potentials of every electrode at every node: in the normal matrix, which a new
    // Jacobian makes stale, when it is large enough; else in pages of their own.
    double* potentials = nullptr;
    const std::size_t order = static_cast<std::size_t>(s.Normale.Size());
    if (jacobian && order > 0 && order * order >= electrodes * nodes)
    {
        potentials = s.Normale.Row(1);
    }
    else
    {
        potentials_.Map(electrodes * nodes * sizeof(double));
        potentials = static_cast<double*>(potentials_.Data());
    }
    const Released released{potentials_};
    coupling.potentials = potentials;

    ForEachWavenumber(
        s, pool_, cellMatrices, sums,
        [&](int index, double k, double w)
        {
            pool_.For(s.NumElettrodi, kSolveGroup,
                      [&](std::int64_t first, std::int64_t last, int)
                      {
                          SolveElectrodes(
                              s, first, last, 1,
                              [&](std::int32_t t, int)
                              { return potentials + static_cast<std::size_t>(t - 1) * nodes; });
                      });
            AddResponsesOf(s, w,
                           [&](std::int32_t t, std::int32_t node)
                           {
                               return potentials[static_cast<std::size_t>(t - 1) * nodes +
                                                 static_cast<std::size_t>(node - 1)];
                           });
            if (jacobian)
            {
                AddSensitivities(s, pool_, coupling, k, w, index);
            }
            if (s.FlagRispostaIP > 0)
            {
                AddChargeabilityResponse(s, pool_, coupling, k, w, index);
            }
        });
}

} // namespace resivo
