/*
 * Completes a loaded data set in place: electrode positions, spacing and distances, ranges, and
 * for each measurement its array type, geometric factor, pseudosection place and resistivity. One
 * object runs the steps in a fixed order over a shared DataSet, each step reading what earlier
 * ones stored there. The spacing step also leaves the distances along the ground, from which the
 * measurement step takes its geometric factors. The last steps turn the results into tags and
 * display texts. A runtime error raised in any step ends the run and becomes a message in the data
 * set.
 */
#include "dataset/AnalisiFile.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "dataset/ArrayGeometry.h"
#include "dataset/ArrayTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

constexpr double kTwoPi = 6.28318530717958;
// Starting values of the resistivity range, so that the first measurement sets both ends.
constexpr float kRhoRangeStart = 1000000.0f;
// The first labels of the X and Z axes before the axes are laid out.
constexpr float kNoFirstLabel = 9999.0f;
// Items of LimitiDati written here.
constexpr int kItemSpacing = 6;
constexpr int kItemLeastDistance = 7;
constexpr int kItemGreatestDistance = 8;
constexpr int kItemLeastZ = 9;
constexpr int kItemGreatestZ = 10;
constexpr int kItemLeastZB = 11;
constexpr int kItemGreatestZB = 12;
constexpr int kItemFirstXLabel = 15;
constexpr int kItemFirstZLabel = 16;

// The comparisons give 1, 0 or -1, so adding the signs of two electrode numbers counts the
// positive ones when the others are 0.
int Sgn(int x)
{
    return (x > 0) - (x < 0);
}

float Finite(float x, const char* what)
{
    return static_cast<float>(CheckFinite(x, what));
}

// The least and greatest value seen so far; a value replaces an end only when it is strictly
// beyond it.
void Widen(LeastGreatest& range, float value)
{
    if (value < range.Least)
    {
        range.Least = value;
    }
    // A second test, not an else: from the start pair 1000000 and -1000000, a first value of 50
    // must replace both ends.
    if (value > range.Greatest)
    {
        range.Greatest = value;
    }
}

LeastGreatest Both(float value)
{
    return {value, value};
}

// |x| halved and truncated, in 16-bit integers.
std::int16_t HalfOf(std::int16_t x)
{
    // The absolute value is taken in int, where that of -32768 still fits. HalfOf(7) is 3.
    return static_cast<std::int16_t>(ToInt16(std::abs(static_cast<int>(x))) / 2);
}

std::int16_t Abs16(std::int16_t x)
{
    return ToInt16(std::abs(static_cast<int>(x)));
}

// Which part of the window information a call writes: the electrode range in PicBlock's tag
// comes before the largest spread, the rest at the end of the run.
enum class InfoPart
{
    ElectrodeRange,
    Rest,
};

// One run over one data set. It keeps references to the data set and the depth factors, so both
// must outlive it, and it reads P and U once, at construction: a later change of the data set's
// first or last electrode is not seen.
class Analisi
{
public:
    Analisi(DataSet& ds, const FattoriProfondita& fattori)
        : ds_(ds), fattori_(fattori), P(ds.PrimoElettrodo), U(ds.UltimoElettrodo)
    {
    }

    // The order matters. Map positions come first because the survey falls back on them and
    // because they can rewrite the X and Y that the spacing is measured from. Spacing fills
    // Progressiva for Extents and the ground distances for MeasurementPass. ControlFileRange must
    // precede the electrode-range tag, which prints its result, and the closing information needs
    // the ranges and array types of MeasurementPass.
    void Run()
    {
        CalcolaCoordinateGeo();
        CompletaRilievo();
        SpacingAndDistance();
        NumberElectrodes();
        Extents();
        MeasurementPass();
        ControlFileRange();
        AggiornaInfoDati(InfoPart::ElectrodeRange);
        LargestSpread();
        AggiornaInfoDati(InfoPart::Rest);
    }

private:
    // E gives the working electrode and G the surveyed one of the same number. Both return
    // references into the data set, so an assignment through them changes it.
    DatiElettrodo& E(int j) { return ds_.Elettrodi.At(j); }
    DatiElettrodo& G(int j) { return ds_.ElettrodiRilievo.At(j); }

