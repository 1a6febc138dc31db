/*
 * Reads GPS tracks from four kinds of file, completes the points with running distances and the
 * missing coordinate system, and makes them the external track held in MarineState.
 * LeggiGPSEsterno asks for a path and picks a reader by its ending. The readers first parse the
 * whole file into local vectors, so a file that fails to read leaves the held track alone. The
 * converter in the state is shared and keeps its zone between calls, so the zone has to be set
 * before UTM positions are converted. The ".sav" reader also densifies the track along a curve and
 * writes a resampled copy.
 */
#include "marine/GpsFiles.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "common/TextWriter.h"
#include "marine/BezierCubic.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace resivo
{

namespace
{

constexpr int kNavHeaderLines = 34;
// Bounds segments times points per segment before anything is densified; it also keeps the count
// well inside the 32-bit index that UseTrack casts to.
constexpr std::int64_t kMostDensifiedPoints = 10000000;
constexpr std::int16_t kDefaultBezierPoints = 10;

// Whole number of exactly `digits` digits (any count when 0) from text, or nothing.
std::optional<int> WholeNumber(std::string_view text, std::size_t minDigits, std::size_t maxDigits)
{
    // The length must lie between minDigits and maxDigits. Callers ask for nine digits at most, so
    // the value fits an int; a longer run that overflows would come back as an error and give
    // nothing.
    if (text.size() < minDigits || text.size() > maxDigits)
    {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not a digit, so the end check refuses "12a".
    // It does accept a leading minus, hence the sign test; "-5" would otherwise pass as a
    // two-character number. Empty text fails on the error code before front() is reached.
    if (error != std::errc{} || end != text.data() + text.size() || text.front() == '-' ||
        text.front() == '+')
    {
        return std::nullopt;
    }
    return value;
}

// The parts of text between separators; empty parts are kept.
std::vector<std::string_view> Parts(std::string_view text, char separator)
{
    // The parts are views into the caller's text and must not outlive it. The result holds at
    // least one part: "a//b" gives "a", "" and "b", and empty text gives one empty part.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
        {
            return parts;
        }
        start = at + 1;
    }
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table directly, so it must already be known to lie in 1..12.
int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Accepts day/month/year, day.month.year and year-month-day. The first separator that cuts the
// text into exactly three parts decides the order, and the other separators are then not tried
// even if the parts fail to read. The moment is written only when the whole date is valid.
bool ReadDate(std::string_view text, LocalDateTime& moment)
{
    std::optional<int> day;
    std::optional<int> month;
    std::optional<int> year;
    for (const char separator : {'/', '.', '-'})
    {
        const std::vector<std::string_view> parts = Parts(text, separator);
        if (parts.size() != 3)
        {
            continue;
        }
        if (separator == '-')
        {
            // The dashed form needs full widths: "2024-03-05" reads, "2024-3-5" does not, while
            // the other two forms accept one-digit days and months.
            year = WholeNumber(parts[0], 4, 4);
            month = WholeNumber(parts[1], 2, 2);
            day = WholeNumber(parts[2], 2, 2);
        }
        else
        {
            day = WholeNumber(parts[0], 1, 2);
            month = WholeNumber(parts[1], 1, 2);
            year = WholeNumber(parts[2], 4, 4);
        }
        break;
    }
    // The order of these tests matters: the optionals are checked before they are dereferenced,
    // and the month's range before DaysInMonth uses it as an index. "30/02/2024" passes the month
    // test and fails on the 29 days of that February.
    if (!day || !month || !year || *month < 1 || *month > 12 || *day < 1 ||
        *day > DaysInMonth(*year, *month) || *year < 1)
    {
        return false;
    }
    moment.Year = *year;
    moment.Month = *month;
    moment.Day = *day;
    return true;
}

// Accepts hours and minutes with optional seconds: "7:05" gives 7:05:00 and "12:30:05.25" gives
// 12:30:05. A second of 60 is refused. The date fields of the moment are left untouched.
bool ReadTime(std::string_view text, LocalDateTime& moment)
{
    const std::vector<std::string_view> parts = Parts(text, ':');
    if (parts.size() != 2 && parts.size() != 3)
    {
        return false;
    }
    const std::optional<int> hour = WholeNumber(parts[0], 1, 2);
    const std::optional<int> minute = WholeNumber(parts[1], 2, 2);
    std::optional<int> second = 0;
    if (parts.size() == 3)
    {
        // A fraction of a second is dropped.
        std::string_view seconds = parts[2];
        const std::size_t point = seconds.find('.');
        if (point != std::string_view::npos)
        {
            // The fraction is dropped but still has to be digits, one to nine of them, so "05.x"
            // is refused; a bare trailing point, as in "05.", is accepted.
            const std::string_view fraction = seconds.substr(point + 1);
            if (!fraction.empty() && !WholeNumber(fraction, 1, 9))
            {
                return false;
            }
            seconds = seconds.substr(0, point);
        }
        second = WholeNumber(seconds, 2, 2);
    }
    if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59)
    {
        return false;
    }
    moment.Hour = *hour;
    moment.Minute = *minute;
    moment.Second = *second;
    return true;
}

// The time of a fix from its date and time fields; raises when they do not read.
LocalDateTime FixTime(std::string_view line, int dateField, int timeField)
{
    // An empty date or time field leaves nothing on one side of the joining blank. GpsDateTime
    // trims the text, finds no blank in it and returns nothing, so a missing field raises just as
    // a malformed one does.
    const std::string text =
        CampoTesto(line, "", dateField) + " " + CampoTesto(line, "", timeField);
    const std::optional<LocalDateTime> moment = GpsDateTime(text);
    if (!moment)
    {
        Raise(ErrorKind::InvalidArgument, "\"" + text + "\" is not a date and time");
    }
    return *moment;
}

// Latitude and longitude of a point from its UTM coordinates, in the converter's format and
// zone; a point without both coordinates has none.
void GeoFromUtm(MarineGeoGeo& geo, DatoGPS& point)
{
    // Zero in either coordinate marks a missing position. Writing zeros here keeps such a point
    // from picking up the latitude and longitude the converter still holds from the point before.
    if (point.UTMx == 0.0 || point.UTMy == 0.0)
    {
        point.Latitudine = 0.0;
        point.Longitudine = 0.0;
        return;
    }
    geo.SetUTMx(point.UTMx);
    geo.SetUTMy(point.UTMy);
    geo.UTM2Geo();
    point.Longitudine = LeadingNumber(geo.Lon());
    point.Latitudine = LeadingNumber(geo.Lat());
}

// Each distance builds on the previous point's finished one, so the points must be in track order
// with their UTM coordinates already set. The first point keeps the distance it came with. From a
// start of 0, points (0, 0), (3, 4) and (3, 10) give 0, 5 and 11.
void FillDistances(std::vector<DatoGPS>& points)
{
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        const DatoGPS& a = points[i - 1];
        DatoGPS& b = points[i];
        b.DistanzaProgressiva =
            a.DistanzaProgressiva + std::hypot(b.UTMx - a.UTMx, b.UTMy - a.UTMy);
    }
}

// Makes the points the track held, 1..n.
void UseTrack(MarineState& state, const std::vector<DatoGPS>& points)
{
    const auto count = static_cast<std::int32_t>(points.size());
    // The array is 1-based for its users: slot 0 exists but is not filled here, and NumGPS is the
    // last valid index. An empty list gives a count of 0.
    state.GPSEsterno.Redim(0, count);
    for (std::int32_t i = 1; i <= count; ++i)
    {
        state.GPSEsterno[i] = points[static_cast<std::size_t>(i) - 1];
    }
    state.NumGPS = count;
}

// The reason of a run-time error, without the file name that the message names itself.
std::string ReasonOf(const RuntimeError& error)
{
    std::string reason = ErrorKindName(error.Kind());
    if (!error.Description().empty())
    {
        reason += ": " + error.Description();
    }
    return reason;
}

// The user sees the reason with the path in front, while the caller gets the bare reason along
// with the Failed status.
LoadResult Refuse(Prompts& prompts, const std::string& path, const std::string& reason)
{
    prompts.MessageBox("Error Loading " + path + ": " + reason, "", MessageButtons::Ok);
    return {LoadStatus::Failed, reason};
}

// The lines of a GPS file.
std::vector<std::string> FileLines(const std::string& path)
{
    return SplitFileLines(ReadTextFile(path));
}

// The tail of a path, lower-cased, for the choice of the reader.
bool EndsWith(const std::string& path, std::string_view ending)
{
    // The length test comes first because the subtraction would wrap around for a path shorter
    // than the ending. Only the path is lower-cased, so the ending must be passed in lower case:
    // "LINE1.SAV" matches ".sav".
    return path.size() >= ending.size() &&
           AsciiLower(std::string_view(path).substr(path.size() - ending.size())) == ending;
}

// A position of a ".sav" track.
struct SavPoint
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Builds complete track points from bare positions. The converter uses whatever zone it was last
// given, so the caller sets the zone first. Distances come last because they need the UTM
// coordinates of all the points.
std::vector<DatoGPS> SavTrack(MarineGeoGeo& geo, const std::vector<SavPoint>& positions)
{
    std::vector<DatoGPS> track(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        track[i].UTMx = positions[i].x;
        track[i].UTMy = positions[i].y;
        track[i].Profondita = positions[i].z;
        // A point repeated (as at every join of the densified track) is not converted again.
        if (i > 0 && positions[i].x == positions[i - 1].x && positions[i].y == positions[i - 1].y)
        {
            track[i].Latitudine = track[i - 1].Latitudine;
            track[i].Longitudine = track[i - 1].Longitudine;
            continue;
        }
        GeoFromUtm(geo, track[i]);
    }
    FillDistances(track);
    return track;
}

// Extents and scene centre of the positions of a ".sav" track: X and Y over the positions
// with both, the depth over all.
void SavExtents(MarineState& state, const std::vector<SavPoint>& p)
{
    // Needs at least one position, since the first one seeds the minima and maxima; LeggiFileSav
    // refuses fewer than two before calling.
    state.MinUTMx = state.MaxUTMx = p[0].x;
    state.MinUTMy = state.MaxUTMy = p[0].y;
    state.MinProfondita = state.MaxProfondita = ToSingle(p[0].z);
    for (const SavPoint& point : p)
    {
        if (point.x != 0.0 && point.y != 0.0)
        {
            state.MinUTMx = std::min(state.MinUTMx, point.x);
            state.MaxUTMx = std::max(state.MaxUTMx, point.x);
            state.MinUTMy = std::min(state.MinUTMy, point.y);
            state.MaxUTMy = std::max(state.MaxUTMy, point.y);
        }
        const float z = ToSingle(point.z);
        state.MinProfondita = std::min(state.MinProfondita, z);
        state.MaxProfondita = std::max(state.MaxProfondita, z);
    }
    state.CentroX = ToSingle((state.MaxUTMx + state.MinUTMx) / 2.0);
    state.CentroY = ToSingle((state.MaxUTMy + state.MinUTMy) / 2.0);
    state.MetaProfondita = state.MaxProfondita / 2.0f;
    state.EstensioneY = state.MaxUTMy - state.MinUTMy;
    state.EstensioneX = state.MaxUTMx - state.MinUTMx;
}

// Points per Bezier segment from an answer: its leading number rounded half to even; 10 when
// it is below 2, not a number or beyond 16 bits.
std::int16_t BezierPoints(const std::string& answer)
{
    // The zero survives when the conversion fails, and the test below then turns it into the
    // default. "20" gives 20, "2.5" gives 2 and "1" gives 10. The result is therefore at least 2,
    // which Densify needs for its division by b - 1.
    std::int16_t b = 0;
    PassOver([&] { b = ToInt16(LeadingNumber(answer)); });
    return b < 2 ? kDefaultBezierPoints : b;
}

// The resampling step from an answer: its leading number; 1 when not positive or unreadable.
double ResamplingStep(const std::string& answer)
{
    double s = 0.0;
    PassOver([&] { s = LeadingNumber(answer); });
    // A NaN fails the comparison and an infinity fails isfinite, so Resample gets a finite
    // positive step.
    return s > 0.0 && std::isfinite(s) ? s : 1.0;
}

// The densified track: B points per segment on a cubic Bezier curve through the positions,
// its controls a quarter of the way to the neighbours' difference; the depth linear.
std::vector<SavPoint> Densify(const std::vector<SavPoint>& p, std::int16_t b)
{
    const auto n = static_cast<std::ptrdiff_t>(p.size());
    // P(0) is P(1) and P(N + 1) is P(N); indices here are 1-based.
    auto at = [&p, n](std::ptrdiff_t j) -> const SavPoint&
    { return p[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(j, 1, n) - 1)]; };
    BezierCubic curve;
    std::vector<SavPoint> q;
    // n positions make n - 1 segments of b points: 3 positions at b = 20 give 40 points.
    q.reserve(static_cast<std::size_t>((n - 1) * b));
    for (std::ptrdiff_t j = 1; j <= n - 1; ++j)
    {
        const SavPoint& p0 = at(j - 1);
        const SavPoint& p1 = at(j);
        const SavPoint& p2 = at(j + 1);
        const SavPoint& p3 = at(j + 2);
        curve.SetNofInterpPoint(b);
        // The base points go in as start, first control, second control, end. At the track's ends
        // the clamped neighbour equals the end point itself, so the first control of the first
        // segment lies a quarter of the way from p1 to p2.
        curve.SetBasePoints(p1.x, p1.y, (p2.x - p0.x) / 4.0 + p1.x, (p2.y - p0.y) / 4.0 + p1.y,
                            p2.x - (p3.x - p1.x) / 4.0, p2.y - (p3.y - p1.y) / 4.0, p2.x, p2.y);
        const std::vector<double> xs = curve.GetXInterpolated();
        const std::vector<double> ys = curve.GetYInterpolated();
        // The curve's results are read from index 1 to b, so the arrays must hold at least b + 1
        // values.
        for (int m = 1; m <= b; ++m)
        {
            // Runs from p1's depth at m = 1 to p2's at m = b, so a depth going from 10 to 14 with
            // b = 5 gives 10, 11, 12, 13, 14. Both ends are included, which is why the point at
            // each join appears twice. b must be at least 2 or this divides by zero.
            const double z = (p2.z - p1.z) * (m - 1) / (b - 1) + p1.z;
            q.push_back({xs[static_cast<std::size_t>(m)], ys[static_cast<std::size_t>(m)], z});
        }
    }
    return q;
}

