/*
 * Turns a text file with a nine-line header and a data block into measurements and quadrupoles
 * appended to a data set. The parsing runs on a working copy through ReadIntoCopy, so it may
 * change the set as it goes and still refuse the file at a later step. Count, spacing and DatiIP
 * come first; then the marker line is searched for, and the lines after it are counted before the
 * tables grow. Each data line widens an electrode range, which CloseAppend receives at the end.
 */
#include "import/ErsReader.h"

#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "import/ReadGuard.h"
#include "import/RollAlong.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

constexpr std::size_t kHeaderLines = 9;
constexpr std::size_t kCountLine = 6;
constexpr std::size_t kSpacingLine = 7;
constexpr std::size_t kIPLine = 9;
// A data line begins with a date or an index of this many characters.
constexpr std::size_t kLinePrefix = 8;
// Fields after the prefix that a data line needs: up to electrode B.
constexpr int kDataFields = 13;
constexpr std::string_view kProfileMarker = "[Profile=0]";

// The number after the first "=" of a header line (the whole line when it has none).
double HeaderValue(const std::string& line)
{
    const std::string_view trimmed = TrimSpaces(line);
    const std::size_t equals = trimmed.find('=');
    return LeadingNumber(equals == std::string_view::npos ? trimmed : trimmed.substr(equals + 1));
}

LoadResult ReadErs(DataSet& ds, const ReadOptions& options)
{
    const std::vector<std::string> lines = ReadTextLines(ds.FileDati);
    if (lines.size() < kHeaderLines)
    {
        RefuseFile("the header ends at line " + std::to_string(lines.size()) + ", before line 9");
    }
    const std::int32_t n = CountFromFile(HeaderValue(lines[kCountLine - 1]), "data lines");
    if (n < 1)
    {
        RefuseFile("line 6 announces no data lines");
    }
    const float spacing = ToSingle(HeaderValue(lines[kSpacingLine - 1]));
    // Written as a negation so that a NaN would be refused along with 0 and negative values.
    if (!(spacing > 0.0f))
    {
        RefuseFile("the electrode spacing of line 7 must be above 0");
    }
    ds.PassoMedio = spacing;
    if (ds.PassoOriginale == 0.0f)
    {
        ds.PassoOriginale = spacing;
    }
    ds.DatiIP = ToInt16(HeaderValue(lines[kIPLine - 1]));

    // The search starts at the tenth line, so a marker within the header is not seen.
    std::size_t first = kHeaderLines;
    while (first < lines.size() && TrimSpaces(lines[first]) != kProfileMarker)
    {
        ++first;
    }
    if (first == lines.size())
    {
        RefuseFile("there is no line \"[Profile=0]\"");
    }
    ++first;
    const std::size_t held = lines.size() - first;
    if (held < static_cast<std::size_t>(n))
    {
        RefuseShortFile("data lines", n, static_cast<std::int64_t>(held));
    }

    const std::int32_t before = ds.NumMisure;
    const std::int16_t count = options.RollAlongCount;
    // The sum is formed in 64 bits so that a large count cannot overflow before it is checked.
    CheckMeasurementCount(std::int64_t{before} + n);

    ds.ResizeMeasurements(AddInt32(before, n), Contents::Keep);
    NewElectrodeRange range;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const std::size_t index = first + static_cast<std::size_t>(i - 1);
        const std::string_view trimmed = TrimSpaces(lines[index]);
        // The prefix is counted after blanks are trimmed. The min keeps substr from throwing on a
        // line shorter than eight characters, which RequireFields then refuses.
        const std::string_view rest = trimmed.substr(std::min(kLinePrefix, trimmed.size()));
        RequireFields(rest, " ", kDataFields, index + 1);
        auto f = [rest](int k) { return CampoNumerico(rest, " ", k); };
        const std::int32_t j = before + i;
        DatiMisura& m = ds.Misure.At(j);
        m.Numero = j;
        // V averages the distances of fields 1 and 2 from field 5: 12, -8 and 2 give (10 + 10) x
        // 0.5 = 10.
        m.V = ToSingle((std::abs(f(2) - f(5)) + std::abs(f(1) - f(5))) * 0.5);
        m.I = ToSingle((std::abs(f(4)) + std::abs(f(3))) * 0.5);
        m.Rho = ToSingle((f(6) + f(7)) * 0.5);
        DatiQuadripolo& q = ds.Quadripoli.At(j);
        q.Numero = j;
        q.A = ShiftedElectrode(f(10), count);
        q.M = ShiftedElectrode(f(11), count);
        q.N = ShiftedElectrode(f(12), count);
        q.B = ShiftedElectrode(f(13), count);
        ds.TipoAcquisizione = std::max(ds.TipoAcquisizione, SubInt16(q.B, q.A));
        for (const std::int16_t e : {q.A, q.B, q.M, q.N})
        {
            range.Widen(e);
        }
    }
    if (!range.Any)
    {
        RefuseFile("no data line names an electrode above 0");
    }

    // A held 0 becomes 1 before the minimum is taken, otherwise the minimum would stay at 0. A
    // first file whose smallest electrode is 5 therefore still gives 1.
    if (ds.PrimoElettrodo == 0)
    {
        ds.PrimoElettrodo = 1;
    }
    ds.PrimoElettrodo = std::min(ds.PrimoElettrodo, range.Smallest);
    CloseAppend(ds, range, options, before, n);
    return {};
}

} // namespace

LoadResult LeggiERS(DataSet& ds, Prompts& /*prompts*/, const ReadOptions& options)
{
    return ReadIntoCopy(ds, [&](DataSet& work) { return ReadErs(work, options); });
}

} // namespace resivo
