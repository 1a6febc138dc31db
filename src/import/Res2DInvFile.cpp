#include "import/Res2DInvFile.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "dataset/DataSet.h"
#include "import/FileDAT.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

namespace resivo
{

namespace
{

constexpr std::int16_t kWenner = 1;
constexpr std::int16_t kPolePole = 2;
constexpr std::int16_t kDipoleDipole = 3;
constexpr std::int16_t kPoleDipole = 6;
constexpr std::int16_t kWennerSchlumberger = 7;
constexpr std::int16_t kGeneralArray = 11;
// The head that recognition looks at: the first three lines must lie in it.
constexpr std::streamsize kRecognitionHead = 65536;
// How far off the electrode grid a position may lie, in spacings.
constexpr double kGridTolerance = 0.01;
// Positions of a general array off the grid closer than this, in spacings, are one
// electrode; so are positions within a centimetre's rounding of each other.
constexpr double kSamePlace = 0.01;
constexpr double kRoundedCentimetre = 0.0051;

// Electrodes C1, C2, P1, P2 of a datum, in the order A, B, M, N.
enum Pole
{
    kC1,
    kC2,
    kP1,
    kP2,
};

std::vector<std::string_view> Tokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    std::size_t k = 0;
    while (k < line.size())
    {
        k = line.find_first_not_of(" \t,\r", k);
        if (k == std::string_view::npos)
        {
            break;
        }
        const std::size_t end = std::min(line.find_first_of(" \t,\r", k), line.size());
        tokens.push_back(line.substr(k, end - k));
        k = end;
    }
    return tokens;
}

bool IsNumber(std::string_view token)
{
    std::size_t k = 0;
    if (k < token.size() && (token[k] == '+' || token[k] == '-'))
    {
        ++k;
    }
    if (k < token.size() && token[k] == '.')
    {
        ++k;
    }
    return k < token.size() && token[k] >= '0' && token[k] <= '9';
}

bool IsWholeNumber(std::string_view token)
{
    return !token.empty() && token.find_first_not_of("0123456789") == std::string_view::npos;
}

bool StartsWithNumber(std::string_view line)
{
    const std::vector<std::string_view> tokens = Tokens(line);
    return !tokens.empty() && IsNumber(tokens.front());
}

bool StartsWithWords(std::string_view line, std::string_view words)
{
    const std::string_view trimmed = TrimSpaces(line);
    return AsciiLower(trimmed.substr(0, words.size())) == words;
}

std::vector<std::string> Lines(std::string_view text)
{
    return SplitText(text, "\n");
}

// One datum as read: the positions along the line [m] of C1, C2, P1, P2 (empty when remote
// or not part of the array) and their elevations, the value and the chargeability.
struct Datum
{
    std::array<std::optional<double>, 4> X;
    std::array<double, 4> Z{};
    double Value = 0.0;
    double M = 0.0;
    std::int64_t Line = 0;
};

struct Point
{
    double X = 0.0;
    double Z = 0.0;
};

// Walks the lines of one file, naming the line of every fault.
class LayoutReader
{
public:
    LayoutReader(std::string path) : path_(std::move(path)), lines_(Lines(ReadFileBytes(path_))) {}

    ReaderTables Read()
    {
        (void)Next();
        const double spacing = Number(Next(), "the unit electrode spacing");
        if (!(spacing > 0.0))
        {
            Fail("the unit electrode spacing must be above 0");
        }
        spacing_ = spacing;
        code_ = Whole(Next(), "the array type");
        switch (code_)
        {
        case kWenner:
        case kPolePole:
        case kDipoleDipole:
        case kPoleDipole:
        case kWennerSchlumberger:
            ReadIndexHeader();
            break;
        case kGeneralArray:
            ReadGeneralHeader();
            break;
        default:
            Fail("array type " + std::to_string(code_) + " is not read");
        }
        if (ip_ != 0)
        {
            for (int k = 0; k < 3; ++k)
            {
                (void)Next();
            }
        }
        ReadErrorBlock();
        const std::int32_t count = CheckedCount();
        if (count > kMostMeasurements)
        {
            Fail("a count of " + std::to_string(count) + " data, more than the " +
                 std::to_string(kMostMeasurements) + " a data set can take");
        }
        data_.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
        {
            data_.push_back(code_ == kGeneralArray ? GeneralDatum(Next()) : IndexDatum(Next()));
        }
        // A general array gives its elevations in its data lines; the list after them counts
        // only where those are all 0, and a list it cannot read is passed over, as it always
        // was.
        if (code_ != kGeneralArray)
        {
            ReadTopography();
        }
        else if (!PassOver([&] { ReadTopography(); }))
        {
            topographyFlag_ = 0;
            topography_.clear();
        }
        return Tables();
    }

private:
    const std::string& Next()
    {
        const std::string& line = LineAt(lines_, next_, path_);
        ++next_;
        return line;
    }

