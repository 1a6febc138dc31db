#include "engine/FastKernels.h"

#include "common/Error.h"
#include "engine/IterativeSolver.h"
#include "engine/NormalEquations.h"
#include "engine/Sensitivities.h"
#include "engine/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace resivo
{
namespace
{

/// Side of the square tiles of the dense kernels: 4 x 4 sums run side by side.
constexpr std::int32_t kTile = 4;

/// Rows of the working part whose products one piece of the matrix-vector product makes:
/// the piece reads a run of that many entries of each row below it.
constexpr std::int32_t kProductRows = 64;

/// Rows of a piece that go through the columns before the piece side by side.
constexpr std::int32_t kProductLanes = 8;

/// Columns of one panel of the blocked factorisation.
constexpr std::int32_t kPanel = 32;

/// Rows (entries i) and columns (entries j) of the tiles of J'WJ that the innermost loop sums.
constexpr std::int32_t kGramRows = 8;
constexpr std::int32_t kGramColumns = 16;

/// Values of one packed panel of J: a block's columns for the data of one pass over the block
/// (side x depth), so that both panels stay in the core's second-level cache while every tile
/// of the block uses them.
constexpr std::int64_t kGramPanel = 32768;

/// Largest side of the square blocks of J'WJ that a piece of work owns.
constexpr std::int32_t kGramBlock = 512;

/// sum(r, c) += (x(k, r) y(k, c)) w[k] for k = 0 .. length - 1 in order, for the rows
/// r0 .. r0 + Rows - 1 and the columns c0 .. c0 + Vectors lanes - 1 of a tile: x packed
/// kGramRows values per k, y kGramColumns per k, the sums in rows `stride` apart. Each lane
/// holds a sum of its own, with the operations and order of the plain loop. A `fresh` tile's
/// sums start at 0 instead of the values held.
template <class V, int Rows, int Vectors>
[[gnu::always_inline]] inline void GramPart(const double* x, const double* y, const double* w,
                                            std::int64_t length, bool fresh, double* sum,
                                            std::int64_t stride, int r0, int c0)
{
    constexpr int lanes = static_cast<int>(sizeof(V) / sizeof(double));
    V s[Rows][Vectors];
#pragma GCC unroll 16
    for (int r = 0; r < Rows; ++r)
    {
#pragma GCC unroll 16
        for (int v = 0; v < Vectors; ++v)
        {
            if (fresh)
            {
                s[r][v] = V{};
            }
            else
            {
                std::memcpy(&s[r][v], sum + (r0 + r) * stride + c0 + v * lanes, sizeof(V));
            }
        }
    }
    for (std::int64_t k = 0; k < length; ++k)
    {
        V yk[Vectors];
#pragma GCC unroll 16
        for (int v = 0; v < Vectors; ++v)
        {
            std::memcpy(&yk[v], y + k * kGramColumns + c0 + v * lanes, sizeof(V));
        }
        const double c = w[k];
        const double* xk = x + k * kGramRows + r0;
#pragma GCC unroll 16
        for (int r = 0; r < Rows; ++r)
        {
            const double a = xk[r];
#pragma GCC unroll 16
            for (int v = 0; v < Vectors; ++v)
            {
                s[r][v] += a * yk[v] * c;
            }
        }
    }
#pragma GCC unroll 16
    for (int r = 0; r < Rows; ++r)
    {
#pragma GCC unroll 16
        for (int v = 0; v < Vectors; ++v)
        {
            std::memcpy(sum + (r0 + r) * stride + c0 + v * lanes, &s[r][v], sizeof(V));
        }
    }
}

/// The terms of one tile, kGramRows x kGramColumns, eight lanes where the processor has
/// them, else four.
template <class V>
[[gnu::always_inline]] inline void GramTile(const double* x, const double* y, const double* w,
                                            std::int64_t length, bool fresh, double* sum,
                                            std::int64_t stride)
{
    if constexpr (sizeof(V) == 8 * sizeof(double))
    {
        GramPart<V, 8, 2>(x, y, w, length, fresh, sum, stride, 0, 0);
    }
    else
    {
        GramPart<V, 4, 2>(x, y, w, length, fresh, sum, stride, 0, 0);
        GramPart<V, 4, 2>(x, y, w, length, fresh, sum, stride, 0, 8);
        GramPart<V, 4, 2>(x, y, w, length, fresh, sum, stride, 4, 0);
        GramPart<V, 4, 2>(x, y, w, length, fresh, sum, stride, 4, 8);
    }
}

/// One pass of `length` data over a block of J'WJ of `rows` x `columns` entries, whose sums
/// are held in place (rows `stride` apart): every tile of packed rows x and packed columns y
/// adds its terms. On a block of the diagonal the tiles that hold no entry i >= j are left
/// out; the others sum their entries i < j too, as scratch. The tiles that reach past the
/// block sum in a buffer of their own and give back only the block's entries.
template <class V> struct GramBlock
{
    [[gnu::always_inline]] void operator()(const double* x, const double* y, const double* w,
                                           std::int64_t length, std::int32_t rows,
                                           std::int32_t columns, bool diagonal, bool fresh,
                                           double* sum, std::int64_t stride) const
    {
        const std::int32_t rowStrips = (rows + kGramRows - 1) / kGramRows;
        const std::int32_t columnStrips = (columns + kGramColumns - 1) / kGramColumns;
        for (std::int32_t cs = 0; cs < columnStrips; ++cs)
        {
            const double* yc = y + cs * kGramColumns * length;
            const std::int32_t c0 = cs * kGramColumns;
            for (std::int32_t rs = 0; rs < rowStrips; ++rs)
            {
                const std::int32_t r0 = rs * kGramRows;
                if (diagonal && r0 + kGramRows - 1 < c0)
                {
                    continue;
                }
                const double* xr = x + rs * kGramRows * length;
                double* tile = sum + r0 * stride + c0;
                // The next tile's sums, which lie in rows far apart, are on their way while
                // this one is summed.
                if (!fresh && r0 + 2 * kGramRows <= rows)
                {
                    const double* next = tile + kGramRows * stride;
#pragma GCC unroll 8
                    for (std::int32_t r = 0; r < kGramRows; ++r)
                    {
                        __builtin_prefetch(next + r * stride);
                        __builtin_prefetch(next + r * stride + kGramColumns - 1);
                    }
                }
                if (r0 + kGramRows <= rows && c0 + kGramColumns <= columns)
                {
                    GramTile<V>(xr, yc, w, length, fresh, tile, stride);
                    continue;
                }
                const std::int32_t tileRows = std::min(kGramRows, rows - r0);
                const std::int32_t tileColumns = std::min(kGramColumns, columns - c0);
                double edge[kGramRows * kGramColumns] = {};
                for (std::int32_t r = 0; r < tileRows && !fresh; ++r)
                {
                    std::copy(tile + r * stride, tile + r * stride + tileColumns,
                              edge + r * kGramColumns);
                }
                GramTile<V>(xr, yc, w, length, false, edge, kGramColumns);
                for (std::int32_t r = 0; r < tileRows; ++r)
                {
                    std::copy(edge + r * kGramColumns, edge + r * kGramColumns + tileColumns,
                              tile + r * stride);
                }
            }
        }
    }
};

// The lane shuffles of the eight-by-eight turn, lanes 0-7 from a and 8-15 from b.
template <class V> [[gnu::always_inline]] inline V Even(V a, V b)
{
    return __builtin_shufflevector(a, b, 0, 8, 2, 10, 4, 12, 6, 14);
}
template <class V> [[gnu::always_inline]] inline V Odd(V a, V b)
{
    return __builtin_shufflevector(a, b, 1, 9, 3, 11, 5, 13, 7, 15);
}
template <class V> [[gnu::always_inline]] inline V LowPairs(V a, V b)
{
    return __builtin_shufflevector(a, b, 0, 1, 8, 9, 4, 5, 12, 13);
}
template <class V> [[gnu::always_inline]] inline V HighPairs(V a, V b)
{
    return __builtin_shufflevector(a, b, 2, 3, 10, 11, 6, 7, 14, 15);
}
template <class V> [[gnu::always_inline]] inline V LowQuads(V a, V b)
{
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11);
}
template <class V> [[gnu::always_inline]] inline V HighQuads(V a, V b)
{
    return __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15);
}

