/*
 * Turns an AMP text file into measurements and quadrupoles appended to a data set. ReadAmp checks
 * the header, then parses all data lines into AmpLine records before it enlarges the tables,
 * because the origin of the three-coordinate layout depends on the whole file. Only then are
 * electrode positions converted to numbers, using the origin and PassoOriginale, and gathered in
 * the range that CloseAppend receives. The work is done on a copy supplied by ReadIntoCopy, so a
 * refusal halfway may leave that copy partly filled.
 */
#include "import/AmpReader.h"

#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "import/ReadGuard.h"
#include "import/RollAlong.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

// These three are line numbers counted from 1; headerField subtracts 1 to index the lines.
constexpr std::size_t kCountLine = 5;
constexpr std::size_t kLayoutLine = 9;
constexpr std::size_t kSpacingLine = 10;
// Compared for equality, which is exact because a double holds this whole number without rounding.
// It lies beyond kOriginLimit, so an absent electrode cannot become the origin.
constexpr double kAbsentX = 999999.0;
// An x at or beyond this takes no part in the origin search.
constexpr double kOriginLimit = 99999.0;
constexpr std::string_view kMissing = "N/A";

struct Position
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

// One data line: A, B, M, N and the values.
struct AmpLine
{
    std::array<Position, 4> Roles;
    float I = 0.0f;
    float V = 0.0f;
    float Rho = 0.0f;
    float Q = 0.0f;
    float M = 0.0f;
};

// Fields `first` and `first + 1` of a line: a measured value and its "N/A"-or-value partner.
void TakeOptional(std::string_view line, std::string_view separator, int chargeability, AmpLine& a)
{
    // Call this after a.Q has been set from the line's own Q field: a second value present in the
    // next field is averaged with it. A first Q of 2 and a second of 4 give 3, while "N/A" leaves
    // 2. A chargeability of "N/A" leaves M at 0.
    if (TrimSpaces(CampoTesto(line, separator, chargeability)) != kMissing)
    {
        a.M = ToSingle(CampoNumerico(line, separator, chargeability));
    }
    if (TrimSpaces(CampoTesto(line, separator, chargeability + 1)) != kMissing)
    {
        a.Q = ToSingle((CampoNumerico(line, separator, chargeability + 1) + a.Q) / 2.0);
    }
}

AmpLine ReadOneCoordinate(std::string_view line)
{
    auto f = [line](int k) { return CampoNumerico(line, "", k); };
    AmpLine a;
    for (int r = 0; r < 4; ++r)
    {
        // Fields 3 to 6 give the x of A, B, M and N; y and z stay 0.
        a.Roles[static_cast<std::size_t>(r)].X = f(3 + r);
    }
    a.I = ToSingle(f(7));
    a.V = ToSingle(f(8) * 1000.0);
    a.Rho = ToSingle(f(9));
    a.Q = ToSingle(f(10));
    TakeOptional(line, "", 14, a);
    return a;
}

AmpLine ReadThreeCoordinates(std::string_view line)
{
    // The first three fields are split by the separator the line shows, the rest at TABs.
    auto f = [line](int k) { return CampoNumerico(line, k <= 5 ? "" : "\t", k); };
    AmpLine a;
    for (int r = 0; r < 4; ++r)
    {
        // Each role takes three fields in turn: A 3 to 5, B 6 to 8, M 9 to 11 and N 12 to 14.
        const int k = 3 + 3 * r;
        a.Roles[static_cast<std::size_t>(r)] = {f(k), f(k + 1), f(k + 2)};
    }
    a.I = ToSingle(f(15));
    a.V = ToSingle(f(16) * 1000.0);
    a.Rho = ToSingle(f(17));
    a.Q = ToSingle(f(18));
    TakeOptional(line, "\t", 21, a);
    return a;
}

// The first line's first present electrode, moved to the first later one that lies further
// left.
void FindOrigin(DataSet& ds, const std::vector<AmpLine>& data)
{
    for (std::size_t k = 0; k < data.size(); ++k)
    {
        for (const Position& p : data[k].Roles)
        {
            if (p.X < kOriginLimit && (k == 0 || p.X < ds.OrigineX))
            {
                ds.OrigineX = ToSingle(p.X);
                ds.OrigineY = ToSingle(p.Y);
                ds.OrigineZ = ToSingle(p.Z);
                // On the first line k == 0 accepts any present electrode, so without this break
                // the later ones would overwrite the origin just taken.
                break;
            }
        }
    }
}

