#include "dataset/Topografia.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

// Items of LimitiDati that hold the extents of the electrodes.
constexpr int kItemLeastX = 7;
constexpr int kItemGreatestX = 8;
constexpr int kItemLeastZ = 9;
constexpr int kItemGreatestZ = 10;

constexpr const char* kTitoloTopografia = "Open Topography Coordinate File (El, Z, ....)";
constexpr const char* kTitoloTopografiaVecchia = "Open Topography File";
constexpr std::int16_t kFiltroTesto = 11;

// The value count C of the points in Topografia.
float ValueCount(const DataSet& ds)
{
    return static_cast<float>(ds.Topografia.At(0, 0));
}

// A number of a topography line: kept whole (map coordinates need their centimetres), but
// one beyond the single range, which no elevation or distance can hold, raises the overflow.
double PointValue(double value)
{
    static_cast<void>(ToSingle(value));
    return value;
}

// Asks for a topography file; "" when none was chosen.
std::string ChooseFile(EditWindow& window, const char* title)
{
    SaveOpen& dialog = window.DialogoFile();
    dialog.SetDialogTitle(title);
    dialog.SetFilterN(kFiltroTesto);
    dialog.FOpen();
    return dialog.FileName();
}

// Inner electrodes get no position yet, so that the interpolation fills them.
void ClearInnerMarks(Array1<DatiElettrodo>& electrodes, int first, int last)
{
    for (int e = first + 1; e <= last - 1; ++e)
    {
        electrodes.At(e).Mark = 0;
    }
}

// Whether point i of Topografia came from a line of numbers. Without the loader's record
// (points set otherwise), a point of two zeros counts as none after the first.
bool Given(const DataSet& ds, int i)
{
    const std::vector<bool>& read = ds.TopografiaLetta;
    const Array2<double>& T = ds.Topografia;
    if (read.size() == static_cast<std::size_t>(T.Upper(0)) + 1)
    {
        return read[static_cast<std::size_t>(i)];
    }
    return i == 1 || T.At(i, 1) != 0.0 || T.At(i, 2) != 0.0;
}

class Application
{
public:
    explicit Application(DataSet& ds)
        : ds_(ds), T(ds.Topografia), P(ds.PrimoElettrodo), U(ds.UltimoElettrodo),
          n(ds.Topografia.Upper(0))
    {
    }

    void Run()
    {
        if (U < 1)
        {
            return;
        }
        const TopographyUse use = TopographyUseOf(ds_);
        switch (use.Reading)
        {
        case TopographyReading::ElectrodeNumbers:
            ByElectrodeNumber(ValueCount(ds_), use.MapPositions);
            break;
        case TopographyReading::DistancesAlongTheGround:
            ByDistanceAlongTheGround();
            break;
        case TopographyReading::DistancesAlongTheLine:
            ByDistance();
            break;
        case TopographyReading::None:
            break;
        }
    }

private:
    DatiElettrodo& E(int e) { return ds_.Elettrodi.At(e); }

    void ByElectrodeNumber(float c, bool mapPositions)
    {
        for (int i = 1; i <= n; ++i)
        {
            // Compared as a number: 0.6 names no electrode of 1..U although it rounds to 1.
            const double number = T.At(i, 1);
            if (!(number >= P && number <= U))
            {
                continue;
            }
            DatiElettrodo& e = E(ToInt16(number));
            if (c == 2.0f)
            {
                e.Z = ToSingle(T.At(i, 2));
                e.Mark = 2;
            }
            else if (c == 3.0f)
            {
                e.X = T.At(i, 2);
                e.Z = ToSingle(T.At(i, 3));
                e.Y = 0.0;
                e.Mark = 3;
            }
            else if (mapPositions)
            {
                // Easting and northing are the electrode's map position; its place along the
                // line follows from them once every electrode has one (LayAlongTheMap).
                e.XGeo = T.At(i, 2);
                e.YGeo = T.At(i, 3);
                e.Z = ToSingle(T.At(i, 4));
                e.Mark = 4;
            }
            else
            {
                e.X = T.At(i, 2);
                e.YGeo = T.At(i, 2);
                e.Y = T.At(i, 3);
                e.XGeo = T.At(i, 3);
                e.Z = ToSingle(T.At(i, 4));
                e.Mark = 4;
            }
        }
    }