/// out[k width + c] = source[c][k] for k < depth and the eight columns c: a strip's part of a
/// packed panel. Where the processor has AVX-512, eight data of the eight columns at a time,
/// turned in registers.
template <class V> struct PackOctet
{
    [[gnu::always_inline]] void operator()(const double* const* source, std::int64_t depth,
                                           std::int64_t width, double* out) const
    {
        std::int64_t k = 0;
        if constexpr (sizeof(V) == 8 * sizeof(double))
        {
            for (; k + 8 <= depth; k += 8)
            {
                V r[8];
#pragma GCC unroll 8
                for (int c = 0; c < 8; ++c)
                {
                    std::memcpy(&r[c], source[c] + k, sizeof(V));
                }
                V t[8];
#pragma GCC unroll 4
                for (int c = 0; c < 8; c += 2)
                {
                    t[c] = Even(r[c], r[c + 1]);
                    t[c + 1] = Odd(r[c], r[c + 1]);
                }
                V u[8];
#pragma GCC unroll 2
                for (int h = 0; h < 8; h += 4)
                {
                    u[h] = LowPairs(t[h], t[h + 2]);
                    u[h + 2] = HighPairs(t[h], t[h + 2]);
                    u[h + 1] = LowPairs(t[h + 1], t[h + 3]);
                    u[h + 3] = HighPairs(t[h + 1], t[h + 3]);
                }
                // u[m] holds datum k + m of columns 0 .. 3 and k + m + 4 of them, m < 4; u[m + 4]
                // the same of columns 4 .. 7.
#pragma GCC unroll 4
                for (int m = 0; m < 4; ++m)
                {
                    const V first = LowQuads(u[m], u[m + 4]);
                    const V second = HighQuads(u[m], u[m + 4]);
                    std::memcpy(out + (k + m) * width, &first, sizeof(V));
                    std::memcpy(out + (k + m + 4) * width, &second, sizeof(V));
                }
            }
        }
        for (; k < depth; ++k)
        {
            for (int c = 0; c < 8; ++c)
            {
                out[k * width + c] = source[c][k];
            }
        }
    }
};