    // Map positions of the working electrodes from the two reference electrodes, or, with
    // map-coordinate topography, along the line from each surveyed electrode.
    void CalcolaCoordinateGeo()
    {
        const float k = ds_.Topografia.At(0, 0);
        const LineEnds& c = ds_.CoordinateEstremi;
        // Below 5 the reference electrodes are used, at exactly 5 the surveyed ones; a greater
        // value, or a NaN, leaves the positions alone.
        if (!(k < 5.0f) && k != 5.0f)
        {
            return;
        }
        const bool allZero = c.X1 == 0.0 && c.X2 == 0.0 && c.Y1 == 0.0 && c.Y2 == 0.0;
        // Two reference points at one place give no direction, and the second branch would divide
        // by a zero length.
        if (allZero || (c.Y1 == c.Y2 && c.X1 == c.X2))
        {
            return;
        }
        if (k < 5.0f)
        {
            // Without both electrode numbers the reference points are taken to be the first and
            // last electrodes. With E1 = 3 at X 100 and E2 = 13 at X 150, dx is 5 and electrode 1
            // lies at -2 * 5 + 100 = 90, so electrodes outside the pair are extrapolated.
            const bool bothNamed = c.E1 != 0 && c.E2 != 0;
            const std::int16_t origin = bothNamed ? c.E1 : P;
            const std::int16_t steps = bothNamed ? SubInt16(c.E2, c.E1) : SubInt16(U, P);
            const double dx = Divide(c.X2 - c.X1, steps);
            const double dy = Divide(c.Y2 - c.Y1, steps);
            for (int j = P; j <= U; ++j)
            {
                const double n = SubInt16(static_cast<std::int16_t>(j), origin);
                E(j).XGeo = CheckFinite(n * dx + c.X1, "map X");
                E(j).YGeo = CheckFinite(n * dy + c.Y1, "map Y");
            }
        }
        else
        {
            const double length =
                CheckFinite(Sqrt((c.X2 - c.X1) * (c.X2 - c.X1) + (c.Y2 - c.Y1) * (c.Y2 - c.Y1)),
                            "reference distance");
            const double ux = Divide(c.X2 - c.X1, length);
            const double uy = Divide(c.Y2 - c.Y1, length);
            // Goes upwards because each electrode starts from its neighbour below, which may
            // itself just have been placed. A marked electrode keeps its position and restarts the
            // chain: from X 200 at electrode 4, with a step of 2 and ux = 1, electrode 5 gets 202
            // and electrode 6 gets 204. PassoMedio is still the value held before
            // SpacingAndDistance replaces it.
            for (int j = P + 1; j <= U; ++j)
            {
                DatiElettrodo& e = E(j);
                if (e.Mark != 0)
                {
                    continue;
                }
                e.XGeo = CheckFinite(E(j - 1).XGeo + ds_.PassoMedio * ux, "map X");
                e.YGeo = CheckFinite(E(j - 1).YGeo + ds_.PassoMedio * uy, "map Y");
                e.X = e.YGeo;
                e.Y = e.XGeo;
                e.Mark = 5;
            }
        }
        // Reached only when positions were worked out; the early returns leave the flag as it was.
        ds_.CoordinateGeo = true;
    }

    // The surveyed positions: taken from the measurements while none are held, extrapolated
    // to the ends of the line and interpolated between surveyed electrodes.
    void CompletaRilievo()
    {
        if (!ds_.RilievoPresente)
        {
            TakeMeasurementPositions();
        }

        // The outermost surveyed electrodes; the searches stay inside the table.
        int f = U;
        // When no electrode is marked, f stays at U and l at P. The span is then negative, and the
        // formulas below give both ends their own values back, apart from rounding.
        for (int j = 1; j < U; ++j)
        {
            if (G(j).Mark > 0)
            {
                f = j;
                break;
            }
        }
        int l = P;
        for (int j = U; j > P; --j)
        {
            if (G(j).Mark > 0)
            {
                l = j;
                break;
            }
        }

        const std::int16_t span =
            SubInt16(static_cast<std::int16_t>(l), static_cast<std::int16_t>(f));
        // Happens when a single electrode is marked, since both searches then stop at it, and the
        // division below has no step to work with.
        if (span == 0)
        {
            Raise(ErrorKind::DivisionByZero,
                  "only electrode " + std::to_string(f) +
                      " has a map position from the measurements, and the line's ends need "
                      "two (every datum recorded at one place?)");
        }
        const double dx = Divide(G(l).XGeo - G(f).XGeo, span);
        const double dy = Divide(G(l).YGeo - G(f).YGeo, span);
        // Carries the line through the outermost surveyed electrodes on to both ends. With
        // electrode 3 at X 20 and electrode 7 at X 40, dx is 5; electrode 1 gets -2 * 5 + 20 = 10
        // and electrode 10 gets 55. An end that was itself surveyed as f has a factor of 0 and
        // keeps its value.
        G(P).XGeo = CheckFinite((P - f) * dx + G(f).XGeo, "surveyed X");
        G(P).YGeo = CheckFinite((P - f) * dy + G(f).YGeo, "surveyed Y");
        G(U).XGeo = CheckFinite((U - f) * dx + G(f).XGeo, "surveyed X");
        G(U).YGeo = CheckFinite((U - f) * dy + G(f).YGeo, "surveyed Y");

        // The interpolation advances before it tests, so with P equal to U it would step past U.
        if (P < U)
        {
            InterpolateBetweenSurveyed();
        }

        for (int j = P; j <= U; ++j)
        {
            DatiElettrodo& g = G(j);
            // A zero in either coordinate counts as no position, and the working electrode's whole
            // position is taken instead, so that X, Y and Z come from one source.
            if (g.YGeo == 0.0 || g.XGeo == 0.0)
            {
                const DatiElettrodo& e = E(j);
                g.YGeo = e.YGeo;
                g.XGeo = e.XGeo;
                g.Z = e.Z;
            }
        }
    }