// Lines end in CR LF whatever the platform, as the text is assembled here by hand.
std::string SavLine(const SavPoint& q)
{
    constexpr std::string_view kPattern = "#######0.0###";
    return FormatPattern(q.x, kPattern) + "," + FormatPattern(q.y, kPattern) + "," +
           FormatPattern(q.z, kPattern) + "\r\n";
}

// The points of the densified track kept at the step s along it: the first, then each point
// at which the running length of the chords reaches the step.
std::string Resample(const std::vector<SavPoint>& q, double s)
{
    // Needs at least two points, because the loop below advances before it tests for the end. Two
    // positions and b = 2, the smallest input LeggiFileSav lets through, give exactly two.
    const auto m = static_cast<std::ptrdiff_t>(q.size());
    // d(i), 1-based: the chord from Q(i) to Q(i + 1); d(M) is 0.
    std::vector<double> d(static_cast<std::size_t>(m) + 1, 0.0);
    for (std::ptrdiff_t i = 1; i < m; ++i)
    {
        const SavPoint& a = q[static_cast<std::size_t>(i - 1)];
        const SavPoint& b = q[static_cast<std::size_t>(i)];
        d[static_cast<std::size_t>(i)] = std::hypot(b.x - a.x, b.y - a.y);
    }
    std::string out = SavLine(q.front());
    std::ptrdiff_t k = 1;
    // Each kept point starts a new run with length zero, so an overshoot is not carried into the
    // next run.
    do
    {
        double length = 0.0;
        std::ptrdiff_t i = k;
        do
        {
            ++i;
            length += d[static_cast<std::size_t>(i)];
        } while (!(std::abs(length - s) < 0.01 * s || length >= s || i == m));
        out += SavLine(q[static_cast<std::size_t>(i - 1)]);
        k = i;
    } while (k < m - 1);
    return out;
}

