/*
 * Turns a text file of electrode positions and readings into numbered electrodes and quadrupoles
 * added to a data set. The data lines are parsed first; roles that never move are then set apart
 * as remote, and each moving position becomes an electrode number through an origin and a spacing.
 * On a first file these two come from the file and the user's answer, while a later file reuses
 * those the data set holds. The steps of Run share data_ and fixed_, so their order matters:
 * parse, find the fixed roles, settle origin and spacing, number, place the remotes. The work is
 * done on a copy of the data set.
 */
#include "import/SuperStingReader.h"

#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "dataset/ArrayGeometry.h"
#include "import/FreeFormat.h"
#include "import/ReadGuard.h"
#include "import/ReaderMessages.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

// Message-table entries of the spacing question.
constexpr int kSpacingPrompt = 8;
constexpr int kSpacingTitle = 9;
// A remote electrode's coordinates while the spacing is suggested.
constexpr float kFarAway = 999999.0f;
// Start value of the search for the smallest distance, so the suggested spacing cannot exceed it.
constexpr float kNoSpacing = 10000.0f;
// First field of each role's x, y, z on a data line: A, B, M, N.
constexpr std::array<int, 4> kRoleFields = {10, 13, 16, 19};
// Same order as kRoleFields; an index r from 0 to 3 means the same role in both tables, in fixed_
// and in the number arrays.
constexpr std::array<const char*, 4> kRoleNames = {"A", "B", "M", "N"};

struct Point
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};

// Compares exactly, with no tolerance: a role whose stored coordinate differs on a single line
// counts as moving and gets numbered.
bool SamePoint(const Point& p, const Point& q)
{
    return p.X == q.X && p.Y == q.Y && p.Z == q.Z;
}

// A unit direction in plan.
struct Direction
{
    double X = 0.0;
    double Y = 0.0;
};

// One data line while the reader runs.
struct StingLine
{
    // Indexed as kRoleFields: 0 is A, 1 is B, 2 is M, 3 is N.
    std::array<Point, 4> Roles;
    float Current = 0.0f;
    float Voltage = 0.0f;
    float Error = 0.0f;
};

// Field n of a data line: 0 when missing or empty; a field that is not a number refuses the
// file.
float Field(std::string_view line, int n, std::size_t lineNumber)
{
    // As CampoNumerico counts the fields: a leading comma is dropped first.
    line = TrimSpaces(line);
    if (line.starts_with(','))
    {
        line.remove_prefix(1);
    }
    const std::string text = CampoTesto(line, ",", n);
    // Empty text skips the check and becomes 0, so a line may leave fields out; only text that is
    // present and not a number stops the read.
    if (!text.empty() && !IsNumberField(text))
    {
        RefuseFile("line " + std::to_string(lineNumber) + ", field " + std::to_string(n) + ": \"" +
                   text + "\" is not a number");
    }
    return ToSingle(LeadingNumber(text));
}

// The count of data lines: the text after the third colon of line 2.
std::int16_t AnnouncedLines(const std::string& line2)
{
    // Three colons make four pieces: "a:b:c:120" gives 120. With fewer colons the count is 0,
    // which Run refuses.
    const std::vector<std::string> pieces = SplitText(line2, ":");
    return ToInt16(pieces.size() >= 4 ? LeadingNumber(pieces[3]) : 0.0);
}