    // Points of distance along the line and elevation draw the ground's profile; each
    // electrode stands on it as far along the ground from the profile's distance 0 as it
    // lies from electrode P, and takes the elevation there (the profile's end elevations
    // beyond its ends). Blank lines and headings are left out.
    void ByDistanceAlongTheGround()
    {
        struct ProfilePoint
        {
            double D;
            double Z;
        };
        std::vector<ProfilePoint> profile;
        for (int i = 1; i <= n; ++i)
        {
            if (Given(ds_, i))
            {
                profile.push_back({static_cast<float>(T.At(i, 1)), static_cast<float>(T.At(i, 2))});
            }
        }
        if (profile.empty())
        {
            return;
        }
        std::stable_sort(profile.begin(), profile.end(),
                         [](const ProfilePoint& p, const ProfilePoint& q) { return p.D < q.D; });
        std::vector<double> arc(profile.size(), 0.0);
        for (std::size_t k = 1; k < profile.size(); ++k)
        {
            arc[k] = arc[k - 1] +
                     std::hypot(profile[k].D - profile[k - 1].D, profile[k].Z - profile[k - 1].Z);
        }
        // Where distance 0 lies along the profile; before its first point the ground is flat.
        double origin = -profile.front().D;
        for (std::size_t k = 1; k < profile.size(); ++k)
        {
            if (profile[k - 1].D <= 0.0 && 0.0 <= profile[k].D)
            {
                const double span = profile[k].D - profile[k - 1].D;
                const double t = span > 0.0 ? -profile[k - 1].D / span : 0.0;
                origin = arc[k - 1] + t * (arc[k] - arc[k - 1]);
                break;
            }
        }
        if (0.0 > profile.back().D)
        {
            origin = arc.back() - profile.back().D;
        }
        const auto elevationAt = [&](double a)
        {
            if (a <= 0.0)
            {
                return profile.front().Z;
            }
            if (a >= arc.back())
            {
                return profile.back().Z;
            }
            const auto k =
                static_cast<std::size_t>(std::lower_bound(arc.begin(), arc.end(), a) - arc.begin());
            const double length = arc[k] - arc[k - 1];
            const double t = length > 0.0 ? (a - arc[k - 1]) / length : 1.0;
            return profile[k - 1].Z + t * (profile[k].Z - profile[k - 1].Z);
        };
        const std::vector<double> ground = GroundDistances(ds_);
        for (int e = P; e <= U; ++e)
        {
            DatiElettrodo& electrode = E(e);
            electrode.Z = ToSingle(elevationAt(origin + ground[static_cast<std::size_t>(e - P)]));
            electrode.Mark = 2;
        }
    }

    float D(int j) const { return static_cast<float>(T.At(j, 0)); }

    void Assign(int electrode, int j)
    {
        DatiElettrodo& e = E(electrode);
        e.X = T.At(j, 2);
        e.YGeo = T.At(j, 2);
        e.Y = T.At(j, 3);
        e.XGeo = T.At(j, 3);
        e.ZTerreno = ToSingle(T.At(j, 4));
        e.Z = e.NodoTopografia == e.NodoElettrodo ? e.ZTerreno : 0.0f;
        e.Mark = 5;
    }

    void Clear(int electrode)
    {
        DatiElettrodo& e = E(electrode);
        e.X = 0.0;
        e.Y = 0.0;
        e.XGeo = 0.0;
        e.YGeo = 0.0;
        e.Z = 0.0f;
        e.Mark = 0;
    }

