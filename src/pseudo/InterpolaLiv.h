#pragma once

#include "common/UniformRandom.h"
#include "dataset/DataSet.h"
#include "pseudo/PseudoToolWindow.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{

/// A cubic fitted across a gap of one level: the two points that bound the gap and the new
/// points at steps of PassoMedio from the left one.
struct FitLivello
{
    /// The point of the first group with the largest abscissa, of the second with the smallest.
    std::int32_t P1 = 0;
    std::int32_t P2 = 0;
    /// c1..c4 at 0..3: value = c1 + c2 x + c3 x^2 + c4 x^3, x from the gap's centre [m].
    std::vector<double> Coefficienti;
    /// Abscissa [m] and value of each new point (log Rho when resistivity is shown, else M).
    std::vector<float> AscisseNuove;
    std::vector<float> ValoriNuovi;
};

/// Fits the picked points of the shown interactive pseudosection (both groups, every point)
/// and evaluates the cubic at the n = round(gap / PassoMedio) - 1 steps right of P1, each value
/// jittered by (0.5 - r) 2.5 %. None without a complete two-group pick or when P2 lies less
/// than half a PassoMedio right of P1. A zero pivot or a value beyond range raises the typed
/// error.
std::optional<FitLivello> AdattaLivello(const DataSet& ds, bool base10, UniformRandom& random);

/// Electrodes A, B, M, N of a new point at abscissa `x` [m], by the requested array type,
/// shifted from P1's by round((x - X(P1)) / PassoMedio) steps; all 0 for a type without rule.
std::array<std::int16_t, 4> ElettrodiNuovoPunto(const DataSet& ds, std::int32_t p1, float x);

/// What an accepted Level Interpolation did.
struct EsitoLivello
{
    /// "Fit OK?" was answered Yes and the new values went in.
    bool Accettato = false;
    /// Measured points at a new point's place that took the fitted value.
    std::int32_t Sostituiti = 0;
    /// New points and measurements.
    std::int32_t Aggiunti = 0;
};

/// "Fit OK?" answered Yes: every measured point at a new abscissa and P1's depth takes the
/// new value (and its measurement with it: M, or Rho and V = Rho I / K); every other new
/// abscissa becomes a new point and measurement (K of P1, the mean current of P1 and P2
/// lowered by up to 1 %, Q 1). Everything is built first and committed at once; a fault
/// raises with the data set unchanged.
EsitoLivello ApplicaLivello(DataSet& ds, const FitLivello& fit, bool base10, UniformRandom& random);

/// The status text of an accepted Level Interpolation: "Level Interpolation: " & replaced &
/// " measured points replaced, " & added & " added".
std::string TestoEsitoLivello(const EsitoLivello& esito);

/// "Level Interpolation": fits, shows the new points and the curve, asks "Fit OK?", applies
/// the answer Yes, and rebuilds and redraws the interactive pseudosection either way. Without
/// a complete pick, or when the fit fails, nothing changes. A Yes that changed the data keeps
/// the measurements as they were in PrimaDelLivello for AnnullaInterpolaLiv.
EsitoLivello InterpolaLiv(PseudoToolWindow& window);

/// Takes back the last accepted Level Interpolation while the measurements are still as it
/// left them (nothing skipped or edited since): the measurements as they were before it, then
/// the analysis and the interactive pseudosection rebuilt. False, with nothing changed, when
/// there is none to take back or the data changed since.
bool AnnullaInterpolaLiv(PseudoToolWindow& window);

} // namespace resivo
