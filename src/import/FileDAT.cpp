/*
 * Reads quadrupoles from a file whose third line selects the layout, filling one table of
 * electrode numbers and one of values. Layout 3 computes four positions per line, turns them into
 * electrode numbers and derives a voltage from the geometric factor; layout 11 takes its numbers
 * from the fields directly. Both check the announced count against the lines present before sizing
 * the tables, and the electrode range is formed last. The four positions are members shared with
 * the geometric factor method, so they must be set before it is called.
 */
#include "import/FileDAT.h"

#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"

#include <cmath>

namespace resivo
{

namespace
{

constexpr double kTwoPi = 6.283185;
constexpr std::int16_t kDipoleDipole = 3;
constexpr std::int16_t kGeneralArray = 11;

// An absent electrode counts as infinitely far, so its term drops out of the sum; returning 0 for
// p = q avoids a division by zero.
double InverseDistance(std::optional<double> p, std::optional<double> q)
{
    if (!p || !q || *p == *q)
    {
        return 0.0;
    }
    return 1.0 / std::abs(*p - *q);
}

// The count of a block whose first datum stands on 0-based line `first`: the lines must all
// be there before anything is sized by it.
std::int32_t CheckedCount(const std::vector<std::string>& lines, std::int64_t countLine,
                          std::int64_t first, const std::string& fileName)
{
    const std::int32_t count =
        ReadingLine(countLine, fileName,
                    [&] { return ToInt32(LeadingNumber(LineAt(lines, countLine - 1, fileName))); });
    if (count < 0)
    {
        Raise(ErrorKind::InvalidArgument,
              "line " + std::to_string(countLine) + ": a count of " + std::to_string(count),
              fileName);
    }
    // The data follow "first" lines, so first + count is the last line needed: with 6 and a count
    // of 10 the file must have 16 lines. The sum is 64-bit, so a huge count cannot wrap past the
    // check.
    if (first + count > static_cast<std::int64_t>(lines.size()))
    {
        Raise(ErrorKind::InputPastEndOfFile,
              "line " + std::to_string(countLine) + ": a count of " + std::to_string(count) +
                  " runs past the end of the file",
              fileName);
    }
    return count;
}

} // namespace

double FattoreGeometricoLinea(std::optional<double> xA, std::optional<double> xB,
                              std::optional<double> xM, std::optional<double> xN)
{
    // For A, B, M, N at 0, 1, 2, 3 the sum is 1/2 - 1/3 - 1 + 1/2 = -1/3 and the factor about
    // -18.85; the sign is kept.
    const double sum = InverseDistance(xA, xM) - InverseDistance(xA, xN) - InverseDistance(xB, xM) +
                       InverseDistance(xB, xN);
    return Divide(kTwoPi, sum);
}

double fileDAT::FattoreGeometrico() const
{
    return FattoreGeometricoLinea(xA_, xB_, xM_, xN_);
}

void fileDAT::ReadFile(TabellaQuadripoli& tabellaQuadripoli, TabellaValori& tabellaValori,
                       PosizioniElettrodi& posizioniElettrodi)
{
    const std::vector<std::string> lines = SplitText(ReadFileBytes(fileName_), "\n");
    std::vector<std::string> trimmed;
    trimmed.reserve(lines.size());
    for (const std::string& line : lines)
    {
        trimmed.emplace_back(TrimSpaces(line));
    }
    // Line k of the file (1-based).
    auto line = [&](std::int64_t k) -> const std::string&
    { return LineAt(trimmed, k - 1, fileName_); };
    auto number = [&](std::int64_t k) { return LeadingNumber(line(k)); };

    spacing_ = ReadingLine(2, fileName_, [&] { return ToSingle(number(2)); });
    arrayType_ = ReadingLine(3, fileName_, [&] { return ToInt16(number(3)); });
    if (arrayType_ == kDipoleDipole)
    {
        const std::int32_t count = CheckedCount(trimmed, 4, 6, fileName_);
        nquadrupoles_ = count;
        xLocation_ = ReadingLine(5, fileName_, [&] { return ToInt16(number(5)); });
        headerFlag_ = ReadingLine(6, fileName_, [&] { return ToInt16(number(6)); });
        DimensionTables(count, 3, tabellaQuadripoli, tabellaValori);
        if (xLocation_ == 0 && count > 0)
        {
            x0_ = ReadingLine(7, fileName_, [&] { return ToSingle(LeggiCampo(line(7), "", 1)); });
            for (std::int32_t i = 1; i <= count; ++i)
            {
                const std::int64_t k = 6 + static_cast<std::int64_t>(i);
                ReadingLine(k, fileName_,
                            [&]
                            {
                                const std::string& text = line(k);
                                const float x = ToSingle(LeggiCampo(text, "", 1));
                                const float a = ToSingle(LeggiCampo(text, "", 2));
                                const float n =
                                    static_cast<float>(ToInt16(LeggiCampo(text, "", 3)));
                                const double rho = LeggiCampo(text, "", 4);
                                // The positions are chained from x: with x = 20, a = 5 and n = 2
                                // they are 20, 25, 35 and 40.
                                xA_ = x;
                                xB_ = ToSingle(static_cast<double>(xA_) + a);
                                xM_ = ToSingle(static_cast<double>(xB_) + n * a);
                                xN_ = ToSingle(static_cast<double>(xM_) + a);
                                int column = 1;
                                for (const float position : {xA_, xB_, xM_, xN_})
                                {
                                    // With x0 = 10 and a spacing of 5 those positions lie 2, 3, 5
                                    // and 6 steps away, giving electrodes 3, 4, 6 and 7. Rounding
                                    // absorbs small single-precision errors.
                                    const double steps =
                                        Divide(static_cast<double>(position) - x0_, spacing_);
                                    tabellaQuadripoli.At(i, column++) =
                                        ToInt16(RoundHalfEven(steps) + 1.0);
                                }
                                const double factor = FattoreGeometrico();
                                tabellaValori.At(i, 1) = ToSingle(Divide(1000.0 * rho, factor));
                                tabellaValori.At(i, 2) = 1000.0f;
                                tabellaValori.At(i, 3) = 0.0f;
                            });
            }
        }
    }
    else if (arrayType_ == kGeneralArray)
    {
        headerFlag_ = ReadingLine(6, fileName_, [&] { return ToInt16(number(6)); });
        const std::int32_t count = CheckedCount(trimmed, 7, 9, fileName_);
        nquadrupoles_ = count;
        DimensionTables(count, 3, tabellaQuadripoli, tabellaValori);
        for (std::int32_t i = 1; i <= count; ++i)
        {
            const std::int64_t k = 9 + static_cast<std::int64_t>(i);
            ReadingLine(k, fileName_,
                        [&]
                        {
                            const std::string& text = line(k);
                            // Number 0 marks A as absent. The other fields count electrodes from
                            // 0, so 0, 1 and 2 become 1, 2 and 3; unlike in the other layout, they
                            // are not divided by the spacing.
                            tabellaQuadripoli.At(i, 1) = 0;
                            tabellaQuadripoli.At(i, 2) =
                                ToInt16(RoundHalfEven(LeggiCampo(text, "", 3)) + 1.0);
                            tabellaQuadripoli.At(i, 3) =
                                ToInt16(RoundHalfEven(LeggiCampo(text, "", 5)) + 1.0);
                            tabellaQuadripoli.At(i, 4) =
                                ToInt16(RoundHalfEven(LeggiCampo(text, "", 7)) + 1.0);
                            tabellaValori.At(i, 1) = ToSingle(LeggiCampo(text, "", 9) * -1000.0);
                            tabellaValori.At(i, 2) = 1000.0f;
                            tabellaValori.At(i, 3) = 0.0f;
                        });
        }
    }
    FormElectrodeRange(tabellaQuadripoli, posizioniElettrodi);
}

} // namespace resivo