    [[noreturn]] void Fail(const std::string& what) const
    {
        Raise(ErrorKind::InvalidArgument, "line " + std::to_string(next_) + ": " + what, path_);
    }

    // The first `count` items of the line, every one a number.
    std::vector<double> Numbers(std::string_view line, std::size_t count, const char* what) const
    {
        const std::vector<std::string_view> tokens = Tokens(line);
        if (tokens.size() < count)
        {
            Fail(std::string(what) + " needs " + std::to_string(count) +
                 " numbers, the line holds " + std::to_string(tokens.size()));
        }
        std::vector<double> numbers;
        for (std::size_t k = 0; k < count; ++k)
        {
            if (!IsNumber(tokens[k]))
            {
                Fail("\"" + std::string(tokens[k]) + "\" is not a number");
            }
            numbers.push_back(ReadingLine(next_, path_, [&] { return LeadingNumber(tokens[k]); }));
        }
        return numbers;
    }

    double Number(std::string_view line, const char* what) const
    {
        return Numbers(line, 1, what).front();
    }

    std::int16_t Whole(std::string_view line, const char* what) const
    {
        const double value = Number(line, what);
        return ReadingLine(next_, path_, [&] { return ToInt16(value); });
    }

    void ReadIndexHeader()
    {
        std::string line = Next();
        // Remote electrodes: a description and an "x,y,z" line for each, and the note on the
        // geometric factor; they stay absent.
        if (StartsWithWords(line, "remote electrodes included"))
        {
            line = Next();
            while (!StartsWithNumber(line))
            {
                if (!StartsWithWords(line, "exact geometric factor"))
                {
                    (void)Next();
                }
                line = Next();
            }
        }
        TakeCount(line);
        xLocation_ = Whole(Next(), "the x-location type");
        if (xLocation_ != 0 && xLocation_ != 1)
        {
            Fail("x-location type " + std::to_string(xLocation_) + " is not read");
        }
        ip_ = Whole(Next(), "the IP flag");
    }

    // A file written with error estimates says so after the flags, names the error's type
    // on a line of text and gives the type's code; every datum then carries one more
    // column, its error, after its value and chargeability.
    void ReadErrorBlock()
    {
        if (next_ >= static_cast<std::int64_t>(lines_.size()) ||
            !StartsWithWords(lines_[static_cast<std::size_t>(next_)],
                             "error estimate for data present"))
        {
            return;
        }
        (void)Next();
        std::string line = Next();
        if (!StartsWithNumber(line))
        {
            line = Next();
        }
        const std::int16_t type = Whole(line, "the error type");
        if (type != 0)
        {
            Fail("error type " + std::to_string(type) + " is not read");
        }
        errors_ = true;
    }

    void ReadGeneralHeader()
    {
        subType_ = Whole(Next(), "the sub-array type");
        (void)Next();
        const std::int16_t type = Whole(Next(), "the measurement type");
        if (type != 0 && type != 1)
        {
            Fail("measurement type " + std::to_string(type) + " is not read");
        }
        resistance_ = type == 1;
        TakeCount(Next());
        // Positions are given for every electrode: the x-location type changes nothing.
        (void)Whole(Next(), "the x-location type");
        ip_ = Whole(Next(), "the IP flag");
    }

    // A count of data or points, from the line last taken.
    void TakeCount(std::string_view line)
    {
        const double value = Number(line, "a count");
        count_ = ReadingLine(next_, path_, [&] { return ToInt32(value); });
        countLine_ = next_;
        if (count_ < 0)
        {
            Fail("a count of " + std::to_string(count_));
        }
    }

    // The count taken, once the lines it announces from here on are all there.
    std::int32_t CheckedCount() const
    {
        if (next_ + count_ > static_cast<std::int64_t>(lines_.size()))
        {
            Raise(ErrorKind::InputPastEndOfFile,
                  "line " + std::to_string(countLine_) + ": a count of " + std::to_string(count_) +
                      " runs past the end of the file",
                  path_);
        }
        return count_;
    }

