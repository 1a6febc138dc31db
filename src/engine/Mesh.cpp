/*
 * Places every node of the mesh from a sparse grid of key nodes, then measures the closest
 * electrode spacing on it. The vertical pass fills the key columns from top to bottom, and the
 * horizontal pass reads those columns to fill each row, so their order is fixed. Inner nodes come
 * from linear interpolation, outer ones from steps that grow geometrically. The electrode spacing
 * reads the node coordinates, so it needs a finished mesh.
 */
#include "engine/Mesh.h"

#include "common/Numeric.h"

#include <algorithm>
#include <cmath>

namespace resivo
{
namespace
{

/// Growth exponent L = ln(ratio) / (d - 1) of a segment; false when the ratio of the segment
/// lengths is not a positive finite number (the outer key node is on the wrong side).
bool GrowthRate(double ratio, int d, double& rate)
{
    if (!(ratio > 0) || !std::isfinite(ratio))
    {
        return false;
    }
    // Offsets step * exp((j - 1) * rate) start at step and reach the outer key at j = d. With step
    // 2, length 16 and d = 4, the ratio is 8, the rate ln 2 and the offsets 2, 4, 8, 16. Callers
    // pass d > 1, as d = 1 would divide by zero.
    rate = std::log(ratio) / (d - 1);
    return true;
}

/// Clamps the key indices 1 .. count into 1 .. last and copies them into `table`; false when
/// those at positions from .. count - 1 do not increase strictly.
bool ClampKeys(Array1<std::int16_t>& keys, int count, std::int16_t last, int from,
               Array1<double>& table)
{
    table.Redim(1, count);
    for (int i = 1; i <= count; ++i)
    {
        keys(i) = std::clamp<std::int16_t>(keys(i), 1, last);
        // Tested after clamping, so two inner keys beyond the mesh both become last and are
        // refused. The final key is exempt, which lets the outer segment be empty.
        if (i >= from && i <= count - 1 && keys(i) <= keys(i - 1))
        {
            return false;
        }
        table(i) = keys(i);
    }
    return true;
}

} // namespace

double Interpola(const Array1<double>& T, const Array1<double>& Y, std::int16_t& lo,
                 std::int16_t& hi, double x)
{
    // A full search: one halving per call leaves a node on the chord between distant keys.
    while (hi - lo > 1)
    {
        // While hi - lo is at least 2, the rounded middle lies strictly between them, so each pass
        // shrinks the bracket and the loop ends.
        const auto mid = static_cast<std::int16_t>(RoundHalfEven((lo + hi) / 2.0));
        if (T(mid) <= x)
        {
            lo = mid;
        }
        else
        {
            hi = mid;
        }
    }
    // With T = 1, 5, 9 and x = 6 the bracket ends at 5 and 9, giving (3 Y(2) + Y(3)) / 4.
    return ((T(hi) - x) * Y(lo) + (x - T(lo)) * Y(hi)) / (T(hi) - T(lo));
}

void CreaMaglia(RunState& s)
{
    s.XNodo.Redim(1, s.NumNodi);
    s.ZNodo.Redim(1, s.NumNodi);
    const int m = s.NumRigheChiave;
    const int n = s.NumColonneChiave;

    // Interpolation needs strictly increasing key rows 1 .. m - 1 and key columns 2 .. n - 1;
    // the outer segments may be empty.
    Array1<double> rowTable;
    Array1<double> columnTable;
    if (!ClampKeys(s.RigheChiave, m, s.NZ, 2, rowTable) ||
        !ClampKeys(s.ColonneChiave, n, s.NX, 3, columnTable))
    {
        s.ParolaErrore = kWordKeyOrder;
        return;
    }

    // Vertical pass, down each key column.
    Array1<double> XK(1, m);
    Array1<double> ZK(1, m);
    const int lastInner = s.RigheChiave(m - 1);
    for (int k = 1; k <= n; ++k)
    {
        const int c = s.ColonneChiave(k);
        for (int j = 1; j <= m; ++j)
        {
            XK(j) = s.XChiave(k, j);
            ZK(j) = s.ZChiave(k, j);
        }
        // Rows above the first key row, if there are any, extend the line of the first segment.
        for (int a = 1; a <= lastInner; ++a)
        {
            std::int16_t lo = 1;
            auto hi = static_cast<std::int16_t>(m - 1);
            const std::int32_t node = NumeroNodo(s, a, c);
            s.XNodo(node) = Interpola(rowTable, XK, lo, hi, a);
            // Reuses the bracket that the call for x has narrowed; table and position are the
            // same, so no search is left.
            s.ZNodo(node) = Interpola(rowTable, ZK, lo, hi, a);
        }
        const int d = s.RigheChiave(m) - lastInner;
        if (d > 1)
        {
            // Mean row height of the last inner segment, which the growth continues without a
            // jump.
            const double step = (ZK(m - 1) - ZK(m - 2)) / (lastInner - s.RigheChiave(m - 2));
            double rate = 0;
            if (!GrowthRate((ZK(m) - ZK(m - 1)) / step, d, rate))
            {
                s.ParolaErrore = kWordKeyOrder;
                return;
            }
            for (int j = 1; j <= d; ++j)
            {
                const double o = step * std::exp((j - 1) * rate);
                const std::int32_t node = NumeroNodo(s, lastInner + j, c);
                s.ZNodo(node) = ZK(m - 1) + o;
                // x follows z in proportion, keeping the nodes on the straight line between the
                // two keys.
                s.XNodo(node) = XK(m - 1) + o * (XK(m) - XK(m - 1)) / (ZK(m) - ZK(m - 1));
            }
        }
        else if (d == 1)
        {
            // A single interval has no growth rate, so the key node is copied.
            const std::int32_t node = NumeroNodo(s, s.RigheChiave(m), c);
            s.XNodo(node) = XK(m);
            s.ZNodo(node) = ZK(m);
        }
    }

    // Horizontal pass, along each node row.
    Array1<double> XR(1, n);
    Array1<double> ZR(1, n);
    const auto key = [&](int k) { return static_cast<int>(s.ColonneChiave(k)); };
    for (int r = 1; r <= s.NZ; ++r)
    {
        for (int k = 1; k <= n; ++k)
        {
            // Copies are needed because the interpolation below also rewrites the inner key
            // columns.
            XR(k) = s.XNodo(NumeroNodo(s, r, key(k)));
            ZR(k) = s.ZNodo(NumeroNodo(s, r, key(k)));
        }
        for (int c = key(2) + 1; c <= key(n - 1) - 1; ++c)
        {
            std::int16_t lo = 2;
            auto hi = static_cast<std::int16_t>(n - 1);
            const std::int32_t node = NumeroNodo(s, r, c);
            s.XNodo(node) = Interpola(columnTable, XR, lo, hi, c);
            s.ZNodo(node) = Interpola(columnTable, ZR, lo, hi, c);
        }
        const int left = key(2) - key(1);
        if (left > 1)
        {
            const double step = (XR(3) - XR(2)) / (key(3) - key(2));
            double rate = 0;
            if (!GrowthRate((XR(2) - XR(1)) / step, left, rate))
            {
                s.ParolaErrore = kWordKeyOrder;
                return;
            }
            // Stops short of the outer key column, which the vertical pass has already set.
            for (int i = 1; i <= left - 1; ++i)
            {
                const double o = step * std::exp((i - 1) * rate);
                const std::int32_t node = NumeroNodo(s, r, key(2) - i);
                s.XNodo(node) = XR(2) - o;
                s.ZNodo(node) = ZR(2) - o * (ZR(2) - ZR(1)) / (XR(2) - XR(1));
            }
        }
        const int right = key(n) - key(n - 1);
        if (right > 1)
        {
            const double step = (XR(n - 1) - XR(n - 2)) / (key(n - 1) - key(n - 2));
            double rate = 0;
            if (!GrowthRate((XR(n) - XR(n - 1)) / step, right, rate))
            {
                s.ParolaErrore = kWordKeyOrder;
                return;
            }
            for (int j = 1; j <= right - 1; ++j)
            {
                const double o = step * std::exp((j - 1) * rate);
                const std::int32_t node = NumeroNodo(s, r, key(n - 1) + j);
                s.XNodo(node) = XR(n - 1) + o;
                s.ZNodo(node) = ZR(n - 1) + o * (ZR(n) - ZR(n - 1)) / (XR(n) - XR(n - 1));
            }
        }
    }
}

void CalcolaPassoMinimo(RunState& s)
{
    double q = 1e20;
    for (int e = 2; e <= s.NumElettrodi; ++e)
    {
        const std::int32_t p = s.NodoElettrodo(e);
        const std::int32_t prev = s.NodoElettrodo(e - 1);
        // Two electrodes on one node would give distance 0 and an infinite inverse.
        if (p != prev)
        {
            const double dx = s.XNodo(p) - s.XNodo(prev);
            const double dz = s.ZNodo(p) - s.ZNodo(prev);
            const double d2 = dx * dx + dz * dz;
            if (d2 < q)
            {
                q = d2;
            }
        }
    }
    s.InversoPassoMinimo = 1.0 / std::sqrt(q);
}

} // namespace resivo