    void ByDistance()
    {
        for (int e = P; e <= U - 1; ++e)
        {
            const float p = E(e).Progressiva;
            bool bracketed = false;
            // Every bracketing pair is used, so the last one counts.
            for (int j = 1; j <= n - 1; ++j)
            {
                if (D(j) <= p && p <= D(j + 1))
                {
                    Assign(e, p - D(j) >= D(j + 1) - p ? j + 1 : j);
                    bracketed = true;
                }
            }
            if (!bracketed)
            {
                Clear(e);
            }
        }

        const float pU = E(U).Progressiva;
        bool near = false;
        for (int j = 2; j <= n; ++j)
        {
            if (std::abs(pU - D(j)) <= std::abs(pU - D(j - 1)))
            {
                Assign(U, j);
                near = true;
            }
        }
        if (!near)
        {
            Clear(U);
        }

        // Points without distances go on the electrodes by their place in the file; the test
        // needs the points numbered like both end electrodes.
        if (HasPoint(P) && HasPoint(U) && D(P) == D(U))
        {
            for (int e = P; e <= U; ++e)
            {
                if (HasPoint(e))
                {
                    Assign(e, e);
                }
            }
        }

        for (int e = P; e <= U; ++e)
        {
            ds_.ElettrodiRilievo.At(e) = E(e);
        }
        ds_.CoordinateGeo = true;
    }

    bool HasPoint(int j) const { return j >= 1 && j <= n; }

    DataSet& ds_;
    const Array2<double>& T;
    const int P;
    const int U;
    const int n;
};

class Interpolation
{
public:
    Interpolation(DataSet& ds, const std::vector<double>& ground)
        : ds_(ds), P(ds.PrimoElettrodo), U(ds.UltimoElettrodo), c_(ValueCount(ds)),
          map_(c_ == 4.0f && TopographyUseOf(ds).MapPositions), ground_(ground)
    {
    }

    void Run()
    {
        // The segments need two electrodes at least.
        if (U < 1 || U <= P)
        {
            return;
        }
        if (map_)
        {
            LayAlongTheMap();
        }
        int a = P;
        int b = P;
        do
        {
            b = a + 1;
            while (b < U && E(b).Mark <= 0)
            {
                ++b;
            }
            Segment(a, b);
            a = b;
        } while (b != U);
        SetElectrodeExtents(ds_);
        for (int e = P; e <= U; ++e)
        {
            E(e).ZTerreno = E(e).Z;
        }
        ds_.QuotaMassima = ds_.LimitiDati.At(kItemGreatestZ);
    }

private:
    DatiElettrodo& E(int e) { return ds_.Elettrodi.At(e); }

    bool AlongTheGround() const { return ground_.size() == static_cast<std::size_t>(U - P + 1); }

    void Segment(int a, int b)
    {
        const int steps = b - a;
        const DatiElettrodo start = E(a);
        const DatiElettrodo end = E(b);
        const double rise = static_cast<double>(end.Z) - start.Z;
        const float dz = ToSingle(rise / steps);
        if (c_ == 0.0f || c_ == 1.0f || c_ == 2.0f || c_ == 3.0f)
        {
            // Elevations only: the electrodes lie PassoMedio apart along the ground, or as far
            // apart as they did before a file gave them new elevations (C = 3: the distance
            // is the horizontal one between the segment's ends).
            const double length = c_ == 3.0f         ? end.X - start.X
                                  : AlongTheGround() ? ground_[static_cast<std::size_t>(b - P)] -
                                                           ground_[static_cast<std::size_t>(a - P)]
                                                     : static_cast<double>(ds_.PassoMedio) * steps;
            const double radicand = length * length - rise * rise;
            // A rise longer than the segment keeps the abscissae and the run goes on.
            const bool steep = radicand < 0.0;
            const float dx = steep ? 0.0f : ToSingle(Sqrt(radicand) / steps);
            for (int i = a + 1; i <= b; ++i)
            {
                DatiElettrodo& e = E(i);
                if (!steep)
                {
                    e.X = CheckFinite(start.X + static_cast<double>(dx) * (i - a), "X");
                }
                e.Z = ToSingle(start.Z + static_cast<double>(dz) * (i - a));
            }
        }
        else if (map_)
        {
            for (int i = a + 1; i <= b; ++i)
            {
                E(i).Z = ToSingle(start.Z + static_cast<double>(dz) * (i - a));
            }
        }
        else if (c_ == 4.0f || c_ == 5.0f)
        {
            const float dx = ToSingle((end.X - start.X) / steps);
            const float dy = ToSingle((end.Y - start.Y) / steps);
            for (int i = a + 1; i <= b; ++i)
            {
                DatiElettrodo& e = E(i);
                e.X = CheckFinite(start.X + static_cast<double>(dx) * (i - a), "X");
                e.Y = CheckFinite(start.Y + static_cast<double>(dy) * (i - a), "Y");
                e.Z = ToSingle(start.Z + static_cast<double>(dz) * (i - a));
            }
        }
    }

