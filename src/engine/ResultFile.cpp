#include "engine/ResultFile.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextWriter.h"

#include <filesystem>
#include <string_view>

namespace resivo
{
namespace
{

/// The misfit as the header prints it: rounded to a whole number, halves to even, and held
/// to the 32-bit range so that a misfit beyond it still prints instead of failing the save.
std::int32_t PrintedMisfit(double misfit)
{
    constexpr double kLimit = 2147483647;
    const double whole = RoundHalfEven(misfit);
    if (whole > kLimit)
    {
        return static_cast<std::int32_t>(kLimit);
    }
    if (whole < -kLimit)
    {
        return -static_cast<std::int32_t>(kLimit);
    }
    return ToInt32(whole);
}

/// A header line of three print items: the text, a TAB, the value's text.
PrintLine HeaderLine(std::string_view text, std::string_view value)
{
    PrintLine line;
    line.Text(text).Zone().Text("\t").Zone().Text(value);
    return line;
}

/// The lines that follow the figures of a block: three empty lines, the title, an empty line
/// and the iteration number.
void WriteTitle(TextFileWriter& file, std::string_view title, std::int16_t iteration)
{
    file.WriteLine();
    file.WriteLine();
    file.WriteLine();
    file.WriteLine(title);
    file.WriteLine();
    PrintLine line;
    line.Text(" iter # = ").Zone().Text("\t").Zone().Number(iteration);
    file.WriteLine(line);
}

/// The values line: per cell row two blanks, then per cell its text and a blank.
template <class Format>
std::string ValuesLine(const RunState& s, const Array1<double>& cells, Format format)
{
    std::string line;
    for (std::int32_t row = 1; row <= s.NZ - 1; ++row)
    {
        line += "  ";
        for (std::int32_t column = 1; column <= s.NX - 1; ++column)
        {
            line += format(cells(CellNumber(s, row, column)));
            line += ' ';
        }
    }
    return line;
}

} // namespace

void RefuseReadOnly(const std::string& path)
{
    if (path.empty())
    {
        Raise(ErrorKind::CannotOpen, "no output file given");
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status))
    {
        return;
    }
    constexpr fs::perms kWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & kWrite) == fs::perms::none)
    {
        Raise(ErrorKind::CannotOpen, "the file is read-only", path);
    }
}

void SalvaIterazione(const RunState& s, std::int16_t iteration, double kind,
                     const Array1<double>& cells, const std::string& path)
{
    RefuseReadOnly(path);
    TextFileWriter file(path, iteration == 1 ? TextFileWriter::Mode::Truncate
                                             : TextFileWriter::Mode::Append);
    // The first empty line also ends the values line of the block before.
    file.WriteLine();
    file.WriteLine();
    file.WriteLine(HeaderLine(" coeff. alfa ", FormatPattern(s.Alfa, "#####.####")));
    file.WriteLine(HeaderLine(" errore quad ", ListText(PrintedMisfit(s.StoriaMisfit(5)))));
    WriteTitle(file, " Results-Amplitude(resistivity)", iteration);
    file.Write(ValuesLine(s, cells,
                          [kind](double cell)
                          {
                              const double value = kind < 0 ? 1 / cell : cell;
                              return FormatPattern(value, value >= 1 ? "######0.0#" : "#0.00##");
                          }));
    file.Commit();
}

void SalvaIterazioneIP(const RunState& s, std::int16_t iteration, const Array1<double>& cells,
                       const std::string& path)
{
    RefuseReadOnly(path);
    TextFileWriter file(path, TextFileWriter::Mode::Append);
    file.WriteLine();
    file.WriteLine();
    const auto figure = [](double value) { return FormatPattern(value, "0.000E+00"); };
    file.WriteLine(HeaderLine(" Alpha ", figure(s.Alfa)));
    file.WriteLine(HeaderLine(" Step length ", figure(s.LunghezzePasso(1))));
    file.WriteLine(HeaderLine(" Squared error ", figure(s.StoriaMisfit(5))));
    file.WriteLine(HeaderLine(" marquardt factor ", figure(s.Smorzamento)));
    file.WriteLine(HeaderLine(" total objective ", figure(s.StoriaMisfit(1))));
    WriteTitle(file, " Results-IP response", iteration);
    file.Write(
        ValuesLine(s, cells, [](double cell) { return FormatPattern(100 * cell, "####0.####"); }));
    file.Commit();
}

} // namespace resivo
