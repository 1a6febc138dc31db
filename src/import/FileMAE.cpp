/*
 * Reads a text file with a nine-line header into a table of electrode numbers and one of four
 * value columns. The tables are sized from the last non-empty line, before blank lines are found,
 * and a separate counter packs the data into the first rows. That counter becomes the quadrupole
 * count, so it may be smaller than the number of rows.
 */
#include "import/FileMAE.h"

#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"

#include <algorithm>

namespace resivo
{

namespace
{

// Header lines before the first datum, and the 0-based line that gives the spacing.
constexpr std::int32_t kHeaderLines = 9;
constexpr std::int32_t kSpacingLine = 5;

// For a line ending in : "2.5" the text after the colon is kept, its quotes become blanks and the
// result is 2.5.
float SpacingOf(std::string_view line)
{
    const std::size_t colon = line.find(':');
    std::string text(colon == std::string_view::npos ? line : line.substr(colon + 1));
    std::replace(text.begin(), text.end(), '"', ' ');
    const float spacing = ToSingle(LeadingNumber(text));
    return spacing == 0.0f ? 1.0f : spacing;
}

} // namespace

void FileMAE::ReadFile(TabellaQuadripoli& tabellaQuadripoli, TabellaValori& tabellaValori,
                       PosizioniElettrodi& posizioniElettrodi)
{
    std::vector<std::string> lines = SplitAtCr(ReadFileBytes(fileName_));
    const std::int32_t last = LastNonEmpty(lines);
    lines.resize(static_cast<std::size_t>(last + 1));

    spacing_ = ReadingLine(kSpacingLine + 1, fileName_,
                           [&] { return SpacingOf(LineAt(lines, kSpacingLine, fileName_)); });
    // With the last non-empty line at index 12, 12 - 9 + 1 = 4 rows are made; the max gives 0 rows
    // when the file ends within the header.
    DimensionTables(std::max(last - kHeaderLines + 1, 0), 4, tabellaQuadripoli, tabellaValori);
    std::int32_t counted = 0;
    for (std::int32_t index = kHeaderLines; index <= last; ++index)
    {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        // A CR LF file leaves a lone LF for each blank line: not a datum.
        if (line.size() <= 1)
        {
            continue;
        }
        ++counted;
        // The line is named by its place in the file, whereas the row comes from the counter, so
        // the two drift apart after a blank line.
        ReadingLine(index + 1, fileName_,
                    [&]
                    {
                        for (int c = 1; c <= 4; ++c)
                        {
                            tabellaQuadripoli.At(counted, c) = ToInt16(LeggiCampo(line, "", c + 1));
                        }
                        tabellaValori.At(counted, 1) = ToSingle(LeggiCampo(line, "", 7));
                        tabellaValori.At(counted, 2) = ToSingle(LeggiCampo(line, "", 6));
                        tabellaValori.At(counted, 3) = ToSingle(LeggiCampo(line, "", 10));
                        tabellaValori.At(counted, 4) = ToSingle(LeggiCampo(line, "", 11));
                    });
    }
    nquadrupoles_ = counted;
    FormElectrodeRange(tabellaQuadripoli, posizioniElettrodi);
}

} // namespace resivo