    // Each measurement's recorded position goes to the electrode in the middle of its
    // current electrodes.
    void TakeMeasurementPositions()
    {
        for (std::int32_t i = 1; i <= ds_.NumMisure; ++i)
        {
            const DatiQuadripolo& q = ds_.Quadripoli.At(i);
            const int poles = Sgn(q.A) + Sgn(q.B);
            // The signs cancel when both numbers are 0 or one is negative and the other positive;
            // the division below needs a count other than 0.
            if (poles == 0)
            {
                Raise(ErrorKind::DivisionByZero, "quadrupole " + std::to_string(i) +
                                                     " has no middle of its current electrodes");
            }
            // With A = 3 and B = 4 the middle is 7 / 2 = 3.5, floored to electrode 3. With A = 5
            // and B = 0 one pole counts, and the position goes to electrode 5 itself.
            const int j =
                static_cast<int>(std::floor(static_cast<double>(AddInt16(q.A, q.B)) / poles));
            if (j < P || j > U)
            {
                continue;
            }
            const DatiMisura& r = ds_.Misure.At(i);
            DatiElettrodo& g = G(j);
            const DatiElettrodo& e = E(j);
            // The recorded position goes before the electrode's own map position; with neither,
            // the entry stays as it is. Among measurements with the same middle, a later recorded
            // position replaces an earlier one.
            if (r.YGeo != 0.0 || r.XGeo != 0.0)
            {
                g.YGeo = CheckFinite(r.YGeo, "recorded position");
                g.XGeo = CheckFinite(r.XGeo, "recorded position");
                g.Z = e.Z;
            }
            else if (e.YGeo != 0.0 || e.XGeo != 0.0)
            {
                g.YGeo = e.YGeo;
                g.XGeo = e.XGeo;
                g.Z = e.Z;
            }
            // Both coordinates must differ from 0 for the entry to count as surveyed. One such
            // entry is enough to set the flag, and the next run then keeps the survey instead of
            // collecting it again.
            if (g.YGeo != 0.0 && g.XGeo != 0.0)
            {
                g.Mark = 1;
                ds_.RilievoPresente = true;
            }
        }
    }

    // Straight lines between consecutive surveyed electrodes, from P to U.
    void InterpolateBetweenSurveyed()
    {
        int J = P;
        do
        {
            const int I = J;
            // Looks for the next surveyed electrode, or U, which closes the last stretch even when
            // unmarked: CompletaRilievo has given it a position beforehand.
            do
            {
                ++J;
            } while (!(G(J).Mark > 0 || J == U));
            const int g = J - I;
            // Neighbouring electrodes have nothing between them. With surveyed electrodes 1 and 4,
            // g is 3, and electrodes 2 and 3 are placed one and two thirds of the way.
            if (g > 1)
            {
                const float dZ = ToSingle((static_cast<double>(G(J).Z) - G(I).Z) / g);
                const double dY = (G(J).YGeo - G(I).YGeo) / g;
                const double dX = (G(J).XGeo - G(I).XGeo) / g;
                // The steps and the start are fixed before the loop, whose last turn rewrites
                // electrode J with its own position, up to rounding.
                const DatiElettrodo start = G(I);
                for (int m = I + 1; m <= J; ++m)
                {
                    DatiElettrodo& gm = G(m);
                    gm.YGeo = CheckFinite((m - I) * dY + start.YGeo, "surveyed Y");
                    gm.XGeo = CheckFinite((m - I) * dX + start.XGeo, "surveyed X");
                    gm.Z = ToSingle(start.Z + static_cast<double>(m - I) * dZ);
                }
            }
        } while (J != U);
    }

