#include "engine/Sensitivities.h"

#include "engine/Forward.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace resivo
{

void AllocateInversionArrays(RunState& s)
{
    const std::int32_t n = s.NumDati;
    const std::int32_t p = s.NumParametri;
    s.Jacobiano.Redim(n, p);
    s.Normale.Redim(p);
    s.DiagonaleNormale.Redim(1, p);
    s.Gradiente.Redim(1, p);
    s.PesiOriginali.Redim(1, n);
    s.Soluzione.Redim(1, p);
    s.SoluzioneSalvata.Redim(1, p);
    s.LogParametri.Redim(1, p);
    s.DifferenzeOrizzontali.Redim(1, p);
    s.DifferenzeVerticali.Redim(1, p);
    s.TerminiNotiRegolarizzati.Redim(1, p);
}

void SensibilitaRho(RunState& s, double k, double w, int index)
{
    const std::int32_t n = s.NumDati;
    const std::size_t count = static_cast<std::size_t>(n);
    const std::size_t nodes = static_cast<std::size_t>(s.NumNodi);
    // Row of each datum's electrodes in `Potenziali` (electrode by node, contiguous).
    const double* P = s.Potenziali.Data();
    std::vector<const double*> rowA(count);
    std::vector<const double*> rowB(count);
    std::vector<const double*> rowM(count);
    std::vector<const double*> rowN(count);
    for (std::int32_t j = 1; j <= n; ++j)
    {
        const auto row = [&](std::int16_t electrode)
        { return P + static_cast<std::size_t>(electrode - 1) * nodes; };
        const std::size_t i = static_cast<std::size_t>(j - 1);
        rowA[i] = row(s.ElettrodoA(j));
        rowB[i] = row(s.ElettrodoB(j));
        rowM[i] = row(s.ElettrodoM(j));
        rowN[i] = row(s.ElettrodoN(j));
    }

    // Per corner of the cell being added: the potential differences of every datum's current
    // pair (A - B) and potential pair (M - N) at that corner.
    std::vector<double> current(4 * count);
    std::vector<double> potential(4 * count);

    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        double* J = s.Jacobiano.Column(p); // datum j at J[j - 1]
        if (index == 1)
        {
            std::fill(J, J + count, 0.0);
        }
        for (std::int32_t row = s.PrimaRigaBlocco(p); row <= s.UltimaRigaBlocco(p); ++row)
        {
            for (std::int32_t column = s.PrimaColonnaBlocco(p); column <= s.UltimaColonnaBlocco(p);
                 ++column)
            {
                MatriceElemento(s, CellNumber(s, row, column), k);
                for (int o = 0; o < 4; ++o)
                {
                    const std::size_t node = static_cast<std::size_t>(s.NodiElemento(o + 1) - 1);
                    double* a = current.data() + o * count;
                    double* m = potential.data() + o * count;
                    for (std::size_t j = 0; j < count; ++j)
                    {
                        a[j] = rowA[j][node] - rowB[j][node];
                        m[j] = rowM[j][node] - rowN[j][node];
                    }
                }
                for (int o = 0; o < 4; ++o)
                {
                    const double* a = current.data() + o * count;
                    for (int c = 0; c < 4; ++c)
                    {
                        const double* m = potential.data() + c * count;
                        const double kw = s.KElemento(o + 1, c + 1) * w;
                        for (std::size_t j = 0; j < count; ++j)
                        {
                            J[j] -= kw * a[j] * m[j];
                        }
                    }
                }
            }
        }
    }
}

double ErroreQuadratico(std::int32_t n, const Array1<double>& d, const Array1<double>& F,
                        const Array1<double>& w)
{
    double out = 0;
    for (std::int32_t j = 1; j <= n; ++j)
    {
        const double r = d(j) - F(j);
        out += w(j) * r * r;
    }
    return out;
}

void MatriceNormale(RunState& s, const Array1<double>& d, const Array1<double>& F,
                    const Array1<double>& w)
{
    const std::int32_t n = s.NumDati;
    const std::size_t count = static_cast<std::size_t>(n);
    const double* W = w.Data();
    for (std::int32_t i = 1; i <= s.NumParametri; ++i)
    {
        const double* Ji = s.Jacobiano.Column(i);
        for (std::int32_t j = 1; j <= i; ++j)
        {
            const double* Jj = s.Jacobiano.Column(j);
            double sum = 0;
            for (std::size_t k = 0; k < count; ++k)
            {
                sum += Ji[k] * Jj[k] * W[k];
            }
            s.Normale(i, j) = sum;
            s.Normale(j, i) = sum;
            if (i == j)
            {
                s.DiagonaleNormale(i) = sum;
            }
        }
    }

    // Each block's gradient is summed over the data in their order.
    std::vector<double> r(count);
    for (std::int32_t j = 1; j <= n; ++j)
    {
        r[static_cast<std::size_t>(j - 1)] = (d(j) - F(j)) * w(j);
    }
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        const double* J = s.Jacobiano.Column(p);
        double g = 0;
        for (std::size_t k = 0; k < count; ++k)
        {
            g += r[k] * J[k];
        }
        s.Gradiente(p) = g;
    }
}

void Ripesatura(std::int32_t n, const Array1<double>& d, const Array1<double>& F, Array1<double>& w,
                const Array1<double>& w0, double& concluded)
{
    // Data fitted exactly: the rescaling below would be 0 and take every weight, the normal
    // matrix and the model with it.
    double total = 0;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        total += std::sqrt(w(i)) * std::abs(d(i) - F(i));
    }
    if (total == 0)
    {
        concluded = 1.0;
        return;
    }

    double s1 = 0;
    double s2 = 0;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const double e = std::sqrt(w(i)) * std::abs(d(i) - F(i));
        s1 += e;
        w(i) = w(i) / (e + 1e-20);
        s2 += std::sqrt(w(i)) * std::abs(d(i) - F(i));
    }
    // Keeps the sum of the absolute normalised residuals unchanged.
    const double ratio = s1 / (s2 + 1e-20);
    const double a = ratio * ratio;
    if (!(a > 1))
    {
        concluded = 1.0;
    }
    for (std::int32_t i = 1; i <= n; ++i)
    {
        w(i) = a * w(i);
        if (w(i) > w0(i))
        {
            w(i) = w0(i);
        }
    }
}

} // namespace resivo
