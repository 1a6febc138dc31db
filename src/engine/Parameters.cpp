/*
 * Cuts the mesh into rectangular parameter blocks and turns measured data with their deviations
 * into transfer resistances and weights. CreaParametri clamps the column and row partitions,
 * Boundaries makes a list of node indices from each, and crossing the two lists gives the blocks
 * with their start values. ConvertData works in place on the data arrays, with FattoreGeometrico
 * as the scale of apparent resistivities. It replaces deviations by weights in the same arrays, so
 * it must run just once per loaded data set.
 */
#include "engine/Parameters.h"

#include "common/Numeric.h"

#include <cmath>
#include <vector>

namespace resivo
{
namespace
{

/// Whole part of v + 0.49999.
int RoundNearlyHalfUp(double v)
{
    // An exact half goes down: 2.5 gives 2, while 2.6 gives 3.
    return static_cast<int>(std::floor(v + 0.49999));
}

/// Block boundaries of one direction, in node indices: geometric blocks in the outer zones,
/// growing from the central block size o away from the central zone, and nC equal blocks
/// across it. p = (first, central start, central end, last, nOuter1, nC, nOuter2), clamped.
std::vector<int> Boundaries(const Array1<std::int16_t>& p)
{
    const int first = p(1);
    const int centralStart = p(2);
    const int centralEnd = p(3);
    const int last = p(4);
    int before = p(5);
    int across = p(6);
    int after = p(7);
    std::vector<int> b;

    double o = Divide(centralEnd - centralStart, across);
    // More blocks than cells were asked for, so each cell becomes a block: 4 cells in 6 blocks
    // give o = 0.67, which becomes 1 with 4 blocks.
    if (o < 0.99999)
    {
        o = 1;
        across = centralEnd - centralStart;
    }

    // No more blocks than fit at the central size. A count above one therefore means a ratio of at
    // least 1.5, which keeps the logarithm below positive.
    before = std::min<int>(before, static_cast<int>(RoundHalfEven((centralStart - first) / o)));
    if (before == 1)
    {
        b.push_back(first);
    }
    else if (before > 1)
    {
        b.push_back(first);
        // Distances from the central zone grow by a constant factor. With first 1, centralStart
        // 11, o = 1 and 3 blocks, rate is ln(10) / 2 = 1.15 and the distances are 3.16 and 1,
        // giving boundaries 1, 8 and 10 before the central 11.
        const double rate = std::log((centralStart - first) / o) / (before - 1);
        for (int k = before - 1; k >= 1; --k)
        {
            b.push_back(centralStart - RoundNearlyHalfUp(o * std::exp((k - 1) * rate)));
        }
    }

    for (int k = 1; k <= across + 1; ++k)
    {
        // Each boundary is rounded from the zone's start, so rounding errors do not add up: 3
        // cells in 2 blocks from node 5 give 5, 6, 8.
        b.push_back(centralStart + RoundNearlyHalfUp((k - 1) * o));
    }

    after = std::min<int>(after, static_cast<int>(RoundHalfEven((last - centralEnd) / o)));
    if (after == 1)
    {
        b.push_back(last);
    }
    else if (after > 1)
    {
        const double rate = std::log((last - centralEnd) / o) / (after - 1);
        for (int k = 1; k <= after - 1; ++k)
        {
            b.push_back(centralEnd + RoundNearlyHalfUp(o * std::exp((k - 1) * rate)));
        }
        b.push_back(last);
    }
    return b;
}

} // namespace

void CreaParametri(RunState& s)
{
    const std::int16_t nx = s.NX;
    const std::int16_t nz = s.NZ;

    Array1<std::int16_t>& c = s.PartizioneColonne;
    if (c(2) >= nx)
    {
        c(2) = static_cast<std::int16_t>(nx - 1);
    }
    if (c(1) <= 0)
    {
        c(1) = 1;
    }
    if (c(3) > nx)
    {
        c(3) = nx;
    }
    if (c(2) >= c(3))
    {
        c(3) = AddInt16(c(2), 1);
    }
    if (c(4) > nx)
    {
        c(4) = nx;
    }
    if (c(2) <= 0)
    {
        c(2) = 1;
    }

    Array1<std::int16_t>& r = s.PartizioneRighe;
    if (r(2) <= 0)
    {
        r(2) = 1;
    }
    if (r(2) >= nz)
    {
        r(2) = static_cast<std::int16_t>(nz - 1);
    }
    if (r(1) > 1)
    {
        r(1) = 1;
    }
    if (r(3) > nz)
    {
        r(3) = nz;
    }
    if (r(2) >= r(3))
    {
        r(3) = AddInt16(r(2), 1);
    }
    if (r(4) > nz)
    {
        r(4) = nz;
    }

    // Empty outer zones.
    for (Array1<std::int16_t>* p : {&c, &r})
    {
        Array1<std::int16_t>& q = *p;
        if (q(1) >= q(2))
        {
            // Start and count are reset together, so that Boundaries sees a zone of zero length
            // and adds nothing for it.
            q(1) = q(2);
            q(5) = 0;
        }
        if (q(3) >= q(4))
        {
            q(4) = q(3);
            q(7) = 0;
        }
    }

    const std::vector<int> bc = Boundaries(c);
    const std::vector<int> br = Boundaries(r);
    s.ColonneParametri = static_cast<std::int32_t>(bc.size()) - 1;
    s.RigheParametri = static_cast<std::int32_t>(br.size()) - 1;
    // An empty boundary list gives a count of -1, and two of those would multiply to one block
    // without the clamp to 0.
    const std::int32_t blocks = std::max(s.ColonneParametri, 0) * std::max(s.RigheParametri, 0);
    s.NumParametri = blocks;
    s.PrimaColonnaBlocco.Redim(1, blocks);
    s.UltimaColonnaBlocco.Redim(1, blocks);
    s.PrimaRigaBlocco.Redim(1, blocks);
    s.UltimaRigaBlocco.Redim(1, blocks);
    s.Parametri.Redim(1, blocks);
    s.PesiVerticali.Redim(1, blocks);
    s.PesiOrizzontali.Redim(1, blocks);
    s.PesiBase.Redim(1, blocks);
    if (blocks < 1)
    {
        s.ParolaErrore = kWordEmptyBlock;
        return;
    }

    std::int32_t p = 0;
    for (std::int32_t i = 1; i <= s.ColonneParametri; ++i)
    {
        for (std::int32_t j = 1; j <= s.RigheParametri; ++j)
        {
            // Blocks are numbered along the rows first: with 3 block rows, the first block of the
            // second column is number 4.
            ++p;
            const int firstColumn = bc[i - 1];
            // A boundary node opens the next block, so boundaries 8 and 10 hold cells 8 and 9.
            // Equal boundaries, which rounding can produce, give an empty range that the check
            // below refuses.
            const int lastColumn = bc[i] - 1;
            const int firstRow = br[j - 1];
            const int lastRow = br[j] - 1;
            // A block must hold at least one cell of the mesh.
            if (firstColumn < 1 || lastColumn > nx - 1 || lastColumn < firstColumn ||
                firstRow < 1 || lastRow > nz - 1 || lastRow < firstRow)
            {
                s.ParolaErrore = kWordEmptyBlock;
                return;
            }
            s.PrimaColonnaBlocco(p) = static_cast<std::int16_t>(firstColumn);
            s.UltimaColonnaBlocco(p) = static_cast<std::int16_t>(lastColumn);
            s.PrimaRigaBlocco(p) = static_cast<std::int16_t>(firstRow);
            s.UltimaRigaBlocco(p) = static_cast<std::int16_t>(lastRow);
            s.PesiVerticali(p) = 1;
            s.PesiOrizzontali(p) = 1;
            double ratio = 0;
            double weight = 0;
            for (int col = firstColumn; col <= lastColumn; ++col)
            {
                for (int row = firstRow; row <= lastRow; ++row)
                {
                    const std::int32_t cell = CellNumber(s, row, col);
                    ratio += s.Conducibilita(cell) / s.ModelloRiferimento(cell);
                    if (s.FlagTerzoModello == 1)
                    {
                        weight += s.ModelloPesi(cell);
                    }
                }
            }
            const double cells = static_cast<double>(lastColumn - firstColumn + 1) *
                                 static_cast<double>(lastRow - firstRow + 1);
            s.Parametri(p) = ratio / cells;
            // Without the smoothness-weight block every base weight is 1.
            s.PesiBase(p) = s.FlagTerzoModello == 1 ? weight / cells : 1.0;
        }
    }
}

double FattoreGeometrico(const RunState& s, std::int32_t i)
{
    const std::int32_t p1 = s.NodoM(i);
    const std::int32_t p2 = s.NodoN(i);
    const std::int32_t p3 = s.NodoElettrodo(s.ElettrodoA(i));
    const std::int32_t p4 = s.NodoElettrodo(s.ElettrodoB(i));
    const auto r = [&](std::int32_t a, std::int32_t b)
    {
        const double dx = s.XNodo(a) - s.XNodo(b);
        const double dz = s.ZNodo(a) - s.ZNodo(b);
        return std::sqrt(dx * dx + dz * dz);
    };
    const auto image = [&](std::int32_t a, std::int32_t b)
    {
        const double dx = s.XNodo(a) - s.XNodo(b);
        // Adding the depths instead of subtracting them mirrors one node in z = 0.
        const double dz = s.ZNodo(a) + s.ZNodo(b);
        return std::sqrt(dx * dx + dz * dz);
    };
    // At z = 0 each image term equals its direct one, which doubles the sum. For p3, p1, p2, p4 at
    // x = 0, 1, 2, 3 the direct terms give 1 + 1 - 0.5 - 0.5 = 1, so g = 2 and the result is
    // 6.28318.
    const double g = 1 / r(p3, p1) + 1 / r(p4, p2) - 1 / r(p3, p2) - 1 / r(p4, p1) +
                     1 / image(p4, p2) + 1 / image(p3, p1) - 1 / image(p3, p2) - 1 / image(p4, p1);
    // 12.56636, not the full-precision 4 pi.
    return std::abs(g) > 1e-30 ? 12.56636 / g : 1e25;
}

void ConvertData(RunState& s)
{
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        s.Pesi(i) = 1 / (s.Pesi(i) * s.Pesi(i));
        if (s.IterazioniIP >= 1)
        {
            s.PesiIP(i) = 1 / (s.PesiIP(i) * s.PesiIP(i));
        }
        if (s.TipoDati == 1)
        {
            const double K = FattoreGeometrico(s, i);
            s.Dati(i) = s.Dati(i) / K;
            // Dividing a value by K divides its deviation too, so the weight grows by K squared,
            // which also drops the sign of K: value 10, deviation 0.5 and K = 2 become value 5 and
            // weight 2 * 4 * 2 = 16.
            s.Pesi(i) = K * s.Pesi(i) * K;
        }
        else if (s.TipoDati == 2)
        {
            s.Dati(i) = s.Dati(i) / 1000;
            s.Pesi(i) = s.Pesi(i) * 1000000;
        }
    }
}

} // namespace resivo