// Shows a newly loaded track: its scene objects, the picture window and a redraw.
void ShowTrack(MarineScene& scene)
{
    // The scene calls receive no points, so UseTrack has to put the new track in the state before
    // this runs.
    scene.GeneraGPS();
    scene.GeneraGPSD();
}

// A track of fixes read from a file becomes the external track and is shown, in the order the
// fix readers share.
void ShowFixes(MarineState& state, MarineScene& scene, std::vector<DatoGPS>& points)
{
    // Distances are filled before UseTrack, which copies the points into the state; filling them
    // later would leave the held track without them.
    FillDistances(points);
    UseTrack(state, points);
    ShowTrack(scene);
    state.MostraGPS2 = true;
    scene.UnloadGpsLabels();
    scene.ImpostaFinestra();
    scene.AggiornaZoom();
    scene.DisegnaImmagineQ();
}

} // namespace

// Splits at the first blank after trimming, and trims the rest again, so several blanks between
// date and time are accepted. Text without a blank, such as a date alone, gives nothing.
std::optional<LocalDateTime> GpsDateTime(std::string_view text)
{
    text = TrimSpaces(text);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
    {
        return std::nullopt;
    }
    LocalDateTime moment;
    if (!ReadDate(text.substr(0, blank), moment) ||
        !ReadTime(TrimSpaces(text.substr(blank)), moment))
    {
        return std::nullopt;
    }
    return moment;
}