/// Zeros that stand for the columns past the last in a packed panel.
const double* Zeros()
{
    static const std::vector<double> zeros(static_cast<std::size_t>(kGramPanel / kGramColumns));
    return zeros.data();
}

/// The data k0 .. k0 + depth - 1 of the Jacobian's columns first .. first + strips width - 1,
/// packed in strips of `width` columns, `width` values per datum; columns past `last` are 0.
/// The data of the next `ahead` are fetched into the cache on the way.
void PackColumns(const JacobianMatrix& J, std::int32_t first, std::int32_t last,
                 std::int32_t strips, std::int32_t width, std::int64_t k0, std::int64_t depth,
                 std::int64_t ahead, double* out)
{
    for (std::int32_t strip = 0; strip < strips; ++strip)
    {
        double* o = out + static_cast<std::int64_t>(strip) * width * depth;
        for (std::int32_t c0 = 0; c0 < width; c0 += 8)
        {
            const double* source[8];
            for (std::int32_t c = 0; c < 8; ++c)
            {
                const std::int32_t column = first + strip * width + c0 + c;
                source[c] = column <= last ? J.Column(column) + k0 : Zeros();
                if (column <= last)
                {
                    for (std::int64_t k = 0; k < ahead; k += 8)
                    {
                        __builtin_prefetch(source[c] + depth + k);
                    }
                }
            }
            RunWideKernel<PackOctet>(static_cast<const double* const*>(source), depth,
                                     static_cast<std::int64_t>(width), o + c0);
        }
    }
}

