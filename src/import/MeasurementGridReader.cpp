/*
 * Appends the quadrupoles of a measurement-grid file to those a data set holds, then widens the
 * electrode range and lays out the electrodes met. The public functions run ReadGrid through
 * ReadIntoCopy, so it can resize and fill its data set line by line and still refuse the file
 * halfway: the caller's data set is replaced only after a full read.
 */
#include "import/MeasurementGridReader.h"

#include "common/Numeric.h"
#include "common/TextInput.h"
#include "import/FormatRecognition.h"
#include "import/FreeFormat.h"
#include "import/ReadGuard.h"
#include "import/RollAlong.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

constexpr std::size_t kColumns = 14;
// The data lines are counted in 16 bits.
constexpr std::size_t kMostLines = std::numeric_limits<std::int16_t>::max();

LoadResult ReadGrid(DataSet& ds, const ReadOptions& options)
{
    FileLines lines(ReadFileBytes(ds.FileDati));
    lines.DropTrailingBlankLines();
    if (lines.Count() < 2)
    {
        RefuseFile("the file holds no data lines after its header");
    }
    if (lines.Count() - 1 > kMostLines)
    {
        RefuseFile("the file holds " + std::to_string(lines.Count() - 1) +
                   " data lines, more than " + std::to_string(kMostLines));
    }
    // The check above keeps the count at 32767 or less, so the cast loses nothing.
    const auto n = static_cast<std::int16_t>(lines.Count() - 1);
    const std::int32_t before = ds.NumMisure;
    const std::int16_t count = options.RollAlongCount;

    CheckMeasurementCount(std::int64_t{before} + n);

    // Keep preserves the earlier measurements; the new ones take the places from before + 1 on.
    ds.ResizeMeasurements(AddInt32(before, n), Contents::Keep);
    if (ds.PassoMedio == 0.0f)
    {
        ds.PassoMedio = 1.0f;
        ds.PassoOriginale = 1.0f;
    }
    // The range starts reversed, so the first electrode number above 0 can set both ends.
    std::int16_t smallest = 2048;
    std::int16_t largest = 1;
    bool any = false;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const std::size_t line = static_cast<std::size_t>(i) + 1;
        const std::vector<double> v = LineNumbers(lines.At(line), kColumns, line);
        DatiQuadripolo& q = ds.Quadripoli.At(before + i);
        DatiMisura& m = ds.Misure.At(before + i);
        q.Numero = ToInt32(v[0]);
        q.A = ToInt16(v[1]);
        q.B = ToInt16(v[2]);
        q.M = ToInt16(v[3]);
        q.N = ToInt16(v[4]);
        m.V = ToSingle(v[5]);
        m.I = ToSingle(v[6]);
        // Column 8 is V/I; the apparent resistivity is column 10.
        q.K = ToSingle(v[8]);
        m.Rho = ToSingle(v[9]);
        m.M = ToSingle(v[10]);
        m.Q = ToSingle(v[11]);
        q.TipoArray = ToInt16(v[12]);
        m.OrdineEsclusione = ToInt32(v[13]);
        // A 0 stays 0 whatever the roll-along count, and only numbers above 0 after the shift
        // widen the range.
        for (std::int16_t* number : {&q.A, &q.B, &q.M, &q.N})
        {
            if (*number != 0)
            {
                *number = AddInt16(*number, count);
            }
            if (*number > 0)
            {
                smallest = std::min(smallest, *number);
                largest = std::max(largest, *number);
                any = true;
            }
        }
    }
    if (!any)
    {
        RefuseFile("no quadrupole names an electrode above 0");
    }

    ds.PrimoElettrodo = std::min(ds.PrimoElettrodo, smallest);
    ds.UltimoElettrodo = std::max(ds.UltimoElettrodo, largest);
    // A first electrode of 0 in the data set survives the minimum, since smallest is at least 1;
    // numbering starts at 1 instead.
    if (ds.PrimoElettrodo == 0)
    {
        ds.PrimoElettrodo = 1;
    }
    ds.NumElettrodi = AddInt16(SubInt16(ds.UltimoElettrodo, ds.PrimoElettrodo), 1);
    ds.ResizeElectrodes(ds.UltimoElettrodo, Contents::Keep);
    // Electrodes between the ends are laid out even if no quadrupole names them, while those
    // outside keep their positions. The 32-bit counter lets the loop end when largest is 32767.
    for (std::int32_t e = smallest; e <= largest; ++e)
    {
        DatiElettrodo& electrode = ds.Elettrodi.At(e);
        electrode.Numero = static_cast<std::int16_t>(e);
        // With a step of 2 m, a count of 24 and a roll distance of 48 m, electrode 25 lies at 2 x
        // (25 - 24 - 1) + 48 = 48 m.
        electrode.X = ds.PassoOriginale * static_cast<float>(e - count - 1) + options.RollDistance;
        electrode.Y = 0.0;
        electrode.Z = 0.0f;
        electrode.ZB = 0.0f;
    }
    CloseLaidOutLine(ds, before, n);
    // The default status is Loaded, which makes ReadIntoCopy hand the copy over.
    return {};
}

} // namespace

LoadResult CaricaDaGrigliaMIsure(DataSet& ds, const ReadOptions& options)
{
    return ReadIntoCopy(ds, [&](DataSet& work) { return ReadGrid(work, options); });
}

LoadResult CaricaDaGrigliaMIsure(DataSet& ds, Prompts& /*prompts*/)
{
    return CaricaDaGrigliaMIsure(ds, ReadOptions{});
}

} // namespace resivo
