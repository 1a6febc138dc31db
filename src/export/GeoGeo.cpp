/*
 * Converts between geographic coordinates and UTM on a chosen ellipsoid, with angles held in
 * radians and exchanged as text in one of three formats. For the forward way, SetLat and SetLon
 * store the angles, SetLon also sets zone and central meridian, and Geo2UTM fills the plane
 * coordinates. For the way back, UTM2Geo takes zone, hemisphere and plane coordinates and fills
 * latitude and longitude. Datum, text format, hemisphere and false northing are state shared by
 * these calls, so they have to be set before the conversion or parsing that uses them.
 */
#include "export/GeoGeo.h"

#include "common/Encoding.h"
#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <cmath>

namespace resivo
{

namespace
{

// The value of pi that every angle conversion of the class uses.
constexpr double kPi = 3.14159265358979;
constexpr double kUTMScale = 0.9996;
constexpr double kFalseEasting = 500000.0;
constexpr double kSouthFalseNorthing = 10000000.0;
// The sine of one arc second, as the series takes it.
constexpr double kArcSecond = 4.8481368e-6;
constexpr std::int16_t kFirstZone = 1;
constexpr std::int16_t kLastZone = 60;

const char* const kFormatDMMSS = "DMMSS";
const char* const kFormatDMM = "DMM.MMM";
const char* const kFormatDegrees = "D.DDDD";

struct DatumRow
{
    const char* nome;
    const char* regione;
    double a;
    double b;
};

// Row order matters: the first row is the starting datum and the fallback for an unknown name. The
// last two numbers are the semi-axes in metres.
constexpr DatumRow kDatums[] = {
    {"WGS84", "Global", 6378137.0, 6356752.314},
    {"NAD83", "Global", 6378137.0, 6356752.314},
    {"WGS72", "NASA", 6378135.0, 6356750.5},
    {"Australian 1965", "Australia", 6378160.0, 6356774.7},
    {"Krasovsky 1940", "Russia", 6378245.0, 6356863.0},
    {"International 1924, Hayford 1909", "Global with exception", 6378388.0, 6356911.9},
    {"Clarke 1880", "France, Africa", 6378249.1, 6356514.9},
    {"Clarke 1866", "North Amercia", 6378206.4, 6356583.8},
    {"Airy 1830", "Great Britain", 6377563.4, 6356256.9},
    {"Bessel 1841", "Central Europe, Chile, Indonesia", 6377397.2, 6356079.0},
    {"Everest 1830", "South Asia", 6378276.3, 6356075.4},
};

double ToDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

double ToRadians(double degrees)
{
    return degrees * (kPi / 180.0);
}

std::string TrimmedUpper(std::string_view text)
{
    return AsciiUpper(TrimSpaces(text));
}

// The meridian of a zone, (6 x zone - 183) degrees with the bracket in 16 bits [rad].
double ZoneMeridian(std::int16_t zone)
{
    // Zone 32 gives 192 - 183 = 9 degrees, the middle of the band from 6 to 12.
    return ToRadians(SubInt16(MulInt16(6, zone), 183));
}

// Value of part of a prepared angle text by the leading-number rule, in single precision.
float PartValue(const std::string& text, std::size_t start, std::size_t length = std::string::npos)
{
    return ToSingle(LeadingNumber(std::string_view(text).substr(start, length)));
}

} // namespace

GeoGeo::GeoGeo(Prompts& prompts) : prompts_(prompts)
{
    Initialise();
}

void GeoGeo::Initialise()
{
    // Entries count from 1 and the constant table from 0, hence k - 1 below.
    for (std::ptrdiff_t k = 1; k <= datums_.Upper(); ++k)
    {
        const DatumRow& row = kDatums[k - 1];
        DatumEllissoide& d = datums_.At(k);
        d.Nome = row.nome;
        d.Regione = row.regione;
        d.SemiasseMaggiore = row.a;
        d.SemiasseMinore = row.b;
        // Flattening; for WGS84 it is 21384.686 / 6378137, about 0.0033528.
        d.Schiacciamento = (row.a - row.b) / row.a;
    }
    IndiceDatum = 1;
    NumeroDatum = 11;
    // Needs the filled table and the index set above, as it copies the axes of the current datum.
    ParametriEllissoide();
    format_ = kFormatDMM;
    utmZone_ = 0;
    nord_ = true;
    falsoNord_ = 0.0;
}

void GeoGeo::Reset()
{
    Initialise();
}

const DatumEllissoide& GeoGeo::CurrentDatum() const
{
    // An index outside the table selects entry 1, so the callers get a filled entry whatever the
    // index holds.
    const bool valid = IndiceDatum >= datums_.Lower() && IndiceDatum <= datums_.Upper();
    return datums_.At(valid ? IndiceDatum : 1);
}

void GeoGeo::ParametriEllissoide()
{
    // Both conversions call this first, so a change of IndiceDatum takes effect at the next
    // conversion.
    const DatumEllissoide& d = CurrentDatum();
    a_ = d.SemiasseMaggiore;
    b_ = d.SemiasseMinore;
    f_ = d.Schiacciamento;
}

void GeoGeo::SetUTMzone(std::int16_t zone)
{
    // Zone 0 becomes 1 and 75 becomes 60. The central meridian is left alone here; UTM2Geo derives
    // it from the zone.
    utmZone_ = std::clamp(zone, kFirstZone, kLastZone);
}

void GeoGeo::SetLatLonFormat(std::string_view format)
{
    const std::string value = TrimmedUpper(format);
    if (value == kFormatDMMSS || value == kFormatDMM || value == kFormatDegrees)
    {
        format_ = value;
        return;
    }
    prompts_.MessageBox("Only DMMSS DMM.MMM D.DDDD formats allowed", "Warning", MessageButtons::Ok);
    // A refused format does not keep the previous one: the format becomes empty, and angles are
    // then read and written as plain numbers in radians.
    format_ = FormatAfterRefusal();
}

std::string GeoGeo::FormatAfterRefusal() const
{
    return {};
}

std::string GeoGeo::Datum() const
{
    return CurrentDatum().Nome;
}

void GeoGeo::SetDatum(std::string_view name)
{
    // Both names are trimmed and put in capitals, so "wgs84" finds "WGS84".
    const std::string wanted = TrimmedUpper(name);
    std::int16_t found = 0;
    for (std::int16_t k = 1; k <= datums_.Upper() && found == 0; ++k)
    {
        if (TrimmedUpper(datums_.At(k).Nome) == wanted)
        {
            found = k;
        }
    }
    // 0 marks a name not found, as entries start at 1; after the message the first datum is used.
    if (found == 0)
    {
        prompts_.MessageBox("Wrong Datum Name", "", MessageButtons::Ok);
        found = 1;
    }
    IndiceDatum = found;
    ParametriEllissoide();
}

void GeoGeo::SetNord(bool value)
{
    nord_ = value;
    // South of the equator 10000000 is added, which keeps northings positive there.
    falsoNord_ = value ? 0.0 : kSouthFalseNorthing;
}

std::string GeoGeo::AngleText(double radians) const
{
    // With no known format the radians are written as they are, matching the last branch of
    // ParseAngle.
    if (format_ != kFormatDMMSS && format_ != kFormatDMM && format_ != kFormatDegrees)
    {
        return SignedText(radians);
    }
    try
    {
        const double d = CheckFinite(ToDegrees(radians), "angle");
        const double whole = Int(std::abs(d));
        const double minutes = (std::abs(d) - whole) * 60.0;
        // For 45.5041667 degrees, minutes are 30.25; taking off the whole 30 minutes leaves about
        // 0.0041667 degrees, or 15 seconds.
        const double seconds = ((std::abs(d) - whole) - Int(minutes) / 60.0) * 3600.0;
        // The whole degrees keep the sign of the angle; minutes and seconds are unsigned.
        const std::string degrees = FormatPattern(Fix(d), "##0");
        if (format_ == kFormatDMMSS)
        {
            // Minutes and seconds keep two digits before the point because ParseAngle finds the
            // parts by position: the angle above becomes "453015.0".
            return degrees + FormatPattern(Int(minutes), "00") + FormatPattern(seconds, "00.0#");
        }
        if (format_ == kFormatDMM)
        {
            return degrees + FormatPattern(minutes, "00.00####");
        }
        return FormatPattern(d, "##0.0000######");
    }
    catch (const RuntimeError&)
    {
        // An angle that is not finite gives an empty text instead of an error.
        return {};
    }
}

// Radians from an angle text in the current format. Blanks, degree signs and apostrophes
// are dropped and a comma is a decimal point; the parts are then found from the first point:
// seconds from two characters before it, minutes in the two before those, degrees in front.
// Any other character stays and counts in the positions. Raises the invalid-argument error
// when a part would start before the text.
double GeoGeo::ParseAngle(std::string_view text) const
{
    // One byte per character, so that positions count characters.
    const std::string encoded = EncodeWindows1252(text);
    std::string s;
    for (const char c : encoded)
    {
        if (c == ' ' || c == '\xB0' || c == '\'')
        {
            continue;
        }
        s += c == ',' ? '.' : c;
    }
    if (s.find('.') == std::string::npos)
    {
        // Guarantees a point for the search below, since positions are counted back from it.
        s += ".0";
    }
    // Number of characters before the first point.
    const std::size_t before = s.find('.');
    double degrees = 0.0;
    double minutes = 0.0;
    double seconds = 0.0;
    if (format_ == kFormatDMMSS)
    {
        // The position is unsigned, so subtracting 4 from a smaller count would wrap to a huge
        // number.
        if (before < 4)
        {
            Raise(ErrorKind::InvalidArgument, "fewer than four digits before the point");
        }
        // In "453015.5" six characters precede the point: seconds are "15.5", minutes "30" and
        // degrees "45".
        seconds = PartValue(s, before - 2);
        minutes = PartValue(s, before - 4, 2);
        degrees = PartValue(s, 0, before - 4);
    }
    else if (format_ == kFormatDMM)
    {
        if (before < 2)
        {
            Raise(ErrorKind::InvalidArgument, "fewer than two digits before the point");
        }
        // "4530.25" gives minutes 30.25 and degrees 45, together 45.5041667 degrees.
        minutes = PartValue(s, before - 2);
        degrees = PartValue(s, 0, before - 2);
    }
    else if (format_ == kFormatDegrees)
    {
        degrees = LeadingNumber(s);
    }
    else
    {
        // Returned without conversion, because under an unknown format the text holds radians.
        return LeadingNumber(s);
    }
    // Minutes and seconds carry no sign of their own, so they move the angle away from zero: -45
    // with 30 minutes is -45.5.
    const double angle = degrees < 0.0 ? degrees - minutes / 60.0 - seconds / 3600.0
                                       : degrees + minutes / 60.0 + seconds / 3600.0;
    return CheckFinite(ToRadians(angle), "angle");
}

std::string GeoGeo::Lat() const
{
    return AngleText(latitudine_);
}

void GeoGeo::SetLat(std::string_view text)
{
    try
    {
        // When parsing raises an error the assignment does not happen, and the earlier latitude
        // and hemisphere stay.
        latitudine_ = ParseAngle(text);
    }
    catch (const RuntimeError&)
    {
        return;
    }
    if (latitudine_ < 0.0)
    {
        nord_ = false;
    }
}

std::string GeoGeo::Lon() const
{
    return AngleText(longitudine_);
}

void GeoGeo::SetLon(std::string_view text)
{
    try
    {
        const double radians = ParseAngle(text);
        // Done before the longitude is stored, so an error while finding the zone leaves the old
        // longitude in place.
        SetZoneFromLongitude(ToDegrees(radians));
        longitudine_ = radians;
    }
    catch (const RuntimeError&)
    {
    }
}

std::int16_t GeoGeo::CalcolaZonaUTM(float lambda)
{
    // Beyond 180 the number is taken as degrees and minutes run together: 930 splits into 9 and
    // 30, giving 9.5 degrees.
    if (lambda > 180.0f || lambda < -180.0f)
    {
        lambda = static_cast<float>(Int(lambda));
        const float t = lambda / 100.0f;
        const float minutes = (t - static_cast<float>(Fix(lambda / 100.0f))) * 100.0f;
        lambda = minutes / 60.0f + static_cast<float>(Int(lambda / 100.0f));
    }
    // Bands are 6 degrees wide and zone 31 starts at 0: longitude 9 gives 1 + 31 = 32, and -180
    // gives -30 + 31 = 1.
    return ToInt16(Int(lambda / 6.0f) + 31.0);
}

void GeoGeo::SetZoneFromLongitude(double degrees)
{
    const std::int16_t zone = CalcolaZonaUTM(ToSingle(degrees));
    // Worked out before either field changes, so zone and meridian are replaced together or not at
    // all.
    const double meridian = ZoneMeridian(zone);
    utmZone_ = zone;
    meridianoCentrale_ = meridian;
}

double GeoGeo::ProjectionMeridian() const
{
    return meridianoCentrale_;
}

void GeoGeo::Geo2UTM()
{
    try
    {
        ParametriEllissoide();
        const double a = a_;
        const double b = b_;
        const double phi = latitudine_;
        // First eccentricity from the two axes; ep2 below is the square of the second one, and n
        // the third flattening that the arc series runs on.
        const double e = Sqrt(1.0 - b * b / (a * a));
        const double e2 = e * e;
        const double ep2 = Divide(e2, 1.0 - e2);
        const double n = (a - b) / (a + b);
        const double sinPhi = std::sin(phi);
        const double cosPhi = std::cos(phi);
        const double tan2 = std::tan(phi) * std::tan(phi);
        const double nu = Divide(a, std::sqrt(1.0 - (e * sinPhi) * (e * sinPhi)));
        // Distance from the central meridian in units of 10000 arc seconds, so 1 degree is 0.36.
        // The coefficients below rely on this unit.
        const double p = (longitudine_ - ProjectionMeridian()) * (180.0 / kPi) * (3600.0 / 10000.0);

        const double n2 = n * n;
        const double n3 = n2 * n;
        const double n4 = n3 * n;
        const double n5 = n4 * n;
        const double a0 = a * (1.0 - n + (5.0 / 4.0) * (n2 - n3) + (81.0 / 64.0) * (n4 - n5));
        const double b0 =
            (3.0 * a * n / 2.0) * (1.0 - n - (7.0 / 8.0) * (n2 - n3) + (55.0 / 64.0) * n4);
        const double c0 = (15.0 * a * n2 / 16.0) * (1.0 - n + (3.0 / 4.0) * n2);
        const double d0 = (35.0 * a * n3 / 48.0) * (1.0 - n + (11.0 / 16.0) * n2);
        const double e0 = (315.0 * a * n4 / 51.0) * (1.0 - n);
        // Length along the meridian from the equator to the latitude, before the scale factor.
        const double arc = a0 * phi - b0 * std::sin(2.0 * phi) + c0 * std::sin(4.0 * phi) -
                           d0 * std::sin(6.0 * phi) + e0 * std::sin(8.0 * phi);

        const double s2 = kArcSecond * kArcSecond;
        const double s4 = s2 * s2;
        const double cos2 = cosPhi * cosPhi;
        const double k1 = arc * kUTMScale;
        // As p counts 10000 arc seconds, each power of p brings a factor of 10000 into its
        // coefficient: 99960000 is 0.9996 x 10^8 for p squared, and 9.996e15 in k3 is 0.9996 x
        // 10^16 for the fourth power.
        const double k2 = s2 * 99960000.0 * nu * sinPhi * cosPhi / 2.0;
        const double k3 = s4 * nu * sinPhi * cos2 * cosPhi * 9.996e15 / 24.0 *
                          (5.0 - tan2 + 9.0 * ep2 * cos2 + 4.0 * ep2 * ep2 * cos2 * cos2);
        // The constant is the sine of one arc second x 0.9996 x 10000, ready for the first power
        // of p.
        const double k4 = nu * 0.0484619754528 * cosPhi;
        const double sc = kArcSecond * cosPhi;
        const double k5 = sc * sc * sc * 9.996e11 * nu / 6.0 * (1.0 - tan2 + ep2 * cos2);

        const double p2 = p * p;
        // Northing takes even powers of p and easting odd ones, so points at equal distances east
        // and west share a northing. On the meridian itself p is 0 and the easting is 500000.
        const double northing = CheckFinite(k1 + falsoNord_ + k2 * p2 + k3 * p2 * p2, "UTMy");
        const double easting = CheckFinite(kFalseEasting + k4 * p + k5 * p2 * p, "UTMx");
        utmY_ = northing;
        utmX_ = easting;
    }
    catch (const RuntimeError&)
    {
        // A failed conversion clears both coordinates, so no result of an earlier call remains.
        utmX_ = 0.0;
        utmY_ = 0.0;
    }
}

void GeoGeo::UTM2Geo()
{
    try
    {
        ParametriEllissoide();
        const double a = a_;
        // Replaces the meridian that SetLon may have set, and a later Geo2UTM will use this one.
        meridianoCentrale_ = ZoneMeridian(utmZone_);
        const double e = Sqrt(1.0 - (b_ / a) * (b_ / a));
        const double e2 = e * e;
        const double ep2 = Divide(e2, 1.0 - e2);
        // In the south this becomes the distance from the equator: 10000000 - 6000000 = 4000000.
        // The series then works as in the north, and the sign is restored at the end.
        const double y = nord_ ? utmY_ : falsoNord_ - utmY_;

        const double m = y / kUTMScale;
        // Turns the meridian arc into an angle on a sphere of equal arc length, the starting point
        // for the footpoint latitude.
        const double mu =
            Divide(m, a * (1.0 - e2 / 4.0 - 3.0 * e2 * e2 / 64.0 - 5.0 * e2 * e2 * e2 / 256.0));
        const double root = std::sqrt(1.0 - e2);
        const double e1 = (1.0 - root) / (1.0 + root);
        const double j1 = 3.0 * e1 / 2.0 - 27.0 * e1 * e1 * e1 / 32.0;
        const double j2 = 21.0 * e1 * e1 / 16.0 - 55.0 * e1 * e1 * e1 * e1 / 32.0;
        const double j3 = 151.0 * e1 * e1 * e1 / 96.0;
        const double j4 = 1097.0 * e1 * e1 * e1 * e1 / 512.0;
        // Footpoint latitude: the latitude on the central meridian that has the same northing as
        // the point.
        const double fp = mu + j1 * std::sin(2.0 * mu) + j2 * std::sin(4.0 * mu) +
                          j3 * std::sin(6.0 * mu) + j4 * std::sin(8.0 * mu);

        const double sinFp = std::sin(fp);
        const double cosFp = std::cos(fp);
        const double c1 = ep2 * cosFp * cosFp;
        const double t1 = std::tan(fp) * std::tan(fp);
        const double w = 1.0 - e2 * sinFp * sinFp;
        // Radius of curvature along the meridian; n1 is the one across it. Both are taken at the
        // footpoint.
        const double r1 = Divide(a * (1.0 - e2), std::pow(w, 1.5));
        const double n1 = Divide(a, std::sqrt(w));
        // Positive to the west of the meridian, as the easting is subtracted from 500000; that is
        // why the longitude below subtracts the series.
        const double d = Divide(kFalseEasting - utmX_, n1 * kUTMScale);

        const double q1 = Divide(n1 * std::tan(fp), r1);
        const double d2 = d * d;
        const double q2 = d2 / 2.0;
        const double q3 = (5.0 + 3.0 * t1 + 10.0 * c1 - 4.0 * c1 * c1 - 9.0 * ep2) * d2 * d2 / 24.0;
        const double q4 =
            (61.0 + 90.0 * t1 + 298.0 * c1 + 45.0 * t1 * t1 - 3.0 * c1 * c1 - 252.0 * ep2) * d2 *
            d2 * d2 / 720.0;
        // The correction grows with the distance from the meridian and is 0 on it, where the
        // footpoint is already the answer.
        double latitude = fp - q1 * (q2 - q3 + q4);
        if (!nord_)
        {
            latitude = -latitude;
        }
        const double q5 = (1.0 + 2.0 * t1 + c1) * d2 * d / 6.0;
        const double q6 =
            (5.0 - 2.0 * c1 + 28.0 * t1 - 3.0 * c1 * c1 + 8.0 * ep2 + 24.0 * t1 * t1) * d2 * d2 *
            d / 120.0;
        const double longitude = meridianoCentrale_ - Divide(d - q5 + q6, cosFp);
        latitudine_ = CheckFinite(latitude, "latitude");
        longitudine_ = CheckFinite(longitude, "longitude");
    }
    catch (const RuntimeError&)
    {
        // Both angles are cleared, including a latitude stored just before the longitude failed
        // its check.
        latitudine_ = 0.0;
        longitudine_ = 0.0;
    }
}

} // namespace resivo