/// sum[a][b] += x[a][k] y[b][k] for k = 0 .. length - 1 in order: the sums of the blocked
/// factorisation, each with the operations and order of a sum of its own.
struct PlainTile
{
    [[gnu::always_inline]] void operator()(const double* const* x, const double* const* y,
                                           std::int64_t length, double* sum) const
    {
        double s[kTile][kTile];
        for (int a = 0; a < kTile; ++a)
        {
            for (int b = 0; b < kTile; ++b)
            {
                s[a][b] = sum[kTile * a + b];
            }
        }
        for (std::int64_t k = 0; k < length; ++k)
        {
            const double a0 = x[0][k], a1 = x[1][k], a2 = x[2][k], a3 = x[3][k];
            const double b0 = y[0][k], b1 = y[1][k], b2 = y[2][k], b3 = y[3][k];
            s[0][0] += a0 * b0, s[0][1] += a0 * b1, s[0][2] += a0 * b2, s[0][3] += a0 * b3;
            s[1][0] += a1 * b0, s[1][1] += a1 * b1, s[1][2] += a1 * b2, s[1][3] += a1 * b3;
            s[2][0] += a2 * b0, s[2][1] += a2 * b1, s[2][2] += a2 * b2, s[2][3] += a2 * b3;
            s[3][0] += a3 * b0, s[3][1] += a3 * b1, s[3][2] += a3 * b2, s[3][3] += a3 * b3;
        }
        for (int a = 0; a < kTile; ++a)
        {
            for (int b = 0; b < kTile; ++b)
            {
                sum[kTile * a + b] = s[a][b];
            }
        }
    }
};

/// out[j] += x J[j] for j = first .. last - 1.
struct AddScaledColumn
{
    [[gnu::always_inline]] void operator()(double x, const double* J, std::int64_t first,
                                           std::int64_t last, double* out) const
    {
        for (std::int64_t j = first; j < last; ++j)
        {
            out[j] += x * J[j];
        }
    }
};

/// q(i) for the rows i0 .. i0 + rows - 1 of the working part (0-based, `size` columns): row i
/// up to its diagonal, then column i below it, each sum in column order as in the reference
/// product. The columns before the piece run for eight of its rows side by side; the columns
/// below it for all its rows.
struct ProductRows
{
    [[gnu::always_inline]] void operator()(const double* a, std::size_t size, const double* v,
                                           std::size_t i0, std::size_t rows, double* out) const
    {
        double sum[kProductRows] = {};
        for (std::size_t r0 = 0; r0 < rows; r0 += kProductLanes)
        {
            const std::size_t lanes = std::min<std::size_t>(rows - r0, kProductLanes);
            const double* first = a + (i0 + r0) * size;
            double lane[kProductLanes] = {};
            if (lanes == kProductLanes)
            {
                for (std::size_t j = 0; j < i0; ++j)
                {
#pragma GCC unroll 8
                    for (std::size_t r = 0; r < kProductLanes; ++r)
                    {
                        lane[r] += first[r * size + j] * v[j];
                    }
                }
            }
            else
            {
                for (std::size_t j = 0; j < i0; ++j)
                {
                    for (std::size_t r = 0; r < lanes; ++r)
                    {
                        lane[r] += first[r * size + j] * v[j];
                    }
                }
            }
            std::copy(lane, lane + lanes, sum + r0);
        }
        for (std::size_t r = 0; r < rows; ++r)
        {
            const double* row = a + (i0 + r) * size;
            for (std::size_t j = i0; j <= i0 + r; ++j)
            {
                sum[r] += row[j] * v[j];
            }
        }
        for (std::size_t j = i0 + 1; j < size; ++j)
        {
            const double* below = a + j * size + i0;
            const std::size_t reach = std::min(rows, j - i0);
            if (reach == kProductRows)
            {
                for (std::size_t r = 0; r < kProductRows; ++r)
                {
                    sum[r] += below[r] * v[j];
                }
            }
            else
            {
                for (std::size_t r = 0; r < reach; ++r)
                {
                    sum[r] += below[r] * v[j];
                }
            }
        }
        for (std::size_t r = 0; r < rows; ++r)
        {
            out[i0 + r] = sum[r];
        }
    }
};