    // Map positions of a four-number file: the electrodes between two surveyed ones take the
    // map positions on the straight line between them, those beyond the outermost surveyed
    // ones the positions on from them at the same steps; then each electrode stands along the
    // line as far from electrode P as the surveyed points lead in plan (X from P's own X, Y
    // 0), as the strip draws it. With fewer than two surveyed electrodes the line keeps its
    // places.
    void LayAlongTheMap()
    {
        std::vector<int> surveyed;
        for (int e = P; e <= U; ++e)
        {
            if (E(e).Mark == 4)
            {
                surveyed.push_back(e);
            }
        }
        if (surveyed.size() < 2)
        {
            return;
        }
        const auto between = [&](int a, int b, int e)
        {
            const double t = static_cast<double>(e - a) / (b - a);
            DatiElettrodo& el = E(e);
            el.XGeo = CheckFinite(E(a).XGeo + t * (E(b).XGeo - E(a).XGeo), "map X");
            el.YGeo = CheckFinite(E(a).YGeo + t * (E(b).YGeo - E(a).YGeo), "map Y");
        };
        for (int e = P; e <= U; ++e)
        {
            if (E(e).Mark == 4)
            {
                continue;
            }
            const auto next = std::upper_bound(surveyed.begin(), surveyed.end(), e);
            if (next == surveyed.begin())
            {
                between(surveyed[0], surveyed[1], e);
            }
            else if (next == surveyed.end())
            {
                between(surveyed[surveyed.size() - 2], surveyed.back(), e);
            }
            else
            {
                between(*(next - 1), *next, e);
            }
        }
        for (int e = P + 1; e <= U; ++e)
        {
            const DatiElettrodo& before = E(e - 1);
            DatiElettrodo& el = E(e);
            el.X = CheckFinite(before.X + std::hypot(el.XGeo - before.XGeo, el.YGeo - before.YGeo),
                               "X");
        }
        for (int e = P; e <= U; ++e)
        {
            E(e).Y = 0.0;
        }
        ds_.CoordinateGeo = true;
    }

    DataSet& ds_;
    const int P;
    const int U;
    const float c_;
    // A four-number file of map positions (TopographyUse::MapPositions).
    const bool map_;
    const std::vector<double>& ground_;
};

// The fields of a point line hold one number each, blanks anywhere ignored: a line of
// words is a heading, but a field such as "1,2" (a decimal comma) or "12x" would be read as
// the number it begins with, so it refuses the file, naming its line.
bool CheckPointFields(const std::string& line, std::int16_t fields, int lineNumber)
{
    std::vector<std::string> texts;
    bool anyNumber = false;
    for (int k = 1; k <= fields; ++k)
    {
        std::string compact;
        for (const char c : CampoTesto(line, "", k))
        {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            {
                compact += c;
            }
        }
        anyNumber = anyNumber || IsNumberField(compact);
        texts.push_back(compact);
    }
    if (!anyNumber)
    {
        return false;
    }
    for (std::size_t k = 0; k < texts.size(); ++k)
    {
        if (!IsNumberField(texts[k]))
        {
            Raise(ErrorKind::InvalidArgument, "line " + std::to_string(lineNumber) + ", field " +
                                                  std::to_string(k + 1) + ": \"" + texts[k] +
                                                  "\" is not a number");
        }
    }
    return true;
}

