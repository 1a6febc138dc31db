/*
 * Estimates a value for one cell of a grid of points from the cells around it, and separately fits
 * a polynomial by least squares. The three interpolators share one path: the neighbours are
 * weighted by inverse distance into a sum and a weight total, then the quotient gets a random
 * term, in two of them after blending with a figure of the cell's level. The grid is only read and
 * the estimate returned, so storing it is left to the caller. The cell's own X and Z must be set
 * beforehand, since the distances start from them. The fit builds its normal equations and passes
 * them to the elimination solver.
 */
#include "pseudo/InterpolaCella.h"

#include "common/Error.h"
#include "common/Numeric.h"

#include <array>
#include <cmath>
#include <span>

namespace resivo
{

namespace
{

// Offset from a cell to a neighbour, column first and level second: {1, -1} is one column right
// and one level up.
struct Passo
{
    int Dc;
    int Dl;
};

// The neighbours of a cell in the order they are summed, by where the cell lies in the grid.
std::span<const Passo> Vicini(int j, int c, int livelli, int colonne)
{
    static constexpr std::array<Passo, 3> kAltoSinistra = {{{1, 0}, {1, 1}, {0, 1}}};
    static constexpr std::array<Passo, 5> kAlto = {{{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}}};
    static constexpr std::array<Passo, 3> kAltoDestra = {{{-1, 0}, {-1, 1}, {0, 1}}};
    static constexpr std::array<Passo, 5> kSinistra = {{{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}}};
    static constexpr std::array<Passo, 5> kDestra = {{{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}}};
    static constexpr std::array<Passo, 8> kInterno = {
        {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}}};
    static constexpr std::array<Passo, 3> kBassoSinistra = {{{1, 0}, {1, -1}, {0, -1}}};
    static constexpr std::array<Passo, 5> kBasso = {{{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}}};
    static constexpr std::array<Passo, 3> kBassoDestra = {{{-1, 0}, {-1, -1}, {0, -1}}};
    // The first level and first column are tested first, so a grid of a single level or column
    // takes those tables. The spans view static arrays and stay valid after the return.
    if (j == 1)
    {
        return c == 1 ? std::span<const Passo>(kAltoSinistra)
                      : (c < colonne ? std::span<const Passo>(kAlto) : kAltoDestra);
    }
    if (j < livelli)
    {
        return c == 1 ? std::span<const Passo>(kSinistra)
                      : (c == colonne ? std::span<const Passo>(kDestra) : kInterno);
    }
    return c == 1 ? std::span<const Passo>(kBassoSinistra)
                  : (c < colonne ? std::span<const Passo>(kBasso) : kBassoDestra);
}

enum class Stima
{
    Rho,
    Corrente,
    Caricabilita,
};

float Valore(const PuntoPseudo& p, Stima stima)
{
    switch (stima)
    {
    case Stima::Rho:
        return p.Rho;
    case Stima::Corrente:
        return p.I;
    default:
        return p.Caricabilita;
    }
}

// For the chargeability too, it is the neighbour's resistivity that decides whether it counts.
bool PassaVicino(const PuntoPseudo& p, Stima stima)
{
    // A resistivity within half a unit of 0 rounds to 0 and does not count.
    return p.X > 0.0f && (stima == Stima::Corrente || RoundHalfEven(p.Rho) != 0.0);
}

// Differs from the neighbour test: a resistivity of 0.3 is refused there but accepted here, and X
// is not looked at.
bool PassaScansione(const PuntoPseudo& p, Stima stima)
{
    return stima == Stima::Corrente ? p.I > 0.0f : p.Rho > 0.0f;
}

// Running totals of value/d and 1/d, whose quotient is the weighted mean: 100 at distance 1 and 40
// at distance 2 give S = 120, W = 1.5 and a mean of 80.
struct Somme
{
    float S = 0.0f;
    float W = 0.0f;

    void Aggiungi(const PuntoPseudo& cella, const PuntoPseudo& n, Stima stima)
    {
        const float d = DistanzaCelle(cella, n);
        S += Valore(n, stima) / d;
        W += 1.0f / d;
    }
};

Somme Pesi(const Array2<PuntoPseudo>& griglia, int j, int c, int livelli, int colonne, Stima stima)
{
    Somme somme;
    const PuntoPseudo& cella = griglia.At(j, c);
    for (const Passo passo : Vicini(j, c, livelli, colonne))
    {
        const int r = j + passo.Dl;
        const int k = c + passo.Dc;
        // A grid of one level or one column has fewer neighbours than its table row names.
        if (r < 1 || r > livelli || k < 1 || k > colonne)
        {
            continue;
        }
        const PuntoPseudo& n = griglia.At(r, k);
        if (PassaVicino(n, stima))
        {
            somme.Aggiungi(cella, n, stima);
        }
    }
    // Distances are always positive, so W stays 0 only when no neighbour counted; the wider search
    // runs just then.
    if (somme.W > 0.0f)
    {
        return somme;
    }
    // Walks from the cell in one direction to the grid's edge and adds only the first cell that
    // passes, so at most four cells contribute.
    const auto scansione = [&](int dr, int dc)
    {
        for (int r = j + dr, k = c + dc; r >= 1 && r <= livelli && k >= 1 && k <= colonne;
             r += dr, k += dc)
        {
            const PuntoPseudo& n = griglia.At(r, k);
            if (PassaScansione(n, stima))
            {
                somme.Aggiungi(cella, n, stima);
                return;
            }
        }
    };
    scansione(0, -1);
    scansione(0, 1);
    scansione(-1, 0);
    scansione(1, 0);
    return somme;
}

} // namespace

