/*
 * Builds and solves the regularised linear system behind a model step and computes the matching
 * model norm. RisolviEquazioniNormali restores the working triangle of `Normale`,
 * AddRegularisation adds its term there and forms `TerminiNotiRegolarizzati`, and then the
 * Cholesky pair or the iterative solver fills `Soluzione`. The smoothness form needs
 * `PesiOrizzontali` and `PesiVerticali` set beforehand. `DifferenzeOrizzontali` and
 * `DifferenzeVerticali` are shared scratch space that both the right-hand side and the norm
 * overwrite.
 */
#include "engine/NormalEquations.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "engine/IterativeSolver.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace resivo
{
namespace
{

/// Damping coefficient of block i: `PesiBase`(i)^2 D(i)^(2e).
double DampingCoefficient(const RunState& s, std::int32_t i)
{
    // An exponent of 0 makes the power 1, even for a zero diagonal. Weight 2, diagonal 9 and
    // exponent 0.5 give 4 x 9 = 36.
    return s.PesiBase(i) * s.PesiBase(i) * std::pow(s.DiagonaleNormale(i), 2 * s.EsponentePesi);
}

/// Calls pair(p, q, horizontal) for every horizontal pair (p, q = p + rows) of a grid of
/// rows x columns blocks, block column by block column, then for every vertical pair
/// (p, q = p + 1).
template <class Pair> void ForEachPair(std::int32_t rows, std::int32_t columns, Pair pair)
{
    for (std::int32_t c = 1; c <= columns - 1; ++c)
    {
        for (std::int32_t r = 1; r <= rows; ++r)
        {
            const std::int32_t p = (c - 1) * rows + r;
            pair(p, p + rows, true);
        }
    }
    for (std::int32_t c = 1; c <= columns; ++c)
    {
        // Stopping one row short keeps p + 1 in the same column: with 3 rows, block 3 ends one
        // column and block 4 starts the next, so they form no pair.
        for (std::int32_t r = 1; r <= rows - 1; ++r)
        {
            const std::int32_t p = (c - 1) * rows + r;
            pair(p, p + 1, false);
        }
    }
}

} // namespace

void RisolviEquazioniNormali(RunState& s, const Array1<double>& m)
{
    const std::int32_t n = s.NumParametri;
    SquareMatrix& A = s.Normale;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        // Assigned rather than added to, so that what an earlier call left on the diagonal
        // vanishes; the regularisation below then adds to a fresh value.
        A(i, i) = s.DiagonaleNormale(i) + s.Smorzamento;
        for (std::int32_t j = 1; j < i; ++j)
        {
            A(i, j) = A(j, i);
        }
    }

    AddRegularisation(s, m);

    if (s.Full == 0)
    {
        s.Soluzione.Fill(0.0);
        RisolviIterativo(A, n, s.Soluzione, s.TerminiNotiRegolarizzati, s.PlainLoop);
    }
    else
    {
        FattorizzaCholesky(A, n);
        // The triangular solves work in place, so the right-hand side goes in first. Copying after
        // the factorisation means a rejected pivot leaves `Soluzione` as it was.
        std::copy(s.TerminiNotiRegolarizzati.begin(), s.TerminiNotiRegolarizzati.end(),
                  s.Soluzione.begin());
        RisolviCholesky(A, s.Soluzione, n);
    }
}

void AddRegularisation(RunState& s, const Array1<double>& m)
{
    if (s.TipoRugosita == 1)
    {
        AggiungiSmorzamento(s);
        TerminiNoti(s, m);
    }
    else
    {
        AggiungiRugosita(s);
        TerminiNotiRugosita(s, m);
    }
}

void LogVettore(const Array1<double>& a, Array1<double>& b, std::int32_t n)
{
    for (std::int32_t i = 1; i <= n; ++i)
    {
        b(i) = std::log(a(i));
    }
}

void AggiungiSmorzamento(RunState& s)
{
    for (std::int32_t i = 1; i <= s.NumParametri; ++i)
    {
        s.Normale(i, i) += s.Alfa * DampingCoefficient(s, i);
    }
}

void TerminiNoti(RunState& s, const Array1<double>& m)
{
    for (std::int32_t i = 1; i <= s.NumParametri; ++i)
    {
        // The matrix diagonal gains the same coefficient, so the penalty acts on m + x, the model
        // after the step, and not on x alone.
        s.TerminiNotiRegolarizzati(i) = s.Gradiente(i) - s.Alfa * DampingCoefficient(s, i) * m(i);
    }
}

void AggiungiRugosita(RunState& s)
{
    SquareMatrix& A = s.Normale;
    ForEachPair(s.RigheParametri, s.ColonneParametri,
                [&](std::int32_t p, std::int32_t q, bool horizontal)
                {
                    const double weight = horizontal ? s.PesiOrizzontali(p) : s.PesiVerticali(p);
                    // With `Alfa` 0.5 and weight 2, b is 2. As q exceeds p, A(q, p) lies in the
                    // working triangle and the reference entry A(p, q) is left unchanged.
                    const double b = s.Alfa * (weight * weight);
                    A(p, p) += b;
                    A(q, q) += b;
                    A(q, p) -= b;
                });
}