// Elevations alone leave each electrode as far from its neighbour along the ground as it
// was (`ground`, from the first electrode): an electrode that would stand higher or lower
// than that distance above its neighbour cannot lie on the cable. Names the first such
// electrode, or "" when every step fits.
std::string SteepStep(const DataSet& ds, const std::vector<double>& ground)
{
    const int P = ds.PrimoElettrodo;
    const int U = ds.UltimoElettrodo;
    if (ground.size() != static_cast<std::size_t>(U - P + 1))
    {
        return {};
    }
    for (int e = P + 1; e <= U; ++e)
    {
        const double step = static_cast<double>(ds.Elettrodi.At(e).Z) - ds.Elettrodi.At(e - 1).Z;
        const double along =
            ground[static_cast<std::size_t>(e - P)] - ground[static_cast<std::size_t>(e - P - 1)];
        // Single-precision elevations: a step equal to its distance is allowed.
        if (std::abs(step) > along + 1e-4 * (1.0 + along))
        {
            return "electrode " + std::to_string(e) + " would stand " +
                   FormatPattern(std::abs(step), "####0.0#") + " m " +
                   (step > 0 ? "above" : "below") + " electrode " + std::to_string(e - 1) +
                   ", which is " + FormatPattern(along, "####0.0#") + " m from it along the ground";
        }
    }
    return {};
}

// Whether the horizontal coordinates of a four-number file are map positions rather than
// the line's own X and Y: every point that names an electrode of the window lies farther
// from that electrode than the whole line is long (an easting or northing lies hundreds of
// kilometres from a line's metres, a surveyed local X and Y within its length).
bool MapPositions(const DataSet& ds)
{
    const int P = ds.PrimoElettrodo;
    const int U = ds.UltimoElettrodo;
    if (U < 1 || U < P)
    {
        return false;
    }
    const DatiElettrodo& first = ds.Elettrodi.At(P);
    const DatiElettrodo& last = ds.Elettrodi.At(U);
    const double length = std::max({static_cast<double>(ds.PassoMedio) * (U - P),
                                    std::hypot(last.X - first.X, last.Y - first.Y), 1.0});
    const Array2<double>& T = ds.Topografia;
    int named = 0;
    for (int i = 1; i <= static_cast<int>(T.Upper(0)); ++i)
    {
        const double number = T.At(i, 1);
        if (!Given(ds, i) || !(number >= P && number <= U))
        {
            continue;
        }
        const DatiElettrodo& e = ds.Elettrodi.At(ToInt16(number));
        if (!(std::hypot(T.At(i, 2) - e.X, T.At(i, 3) - e.Y) > length))
        {
            return false;
        }
        ++named;
    }
    return named > 0;
}

} // namespace

TopographyUse TopographyUseOf(const DataSet& ds)
{
    TopographyUse use;
    const float c = ValueCount(ds);
    const int n = static_cast<int>(ds.Topografia.Upper(0));
    const auto inWindow = [&](float number)
    {
        return number >= static_cast<float>(ds.PrimoElettrodo) &&
               number <= static_cast<float>(ds.UltimoElettrodo);
    };
    for (int i = 1; i <= n; ++i)
    {
        if (!Given(ds, i))
        {
            continue;
        }
        ++use.Points;
        const float number = ds.Topografia.At(i, 1);
        if (!inWindow(number))
        {
            ++use.Outside;
        }
        if (number == 0.0f)
        {
            use.Why = TopographyUse::Because::Zero;
        }
        else if (number != std::nearbyint(number) && use.Why == TopographyUse::Because::Numbers)
        {
            use.Why = TopographyUse::Because::Fraction;
        }
    }
    if (c == 2.0f)
    {
        // Electrode numbers are whole and not 0; a file whose first column names none of the
        // window's electrodes holds distances, and the points beyond the window are skipped.
        if (use.Why == TopographyUse::Because::Numbers && use.Outside == use.Points)
        {
            use.Why = TopographyUse::Because::NoElectrode;
        }
        use.Reading = use.Why == TopographyUse::Because::Numbers
                          ? TopographyReading::ElectrodeNumbers
                          : TopographyReading::DistancesAlongTheGround;
    }
    else if (c == 3.0f || c == 4.0f)
    {
        use.Reading = TopographyReading::ElectrodeNumbers;
        use.MapPositions = c == 4.0f && MapPositions(ds);
    }
    else if (c == 5.0f)
    {
        use.Reading = TopographyReading::DistancesAlongTheLine;
    }
    if (use.Reading != TopographyReading::ElectrodeNumbers)
    {
        use.Outside = 0;
    }
    if (use.Reading != TopographyReading::DistancesAlongTheGround)
    {
        use.Why = TopographyUse::Because::Numbers;
    }
    return use;
}