    Datum IndexDatum(std::string_view line)
    {
        const bool withN =
            code_ == kDipoleDipole || code_ == kPoleDipole || code_ == kWennerSchlumberger;
        const std::size_t value = withN ? 3 : 2;
        const std::size_t needed = value + 1 + (ip_ != 0 ? 1 : 0) + (errors_ ? 1 : 0);
        const std::vector<double> v = Numbers(line, needed, "a datum");
        const double x = v[0];
        const double a = v[1];
        const double n = withN ? v[2] : 0.0;
        Datum d;
        d.Line = next_;
        d.Value = v[value];
        d.M = ip_ != 0 ? v[value + 1] : 0.0;
        auto& p = d.X;
        switch (code_)
        {
        case kWenner:
            p[kC1] = x, p[kP1] = x + a, p[kP2] = x + 2.0 * a, p[kC2] = x + 3.0 * a;
            break;
        case kPolePole:
            p[kC1] = x, p[kP1] = x + a;
            break;
        case kDipoleDipole:
            p[kC1] = x, p[kC2] = x + a, p[kP1] = x + a + n * a, p[kP2] = x + 2.0 * a + n * a;
            break;
        case kPoleDipole:
            // x is the leftmost electrode of the array in either direction: a negative n is
            // the reverse array, P2 at x, P1 one dipole on and C1 |n| dipoles beyond P1.
            if (n < 0.0)
            {
                p[kP2] = x, p[kP1] = x + a, p[kC1] = x + a - n * a;
            }
            else
            {
                p[kC1] = x, p[kP1] = x + n * a, p[kP2] = x + n * a + a;
            }
            break;
        default:
            p[kC1] = x, p[kP1] = x + n * a, p[kP2] = x + n * a + a, p[kC2] = x + 2.0 * n * a + a;
            break;
        }
        if (xLocation_ == 1)
        {
            double low = *p[kC1];
            double high = *p[kC1];
            for (const auto& position : p)
            {
                if (position)
                {
                    low = std::min(low, *position);
                    high = std::max(high, *position);
                }
            }
            const double shift = x - (low + high) / 2.0;
            for (auto& position : p)
            {
                if (position)
                {
                    *position += shift;
                }
            }
        }
        return d;
    }

    Datum GeneralDatum(std::string_view line)
    {
        const double k = Number(line, "a datum");
        if (k != 2.0 && k != 3.0 && k != 4.0)
        {
            Fail("a datum of " + std::string(Tokens(line).front()) +
                 " electrodes (2, 3 or 4 are read)");
        }
        const auto electrodes = static_cast<std::size_t>(k);
        const std::vector<double> v = Numbers(
            line, 1 + 2 * electrodes + 1 + (ip_ != 0 ? 1 : 0) + (errors_ ? 1 : 0), "a datum");
        // Four electrodes are C1 C2 P1 P2; three C1 P1 P2; two C1 P1.
        static constexpr std::array<std::array<int, 4>, 3> kOrder = {
            {{kC1, kP1, -1, -1}, {kC1, kP1, kP2, -1}, {kC1, kC2, kP1, kP2}}};
        Datum d;
        d.Line = next_;
        for (std::size_t e = 0; e < electrodes; ++e)
        {
            const auto pole = static_cast<std::size_t>(kOrder[electrodes - 2][e]);
            d.X[pole] = v[1 + 2 * e];
            d.Z[pole] = v[2 + 2 * e];
        }
        d.Value = v[1 + 2 * electrodes];
        d.M = ip_ != 0 ? v[2 + 2 * electrodes] : 0.0;
        return d;
    }

    // After the data of an index array: an optional text line, the topography flag (0 none,
    // 1 or 2 a list), the point count and "x z" per point; what follows is not read.
    void ReadTopography()
    {
        if (next_ >= static_cast<std::int64_t>(lines_.size()))
        {
            return;
        }
        std::string line = Next();
        if (!StartsWithNumber(line))
        {
            if (next_ >= static_cast<std::int64_t>(lines_.size()))
            {
                return;
            }
            line = Next();
        }
        const std::int16_t flag = Whole(line, "the topography flag");
        if (flag == 0)
        {
            return;
        }
        if (flag != 1 && flag != 2)
        {
            Fail("topography flag " + std::to_string(flag) + " is not read");
        }
        topographyFlag_ = flag;
        TakeCount(Next());
        const std::int32_t count = CheckedCount();
        for (std::int32_t i = 0; i < count; ++i)
        {
            const std::vector<double> v = Numbers(Next(), 2, "a topography point");
            topography_.push_back({v[0], v[1]});
        }
    }