void TerminiNotiRugosita(RunState& s, const Array1<double>& m)
{
    std::copy(s.Gradiente.begin(), s.Gradiente.end(), s.TerminiNotiRegolarizzati.begin());
    DifferenzePesate(m, s.DifferenzeOrizzontali, s.DifferenzeVerticali, s.RigheParametri,
                     s.ColonneParametri, s.PesiOrizzontali, s.PesiVerticali);
    Array1<double>& rhs = s.TerminiNotiRegolarizzati;
    ForEachPair(s.RigheParametri, s.ColonneParametri,
                [&](std::int32_t p, std::int32_t q, bool horizontal)
                {
                    // The difference already carries the weight once, so t is `Alfa` w^2 (m(p) -
                    // m(q)), matching the matrix term. `Alfa` 0.5, weight 2 and values 3 and 1
                    // give 0.5 x 2 x 4 = 4.
                    const double t =
                        horizontal ? s.Alfa * s.PesiOrizzontali(p) * s.DifferenzeOrizzontali(p)
                                   : s.Alfa * s.PesiVerticali(p) * s.DifferenzeVerticali(p);
                    rhs(p) -= t;
                    rhs(q) += t;
                });
}

void DifferenzePesate(const Array1<double>& m, Array1<double>& h, Array1<double>& v,
                      std::int32_t rows, std::int32_t columns, const Array1<double>& wH,
                      const Array1<double>& wV)
{
    ForEachPair(rows, columns,
                [&](std::int32_t p, std::int32_t q, bool horizontal)
                {
                    if (horizontal)
                    {
                        h(p) = (m(p) - m(q)) * wH(p);
                    }
                    else
                    {
                        v(p) = (m(p) - m(q)) * wV(p);
                    }
                });
}

double NormaModello(RunState& s, const Array1<double>& m)
{
    double out = 0;
    if (s.TipoRugosita == 2)
    {
        DifferenzePesate(m, s.DifferenzeOrizzontali, s.DifferenzeVerticali, s.RigheParametri,
                         s.ColonneParametri, s.PesiOrizzontali, s.PesiVerticali);
        // The sum includes the last column's horizontal and the last row's vertical entries, which
        // DifferenzePesate does not write; they must hold 0 for the norm to count pairs alone.
        for (std::int32_t p = 1; p <= s.NumParametri; ++p)
        {
            out += s.DifferenzeOrizzontali(p) * s.DifferenzeOrizzontali(p) +
                   s.DifferenzeVerticali(p) * s.DifferenzeVerticali(p);
        }
    }
    else
    {
        for (std::int32_t p = 1; p <= s.NumParametri; ++p)
        {
            const double t = std::pow(s.DiagonaleNormale(p), s.EsponentePesi) * m(p);
            out += t * t;
        }
    }
    return s.Alfa * out;
}

void SmoothnessWeights(RunState& s)
{
    const Array1<double>& D = s.DiagonaleNormale;
    const double e = s.EsponentePesi;
    ForEachPair(s.RigheParametri, s.ColonneParametri,
                [&](std::int32_t k, std::int32_t neighbour, bool horizontal)
                {
                    // `PesiBase` comes from the lower-numbered block of the pair only. Diagonals 6
                    // and 12, exponent 0.5 and base weight 1 give the square root of 9, 3.
                    const double weight = std::pow((D(neighbour) + D(k)) / 2, e) * s.PesiBase(k);
                    (horizontal ? s.PesiOrizzontali : s.PesiVerticali)(k) = weight;
                });
}

void SmoothnessWeightsIfAsked(RunState& s)
{
    if (s.EsponentePesi > 0 && s.TipoRugosita == 2)
    {
        SmoothnessWeights(s);
    }
}

// The negated comparison also catches NaN, for which `pivot > 0` is false; the finite check is
// there for positive infinity.
void CheckNormalPivot(std::int32_t i, double pivot)
{
    // Its square root would carry NaN into the solution and the model.
    if (!(pivot > 0) || !std::isfinite(pivot))
    {
        Raise(ErrorKind::InvalidArgument, "normal equations: pivot " + PlainText(pivot) +
                                              " of block " + std::to_string(i) +
                                              " is not positive: matrix not positive "
                                              "definite");
    }
}

void FattorizzaCholesky(SquareMatrix& A, std::int32_t n)
{
    // Row i needs only the finished rows above it, hence the order. Diagonals 4 and 5 with 2 below
    // the diagonal become 2, then 2 / 2 = 1, then the root of 5 - 1, 2.
    for (std::int32_t i = 1; i <= n; ++i)
    {
        double* Ai = A.Row(i); // entry (i, k) at Ai[k - 1]
        for (std::int32_t j = 1; j <= i - 1; ++j)
        {
            const double* Aj = A.Row(j);
            double sum = 0;
            for (std::int32_t k = 0; k < j - 1; ++k)
            {
                sum += Ai[k] * Aj[k];
            }
            Ai[j - 1] = (Ai[j - 1] - sum) / Aj[j - 1];
        }
        double sum = 0;
        for (std::int32_t k = 0; k < i - 1; ++k)
        {
            sum += Ai[k] * Ai[k];
        }
        const double pivot = Ai[i - 1] - sum;
        // When this raises, the rows before i already hold the factor, so the working triangle
        // must be rebuilt before another attempt.
        CheckNormalPivot(i, pivot);
        Ai[i - 1] = std::sqrt(pivot);
    }
}

void RisolviCholesky(const SquareMatrix& A, Array1<double>& x, std::int32_t n)
{
    double* v = x.Data(); // entry i at v[i - 1]
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const double* Ai = A.Row(i);
        double sum = 0;
        for (std::int32_t j = 0; j < i - 1; ++j)
        {
            sum += Ai[j] * v[j];
        }
        v[i - 1] = (v[i - 1] - sum) / Ai[i - 1];
    }
    // The second pass solves with L', reading column i of the factor downwards because the entries
    // above the diagonal still belong to the matrix.
    for (std::int32_t i = n; i >= 1; --i)
    {
        double sum = 0;
        for (std::int32_t j = i + 1; j <= n; ++j)
        {
            sum += A(j, i) * v[j - 1];
        }
        v[i - 1] = (v[i - 1] - sum) / A(i, i);
    }
}

} // namespace resivo
