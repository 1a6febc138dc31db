/*
 * Turns the four electrode numbers of a measurement into its array type, dipole length, level,
 * pseudosection place and geometric factor. RiconosciArray yields the code on which the other
 * functions switch; LunghezzaDipolo and LivelloN give the dipole and level that ProfonditaPseudo
 * combines with the spacing and the factor from FattoreProfondita. An electrode number of 0 means
 * the electrode is absent. Geometric factors are obtained either from electrode positions or from
 * differences of electrode numbers times a regular spacing. No state is kept between calls, and
 * KGeom and DistanzaMinima turn run-time errors into 0 instead of passing them on.
 */
#include "dataset/ArrayGeometry.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "dataset/ArrayTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace resivo
{

namespace
{

constexpr double kTwoPi = 6.28318530717958;
constexpr double kFourPi = 12.56637061435916;
// The constants of the two factor routines, kept as the data tables were computed with.
constexpr double kPiKGeom = 3.1416;
constexpr double kPiKGeomLivello = 3.1415;
// Equals 2 x kPiKGeomLivello, so the direct product for pole-pole and Wenner matches the general
// path of KGeomLivello; change the two together.
constexpr double kTwoPiKGeomLivello = 6.283;
// Slope of the depth-factor tables above their last explicit levels.
constexpr float kFactorStepPerLevel = 0.25f;

// Nested dipoles share the Wenner-Schlumberger table. A null result means there is no table for
// the code, which FattoreProfondita turns into a factor of 1.
const Array1<float>* TableFor(std::int16_t code, const FattoriProfondita& tables)
{
    switch (code)
    {
    case kArrayDipoleDipole:
        return &tables.FattoriProfonditaDD;
    case kArrayPoleDipole:
        return &tables.FattoriProfonditaPD;
    case kArrayWennerSchlumberger:
    case kArrayNestedDipoles:
        return &tables.FattoriProfonditaWS;
    default:
        return nullptr;
    }
}

// Reads the factor at a level that need not be whole: exact entry, linear interpolation between
// neighbours, or a straight extension past the end of the table.
float LookUp(const Array1<float>& table, float level)
{
    // Written as a negation so that NaN, which fails every comparison, is refused here too;
    // CheckFinite is then left with positive infinity.
    if (!(level >= 0.0f))
    {
        Raise(ErrorKind::SubscriptOutOfRange,
              "depth-factor level " + PlainText(level) + " below 0");
    }
    CheckFinite(level, "depth-factor level");
    const auto last = static_cast<float>(table.Upper());
    float value = 0.0f;
    if (level > last)
    {
        // With a last level of 10, level 12 gives the entry of 10 plus 2 x 0.25 = 0.5.
        value = table.At(table.Upper()) + (level - last) * kFactorStepPerLevel;
    }
    else
    {
        const float whole = std::floor(level);
        const auto k = static_cast<std::ptrdiff_t>(whole);
        if (whole == level)
        {
            value = table.At(k);
        }
        else
        {
            // Level 2.5 gives the entry of 2 plus half the step to the entry of 3. Entry k + 1
            // exists because a fractional level not above the last one has its whole part below
            // the last.
            value = table.At(k) + (level - whole) * (table.At(k + 1) - table.At(k));
        }
    }
    // A factor of 0 would put the point at depth 0, so the entry of level 1 replaces it.
    return value == 0.0f ? table.At(1) : value;
}

bool Present(const DatiElettrodo& e)
{
    return e.Numero > 0;
}

// One term of the image-source factor: 1/direct + 1/image, or 0 unless both are above 0.
double ImageTerm(const DatiElettrodo& p, const DatiElettrodo& q)
{
    if (!Present(p) || !Present(q))
    {
        return 0.0;
    }
    const double direct = DistanzaElettrodi(p, q);
    const double image = DistanzaImmagine(p, q);
    return direct > 0.0 && image > 0.0 ? 1.0 / direct + 1.0 / image : 0.0;
}

// An absent electrode or two coincident ones contribute 0 instead of dividing by zero, which lets
// the same four-term sum serve arrays with remote electrodes.
double SurfaceTerm(const DatiElettrodo& p, const DatiElettrodo& q)
{
    if (!Present(p) || !Present(q))
    {
        return 0.0;
    }
    const double r = DistanzaElettrodi(p, q);
    return r > 0.0 ? 1.0 / r : 0.0;
}

// A sum of 0, from cancelling or wholly missing terms, gives factor 0, so callers must read 0 as
// "no factor" and not as a measured value.
float FactorFrom(double numerator, double k)
{
    return k == 0.0 ? 0.0f : ToSingle(numerator / k);
}

// Distance between two electrode numbers on a regular line, 0 when either is below 1.
float LineDistance(std::int16_t p, std::int16_t q, float step)
{
    if (p < 1 || q < 1)
    {
        return 0.0f;
    }
    return static_cast<float>(std::abs(p - q)) * step;
}

} // namespace

// Classifies by electrode numbers alone, and the order of the tests matters. With all four
// present, 1 4 2 3 (A B M N) is Wenner, 1 6 3 4 is Wenner-Schlumberger and 1 8 3 4 is nested
// dipoles. Interleaved pairs such as 1 3 2 4 match none of these and end as general.
std::int16_t RiconosciArray(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n)
{
    const int A = a;
    const int B = b;
    const int M = m;
    const int N = n;
    if (A != 0 && B != 0 && M != 0 && N != 0)
    {
        // Integer division truncating towards zero, as the classification is defined.
        const int lowAB = (A + B) / 2 - std::abs(A - B) / 2;
        // For positive numbers low is exactly the smaller one, while high is one below the larger
        // when they differ by an odd amount: 1 and 4 give 1 and 3.
        const int highAB = (A + B) / 2 + std::abs(A - B) / 2;
        const int lowMN = (M + N) / 2 - std::abs(M - N) / 2;
        const int highMN = (M + N) / 2 + std::abs(M - N) / 2;
        if ((M < lowAB && N < lowAB) || (A < lowMN && B < lowMN))
        {
            return kArrayDipoleDipole;
        }
        // Must come before the next test, because equal steps also satisfy M - A == B - N and a
        // Wenner quadrupole would be reported as Wenner-Schlumberger.
        if (M - A == N - M && N - M == B - N)
        {
            return kArrayWenner;
        }
        if (M - A == B - N)
        {
            return kArrayWennerSchlumberger;
        }
        if ((A < lowMN && B > highMN) || (B < lowMN && A > highMN) || (M < lowAB && N > highAB) ||
            (N < lowAB && M > highAB))
        {
            return kArrayNestedDipoles;
        }
    }
    const bool oneOfMN = (M != 0) != (N != 0);
    const bool oneOfAB = (A != 0) != (B != 0);
    const bool bothMN = M != 0 && N != 0;
    if (oneOfMN && oneOfAB)
    {
        return kArrayPolePole;
    }
    if (bothMN && oneOfAB)
    {
        return kArrayPoleDipole;
    }
    // Also reached by a current dipole with a single potential electrode; QuadrupoleSpread
    // exchanges the pairs first so that this case classifies as pole-dipole.
    return kArrayGeneral;
}

// Brings the quadrupole into its normal order, classifies that, and measures the spread in
// electrode numbers. For 3 4 1 2 the potential pair comes first, so the pairs are exchanged to 1 2
// 3 4, a dipole-dipole with spread 3 - 2 = 1. A general array has no spread and gives an empty
// result.
std::optional<std::int16_t> QuadrupoleSpread(std::int16_t a, std::int16_t b, std::int16_t m,
                                             std::int16_t n)
{
    const auto candidate = [](std::int16_t A, std::int16_t B, std::int16_t M,
                              std::int16_t N) -> std::optional<std::int16_t>
    {
        switch (RiconosciArray(A, B, M, N))
        {
        case kArrayPolePole:
            // Absent electrodes are 0, so each sum is simply the number of the one electrode
            // present.
            return SubInt16(AddInt16(N, M), AddInt16(A, B));
        case kArrayDipoleDipole:
            return SubInt16(M, B);
        case kArrayPoleDipole:
            return ToInt16(std::abs(static_cast<int>(SubInt16(N, B))));
        case kArrayWenner:
        case kArrayWennerSchlumberger:
        case kArrayNestedDipoles:
            return SubInt16(B, A);
        default:
            return std::nullopt;
        }
    };
    // The normal twin: each pair in ascending order (a pair with an absent electrode as it
    // is), the pairs exchanged where the quadrupole was measured the other way round.
    std::int16_t A = a;
    std::int16_t B = b;
    std::int16_t M = m;
    std::int16_t N = n;
    if (A != 0 && B != 0 && A > B)
    {
        std::swap(A, B);
    }
    if (M != 0 && N != 0 && M > N)
    {
        std::swap(M, N);
    }
    const bool currentPair = A != 0 && B != 0;
    const bool potentialPair = M != 0 && N != 0;
    bool exchanged = false;
    if (currentPair && potentialPair)
    {
        // The current electrodes inside the potential pair, or the potential pair first.
        exchanged = (A > M && B < N) || N < A;
    }
    else if (currentPair)
    {
        // A current dipole measured against a potential pole: a pole-dipole's reciprocal.
        exchanged = M != 0 || N != 0;
    }
    else if (!potentialPair)
    {
        // A pole-pole whose current pole lies beyond its potential pole.
        const std::int16_t current = A != 0 ? A : B;
        const std::int16_t potential = M != 0 ? M : N;
        exchanged = current != 0 && potential != 0 && current > potential;
    }
    if (exchanged)
    {
        // Whole pairs trade places slot by slot, so an absent electrode's 0 moves along with its
        // partner.
        std::swap(A, M);
        std::swap(B, N);
    }
    return candidate(A, B, M, N);
}

// Dipole length in electrode steps, never 0: coincident electrodes give 1, which keeps the depth
// product in ProfonditaPseudo from vanishing. Differences are formed in int and narrowed only at
// the end.
std::int16_t LunghezzaDipolo(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n,
                             std::int16_t code)
{
    int length = 0;
    switch (code)
    {
    case kArrayPolePole:
        length = std::abs((m + n) - (a + b));
        break;
    case kArrayDipoleDipole:
        length = std::abs(b - a);
        break;
    case kArrayPoleDipole:
    case kArrayWenner:
    case kArrayWennerSchlumberger:
    case kArrayNestedDipoles:
        length = std::abs(n - m);
        break;
    default:
        length = std::abs(a - b);
        break;
    }
    return length == 0 ? std::int16_t{1} : ToInt16(length);
}

// Expresses the separation of the pairs in dipole lengths. Dipole-dipole 1 2 5 6 gives (5 - 2) /
// (2 - 1) = 3. A zero-length dipole raises through Divide, except in pole-dipole, where m == n is
// caught and gives level 1.
float LivelloN(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n, std::int16_t code)
{
    const double A = a;
    const double B = b;
    const double M = m;
    const double N = n;
    double level = 0.0;
    switch (code)
    {
    case kArrayPolePole:
    case kArrayWenner:
        level = 1.0;
        break;
    case kArrayDipoleDipole:
        level = std::abs(Divide(M - B, B - A));
        break;
    case kArrayPoleDipole:
        if (m == n || (a != 0 && b != 0))
        {
            level = 1.0;
        }
        else
        {
            // The pole may be held in either a or b; with a = 1, m = 4 and n = 5 the level is (4 -
            // 1) / 1 = 3.
            const double c = a != 0 ? A : B;
            level = std::abs(Divide(std::min(M, N) - c, N - M));
        }
        break;
    case kArrayWennerSchlumberger:
        level = std::abs(Divide(M - A, N - M));
        break;
    case kArrayNestedDipoles:
    {
        const double inner = std::abs(Divide(M - A, N - M));
        const double outer = std::abs(Divide(B - N, N - M));
        // The shorter offset dominates with weight 0.9. For 1 8 3 4, inner is 2 and outer is 4, so
        // the level is 1.8 + 0.4 = 2.2.
        level = M - A <= B - N ? 0.9 * inner + 0.1 * outer : 0.1 * inner + 0.9 * outer;
        break;
    }
    default:
        // The added 1 keeps the divisor above 0 even when A equals B. For 1 3 2 4 the level is (1
        // + 1) / (2 x 2 + 1) = 0.4.
        level = (std::abs(M - A) + std::abs(N - B)) / (2.0 * std::abs(A - B) + 1.0);
        break;
    }
    return static_cast<float>(level);
}

// Pole-pole and Wenner have one fixed factor whatever the level, so they never touch the tables.
float FattoreProfondita(std::int16_t code, float level, const FattoriProfondita& tables)
{
    if (code == kArrayPolePole)
    {
        return 0.87f;
    }
    if (code == kArrayWenner)
    {
        return 0.52f;
    }
    const Array1<float>* table = TableFor(code, tables);
    return table == nullptr ? 1.0f : LookUp(*table, level);
}

// For Wenner with dipole 2 and spacing 5 the depth is 2 x 5 x 0.52 = 5.2. The fallback for other
// codes uses neither the dipole nor the tables, only half the level times the spacing.
float ProfonditaPseudo(std::int16_t code, std::int16_t dipole, float level, float spacing,
                       const FattoriProfondita& tables)
{
    switch (code)
    {
    case kArrayPolePole:
    case kArrayDipoleDipole:
    case kArrayPoleDipole:
    case kArrayWenner:
    case kArrayWennerSchlumberger:
    case kArrayNestedDipoles:
        return static_cast<float>(dipole) * spacing * FattoreProfondita(code, level, tables);
    default:
        return level * spacing / 2.0f;
    }
}

// Distance along the line with electrode 1 at 0, hence the - 1 in each case. Dipole-dipole 1 2 3 4
// at spacing 5 gives (10 / 4 - 1) x 5 = 7.5.
float PosizioneXPseudo(const DatiQuadripolo& q, float spacing, std::int16_t code)
{
    const int sum = q.A + q.B + q.M + q.N;
    double steps = 0.0;
    switch (code)
    {
    case kArrayPolePole:
        steps = sum / 2.0 - 1.0;
        break;
    case kArrayDipoleDipole:
        steps = sum / 4.0 - 1.0;
        break;
    case kArrayPoleDipole:
    {
        const double c = q.A != 0 ? q.A : q.B;
        // Midway between the pole and the centre of M and N: pole 1 with 3 and 4 gives (3.5 + 1) /
        // 2 - 1 = 1.25 steps.
        steps = ((q.M + q.N) / 2.0 + c) / 2.0 - 1.0;
        break;
    }
    case kArrayWenner:
    case kArrayWennerSchlumberger:
    case kArrayNestedDipoles:
        steps = (q.M + q.N) / 2.0 - 1.0;
        break;
    default:
        // Integer division truncating towards zero.
        steps = sum / 4 - 1;
        break;
    }
    return ToSingle(steps * spacing);
}

// Computes 2 pi / (1/AM - 1/AN - 1/BM + 1/BN) from the electrode positions, so uneven spacing and
// topography enter the factor.
float FattoreGeometricoSuperficie(const DatiElettrodo& a, const DatiElettrodo& b,
                                  const DatiElettrodo& m, const DatiElettrodo& n)
{
    const double k = SurfaceTerm(a, m) - SurfaceTerm(a, n) - SurfaceTerm(b, m) + SurfaceTerm(b, n);
    return FactorFrom(kTwoPi, k);
}

// For buried electrodes. The numerator is 4 pi because each term adds a direct and an image path;
// at Z = 0 both paths are equal, the sum doubles, and the result agrees with
// FattoreGeometricoSuperficie.
float FattoreGeometricoImmagini(const DatiElettrodo& a, const DatiElettrodo& b,
                                const DatiElettrodo& m, const DatiElettrodo& n)
{
    const double k = ImageTerm(a, m) - ImageTerm(a, n) - ImageTerm(b, m) + ImageTerm(b, n);
    return FactorFrom(kFourPi, k);
}

// Needs only numbers and an average spacing. For 1 4 2 3 at spacing 1 the sum is 1 - 0.5 - 0.5 + 1
// = 1 and the factor 2 pi. Zero distances, from absent or coincident electrodes, drop out of the
// sum.
float Kappa(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n, float passoMedio)
{
    const std::array<float, 4> r = {LineDistance(a, m, passoMedio), LineDistance(a, n, passoMedio),
                                    LineDistance(b, m, passoMedio), LineDistance(b, n, passoMedio)};
    const std::array<double, 4> sign = {1.0, -1.0, -1.0, 1.0};
    double g = 0.0;
    for (std::size_t i = 0; i < r.size(); ++i)
    {
        if (r[i] > 0.0f)
        {
            g += sign[i] / r[i];
        }
    }
    return FactorFrom(kTwoPi, g);
}

float DistanzaElettrodi(const DatiElettrodo& p, const DatiElettrodo& q)
{
    const double dy = p.Y - q.Y;
    const double dx = p.X - q.X;
    const double dz = static_cast<double>(p.Z) - q.Z;
    return ToSingle(std::sqrt(dy * dy + dx * dx + dz * dz));
}

float DistanzaImmagine(const DatiElettrodo& p, const DatiElettrodo& q)
{
    const double dy = p.Y - q.Y;
    const double dx = p.X - q.X;
    // Adding the elevations instead of subtracting them mirrors q across the plane Z = 0.
    const double dz = static_cast<double>(p.Z) + q.Z;
    return ToSingle(std::sqrt(dy * dy + dx * dx + dz * dz));
}

float Distanza2D(float x1, float z1, float x2, float z2)
{
    const double dx = static_cast<double>(x1) - x2;
    const double dz = static_cast<double>(z1) - z2;
    return ToSingle(std::sqrt(dx * dx + dz * dz));
}

// Smallest of the six distances between the four points, passing over a single zero so that one
// coincident pair does not decide the result. With two or more zeros the result is 0, as it is
// when a distance raises.
float DistanzaMinima(float xA, float xB, float xM, float xN, float yA, float yB, float yM, float yN,
                     float zA, float zB, float zM, float zN)
{
    struct Point
    {
        double x;
        double y;
        double z;
    };
    const std::array<Point, 4> p = {Point{xA, yA, zA}, Point{xB, yB, zB}, Point{xM, yM, zM},
                                    Point{xN, yN, zN}};
    std::array<float, 6> d{};
    std::size_t k = 0;
    try
    {
        for (std::size_t i = 0; i < p.size(); ++i)
        {
            for (std::size_t j = i + 1; j < p.size(); ++j)
            {
                const double dx = p[i].x - p[j].x;
                const double dy = p[i].y - p[j].y;
                const double dz = p[i].z - p[j].z;
                d[k++] = ToSingle(std::sqrt(dx * dx + dy * dy + dz * dz));
            }
        }
    }
    catch (const RuntimeError&)
    {
        return 0.0f;
    }
    std::sort(d.begin(), d.end());
    return d[0] == 0.0f ? d[1] : d[0];
}

namespace
{

// Electrode-number distance |p - q| in 16 bits; an overflow raises.
double NumberDistance(std::int16_t p, std::int16_t q)
{
    const std::int16_t d = SubInt16(p, q);
    // The difference -32768 fits in 16 bits but its magnitude, 32768, does not.
    if (d == std::numeric_limits<std::int16_t>::min())
    {
        Raise(ErrorKind::Overflow, "electrode distance beyond 16 bits");
    }
    return std::abs(d);
}

double Reciprocal(double d)
{
    return Divide(1.0, d);
}

// 1/|AM| - 1/|AN| - 1/|BM| + 1/|BN|, in double.
double FourElectrodeSum(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n)
{
    return Reciprocal(NumberDistance(a, m)) - Reciprocal(NumberDistance(a, n)) -
           Reciprocal(NumberDistance(b, m)) + Reciprocal(NumberDistance(b, n));
}

// The last products of KGeom: G held as a single, then 2 x G x 3.1416 x a.
float ScaledFactor(double g, float spacing)
{
    const float gSingle = ToSingle(g);
    return ToSingle(2.0 * gSingle * kPiKGeom * spacing);
}

// Except for the general array, which uses the positions in elettrodi, factors are built from
// electrode numbers and scaled by spacing at the end.
float KGeomOrRaise(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n,
                   std::int16_t code, float spacing, const Array1<DatiElettrodo>& elettrodi)
{
    switch (code)
    {
    case kArrayGeneral:
        return FattoreGeometricoSuperficie(elettrodi.At(a), elettrodi.At(b), elettrodi.At(m),
                                           elettrodi.At(n));
    case kArrayPolePole:
    {
        double g = 0.0;
        // The sign follows the four-term sum, where AM and BN count positive and AN and BM
        // negative. With b = 3, n = 7 and spacing 5, g is 4 and the factor 2 x 4 x 3.1416 x 5 =
        // 125.664. Any other pattern leaves g, and so the factor, at 0.
        if (a == 0 && m == 0)
        {
            g = NumberDistance(b, n);
        }
        else if (a == 0 && n == 0)
        {
            g = -NumberDistance(b, m);
        }
        else if (b == 0 && m == 0)
        {
            g = -NumberDistance(a, n);
        }
        else if (b == 0 && n == 0)
        {
            g = NumberDistance(a, m);
        }
        return ScaledFactor(g, spacing);
    }
    case kArrayDipoleDipole:
    case kArrayWenner:
    case kArrayWennerSchlumberger:
        return ScaledFactor(Reciprocal(FourElectrodeSum(a, b, m, n)), spacing);
    case kArrayPoleDipole:
        if (b == 0 && a != 0)
        {
            // Only the two terms of A remain: a = 1, m = 2, n = 3 gives 1 / (1 - 0.5) = 2 before
            // scaling.
            return ScaledFactor(
                Reciprocal(Reciprocal(NumberDistance(a, m)) - Reciprocal(NumberDistance(a, n))),
                spacing);
        }
        if (a == 0)
        {
            return ScaledFactor(
                Reciprocal(Reciprocal(NumberDistance(b, n)) - Reciprocal(NumberDistance(b, m))),
                spacing);
        }
        return 0.0f;
    default:
        // Nested dipoles and unlisted codes need all four electrodes; otherwise the factor is a
        // neutral 1, not 0.
        if (a == 0 || b == 0 || m == 0 || n == 0)
        {
            return 1.0f;
        }
        return ScaledFactor(Reciprocal(FourElectrodeSum(a, b, m, n)), spacing);
    }
}

bool InWindow(std::int16_t e, std::int16_t first, std::int16_t last)
{
    return first <= e && e <= last;
}

} // namespace

// Zero divisors, such as a potential electrode on a current one, and overflows come back as 0, so
// the caller gets no exception to tell a failed factor from one that is 0.
float KGeom(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n, std::int16_t code,
            float spacing, const Array1<DatiElettrodo>& elettrodi)
{
    try
    {
        return KGeomOrRaise(a, b, m, n, code, spacing, elettrodi);
    }
    catch (const RuntimeError&)
    {
        return 0.0f;
    }
}

// Checks the quadrupole against the inclusive window first to last. Pole arrays must also have the
// right electrodes absent. The four-electrode types test only their expected outer electrodes, so
// the inner ones are covered only when the numbers are in normal order. A general array is
// refused.
bool VerificaABMN(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n, std::int16_t code,
                  std::int16_t first, std::int16_t last)
{
    const auto in = [first, last](std::int16_t e) { return InWindow(e, first, last); };
    switch (code)
    {
    case kArrayPolePole:
        return (a == 0 && m == 0 && in(b) && in(n)) || (a == 0 && n == 0 && in(b) && in(m)) ||
               (b == 0 && m == 0 && in(a) && in(n)) || (b == 0 && n == 0 && in(a) && in(m));
    case kArrayDipoleDipole:
        return in(a) && in(n);
    case kArrayPoleDipole:
        return (a == 0 && in(b) && in(m) && in(n)) || (b == 0 && in(a) && in(m) && in(n));
    case kArrayWenner:
    case kArrayWennerSchlumberger:
    case kArrayNestedDipoles:
        return in(a) && in(b);
    default:
        return false;
    }
}

// Factor from dipole length a and level n instead of electrode numbers, with na as the gap between
// the pairs. The sign is kept: dipole-dipole with a = 1 and n = 1 sums to -1/3, so g is -3. Unlike
// KGeom, a zero divisor, such as n = 0 for dipole-dipole, raises to the caller.
float KGeomLivello(double a, float n, std::int16_t t, float s)
{
    const double na = static_cast<double>(n) * a;
    double g = 0.0;
    switch (t)
    {
    case kArrayGeneral:
        return 1.0f;
    case kArrayPolePole:
    case kArrayWenner:
        return ToSingle(kTwoPiKGeomLivello * s * a);
    case kArrayDipoleDipole:
        g = Divide(1.0, Divide(1.0, a + na) - Divide(1.0, 2.0 * a + na) - Divide(1.0, na) +
                            Divide(1.0, a + na));
        break;
    case kArrayPoleDipole:
        g = Divide(1.0, -Divide(1.0, na) + Divide(1.0, na + a));
        break;
    // With a = 1 and n = 1 the sum is 1 - 0.5 - 0.5 + 1 = 1, so the factor is 6.283 x s, the same
    // as the Wenner branch.
    case kArrayWennerSchlumberger:
        g = Divide(1.0, Divide(1.0, std::abs(na)) - Divide(1.0, std::abs(na + a)) -
                            Divide(1.0, std::abs(na + a)) + Divide(1.0, std::abs(na)));
        break;
    default:
        return s;
    }
    // Rounding to single before the final product affects the last digits; keep it so that results
    // stay the same.
    const float gSingle = ToSingle(g);
    return ToSingle((static_cast<double>(gSingle) + gSingle) * kPiKGeomLivello * s);
}

} // namespace resivo