    ReaderTables Tables()
    {
        ReaderTables t;
        t.AVGstep = ToSingle(spacing_);
        t.Nquadrupoles = static_cast<std::int32_t>(data_.size());
        t.Quadripoli.Redim(0, t.Nquadrupoles, 0, 4);
        t.Valori.Redim(0, t.Nquadrupoles, 0, 4);
        if (data_.empty())
        {
            return t;
        }
        bool inlineZ = false;
        for (const Datum& d : data_)
        {
            for (std::size_t pole = 0; pole < 4; ++pole)
            {
                inlineZ = inlineZ || (d.X[pole] && d.Z[pole] != 0.0);
            }
        }
        // The list gives the elevations, and with flag 2 says that every x is a distance along
        // the ground; a general array whose data lines carry elevations keeps its own.
        const bool list = !topography_.empty() && !(code_ == kGeneralArray && inlineZ);
        const bool alongTheGround = list && topographyFlag_ == 2;
        // A list of horizontal x (flag 1) names electrodes of a general array, also those no
        // datum uses, whatever gives the elevations.
        const bool listStations =
            list || (code_ == kGeneralArray && topographyFlag_ == 1 && !topography_.empty());
        std::vector<double> stations = Stations(listStations);
        std::vector<std::optional<float>> inline_(stations.size() + 1);
        for (std::int32_t i = 1; i <= t.Nquadrupoles; ++i)
        {
            const Datum& d = data_[static_cast<std::size_t>(i - 1)];
            ReadingLine(d.Line, path_,
                        [&]
                        {
                            for (int pole = kC1; pole <= kP2; ++pole)
                            {
                                const auto& position = d.X[static_cast<std::size_t>(pole)];
                                if (!position)
                                {
                                    continue;
                                }
                                const std::int16_t e = ElectrodeAt(stations, *position);
                                t.Quadripoli.At(i, pole + 1) = e;
                                if (!inline_[static_cast<std::size_t>(e)])
                                {
                                    inline_[static_cast<std::size_t>(e)] =
                                        ToSingle(d.Z[static_cast<std::size_t>(pole)]);
                                }
                                t.EleMax = std::max(t.EleMax, e);
                            }
                            const double value =
                                resistance_
                                    ? d.Value
                                    : Divide(d.Value, FattoreGeometricoLinea(d.X[kC1], d.X[kC2],
                                                                             d.X[kP1], d.X[kP2]));
                            t.Valori.At(i, 1) = ToSingle(1000.0 * value);
                            t.Valori.At(i, 2) = 1000.0f;
                            t.Valori.At(i, 3) = 0.0f;
                            t.Valori.At(i, 4) = ToSingle(d.M);
                        });
        }
        t.EleMin = 1;
        // Electrodes of the list beyond the data's last one are electrodes of the line too.
        if (rank_)
        {
            t.EleMax = std::max(t.EleMax, ToInt16(static_cast<double>(stations.size())));
        }
        stations.resize(static_cast<std::size_t>(t.EleMax));

        std::vector<Point> points;
        if (list)
        {
            points = topography_;
            std::stable_sort(points.begin(), points.end(),
                             [](const Point& p, const Point& q) { return p.X < q.X; });
            // A general array of a flat line may end with a list of zeros: no elevations.
            if (code_ == kGeneralArray && std::all_of(points.begin(), points.end(),
                                                      [](const Point& p) { return p.Z == 0.0; }))
            {
                points.clear();
            }
        }
        else if (code_ == kGeneralArray && inlineZ)
        {
            for (std::size_t e = 1; e < inline_.size() && e <= stations.size(); ++e)
            {
                if (inline_[e])
                {
                    points.push_back({stations[e - 1], *inline_[e]});
                }
            }
            if (listStations)
            {
                points.insert(points.end(), topography_.begin(), topography_.end());
                std::stable_sort(points.begin(), points.end(),
                                 [](const Point& p, const Point& q) { return p.X < q.X; });
            }
        }
        if (!points.empty())
        {
            t.Quote.Redim(t.EleMin, t.EleMax);
            for (std::int32_t e = t.EleMin; e <= t.EleMax; ++e)
            {
                const double x = stations[static_cast<std::size_t>(e - 1)];
                std::optional<float> own;
                if (!list && static_cast<std::size_t>(e) < inline_.size())
                {
                    own = inline_[static_cast<std::size_t>(e)];
                }
                t.Quote.At(e) = own ? *own : ToSingle(ElevationAt(points, x));
            }
        }
        t.Ascisse.Redim(t.EleMin, t.EleMax);
        const double first = stations.front();
        for (std::int32_t e = t.EleMin; e <= t.EleMax; ++e)
        {
            t.Ascisse.At(e) = stations[static_cast<std::size_t>(e - 1)] - first;
        }
        t.FirstPosition = first;
        if (alongTheGround && t.Quote.Size() > 0)
        {
            t.Ascisse = HorizontalPositions(t, stations);
        }
        // The file's apparent resistivities are those of the positions it states: along the
        // ground where it says so, otherwise the x as given, in plan.
        t.Distanze = alongTheGround ? FactorDistances::AlongTheGround : FactorDistances::InPlan;
        return t;
    }