std::string TopographyUseText(const DataSet& ds, const std::string& file)
{
    const TopographyUse use = TopographyUseOf(ds);
    const std::string points =
        std::to_string(use.Points) + (use.Points == 1 ? " point" : " points");
    const std::string window =
        std::to_string(ds.PrimoElettrodo) + " to " + std::to_string(ds.UltimoElettrodo);
    switch (use.Reading)
    {
    case TopographyReading::ElectrodeNumbers:
    {
        std::string text = "Topography " + file +
                           (use.MapPositions ? " read as map positions by electrode number: "
                                             : " read by electrode number: ") +
                           std::to_string(use.Points - use.Outside) + " of " + points +
                           " on electrodes " + window;
        if (use.Outside > 0)
        {
            text += ", " + std::to_string(use.Outside) + " outside them skipped";
        }
        if (use.MapPositions)
        {
            text += "; the electrodes lie along the line as far apart as their map positions";
        }
        return text;
    }
    case TopographyReading::DistancesAlongTheGround:
    {
        const char* why = use.Why == TopographyUse::Because::Zero ? "a 0"
                          : use.Why == TopographyUse::Because::Fraction
                              ? "a number that is not whole"
                              : "no electrode of ";
        return "Topography " + file + " read as distances along the line, " + points +
               " (its first column holds " + why +
               (use.Why == TopographyUse::Because::NoElectrode ? window : std::string()) + ")";
    }
    case TopographyReading::DistancesAlongTheLine:
        return "Topography " + file + " read by distance along the line: " + points;
    case TopographyReading::None:
        break;
    }
    return "Topography " + file + ": no line of 2 to 5 numbers";
}

Array2<double> ReadTopographyPoints(std::string_view text, std::vector<bool>* numbers)
{
    const std::vector<std::string> lines = SplitFileLines(text);
    const auto n = static_cast<int>(lines.size());
    Array2<double> points(0, n, 0, 4);
    if (numbers != nullptr)
    {
        numbers->assign(static_cast<std::size_t>(n) + 1, false);
    }
    for (int j = 1; j <= n; ++j)
    {
        const std::string& line = lines[static_cast<std::size_t>(j - 1)];
        const std::int16_t fields = ContaCampi(line, "");
        if (fields < 2 || fields > 5)
        {
            continue;
        }
        if (CheckPointFields(line, fields, j) && numbers != nullptr)
        {
            (*numbers)[static_cast<std::size_t>(j)] = true;
        }
        for (int k = 1; k <= std::min<int>(fields, 4); ++k)
        {
            points.At(j, k) = PointValue(CampoNumerico(line, "", k));
        }
        if (fields == 5)
        {
            points.At(j, 0) = PointValue(CampoNumerico(line, "", 5));
        }
        points.At(0, 0) = fields;
    }
    return points;
}

Array2<double> ReadOlderTopographyPoints(std::string_view text)
{
    const std::vector<std::string> lines = SplitFileLines(text);
    const auto n = static_cast<int>(lines.size());
    Array2<double> points(0, n, 0, 2);
    int k = 0;
    for (const std::string& line : lines)
    {
        if (TrimSpaces(line).empty())
        {
            continue;
        }
        ++k;
        points.At(k, 1) = PointValue(CampoNumerico(line, "", 1));
        points.At(k, 2) = PointValue(CampoNumerico(line, "", 2));
    }
    return points;
}

