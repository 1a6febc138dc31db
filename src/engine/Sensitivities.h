#pragma once

#include "engine/RunState.h"

#include <cstdint>

namespace resivo
{

/// Sizes the work arrays of an inversion from `NumDati` and `NumParametri`: `Jacobiano`,
/// `Normale`, `DiagonaleNormale`, `Gradiente`, `PesiOriginali`, `Soluzione`,
/// `SoluzioneSalvata`, `LogParametri`, the two difference vectors and
/// `TerminiNotiRegolarizzati`. Every value becomes 0.
void AllocateInversionArrays(RunState& s);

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
void MatriceNormale(RunState& s, const Array1<double>& d, const Array1<double>& F,
                    const Array1<double>& w);

/// One pass of reweighting towards a sum of absolute normalised residuals: rewrites the
/// weights w of n data in place, each capped by its starting weight w0, and sets `concluded`
/// to 1 when the pass has converged (otherwise leaves it). When every normalised residual is
/// exactly 0 the weights stay as they are and `concluded` becomes 1.
void Ripesatura(std::int32_t n, const Array1<double>& d, const Array1<double>& F, Array1<double>& w,
                const Array1<double>& w0, double& concluded);

} // namespace resivo