// Needs n of at least 1, which Run checks before the call: a negative n would wrap in the cast to
// an unsigned size.
std::vector<StingLine> ReadDataLines(const FileLines& lines, std::int16_t n)
{
    const std::size_t last = 3 + static_cast<std::size_t>(n);
    if (lines.Count() < last)
    {
        RefuseFile("line 2 announces " + std::to_string(n) +
                   " data lines but the file ends at line " + std::to_string(lines.Count()));
    }
    std::vector<StingLine> data;
    data.reserve(static_cast<std::size_t>(n));
    for (std::size_t k = 4; k <= last; ++k)
    {
        const std::string& line = lines.At(k);
        // A blank line inside the announced block refuses the file; its missing fields would
        // otherwise all read as 0 and pass for a measurement at the origin.
        if (FreeFormatFields(line).empty())
        {
            RefuseFile("line " + std::to_string(k) + " holds no data");
        }
        StingLine s;
        for (std::size_t r = 0; r < 4; ++r)
        {
            const int f = kRoleFields[r];
            s.Roles[r] = {Field(line, f, k), Field(line, f + 1, k), Field(line, f + 2, k)};
        }
        // The voltage is rebuilt from resistance and current, multiplied in double precision and
        // then narrowed: a resistance of 2.5 with a current of 100 gives 250.
        const float resistance = Field(line, 5, k);
        s.Error = Field(line, 6, k);
        s.Current = Field(line, 7, k);
        s.Voltage =
            s.Current != 0.0f ? ToSingle(static_cast<double>(resistance) * s.Current) : 0.0f;
        data.push_back(s);
    }
    return data;
}

// The roles whose position is the same on every line: remote electrodes.
std::array<bool, 4> FixedRoles(const std::vector<StingLine>& data)
{
    // Each role starts as fixed and loses that at its first change between neighbouring lines.
    // Comparing neighbours is enough, since equality along the whole chain means one position
    // throughout. With a single data line nothing is compared and the four roles stay fixed.
    std::array<bool, 4> fixed{true, true, true, true};
    for (std::size_t k = 1; k < data.size(); ++k)
    {
        for (std::size_t r = 0; r < 4; ++r)
        {
            if (!SamePoint(data[k].Roles[r], data[k - 1].Roles[r]))
            {
                fixed[r] = false;
            }
        }
    }
    return fixed;
}

// How the electrodes are numbered: by distance from the origin, or on a grid of rows.
struct Numbering
{
    std::int16_t GridSwitch = 0;
    std::int16_t RowLength = 0;

    // Either value selects the grid, so "1;0;24;0;0" is a grid answer too. "1;0;0;5;0" is not: it
    // only moves the origin to x 5, and numbering stays by distance.
    bool Grid() const { return GridSwitch != 0 || RowLength != 0; }
};

// One read of one file. It keeps references to the data set, prompts and options, so it must not
// outlive them; LeggiStingStg3 uses it as a temporary.
class StingRead
{
public:
    // The measurement count is taken here because NumberElectrodes raises NumMisure, while later
    // steps still need to know whether this was a first file.
    StingRead(DataSet& ds, Prompts& prompts, const ReadOptions& options)
        : ds_(ds), prompts_(prompts), options_(options), before_(ds.NumMisure)
    {
    }