/// Sums over k < length of L(i, k) L(j, k) for a tile of rows i0 .. and columns j0 .. of the
/// row-major matrix a (`size` columns), into sum (row by row, kTile a row); rows and columns
/// beyond `rows` and `columns` are left as they are.
void FactorTile(const double* a, std::size_t size, std::int32_t i0, std::int32_t rows,
                std::int32_t j0, std::int32_t columns, std::int32_t length, double* sum)
{
    const auto row = [&](std::int32_t i) { return a + static_cast<std::size_t>(i) * size; };
    if (rows == kTile && columns == kTile)
    {
        const double* x[kTile] = {row(i0), row(i0 + 1), row(i0 + 2), row(i0 + 3)};
        const double* y[kTile] = {row(j0), row(j0 + 1), row(j0 + 2), row(j0 + 3)};
        RunKernel<PlainTile>(static_cast<const double* const*>(x),
                             static_cast<const double* const*>(y),
                             static_cast<std::int64_t>(length), sum);
        return;
    }
    for (std::int32_t r = 0; r < rows; ++r)
    {
        for (std::int32_t c = 0; c < columns; ++c)
        {
            const double* Li = row(i0 + r);
            const double* Lj = row(j0 + c);
            double value = sum[kTile * r + c];
            for (std::int32_t k = 0; k < length; ++k)
            {
                value += Li[k] * Lj[k];
            }
            sum[kTile * r + c] = value;
        }
    }
}

} // namespace

