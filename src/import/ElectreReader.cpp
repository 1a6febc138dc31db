/*
 * Reads two forms of Electre file, binary and text, and appends their quadrupoles, measurements
 * and electrodes to a data set. Both readers first check that the file is long enough for the
 * counts it announces, then enlarge the tables and fill them from the position after NumMisure.
 * Quadrupoles come before measurements in either form, and RollAndTake gathers the electrode range
 * on the way, which TakeInRange then merges into the data set. The binary form computes electrode
 * positions from the spacing, while the text form reads them. Both run on the copy made by
 * ReadIntoCopy.
 */
#include "import/ElectreReader.h"

#include "common/BinaryStream.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "import/FreeFormat.h"
#include "import/ReadGuard.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

constexpr int kCandidates = 11;
// No electrode number at a qualifying candidate is larger than this.
constexpr int kLargestCandidateNumber = 128;

int Sign(std::int16_t v)
{
    return (v > 0) - (v < 0);
}

// The smallest and largest electrode number above 0 met in a file.
struct ElectrodeRange
{
    // Has no default because each reader picks the starting value, which is also the upper limit:
    // Take can only lower it.
    std::int16_t Smallest;
    std::int16_t Largest = 1;
    // Tells a real range from the starting values, which look like electrode numbers themselves.
    bool Any = false;

    void Take(std::int16_t e)
    {
        Smallest = std::min(Smallest, e);
        Largest = std::max(Largest, e);
        Any = true;
    }
};

// Each electrode number above 0 is raised by the roll-along count and widens the range.
void RollAndTake(DatiQuadripolo& q, std::int16_t count, ElectrodeRange& range)
{
    // Pointers to the members let the loop change the quadrupole in place. With a count of 24,
    // electrode 5 becomes 29, while 0 stays 0 and does not enter the range.
    for (std::int16_t* number : {&q.M, &q.N, &q.A, &q.B})
    {
        if (*number > 0)
        {
            *number = AddInt16(*number, count);
            range.Take(*number);
        }
    }
}

// PrimoElettrodo (first set to `emptyFirst` in a data set without one) and UltimoElettrodo
// take in the range met; a file that names no electrode is refused.
void TakeInRange(DataSet& ds, const ElectrodeRange& range, std::int16_t emptyFirst)
{
    if (!range.Any)
    {
        RefuseFile("no quadrupole names an electrode above 0");
    }
    // Without this, the minimum below would keep 0 for good. An emptyFirst of 1024 gives way to
    // any smaller number met, whereas 1 means that PrimoElettrodo cannot end above 1.
    if (ds.PrimoElettrodo == 0)
    {
        ds.PrimoElettrodo = emptyFirst;
    }
    ds.PrimoElettrodo = std::min(ds.PrimoElettrodo, range.Smallest);
    ds.UltimoElettrodo = std::max(ds.UltimoElettrodo, range.Largest);
}

// The first candidate at which at least two of four numbers are above 0 and none lies beyond
// +-128; 0 when none qualifies. Returned as a 1-based file position.
std::int16_t FindTable(std::string_view bytes)
{
    for (int j = 0; j < kCandidates; ++j)
    {
        const std::size_t offset = kElectreFirstCandidate + kElectreCandidateStep * j;
        // A candidate is tested on four 16-bit numbers, so eight bytes must be there.
        if (offset + 8 > bytes.size())
        {
            break;
        }
        ByteReader in(bytes);
        in.Seek(offset);
        int signs = 0;
        bool small = true;
        for (int k = 0; k < 4; ++k)
        {
            const std::int16_t v = in.ReadInt16();
            // The signs are summed, so a negative number cancels a positive one: 1, 2, 3, 0 gives
            // 3 and qualifies, but 1, 2, -1, 0 gives 1 and does not.
            signs += Sign(v);
            small = small && std::abs(static_cast<int>(v)) <= kLargestCandidateNumber;
        }
        if (signs >= 2 && small)
        {
            // Adding 1 leaves 0 free to mean that nothing was found.
            return static_cast<std::int16_t>(offset + 1);
        }
    }
    return 0;
}

