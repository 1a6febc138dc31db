/*
 * Parses a text export into quadrupoles, measured values and a regular line of electrodes. The
 * reading works on a copy of the data set, so it can fill arrays line by line and still refuse a
 * later line. The first measurement line picks the array type for the whole file; each line's
 * position and spacing then become electrode numbers, whose highest value sizes the electrode
 * table.
 */
#include "import/SyscalKidReader.h"

#include "common/Numeric.h"
#include "common/TextInput.h"
#include "import/FreeFormat.h"
#include "import/ReadGuard.h"

#include <algorithm>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

constexpr std::size_t kFieldsPerLine = 12;
// The electrode table always holds at least the numbers 0..128.
constexpr std::int16_t kSmallestTable = 128;

// Electrode numbers of one measurement from its position p and spacing s.
void Number(bool wenner, double p, double s, DatiQuadripolo& q)
{
    if (wenner)
    {
        // Centre p in electrode steps, electrode 1 at 0; B, M, N follow the rounded A.
        q.A = ToInt16(p - 1.5 * s + 1.0);
        // With p = 1.5 and s = 1, A is 1, B is 4, M is 2 and N is 3. Starting from the rounded A
        // keeps the spacings equal when p falls between electrodes.
        q.B = ToInt16(q.A + 3.0 * s);
        q.M = ToInt16(q.A + s);
        q.N = ToInt16(q.A + 2.0 * s);
        return;
    }
    q.A = ToInt16(p);
    q.B = AddInt16(q.A, 1);
    // Here s places the receiver pair by itself, without reference to A: p = 1 and s = 2 give A 1,
    // B 2, M 3, N 4.
    q.M = ToInt16(s + 1.0);
    q.N = ToInt16(s + 2.0);
}

LoadResult ReadKid(DataSet& ds)
{
    if (ds.NumMisure > 0)
    {
        RefuseFile("a Syscal Kid file cannot be appended");
    }
    const FileLines lines(ReadFileBytes(ds.FileDati));
    if (lines.Count() < 3)
    {
        RefuseFile("a Syscal Kid file holds a header and at least two measurement lines");
    }
    const bool wenner = lines.At(2).starts_with('7');
    const std::int32_t n = static_cast<std::int32_t>(lines.Count() - 1);

    ds.ResizeMeasurements(n, Contents::Clear);
    // Numbers below 1 are refused, so first stays at 1 and NumElettrodi comes out equal to last,
    // even if the file uses only electrodes 3 to 20.
    std::int16_t first = 1;
    std::int16_t last = 1;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const std::size_t line = static_cast<std::size_t>(i) + 1;
        const std::vector<double> v = LineNumbers(lines.At(line), kFieldsPerLine, line);
        DatiQuadripolo& q = ds.Quadripoli.At(i);
        q.Numero = i;
        Number(wenner, v[4], v[5], q);
        for (const std::int16_t e : {q.A, q.B, q.M, q.N})
        {
            if (e < 1)
            {
                RefuseFile("line " + std::to_string(line) + " gives the electrode number " +
                           std::to_string(e) + ", below 1");
            }
            first = std::min(first, e);
            last = std::max(last, e);
        }
        DatiMisura& m = ds.Misure.At(i);
        m.Numero = i;
        m.V = ToSingle(wenner ? v[1] : -v[1]);
        m.I = ToSingle(v[2]);
        m.Rho = ToSingle(v[3]);
        m.Q = ToSingle(v[10]);
        m.M = ToSingle(v[11]);
    }

    ds.PrimoElettrodo = first;
    ds.UltimoElettrodo = last;
    ds.NumMisure = n;
    ds.NumElettrodi = AddInt16(SubInt16(last, first), 1);
    // A file reaching electrode 24 still gets entries up to 128; only the first 24 are numbered
    // and placed below.
    ds.ResizeElectrodes(std::max(kSmallestTable, last), Contents::Clear);
    for (std::int16_t e = 1; e <= ds.NumElettrodi; ++e)
    {
        DatiElettrodo& electrode = ds.Elettrodi.At(e);
        electrode.Numero = e;
        electrode.X = e - 1.0;
        electrode.Y = 0.0;
        electrode.Z = 0.0f;
        electrode.ZB = 0.0f;
    }
    ds.PassoMedio = 1.0f;
    // 24 electrodes give 46 columns.
    ds.NumColonne = SubInt16(MulInt16(2, ds.NumElettrodi), 2);
    return {};
}

} // namespace

LoadResult LeggiSyscalKid(DataSet& ds, Prompts& /*prompts*/, const ReadOptions& /*options*/)
{
    return ReadIntoCopy(ds, [](DataSet& work) { return ReadKid(work); });
}

} // namespace resivo
