/*
 * Builds the linear system of an inversion step from the forward calculation's potentials. For
 * each wavenumber the Jacobian gains the coupling of every cell in every block; once it is
 * complete, its weighted products give the normal matrix and the gradient. Between these, the data
 * weights can be loosened for badly fitted data, and the misfit target for the step is set from
 * the weights that result. All of it works on arrays in the shared run state, which must be sized
 * before use.
 */
#include "engine/Sensitivities.h"

#include "engine/Forward.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

namespace resivo
{

void AllocateInversionArrays(RunState& s)
{
    SizeInversionArrays(s);
    // Every page of the two matrices in use from the start.
    std::fill(s.Jacobiano.begin(), s.Jacobiano.end(), 0.0);
    // An empty matrix has no row 1 to point at. The fill also relies on the rows lying one after
    // another in memory.
    if (s.Normale.Size() > 0)
    {
        std::fill(s.Normale.Row(1), s.Normale.Row(1) + s.Normale.Size() * s.Normale.Size(), 0.0);
    }
}

// The counts of data, parameters and cells must be final before this call, since no array here
// follows a later change. Chargeability is held per cell, unlike the other model vectors, which
// are held per block.
void SizeInversionArrays(RunState& s)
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
    s.Caricabilita.Redim(1, s.NumCelle);
}

// Stores pointers into the potential table, not copies: refilled potentials are seen by later
// calls of Add, but resizing the table leaves the pointers dangling.
CellCoupling::CellCoupling(const RunState& s)
{
    const std::size_t count = static_cast<std::size_t>(s.NumDati);
    const std::size_t nodes = static_cast<std::size_t>(s.NumNodi);
    // Row of each datum's electrodes in `Potenziali` (electrode by node, contiguous).
    const double* P = s.Potenziali.Data();
    // Electrodes count from 1, so with 500 nodes electrode 3 starts at offset 1000.
    const auto row = [&](std::int16_t electrode)
    { return P + static_cast<std::size_t>(electrode - 1) * nodes; };
    rowA_.resize(count);
    rowB_.resize(count);
    rowM_.resize(count);
    rowN_.resize(count);
    for (std::int32_t j = 1; j <= s.NumDati; ++j)
    {
        const std::size_t i = static_cast<std::size_t>(j - 1);
        rowA_[i] = row(s.ElettrodoA(j));
        rowB_[i] = row(s.ElettrodoB(j));
        rowM_[i] = row(s.ElettrodoM(j));
        rowN_[i] = row(s.ElettrodoN(j));
    }
    // One run of `count` values for each of the four corners of a cell.
    current_.resize(4 * count);
    potential_.resize(4 * count);
}

// Adds to `out` without clearing it, and reads the corner nodes and element matrix as they stand
// in the run state, so those of the wanted cell must be formed first.
void CellCoupling::Add(const RunState& s, double w, double factor, double* out)
{
    const std::size_t count = rowA_.size();
    // The differences are gathered once per corner because each serves four of the sixteen corner
    // pairs below. They also turn scattered node reads into contiguous arrays.
    for (int o = 0; o < 4; ++o)
    {
        const std::size_t node = static_cast<std::size_t>(s.NodiElemento(o + 1) - 1);
        double* a = current_.data() + o * count;
        double* m = potential_.data() + o * count;
        for (std::size_t j = 0; j < count; ++j)
        {
            a[j] = rowA_[j][node] - rowB_[j][node];
            m[j] = rowM_[j][node] - rowN_[j][node];
        }
    }
    for (int o = 0; o < 4; ++o)
    {
        const double* a = current_.data() + o * count;
        for (int n = 0; n < 4; ++n)
        {
            const double* m = potential_.data() + n * count;
            // An entry of 0.5 with w = 0.2 and factor -1 gives f = -0.1; differences of 3 and 2
            // then add -0.6 to the datum.
            const double f = s.KElemento(o + 1, n + 1) * w * factor;
            for (std::size_t j = 0; j < count; ++j)
            {
                out[j] += f * a[j] * m[j];
            }
        }
    }
}

// Called once per wavenumber, while the potential table holds the solution for `k`. The calls sum
// up in the Jacobian, so the one with `index` 1 must come first. Blocks share the single element
// matrix in the run state and cannot be processed in parallel on it.
void SensibilitaRho(RunState& s, double k, double w, int index)
{
    const std::size_t count = static_cast<std::size_t>(s.NumDati);
    CellCoupling coupling(s);
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        double* J = s.Jacobiano.Column(p); // datum j at J[j - 1]
        if (index == 1)
        {
            std::fill(J, J + count, 0.0);
        }
        // The derivative is minus the coupling: the factor -1 negates each term exactly.
        ForEachCellOfBlock(s, p,
                           [&](std::int32_t cell)
                           {
                               MatriceElemento(s, cell, k);
                               coupling.Add(s, w, -1.0, J);
                           });
    }
}