LoadResult ReadBinary(DataSet& ds, const ReadOptions& options)
{
    const std::string bytes = ReadFileBytes(ds.FileDati);
    ByteReader in(bytes, ds.FileDati);
    in.Seek(kElectreCountOffset);
    const std::int16_t nq = in.ReadInt16();
    if (nq < 1)
    {
        RefuseFile("the file announces " + std::to_string(nq) + " quadrupoles");
    }
    const std::int32_t before = ds.NumMisure;
    const std::int16_t count = options.RollAlongCount;

    // A table found in this file wins; otherwise a start already held by the data set is kept, and
    // the default serves only when there is none.
    if (const std::int16_t found = FindTable(bytes); found != 0)
    {
        ds.InizioTabellaElectre = found;
    }
    if (ds.InizioTabellaElectre == 0)
    {
        ds.InizioTabellaElectre = kElectreDefaultTable;
    }
    // Back from the 1-based position to the byte offset that Seek expects.
    const std::uint64_t table = static_cast<std::uint64_t>(ds.InizioTabellaElectre - 1);
    const std::uint64_t quadrupoles = static_cast<std::uint64_t>(nq);
    const std::uint64_t measurements = table + kElectreQuadrupoleLength * quadrupoles;
    const std::uint64_t end = measurements + kElectreMeasurementLength * quadrupoles;
    // Checked before anything is resized, so an announced count larger than the file cannot
    // enlarge the tables.
    if (bytes.size() < end)
    {
        RefuseFile("the file holds " + std::to_string(bytes.size()) + " bytes, but its " +
                   std::to_string(nq) + " quadrupoles from byte " + std::to_string(table) +
                   " need " + std::to_string(end));
    }

    CheckMeasurementCount(std::int64_t{before} + nq);

    ds.ResizeMeasurements(AddInt32(before, nq), Contents::Keep);
    const std::int16_t start = AddInt16(ds.UltimoElettrodo, count);
    // The search for the smallest number starts at the last electrode held plus the count. An
    // empty data set with count 0 would start at 0, below every number Take receives here, so 1024
    // replaces it.
    ElectrodeRange range{start == 0 ? std::int16_t{1024} : start};
    in.Seek(static_cast<std::size_t>(table));
    for (std::int32_t i = 1; i <= nq; ++i)
    {
        DatiQuadripolo& q = ds.Quadripoli.At(before + i);
        q.Numero = i;
        q.A = in.ReadInt16();
        q.B = in.ReadInt16();
        q.M = in.ReadInt16();
        q.N = in.ReadInt16();
        // Skips four bytes between N and K. One pass consumes 16 bytes in all, and
        // kElectreQuadrupoleLength has to agree with that.
        in.ReadBytes(4);
        q.K = in.ReadFloat();
        RollAndTake(q, count, range);
    }
    // Must precede the resize, which uses the UltimoElettrodo updated here; the position loop
    // below then finds a row for each number up to range.Largest.
    TakeInRange(ds, range, 1024);
    ds.ResizeElectrodes(ds.UltimoElettrodo, Contents::Keep);

    in.Seek(static_cast<std::size_t>(measurements));
    for (std::int32_t i = 1; i <= nq; ++i)
    {
        DatiMisura& m = ds.Misure.At(before + i);
        m.V = in.ReadFloat();
        m.I = in.ReadFloat();
        m.Q = static_cast<float>(in.ReadInt32());
        m.M = static_cast<float>(in.ReadInt32());
        m.Numero = i;
        // Skips the rest of the record; with the four values before it, one pass consumes 28
        // bytes, which kElectreMeasurementLength has to match.
        in.ReadBytes(12);
    }

    ds.DatiSuperficie = true;
    // No spacing is read from the binary file, so one already held is used, or else 1.
    if (ds.PassoMedio == 0.0f)
    {
        ds.PassoMedio = 1.0f;
    }
    ds.PassoOriginale = ds.PassoMedio;
    for (std::int32_t e = range.Smallest; e <= range.Largest; ++e)
    {
        DatiElettrodo& electrode = ds.Elettrodi.At(e);
        // An electrode with a position keeps it. An x of exactly 0 counts as not placed and is
        // computed again.
        if (electrode.X != 0.0)
        {
            continue;
        }
        electrode.Numero = static_cast<std::int16_t>(e);
        // Subtracting the count undoes the shift made by RollAndTake, so positions start at the
        // roll distance. With spacing 2, count 24 and distance 48, electrode 25 lies at 48 and
        // electrode 27 at 52.
        electrode.X = ds.PassoOriginale * static_cast<float>(e - count - 1) + options.RollDistance;
        electrode.Y = 0.0;
        electrode.Z = 0.0f;
        electrode.ZB = 0.0f;
    }
    ds.NumElettrodi = AddInt16(SubInt16(ds.UltimoElettrodo, ds.PrimoElettrodo), 1);
    ds.NumMisure = AddInt32(before, nq);
    // Two columns for each gap between neighbouring electrodes: 48 electrodes give 94.
    ds.NumColonne = MulInt16(2, SubInt16(ds.NumElettrodi, 1));
    return {};
}

// A count line: the number after its first colon, or the whole line without one.
double CountOfLine(const std::string& line)
{
    const std::string_view trimmed = TrimSpaces(line);
    const std::size_t colon = trimmed.find(':');
    // "Number: 120" gives 120, and a line holding just "120" gives the same.
    return LeadingNumber(colon == std::string_view::npos ? trimmed : trimmed.substr(colon + 1));
}

// Q and the chargeability from the text that ends a measurement line: Q in its first five
// characters and the chargeability in the eight from its first blank, or Q alone in a
// short text.
void TakeQualityText(std::string_view text, DatiMisura& m)
{
    // The text "12.50 3.75" has ten characters: Q comes from "12.50" and the chargeability from "
    // 3.75". A long text without a blank sets Q and leaves M as it was.
    if (text.size() > 8)
    {
        m.Q = ToSingle(LeadingNumber(text.substr(0, 5)));
        if (const std::size_t blank = text.find(' '); blank != std::string_view::npos)
        {
            m.M = ToSingle(LeadingNumber(text.substr(blank, 8)));
        }
        return;
    }
    m.Q = ToSingle(LeadingNumber(text));
    m.M = 0.0f;
}

