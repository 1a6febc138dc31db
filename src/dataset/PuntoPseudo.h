#pragma once

#include <array>
#include <cstdint>

namespace resivo
{

/// Iterations of an inversion whose modelled values a pseudosection point keeps, 0..10.
inline constexpr int kIterazioniPunto = 11;

/// One pseudosection point: the place, the chosen value and copies of one measurement. Also
/// the cell record of the work grids of smoothing and interpolation. Its Livello is the
/// measurement's DipoloA (aperture a in electrode steps) and its `a` the measurement's
/// Livello (order n).
struct PuntoPseudo
{
    /// Electrode numbers of the quadrupole; 0 or -1000 is a remote electrode.
    std::int16_t ElettrodoA = 0;
    std::int16_t ElettrodoB = 0;
    std::int16_t ElettrodoM = 0;
    std::int16_t ElettrodoN = 0;
    /// Array-type code of the measurement.
    std::int16_t TipoArray = 0;
    float V = 0.0f;
    float I = 0.0f;
    /// Geometric factor.
    float K = 0.0f;
    /// Measured apparent resistivity.
    float Rho = 0.0f;
    /// Modelled apparent resistivity of iterations 0..10.
    std::array<float, kIterazioniPunto> RhoCalcolata{};
    /// Misfit of the apparent resistivity [%].
    float ScartoRho = 0.0f;
    /// Self potential.
    float SP = 0.0f;
    /// Measured chargeability M.
    float Caricabilita = 0.0f;
    /// Modelled chargeability of IP iterations 0..10.
    std::array<float, kIterazioniPunto> IPCalcolato{};
    /// Misfit of the chargeability [%].
    float ScartoIP = 0.0f;
    /// Chargeability windows.
    float M1 = 0.0f;
    float M2 = 0.0f;
    float M3 = 0.0f;
    /// IP value in use, copied from the measurement.
    float IPUsato = 0.0f;
    /// Value of the quantity chosen for the pseudosection.
    float Valore = 0.0f;
    /// Standard deviation of the measurement.
    float Q = 0.0f;
    /// Abscissa [m].
    float X = 0.0f;
    /// Pseudo-depth [m], positive downwards.
    float Z = 0.0f;
    /// -1 when the measurement is skipped.
    std::int16_t Escluso = 0;
    /// 1-based depth level (row of ProfonditaLivelli); surface data only.
    std::int16_t IndiceLivello = 0;
    /// Aperture a in electrode steps.
    std::int16_t Livello = 0;
    /// Order n.
    float a = 0.0f;
    /// Order of the skip, kept for undo by the interactive pseudosection.
    std::int32_t OrdineEsclusione = 0;
};

/// Word k of the point's resistivity block: -1 the measured Rho, 0..10 RhoCalcolata(k), 11
/// ScartoRho. Any other k raises the subscript error.
float& ParolaRho(PuntoPseudo& punto, int k);
float ParolaRho(const PuntoPseudo& punto, int k);

/// Word k of the point's chargeability block: -1 Caricabilita, 0..10 IPCalcolato(k), 11
/// ScartoIP. Any other k raises the subscript error.
float& ParolaIP(PuntoPseudo& punto, int k);
float ParolaIP(const PuntoPseudo& punto, int k);

} // namespace resivo
