/*
 * Reads one table layout for two reader classes that differ only in where the data end. A flag
 * given at construction chooses that end, then the same loop fills the electrode numbers and three
 * values of each row. No line in the range is skipped, so row i comes from the line at index i +
 * 3.
 */
#include "import/FileURF.h"

#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"

#include <cmath>

namespace resivo
{

namespace
{

// 0-based line of the first datum.
constexpr std::int32_t kFirstData = 4;

} // namespace

void TableReaderClass::ReadFile(TabellaQuadripoli& tabellaQuadripoli, TabellaValori& tabellaValori,
                                PosizioniElettrodi& posizioniElettrodi)
{
    std::vector<std::string> lines = SplitAtCr(ReadFileBytes(fileName_));
    std::int32_t end = 0; // one past the last data line
    if (trailerLast_)
    {
        const std::int32_t last = LastNonEmpty(lines);
        lines.resize(static_cast<std::size_t>(last + 1));
        // The trailer itself is excluded: at index 10 it leaves the data at indices 4 to 9, six
        // rows.
        end = last;
    }
    else
    {
        end = static_cast<std::int32_t>(lines.size()) - 1;
        // The piece after the last CR LF is a lone LF; anything else is an unended last line.
        if (end >= kFirstData && !IsBlankLine(lines.back()))
        {
            ++end;
        }
    }
    spacing_ = ReadingLine(
        2, fileName_,
        [&] { return ToSingle(LeadingNumber(FromCharacter(LineAt(lines, 1, fileName_), 7))); });

    const std::int32_t rows = std::max(end - kFirstData, 0);
    DimensionTables(rows, 3, tabellaQuadripoli, tabellaValori);
    for (std::int32_t i = 1; i <= rows; ++i)
    {
        const std::int32_t index = kFirstData + i - 1;
        const std::string& line = lines[static_cast<std::size_t>(index)];
        ReadingLine(index + 1, fileName_,
                    [&]
                    {
                        for (int c = 1; c <= 4; ++c)
                        {
                            tabellaQuadripoli.At(i, c) = ToInt16(LeggiCampo(line, " ", c + 1));
                        }
                        tabellaValori.At(i, 1) = ToSingle(LeggiCampo(line, "", 7) * 1000.0);
                        tabellaValori.At(i, 2) = ToSingle(LeggiCampo(line, "", 8) * 1000.0);
                        tabellaValori.At(i, 3) =
                            ToSingle(std::abs(LeggiCampo(line, "", 11) + LeggiCampo(line, "", 12)));
                    });
    }
    nquadrupoles_ = rows;
    FormElectrodeRange(tabellaQuadripoli, posizioniElettrodi);
}

} // namespace resivo