    // Runs the steps in the order their shared state needs. A refusal leaves through an exception
    // raised by RefuseFile, so reaching the last return means success.
    LoadResult Run()
    {
        const FileLines lines(ReadFileBytes(ds_.FileDati));
        const std::int16_t n = AnnouncedLines(lines.At(2));
        if (n < 1)
        {
            RefuseFile("line 2 announces no data lines");
        }
        data_ = ReadDataLines(lines, n);
        fixed_ = FixedRoles(data_);
        // This also catches a file with one data line. LineInPlan relies on it, as it starts from
        // the first moving electrode and needs at least one.
        if (fixed_[0] && fixed_[1] && fixed_[2] && fixed_[3])
        {
            RefuseFile("no electrode moves over the file, so none can be numbered");
        }
        // Needs fixed_, so that remote electrodes do not count as neighbours.
        const float suggestion = SuggestedSpacing();
        const Direction line = LineInPlan();
        Numbering numbering;
        // Only a first file asks. A later one keeps the default Numbering, hence numbers by
        // distance, with the origin and spacing already in the data set.
        if (before_ == 0)
        {
            // Must come before TakeAnswer, because an answer with several fields replaces the x
            // and y found here.
            FindOrigin();
            const std::string answer =
                prompts_.InputBox(MessaggiLettori()(kSpacingPrompt),
                                  MessaggiLettori()(kSpacingTitle), SignedText(suggestion));
            // An empty answer is taken as Cancel. The origin has already been changed by now, but
            // only in the working copy.
            if (answer.empty())
            {
                return {LoadStatus::Cancelled, {}};
            }
            numbering = TakeAnswer(answer);
        }
        // Written as a negation so that a NaN is refused as well. TakeAnswer has already checked a
        // first file's spacing, so this guards the division in Number for appended files.
        if (!(ds_.PassoOriginale > 0.0f))
        {
            RefuseFile("the data set has no electrode spacing to number the electrodes by");
        }
        NumberElectrodes(numbering);
        // Follows the numbering and uses the final origin, which the answer may have replaced. An
        // appended file leaves the remote positions of the data set alone.
        if (before_ == 0)
        {
            PlaceRemotes(numbering, line);
        }
        return {};
    }

private:
    // The line's direction in plan, through the two moving electrodes farthest apart and
    // away from the one nearer the origin; (0, 0) when every electrode stands on one point of
    // the plan. A bent line keeps the direction of its chord.
    Direction LineInPlan() const
    {
        // Holds one entry for each use of a moving electrode, so the same position usually occurs
        // many times; that does not affect a search for the farthest point.
        std::vector<Point> moving;
        for (const StingLine& s : data_)
        {
            for (std::size_t r = 0; r < 4; ++r)
            {
                if (!fixed_[r])
                {
                    moving.push_back(s.Roles[r]);
                }
            }
        }
        const auto planDistance = [](const Point& p, const Point& q)
        { return std::hypot(static_cast<double>(p.X) - q.X, static_cast<double>(p.Y) - q.Y); };
        const auto farthestFrom = [&](const Point& p)
        {
            Point far = p;
            for (const Point& q : moving)
            {
                if (planDistance(p, q) > planDistance(p, far))
                {
                    far = q;
                }
            }
            return far;
        };
        // Two sweeps find the ends of a straight line from any start. With x at 1, 0, 2 and 3, the
        // farthest from 1 is 3, and the farthest from 3 is 0, so a is 3 and b is 0.
        const Point a = farthestFrom(moving.front());
        const Point b = farthestFrom(a);
        const double length = planDistance(a, b);
        // The moving electrodes share one point in plan, for example in a vertical hole, and the
        // division below would be by zero.
        if (length == 0.0)
        {
            return {};
        }
        const double ux = (static_cast<double>(b.X) - a.X) / length;
        const double uy = (static_cast<double>(b.Y) - a.Y) / length;
        // The direction leads towards the larger x, or the larger y when x is equal. With a at 3
        // and b at 0 the vector from a to b is (-1, 0), and it is turned round to (1, 0).
        const bool fromA = a.X < b.X || (a.X == b.X && a.Y <= b.Y);
        return fromA ? Direction{ux, uy} : Direction{-ux, -uy};
    }