float DistanzaCelle(const PuntoPseudo& p, const PuntoPseudo& q)
{
    const double dz = static_cast<double>(p.Z) - q.Z;
    const double dx = static_cast<double>(p.X) - q.X;
    const auto d = static_cast<float>(std::sqrt(dz * dz + dx * dx));
    // Coincident points get 1000 instead of 0, which avoids a division by zero and leaves them a
    // weight of only 0.001.
    return d > 0.0f ? d : 1000.0f;
}

float InterpolaCellaIDW(const Array2<PuntoPseudo>& griglia, std::int16_t j, std::int16_t c,
                        std::int16_t livelli, std::int16_t colonne,
                        const Array1<DatiLivello>& tabella, UniformRandom& random)
{
    const Somme s = Pesi(griglia, j, c, livelli, colonne, Stima::Rho);
    const double m = tabella.At(j).RhoMediana;
    // Drawn before the branch, so a cell uses one random number with or without neighbours; moving
    // it would shift the numbers later cells receive.
    const double r = random.NextFraction();
    if (s.W > 0.0f)
    {
        // With a neighbour mean of 80, m = 100 and r = 0.5 this gives 72 + 10 - 2.5 = 79.5;
        // without neighbours the same draw gives 100 - 15 = 85.
        return ToSingle(0.9 * (s.S / s.W) + 0.1 * m + (r - 1.0) * 0.05 * m);
    }
    return ToSingle(m + (r - 1.0) * 0.3 * m);
}

float InterpolaCellaIDW2(const Array2<PuntoPseudo>& griglia, std::int16_t j, std::int16_t c,
                         std::int16_t livelli, std::int16_t colonne,
                         const Array1<DatiLivello>& tabella, UniformRandom& random)
{
    const Somme s = Pesi(griglia, j, c, livelli, colonne, Stima::Corrente);
    const double im = tabella.At(j).IMedia;
    const double r = random.NextFraction();
    if (s.W > 0.0f)
    {
        // Neighbours and level mean weigh equally here: 20 and 30 with r = 0.5 give 25 - 0.15 =
        // 24.85.
        return ToSingle((s.S / s.W + im) / 2.0 + (r - 1.0) * 0.01 * im);
    }
    return ToSingle(im + (r - 1.0) * 0.01 * im);
}

float InterpolaCellaIDW3(const Array2<PuntoPseudo>& griglia, std::int16_t j, std::int16_t c,
                         std::int16_t livelli, std::int16_t colonne,
                         const Array1<DatiLivello>& /*tabella*/, UniformRandom& random)
{
    const Somme s = Pesi(griglia, j, c, livelli, colonne, Stima::Caricabilita);
    if (!(s.W > 0.0f))
    {
        // Without usable neighbours the result is 0 and no random number is drawn, unlike in the
        // other two interpolators.
        return 0.0f;
    }
    const double media = s.S / s.W;
    return ToSingle(media + (random.NextFraction() - 1.0) * 0.05 * media);
}

// Gaussian elimination on copies of a row-by-row n x n matrix and its right side. Rows are not
// exchanged, so each pivot must be nonzero when its turn comes.
std::vector<double> RisolviSistema(const std::vector<double>& matrix,
                                   const std::vector<double>& rhs, int n)
{
    std::vector<double> m = matrix;
    std::vector<double> b = rhs;
    const auto at = [&m, n](int r, int c) -> double&
    { return m.at(static_cast<std::size_t>(r * n + c)); };
    for (int k = 0; k < n; ++k)
    {
        for (int i = k + 1; i < n; ++i)
        {
            const double f = CheckFinite(Divide(at(i, k), at(k, k)), "pivot ratio");
            for (int j = k; j < n; ++j)
            {
                at(i, j) -= f * at(k, j);
            }
            b.at(static_cast<std::size_t>(i)) -= f * b.at(static_cast<std::size_t>(k));
        }
    }
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    // Back substitution runs from the last unknown up, since each row needs the ones after it. For
    // 2x + y = 5 and x + 3y = 10 the second row has become 2.5y = 7.5, so y = 3 and then x = 1.
    for (int i = n - 1; i >= 0; --i)
    {
        double sum = b.at(static_cast<std::size_t>(i));
        for (int j = i + 1; j < n; ++j)
        {
            sum -= x[static_cast<std::size_t>(j)] * at(i, j);
        }
        x[static_cast<std::size_t>(i)] = CheckFinite(Divide(sum, at(i, i)), "coefficient");
    }
    return x;
}

// Returns degree + 1 coefficients, constant term first. Points (0, 1) and (1, 3) with degree 1
// give the matrix 2, 1, 1, 1 and right side 4, 3, hence 1 + 2x. At least degree + 1 distinct
// abscissas are needed, or the matrix is singular.
std::vector<double> CostruisciSistema(const std::vector<float>& x, const std::vector<float>& y,
                                      int degree)
{
    const int n = degree + 1;
    std::vector<double> matrix(static_cast<std::size_t>(n * n), 0.0);
    std::vector<double> rhs(static_cast<std::size_t>(n), 0.0);
    // Values beyond the shorter of the two lists are ignored.
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
    {
        std::vector<double> potenze(static_cast<std::size_t>(n), 1.0);
        for (int p = 1; p < n; ++p)
        {
            potenze[static_cast<std::size_t>(p)] = potenze[static_cast<std::size_t>(p - 1)] * x[i];
        }
        for (int r = 0; r < n; ++r)
        {
            rhs[static_cast<std::size_t>(r)] += y[i] * potenze[static_cast<std::size_t>(r)];
            for (int c = 0; c < n; ++c)
            {
                matrix[static_cast<std::size_t>(r * n + c)] +=
                    potenze[static_cast<std::size_t>(r)] * potenze[static_cast<std::size_t>(c)];
            }
        }
    }
    return RisolviSistema(matrix, rhs, n);
}

} // namespace resivo