LoadResult ReadAmp(DataSet& ds, const ReadOptions& options)
{
    const std::vector<std::string> lines = ReadTextLines(ds.FileDati);
    if (lines.size() < kSpacingLine)
    {
        RefuseFile("the header ends at line " + std::to_string(lines.size()) + ", before line 10");
    }
    auto headerField = [&lines](std::size_t line, int k)
    { return CampoTesto(TrimSpaces(lines[line - 1]), " ", k); };
    const std::int32_t h = CountFromFile(LeadingNumber(headerField(kCountLine, 3)), "header lines");
    const std::int32_t n = CountFromFile(LeadingNumber(headerField(kCountLine, 4)), "data lines");
    if (h < static_cast<std::int32_t>(kSpacingLine))
    {
        RefuseFile("line 5 announces " + std::to_string(h) + " header lines, fewer than 10");
    }
    if (n < 1)
    {
        RefuseFile("line 5 announces no data lines");
    }
    std::string layout(TrimSpaces(headerField(kLayoutLine, 3)));
    // The field's first character is dropped whatever it is; an empty field stays empty and is
    // refused below. XYZ:0 and XYZ:3 are then read alike.
    layout.erase(0, std::min<std::size_t>(1, layout.size()));
    const bool oneCoordinate = layout == "XYZ:1";
    if (!oneCoordinate && layout != "XYZ:0" && layout != "XYZ:3")
    {
        RefuseFile("the layout \"" + layout + "\" of line 9 is not XYZ:0, XYZ:1 or XYZ:3");
    }
    // Negative when the announced header is longer than the file, hence the signed 64-bit type and
    // the clamp to 0 in the message.
    const std::int64_t held = static_cast<std::int64_t>(lines.size()) - h;
    if (held < n)
    {
        RefuseShortFile("data lines", n, std::max<std::int64_t>(held, 0));
    }
    const float spacing = ToSingle(LeadingNumber(headerField(kSpacingLine, 4)));
    ds.PassoMedio = spacing;
    // A spacing already held is kept, so an appended file is numbered in the same unit as the
    // earlier measurements; PassoMedio takes the new file's value regardless.
    if (ds.PassoOriginale == 0.0f)
    {
        ds.PassoOriginale = spacing;
    }
    // Written as a negation so that NaN is refused too. The division in the number lambda relies
    // on a spacing above 0.
    if (!(ds.PassoOriginale > 0.0f))
    {
        RefuseFile("the electrode spacing must be above 0");
    }

    std::vector<AmpLine> data;
    data.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const std::size_t index = static_cast<std::size_t>(h + i - 1);
        const std::string_view line = TrimSpaces(lines[index]);
        // Up to Q (field 10, or 18 at TABs); the chargeability fields after it may be absent.
        if (oneCoordinate)
        {
            RequireFields(line, "", 10, index + 1);
        }
        else
        {
            RequireFields(line, "\t", 18, index + 1);
        }
        data.push_back(oneCoordinate ? ReadOneCoordinate(line) : ReadThreeCoordinates(line));
    }
    if (!oneCoordinate)
    {
        FindOrigin(ds, data);
    }

    const std::int32_t before = ds.NumMisure;
    const std::int16_t count = options.RollAlongCount;
    CheckMeasurementCount(std::int64_t{before} + n);

    ds.ResizeMeasurements(AddInt32(before, n), Contents::Keep);
    NewElectrodeRange range;
    const std::int16_t start = AddInt16(ds.UltimoElettrodo, count);
    range.Smallest = start == 0 ? std::int16_t{1024} : start;
    auto number = [&](const Position& p) -> std::int16_t
    {
        if (p.X == kAbsentX)
        {
            return 0;
        }
        // The origin itself becomes number 1. With origin 0, spacing 5 and count 24, x = 10 gives
        // 2 steps, 3.001 rounds to 3, and the result is 27. The extra 0.001 tips a position
        // halfway between two electrodes upwards: 1.5 steps give 2.501, so 3. Absent electrodes
        // return earlier and are not shifted by the count.
        const double steps = Divide(p.X - static_cast<double>(ds.OrigineX), ds.PassoOriginale);
        return AddInt16(ToInt16(steps + 1.001), count);
    };
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const AmpLine& a = data[static_cast<std::size_t>(i - 1)];
        const std::int32_t j = before + i;
        DatiMisura& m = ds.Misure.At(j);
        m.Numero = j;
        m.I = a.I;
        m.V = a.V;
        m.Rho = a.Rho;
        m.Q = a.Q;
        m.M = a.M;
        DatiQuadripolo& q = ds.Quadripoli.At(j);
        q.Numero = j;
        q.A = number(a.Roles[0]);
        q.B = number(a.Roles[1]);
        q.M = number(a.Roles[2]);
        q.N = number(a.Roles[3]);
        // Keeps the largest B minus A met so far: A = 1 and B = 4 raise it to at least 3.
        ds.TipoAcquisizione = std::max(ds.TipoAcquisizione, SubInt16(q.B, q.A));
        for (const std::int16_t e : {q.A, q.B, q.M, q.N})
        {
            range.Widen(e);
        }
    }
    if (!range.Any)
    {
        RefuseFile("no data line places an electrode on the line");
    }

    // 0 means that no first electrode is known yet; without this step the minimum below would stay
    // at 0.
    if (ds.PrimoElettrodo == 0)
    {
        ds.PrimoElettrodo = range.Smallest;
    }
    ds.PrimoElettrodo = std::min(ds.PrimoElettrodo, range.Smallest);
    CloseAppend(ds, range, options, before, n);
    return {};
}

} // namespace

LoadResult LeggiAMP(DataSet& ds, Prompts& /*prompts*/, const ReadOptions& options)
{
    return ReadIntoCopy(ds, [&](DataSet& work) { return ReadAmp(work, options); });
}

} // namespace resivo