void FastKernels::NormalMatrix(RunState& s, const Array1<double>& d, const Array1<double>& F,
                               const Array1<double>& w)
{
    const std::int32_t blocks = s.NumParametri;
    const std::int64_t count = s.NumDati;
    if (s.Normale.Size() != blocks)
    {
        s.Normale.Redim(blocks);
    }
    const double* W = w.Data();
    const std::size_t threads = static_cast<std::size_t>(pool_.Threads());

    // Square blocks of the lower triangle, as large as the cache allows while every thread
    // still finds several to take; the blocks of the diagonal, half the work, come last.
    std::int32_t side = kGramBlock;
    const auto sides = [&blocks](std::int32_t b) { return (blocks + b - 1) / b; };
    while (side > kGramColumns &&
           static_cast<std::size_t>(sides(side)) * (sides(side) + 1) / 2 < 4 * threads)
    {
        side /= 2;
    }
    const std::int32_t count0 = sides(side);
    std::vector<std::pair<std::int32_t, std::int32_t>> pieces;
    pieces.reserve(static_cast<std::size_t>(count0) * (count0 + 1) / 2);
    for (std::int32_t bi = 1; bi < count0; ++bi)
    {
        for (std::int32_t bj = 0; bj < bi; ++bj)
        {
            pieces.emplace_back(bi, bj);
        }
    }
    for (std::int32_t b = 0; b < count0; ++b)
    {
        pieces.emplace_back(b, b);
    }

    const std::int64_t fullDepth = kGramPanel / side;
    const std::size_t packed = static_cast<std::size_t>(side) * fullDepth;
    workspace_.Reserve(threads * 2 * Carver::Align(packed * sizeof(double)));
    std::vector<double*> rowsOf(threads), columnsOf(threads);
    Carver carve(workspace_.Data());
    for (std::size_t t = 0; t < threads; ++t)
    {
        rowsOf[t] = carve.Take<double>(packed);
        columnsOf[t] = carve.Take<double>(packed);
    }
    SquareMatrix& N = s.Normale;
    const std::int64_t stride = blocks;
    if (count == 0)
    {
        N.Redim(blocks); // sums over no data
    }

    // A piece owns the entries (i, j), i >= j, of one block and keeps their running sums in
    // the entries themselves, adding a depth of data at a time, so that each entry's sum runs
    // over the data in their order. It packs the block's columns of J for those data into
    // panels of its own.
    pool_.For(static_cast<std::int64_t>(pieces.size()), 1,
              [&](std::int64_t firstPiece, std::int64_t lastPiece, int slot)
              {
                  double* X = rowsOf[static_cast<std::size_t>(slot)];
                  double* Y = columnsOf[static_cast<std::size_t>(slot)];
                  for (std::int64_t piece = firstPiece; piece < lastPiece; ++piece)
                  {
                      const auto [bi, bj] = pieces[static_cast<std::size_t>(piece)];
                      const bool diagonal = bi == bj;
                      const std::int32_t i0 = bi * side + 1;
                      const std::int32_t j0 = bj * side + 1;
                      const std::int32_t rows = std::min(side, blocks - i0 + 1);
                      const std::int32_t columns = std::min(side, blocks - j0 + 1);
                      const std::int32_t rowStrips = (rows + kGramRows - 1) / kGramRows;
                      const std::int32_t columnStrips = (columns + kGramColumns - 1) / kGramColumns;
                      double* sum = N.Row(i0) + (j0 - 1);
                      for (std::int64_t k0 = 0; k0 < count; k0 += fullDepth)
                      {
                          if (pool_.Stopping())
                          {
                              return; // the loop throws: the matrix is not used
                          }
                          const std::int64_t depth = std::min(fullDepth, count - k0);
                          const std::int64_t ahead = std::min(fullDepth, count - k0 - depth);
                          PackColumns(s.Jacobiano, i0, blocks, rowStrips, kGramRows, k0, depth,
                                      ahead, X);
                          PackColumns(s.Jacobiano, j0, blocks, columnStrips, kGramColumns, k0,
                                      depth, ahead, Y);
                          RunWideKernel<GramBlock>(static_cast<const double*>(X),
                                                   static_cast<const double*>(Y), W + k0, depth,
                                                   rows, columns, diagonal, k0 == 0, sum, stride);
                      }
                      // The block's entries are final: the other triangle, and the diagonal.
                      for (std::int32_t a = 0; a < rows; ++a)
                      {
                          const double* from = N.Row(i0 + a) + (j0 - 1);
                          const std::int32_t reach = diagonal ? a : columns;
                          for (std::int32_t b = 0; b < reach; ++b)
                          {
                              N.Row(j0 + b)[i0 + a - 1] = from[b];
                          }
                          if (diagonal)
                          {
                              s.DiagonaleNormale(i0 + a) = from[a];
                          }
                      }
                  }
              });

    // Each block's gradient is summed over the data in their order.
    const std::vector<double> r = WeightedResiduals(s, d, F, w);
    pool_.For(blocks, 8,
              [&](std::int64_t first, std::int64_t last, int)
              {
                  for (std::int32_t p = static_cast<std::int32_t>(first) + 1; p <= last; ++p)
                  {
                      s.Gradiente(p) = BlockGradient(s, r, p);
                  }
              });
}

