#pragma once

#include "common/BoundedArray.h"
#include "engine/SquareMatrix.h"

#include <cstdint>
#include <functional>

namespace resivo
{

/// Solves S x = b by conjugate gradients preconditioned with the diagonal, where S(i, j) =
/// A(max(i, j), min(i, j)) is the symmetric matrix of the working part of A (the strict upper
/// triangle is not read). x (entries 1 .. n) holds the start and receives the solution. Stops
/// when the root-mean-square residual falls below 1/50 of the first step's, when it is exactly
/// 0, or after 600 steps. With `stopWhenGrowing` it also stops at the first step whose
/// residual grows (keeping that step): the residual of conjugate gradients need not fall at
/// every step, so that rule ends most solutions of an ill-conditioned system after a few
/// steps, far from the solution, whatever its regularisation. Returns the number of steps made.
int RisolviIterativo(const SquareMatrix& A, std::int32_t n, Array1<double>& x,
                     const Array1<double>& b, bool stopWhenGrowing = false);

/// q := S p (entries 1 .. n), S the symmetric matrix of a working part.
using WorkingProduct = std::function<void(const Array1<double>& p, Array1<double>& q)>;

/// RisolviIterativo with the products S p made by `product`, which must give exactly the
/// values of the working part's product for the results to be those of RisolviIterativo.
int ConjugateGradients(const SquareMatrix& A, std::int32_t n, Array1<double>& x,
                       const Array1<double>& b, const WorkingProduct& product,
                       bool stopWhenGrowing = false);

} // namespace resivo
