#include "engine/ResultFile.h"

#include "common/Error.h"
#include "common/FileSave.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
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

/// A block of the file being built: its lines end with CR LF. The texts are plain ASCII.
class Block
{
public:
    void Line(std::string_view text = {})
    {
        text_ += text;
        text_ += "\r\n";
    }
    void Line(const PrintLine& line) { Line(line.Str()); }
    void Text(std::string_view text) { text_ += text; }
    const std::string& Str() const { return text_; }

private:
    std::string text_;
};

/// The lines that follow the figures of a block: three empty lines, the title, an empty line
/// and the iteration number.
void WriteTitle(Block& file, std::string_view title, std::int16_t iteration)
{
    file.Line();
    file.Line();
    file.Line();
    file.Line(title);
    file.Line();
    PrintLine line;
    line.Text(" iter # = ").Zone().Text("\t").Zone().Number(iteration);
    file.Line(line);
}

/// Puts the file in place with the block added to what it holds, or as the block alone when
/// it starts the file anew: the whole file is written and renamed over the old one, so that a
/// failed or killed save leaves the file as the last save left it.
void Save(const std::string& path, const std::string& block, bool anew)
{
    if (path.empty())
    {
        Raise(ErrorKind::CannotOpen, "no output file given");
    }
    std::string text;
    if (!anew && std::filesystem::exists(path))
    {
        text = ReadFileBytes(path);
    }
    text += block;
    WriteFileReplacing(path, text);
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

std::string ResistivityBlock(const RunState& s, std::int16_t iteration, double kind,
                             const Array1<double>& cells)
{
    Block file;
    // The first empty line also ends the values line of the block before.
    file.Line();
    file.Line();
    file.Line(HeaderLine(" coeff. alfa ", FormatPattern(s.Alfa, "#####.####")));
    file.Line(HeaderLine(" errore quad ", ListText(PrintedMisfit(s.StoriaMisfit(5)))));
    WriteTitle(file, " Results-Amplitude(resistivity)", iteration);
    file.Text(ValuesLine(s, cells,
                         [kind](double cell)
                         {
                             const double value = kind < 0 ? 1 / cell : cell;
                             return FormatPattern(value, value >= 1 ? "######0.0#" : "#0.00##");
                         }));
    return file.Str();
}

std::string ChargeabilityBlock(const RunState& s, std::int16_t iteration,
                               const Array1<double>& cells)
{
    Block file;
    file.Line();
    file.Line();
    const auto figure = [](double value) { return FormatPattern(value, "0.000E+00"); };
    file.Line(HeaderLine(" Alpha ", figure(s.Alfa)));
    file.Line(HeaderLine(" Step length ", figure(s.LunghezzePasso(1))));
    file.Line(HeaderLine(" Squared error ", figure(s.StoriaMisfit(5))));
    file.Line(HeaderLine(" marquardt factor ", figure(s.Smorzamento)));
    file.Line(HeaderLine(" total objective ", figure(s.StoriaMisfit(1))));
    WriteTitle(file, " Results-IP response", iteration);
    file.Text(
        ValuesLine(s, cells, [](double cell) { return FormatPattern(100 * cell, "####0.####"); }));
    return file.Str();
}

void SalvaIterazione(const RunState& s, std::int16_t iteration, double kind,
                     const Array1<double>& cells, const std::string& path)
{
    Save(path, ResistivityBlock(s, iteration, kind, cells), iteration == 1);
}

void SalvaIterazioneIP(const RunState& s, std::int16_t iteration, const Array1<double>& cells,
                       const std::string& path)
{
    Save(path, ChargeabilityBlock(s, iteration, cells), false);
}

} // namespace resivo