    // Average spacing (three-dimensional between neighbours on the surface, from the two
    // boreholes' extents for cross-hole data) and the horizontal distance along the line.
    void SpacingAndDistance()
    {
        float passo = 0.0f;
        if (ds_.DatiSuperficie)
        {
            E(P).Progressiva = 0.0f;
            // Entry 0 belongs to electrode P, so electrode j is found at j - P. Restarting from a
            // single 0 and adding one entry per gap gives the U - P + 1 entries that
            // AlongTheGround checks for.
            ground_.assign(1, 0.0);
            for (int j = P; j < U; ++j)
            {
                const DatiElettrodo& a = E(j);
                DatiElettrodo& b = E(j + 1);
                const double dy = b.Y - a.Y;
                const double dx = b.X - a.X;
                // The height difference enters the spacing and the ground distance but not
                // Progressiva: for dx = 3, dy = 0 and dz = 4, Progressiva grows by 3 and the other
                // two sums by 5.
                const float h = ToSingle(std::sqrt(dy * dy + dx * dx));
                const double dz = static_cast<double>(b.Z) - a.Z;
                const double d = std::sqrt(dz * dz + static_cast<double>(h) * h);
                passo = ToSingle(passo + d);
                b.Progressiva = ToSingle(static_cast<double>(h) + a.Progressiva);
                ground_.push_back(
                    CheckFinite(ground_.back() + std::sqrt(dz * dz + dx * dx + dy * dy),
                                "distance along the ground"));
            }
            // The sum covers the gaps between electrodes, one fewer than the electrodes.
            passo = ToSingle(Divide(passo, SubInt16(U, P)));
        }
        else if (ds_.DatiCrossHole)
        {
            passo = CrossHoleSpacing();
        }
        else
        {
            // Data of neither kind keep the spacing and the limit item they came with.
            return;
        }
        // Only the mean is rounded; the distances in ground_ keep their full precision.
        ds_.PassoMedio = RoundToHundredths(passo);
        ds_.LimitiDati.At(kItemSpacing) = ds_.PassoMedio;
    }

    // Borehole 1 holds electrodes P..P+F1-1, borehole 2 the last F2 electrodes.
    float CrossHoleSpacing()
    {
        const int f1 = ds_.ElettrodiForo1;
        const int f2 = ds_.ElettrodiForo2;
        // Each hole's extent is divided by its number of gaps, which would be 0 for a single
        // electrode.
        if (f1 < 2 || f2 < 2)
        {
            Raise(ErrorKind::DivisionByZero, "a borehole holds fewer than two electrodes: " +
                                                 std::to_string(f1) + " and " + std::to_string(f2));
        }
        const int top2 = U - f2 + 1;
        const int bottom1 = P + f1 - 1;
        // Each hole must lie within P..U before its end electrodes are read. With P = 1, U = 24
        // and 12 electrodes in each, hole 1 ends at 12 and hole 2 begins at 13.
        if (top2 < P || bottom1 > U)
        {
            Raise(ErrorKind::SubscriptOutOfRange,
                  "the boreholes hold more electrodes than electrodes " + std::to_string(P) +
                      " to " + std::to_string(U));
        }
        // Each hole gives half its mean gap, so the sum is the average of the two holes whatever
        // their electrode counts: gaps of 1 and 2 give 0.5 + 1 = 1.5.
        const double hole2 = (static_cast<double>(E(U).Z) - E(top2).Z) * 0.5 / (f2 - 1);
        const double hole1 = (static_cast<double>(E(bottom1).Z) - E(P).Z) * 0.5 / (f1 - 1);
        return ToSingle(hole2 + hole1);
    }

    void NumberElectrodes()
    {
        for (int j = P; j <= U; ++j)
        {
            E(j).Numero = static_cast<std::int16_t>(j);
        }
    }

    void Extents()
    {
        Array1<float>& limits = ds_.LimitiDati;
        const DatiElettrodo& first = E(P);
        // Both ends start from the first electrode's own values, so no artificial start can
        // survive as a limit.
        limits.At(kItemLeastDistance) = Finite(first.Progressiva, "distance along the line");
        limits.At(kItemGreatestDistance) = first.Progressiva;
        limits.At(kItemLeastZ) = Finite(first.Z, "electrode Z");
        limits.At(kItemGreatestZ) = first.Z;
        limits.At(kItemLeastZB) = Finite(first.ZB, "electrode ZB");
        limits.At(kItemGreatestZB) = first.ZB;
        for (int j = P; j <= U; ++j)
        {
            const DatiElettrodo& e = E(j);
            const float progressiva = Finite(e.Progressiva, "distance along the line");
            const float z = Finite(e.Z, "electrode Z");
            const float zb = Finite(e.ZB, "electrode ZB");
            limits.At(kItemLeastDistance) = std::min(limits.At(kItemLeastDistance), progressiva);
            limits.At(kItemGreatestDistance) =
                std::max(limits.At(kItemGreatestDistance), progressiva);
            limits.At(kItemLeastZ) = std::min(limits.At(kItemLeastZ), z);
            limits.At(kItemGreatestZ) = std::max(limits.At(kItemGreatestZ), z);
            limits.At(kItemLeastZB) = std::min(limits.At(kItemLeastZB), zb);
            limits.At(kItemGreatestZB) = std::max(limits.At(kItemGreatestZB), zb);
        }
        limits.At(kItemFirstXLabel) = kNoFirstLabel;
        limits.At(kItemFirstZLabel) = kNoFirstLabel;
        // Must follow the loop, when the greatest Z is final.
        ds_.QuotaMassima = limits.At(kItemGreatestZ);

        ElectrodeExtents& extents = ds_.EstremiElettrodi;
        extents.X = Both(ToSingle(first.X));
        extents.Y = Both(ToSingle(first.Y));
        extents.Z = Both(first.Z);
        extents.ZB = Both(first.ZB);
        for (int j = P + 1; j <= U; ++j)
        {
            const DatiElettrodo& e = E(j);
            Widen(extents.X, ToSingle(e.X));
            Widen(extents.Y, ToSingle(e.Y));
            Widen(extents.Z, e.Z);
            Widen(extents.ZB, e.ZB);
        }
        // One ZB for all electrodes under a Z that varies sets the flag. When Z is level too, the
        // flag keeps its earlier value.
        if (extents.ZB.Greatest == extents.ZB.Least && extents.Z.Least != extents.Z.Greatest)
        {
            ds_.FondoPiatto = true;
        }
    }