    // The position along the line of every electrode, electrode 1 first: one spacing apart
    // from the data's least x when every position of the data lies on that grid; otherwise
    // (a general array, where each datum gives its own positions) each distinct position of
    // the data, and of the list when it counts, is one electrode, in order. An index array's
    // position off the grid is refused.
    std::vector<double> Stations(bool list)
    {
        double xmin = std::numeric_limits<double>::max();
        std::vector<double> positions;
        for (const Datum& d : data_)
        {
            for (const auto& position : d.X)
            {
                if (position)
                {
                    xmin = std::min(xmin, *position);
                    positions.push_back(*position);
                }
            }
        }
        double xmax = xmin;
        const Datum* farthest = &data_.front();
        const Datum* offGrid = nullptr;
        double offPosition = 0.0;
        for (const Datum& d : data_)
        {
            for (const auto& position : d.X)
            {
                if (!position)
                {
                    continue;
                }
                if (*position > xmax)
                {
                    xmax = *position;
                    farthest = &d;
                }
                const double steps = RoundHalfEven((*position - xmin) / spacing_);
                if (offGrid == nullptr &&
                    std::abs(*position - (xmin + steps * spacing_)) > kGridTolerance * spacing_)
                {
                    offGrid = &d;
                    offPosition = *position;
                }
            }
        }
        if (offGrid == nullptr)
        {
            std::vector<double> grid;
            const double count = RoundHalfEven((xmax - xmin) / spacing_) + 1.0;
            ReadingLine(farthest->Line, path_, [&] { static_cast<void>(ToInt16(count)); });
            for (double k = 0.0; k < count; k += 1.0)
            {
                grid.push_back(xmin + k * spacing_);
            }
            return grid;
        }
        if (code_ != kGeneralArray)
        {
            ReadingLine(offGrid->Line, path_,
                        [&]
                        {
                            Raise(ErrorKind::InvalidArgument,
                                  "the electrode at x " + PlainText(offPosition) +
                                      " lies off the grid of spacing " + PlainText(spacing_) +
                                      " from x " + PlainText(xmin));
                        });
        }
        const double samePlace = std::max(kSamePlace * spacing_, kRoundedCentimetre);
        const auto distinct = [&](std::vector<double> all)
        {
            std::sort(all.begin(), all.end());
            std::vector<double> kept;
            for (const double x : all)
            {
                // Positions written to the centimetre name one electrode.
                if (kept.empty() || x - kept.back() > samePlace)
                {
                    kept.push_back(x);
                }
            }
            return kept;
        };
        std::vector<double> stations = distinct(positions);
        if (list)
        {
            // The list adds the electrodes no datum uses; one where a datum's electrode
            // stands is that electrode, at the datum's position.
            std::vector<double> more = stations;
            for (const Point& p : topography_)
            {
                const auto at = std::lower_bound(stations.begin(), stations.end(), p.X);
                const bool near = (at != stations.end() && *at - p.X <= samePlace) ||
                                  (at != stations.begin() && p.X - *(at - 1) <= samePlace);
                if (!near)
                {
                    more.push_back(p.X);
                }
            }
            stations = distinct(more);
        }
        ReadingLine(data_.front().Line, path_,
                    [&] { static_cast<void>(ToInt16(static_cast<double>(stations.size()))); });
        rank_ = true;
        return stations;
    }