void CaricaTopoGLinear(EditWindow& window)
{
    const std::string path = ChooseFile(window, kTitoloTopografia);
    if (path.empty())
    {
        return;
    }
    DataSet& ds = window.Data();
    // The file is applied to a copy: the window takes it only when every electrode can
    // stand where the file puts it.
    DataSet work = ds;
    try
    {
        std::vector<bool> numbers;
        work.Topografia = ReadTopographyPoints(ReadTextFile(path), &numbers);
        work.TopografiaLetta = std::move(numbers);
        ClearInnerMarks(work.Elettrodi, work.PrimoElettrodo, work.UltimoElettrodo);
        ClearInnerMarks(work.ElettrodiRilievo, work.PrimoElettrodo, work.UltimoElettrodo);
    }
    catch (const RuntimeError& e)
    {
        // Nothing changed; the user learns which file and line stopped the load.
        window.SetInfoSBPanel1("Error Loading " + path + ": " + e.Description());
        return;
    }
    const std::vector<float> before = ElectrodeElevations(work);
    // The electrodes stay on the ground as far apart as they stood: new elevations change
    // where they lie in plan, not how far apart the cable put them.
    const std::vector<double> ground = GroundDistances(work);
    AppendiTopografiaSuElettrodi(work);
    const bool elevationsOnly = ValueCount(work) < 3.0f;
    if (ValueCount(work) < 5.0f)
    {
        InterpolaTopografia(work, ground);
    }
    if (elevationsOnly)
    {
        const std::string steep = SteepStep(work, ground);
        if (!steep.empty())
        {
            window.SetInfoSBPanel1("Error Loading " + path + ": " + steep +
                                   "; the topography was not applied");
            return;
        }
    }
    BottomsFollowElevations(work, before);
    const std::string reading =
        TopographyUseText(work, std::filesystem::path(path).filename().string());
    ds = std::move(work);
    window.AnalisiFile();
    window.DisegnaTopografia(false);
    window.DisegnaSezione();
    window.SetInfoSBPanel1(reading);
}

void CaricaTopoG(EditWindow& window)
{
    const std::string path = ChooseFile(window, kTitoloTopografiaVecchia);
    if (path.empty())
    {
        return;
    }
    DataSet& ds = window.Data();
    const bool read = PassOver(
        [&]
        {
            Array2<double> points = ReadOlderTopographyPoints(ReadTextFile(path));
            ds.Topografia = std::move(points);
            ds.TopografiaLetta.clear();
            ClearInnerMarks(ds.Elettrodi, ds.PrimoElettrodo, ds.UltimoElettrodo);
        });
    if (!read)
    {
        return;
    }
    AppendiTopografiaSuElettrodi(ds);
    InterpolaTopografia(ds);
    window.AnalisiFile();
    window.DisegnaTopografia(false);
}

std::vector<float> ElectrodeElevations(const DataSet& ds)
{
    std::vector<float> quote;
    for (std::ptrdiff_t e = ds.Elettrodi.Lower(); e <= ds.Elettrodi.Upper(); ++e)
    {
        quote.push_back(ds.Elettrodi.At(e).Z);
    }
    return quote;
}

void BottomsFollowElevations(DataSet& ds, const std::vector<float>& before)
{
    if (!ds.QuotaFondoImpostata)
    {
        return;
    }
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        const std::ptrdiff_t e = ds.Elettrodi.Lower() + static_cast<std::ptrdiff_t>(i);
        if (e > ds.Elettrodi.Upper())
        {
            break;
        }
        DatiElettrodo& el = ds.Elettrodi.At(e);
        el.ZB = ToSingle(static_cast<double>(el.ZB) + (static_cast<double>(el.Z) - before[i]));
    }
}

bool AppendiTopografiaSuElettrodi(DataSet& ds)
{
    return PassOver([&] { Application(ds).Run(); });
}

void SetElectrodeExtents(DataSet& ds)
{
    const DatiElettrodo& first = ds.Elettrodi.At(ds.PrimoElettrodo);
    float leastX = ToSingle(first.X);
    float greatestX = leastX;
    float leastZ = first.Z;
    float greatestZ = leastZ;
    for (int e = ds.PrimoElettrodo + 1; e <= ds.UltimoElettrodo; ++e)
    {
        const DatiElettrodo& el = ds.Elettrodi.At(e);
        const float x = ToSingle(el.X);
        leastX = std::min(leastX, x);
        greatestX = std::max(greatestX, x);
        leastZ = std::min(leastZ, el.Z);
        greatestZ = std::max(greatestZ, el.Z);
    }
    ds.LimitiDati.At(kItemLeastX) = leastX;
    ds.LimitiDati.At(kItemGreatestX) = greatestX;
    ds.LimitiDati.At(kItemLeastZ) = leastZ;
    ds.LimitiDati.At(kItemGreatestZ) = greatestZ;
}