    // Array type, geometric factor, pseudosection place, apparent resistivity and IP value of
    // every measurement, with the ranges, the mean resistivity and the flags.
    void MeasurementPass()
    {
        MeasurementExtents& ranges = ds_.EstremiMisure;
        // Resistivity cannot start from measurement 1 as the other ranges do, because it is only
        // worked out in the loop below. With no measurements this reversed pair remains.
        ranges.Rho = {kRhoRangeStart, -kRhoRangeStart};
        if (ds_.NumMisure >= 1)
        {
            const DatiMisura& r = ds_.Misure.At(1);
            ranges.I = Both(Finite(r.I, "current"));
            ranges.V = Both(Finite(r.V, "voltage"));
            ranges.Q = Both(Finite(r.Q, "quality"));
            ranges.M = Both(Finite(r.M, "chargeability"));
            ranges.K = Both(Finite(ds_.Quadripoli.At(1).K, "geometric factor"));
        }
        else
        {
            ranges.I = ranges.V = ranges.Q = ranges.M = ranges.K = Both(0.0f);
        }
        ds_.RhoMedia = 0.0f;
        ds_.TipiArrayPresenti.clear();

        for (std::int32_t i = 1; i <= ds_.NumMisure; ++i)
        {
            DatiQuadripolo& q = ds_.Quadripoli.At(i);
            DatiMisura& r = ds_.Misure.At(i);
            // The type must be stored first: both position functions choose their formulas by it.
            q.TipoArray = RiconosciArray(q.A, q.B, q.M, q.N);
            const std::string t = std::to_string(q.TipoArray);
            if (ds_.TipiArrayPresenti.find(t) == std::string::npos)
            {
                ds_.TipiArrayPresenti += t;
            }
            // For data that are neither cross-hole nor surface, the factor and the pseudosection
            // place stay as loaded, and the resistivity uses that factor.
            if (ds_.DatiCrossHole)
            {
                q.K = FattoreGeometricoImmagini(E(q.A), E(q.B), E(q.M), E(q.N));
                CalcolaPosizioniForo(ds_, i);
            }
            else if (ds_.DatiSuperficie)
            {
                q.K = FactorAlongTheGround(q);
                CalcolaPosizioniSuperficie(ds_, i, fattori_);
            }

            const float current = Finite(r.I, "current");
            // A zero current allows no ratio, so resistivity and IP become 0; the measurement
            // still counts in the ranges and in the mean.
            if (current != 0.0f)
            {
                // With V = 50, I = 100, K = 12 and M = 20 the ratio is 0.5, so Rho is 6 and
                // IPUsato is 0.5 * 20 / 100 = 0.1. The geometric factor does not enter the IP
                // value.
                const double ratio = Divide(Finite(r.V, "voltage"), current);
                r.Rho = ToSingle(ratio * q.K);
                r.IPUsato = ToSingle(ratio * Finite(r.M, "chargeability") / 100.0);
                if (r.M != 0.0f)
                {
                    ds_.DatiIP = 1;
                }
            }
            else
            {
                r.Rho = 0.0f;
                r.IPUsato = 0.0f;
            }
            if (ds_.DatiCrossHole)
            {
                // Done before the ranges are widened, so that cross-hole limits hold magnitudes as
                // well.
                r.Rho = std::abs(r.Rho);
            }

            Widen(ranges.Rho, r.Rho);
            Widen(ranges.I, r.I);
            Widen(ranges.V, Finite(r.V, "voltage"));
            Widen(ranges.Q, Finite(r.Q, "quality"));
            Widen(ranges.M, Finite(r.M, "chargeability"));
            Widen(ranges.K, Finite(q.K, "geometric factor"));
            // The mean takes magnitudes while the range keeps signs: surface values of -10 and 30
            // give a mean of 20 and a range from -10 to 30.
            ds_.RhoMedia = ToSingle(ds_.RhoMedia + std::abs(static_cast<double>(r.Rho)));

            // Electrode number 0 stands for a remote electrode, and one such measurement sets the
            // flag for the whole data set.
            if (q.A == 0 || q.B == 0)
            {
                ds_.CorrenteRemota = 1;
            }
            if (q.N == 0)
            {
                ds_.PotenzialeRemoto = 1;
            }
        }
        if (ds_.NumMisure > 0)
        {
            ds_.RhoMedia = ToSingle(static_cast<double>(ds_.RhoMedia) / ds_.NumMisure);
        }
    }

