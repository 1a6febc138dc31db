/*
 * Decodes and checks a whole file of fixed-length records, then either pours the values onto
 * existing measurements or appends new ones. An append needs a spacing, asked for the first file
 * and reused from PassoOriginale afterwards, to turn each X coordinate into an electrode number.
 * While the records are stored, the range of electrode numbers is widened, and CloseAppend
 * receives it at the end. All of this runs on a copy of the data set, prompt included.
 */
#include "import/SyscalStandardReader.h"

#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "dataset/ArrayGeometry.h"
#include "import/ReadGuard.h"
#include "import/ReaderMessages.h"
#include "import/RollAlong.h"
#include "import/SyscalBinLayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

constexpr int kSpacingPrompt = 8;
constexpr int kSpacingTitle = 9;
constexpr float kNoSpacing = 10000.0f;
// K of a record without M, per unit of spacing and of electrode difference (2 pi, rounded).
constexpr float kTwoPi = 6.283f;

std::vector<SyscalRecordFields> StandardRecords(const std::string& file)
{
    const std::size_t length = kSyscalStandardRecordLength;
    // The size test comes first because the subtraction is unsigned and would wrap on a shorter
    // file. The least length accepted is 1029 + 248 = 1277 bytes; two records make 1525.
    if (file.size() < kSyscalFirstRecordOffset + length ||
        (file.size() - kSyscalFirstRecordOffset) % length != 0)
    {
        RefuseFile("a standard Syscal file is 1029 + 248 n bytes long, this one " +
                   std::to_string(file.size()));
    }
    const std::size_t n = (file.size() - kSyscalFirstRecordOffset) / length;
    if (n > static_cast<std::size_t>(kSyscalMostRecords))
    {
        RefuseFile("the file holds " + std::to_string(n) + " records, more than 32767");
    }
    std::vector<SyscalRecordFields> records;
    records.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        SyscalBinRecPro raw{file.substr(kSyscalFirstRecordOffset + i * length, length)};
        // The decoder takes a Pro record, so the shorter one is filled up with zeros to that
        // length.
        raw.Bytes.resize(kSyscalProRecordLength, '\0');
        records.push_back(DecodeSyscalRecord(raw));
    }
    return records;
}

float LeastDistance(const std::vector<SyscalRecordFields>& records)
{
    // Also the upper limit of the proposal: if no distance is smaller, 10000 is offered as the
    // spacing.
    float least = kNoSpacing;
    for (const SyscalRecordFields& r : records)
    {
        least = std::min(least, DistanzaMinima(r.X[0], r.X[1], r.X[2], r.X[3], r.Y[0], r.Y[1],
                                               r.Y[2], r.Y[3], r.Z[0], r.Z[1], r.Z[2], r.Z[3]));
    }
    return least;
}

void TakeValues(DatiMisura& m, const SyscalRecordFields& r, std::int32_t i)
{
    m.SP = r.SP;
    m.V = r.V;
    m.I = r.I;
    m.Rho = r.Rho;
    m.M = r.M;
    m.Q = r.Q;
    m.Numero = i;
}

