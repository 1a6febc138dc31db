/*
 * Changes the values of the slices held for the 3D viewer: smooths them, steps the trapezium
 * reduction, and compares sections over time. Each operation works on the shared store or state
 * and then calls the caller's rebuild function, so the scene follows the new values. The
 * time-lapse result goes into slice 0, which NumSlice does not count, so the measured slices stay
 * unchanged. It is computed only after GrigliaDiversa has found the grid of each slice to match
 * the reference.
 */
#include "view3d/ValoriEvs.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace resivo
{

namespace
{

// Entries of the message table for the smoothing prompts.
constexpr int kPromptX = 29;
constexpr int kTitoloX = 30;
constexpr int kPromptZ = 31;
constexpr int kTitoloZ = 32;

void Esegui(const std::function<void()>& passo)
{
    // The rebuild is optional: calling an empty std::function would throw.
    if (passo)
    {
        passo();
    }
}

// The half-width typed, or none on an empty answer.
std::optional<std::int16_t> Ampiezza(Prompts& prompts, const std::string& prompt,
                                     const std::string& title)
{
    const std::string answer = prompts.InputBox(prompt, title, "2");
    if (TrimSpaces(answer).empty())
    {
        return std::nullopt;
    }
    // Text without a number reads as 0, which is a valid half-width; only a blank answer cancels.
    return ToInt16(LeadingNumber(answer));
}

// The node counts of a slice sit as floats in its header, element 0 of VerticiSlice, and are
// needed as whole loop bounds.
std::int16_t Conteggio(float v)
{
    return ToInt16(v);
}

double Lineare(float v, bool base10)
{
    // A value with no antilogarithm is raised as an overflow. TmLps does not catch it, so it
    // reaches the caller.
    const std::optional<double> a = AntiLogScala(v, base10);
    if (!a)
    {
        Raise(ErrorKind::Overflow, "time-lapse value");
    }
    return *a;
}

} // namespace

// Replaces each node by the weighted mean of the valued nodes around it, a columns to either side
// and b rows up and down. Resistivity is stored as a logarithm, so its mean is a geometric one.
// Returns false, with the store unchanged, on a blank or negative answer or an error while
// averaging.
bool SmoothI(SliceStore& store, Prompts& prompts, const TabellaMessaggi& messaggi,
             const std::function<void()>& ricostruisci)
{
    std::int16_t a = 0;
    std::int16_t b = 0;
    try
    {
        const auto ax = Ampiezza(prompts, messaggi.At(kPromptX), messaggi.At(kTitoloX));
        if (!ax)
        {
            return false;
        }
        const auto bz = Ampiezza(prompts, messaggi.At(kPromptZ), messaggi.At(kTitoloZ));
        if (!bz)
        {
            return false;
        }
        a = *ax;
        b = *bz;
    }
    catch (const RuntimeError&)
    {
        return false;
    }
    if (a < 0 || b < 0)
    {
        return false;
    }
    // A window wider than any slice takes the whole slice: the table need be no larger.
    a = static_cast<std::int16_t>(std::min<int>(a, std::max<int>(store.ValoriSlice.Upper(2), 0)));
    b = static_cast<std::int16_t>(std::min<int>(b, std::max<int>(store.ValoriSlice.Upper(1), 0)));

    // Indexed by offset from the node, hence the negative lower bounds. Weights depend on the
    // offset alone, so one table serves all nodes.
    Array2<float> peso(-b, b, -a, a);
    for (int i = -b; i <= b; ++i)
    {
        for (int j = -a; j <= a; ++j)
        {
            // The weight falls with distance counted in nodes, not metres: 1 at the centre, 0.5
            // beside it, about 0.41 on the diagonal.
            peso.At(i, j) = static_cast<float>(1.0 / (1.0 + std::sqrt(double(i * i + j * j))));
        }
    }

    // Results go to a copy so that each mean reads only original values; written in place,
    // smoothed nodes would feed into their neighbours. It also keeps the store intact if the
    // averaging fails.
    Array3<float> smussati = store.ValoriSlice;
    try
    {
        for (std::int16_t s = 1; s <= store.NumSlice; ++s)
        {
            const std::int16_t nx = Conteggio(store.VerticiSlice.At(s, 0).X);
            const std::int16_t ny = Conteggio(store.VerticiSlice.At(s, 0).Y);
            // Starts at row 1 because rows 0 and -1 hold the top and bottom Z, which must not be
            // smoothed.
            for (int r = 1; r <= ny; ++r)
            {
                for (int c = 1; c <= nx; ++c)
                {
                    float somma = 0;
                    float pesi = 0;
                    // The window is cut at the slice's edges, and dividing by the weights actually
                    // used makes up for the lost part.
                    for (int rr = std::max(1, r - b); rr <= std::min<int>(ny, r + b); ++rr)
                    {
                        for (int cc = std::max(1, c - a); cc <= std::min<int>(nx, c + a); ++cc)
                        {
                            const float v = store.ValoriSlice.At(s, rr, cc);
                            // Exactly 0 marks a node without a value; it adds neither value nor
                            // weight. With a = 1 and b = 0, a node of 2 between a 4 and an empty
                            // node becomes (2 + 0.5 * 4) / 1.5, about 2.67.
                            if (v != 0)
                            {
                                const float w = peso.At(rr - r, cc - c);
                                somma = ToSingle(somma + w * v);
                                pesi = ToSingle(pesi + w);
                            }
                        }
                    }
                    smussati.At(s, r, c) = pesi != 0 ? ToSingle(somma / pesi) : 0.0f;
                }
            }
        }
    }
    catch (const RuntimeError&)
    {
        return false;
    }
    for (std::int16_t s = 1; s <= store.NumSlice; ++s)
    {
        const std::int16_t nx = Conteggio(store.VerticiSlice.At(s, 0).X);
        const std::int16_t ny = Conteggio(store.VerticiSlice.At(s, 0).Y);
        for (int r = 1; r <= ny; ++r)
        {
            for (int c = 1; c <= nx; ++c)
            {
                float& v = store.ValoriSlice.At(s, r, c);
                // An empty node may have received a mean from its neighbours in the copy; skipping
                // it keeps the outline of the valued area.
                if (v != 0)
                {
                    v = smussati.At(s, r, c);
                }
            }
        }
    }
    Esegui(ricostruisci);
    return true;
}

void RettangoloTrapezio(StatoValoriEvs& stato, const std::function<void()>& ricostruisci)
{
    // Successive calls go 0, 0.5, 1, 1.5, 2 and back to 0. These are exact in binary, so 2 itself
    // is kept and only 2.5 wraps.
    stato.RiduzioneTrapezio += 0.5f;
    if (stato.RiduzioneTrapezio > 2)
    {
        stato.RiduzioneTrapezio = 0;
    }
    Esegui(ricostruisci);
}

// Tells why slice s cannot be compared node by node with the reference, or returns an empty text
// when it can. Node counts are checked first because the later loops use one set of bounds for
// both slices; then come column spacing and the shape of top and bottom.
std::string GrigliaDiversa(const SliceStore& store, std::int16_t s, std::int16_t riferimento)
{
    if (s == riferimento)
    {
        return {};
    }
    const auto nome = [&store](std::int16_t k)
    {
        const std::string& n = store.NomiSlice.Contains({k}) ? store.NomiSlice.At(k) : "";
        return "section" + SignedText(k) + (n.empty() ? "" : " (" + n + ")");
    };
    const NodoSlice& hs = store.VerticiSlice.At(s, 0);
    const NodoSlice& hr = store.VerticiSlice.At(riferimento, 0);
    const int nx = Conteggio(hs.X);
    const int ny = Conteggio(hs.Y);
    if (nx != Conteggio(hr.X) || ny != Conteggio(hr.Y))
    {
        return nome(s) + " has" + SignedText(nx) + " x" + SignedText(ny) +
               " nodes, the reference " + nome(riferimento) + SignedText(Conteggio(hr.X)) + " x" +
               SignedText(Conteggio(hr.Y));
    }
    // Allowed difference in scene units, which absorbs single-precision rounding: spacings of 1.00
    // and 1.005 agree, 1.00 and 1.02 do not.
    constexpr double kTolleranza = 0.01;
    const int colonne = std::min<int>(nx, static_cast<int>(store.ValoriSlice.Upper(2)));
    const int punti = std::min<int>(nx, static_cast<int>(store.ContornoSlice.Upper(1)));
    // Plan distance between neighbouring column tops. Comparing spacings instead of positions lets
    // lines laid out elsewhere or in another direction still match.
    const auto passo = [&store](std::int16_t k, int i)
    {
        const NodoSlice& a = store.ContornoSlice.At(k, i - 1);
        const NodoSlice& b = store.ContornoSlice.At(k, i);
        return std::hypot(double{b.X} - a.X, double{b.Y} - a.Y);
    };
    // Element 0 of the outline is its header, so the first real pair is points 1 and 2.
    for (int i = 2; i <= punti; ++i)
    {
        if (std::fabs(passo(s, i) - passo(riferimento, i)) > kTolleranza)
        {
            return nome(s) + " has its columns" + SignedText(i - 1) + " and" + SignedText(i) + " " +
                   FormatPattern(passo(s, i), "#####0.0#") + " m apart, the reference " +
                   nome(riferimento) + " " + FormatPattern(passo(riferimento, i), "#####0.0#") +
                   " m";
        }
    }
    // Heights are taken from the slice's own first column top, so a section lying higher as a
    // whole still matches: tops 100, 101 and 50, 51 both give 0, 1.
    const auto quota = [&store](std::int16_t k, int riga, int i)
    { return double{store.ValoriSlice.At(k, riga, i)} - store.ValoriSlice.At(k, 0, 1); };
    for (int i = 1; i <= colonne; ++i)
    {
        for (const int riga : {0, -1})
        {
            if (std::fabs(quota(s, riga, i) - quota(riferimento, riga, i)) > kTolleranza)
            {
                return nome(s) + " has another " + (riga == 0 ? "top" : "bottom") + " at column" +
                       SignedText(i) + " than the reference " + nome(riferimento);
            }
        }
    }
    return {};
}

void TmLps(StatoValoriEvs& stato, SliceStore& store, Prompts& prompts, bool interruttoreLog,
           const std::function<void()>& ricostruisci)
{
    // Each call flips the mode. Switching off needs only the rebuild, as the slices themselves
    // were never altered.
    stato.ModoTimeLapse = !stato.ModoTimeLapse;
    if (!stato.ModoTimeLapse)
    {
        Esegui(ricostruisci);
        return;
    }
    // 0 means that no reference has been chosen yet; the last choice is otherwise offered again.
    if (stato.SliceRiferimento == 0)
    {
        stato.SliceRiferimento = 1;
    }
    const std::string answer =
        prompts.InputBox("Slice n.", "Set Reference", SignedText(stato.SliceRiferimento));
    if (answer.empty())
    {
        return;
    }
    // An out-of-range number is pulled to the nearest slice: 7 typed with 3 slices gives 3, and
    // text without a number gives 1.
    stato.SliceRiferimento = std::clamp<std::int16_t>(ToInt16(LeadingNumber(answer)), 1,
                                                      std::max<std::int16_t>(store.NumSlice, 1));
    const std::int16_t ref = stato.SliceRiferimento;
    for (std::int16_t s = 1; s <= store.NumSlice; ++s)
    {
        if (std::string perche = GrigliaDiversa(store, s, ref); !perche.empty())
        {
            // Values of two grids do not meet node by node: their ratios mean nothing.
            stato.ModoTimeLapse = false;
            prompts.MessageBox("Time-Lapse compares sections of one grid: " + perche, "Time-Lapse",
                               MessageButtons::Ok);
            return;
        }
    }

    // The extents of the slices held, within the store's arrays.
    int nx = 0;
    int ny = 0;
    for (std::int16_t s = 1; s <= store.NumSlice; ++s)
    {
        nx = std::max<int>(nx, Conteggio(store.VerticiSlice.At(s, 0).X));
        ny = std::max<int>(ny, Conteggio(store.VerticiSlice.At(s, 0).Y));
    }
    nx = std::min<int>(nx, store.ValoriSlice.Upper(2));
    ny = std::min<int>(ny, store.ValoriSlice.Upper(1));

    // Slice 0 starts as a copy of the reference to take over its top and bottom Z in rows 0 and
    // -1; the nodes from row 1, column 1 on are replaced below.
    for (int r = -1; r <= ny; ++r)
    {
        for (int c = 0; c <= nx; ++c)
        {
            store.ValoriSlice.At(0, r, c) = store.ValoriSlice.At(ref, r, c);
        }
    }
    for (int k = 1; k <= 4; ++k)
    {
        store.VerticiSlice.At(0, k) = store.VerticiSlice.At(1, k);
    }
    // The header must carry the node counts, since readers of a slice take its extents from there.
    store.VerticiSlice.At(0, 0).X = static_cast<float>(nx);
    store.VerticiSlice.At(0, 0).Y = static_cast<float>(ny);

    Array1<double> lineari(1, std::max<int>(store.NumSlice, 1));
    for (int r = 1; r <= ny; ++r)
    {
        for (int c = 1; c <= nx; ++c)
        {
            for (std::int16_t k = 1; k <= store.NumSlice; ++k)
            {
                // The spread is measured on linear values, because a deviation of logarithms would
                // not be a percentage of the reference.
                lineari.At(k) = Lineare(store.ValoriSlice.At(k, r, c), interruttoreLog);
            }
            std::int32_t first = 1;
            std::int32_t last = store.NumSlice;
            stato.StatTimeLapse.SetData(lineari, first, last);
            const double d = stato.StatTimeLapse.sdev();
            // Stores the standard deviation over all slices as a percentage of the reference
            // value: a deviation of 5 on a reference of 50 gives 10. The reference is read from
            // its own slice, as slice 0 is being overwritten.
            store.ValoriSlice.At(0, r, c) = ToSingle(
                Divide(100.0 * d, Lineare(store.ValoriSlice.At(ref, r, c), interruttoreLog)));
        }
    }
    Esegui(ricostruisci);
}

} // namespace resivo
