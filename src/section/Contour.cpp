/*
 * Traces contour lines through the section grid as straight segments across triangles, two to a
 * cell, split along the diagonal from TR to BL. LeggiTestoContour turns the setting text into a
 * pair of limits or a list of levels; ContourP sends the limits to DisegnaContour and the listed
 * levels one by one to SingleContour. DisegnaContour builds evenly spaced levels and hands them to
 * a Tracciatore, which makes four passes over a cell, while SingleContour gives its one level to
 * ContornoTriangolo for both triangles. Both routes read nodes through LeggiNodo and narrow the
 * columns row by row with Colonne.
 */
#include "section/Contour.h"

#include "section/SectionWindow.h"

#include "common/Compare.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace resivo
{
namespace
{

// Coordinate planes have positive numbers and value planes 0 or negative ones (PianoValori), so
// the two kinds cannot collide.
constexpr std::int16_t kPlaneX = 1;
constexpr std::int16_t kPlaneZ = 2;
// Nudges tried before a triangle whose values stay equal is given up.
constexpr int kMaxSpostamenti = 1000;

// V is in the units of its value plane, which may be logarithms, so a level compared with it must
// be in the same units.
struct Nodo
{
    float X = 0.0f;
    float Z = 0.0f;
    float V = 0.0f;
};

struct Punto
{
    float X = 0.0f;
    float Z = 0.0f;
};

// Takes a and b in either order and counts both ends as inside, so a level equal to a corner's
// value lies on both edges that meet there.
bool InRange(float level, float a, float b)
{
    return level >= MinVar(a, b) && level <= MaxVar(a, b);
}

// Linear crossing point of the level on edge a-b: values 10 and 20 with level 15 give f = 0.5, the
// midpoint. The values must differ, or the division has a zero divisor. f is not clamped, so a
// level outside the two values gives a point beyond the edge.
Punto Interpola(const Nodo& a, const Nodo& b, float level)
{
    const float f = (level - a.V) / (b.V - a.V);
    return {a.X + (b.X - a.X) * f, a.Z + (b.Z - a.Z) * f};
}

Punto Angolo(const Nodo& n)
{
    return {n.X, n.Z};
}

// The plane of the shown quantity, conductivity sharing the plane of the parameter.
std::optional<std::int16_t> PianoValori(std::int16_t grandezza)
{
    if (grandezza < 0 || grandezza > 4)
    {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(grandezza == 4 ? -3 : -grandezza);
}

// Slots of the crossing points of one level in one pass.
struct Slots
{
    Punto Primo;
    Punto Secondo;
    bool PrimoValido = false;
    bool SecondoValido = false;
};

// Lowest level above v; the top level when none is.
float LivelloSopra(const std::vector<float>& livelli, float v)
{
    // The first hit is the lowest one only because the table is ascending. The fallback to back()
    // also needs a table that is not empty, which DisegnaContour checks before it builds a
    // Tracciatore.
    for (const float l : livelli)
    {
        if (l > v)
        {
            return l;
        }
    }
    return livelli.back();
}

// Draws the segments of a whole level table, cell by cell. It needs ascending levels and a
// positive step equal to their spacing, because Passi walks from level to level by adding the step
// instead of reading the table.
class Tracciatore
{
public:
    Tracciatore(Picture& picture, std::vector<float> livelli, float passo)
        : picture_(picture), livelli_(std::move(livelli)), passo_(passo)
    {
    }

    // Passes 1 to 4 over one cell.
    void Cella(const Nodo& tl, const Nodo& tr, const Nodo& bl, const Nodo& br)
    {
        // Upper triangle TL-TR-BL. A level that crosses a triangle meets at least two of its
        // edges, so the levels of TL-TR and those of TR-BL together also cover the ones crossing
        // TL-BL.
        Passi(tl.V, tr.V, [&](float l) { PassoSuperiore(l, tl, tr, bl, false); });
        Passi(tr.V, bl.V, [&](float l) { PassoSuperiore(l, tl, tr, bl, true); });
        // Lower triangle TR-BR-BL, covered in the same way by the levels of BR-TR and of TR-BL.
        Passi(br.V, tr.V, [&](float l) { PassoInferiore(l, br, tr, br, bl, tr, bl, tr); });
        Passi(tr.V, bl.V, [&](float l) { PassoInferiore(l, tr, bl, br, bl, br, tr, tr); });
    }

private:
    // Calls fn for the levels that separate a from b. With levels 10, 20, 30, 40 and step 10, a =
    // 12 and b = 33 give la = 20, lb = 40 and top = 35, so fn gets 20 and 30. Values between the
    // same two levels, and equal values, give la == lb and no call.
    template <class Fn> void Passi(float a, float b, Fn&& fn)
    {
        const float la = LivelloSopra(livelli_, a);
        const float lb = LivelloSopra(livelli_, b);
        // Half a step below the upper level leaves room for the rounding that builds up as the
        // step is added, so the count of levels does not depend on an exact comparison.
        const float top = MaxVar(la, lb) - passo_ / 2.0f;
        float level = MinVar(la, lb);
        // The levels of a pass are those of the table, so there are never more of them.
        for (std::size_t k = 0; k < livelli_.size() && level <= top; ++k)
        {
            fn(level);
            level += passo_;
        }
    }

    void Disegna(const Slots& s)
    {
        if (s.PrimoValido && s.SecondoValido)
        {
            picture_.Line(s.Primo.X, s.Primo.Z, s.Secondo.X, s.Secondo.Z);
        }
    }

    // The first edge of a pass: its crossing in the first slot, or its start corner with the
    // flag cleared when its values are equal.
    void PrimoLato(float level, const Nodo& a, const Nodo& b)
    {
        // slots_ is kept between calls, so both flags are cleared here before the new level fills
        // them.
        slots_.PrimoValido = false;
        slots_.SecondoValido = false;
        if (a.V == b.V)
        {
            slots_.Primo = Angolo(a);
            return;
        }
        slots_.Primo = Interpola(a, b, level);
        slots_.PrimoValido = true;
    }

    // A later edge of passes 1 and 2: a crossing fills the second slot and sets the first
    // flag while it is clear, otherwise the second.
    void LatoSuccessivo(float level, const Nodo& a, const Nodo& b, const Nodo& angolo,
                        bool lasciaFlag)
    {
        if (!InRange(level, a.V, b.V))
        {
            return;
        }
        if (a.V == b.V)
        {
            slots_.Secondo = Angolo(angolo);
            if (!lasciaFlag)
            {
                slots_.SecondoValido = false;
            }
            return;
        }
        slots_.Secondo = Interpola(a, b, level);
        (slots_.PrimoValido ? slots_.SecondoValido : slots_.PrimoValido) = true;
    }

    // Passes 1 (levels between TL and TR) and 2 (between TR and BL) of triangle TL-TR-BL.
    void PassoSuperiore(float level, const Nodo& tl, const Nodo& tr, const Nodo& bl, bool secondo)
    {
        if (!secondo)
        {
            if (!InRange(level, tl.V, tr.V))
            {
                slots_.PrimoValido = slots_.SecondoValido = false;
                return;
            }
            PrimoLato(level, tl, tr);
            LatoSuccessivo(level, tl, bl, tl, false);
            LatoSuccessivo(level, tr, bl, tr, false);
        }
        else
        {
            if (!InRange(level, tr.V, bl.V))
            {
                slots_.PrimoValido = slots_.SecondoValido = false;
                return;
            }
            PrimoLato(level, tr, bl);
            LatoSuccessivo(level, tl, bl, tl, true);
            LatoSuccessivo(level, tl, tr, tr, false);
        }
        Disegna(slots_);
    }

    // Passes 3 and 4 of triangle TR-BR-BL: the first edge a->b untested, then BR->BL when the
    // level lies within its values (its corner BR), otherwise c->d (its corner TR).
    void PassoInferiore(float level, const Nodo& a, const Nodo& b, const Nodo& br, const Nodo& bl,
                        const Nodo& c, const Nodo& d, const Nodo& tr)
    {
        PrimoLato(level, a, b);
        // The level already lies between the values of the first edge, as Passi chose it. If it is
        // not between BR and BL it must therefore cross the remaining edge: TR-BL in pass 3, BR-TR
        // in pass 4.
        const bool sotto = InRange(level, br.V, bl.V);
        const Nodo& da = sotto ? br : c;
        const Nodo& verso = sotto ? bl : d;
        if (da.V == verso.V)
        {
            slots_.Secondo = Angolo(sotto ? br : tr);
            slots_.SecondoValido = false;
        }
        else
        {
            slots_.Secondo = Interpola(da, verso, level);
            slots_.SecondoValido = true;
        }
        Disegna(slots_);
    }

    Picture& picture_;
    std::vector<float> livelli_;
    float passo_;
    Slots slots_;
};

// The no-data value is matched exactly, so it must reach the grid unchanged by any arithmetic.
bool Valido(const Nodo& n, float valoreMancante)
{
    return n.V != valoreMancante && std::isfinite(n.V) && std::isfinite(n.X) && std::isfinite(n.Z);
}

// Gives nullopt for a node or a value plane outside the grid, and the callers then skip that cell.
std::optional<Nodo> LeggiNodo(const Array3<float>& g, std::int16_t plane, int i, int j)
{
    if (!g.Contains({kPlaneX, i, j}) || !g.Contains({plane, i, j}))
    {
        return std::nullopt;
    }
    return Nodo{g(kPlaneX, i, j), g(kPlaneZ, i, j), g(plane, i, j)};
}

// Columns of row j; nullopt when the rounding fails.
std::optional<std::pair<int, int>> Colonne(double primo, double ultimo)
{
    // The bounds are tested before the conversion to int, where a NaN or a huge value would be
    // undefined behaviour.
    if (!std::isfinite(primo) || !std::isfinite(ultimo) || std::abs(primo) > 32767.0 ||
        std::abs(ultimo) > 32767.0)
    {
        return std::nullopt;
    }
    return std::pair<int, int>{static_cast<int>(RoundHalfEven(primo)),
                               static_cast<int>(RoundHalfEven(ultimo))};
}

} // namespace

Colour ColoreContour()
{
    return Rgb(0, 0, 128);
}

std::vector<float> LivelliAutomatici(float upper, float lower, int n)
{
    std::vector<float> livelli;
    const float step = n > 0 ? (upper - lower) / static_cast<float>(n) : 0.0f;
    if (n < 1 || !std::isfinite(step) || step == 0.0f)
    {
        return livelli;
    }
    // k starts at 1, so the lower limit is no level itself: 0 to 100 with n = 4 gives 25, 50, 75,
    // 100.
    for (int k = 1; k <= n; ++k)
    {
        livelli.push_back(lower + (upper - lower) * static_cast<float>(k) / static_cast<float>(n));
    }
    // With upper below lower the levels come out descending, and LivelloSopra relies on ascending
    // order.
    std::sort(livelli.begin(), livelli.end());
    return livelli;
}

void DisegnaContour(Picture& picBlock, const Array3<float>& grigliaSezione,
                    std::int16_t grandezzaVisualizzata, float upper, float lower,
                    std::int16_t numColonne, std::int16_t numRighe, float fattoreTrapezio,
                    float valoreMancante, std::int16_t numBandeColori)
{
    std::vector<float> livelli = LivelliAutomatici(upper, lower, numBandeColori);
    const auto plane = PianoValori(grandezzaVisualizzata);
    if (livelli.empty() || !plane)
    {
        return;
    }
    // A table that is not empty implies numBandeColori of at least 1, so this cannot divide by
    // zero. The absolute value matches the sorted table when the limits are reversed.
    const float passo = std::abs((upper - lower) / static_cast<float>(numBandeColori));
    Tracciatore tracciatore(picBlock, std::move(livelli), passo);
    for (int j = 1; j <= numRighe - 1; ++j)
    {
        // The row loses the offset at both ends. With 10 columns and a factor of 0.5, row 1 runs
        // over columns 1 to 9, row 2 over 2 to 8 (1.5 and 8.5 rounded to even) and row 3 over 2 to
        // 8.
        const double offset = (j - 1.0) * static_cast<double>(fattoreTrapezio);
        const auto colonne = Colonne(offset + 1.0, (numColonne - 1.0) - offset);
        if (!colonne)
        {
            return;
        }
        for (int i = colonne->first; i <= colonne->second; ++i)
        {
            const auto tl = LeggiNodo(grigliaSezione, *plane, i, j);
            const auto tr = LeggiNodo(grigliaSezione, *plane, i + 1, j);
            const auto bl = LeggiNodo(grigliaSezione, *plane, i, j + 1);
            const auto br = LeggiNodo(grigliaSezione, *plane, i + 1, j + 1);
            // One unusable corner drops both triangles of the cell here, whereas SingleContour
            // lets ContornoTriangolo decide for each triangle.
            if (!tl || !tr || !bl || !br || !Valido(*tl, valoreMancante) ||
                !Valido(*tr, valoreMancante) || !Valido(*bl, valoreMancante) ||
                !Valido(*br, valoreMancante))
            {
                continue;
            }
            tracciatore.Cella(*tl, *tr, *bl, *br);
        }
    }
    picBlock.Refresh();
}

void ContornoTriangolo(Picture& picture, float x1, float x2, float x3, float z1, float z2, float z3,
                       float& v1, float& v2, float& v3, float level, float valoreMancante,
                       UniformRandom& random)
{
    for (const float v : {v1, v2, v3})
    {
        if (v == valoreMancante || !std::isfinite(v))
        {
            return;
        }
    }
    if (!std::isfinite(level))
    {
        return;
    }
    // Moves a value in proportion to itself: with w = 10 and a fraction of 0.2 the change is 0.3 *
    // 0.05 * 10 = 0.15.
    const auto sposta = [&random](float& w)
    { w = static_cast<float>(w + (0.5 - random.NextFraction()) * 0.05 * w); };
    for (int n = 0; v1 == v2 || v2 == v3 || v1 == v3; ++n)
    {
        // A fraction of 0.5 changes nothing and a tiny change can be lost in rounding, so the loop
        // needs a cap to be sure to end.
        if (n == kMaxSpostamenti)
        {
            return;
        }
        for (float* v : {&v1, &v2, &v3})
        {
            // A zero would stay zero under a proportional nudge. Zeros are replaced only while two
            // values are equal; a zero among three different values is kept.
            if (*v == 0.0f)
            {
                *v = 0.001f;
            }
        }
        // One value moves per round and the loop condition then tests the three pairs again, since
        // a nudge may create a new match. Three equal values take at least two rounds.
        if (v1 == v2)
        {
            sposta(v2);
        }
        else if (v2 != v3 && v3 == v1)
        {
            sposta(v1);
        }
        else if (v2 == v3)
        {
            sposta(v3);
        }
    }
    const std::array<Nodo, 3> vertici{Nodo{x1, z1, v1}, Nodo{x2, z2, v2}, Nodo{x3, z3, v3}};
    struct Passo
    {
        int Primo[2];
        int Secondo[2];
        int Altro[2];
    };
    // Vertex indices of the edge tested first, the edge tried next and the one left over. With
    // values 10, 20, 40 and level 15, pass one meets edge 0-1, misses 1-2 and so uses 0-2; pass
    // two is skipped; pass three draws the same segment from 0-2 to 0-1.
    static constexpr std::array<Passo, 3> kPassi{{
        {{0, 1}, {1, 2}, {0, 2}},
        {{1, 2}, {0, 1}, {0, 2}},
        {{0, 2}, {1, 2}, {0, 1}},
    }};
    for (const Passo& p : kPassi)
    {
        const Nodo& a = vertici[p.Primo[0]];
        const Nodo& b = vertici[p.Primo[1]];
        if (!InRange(level, a.V, b.V))
        {
            continue;
        }
        std::vector<Punto> punti{Interpola(a, b, level)};
        const Nodo& c = vertici[p.Secondo[0]];
        const Nodo& d = vertici[p.Secondo[1]];
        if (InRange(level, c.V, d.V))
        {
            punti.push_back(Interpola(c, d, level));
        }
        else
        {
            punti.push_back(Interpola(vertici[p.Altro[0]], vertici[p.Altro[1]], level));
        }
        // The coordinates, unlike the values, are not tested on entry. A crossing spoiled by one
        // is dropped here, and a single point left over becomes a dot.
        std::erase_if(punti,
                      [](const Punto& q) { return !std::isfinite(q.X) || !std::isfinite(q.Z); });
        if (punti.size() == 2)
        {
            picture.Line(punti[0].X, punti[0].Z, punti[1].X, punti[1].Z, ColoreContour());
        }
        else if (punti.size() == 1)
        {
            picture.PSet(punti[0].X, punti[0].Z, ColoreContour());
        }
    }
}

void SingleContour(Picture& picBlock, const DataSet& ds, float level, UniformRandom& random)
{
    const auto plane = PianoValori(ds.GrandezzaVisualizzata);
    if (!plane)
    {
        return;
    }
    const Array3<float>& g = ds.GrigliaSezione;
    for (int j = 1; j <= ds.NumRighe - 1; ++j)
    {
        const auto colonne = Colonne((j - 1.0) * static_cast<double>(SectionTrapezium(ds)), 0.0);
        if (!colonne)
        {
            return;
        }
        // The offset is rounded before it is applied to both ends, so the columns can differ by
        // one from those of DisegnaContour: 10 columns and a factor of 0.5 give 1 to 9 in row 2.
        const int t = colonne->first;
        for (int i = t + 1; i <= ds.NumColonne - 1 - t; ++i)
        {
            // These are copies, so the nudges of ContornoTriangolo do not reach the grid. They do
            // carry over from the first triangle to the second, which starts with the same TR and
            // BL values on the shared diagonal.
            auto tl = LeggiNodo(g, *plane, i, j);
            auto tr = LeggiNodo(g, *plane, i + 1, j);
            auto br = LeggiNodo(g, *plane, i + 1, j + 1);
            auto bl = LeggiNodo(g, *plane, i, j + 1);
            if (!tl || !tr || !br || !bl)
            {
                continue;
            }
            ContornoTriangolo(picBlock, tl->X, tr->X, bl->X, tl->Z, tr->Z, bl->Z, tl->V, tr->V,
                              bl->V, level, ds.ValoreMancante, random);
            ContornoTriangolo(picBlock, tr->X, br->X, bl->X, tr->Z, br->Z, bl->Z, tr->V, br->V,
                              bl->V, level, ds.ValoreMancante, random);
        }
    }
}

ContourSetting LeggiTestoContour(const DataSet& ds, std::string_view testoContour, bool base10)
{
    ContourSetting setting;
    const std::int16_t q = ds.GrandezzaVisualizzata;
    if (q < 0 || q > 4)
    {
        return setting;
    }
    const std::string chiave = AsciiUpper(TrimSpaces(testoContour));
    if (chiave == "AUTO" || chiave == "AUTOR")
    {
        // The stored limits are passed on as they are; only the levels of a list go through the
        // logarithm below.
        const UpperLower pair = chiave == "AUTO" ? ds.LimitiScala(q) : ds.IntervalloValori(q);
        setting.Modo = ContourSetting::Kind::Automatic;
        setting.Upper = pair.Upper;
        setting.Lower = pair.Lower;
        return setting;
    }
    setting.Modo = ContourSetting::Kind::List;
    const bool logaritmi = q == 0 || q == 3 || q == 4;
    const auto aggiungi = [&](float level)
    {
        if (logaritmi)
        {
            level = static_cast<float>(LogScala(level, base10).value_or(0.0));
        }
        setting.Livelli.push_back(level);
    };
    std::size_t inizio = 0;
    // An item counts only once its ";" is found: "10;20:5:30;" gives 10, 20, 25, 30, but "10;20"
    // gives just 10.
    for (std::size_t fine = testoContour.find(';'); fine != std::string_view::npos;
         inizio = fine + 1, fine = testoContour.find(';', inizio))
    {
        const std::string_view voce = testoContour.substr(inizio, fine - inizio);
        const std::size_t primo = voce.find(':');
        if (primo == std::string_view::npos)
        {
            aggiungi(static_cast<float>(LeadingNumber(voce)));
            continue;
        }
        const std::size_t secondo = voce.find(':', primo + 1);
        if (secondo == std::string_view::npos)
        {
            // A range without its end: the list stops here.
            break;
        }
        const float start = static_cast<float>(LeadingNumber(voce.substr(0, primo)));
        const float step =
            static_cast<float>(LeadingNumber(voce.substr(primo + 1, secondo - primo - 1)));
        const float end = static_cast<float>(LeadingNumber(voce.substr(secondo + 1)));
        // A zero step would never move the level towards the end, so it is handled before the
        // loop.
        if (step == 0.0f)
        {
            aggiungi(start);
            continue;
        }
        float level = start;
        // The range is stepped in typed units and logged level by level, so 10:10:30 means 10, 20,
        // 30 whatever the plane holds. A negative step counts down; a step whose sign leads away
        // from the end gives no level when start and end differ. The cap also stops a step too
        // small to change a float level.
        for (int n = 0; n < kMaxLivelliIntervallo && (step > 0.0f ? level <= end : level >= end);
             ++n)
        {
            aggiungi(level);
            level += step;
        }
    }
    return setting;
}

void SectionWindow::ContourP()
{
    // The namespace must be spelled out, because inside the class the plain name finds the member
    // function and hides the free one.
    resivo::ContourP(PicBlock(), Data(), Settings().TestoContour, InterruttoreLog(),
                     [this](float level) { SingleContour(level); });
}

void SectionWindow::SingleContour(float level)
{
    resivo::SingleContour(PicBlock(), Data(), level, Random());
}

} // namespace resivo
