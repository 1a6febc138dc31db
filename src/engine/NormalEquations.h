#pragma once

#include "engine/RunState.h"

#include <cstdint>

namespace resivo
{

/// Solves (J'WJ + `Smorzamento` I + `Alfa` R) x = J'W(d - F) - `Alfa` R m into `Soluzione`,
/// with R the damping form (`TipoRugosita` 1) or the weighted first differences of the block
/// grid (any other kind). The working part of `Normale` is rebuilt from its reference triangle
/// and `DiagonaleNormale` first, so calls of one iteration do not disturb each other. With
/// `Full` the system is factorised directly (a pivot that is not positive raises the
/// invalid-argument error and leaves no solution); otherwise conjugate gradients from 0.
void RisolviEquazioniNormali(RunState& s, const Array1<double>& m);

/// The regularisation of the matrix term and the right-hand side about m: the damping form
/// with `TipoRugosita` 1, the smoothness form with any other kind.
void AddRegularisation(RunState& s, const Array1<double>& m);

/// b(i) = ln a(i) for i = 1 .. n.
void LogVettore(const Array1<double>& a, Array1<double>& b, std::int32_t n);

/// Damping form of the matrix term: `Normale`(i, i) += `Alfa` `PesiBase`(i)^2 D(i)^(2e).
void AggiungiSmorzamento(RunState& s);

/// Damping form of the right-hand side: `Gradiente`(i) - `Alfa` `PesiBase`(i)^2 D(i)^(2e) m(i).
void TerminiNoti(RunState& s, const Array1<double>& m);

/// Smoothness form of the matrix term: every horizontal pair (p, p + `RigheParametri`) and
/// vertical pair (p, p + 1) adds `Alfa` w^2 to both diagonals and subtracts it from the pair's
/// entry of the working part.
void AggiungiRugosita(RunState& s);

/// Smoothness form of the right-hand side: `Gradiente` minus `Alfa` R m.
void TerminiNotiRugosita(RunState& s, const Array1<double>& m);

/// Weighted first differences of m on a grid of `rows` x `columns` blocks (block p =
/// (column - 1) x rows + row): h(p) = (m(p) - m(p + rows)) wH(p) for every horizontal pair,
/// v(p) = (m(p) - m(p + 1)) wV(p) for every vertical pair. Other entries are not written.
void DifferenzePesate(const Array1<double>& m, Array1<double>& h, Array1<double>& v,
                      std::int32_t rows, std::int32_t columns, const Array1<double>& wH,
                      const Array1<double>& wV);

/// `Alfa` times the model norm of m: the sum of the squared weighted differences with
/// `TipoRugosita` 2, else the sum of (D(p)^e m(p))^2 (no `PesiBase` here).
double NormaModello(RunState& s, const Array1<double>& m);

/// Power weights of the smoothness pairs from D = `DiagonaleNormale` and e = `EsponentePesi`:
/// `PesiOrizzontali`(k) = ((D(k + R) + D(k)) / 2)^e `PesiBase`(k) and `PesiVerticali`(k) =
/// ((D(k + 1) + D(k)) / 2)^e `PesiBase`(k); weights of no pair keep their value.
void SmoothnessWeights(RunState& s);

/// SmoothnessWeights when the run asks for them: `EsponentePesi` above 0 with the smoothness
/// form (`TipoRugosita` 2).
void SmoothnessWeightsIfAsked(RunState& s);

/// Cholesky factorisation A = L L' in place on the working part (first index not smaller than
/// the second) of the n x n matrix A. A pivot that is not a positive finite number raises the
/// invalid-argument error "... matrix not positive definite" before its square root is taken.
void FattorizzaCholesky(SquareMatrix& A, std::int32_t n);

/// Raises the invalid-argument error "... matrix not positive definite" naming block i when
/// `pivot` (before its square root) is not a positive finite number.
void CheckNormalPivot(std::int32_t i, double pivot);

/// Solves L L' x = x in place with the factor left by FattorizzaCholesky.
void RisolviCholesky(const SquareMatrix& A, Array1<double>& x, std::int32_t n);

} // namespace resivo
