#pragma once

#include <cstdint>

namespace resivo
{

/// One electrode of a data set; index in Elettrodi = electrode number once analysed.
struct DatiElettrodo
{
    /// Electrode number; 0 or less counts as absent for the geometry.
    std::int16_t Numero = 0;
    /// Abscissa along the line [m].
    double X = 0.0;
    /// Second horizontal coordinate [m].
    double Y = 0.0;
    /// Elevation [m].
    float Z = 0.0f;
    /// Ground elevation at the electrode [m] (table column "Z(t)").
    float ZTerreno = 0.0f;
    /// Elevation in the frame of the forward mesh [m] (table column "Z(b)"); 0 until set.
    float ZB = 0.0f;
    /// Mesh node row of the electrode.
    std::int16_t NodoElettrodo = 0;
    /// Mesh node row used for topography.
    std::int16_t NodoTopografia = 0;
    /// Easting (or longitude) of the electrode.
    double XGeo = 0.0;
    /// Northing (or latitude) of the electrode.
    double YGeo = 0.0;
    /// How the position was obtained: 0 to be interpolated, 1 read or fixed, 2..5 from a
    /// topography file with that many values per point, 5 also derived along the line.
    std::int16_t Mark = 0;
    /// Electrode excluded.
    std::int16_t Skip = 0;
    /// 0 surface electrode; 1 or 2 in the first or second borehole of cross-hole data.
    std::int16_t InForo = 0;
    /// Distance along the line [m].
    float Progressiva = 0.0f;
};

/// A point of a remote electrode [m].
struct RemotePoint
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

/// The distances between a datum's electrodes that its geometric factor is computed from, for
/// surface data.
enum class FactorDistances
{
    /// Along the ground from electrode to electrode, as a line laid on the terrain.
    AlongTheGround,
    /// Straight between the electrodes' X and Y, their elevations aside: a floating cable,
    /// measured along itself, whose Z is the water bottom below it.
    InPlan,
    /// Straight between the electrodes' X, Y and Z: electrodes placed on a grid.
    Straight,
};

/// One quadrupole; entry i of Quadripoli describes the same datum as entry i of Misure.
struct DatiQuadripolo
{
    /// Running number, as the reader numbers it.
    std::int32_t Numero = 0;
    /// Electrode numbers of the potential electrodes M, N and the current electrodes A, B;
    /// 0 is an absent electrode.
    std::int16_t M = 0;
    std::int16_t N = 0;
    std::int16_t A = 0;
    std::int16_t B = 0;
    /// Geometric factor.
    float K = 0.0f;
    /// Array-type code (dataset/ArrayTypes.h); in entry 0, the type of the data set in use.
    std::int16_t TipoArray = 0;
};

/// The values of one measurement, at the index of its quadrupole.
struct DatiMisura
{
    /// Running number, as the reader numbers it.
    std::int32_t Numero = 0;
    /// Potential difference.
    float V = 0.0f;
    /// Injected current.
    float I = 0.0f;
    /// Apparent resistivity.
    float Rho = 0.0f;
    /// Quality (standard deviation) of the reading.
    float Q = 0.0f;
    /// Self potential.
    float SP = 0.0f;
    /// Chargeability of the reading.
    float M = 0.0f;
    /// Chargeability of IP windows 1 to 3.
    float M1 = 0.0f;
    float M2 = 0.0f;
    float M3 = 0.0f;
    /// IP value in use: V/I x Mk/100 for the chosen window k, 0 when I is 0.
    float IPUsato = 0.0f;
    /// Dipole length a in electrode steps.
    std::int16_t DipoloA = 0;
    /// Separation level n.
    float Livello = 0.0f;
    /// Abscissa in the pseudosection [m].
    float XPseudo = 0.0f;
    /// Pseudo-depth [m].
    float ZPseudo = 0.0f;
    /// -1 when the datum is skipped, else 0.
    std::int16_t Escluso = 0;
    /// The n-th skip in this window, so that the last skip can be undone.
    std::int32_t OrdineEsclusione = 0;
    /// Geographic coordinates recorded with the measurement; 0 when absent.
    double YGeo = 0.0;
    double XGeo = 0.0;
    /// V and I were not measured: the file gave an apparent resistivity or a resistance, which
    /// they carry as their ratio (a Res2DInv-style file), so the data filter's limits on the
    /// voltage and the current do not apply to them.
    bool ResistanceOnly = false;
};

} // namespace resivo
