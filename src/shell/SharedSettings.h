#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace resivo
{

/// The data filter limits ("Resivo.cnf" lines 0..11), used by the control-file writer and
/// the median computation.
struct LimitiFiltro
{
    float VMin = 0;
    float VMax = 0;
    float IMin = 0;
    float IMax = 0;
    float QMin = 0;
    float QMax = 0;
    float MMin = 0;
    float MMax = 0;
    float RhoMin = 0;
    float RhoMax = 0;
    float KMin = 0;
    float KMax = 0;
};

/// The twelve limits in the order of the file and of the form: VMin, VMax, IMin, IMax, QMin,
/// QMax, MMin, MMax, RhoMin, RhoMax, KMin, KMax.
inline constexpr std::array<float LimitiFiltro::*, 12> kFilterLimitOrder = {
    &LimitiFiltro::VMin,   &LimitiFiltro::VMax,   &LimitiFiltro::IMin, &LimitiFiltro::IMax,
    &LimitiFiltro::QMin,   &LimitiFiltro::QMax,   &LimitiFiltro::MMin, &LimitiFiltro::MMax,
    &LimitiFiltro::RhoMin, &LimitiFiltro::RhoMax, &LimitiFiltro::KMin, &LimitiFiltro::KMax};

/// The defaults of the mesh and inversion panel ("Resivo.cnf" lines 12..32).
/// The smallest chargeability error [mV/V] when the configuration names none.
inline constexpr float kDefaultChargeabilityFloor = 1.0f;

struct DefaultInversione
{
    bool UserModel = false;
    std::int16_t NCellXSpace = 0;
    std::int16_t CellsBkgLft = 0;
    std::int16_t CellsBkgRgt = 0;
    float RemoteLftPos = 0;
    float RemoteRgtPos = 0;
    std::int16_t RemNodeLeft = 0;
    std::int16_t RemNodeRgt = 0;
    bool RemoteLft = false;
    bool RemoteRgt = false;
    float ExpDepth = 0;
    std::int16_t CellZForeg = 0;
    std::int16_t CellZBkg = 0;
    float HCelleZ = 0;
    bool Flat = false;
    bool InvertIP = false;
    bool BkgModel = false;
    float BkgRho = 0;
    /// Background chargeability as a fraction.
    float BkgIP = 0;
    float ErrRho = 0;
    float ErrIP = 0;
    /// The smallest error of a chargeability datum [mV/V]: each datum's is
    /// sqrt(ErrIPFloor^2 + (ErrIP x M)^2). The second number of the "Err. IP" line; a file
    /// without it, or with one not above 0, keeps kDefaultChargeabilityFloor.
    float ErrIPFloor = kDefaultChargeabilityFloor;
};

/// Name and unit of a shown quantity, as the colour-scale legends write them.
struct UnitaGrandezza
{
    std::string Nome;
    std::string Unita;
};

/// Number of quantities with a name and unit: 0 resistivity, 1 chargeability,
/// 2 normalised IP, 3 parameter.
constexpr int kGrandezzeConUnita = 4;

/// The program-wide settings kept in "Resivo.cnf". They start empty (numbers 0, flags
/// false, texts empty), which is also their state when no file is read.
struct SharedSettings
{
    resivo::LimitiFiltro LimitiFiltro;
    resivo::DefaultInversione DefaultInversione;
    /// Drawing points per cell of the section image.
    std::int16_t PuntiPerCella = 0;
    /// Contour-level setting, taken unchanged.
    std::string TestoContour;
    /// End values 0..255 of the custom RGB scale: red low, red high, green low, green high,
    /// blue low, blue high.
    std::array<std::int16_t, 6> ValoriScalaRGB{};
    /// Default colour scale (0..5) of new data-set windows.
    std::int16_t ScalaColoriCorrente = 0;
    std::array<UnitaGrandezza, kGrandezzeConUnita> UnitaGrandezze{};
};

/// Sets the filter limits, the inversion defaults, PuntiPerCella and the four names and
/// units to their defaults. TestoContour, ValoriScalaRGB and ScalaColoriCorrente are left as
/// they are.
void ImpostaUnitaDefault(SharedSettings& settings);

} // namespace resivo