std::int64_t SecondsOf(const LocalDateTime& moment)
{
    // Days from 1 March of year 0 by the civil-calendar rule, then shifted to 1 January 1.
    const std::int64_t y = moment.Month <= 2 ? moment.Year - 1 : moment.Year;
    // An era is 400 years, or 146097 days. The adjustment makes the division round down for
    // negative years, so that yoe stays within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Counting months from March puts the leap day at the very end of the year. The next line then
    // gives the days before the month without a table: 0 for March, 31 for April, 61 for May.
    const std::int64_t mp = (moment.Month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + moment.Day - 1;
    // Needs no 400-year term, as the era covers it. For 29 February 2000, y is 1999, yoe 399 and
    // doy 365, so doe is 146096, the last day of its era; 1 March 2000 begins the next era at 0.
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = era * 146097 + doe;
    return ((days * 24 + moment.Hour) * 60 + moment.Minute) * 60 + moment.Second;
}

// An empty file name after the dialog counts as a cancel. Endings are compared without regard to
// case, and whatever is not ".sav", ".nav" or ".csv" goes to the six-column reader.
LoadResult LeggiGPSEsterno(MarineState& state, SaveOpen& dialogoGPS, Prompts& prompts,
                           MarineScene& scene)
{
    dialogoGPS.SetDialogTitle("Select GPS file (Lat, Lon, Depth)");
    dialogoGPS.SetFilter("");
    dialogoGPS.FOpen();
    const std::string path = dialogoGPS.FileName();
    if (path.empty())
    {
        return {LoadStatus::Cancelled, {}};
    }
    if (EndsWith(path, ".sav"))
    {
        return LeggiFileSav(state, path, prompts, scene);
    }
    if (EndsWith(path, ".nav"))
    {
        return LeggiFileNav(state, path, prompts, scene);
    }
    if (EndsWith(path, ".csv"))
    {
        return LeggiFileCSV(state, path, prompts, scene);
    }
    return LeggiGPS6Col(state, path, prompts, scene);
}

// Parses the lines after the first into UTM fixes and converts them only once the whole file is
// read and the zone is known. The zone stays in a local until then, so a refused file leaves the
// state's zone unchanged.
LoadResult LeggiFileCSV(MarineState& state, const std::string& path, Prompts& prompts,
                        MarineScene& scene)
{
    if (path.empty())
    {
        return {LoadStatus::Cancelled, {}};
    }
    std::int16_t zone = state.ZonaUTM;
    std::vector<DatoGPS> points;
    try
    {
        const std::vector<std::string> lines = FileLines(path);
        for (std::size_t k = 1; k < lines.size(); ++k)
        {
            const std::string& line = lines[k];
            if (TrimSpaces(line).empty())
            {
                continue;
            }
            DatoGPS point;
            try
            {
                point.Tempo = FixTime(line, 3, 4);
                point.UTMy = CampoNumerico(line, "", 11);
                point.UTMx = CampoNumerico(line, "", 10);
                point.Profondita = CampoNumerico(line, "", 8);
            }
            catch (const RuntimeError& e)
            {
                // Raised again with the file's own 1-based line number; the outer handler turns it
                // into the refusal message.
                Raise(e.Kind(), "line " + std::to_string(k + 1) + ": " + e.Description());
            }
            // Zero means no zone is set yet. The question comes up at the first fix and not again,
            // since the clamped answer is at least 1: "0" becomes 1 and "75" becomes 60. An empty
            // answer refuses the file.
            if (zone == 0)
            {
                const std::string answer = prompts.InputBox("Zone n.", "Set UTM zone", "32");
                if (answer.empty())
                {
                    return Refuse(prompts, path, "no UTM zone given");
                }
                // The zone as the converter will hold it.
                zone = std::clamp<std::int16_t>(ToInt16(LeadingNumber(answer)), 1, 60);
            }
            points.push_back(point);
        }
    }
    catch (const RuntimeError& e)
    {
        return Refuse(prompts, path, ReasonOf(e));
    }
    MarineGeoGeo& geo = *state.ConvertitoreGeo;
    // Still zero only when no zone was held and the file has no fixes, in which case there is
    // nothing to convert below.
    if (zone != 0)
    {
        geo.SetUTMzone(zone);
    }
    for (DatoGPS& point : points)
    {
        GeoFromUtm(geo, point);
    }
    state.ZonaUTM = zone;
    ShowFixes(state, scene, points);
    return {};
}

// Works the other way round from the other readers: the file gives longitude and latitude, and the
// converter supplies the UTM coordinates that the distances need.
LoadResult LeggiGPS6Col(MarineState& state, const std::string& path, Prompts& prompts,
                        MarineScene& scene)
{
    if (path.empty())
    {
        return {LoadStatus::Cancelled, {}};
    }
    MarineGeoGeo& geo = *state.ConvertitoreGeo;
    std::vector<DatoGPS> points;
    try
    {
        const std::vector<std::string> lines = FileLines(path);
        if (static_cast<std::int64_t>(lines.size()) < state.NumDati &&
            prompts.MessageBox("not enough GPS points", "", MessageButtons::OkCancel) ==
                MessageResult::Ok)
        {
            return {LoadStatus::Cancelled, {}};
        }
        for (std::size_t k = 1; k < lines.size(); ++k)
        {
            const std::string& line = lines[k];
            if (TrimSpaces(line).empty())
            {
                continue;
            }
            DatoGPS point;
            try
            {
                point.Tempo = FixTime(line, 1, 2);
                point.Intero = ToInt16(CampoNumerico(line, "", 3));
                point.Longitudine = CampoNumerico(line, "", 4);
                point.Latitudine = CampoNumerico(line, "", 5);
                point.Profondita = CampoNumerico(line, "", 6);
            }
            catch (const RuntimeError& e)
            {
                Raise(e.Kind(), "line " + std::to_string(k + 1) + ": " + e.Description());
            }
            // The converter takes its angles as text, and both must be set before Geo2UTM; the
            // results are read back before the next line overwrites them.
            geo.SetLat(PlainText(point.Latitudine));
            geo.SetLon(PlainText(point.Longitudine));
            geo.Geo2UTM();
            point.UTMx = geo.UTMx();
            point.UTMy = geo.UTMy();
            points.push_back(point);
        }
    }
    catch (const RuntimeError& e)
    {
        return Refuse(prompts, path, ReasonOf(e));
    }
    FillDistances(points);
    UseTrack(state, points);
    ShowTrack(scene);
    state.MostraGPS2 = true;
    scene.DisegnaImmagineQ();
    return {};
}

LoadResult LeggiFileNav(MarineState& state, const std::string& path, Prompts& prompts,
                        MarineScene& scene)
{
    if (path.empty())
    {
        return {LoadStatus::Cancelled, {}};
    }
    MarineGeoGeo& geo = *state.ConvertitoreGeo;
    std::vector<DatoGPS> points;
    try
    {
        const std::vector<std::string> lines = FileLines(path);
        // The zone comes from the state and is not asked for here, unlike in the ".csv" reader. It
        // must be set before the loop, which converts each fix as it is read.
        geo.SetUTMzone(state.ZonaUTM);
        for (std::size_t k = kNavHeaderLines; k < lines.size(); ++k)
        {
            const std::string& line = lines[k];
            if (TrimSpaces(line).empty())
            {
                continue;
            }
            DatoGPS point;
            try
            {
                point.UTMy = LeadingNumber(CampoTesto(line, "", 6));
                point.UTMx = LeadingNumber(CampoTesto(line, "", 7));
                point.Profondita = CampoNumerico(line, "", 14);
            }
            catch (const RuntimeError& e)
            {
                Raise(e.Kind(), "line " + std::to_string(k + 1) + ": " + e.Description());
            }
            GeoFromUtm(geo, point);
            points.push_back(point);
        }
    }
    catch (const RuntimeError& e)
    {
        return Refuse(prompts, path, ReasonOf(e));
    }
    ShowFixes(state, scene, points);
    return {};
}

// Works in two stages: the positions are shown as read, then replaced by their densified track
// once the number of points per segment is known. The held track therefore ends up with the
// curve's points, not the file's.
LoadResult LeggiFileSav(MarineState& state, const std::string& path, Prompts& prompts,
                        MarineScene& scene)
{
    if (path.empty())
    {
        return {LoadStatus::Cancelled, {}};
    }
    MarineGeoGeo& geo = *state.ConvertitoreGeo;
    std::vector<SavPoint> positions;
    std::vector<DatoGPS> track;
    try
    {
        for (const std::string& line : FileLines(path))
        {
            if (TrimSpaces(line).empty())
            {
                continue;
            }
            positions.push_back({CampoNumerico(line, ",", 1), CampoNumerico(line, ",", 2),
                                 CampoNumerico(line, ",", 3)});
        }
        if (positions.size() < 2)
        {
            return Refuse(prompts, path, "not enough positions");
        }
        geo.SetUTMzone(state.ZonaUTM);
        track = SavTrack(geo, positions);
        // While data are held, the scene stays centred on them.
        if (state.NumDati == 0)
        {
            SavExtents(state, positions);
        }
    }
    catch (const RuntimeError& e)
    {
        return Refuse(prompts, path, ReasonOf(e));
    }
    // Kept because the track is replaced before the question below is answered, and a count that
    // is too large has to put the earlier track back.
    const Array1<DatoGPS> heldTrack = state.GPSEsterno;
    const std::int32_t heldCount = state.NumGPS;
    const bool heldShown = state.MostraGPS2;
    UseTrack(state, track);
    ShowTrack(scene);
    state.MostraGPS2 = true;
    scene.ImpostaFinestra();
    scene.AggiornaZoom();
    scene.DisegnaImmagineQ();

    const std::int16_t b =
        BezierPoints(prompts.InputBox("N Bezier Points", "Set the interpolation", "20"));
    // Computed in 64 bits before anything is allocated. With b = 20, a track of 500000 segments
    // just fits the limit and one more segment is refused.
    const std::int64_t total = static_cast<std::int64_t>(positions.size() - 1) * b;
    if (total > kMostDensifiedPoints)
    {
        state.GPSEsterno = heldTrack;
        state.NumGPS = heldCount;
        state.MostraGPS2 = heldShown;
        // The scene objects were built from the new positions, so they have to be generated again
        // from the restored track before the redraw.
        ShowTrack(scene);
        scene.DisegnaImmagineQ();
        return Refuse(prompts, path,
                      "more than " + std::to_string(kMostDensifiedPoints) + " densified points");
    }
    const std::vector<SavPoint> densified = Densify(positions, b);
    UseTrack(state, SavTrack(geo, densified));
    ShowTrack(scene);
    scene.UnloadGpsLabels();
    state.MostraGPS2 = true;
    scene.ImpostaFinestra();
    scene.AggiornaZoom();
    scene.DisegnaImmagineQ();

    const double s = ResamplingStep(prompts.InputBox("Resampling @", "Extract data", "1.0"));
    // The copy goes beside the source, with the step in its name, so different steps give separate
    // files.
    const std::string outPath = path + "@" + TrimmedText(s);
    try
    {
        WriteFileReplacing(outPath, Resample(densified, s));
    }
    catch (const RuntimeError& e)
    {
        // A failed write is only reported: the densified track is already in place and stays
        // loaded, and the result is the same as after a successful write.
        prompts.MessageBox("Error Saving " + outPath + ": " + ReasonOf(e), "", MessageButtons::Ok);
    }
    return {};
}

} // namespace resivo
