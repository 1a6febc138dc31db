#include "engine/IterativeSolver.h"

#include <cmath>
#include <cstddef>

namespace resivo
{
namespace
{

/// q := S p, with S read from the working part of A: row i up to its diagonal, then column i
/// below it, each row's sum taken in column order.
void Product(const SquareMatrix& A, std::int32_t n, const Array1<double>& p, Array1<double>& q)
{
    if (n < 1)
    {
        return;
    }
    const double* a = A.Row(1); // entry (i, j) at a[(i - 1) n + j - 1]
    const double* v = p.Data(); // entry j at v[j - 1]
    const std::size_t size = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < size; ++i)
    {
        const double* row = a + i * size;
        double sum = 0;
        for (std::size_t j = 0; j <= i; ++j)
        {
            sum += row[j] * v[j];
        }
        for (std::size_t j = i + 1; j < size; ++j)
        {
            sum += a[j * size + i] * v[j];
        }
        q(static_cast<std::int32_t>(i) + 1) = sum;
    }
}

} // namespace

int RisolviIterativo(const SquareMatrix& A, std::int32_t n, Array1<double>& x,
                     const Array1<double>& b, bool stopWhenGrowing)
{
    return ConjugateGradients(
        A, n, x, b, [&A, n](const Array1<double>& p, Array1<double>& q) { Product(A, n, p, q); },
        stopWhenGrowing);
}

int ConjugateGradients(const SquareMatrix& A, std::int32_t n, Array1<double>& x,
                       const Array1<double>& b, const WorkingProduct& product, bool stopWhenGrowing)
{
    Array1<double> r(1, n);
    Array1<double> z(1, n);
    Array1<double> p(1, n);
    Array1<double> q(1, n);

    product(x, q);
    double rho = 0;
    double residual = 0;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        r(i) = b(i) - q(i);
        z(i) = r(i) / A(i, i);
        p(i) = z(i);
        rho += r(i) * z(i);
        residual += r(i) * r(i);
    }
    // x already solves the system (a zero right-hand side with x = 0): a step would be 0 / 0.
    if (residual == 0)
    {
        return 0;
    }

    double first = 0;
    double previous = 0;
    for (int k = 1; k <= 600; ++k)
    {
        product(p, q);
        double pq = 0;
        for (std::int32_t i = 1; i <= n; ++i)
        {
            pq += p(i) * q(i);
        }
        const double a = rho / pq;
        double squares = 0;
        for (std::int32_t i = 1; i <= n; ++i)
        {
            x(i) += a * p(i);
            r(i) -= a * q(i);
            squares += r(i) * r(i);
        }
        const double e = std::sqrt(squares / n);
        if (k == 1)
        {
            first = e;
        }
        if (e == 0 || e < first / 50 || (stopWhenGrowing && k > 1 && e > previous))
        {
            return k;
        }
        previous = e;

        double next = 0;
        for (std::int32_t i = 1; i <= n; ++i)
        {
            z(i) = r(i) / A(i, i);
            next += r(i) * z(i);
        }
        for (std::int32_t i = 1; i <= n; ++i)
        {
            p(i) = z(i) + (next / rho) * p(i);
        }
        rho = next;
    }
    return 600;
}

} // namespace resivo