bool InterpolaTopografia(DataSet& ds)
{
    return InterpolaTopografia(ds, {});
}

bool InterpolaTopografia(DataSet& ds, const std::vector<double>& ground)
{
    return PassOver([&] { Interpolation(ds, ground).Run(); });
}

std::vector<double> GroundDistances(const DataSet& ds)
{
    std::vector<double> ground;
    if (ds.UltimoElettrodo < 1 || ds.UltimoElettrodo < ds.PrimoElettrodo)
    {
        return ground;
    }
    ground.push_back(0.0);
    for (int e = ds.PrimoElettrodo + 1; e <= ds.UltimoElettrodo; ++e)
    {
        const DatiElettrodo& a = ds.Elettrodi.At(e - 1);
        const DatiElettrodo& b = ds.Elettrodi.At(e);
        const double dz = static_cast<double>(b.Z) - a.Z;
        ground.push_back(ground.back() + std::sqrt((b.X - a.X) * (b.X - a.X) +
                                                   (b.Y - a.Y) * (b.Y - a.Y) + dz * dz));
    }
    return ground;
}

void ResetTopografia(EditWindow& window)
{
    DataSet& ds = window.Data();
    const int P = ds.PrimoElettrodo;
    const int U = ds.UltimoElettrodo;
    if (U < 1)
    {
        return;
    }
    const bool flat = PassOver(
        [&]
        {
            const DatiElettrodo& first = ds.Elettrodi.At(P);
            const float depth = std::abs(first.ZB - first.Z);
            for (int e = P; e <= U; ++e)
            {
                DatiElettrodo& el = ds.Elettrodi.At(e);
                el.Z = 0.0f;
                el.ZTerreno = 0.0f;
                el.ZB = depth;
                if (e > P && e < U)
                {
                    el.Mark = 0;
                }
            }
            ds.LimitiDati.At(kItemLeastX) = ToSingle(ds.Elettrodi.At(P).X);
            ds.LimitiDati.At(kItemGreatestX) = ToSingle(ds.Elettrodi.At(U).X);
            ds.LimitiDati.At(kItemLeastZ) = 0.0f;
            ds.LimitiDati.At(kItemGreatestZ) = 0.0f;
        });
    if (!flat)
    {
        return;
    }
    window.AnalisiFile();
    window.DisegnaTopografia(false);
    window.SetInfoSBPanel1("Topography Reset");
}

void ReSetCoordinateElettrodi(DataSet& ds)
{
    const int P = ds.PrimoElettrodo;
    const int U = ds.UltimoElettrodo;
    const double a = ds.PassoMedio;
    if (U < 1)
    {
        return;
    }
    if (ds.DatiSuperficie)
    {
        for (int e = P; e <= U; ++e)
        {
            DatiElettrodo& el = ds.Elettrodi.At(e);
            el.X = (e - P) * a;
            el.Y = 0.0;
            el.Z = 0.0f;
            el.Skip = 0;
            el.InForo = 1;
            el.Mark = 0;
        }
        ds.Elettrodi.At(P).Mark = 1;
        ds.Elettrodi.At(U).Mark = 1;
    }
    else if (ds.DatiCrossHole)
    {
        const double distance = (U - P) * a;
        const int m = (P + U) / 2;
        for (int e = P; e <= U; ++e)
        {
            DatiElettrodo& el = ds.Elettrodi.At(e);
            const bool firstHole = e <= m;
            el.X = firstHole ? 0.0 : distance;
            // The second hole starts one spacing lower than the first.
            el.Z = ToSingle((firstHole ? P - e : m - e) * a);
            el.Y = 0.0;
            el.Skip = 0;
            el.InForo = firstHole ? 1 : 2;
            el.Mark = 0;
        }
        for (int e : {P, m, m + 1, U})
        {
            ds.Elettrodi.At(e).Mark = 1;
        }
    }
}

void AppendiCoordinateElettrodiSuMisure(DataSet&) {}

} // namespace resivo