void FastKernels::Predict(RunState& s, const Array1<double>& base)
{
    const std::int64_t count = s.NumDati;
    const std::int64_t threads = pool_.Threads();
    const std::int64_t grain =
        std::max<std::int64_t>(256, (count + 2 * threads - 1) / (2 * threads));
    double* out = s.RispostaCalcolata.Data();
    const double* b = base.Data();
    pool_.For(count, grain,
              [&](std::int64_t first, std::int64_t last, int)
              {
                  std::fill(out + first, out + last, 0.0);
                  for (std::int32_t p = 1; p <= s.NumParametri; ++p)
                  {
                      RunKernel<AddScaledColumn>(s.Soluzione(p),
                                                 static_cast<const double*>(s.Jacobiano.Column(p)),
                                                 first, last, out);
                  }
                  for (std::int64_t j = first; j < last; ++j)
                  {
                      out[j] = b[j] + out[j];
                  }
              });
}

void FastKernels::RebuildWorkingPart(RunState& s)
{
    SquareMatrix& A = s.Normale;
    const std::int32_t n = s.NumParametri;
    if (A.Size() != n)
    {
        Raise(ErrorKind::InvalidArgument, "normal equations: the normal matrix has not been built");
    }
    pool_.For(n, kProductRows,
              [&](std::int64_t first, std::int64_t last, int)
              {
                  const std::int32_t r0 = static_cast<std::int32_t>(first) + 1;
                  const std::int32_t r1 = static_cast<std::int32_t>(last);
                  for (std::int32_t i = r0; i <= r1; ++i)
                  {
                      A(i, i) = s.DiagonaleNormale(i) + s.Smorzamento;
                  }
                  // Column j of the rows r0 .. r1 from row j of the reference triangle.
                  for (std::int32_t j = 1; j < r1; ++j)
                  {
                      const double* Aj = A.Row(j);
                      for (std::int32_t i = std::max(r0, j + 1); i <= r1; ++i)
                      {
                          A(i, j) = Aj[i - 1];
                      }
                  }
              });
}

void FastKernels::WorkingProduct(const SquareMatrix& A, std::int32_t n, const Array1<double>& p,
                                 Array1<double>& q)
{
    if (n < 1)
    {
        return;
    }
    const double* a = A.Row(1); // entry (i, j) at a[(i - 1) n + j - 1]
    const double* v = p.Data();
    double* out = q.Data();
    const std::size_t size = static_cast<std::size_t>(n);
    pool_.For(n, kProductRows,
              [&](std::int64_t first, std::int64_t last, int)
              {
                  RunKernel<ProductRows>(a, size, v, static_cast<std::size_t>(first),
                                         static_cast<std::size_t>(last - first), out);
              });
}