    // The electrode number of a position of the data among the stations (1 first).
    std::int16_t ElectrodeAt(const std::vector<double>& stations, double x) const
    {
        if (!rank_)
        {
            return ToInt16(RoundHalfEven((x - stations.front()) / spacing_) + 1.0);
        }
        const auto next = std::lower_bound(stations.begin(), stations.end(), x);
        std::size_t k = static_cast<std::size_t>(next - stations.begin());
        if (k == stations.size() || (k > 0 && x - stations[k - 1] < stations[k] - x))
        {
            --k;
        }
        return ToInt16(static_cast<double>(k + 1));
    }

    // Topography flag 2 gives every x, of the data and of the list, as a distance measured
    // along the ground (flag 1 as a horizontal distance): each step across between two
    // neighbours is what their distance along the ground leaves beside the rise.
    Array1<double> HorizontalPositions(const ReaderTables& t,
                                       const std::vector<double>& stations) const
    {
        Array1<double> x(t.EleMin, t.EleMax);
        for (std::int32_t e = t.EleMin + 1; e <= t.EleMax; ++e)
        {
            const double along = stations[static_cast<std::size_t>(e - 1)] -
                                 stations[static_cast<std::size_t>(e - 2)];
            const double rise = static_cast<double>(t.Quote.At(e)) - t.Quote.At(e - 1);
            const double across = along * along - rise * rise;
            if (across < 0.0)
            {
                Raise(ErrorKind::InvalidArgument,
                      "electrodes " + std::to_string(e - 1) + " and " + std::to_string(e) +
                          " rise " + PlainText(std::abs(rise)) + " m, more than the " +
                          PlainText(along) + " m between them along the ground");
            }
            x.At(e) = x.At(e - 1) + std::sqrt(across);
        }
        return x;
    }

    static double ElevationAt(const std::vector<Point>& points, double x)
    {
        if (x <= points.front().X)
        {
            return points.front().Z;
        }
        for (std::size_t k = 1; k < points.size(); ++k)
        {
            const Point& p = points[k - 1];
            const Point& q = points[k];
            if (x <= q.X)
            {
                return q.X == p.X ? q.Z : p.Z + (q.Z - p.Z) * (x - p.X) / (q.X - p.X);
            }
        }
        return points.back().Z;
    }

    std::string path_;
    std::vector<std::string> lines_;
    std::int64_t next_ = 0;
    double spacing_ = 0.0;
    std::int16_t code_ = 0;
    std::int16_t subType_ = 0;
    std::int16_t xLocation_ = 0;
    std::int16_t ip_ = 0;
    bool resistance_ = false;
    bool errors_ = false;
    std::int16_t topographyFlag_ = 0;
    // The electrodes are the distinct positions of a general array off the spacing's grid.
    bool rank_ = false;
    std::int32_t count_ = 0;
    std::int64_t countLine_ = 0;
    std::vector<Datum> data_;
    std::vector<Point> topography_;
};

} // namespace

bool IsRes2DInvLayout(const std::string& path)
{
    if (AsciiLower(std::filesystem::path(path).extension().string()) != ".dat")
    {
        return false;
    }
    std::string head;
    if (!PassOver([&] { head = ReadFileHead(path, static_cast<std::size_t>(kRecognitionHead)); }))
    {
        return false;
    }
    const std::vector<std::string> lines = Lines(head);
    if (lines.size() < 3)
    {
        return false;
    }
    const std::vector<std::string_view> spacing = Tokens(lines[1]);
    if (spacing.empty() || !IsNumber(spacing.front()))
    {
        return false;
    }
    double step = 0.0;
    if (!PassOver([&] { step = LeadingNumber(spacing.front()); }) || !(step > 0.0))
    {
        return false;
    }
    const std::vector<std::string_view> code = Tokens(lines[2]);
    if (code.size() != 1 || !IsWholeNumber(code.front()) || code.front().size() > 2)
    {
        return false;
    }
    const double value = LeadingNumber(code.front());
    return value >= 1.0 && value <= 11.0;
}

ReaderTables ReadRes2DInvLayout(const std::string& path)
{
    return LayoutReader(path).Read();
}

} // namespace resivo