    // Each electrode number must stand for one electrode: two positions that get one number
    // and lie more than half a spacing apart are two electrodes merged into one, which would
    // move measurements onto the wrong electrode. Positions nearer than that are one
    // electrode read twice. Refuses the file naming both positions.
    void CheckOneElectrodePerNumber(const std::vector<std::array<std::int16_t, 4>>& numbers,
                                    const Numbering& numbering) const
    {
        // The first position that received a number, with the line index and role the refusal
        // quotes.
        struct Seen
        {
            Point Place;
            std::size_t Line = 0;
            std::size_t Role = 0;
        };
        std::map<std::int16_t, Seen> first;
        // With a spacing of 5 the limit is 2.5: positions 2.4 apart pass as one electrode,
        // positions 2.6 apart refuse the file.
        const double apart = 0.5 * static_cast<double>(ds_.PassoOriginale);
        const auto where = [](const Point& p, std::size_t line, std::size_t role)
        {
            return "x " + PlainText(p.X) + ", y " + PlainText(p.Y) + ", z " + PlainText(p.Z) +
                   " (data line " + std::to_string(line + 1) + ", " + kRoleNames[role] + ")";
        };
        for (std::size_t k = 0; k < data_.size(); ++k)
        {
            for (std::size_t r = 0; r < 4; ++r)
            {
                // Fixed roles hold number 0 together, although A and N may be remote in different
                // places, so they must stay out of the comparison.
                if (fixed_[r])
                {
                    continue;
                }
                const Point& p = data_[k].Roles[r];
                // try_emplace leaves an existing entry alone, so later positions are compared with
                // the first one seen and small differences cannot add up from line to line.
                const auto [it, added] = first.try_emplace(numbers[k][r], Seen{p, k, r});
                if (added)
                {
                    continue;
                }
                const Point& q = it->second.Place;
                const double dx = static_cast<double>(p.X) - q.X;
                const double dy = static_cast<double>(p.Y) - q.Y;
                const double dz = static_cast<double>(p.Z) - q.Z;
                const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (d <= apart)
                {
                    continue;
                }
                const std::string both = where(q, it->second.Line, it->second.Role) + " and " +
                                         where(p, k, r) + ", " + PlainText(ToSingle(d)) +
                                         " m apart, both get number " +
                                         std::to_string(numbers[k][r]);
                std::string reason;
                // The wording depends on what the user can do about it: correct a grid answer,
                // switch to one, or neither. The grid test runs only here, once the file is
                // already refused.
                if (numbering.Grid())
                {
                    reason = "two electrodes share a number on the grid: " + both +
                             "; the row length or the origin of the answer does not fit the file";
                }
                else if (before_ == 0 && OnAGridOfTheSpacing())
                {
                    reason = "the electrodes are not one line: " + both +
                             "; a grid of lines is read with the answer "
                             "\"spacing;grid;row length;X0;Y0\"";
                }
                else if (before_ == 0)
                {
                    reason = "the line bends too much to be numbered: " + both +
                             " (each electrode is numbered by its distance from the first, and "
                             "these electrodes lie on no grid of the spacing that the grid "
                             "answer could number)";
                }
                else
                {
                    reason = "the electrodes are not one line with the first file's: " + both;
                }
                RefuseFile(reason);
            }
        }
    }

    // Whether the moving electrodes stand on a square grid of the spacing, its rows along x,
    // from their least x and y: only such electrodes can the grid answer number.
    bool OnAGridOfTheSpacing() const
    {
        // Takes two passes, since the least x and y must be known before offsets from them can be
        // tested.
        const double step = ds_.PassoOriginale;
        double x0 = std::numeric_limits<double>::max();
        double y0 = std::numeric_limits<double>::max();
        for (const StingLine& s : data_)
        {
            for (std::size_t r = 0; r < 4; ++r)
            {
                if (!fixed_[r])
                {
                    x0 = std::min(x0, static_cast<double>(s.Roles[r].X));
                    y0 = std::min(y0, static_cast<double>(s.Roles[r].Y));
                }
            }
        }
        const auto whole = [step](double d)
        {
            // The tolerance is a tenth of a spacing. With a step of 5, an offset of 10.4 is 2.08
            // steps and passes, while 10.6 is 2.12 steps and fails.
            const double steps = d / step;
            return std::abs(steps - std::round(steps)) <= 0.1;
        };
        for (const StingLine& s : data_)
        {
            for (std::size_t r = 0; r < 4; ++r)
            {
                if (!fixed_[r] && (!whole(s.Roles[r].X - x0) || !whole(s.Roles[r].Y - y0)))
                {
                    return false;
                }
            }
        }
        return true;
    }