    // The geometric factor of a datum from its own electrodes only: two electrodes of the
    // line lie as far apart as the ground between them, from neighbour to neighbour, so
    // that neither the mean step nor its rounding nor a slope elsewhere on the line changes
    // it; electrodes on a grid, or a cable measured along itself, lie as far apart as their
    // positions (DistanzeFattore). A remote electrode counts where the file placed it, or not
    // at all.
    float FactorAlongTheGround(const DatiQuadripolo& q)
    {
        // The order A, B, M, N must match the roles in RemotePositions, because the same index
        // picks a number here and a remote place there.
        const std::array<std::int16_t, 4> number = {q.A, q.B, q.M, q.N};
        const auto distance = [&](std::size_t r, std::size_t s)
        {
            const std::optional<RemotePoint> p = Remote(number[r], r);
            const std::optional<RemotePoint> o = Remote(number[s], s);
            // The distance along the ground exists only between two electrodes of the line; a pair
            // with a placed remote electrode falls through to the straight distance.
            if (number[r] >= 1 && number[s] >= 1 &&
                ds_.DistanzeFattore == FactorDistances::AlongTheGround)
            {
                return AlongTheGround(number[r], number[s]);
            }
            // A remote electrode without a place gives 0, which the sum below takes as a term to
            // leave out.
            if (!(number[r] >= 1 || p) || !(number[s] >= 1 || o))
            {
                return 0.0;
            }
            const RemotePoint a = p ? *p : PointOf(number[r]);
            const RemotePoint b = o ? *o : PointOf(number[s]);
            // In plan, heights are left out of the distance.
            const double dz = ds_.DistanzeFattore == FactorDistances::InPlan ? 0.0 : a.Z - b.Z;
            return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) + dz * dz);
        };
        // Current electrodes A, B against potential electrodes M, N.
        constexpr std::array<std::array<std::size_t, 2>, 4> kPairs = {
            {{0, 2}, {0, 3}, {1, 2}, {1, 3}}};
        // The signs follow the pairs AM, AN, BM, BN. With A = 1, M = 2, N = 3, B = 4 at 1 m steps,
        // g = 1 - 1/2 - 1/2 + 1 = 1 and the factor is 2 pi, about 6.28.
        constexpr std::array<double, 4> kSign = {1.0, -1.0, -1.0, 1.0};
        double g = 0.0;
        for (std::size_t k = 0; k < kPairs.size(); ++k)
        {
            const double r = distance(kPairs[k][0], kPairs[k][1]);
            // Skips absent terms, and also those of two electrodes at the same place, whose
            // inverse distance would be infinite.
            if (r > 0.0)
            {
                g += kSign[k] / r;
            }
        }
        // When the terms cancel there is no finite factor; 0 is returned, which makes the
        // resistivity 0 too.
        return g == 0.0 ? 0.0f : ToSingle(CheckFinite(kTwoPi / g, "geometric factor"));
    }

    // Gives a place only for a number below 1, and only if one is held for that role (0 to 3 for
    // A, B, M, N); otherwise the result is empty.
    std::optional<RemotePoint> Remote(std::int16_t number, std::size_t role) const
    {
        return number >= 1 ? std::nullopt : ds_.RemotePositions[role];
    }

    RemotePoint PointOf(std::int16_t number)
    {
        // Checks against the line P..U, so an entry of the table outside the line is refused as
        // well.
        if (number < P || number > U)
        {
            Raise(ErrorKind::SubscriptOutOfRange,
                  "electrode " + std::to_string(number) + " lies outside the line");
        }
        const DatiElettrodo& e = E(number);
        return {e.X, e.Y, e.Z};
    }

    double AlongTheGround(std::int16_t p, std::int16_t q)
    {
        // Guards the indexing of ground_, which needs both electrodes on the line and one entry
        // per electrode. Otherwise the mean spacing stands in: electrodes 2 and 5 at a spacing of
        // 2 lie 6 apart.
        if (p < P || p > U || q < P || q > U ||
            ground_.size() != static_cast<std::size_t>(U - P + 1))
        {
            return std::abs(p - q) * static_cast<double>(ds_.PassoMedio);
        }
        return std::abs(ground_[static_cast<std::size_t>(p - P)] -
                        ground_[static_cast<std::size_t>(q - P)]);
    }

    // Zero or a negative number means that no end was given, and the line's own end is used;
    // positive values are kept.
    void ControlFileRange()
    {
        if (ds_.ElettrodoInizialeCTL <= 0)
        {
            ds_.ElettrodoInizialeCTL = P;
        }
        if (ds_.ElettrodoFinaleCTL <= 0)
        {
            ds_.ElettrodoFinaleCTL = U;
        }
    }

    // The largest electrode spread of the data set, by array type, each quadrupole's taken on
    // its normal twin: a reciprocal or reversed measurement spreads as far as its twin.
    void LargestSpread()
    {
        // Starts from 0, so a data set without measurements, or without any spread to take, ends
        // with 0. Quadrupoles for which no spread is returned are passed over.
        ds_.TipoAcquisizione = 0;
        for (std::int32_t i = 1; i <= ds_.NumMisure; ++i)
        {
            const DatiQuadripolo& q = ds_.Quadripoli.At(i);
            const std::optional<std::int16_t> spread = QuadrupoleSpread(q.A, q.B, q.M, q.N);
            if (spread && *spread > ds_.TipoAcquisizione)
            {
                ds_.TipoAcquisizione = *spread;
            }
        }
    }

    void AggiornaInfoDati(InfoPart part)
    {
        if (part == InfoPart::ElectrodeRange)
        {
            // Four numbers separated by single blanks, the line's ends and then the control range,
            // as in "1 48 1 48".
            ds_.PicBlockTag = std::to_string(P) + " " + std::to_string(U) + " " +
                              std::to_string(ds_.ElettrodoInizialeCTL) + " " +
                              std::to_string(ds_.ElettrodoFinaleCTL);
            return;
        }

        ds_.PicBlockToolTipText = TestoInfoDati(ds_.EstremiMisure);
        ds_.Grid1ToolTipText = ds_.PicBlockToolTipText;

        // An empty data set has no quadrupole 1 to take the type from.
        const std::int16_t type = ds_.NumMisure >= 1 ? ds_.Quadripoli.At(1).TipoArray : 0;
        ds_.TipoArrayCorrente = type;
        // Measurements are numbered from 1, so entry 0 is free to carry the type of the first one.
        ds_.Quadripoli.At(0).TipoArray = type;
        ds_.RcmdTag = std::to_string(type);

        // One marker per electrode P..U, whatever was loaded before.
        std::set<std::int16_t>& loaded = ds_.EL.Loaded;
        // Removes markers of a longer or shifted line held before; those already present within
        // P..U stay, and inserting them again changes nothing.
        std::erase_if(loaded, [&](std::int16_t j) { return j < P || j > U; });
        for (int j = P; j <= U; ++j)
        {
            // Number 0 stands for a remote electrode and gets no marker.
            if (j != 0)
            {
                loaded.insert(static_cast<std::int16_t>(j));
            }
        }
        ds_.EL.Tag = std::to_string(U);

        ds_.InfoSBPanel2 = "Ref. Electrodes: " + std::to_string(ds_.CoordinateEstremi.E1) + " - " +
                           std::to_string(ds_.CoordinateEstremi.E2);
    }

    DataSet& ds_;
    const FattoriProfondita& fattori_;
    const int P;
    const int U;
    // Distance along the ground of electrodes P..U from electrode P [m].
    std::vector<double> ground_;
};

} // namespace