// A plain sum, not divided by the number of data: residuals 2 and -1 with weights 0.25 and 4 give
// 1 + 4 = 5.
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
    const std::size_t count = static_cast<std::size_t>(s.NumDati);
    const double* W = w.Data();
    for (std::int32_t i = 1; i <= s.NumParametri; ++i)
    {
        const double* Ji = s.Jacobiano.Column(i);
        // The matrix is symmetric, so half the products suffice: three blocks need 6 instead of 9.
        // Both triangles are written, and the diagonal is also kept apart in its own array.
        for (std::int32_t j = 1; j <= i; ++j)
        {
            const double sum = WeightedColumnProduct(Ji, s.Jacobiano.Column(j), W, count);
            s.Normale(i, j) = sum;
            s.Normale(j, i) = sum;
            if (i == j)
            {
                s.DiagonaleNormale(i) = sum;
            }
        }
    }

    // The weighted residuals do not depend on the block, so they are formed once for all
    // gradients.
    const std::vector<double> r = WeightedResiduals(s, d, F, w);
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        s.Gradiente(p) = BlockGradient(s, r, p);
    }
}

double WeightedColumnProduct(const double* Ji, const double* Jj, const double* W, std::size_t count)
{
    double sum = 0;
    for (std::size_t k = 0; k < count; ++k)
    {
        sum += Ji[k] * Jj[k] * W[k];
    }
    return sum;
}

// Shifts the data to start at index 0, matching the Jacobian columns that BlockGradient multiplies
// them with.
std::vector<double> WeightedResiduals(const RunState& s, const Array1<double>& d,
                                      const Array1<double>& F, const Array1<double>& w)
{
    std::vector<double> r(static_cast<std::size_t>(s.NumDati));
    for (std::int32_t j = 1; j <= s.NumDati; ++j)
    {
        r[static_cast<std::size_t>(j - 1)] = (d(j) - F(j)) * w(j);
    }
    return r;
}

double BlockGradient(const RunState& s, const std::vector<double>& r, std::int32_t p)
{
    const double* J = s.Jacobiano.Column(p);
    double g = 0;
    for (std::size_t k = 0; k < r.size(); ++k)
    {
        g += r[k] * J[k];
    }
    return g;
}

// Divides each weight by its normalised residual e, which moves the fit from squared towards
// absolute residuals, then rescales and caps. With weights and caps of 1 and residuals 4 and 1,
// the weights become 0.25 and 1, s1 = 5, s2 = 3 and a = 25/9; scaling gives 0.69 and 2.78, and the
// cap leaves 0.69 and 1.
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
        // The small term avoids a division by zero for a datum fitted exactly. s1 uses the old
        // weight and s2 the new one, so this line must stay between them.
        w(i) = w(i) / (e + 1e-20);
        s2 += std::sqrt(w(i)) * std::abs(d(i) - F(i));
    }
    // Keeps the sum of the absolute normalised residuals unchanged.
    const double ratio = s1 / (s2 + 1e-20);
    const double a = ratio * ratio;
    // `concluded` is only ever set here, never cleared. The negated test also ends the reweighting
    // when the ratio is not a number.
    if (!(a > 1))
    {
        concluded = 1.0;
    }
    for (std::int32_t i = 1; i <= n; ++i)
    {
        w(i) = a * w(i);
        // No datum may count for more than its original weight, so after this cap the sum of
        // residuals can fall below s1.
        if (w(i) > w0(i))
        {
            w(i) = w0(i);
        }
    }
}

// Reweighting comes first so that the misfit and its target are measured with the new weights. The
// conclusion flag is tested only on entry: passes left in the loop still run after one of them
// sets it.
void ReweightAndTarget(RunState& s, std::int16_t niter, const std::function<void()>& eachPass)
{
    if (niter > s.InizioRipesatura && s.RipesaturaConclusa != 1)
    {
        // The count comes from the file: a 16-bit counter would wrap after 32767.
        for (std::int32_t pass = 1; pass <= s.PassiRipesatura; ++pass)
        {
            if (eachPass)
            {
                eachPass();
            }
            Ripesatura(s.NumDati, s.Dati, s.RispostaCalcolata, s.Pesi, s.PesiOriginali,
                       s.RipesaturaConclusa);
        }
    }
    s.MisfitCorrente = ErroreQuadratico(s.NumDati, s.Dati, s.RispostaModello, s.Pesi);
    s.MisfitObiettivo = s.MisfitCorrente / s.FattoreRiduzione;
    // The target never drops below one unit per datum: a misfit of 900 with a reduction factor of
    // 3 gives 300, which 400 data raise to 400.
    if (s.MisfitObiettivo < s.NumDati)
    {
        s.MisfitObiettivo = s.NumDati;
    }
}

} // namespace resivo
