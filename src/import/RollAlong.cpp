/*
 * Shared steps for readers that append measurements to a data set. A reader shifts the electrode
 * numbers it meets, widens a range with them and hands that range to CloseAppend, or lays the
 * electrodes out from its file and ends with CloseLaidOutLine. Table growth comes before access to
 * the new records, and the counts are worked out from PrimoElettrodo and UltimoElettrodo, so both
 * have to be final first.
 */
#include "import/RollAlong.h"

#include "common/Fields.h"

#include "common/Numeric.h"
#include "common/TextInput.h"
#include "import/FormatRecognition.h"
#include "import/ReadGuard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace resivo
{

void NewElectrodeRange::Widen(std::int16_t number)
{
    if (number <= 0)
    {
        return;
    }
    Smallest = std::min(Smallest, number);
    Largest = std::max(Largest, number);
    Any = true;
}

std::int16_t ShiftedElectrode(double value, std::int16_t count)
{
    // Example with a count of 24: 5 becomes 29, while 0 stays 0 and so still names no electrode.
    const std::int16_t number = ToInt16(value);
    return number > 0 ? AddInt16(number, count) : number;
}

void GrowElectrodeTables(DataSet& ds, std::int32_t top)
{
    // The tables are never shortened here, so a caller may pass 0 or a negative number without
    // effect.
    if (top > ds.Elettrodi.Upper())
    {
        ds.ResizeElectrodes(top, Contents::Keep);
    }
}

void PlaceNewElectrodes(DataSet& ds, const NewElectrodeRange& range, const ReadOptions& options)
{
    if (!range.Any)
    {
        return;
    }
    GrowElectrodeTables(ds, range.Largest);
    // The 32-bit counter lets the loop end when Largest is 32767, which a 16-bit counter could not
    // pass.
    for (std::int32_t e = range.Smallest; e <= range.Largest; ++e)
    {
        DatiElettrodo& electrode = ds.Elettrodi.At(e);
        if (electrode.X != 0.0)
        {
            continue;
        }
        electrode.Numero = static_cast<std::int16_t>(e);
        // Example with spacing 2, count 24 and roll distance 48: electrode 25 lands at 2 x (25 -
        // 24 - 1) + 48 = 48 and electrode 26 at 50.
        electrode.X = ds.PassoOriginale * static_cast<float>(e - options.RollAlongCount - 1) +
                      options.RollDistance;
        electrode.Y = 0.0;
        electrode.Z = 0.0f;
    }
}

void SetElectrodeCounts(DataSet& ds)
{
    // Electrodes 1 to 48 give 48 electrodes and 94 columns.
    ds.NumElettrodi = AddInt16(SubInt16(ds.UltimoElettrodo, ds.PrimoElettrodo), 1);
    ds.NumColonne = SubInt16(MulInt16(2, ds.NumElettrodi), 2);
}

std::vector<std::string> ReadTextLines(const std::string& path)
{
    const std::string text = ReadTextFile(path);
    std::vector<std::string> lines;
    LineReader reader(text);
    std::string line;
    while (reader.Next(line))
    {
        lines.push_back(line);
    }
    return lines;
}

void CloseAppend(DataSet& ds, const NewElectrodeRange& range, const ReadOptions& options,
                 std::int32_t before, std::int32_t n)
{
    // PrimoElettrodo is not touched here; the caller sets it beforehand, because
    // SetElectrodeCounts reads it.
    ds.UltimoElettrodo = std::max(ds.UltimoElettrodo, range.Largest);
    GrowElectrodeTables(ds, ds.UltimoElettrodo);
    PlaceNewElectrodes(ds, range, options);
    ds.NumMisure = AddInt32(before, n);
    ds.DatiSuperficie = true;
    SetElectrodeCounts(ds);
}

void CloseLaidOutLine(DataSet& ds, std::int32_t before, std::int32_t n)
{
    // Both end electrodes must already have their records and X, and NumElettrodi its value.
    ds.LimitiDati(7) = static_cast<float>(ds.Elettrodi.At(ds.PrimoElettrodo).X);
    ds.LimitiDati(8) = static_cast<float>(ds.Elettrodi.At(ds.UltimoElettrodo).X);
    ds.LimitiDati(9) = 0.0f;
    ds.LimitiDati(10) = 0.0f;
    ds.NumColonne = SubInt16(MulInt16(2, ds.NumElettrodi), 2);
    ds.NumMisure = AddInt32(before, n);
    ds.DatiSuperficie = true;
    ShowSizeAndLabelSteps(ds);
}

void RefuseShortFile(std::string_view what, std::int64_t announced, std::int64_t held)
{
    RefuseFile("the file announces " + std::to_string(announced) + " " + std::string(what) +
               " but holds " + std::to_string(held));
}

void RequireFields(std::string_view line, std::string_view separator, int needed,
                   std::size_t lineNumber)
{
    const int held = ContaCampi(line, separator);
    if (held < needed)
    {
        RefuseFile("line " + std::to_string(lineNumber) + " holds " + std::to_string(held) +
                   " fields, " + std::to_string(needed) + " needed");
    }
}

std::int32_t CountFromFile(double value, std::string_view what)
{
    const double rounded = RoundHalfEven(value);
    // The negated comparison also refuses NaN, and the range is tested before the cast, which is
    // undefined for a value that does not fit. A value of 2.5 gives 2.
    if (!(rounded >= 0.0) || rounded > std::numeric_limits<std::int32_t>::max())
    {
        RefuseFile("the count of " + std::string(what) + " (" + std::to_string(rounded) +
                   ") is out of range");
    }
    return static_cast<std::int32_t>(rounded);
}

} // namespace resivo
