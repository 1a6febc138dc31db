#pragma once

#include "common/BoundedArray.h"
#include "common/UniformRandom.h"
#include "dataset/PuntoPseudo.h"

#include <cstdint>
#include <vector>

namespace resivo
{

/// The statistics of one level of the interpolated pseudosection's work grid. The values of
/// a level without measured cells stay -999 until a neighbouring level fills them.
struct DatiLivello
{
    /// Measured cells of the level whose Rho is above 0.
    std::int16_t NumPunti = 0;
    /// Aperture a in electrode steps, and order n.
    std::int16_t Apertura = 0;
    float Ordine = 0.0f;
    /// Geometric factor of the level.
    float K = 0.0f;
    /// Pseudo-depth [m].
    float Profondita = 0.0f;
    float RhoMedia = 0.0f;
    float RhoMediana = 0.0f;
    float RhoDevStd = 0.0f;
    float RhoMin = 0.0f;
    float RhoMax = 0.0f;
    /// Mean current and potential of the measured cells.
    float IMedia = 0.0f;
    float VMedia = 0.0f;
};

/// Distance between two cells in X and Z [m]; 1000 when they coincide, so that a coincident
/// neighbour weighs 1/1000.
float DistanzaCelle(const PuntoPseudo& p, const PuntoPseudo& q);

/// Estimates of the empty cell (j, c) of `griglia` (levels 1..`livelli`, columns 1..`colonne`)
/// by inverse distance over its neighbours inside the grid, or, when none qualifies, over the
/// first qualifying cell along its row and column in each direction. `tabella` is indexed by
/// level. Apparent resistivity, blended with the level's RhoMediana; one draw.
float InterpolaCellaIDW(const Array2<PuntoPseudo>& griglia, std::int16_t j, std::int16_t c,
                        std::int16_t livelli, std::int16_t colonne,
                        const Array1<DatiLivello>& tabella, UniformRandom& random);
/// Current, blended with the level's IMedia (empty neighbours count with current 0); one draw.
float InterpolaCellaIDW2(const Array2<PuntoPseudo>& griglia, std::int16_t j, std::int16_t c,
                         std::int16_t livelli, std::int16_t colonne,
                         const Array1<DatiLivello>& tabella, UniformRandom& random);
/// Chargeability; 0 without a draw when no cell qualifies, else one draw.
float InterpolaCellaIDW3(const Array2<PuntoPseudo>& griglia, std::int16_t j, std::int16_t c,
                         std::int16_t livelli, std::int16_t colonne,
                         const Array1<DatiLivello>& tabella, UniformRandom& random);

/// Solves the n x n system `matrix` (row-major) x = `rhs` by Gauss elimination without
/// pivoting. A zero pivot raises the division-by-zero error, a non-finite result the overflow
/// error.
std::vector<double> RisolviSistema(const std::vector<double>& matrix,
                                   const std::vector<double>& rhs, int n);

/// Least-squares polynomial of degree `degree` through the points (x[i], y[i]): its
/// coefficients c1..c(degree + 1) at 0..degree (value = c1 + c2 x + ...). The errors of
/// RisolviSistema reach the caller.
std::vector<double> CostruisciSistema(const std::vector<float>& x, const std::vector<float>& y,
                                      int degree);

} // namespace resivo