// Needs the array type of measurement i and the mean spacing already in the data set. Level and
// dipole length are stored first because the pseudodepth is worked out from them.
void CalcolaPosizioniSuperficie(DataSet& ds, std::int32_t i, const FattoriProfondita& fattori)
{
    const DatiQuadripolo& q = ds.Quadripoli.At(i);
    DatiMisura& r = ds.Misure.At(i);
    const std::int16_t type = q.TipoArray;
    r.Livello = LivelloN(q.A, q.B, q.M, q.N, type);
    r.DipoloA = LunghezzaDipolo(q.A, q.B, q.M, q.N, type);
    r.ZPseudo = ProfonditaPseudo(type, r.DipoloA, r.Livello, ds.PassoMedio, fattori);
    r.XPseudo = ToSingle(static_cast<double>(PosizioneXPseudo(q, ds.PassoMedio, type)) +
                         ds.Elettrodi.At(ds.PrimoElettrodo).X);
}

// Gives a cross-hole measurement its place: XPseudo comes from the current electrodes and ZPseudo
// from the potential ones, both as positions down the holes. The array type must be set
// beforehand.
void CalcolaPosizioniForo(DataSet& ds, std::int32_t i)
{
    const DatiQuadripolo& q = ds.Quadripoli.At(i);
    DatiMisura& r = ds.Misure.At(i);
    const std::int16_t f1 = ds.ElettrodiForo1;
    // Places borehole 2 after the length of borehole 1 on the same axis. With 12 electrodes and a
    // spacing of 1 the shift is 11, so a depth of 3 in borehole 2 becomes 14.
    const double shift = static_cast<double>(SubInt16(f1, 1)) * ds.PassoMedio;
    // Depth of one electrode (or its signed elevation), shifted in borehole 2; a field of an
    // electrode in neither borehole keeps its value.
    const auto single = [&](std::int16_t e, bool signedElevation, float& field)
    {
        const DatiElettrodo& el = ds.Elettrodi.At(e);
        const double z = signedElevation ? el.Z : std::abs(static_cast<double>(el.Z));
        if (el.InForo == 1)
        {
            field = ToSingle(z);
        }
        else if (el.InForo == 2)
        {
            field = ToSingle(z + shift);
        }
    };
    const auto pair = [&](std::int16_t p, std::int16_t n, float& field)
    {
        // Depth of the middle of two electrodes of the same borehole.
        const DatiElettrodo& ep = ds.Elettrodi.At(p);
        const DatiElettrodo& en = ds.Elettrodi.At(n);
        const double depth = std::abs((static_cast<double>(en.Z) + ep.Z) / 2.0);
        // Two electrodes in different boreholes have no common depth, and the field keeps its
        // earlier value.
        if (ep.InForo == 1 && en.InForo == 1)
        {
            field = ToSingle(depth);
        }
        else if (ep.InForo == 2 && en.InForo == 2)
        {
            field = ToSingle(depth + shift);
        }
    };

    switch (q.TipoArray)
    {
    case kArrayPoleDipole:
        // The current pole gives the abscissa and the potential dipole the depth; with both
        // current electrodes, the current dipole and the remaining potential pole.
        if (q.A == 0 || q.B == 0)
        {
            const std::int16_t pole = q.A == 0 ? q.B : q.A;
            // Current position minus potential position, plus f1. With pole 5, M = 15, N = 16 and
            // f1 = 12, the half sum is 15 and the level 5 - 15 + 12 = 2.
            r.Livello = AddInt16(SubInt16(pole, HalfOf(AddInt16(q.M, q.N))), f1);
            r.DipoloA = Abs16(SubInt16(q.M, q.N));
            single(pole, false, r.XPseudo);
            pair(q.M, q.N, r.ZPseudo);
        }
        else if (q.M == 0 || q.N == 0)
        {
            const std::int16_t pole = q.M == 0 ? q.N : q.M;
            // The same difference with the roles exchanged: the middle of the current dipole minus
            // the potential pole.
            r.Livello = AddInt16(SubInt16(HalfOf(AddInt16(q.A, q.B)), pole), f1);
            r.DipoloA = Abs16(SubInt16(q.A, q.B));
            pair(q.A, q.B, r.XPseudo);
            single(pole, false, r.ZPseudo);
        }
        break;
    case kArrayDipoleDipole:
        r.Livello = AddInt16(SubInt16(HalfOf(AddInt16(q.A, q.B)), HalfOf(AddInt16(q.M, q.N))), f1);
        r.DipoloA = Abs16(SubInt16(q.A, q.B));
        pair(q.A, q.B, r.XPseudo);
        pair(q.M, q.N, r.ZPseudo);
        break;
    case kArrayPolePole:
        // One electrode of each pair is remote with number 0, so each sum is the number of the
        // other: A = 5 and M = 17 with f1 = 12 give 12 - 17 + 5 = 0.
        r.Livello = AddInt16(SubInt16(f1, Abs16(AddInt16(q.M, q.N))), Abs16(AddInt16(q.A, q.B)));
        r.DipoloA = 1;
        // Pole-pole places keep the sign of Z, while the other arrays use its magnitude.
        single(q.A == 0 ? q.B : q.A, true, r.XPseudo);
        single(q.M == 0 ? q.N : q.M, true, r.ZPseudo);
        break;
    // Other array types keep the level, length and place they already have.
    default:
        break;
    }
}

