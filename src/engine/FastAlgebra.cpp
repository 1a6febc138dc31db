#include "engine/FastKernels.h"

#include "common/Error.h"
#include "engine/IterativeSolver.h"
#include "engine/NormalEquations.h"
#include "engine/Sensitivities.h"
#include "engine/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace resivo
{
namespace
{

/// Side of the square tiles of the dense kernels: 4 x 4 sums run side by side.
constexpr std::int32_t kTile = 4;

/// Output columns of J'WJ that one piece of work owns.
constexpr std::int32_t kPanelColumns = 32;

/// Data whose terms a pass over a panel adds to its sums: the panel's columns for these data,
/// packed, stay in the second-level cache while every row of tiles below uses them.
constexpr std::int64_t kDepth = 128;

/// Rows of the working part whose products one piece of the matrix-vector product makes.
constexpr std::int32_t kProductRows = 8;

/// Columns of one panel of the blocked factorisation.
constexpr std::int32_t kPanel = 32;

/// sum[a][b] += (x[a][k] y[k][b]) w[k] for k = 0 .. length - 1 in order, y packed four values
/// per k: sixteen sums, each with the operations and order of a sum of its own.
struct WeightedTile
{
    [[gnu::always_inline]] void operator()(const double* const* x, const double* y, const double* w,
                                           std::int64_t length, double* sum) const
    {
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
/// product. The columns before the piece run for all its rows side by side.
struct ProductRows
{
    [[gnu::always_inline]] void operator()(const double* a, std::size_t size, const double* v,
                                           std::size_t i0, std::size_t rows, double* out) const
    {
        double sum[kProductRows] = {};
        for (std::size_t j = 0; j < i0; ++j)
        {
            for (std::size_t r = 0; r < rows; ++r)
            {
                sum[r] += a[(i0 + r) * size + j] * v[j];
            }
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
    const std::int32_t tiles = (blocks + kTile - 1) / kTile;
    const std::int32_t panels = (blocks + kPanelColumns - 1) / kPanelColumns;
    const std::size_t threads = static_cast<std::size_t>(pool_.Threads());
    const std::size_t packed = static_cast<std::size_t>(kPanelColumns) * kDepth;
    workspace_.Reserve(threads * Carver::Align(packed * sizeof(double)));
    Carver carve(workspace_.Data());
    std::vector<double*> packs(threads);
    for (double*& p : packs)
    {
        p = carve.Take<double>(packed);
    }
    SquareMatrix& N = s.Normale;

    // Each piece owns a panel of output columns: every entry (i, j), i >= j, of J'WJ whose j
    // lies in the panel. It goes through the data a depth at a time and keeps the running
    // sums in the entries themselves, so each sum runs over the data in their order.
    pool_.For(panels, 1,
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
                          // The panel's columns for these data, four per k, 0 beyond the last.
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
                      // The panel's entries are final: the diagonal, and the other triangle.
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
        ConjugateGradients(A, n, s.Soluzione, s.TerminiNotiRegolarizzati,
                           [this, &A, n](const Array1<double>& p, Array1<double>& q)
                           { WorkingProduct(A, n, p, q); });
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