    // A remote electrode the file places at a finite distance counts in the geometric
    // factors where it lies: in the straightened line's frame, at its distance along the
    // line from the origin and beside it, or where the file says on a grid.
    void PlaceRemotes(const Numbering& numbering, const Direction& line)
    {
        for (std::size_t r = 0; r < 4; ++r)
        {
            // Cleared for moving roles too, so that no position from earlier use stays on a role
            // that is not remote in this file.
            ds_.RemotePositions[r].reset();
            if (!fixed_[r])
            {
                continue;
            }
            // A fixed role has the same position on each line, so the first line serves.
            const Point& p = data_.front().Roles[r];
            if (numbering.Grid())
            {
                ds_.RemotePositions[r] = RemotePoint{p.X, p.Y, p.Z};
                continue;
            }
            const double dx = static_cast<double>(p.X) - ds_.OrigineX;
            const double dy = static_cast<double>(p.Y) - ds_.OrigineY;
            // Projects the offset on the line, and the cross product below gives the distance from
            // it. With the origin at (0, 0) and the direction (0.6, 0.8), a remote at (100, 0)
            // lies 60 along and 80 beside, so it is placed at (60, 80). The side is dropped, as
            // distances to electrodes on a straight line are the same from either side.
            const double along = dx * line.X + dy * line.Y;
            const double beside = std::abs(dx * line.Y - dy * line.X);
            ds_.RemotePositions[r] =
                RemotePoint{ds_.OrigineX + along, ds_.OrigineY + beside, static_cast<double>(p.Z)};
        }
    }

    void FindOrigin()
    {
        for (std::size_t k = 0; k < data_.size(); ++k)
        {
            for (std::size_t r = 0; r < 4; ++r)
            {
                const Point& p = data_[k].Roles[r];
                // The test for k == 0 lets the first moving role replace whatever origin the data
                // set held; after that only a smaller x does. The three coordinates move together
                // because Number measures the distance in space.
                if (!fixed_[r] && (k == 0 || p.X < ds_.OrigineX))
                {
                    ds_.OrigineX = p.X;
                    ds_.OrigineY = p.Y;
                    ds_.OrigineZ = p.Z;
                    break;
                }
            }
        }
    }

    float SuggestedSpacing() const
    {
        float smallest = kNoSpacing;
        for (const StingLine& s : data_)
        {
            // Works on a copy of the roles, so the real remote positions in data_ stay available
            // to PlaceRemotes.
            std::array<Point, 4> p = s.Roles;
            for (std::size_t r = 0; r < 4; ++r)
            {
                if (fixed_[r])
                {
                    // A remote electrode that stands close to the line would otherwise make the
                    // suggestion too small.
                    p[r] = {kFarAway, kFarAway, kFarAway};
                }
            }
            smallest =
                std::min(smallest, DistanzaMinima(p[0].X, p[1].X, p[2].X, p[3].X, p[0].Y, p[1].Y,
                                                  p[2].Y, p[3].Y, p[0].Z, p[1].Z, p[2].Z, p[3].Z));
        }
        return smallest;
    }

    // One field is the spacing; more are spacing, grid switch, row length and the origin's
    // x and y, whichever separator the user typed.
    Numbering TakeAnswer(const std::string& answer)
    {
        const float spacing = ToSingle(CampoNumerico(answer, "", 1));
        // The negated test refuses NaN along with zero and negative values.
        if (!(spacing > 0.0f))
        {
            RefuseFile("the electrode spacing must be above 0 (answer \"" + answer + "\")");
        }
        Numbering numbering;
        // "2;1;24;0;0" gives spacing 2, grid switch 1, rows of 24 and origin (0, 0). OrigineZ
        // keeps the value from FindOrigin, as the answer has no field for it.
        if (ContaCampi(answer, "") > 1)
        {
            numbering.GridSwitch = ToInt16(CampoNumerico(answer, "", 2));
            numbering.RowLength = ToInt16(CampoNumerico(answer, "", 3));
            ds_.OrigineX = ToSingle(CampoNumerico(answer, "", 4));
            ds_.OrigineY = ToSingle(CampoNumerico(answer, "", 5));
        }
        ds_.PassoMedio = spacing;
        ds_.PassoOriginale = spacing;
        return numbering;
    }