std::string TestoInfoDati(const MeasurementExtents& estremi)
{
    struct Group
    {
        const char* label;
        const LeastGreatest& range;
        const char* leastPattern;
        const char* greatestPattern;
    };
    // Each range is printed as label, least, semicolon, greatest and closing bracket. The two ends
    // have their own patterns, which differ for rho and q.
    const Group groups[] = {
        {" I:(", estremi.I, "###0.##", "###0.##"},
        {" V:(", estremi.V, "###0.##", "###0.##"},
        {" rho:(", estremi.Rho, "###0.##", "#####0.##"},
        {" q:(", estremi.Q, "##0.##", "####0.##"},
        {" m:(", estremi.M, "###0.#", "###0.#"},
        {" K:(", estremi.K, "######0.##", "######0.##"},
    };
    std::string text;
    for (const Group& g : groups)
    {
        text += g.label + FormatPattern(g.range.Least, g.leastPattern) + ";" +
                FormatPattern(g.range.Greatest, g.greatestPattern) + ")";
    }
    return text;
}

// Returns false on a RuntimeError, with the reason left in InfoSBPanel1; other exceptions pass
// through to the caller. What the steps before the error wrote stays in ds, so after false the
// data set may be partly updated.
bool AnalisiFile(DataSet& ds, const FattoriProfondita& fattori)
{
    try
    {
        Analisi(ds, fattori).Run();
        return true;
    }
    catch (const RuntimeError& e)
    {
        // The user learns what could not be analysed, not only that something could not.
        ds.InfoSBPanel1 = "Error in " + ds.FileDati + " Data File: " + ErrorKindName(e.Kind()) +
                          ": " + e.Description();
        return false;
    }
}

} // namespace resivo
