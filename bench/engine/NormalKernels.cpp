/*
 * Computes J'WJ, its diagonal and the gradient with a cache-blocked kernel run on several threads,
 * and checks such a matrix against direct column products. Threads share out column panels of the
 * result: each packs its panel's columns 128 data at a time, adds the tiles on and below the
 * diagonal into Normale, then mirrors them above it. The gradient follows in a second parallel
 * pass over the weighted residuals. The check reads what a kernel left in the RunState, so it must
 * run after one.
 */
#include "NormalKernels.h"

#include "engine/PageBuffer.h"
#include "engine/Sensitivities.h"
#include "engine/VectorKernels.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace resivo::bench
{
namespace
{

// The panel width must stay a multiple of kTile, since a panel's first tile is found as panel * 32
// / 4: panel 2 starts at tile 16, column 65.
constexpr std::int32_t kTile = 4;
constexpr std::int32_t kPanelColumns = 32;
constexpr std::int64_t kDepth = 128;

/// sum[a][b] += (x[a][k] y[k][b]) w[k] for k = 0 .. length - 1 in order, y packed four values
/// per k.
struct WeightedTile
{
    [[gnu::always_inline]] void operator()(const double* const* x, const double* y, const double* w,
                                           std::int64_t length, double* sum) const
    {
        // Each vector holds one row of the 4 x 4 tile. The sums start from what the caller passes
        // in, so 300 data split into depths of 128, 128 and 44 are added in the same order as in
        // one pass.
        Double4 s0, s1, s2, s3;
        Load4(s0, sum);
        Load4(s1, sum + 4);
        Load4(s2, sum + 8);
        Load4(s3, sum + 12);
        const double* x0 = x[0];
        const double* x1 = x[1];
        const double* x2 = x[2];
        const double* x3 = x[3];
        for (std::int64_t k = 0; k < length; ++k)
        {
            Double4 yk;
            Load4(yk, y + 4 * k);
            const double c = w[k];
            // The product is taken left to right, x times y and then w. Swapping x and y rounds to
            // the same value, so entries (i, j) and (j, i) agree.
            s0 += x0[k] * yk * c;
            s1 += x1[k] * yk * c;
            s2 += x2[k] * yk * c;
            s3 += x3[k] * yk * c;
        }
        Store4(sum, s0);
        Store4(sum + 4, s1);
        Store4(sum + 8, s2);
        Store4(sum + 12, s3);
    }
};

} // namespace

void LandedNormalMatrix(RunState& s, const Array1<double>& d, const Array1<double>& F,
                        const Array1<double>& w, WorkerPool& pool)
{
    const std::int32_t blocks = s.NumParametri;
    const std::int64_t count = s.NumDati;
    // Only Normale is sized here; DiagonaleNormale and Gradiente must already have room for one
    // entry per parameter. Old contents of Normale need no clearing, because the first depth block
    // starts its sums from zero.
    if (s.Normale.Size() != blocks)
    {
        s.Normale.Redim(blocks);
    }
    const double* W = w.Data();
    const std::int32_t tiles = (blocks + kTile - 1) / kTile;
    const std::int32_t panels = (blocks + kPanelColumns - 1) / kPanelColumns;
    const std::size_t threads = static_cast<std::size_t>(pool.Threads());
    // One packed panel takes 32 x 128 doubles, 32 KiB. Each thread packs into its own slice,
    // picked by slot, so packing needs no lock.
    const std::size_t packed = static_cast<std::size_t>(kPanelColumns) * kDepth;
    PageBuffer workspace;
    workspace.Map(threads * Carver::Align(packed * sizeof(double)));
    Carver carve(workspace.Data());
    std::vector<double*> packs(threads);
    for (double*& p : packs)
    {
        p = carve.Take<double>(packed);
    }
    SquareMatrix& N = s.Normale;

    // Entry (i, j) is written only by the panel that holds the smaller of i and j, for the tiles
    // as well as for the mirrored copy, so panels can run at the same time without locking
    // Normale.
    pool.For(panels, 1,
             [&](std::int64_t firstPanel, std::int64_t lastPanel, int slot)
             {
                 double* Y = packs[static_cast<std::size_t>(slot)];
                 for (std::int64_t panel = firstPanel; panel < lastPanel; ++panel)
                 {
                     const std::int32_t t0 =
                         static_cast<std::int32_t>(panel) * kPanelColumns / kTile;
                     const std::int32_t t1 = std::min(tiles, t0 + kPanelColumns / kTile);
                     for (std::int64_t k0 = 0; k0 < count; k0 += kDepth)
                     {
                         const std::int64_t depth = std::min(kDepth, count - k0);
                         for (std::int32_t jt = t0; jt < t1; ++jt)
                         {
                             double* y = Y + (jt - t0) * kTile * kDepth;
                             for (std::int32_t b = 0; b < kTile; ++b)
                             {
                                 const std::int32_t j = jt * kTile + b + 1;
                                 const double* Jj =
                                     j <= blocks ? s.Jacobiano.Column(j) + k0 : nullptr;
                                 for (std::int64_t k = 0; k < depth; ++k)
                                 {
                                     // Columns past the last parameter are packed as zeros to keep
                                     // four lanes full; their sums are not copied back.
                                     y[kTile * k + b] = Jj != nullptr ? Jj[k] : 0.0;
                                 }
                             }
                         }
                         for (std::int32_t it = t0; it < tiles; ++it)
                         {
                             const std::int32_t i0 = it * kTile + 1;
                             const std::int32_t rows = std::min(kTile, blocks - i0 + 1);
                             const double* x[kTile];
                             for (std::int32_t a = 0; a < kTile; ++a)
                             {
                                 // Rows past the last parameter repeat the last column, so that
                                 // the kernel gets four valid pointers. With 70 parameters the
                                 // last tile reads columns 69, 70, 70, 70 and keeps two rows.
                                 x[a] = s.Jacobiano.Column(std::min(i0 + a, blocks)) + k0;
                             }
                             for (std::int32_t jt = t0; jt < t1 && jt <= it; ++jt)
                             {
                                 const std::int32_t j0 = jt * kTile + 1;
                                 const std::int32_t columns = std::min(kTile, blocks - j0 + 1);
                                 double sum[kTile * kTile] = {};
                                 if (k0 > 0)
                                 {
                                     for (std::int32_t a = 0; a < rows; ++a)
                                     {
                                         for (std::int32_t b = 0; b < columns; ++b)
                                         {
                                             sum[kTile * a + b] = N(i0 + a, j0 + b);
                                         }
                                     }
                                 }
                                 RunKernel<WeightedTile>(
                                     static_cast<const double* const*>(x),
                                     static_cast<const double*>(Y + (jt - t0) * kTile * kDepth),
                                     W + k0, depth, static_cast<double*>(sum));
                                 for (std::int32_t a = 0; a < rows; ++a)
                                 {
                                     for (std::int32_t b = 0; b < columns; ++b)
                                     {
                                         N(i0 + a, j0 + b) = sum[kTile * a + b];
                                     }
                                 }
                             }
                         }
                     }
                     // Runs after the panel's last depth block, when its lower entries are final:
                     // it reads down column j and fills row j to the right of the diagonal.
                     const std::int32_t j1 = std::min(blocks, t1 * kTile);
                     for (std::int32_t j = t0 * kTile + 1; j <= j1; ++j)
                     {
                         s.DiagonaleNormale(j) = N(j, j);
                         double* row = N.Row(j);
                         for (std::int32_t i = j + 1; i <= blocks; ++i)
                         {
                             row[i - 1] = N(i, j);
                         }
                     }
                 }
             });

    const std::vector<double> r = WeightedResiduals(s, d, F, w);
    pool.For(blocks, 8,
             [&](std::int64_t first, std::int64_t last, int)
             {
                 // The pool's half-open, zero-based range becomes one-based and inclusive: first 8
                 // and last 16 give p = 9 to 16.
                 for (std::int32_t p = static_cast<std::int32_t>(first) + 1; p <= last; ++p)
                 {
                     s.Gradiente(p) = BlockGradient(s, r, p);
                 }
             });
}

long CheckNormalMatrix(const RunState& s, const Array1<double>& w, WorkerPool& pool)
{
    const std::int32_t blocks = s.NumParametri;
    const std::size_t count = static_cast<std::size_t>(s.NumDati);
    const double* W = w.Data();
    std::atomic<long> differ{0};
    // Comparing bytes tells 0.0 from -0.0 and lets a NaN match one with the same bits; == would do
    // neither.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    pool.For(blocks, 1,
             [&](std::int64_t first, std::int64_t last, int)
             {
                 long bad = 0;
                 for (std::int32_t i = static_cast<std::int32_t>(first) + 1; i <= last; ++i)
                 {
                     const double* Ji = s.Jacobiano.Column(i);
                     for (std::int32_t j = 1; j <= i; ++j)
                     {
                         const double sum =
                             WeightedColumnProduct(Ji, s.Jacobiano.Column(j), W, count);
                         bad += same(s.Normale(i, j), sum) ? 0 : 1;
                         bad += same(s.Normale(j, i), sum) ? 0 : 1;
                         bad += i == j && !same(s.DiagonaleNormale(i), sum) ? 1 : 0;
                     }
                 }
                 // One atomic addition per range, rather than one per entry, keeps the threads
                 // from contending for the counter.
                 differ += bad;
             });
    return differ.load();
}

} // namespace resivo::bench