    // Turns a position into a number starting at 1 for the origin itself. It needs the origin and
    // a spacing above 0 to be settled.
    std::int16_t Number(const Point& p, const Numbering& numbering) const
    {
        const double step = ds_.PassoOriginale;
        if (numbering.Grid())
        {
            const std::int16_t ix =
                ToInt16(Divide(static_cast<double>(p.X) - ds_.OrigineX, step) + 1.0);
            const std::int16_t iy =
                ToInt16(Divide(static_cast<double>(p.Y) - ds_.OrigineY, step) + 1.0);
            // Rows follow one another: with spacing 2, rows of 24 and the origin at (0, 0), the
            // point (6, 4) has ix 4 and iy 3, which gives 2 * 24 + 4 = 52. The roll-along count is
            // not added on a grid.
            return AddInt16(MulInt16(SubInt16(iy, 1), numbering.RowLength), ix);
        }
        const double dx = static_cast<double>(p.X) - ds_.OrigineX;
        const double dy = static_cast<double>(p.Y) - ds_.OrigineY;
        const double dz = static_cast<double>(p.Z) - ds_.OrigineZ;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // With spacing 5, an electrode 15 from the origin gets 3 + 1 = 4, or 28 with a roll-along
        // count of 24. Distance has no sign, so electrodes on opposite sides of the origin can
        // share a number; CheckOneElectrodePerNumber looks for that.
        return ToInt16(Divide(d, step) + 1.0 + options_.RollAlongCount);
    }

