/*
 * Reads a text file whose spacing is asked of the user, filling a table of electrode numbers and
 * one of values. The question comes after the file is split and before the tables are dimensioned,
 * and a cancelled answer does not stop the reading. Each data line is checked for its four
 * electrodes before a field of it is stored.
 */
#include "import/FilePASI.h"

#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"

#include <cmath>

namespace resivo
{

namespace
{

// Header lines before the first datum.
constexpr std::int32_t kHeaderLines = 3;
// Fields a data line needs to name its four electrodes.
constexpr int kElectrodeFields = 4;

} // namespace

void FilePASI::ReadFile(TabellaQuadripoli& tabellaQuadripoli, TabellaValori& tabellaValori,
                        PosizioniElettrodi& posizioniElettrodi)
{
    std::vector<std::string> lines = SplitAtCrLf(ReadFileBytes(fileName_));
    const std::int32_t last = LastNonEmpty(lines);
    lines.resize(static_cast<std::size_t>(last + 1));

    const std::string defaultStep(FromCharacter(LineAt(lines, 1, fileName_), 7));
    stepAnswer_ = prompts_.InputBox("Insert value", "Set Average step", defaultStep);
    spacing_ = ToSingle(LeadingNumber(stepAnswer_));
    // The last non-empty line is the trailer, so the data occupy indices 3 to last - 1: a trailer
    // at index 10 leaves 7 rows.
    const std::int32_t rows = std::max(last - kHeaderLines, 0);
    DimensionTables(rows, 3, tabellaQuadripoli, tabellaValori);
    for (std::int32_t i = 1; i <= rows; ++i)
    {
        const std::int32_t index = i + kHeaderLines - 1;
        const std::string& line = lines[static_cast<std::size_t>(index)];
        ReadingLine(index + 1, fileName_,
                    [&]
                    {
                        // The count guards only the electrode fields; fields 6, 7, 10 and 11 are
                        // read without being required. Raise is given no line number because the
                        // enclosing ReadingLine has it.
                        const std::int16_t fields = ContaCampi(line, "");
                        if (fields < kElectrodeFields)
                        {
                            Raise(ErrorKind::InvalidArgument,
                                  std::to_string(fields) +
                                      " fields, fewer than the four electrodes of a datum");
                        }
                        for (int c = 1; c <= 4; ++c)
                        {
                            tabellaQuadripoli.At(i, c) = ToInt16(LeggiCampo(line, "", c));
                        }
                        tabellaValori.At(i, 1) = ToSingle(LeggiCampo(line, "", 6) * 1000.0);
                        tabellaValori.At(i, 2) = ToSingle(LeggiCampo(line, "", 7) * 1000.0);
                        tabellaValori.At(i, 3) =
                            ToSingle(std::abs(LeggiCampo(line, "", 10) + LeggiCampo(line, "", 11)));
                    });
    }
    nquadrupoles_ = rows;
    FormElectrodeRange(tabellaQuadripoli, posizioniElettrodi);
}

} // namespace resivo
