#include "marine/MarineGeoGeo.h"

#include "common/Numeric.h"

namespace resivo
{

namespace
{

// The value of pi of every angle conversion of the converter.
constexpr double kPi = 3.14159265358979;

} // namespace

std::string MarineGeoGeo::FormatAfterRefusal() const
{
    return LatLonFormat();
}

void MarineGeoGeo::SetZoneFromLongitude(double degrees)
{
    if (UTMzone() == 0)
    {
        SetUTMzone(CalcolaZonaUTM(ToSingle(degrees)));
    }
}

double MarineGeoGeo::ProjectionMeridian() const
{
    return (6.0 * UTMzone() - 183.0) * (kPi / 180.0);
}

} // namespace resivo