LoadResult ReadText(DataSet& ds, const ReadOptions& options)
{
    const FileLines lines(ReadFileBytes(ds.FileDati));
    const std::int32_t nq = ToInt32(CountOfLine(lines.At(4)));
    const std::int16_t ne = ToInt16(CountOfLine(lines.At(5)));
    if (nq < 1 || ne < 1)
    {
        RefuseFile("lines 4 and 5 announce " + std::to_string(nq) + " quadrupoles and " +
                   std::to_string(ne) + " electrodes");
    }
    // Eight lines after line 5, four before the quadrupoles and four before the measurements.
    const std::uint64_t last =
        13 + static_cast<std::uint64_t>(ne) + 4 + 2 * static_cast<std::uint64_t>(nq) + 4;
    if (lines.Count() < last)
    {
        RefuseFile("the file ends at line " + std::to_string(lines.Count()) + ", but its " +
                   std::to_string(ne) + " electrodes and " + std::to_string(nq) +
                   " quadrupoles need " + std::to_string(last) + " lines");
    }
    const std::int32_t before = ds.NumMisure;
    const std::int16_t count = options.RollAlongCount;
    // Taken before TakeInRange changes UltimoElettrodo; the electrode lines are stored in the rows
    // after it.
    const std::int16_t u = ds.UltimoElettrodo;
    ds.ResizeElectrodes(AddInt16(u, ne), Contents::Keep);
    CheckMeasurementCount(std::int64_t{before} + nq);

    ds.ResizeMeasurements(AddInt32(before, nq), Contents::Keep);

    std::size_t line = 13;
    for (std::int16_t k = 1; k <= ne; ++k)
    {
        ++line;
        const std::vector<double> v = LineNumbers(lines.At(line), 4, line);
        DatiElettrodo& electrode = ds.Elettrodi.At(u + k);
        electrode.Numero = ToInt16(v[0]);
        electrode.X = v[1] + options.RollDistance;
        electrode.Y = v[2];
        electrode.Z = ToSingle(v[3]);
    }
    if (ds.PassoMedio == 0.0f)
    {
        // One electrode would make the divisor below 0.
        if (ne == 1)
        {
            RefuseFile("a single electrode gives no electrode spacing");
        }
        // Mean spacing between the first and last rows: x of 0 and 94 over 48 electrodes gives 94
        // / 47 = 2.
        ds.PassoMedio = ToSingle(Divide(ds.Elettrodi.At(ne).X - ds.Elettrodi.At(1).X, ne - 1));
    }

    line += 4;
    ElectrodeRange range{256};
    for (std::int32_t i = 1; i <= nq; ++i)
    {
        ++line;
        const std::vector<double> v = LineNumbers(lines.At(line), 6, line);
        DatiQuadripolo& q = ds.Quadripoli.At(before + i);
        q.Numero = ToInt32(v[0]);
        q.A = ToInt16(v[1]);
        q.B = ToInt16(v[2]);
        q.M = ToInt16(v[3]);
        q.N = ToInt16(v[4]);
        q.K = ToSingle(v[5]);
        RollAndTake(q, count, range);
    }
    TakeInRange(ds, range, 1);
    // The table grows when a quadrupole names an electrode beyond the electrode lines.
    ds.ResizeElectrodes(
        std::max<std::int32_t>(static_cast<std::int32_t>(ds.Elettrodi.Upper()), ds.UltimoElettrodo),
        Contents::Keep);

    line += 4;
    for (std::int32_t i = 1; i <= nq; ++i)
    {
        ++line;
        const std::vector<std::string_view> fields = FreeFormatFields(lines.At(line), 5);
        const std::vector<double> v = FieldNumbers(fields, 4, line);
        DatiMisura& m = ds.Misure.At(before + i);
        m.Numero = ToInt32(v[0]);
        m.V = ToSingle(v[1]);
        m.I = ToSingle(v[2]);
        m.Rho = ToSingle(v[3]);
        // The fifth field may be missing; the empty text then takes the short branch, which sets
        // both Q and M.
        TakeQualityText(fields.size() > 4 ? fields[4] : std::string_view(), m);
    }

    ds.NumElettrodi = AddInt16(SubInt16(ds.UltimoElettrodo, ds.PrimoElettrodo), 1);
    ds.NumMisure = AddInt32(before, nq);
    ds.DatiSuperficie = true;
    // Same result as in ReadBinary: 2 x 48 - 2 is 94.
    ds.NumColonne = SubInt16(MulInt16(2, ds.NumElettrodi), 2);
    return {};
}

} // namespace

LoadResult LeggiElectre(DataSet& ds, Prompts& /*prompts*/, const ReadOptions& options)
{
    return ReadIntoCopy(ds, [&](DataSet& work) { return ReadBinary(work, options); });
}

LoadResult LeggiElectreAscii(DataSet& ds, Prompts& /*prompts*/, const ReadOptions& options)
{
    return ReadIntoCopy(ds, [&](DataSet& work) { return ReadText(work, options); });
}

} // namespace resivo