LoadResult ReadStandard(DataSet& ds, Prompts& prompts, const ReadOptions& options)
{
    const std::string file = ReadFileBytes(ds.FileDati);
    const std::vector<SyscalRecordFields> records = StandardRecords(file);
    // Every record is checked before the user is asked anything, so a bad file is refused without
    // a prompt.
    for (std::size_t k = 0; k < records.size(); ++k)
    {
        if (std::string problem = SyscalRecordProblem(records[k], k + 1); !problem.empty())
        {
            RefuseFile(problem);
        }
    }
    const std::int32_t n = static_cast<std::int32_t>(records.size());
    const std::int32_t before = ds.NumMisure;

    if (options.ValuesOnly)
    {
        // With 5 records and 3 measurements only the first 3 records are used; with 3 records and
        // 5 measurements the last 2 keep their values.
        const std::int32_t taken = std::min(n, before);
        for (std::int32_t i = 1; i <= taken; ++i)
        {
            ds.Quadripoli.At(i).Numero = i;
            TakeValues(ds.Misure.At(i), records[static_cast<std::size_t>(i - 1)], i);
        }
        ds.SyscalBinHeader = file.substr(0, kSyscalBinHeaderLength);
        ds.FormatoBin = 1;
        ds.NumColonne = SubInt16(MulInt16(2, ds.NumElettrodi), 2);
        return {};
    }

    if (before == 0)
    {
        const std::string answer =
            prompts.InputBox(MessaggiLettori()(kSpacingPrompt), MessaggiLettori()(kSpacingTitle),
                             SignedText(LeastDistance(records)));
        if (answer.empty())
        {
            return {LoadStatus::Cancelled, {}};
        }
        ds.PassoMedio = ToSingle(LeadingNumber(answer));
        ds.PassoOriginale = ds.PassoMedio;
    }
    // The negated comparison refuses NaN as well as 0 and negatives. It also covers an append,
    // where the spacing comes from the data set and later divides every X.
    if (!(ds.PassoOriginale > 0.0f))
    {
        RefuseFile("the electrode spacing must be above 0");
    }

    const std::int16_t count = options.RollAlongCount;
    // The sum is made in 64 bits and checked before the arrays grow.
    CheckMeasurementCount(std::int64_t{before} + n);

    ds.ResizeMeasurements(AddInt32(before, n), Contents::Keep);
    ds.SyscalBinHeader = file.substr(0, kSyscalBinHeaderLength);
    NewElectrodeRange range;
    const std::int16_t start = AddInt16(ds.UltimoElettrodo, count);
    // The range starts at the last known electrode plus the roll-along count. When that is 0, the
    // high start of 1024 lets real electrode numbers lower it.
    range.Smallest = start == 0 ? std::int16_t{1024} : start;
    const float spacing = ds.PassoOriginale;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const SyscalRecordFields& r = records[static_cast<std::size_t>(i - 1)];
        const std::int32_t j = before + i;
        const std::size_t at = kSyscalFirstRecordOffset +
                               static_cast<std::size_t>(i - 1) * kSyscalStandardRecordLength;
        ds.RecordStandard.At(j).Bytes = file.substr(at, kSyscalStandardRecordLength);
        // Only the first record without M sets the flag and gives its N coordinate to PassoMedio.
        // The flag then stays set, so K is computed for this record and all that follow.
        if (IsSyscalAbsent(r.X[kSyscalM]) && ds.FlagMAssente == 0)
        {
            ds.FlagMAssente = 1;
            ds.PassoMedio = r.X[kSyscalN];
        }
        std::array<std::int16_t, 4> number{};
        for (std::size_t e = 0; e < 4; ++e)
        {
            // An absent electrode is moved to a negative X so that it gets number 0, as any
            // negative X does. With spacing 5 and count 24, X = 15 gives 3 + 24 + 1 = 28.
            const float x = IsSyscalAbsent(r.X[e]) ? -spacing : r.X[e];
            number[e] = x >= 0.0f ? AddInt16(AddInt16(ToInt16(Divide(x, spacing)), count), 1)
                                  : std::int16_t{0};
            range.Widen(number[e]);
        }
        DatiQuadripolo& q = ds.Quadripoli.At(j);
        q.Numero = i;
        q.A = number[kSyscalA];
        q.B = number[kSyscalB];
        q.M = number[kSyscalM];
        q.N = number[kSyscalN];
        // Keeps the largest B - A met so far; an absent B makes the difference negative or zero
        // and cannot raise a positive value.
        ds.TipoAcquisizione = std::max(ds.TipoAcquisizione, SubInt16(q.B, q.A));
        TakeValues(ds.Misure.At(j), r, i);
        if (ds.FlagMAssente == 1)
        {
            // With B and M absent, both are 0 and the sum reduces to A - N: spacing 2, A = 1 and N
            // = 3 give 2 x 6.283 x 2 = 25.132.
            q.K = spacing * kTwoPi * static_cast<float>(std::abs(q.A + q.B - q.M - q.N));
        }
    }

    // 0 means no first electrode yet; left as it is, it would win the minimum below.
    if (ds.PrimoElettrodo == 0)
    {
        ds.PrimoElettrodo = 1024;
    }
    // Absent electrodes pass their 0 to the range too, so a smallest number of 0 counts as
    // electrode 1.
    ds.PrimoElettrodo =
        std::min(ds.PrimoElettrodo, range.Smallest == 0 ? std::int16_t{1} : range.Smallest);
    CloseAppend(ds, range, options, before, n);
    ds.FormatoBin = 1;
    return {};
}

} // namespace

LoadResult LeggiBin2(DataSet& ds, Prompts& prompts, const ReadOptions& options)
{
    // The spacing answer is stored in the copy, so one that is then refused does not reach
    // PassoMedio or PassoOriginale of the caller's data set.
    return ReadIntoCopy(ds, [&](DataSet& work) { return ReadStandard(work, prompts, options); });
}

} // namespace resivo
