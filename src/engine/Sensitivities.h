#pragma once

#include "engine/RunState.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace resivo
{

/// Sums of the cell coupling over the data at one wavenumber: for the cell in `NodiElemento`
/// and `KElemento` and every datum j, C(j) = the sum over the corner pairs (o, n) of
/// `KElemento`(o, n) (P(A, o) - P(B, o)) (P(M, n) - P(N, n)), with P = `Potenziali` and A, B,
/// M, N the datum's electrodes. Holds the rows of `Potenziali` of each datum's electrodes, so
/// the run state's `Potenziali` must stay in place while it is used.
class CellCoupling
{
public:
    explicit CellCoupling(const RunState& s);

    /// out[j - 1] += (`KElemento`(o, n) w factor) (P(A, o) - P(B, o)) (P(M, n) - P(N, n)),
    /// term by term over the corner pairs (o, n) and for j = 1 .. `NumDati` within each term.
    void Add(const RunState& s, double w, double factor, double* out);

private:
    std::vector<const double*> rowA_;
    std::vector<const double*> rowB_;
    std::vector<const double*> rowM_;
    std::vector<const double*> rowN_;
    std::vector<double> current_;   ///< per corner: P(A, corner) - P(B, corner) of every datum
    std::vector<double> potential_; ///< per corner: P(M, corner) - P(N, corner) of every datum
};

/// Sizes the work arrays of an inversion from `NumDati` and `NumParametri`: `Jacobiano`,
/// `Normale`, `DiagonaleNormale`, `Gradiente`, `PesiOriginali`, `Soluzione`,
/// `SoluzioneSalvata`, `LogParametri`, the two difference vectors,
/// `TerminiNotiRegolarizzati` and, per cell, `Caricabilita`. Every value becomes 0.
void AllocateInversionArrays(RunState& s);

/// AllocateInversionArrays but for the first use of the pages of `Jacobiano` and `Normale`,
/// which are zero all the same: the caller makes it.
void SizeInversionArrays(RunState& s);

/// Adds the contribution of one wavenumber (k, quadrature weight w, index 1 .. 10) to
/// `Jacobiano`, from the `Potenziali` of that wavenumber; index 1 clears it first. Over the ten
/// wavenumbers `Jacobiano`(j, p) becomes the derivative of the response of datum j with respect
/// to ln `Parametri`(p), summed over the cells of block p.
void SensibilitaRho(RunState& s, double k, double w, int index);

/// Weighted squared misfit of n data: the sum of w(j) (d(j) - F(j))^2, j = 1 .. n.
double ErroreQuadratico(std::int32_t n, const Array1<double>& d, const Array1<double>& F,
                        const Array1<double>& w);

/// From `Jacobiano` and the data d, model values F and weights w: `Normale` = J'WJ in both
/// triangles, `DiagonaleNormale` its diagonal and `Gradiente` = J'W(d - F).
/// The weighted residuals (d(j) - F(j)) w(j) of the data, 0-based.
std::vector<double> WeightedResiduals(const RunState& s, const Array1<double>& d,
                                      const Array1<double>& F, const Array1<double>& w);

/// The gradient of block p: its Jacobian column times the weighted residuals r, summed over
/// the data in their order.
double BlockGradient(const RunState& s, const std::vector<double>& r, std::int32_t p);

/// Entry (i, j) of J'WJ as MatriceNormale sums it: the terms (J(k, i) J(k, j)) W[k] over the
/// data k = 0 .. count - 1 of two columns, in their order.
double WeightedColumnProduct(const double* Ji, const double* Jj, const double* W,
                             std::size_t count);

void MatriceNormale(RunState& s, const Array1<double>& d, const Array1<double>& F,
                    const Array1<double>& w);

/// One pass of reweighting towards a sum of absolute normalised residuals: rewrites the
/// weights w of n data in place, each capped by its starting weight w0, and sets `concluded`
/// to 1 when the pass has converged (otherwise leaves it). When every normalised residual is
/// exactly 0 the weights stay as they are and `concluded` becomes 1.
void Ripesatura(std::int32_t n, const Array1<double>& d, const Array1<double>& F, Array1<double>& w,
                const Array1<double>& w0, double& concluded);

/// The start of the misfit work of resistivity iteration niter: `Ripesatura`
/// `PassiRipesatura` times on `Dati`, `RispostaCalcolata` and `Pesi` when niter is past
/// `InizioRipesatura` and the reweighting has not concluded; then `MisfitCorrente`, the
/// misfit of `RispostaModello`, and the target `MisfitObiettivo`: `MisfitCorrente` /
/// `FattoreRiduzione`, but not below `NumDati`. `eachPass`, when given, is called before
/// every pass.
void ReweightAndTarget(RunState& s, std::int16_t niter, const std::function<void()>& eachPass = {});

} // namespace resivo
