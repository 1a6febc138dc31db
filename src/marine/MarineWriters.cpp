#include "marine/MarineWriters.h"

#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextWriter.h"
#include "import/SyscalBinLayout.h"

#include <array>
#include <string_view>

namespace resivo
{

namespace
{

// The text table writes each single field through double, so that a true easting stored
// as 507881.53 prints with its two decimals.
std::string Field(float x, std::string_view pattern)
{
    return FormatPattern(static_cast<double>(x), pattern);
}

std::string AsciiLine(std::int32_t r, const SyscalRecordFields& f, double east, double north)
{
    std::string line = ListText(r);
    auto add = [&line](float x, std::string_view pattern)
    {
        line += '\t';
        line += Field(x, pattern);
    };
    for (const auto* column : {&f.X, &f.Y, &f.Z})
    {
        for (const float x : *column)
        {
            add(x, "#####0.##");
        }
    }
    add(f.I, "####0.##");
    add(f.V, "####0.##");
    add(f.Rho, "####0.##");
    add(f.Q, "###0.##");
    add(f.M, "###0.##");
    // The map position to the centimetre, as computed: the record's singles hold half a
    // metre at a northing of 5000 km.
    line += '\t' + FormatPattern(east, "#########.0#");
    line += '\t' + FormatPattern(north, "#########.0#");
    return line;
}

} // namespace

void SalvaBinPro(MarineState& state, const std::string& root, std::int32_t nqpBin,
                 const Clock& clock)
{
    const LocalDateTime now = clock.Now();
    std::string file = SyscalProHeader({}, ShortDateText(now), TimeOfDayText(now));
    if (nqpBin >= 1)
    {
        // Record 1 begins on the header's last byte.
        file.resize(kSyscalFirstRecordOffset);
    }
    for (std::int32_t i = 1; i <= nqpBin; ++i)
    {
        SyscalRecordFields& record = state.DatiEstratti.At(i);
        record.KindWord = 1;
        // The running number is a 16-bit field: a longer selection fails the save.
        record.Counter = ToInt16(i - 1);
        file += EncodeSyscalMarineRecord(record);
    }
    WriteFileReplacing(root + ".bin", file);
}

void SalvaAscii(const MarineState& state, const std::string& root, std::int32_t nqpBin)
{
    TextFileWriter out(root + ".txt", TextFileWriter::Mode::Replace);
    out.WriteLine(
        "N.\tAx\tBx\tMx\tNx\tAy\tBy\tMy\tNy\tAz\tBz\tMz\tNz\ti\tv\tRho\tq\tm\tUTMx\tUTMy");
    for (std::int32_t r = 1; r <= nqpBin; ++r)
    {
        const bool exact = state.EstEstratti.Contains({r}) && state.NordEstratti.Contains({r});
        const SyscalRecordFields& f = state.DatiEstratti.At(r);
        out.WriteLine(AsciiLine(r, f, exact ? state.EstEstratti.At(r) : f.XGeo,
                                exact ? state.NordEstratti.At(r) : f.YGeo));
    }
    out.Commit();
}

void SalvaTraccia(const std::string& nomeFile, const TrackProfile& dpt, std::int32_t i1,
                  std::int32_t i2)
{
    TextFileWriter out(nomeFile, TextFileWriter::Mode::Replace);
    for (std::int32_t i = i1; i <= i2; ++i)
    {
        PrintLine line;
        line.Number(i);
        for (int c = 1; c <= 4; ++c)
        {
            line.Zone().Text(FormatPattern(dpt.At(i, c), "#######0.0#"));
        }
        out.WriteLine(line);
    }
    out.Commit();
}

} // namespace resivo