    // Numbers and checks each position first, and only then resizes and fills the data set, whose
    // arrays must reach the largest number.
    void NumberElectrodes(const Numbering& numbering)
    {
        const std::int16_t count = options_.RollAlongCount;
        const std::int32_t n = static_cast<std::int32_t>(data_.size());
        // Starts at zero, and fixed roles are skipped below, so they keep 0, the number of a
        // remote electrode.
        std::vector<std::array<std::int16_t, 4>> numbers(data_.size());
        const std::int16_t start = AddInt16(ds_.UltimoElettrodo, count);
        std::int16_t smallest = start == 0 ? std::int16_t{1024} : start;
        std::int16_t largest = 1;
        for (std::size_t k = 0; k < data_.size(); ++k)
        {
            for (std::size_t r = 0; r < 4; ++r)
            {
                if (fixed_[r])
                {
                    continue;
                }
                const std::int16_t number = Number(data_[k].Roles[r], numbering);
                // Number 0 would read as remote and a negative one is no index. On a grid this
                // happens before the origin: an x 4 below it at spacing 2 gives -4 / 2 + 1 = -1 in
                // the first row.
                if (number < 1)
                {
                    RefuseFile("data line " + std::to_string(k + 1) + ": electrode " +
                               kRoleNames[r] + " gets the number " + std::to_string(number) +
                               ", below 1");
                }
                numbers[k][r] = number;
                smallest = std::min(smallest, number);
                largest = std::max(largest, number);
            }
        }
        CheckOneElectrodePerNumber(numbers, numbering);
        if (before_ == 0)
        {
            // On a grid the electrodes stand where the file puts them, not on one line: each
            // datum's factor comes from its electrodes' own positions, as the instrument's.
            ds_.DistanzeFattore =
                numbering.Grid() ? FactorDistances::Straight : FactorDistances::AlongTheGround;
        }

        // The sum is formed in 64 bits, so it cannot overflow before it is checked.
        CheckMeasurementCount(std::int64_t{before_} + n);

        ds_.ResizeMeasurements(AddInt32(before_, n), Contents::Keep);
        // Only grows here: the electrodes already held stay, and the array reaches the largest new
        // number before it is written to.
        ds_.ResizeElectrodes(
            std::max<std::int32_t>(static_cast<std::int32_t>(ds_.Elettrodi.Upper()), largest),
            Contents::Keep);
        for (std::int32_t k = 1; k <= n; ++k)
        {
            // New measurements follow those held: with 100 present, the first data line becomes
            // 101. The data set counts from 1, data_ from 0.
            const std::int32_t j = before_ + k;
            const StingLine& s = data_[static_cast<std::size_t>(k - 1)];
            const std::array<std::int16_t, 4>& number = numbers[static_cast<std::size_t>(k - 1)];
            DatiQuadripolo& q = ds_.Quadripoli.At(j);
            q.Numero = j;
            q.A = number[0];
            q.B = number[1];
            q.M = number[2];
            q.N = number[3];
            for (std::size_t r = 0; r < 4; ++r)
            {
                // A remote role has no entry among the electrodes.
                if (number[r] <= 0)
                {
                    continue;
                }
                DatiElettrodo& electrode = ds_.Elettrodi.At(number[r]);
                // On a line only Z is taken from the file; X and Y are derived from the number
                // further down. Where several lines use an electrode, the last one's values stand.
                if (numbering.Grid())
                {
                    electrode.X = s.Roles[r].X;
                    electrode.Y = s.Roles[r].Y;
                }
                electrode.Z = s.Roles[r].Z;
            }
            DatiMisura& m = ds_.Misure.At(j);
            m.V = s.Voltage;
            m.I = s.Current;
            m.Q = s.Error;
        }

        // Zero stands for no first electrode yet. It has to be replaced before the minimum, which
        // would otherwise stay 0.
        if (ds_.PrimoElettrodo == 0)
        {
            ds_.PrimoElettrodo = 1024;
        }
        ds_.PrimoElettrodo = std::min(ds_.PrimoElettrodo, smallest);
        ds_.UltimoElettrodo = std::max(ds_.UltimoElettrodo, largest);
        // Cuts or extends the array to end exactly at the last electrode in use.
        ds_.ResizeElectrodes(ds_.UltimoElettrodo, Contents::Keep);

        // Walks the whole range, so numbers that no data line mentions get a position too.
        for (std::int32_t e = smallest; e <= largest; ++e)
        {
            DatiElettrodo& electrode = ds_.Elettrodi.At(e);
            if (!numbering.Grid())
            {
                // Straightened line: only an electrode without a position is placed.
                if (electrode.X != 0.0)
                {
                    continue;
                }
                electrode.Numero = static_cast<std::int16_t>(e);
                // The inverse of Number: with spacing 5, roll-along count 24, roll distance 120
                // and origin 0, electrode 28 stands at 5 * 3 + 120 = 135.
                electrode.X = ds_.PassoOriginale * static_cast<float>(e - count - 1) +
                              options_.RollDistance + ds_.OrigineX;
                electrode.Y = ds_.OrigineY;
            }
            electrode.ZTerreno = electrode.Z;
            electrode.NodoElettrodo = ds_.NodoElettrodi;
            electrode.NodoTopografia = ds_.NodoTopografiaZ;
            electrode.Mark = 1;
        }

        ds_.FormatoBin = 0;
        ds_.DatiSuperficie = true;
        if (before_ == 0)
        {
            ds_.CoordinateEstremi.X1 = 0.0;
            ds_.CoordinateEstremi.Y1 = 0.0;
        }
        ds_.NumMisure = AddInt32(before_, n);
        ds_.CoordinateEstremi.X2 = 0.0;
        ds_.CoordinateEstremi.Y2 = 0.0;
        // Counts the numbers from first to last, gaps included: 1 to 48 makes 48 electrodes and 2
        // * 48 - 2 = 94 columns.
        ds_.NumElettrodi = AddInt16(SubInt16(ds_.UltimoElettrodo, ds_.PrimoElettrodo), 1);
        ds_.NumColonne = SubInt16(MulInt16(2, ds_.NumElettrodi), 2);
    }

    DataSet& ds_;
    Prompts& prompts_;
    const ReadOptions& options_;
    // Measurements held before this file; 0 marks a first file, which alone sets origin, spacing
    // and remote positions.
    std::int32_t before_;
    std::vector<StingLine> data_;
    std::array<bool, 4> fixed_{};
};

} // namespace

// The read works on the copy that ReadIntoCopy hands to the lambda, so steps inside StingRead may
// change their data set before a later one refuses the file.
LoadResult LeggiStingStg3(DataSet& ds, Prompts& prompts, const ReadOptions& options)
{
    return ReadIntoCopy(ds, [&](DataSet& work) { return StingRead(work, prompts, options).Run(); });
}

} // namespace resivo
