#pragma once

#include "export/GeoGeo.h"

namespace resivo
{

/// The coordinate converter of the marine program: GeoGeo with three differences. A refused
/// format keeps the format held; writing a longitude sets the zone only while it is still 0;
/// Geo2UTM projects about the meridian of the current zone, 6 x zone - 183 degrees.
class MarineGeoGeo : public GeoGeo
{
public:
    /// `prompts` shows the format and datum warnings; it must outlive this.
    explicit MarineGeoGeo(Prompts& prompts) : GeoGeo(prompts) {}

protected:
    /// The format held before the refused one.
    std::string FormatAfterRefusal() const override;
    /// While the zone is 0: zone = Int(lon / 6) + 31, a longitude beyond +-180 read as
    /// degrees and minutes run together; stored clamped to 1..60. Otherwise nothing.
    void SetZoneFromLongitude(double degrees) override;
    /// The meridian of UTMzone [rad].
    double ProjectionMeridian() const override;
};

} // namespace resivo
