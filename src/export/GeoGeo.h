#pragma once

#include "common/BoundedArray.h"
#include "platform/Prompts.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace resivo
{

/// One reference ellipsoid of the datum table.
struct DatumEllissoide
{
    /// Datum name, matched by GeoGeo::SetDatum.
    std::string Nome;
    /// Where it applies (informative only).
    std::string Regione;
    /// Semi-major and semi-minor axes [m].
    double SemiasseMaggiore = 0.0;
    double SemiasseMinore = 0.0;
    /// Flattening (a - b) / a.
    double Schiacciamento = 0.0;
};

/// Converts one position at a time between geographic coordinates, read and written as text
/// in the format "DMMSS", "DMM.MMM" or "D.DDDD", and UTM coordinates, on one of eleven
/// ellipsoids. The caller sets the inputs, calls Geo2UTM or UTM2Geo and reads the outputs.
/// Angles are kept in radians. Nothing throws: a failed parse changes nothing, a failed
/// conversion leaves zeros. Bad formats and datum names are reported through Prompts.
class GeoGeo
{
public:
    /// `prompts` shows the warnings of SetLatLonFormat and SetDatum; it must outlive this.
    explicit GeoGeo(Prompts& prompts);
    virtual ~GeoGeo() = default;
    GeoGeo(const GeoGeo&) = delete;
    GeoGeo& operator=(const GeoGeo&) = delete;

    /// Index of the current datum, 1..11; any other value is taken as 1. Writing it takes
    /// effect at the next conversion.
    std::int16_t IndiceDatum = 1;
    /// Number of datums in the table; the lookup of SetDatum always scans all eleven.
    std::int16_t NumeroDatum = 11;

    /// UTM zone of UTM2Geo; 0 until set. Writing clamps to 1..60 and changes neither the
    /// longitude nor the central meridian.
    std::int16_t UTMzone() const { return utmZone_; }
    void SetUTMzone(std::int16_t zone);

    /// "DMMSS", "DMM.MMM", "D.DDDD", or empty after a refused format (angles then read and
    /// write as plain radians).
    const std::string& LatLonFormat() const { return format_; }
    /// Takes the text trimmed and upper-cased; anything but the three formats shows "Only
    /// DMMSS DMM.MMM D.DDDD formats allowed" / "Warning" and leaves the format empty.
    void SetLatLonFormat(std::string_view format);

    /// Latitude as text in the current format; "" when it cannot be written.
    std::string Lat() const;
    /// Stores a latitude given as text in the current format; a negative one sets Nord false
    /// (FalsoNord unchanged). A text whose parts fall outside it changes nothing.
    void SetLat(std::string_view text);
    /// Longitude as text in the current format; "" when it cannot be written.
    std::string Lon() const;
    /// Stores a longitude given as text and sets UTMzone and the central meridian from it. A
    /// text whose parts fall outside it, or whose zone overflows, changes nothing.
    void SetLon(std::string_view text);

    /// Name of the current datum.
    std::string Datum() const;
    /// Selects the datum whose name matches, trimmed and upper-cased; an unknown name shows
    /// "Wrong Datum Name" and selects datum 1.
    void SetDatum(std::string_view name);

    /// Easting and northing [m].
    double UTMx() const { return utmX_; }
    void SetUTMx(double value) { utmX_ = value; }
    double UTMy() const { return utmY_; }
    void SetUTMy(double value) { utmY_ = value; }

    /// Northern hemisphere. Writing true sets FalsoNord to 0, false to 10000000.
    bool Nord() const { return nord_; }
    void SetNord(bool value);

    /// Central meridian of the last longitude written or of the last UTM2Geo [rad].
    double MeridianoCentrale() const { return meridianoCentrale_; }

    /// UTMx and UTMy from latitude and longitude about the central meridian; both 0 when the
    /// arithmetic fails.
    void Geo2UTM();
    /// Latitude, longitude and central meridian from UTMx, UTMy, UTMzone and Nord; latitude
    /// and longitude 0 when the arithmetic fails.
    void UTM2Geo();
    /// Restores datum 1, the format "DMM.MMM", zone 0 and the northern hemisphere; the
    /// position, UTMx, UTMy and the central meridian stay.
    void Reset();

protected:
    /// Zone of a longitude [degrees]; beyond +-180 the value is read as degrees and minutes
    /// run together (1230.5 is 12.5). Raises the overflow error beyond 16 bits.
    static std::int16_t CalcolaZonaUTM(float lambda);

    /// The format a refused SetLatLonFormat leaves: empty.
    virtual std::string FormatAfterRefusal() const;
    /// Sets UTMzone and the central meridian after a longitude [degrees] is parsed, before it
    /// is stored; a raised error leaves the longitude, zone and meridian unchanged.
    virtual void SetZoneFromLongitude(double degrees);
    /// The meridian Geo2UTM projects about [rad]: the central meridian.
    virtual double ProjectionMeridian() const;

private:
    void Initialise();
    void ParametriEllissoide();
    const DatumEllissoide& CurrentDatum() const;
    std::string AngleText(double radians) const;
    double ParseAngle(std::string_view text) const;

    Prompts& prompts_;
    Array1<DatumEllissoide> datums_{1, 11};
    double a_ = 0.0;
    double b_ = 0.0;
    double f_ = 0.0;
    std::string format_;
    double latitudine_ = 0.0;
    double longitudine_ = 0.0;
    double meridianoCentrale_ = 0.0;
    double utmX_ = 0.0;
    double utmY_ = 0.0;
    std::int16_t utmZone_ = 0;
    bool nord_ = true;
    double falsoNord_ = 0.0;
};

} // namespace resivo