void FastKernels::FactoriseNormal(SquareMatrix& A, std::int32_t n)
{
    if (n < 1)
    {
        return;
    }
    double* a = A.Row(1);
    const std::size_t size = static_cast<std::size_t>(n);
    const auto row = [a, size](std::int32_t i) { return a + static_cast<std::size_t>(i) * size; };
    workspace_.Reserve(Carver::Align(static_cast<std::size_t>(kPanel) * kPanel * sizeof(double)));
    double* partial =
        Carver(workspace_.Data()).Take<double>(static_cast<std::size_t>(kPanel) * kPanel);

    // 0-based entries; the factor's row i is L(i, 0 .. i).
    for (std::int32_t c0 = 0; c0 < n; c0 += kPanel)
    {
        const std::int32_t c1 = std::min(n, c0 + kPanel);
        const std::int32_t tiles = (c1 - c0 + kTile - 1) / kTile;

        // The sums of the panel's diagonal block over the columns before the panel.
        pool_.For(static_cast<std::int64_t>(tiles) * tiles, 1,
                  [&](std::int64_t first, std::int64_t last, int)
                  {
                      for (std::int64_t t = first; t < last; ++t)
                      {
                          const std::int32_t ti = static_cast<std::int32_t>(t / tiles);
                          const std::int32_t tj = static_cast<std::int32_t>(t % tiles);
                          if (tj > ti)
                          {
                              continue;
                          }
                          const std::int32_t i0 = c0 + ti * kTile;
                          const std::int32_t j0 = c0 + tj * kTile;
                          const std::int32_t rows = std::min(kTile, c1 - i0);
                          const std::int32_t columns = std::min(kTile, c1 - j0);
                          double sum[kTile * kTile] = {};
                          FactorTile(a, size, i0, rows, j0, columns, c0, sum);
                          for (std::int32_t r = 0; r < rows; ++r)
                          {
                              for (std::int32_t c = 0; c < columns; ++c)
                              {
                                  partial[(i0 - c0 + r) * kPanel + (j0 - c0 + c)] =
                                      sum[kTile * r + c];
                              }
                          }
                      }
                  });

        // The diagonal block itself, row by row as FattorizzaCholesky: its pivots are tested
        // in the reference's order, on the caller's thread.
        for (std::int32_t i = c0; i < c1; ++i)
        {
            double* Li = row(i);
            for (std::int32_t j = c0; j < i; ++j)
            {
                const double* Lj = row(j);
                double sum = partial[(i - c0) * kPanel + (j - c0)];
                for (std::int32_t k = c0; k < j; ++k)
                {
                    sum += Li[k] * Lj[k];
                }
                Li[j] = (Li[j] - sum) / Lj[j];
            }
            double sum = partial[(i - c0) * kPanel + (i - c0)];
            for (std::int32_t k = c0; k < i; ++k)
            {
                sum += Li[k] * Li[k];
            }
            const double pivot = Li[i] - sum;
            CheckNormalPivot(i + 1, pivot);
            Li[i] = std::sqrt(pivot);
        }

        // The panel's columns of every row below it, four rows by four columns at a time;
        // each entry goes on over the tile's own earlier columns, then is final.
        const std::int64_t below = n - c1;
        pool_.For((below + kTile - 1) / kTile, 1,
                  [&](std::int64_t first, std::int64_t last, int)
                  {
                      for (std::int64_t t = first; t < last; ++t)
                      {
                          const std::int32_t i0 = c1 + static_cast<std::int32_t>(t) * kTile;
                          const std::int32_t rows = std::min(kTile, n - i0);
                          for (std::int32_t j0 = c0; j0 < c1; j0 += kTile)
                          {
                              const std::int32_t columns = std::min(kTile, c1 - j0);
                              double sum[kTile * kTile] = {};
                              FactorTile(a, size, i0, rows, j0, columns, j0, sum);
                              for (std::int32_t c = 0; c < columns; ++c)
                              {
                                  const std::int32_t j = j0 + c;
                                  const double* Lj = row(j);
                                  for (std::int32_t r = 0; r < rows; ++r)
                                  {
                                      double* Li = row(i0 + r);
                                      double value = sum[kTile * r + c];
                                      for (std::int32_t k = j0; k < j; ++k)
                                      {
                                          value += Li[k] * Lj[k];
                                      }
                                      Li[j] = (Li[j] - value) / Lj[j];
                                  }
                              }
                          }
                      }
                  });
    }
}

void FastKernels::SolveNormalEquations(RunState& s, const Array1<double>& m)
{
    const std::int32_t n = s.NumParametri;
    RebuildWorkingPart(s);
    AddRegularisation(s, m);
    SquareMatrix& A = s.Normale;
    if (s.Full == 0)
    {
        s.Soluzione.Fill(0.0);
        ConjugateGradients(
            A, n, s.Soluzione, s.TerminiNotiRegolarizzati,
            [this, &A, n](const Array1<double>& p, Array1<double>& q)
            { WorkingProduct(A, n, p, q); },
            s.PlainLoop);
    }
    else
    {
        FactoriseNormal(A, n);
        std::copy(s.TerminiNotiRegolarizzati.begin(), s.TerminiNotiRegolarizzati.end(),
                  s.Soluzione.begin());
        RisolviCholesky(A, s.Soluzione, n);
    }
}

} // namespace resivo
