/*
 * Smooths either the gridded section or the measurements behind the interactive pseudosection,
 * using a weighted mean whose weights fall with distance. SmoothI asks for the window size and
 * changes only the displayed grid through SmoothGrid. SmoothPS places measurements on a
 * level-by-column work grid, smooths it with Smooth2PS and writes the results back to the data
 * set. Both kernels write to a separate copy first, so no mean is built from values already
 * smoothed. SmoothPS needs the points and depth levels of a finished pseudosection build.
 */
#include "pseudo/Smoothing.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "dataset/ArrayTypes.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace resivo
{

namespace
{

// The plane of GrigliaSezione that the window shows.
int PianoMostrato(std::int16_t grandezza)
{
    // Planes are addressed by the negated quantity code, except conductivity, which uses plane -3.
    return grandezza == kQuantityConductivity ? -3 : -grandezza;
}

// The finiteness test also covers a missing-value marker that is itself NaN, which an equality
// test could never match.
bool NessunDato(float value, float mancante)
{
    return value == mancante || !std::isfinite(value);
}

// The half-width typed in a box: "" gives 2, else the leading number rounded half to even.
std::int16_t Semiampiezza(Prompts& ask, const std::string& prompt, const std::string& title)
{
    const std::string answer = ask.InputBox(prompt, title, "2");
    // An answer of blanks alone counts as empty too. As for rounding, 2.5 gives 2 and 3.5 gives 4.
    if (TrimSpaces(answer).empty())
    {
        return 2;
    }
    return ToInt16(LeadingNumber(answer));
}

// Gives the column midway between the two electrodes chosen for the array type, rounded down: M =
// 4 and N = 7 give column 5. An unlisted type returns the previous column, so such a measurement
// falls in the column computed for the one before it.
int ColonnaSmooth(const DatiQuadripolo& q, int previous)
{
    switch (q.TipoArray)
    {
    case kArrayPolePole:
        return (q.A + q.M) / 2;
    case kArrayDipoleDipole:
        return (q.B + q.M) / 2;
    case kArrayPoleDipole:
        return (q.B + q.N) / 2;
    case kArrayWenner:
    case kArrayWennerSchlumberger:
    case kArrayNestedDipoles:
        return (q.M + q.N) / 2;
    default:
        return previous;
    }
}

} // namespace

// Scans from the top and returns the first match. The fallback row is not a match, so a caller
// must be ready for a depth that belongs to no level.
int RigaLivello(const DataSet& ds, float z, int last)
{
    for (int j = 1; j < last; ++j)
    {
        const auto d =
            static_cast<float>(std::fabs(static_cast<double>(ds.ProfonditaLivelli(j, 1)) - z));
        if (d < 0.001f)
        {
            return j;
        }
    }
    return last;
}

// The ends are inverted on purpose, so that the first ordinary logarithm placed sets both of them.
void AzzeraLimiti(DataSet& ds)
{
    ds.LimitiScala(kQuantityResistivity) = {-10.0f, 10.0f};
    ds.LimitiScala(kQuantityNormalisedIP) = {-10.0f, 10.0f};
    ds.LimitiScala(kQuantityChargeability) = {-10.0f, 10.0f};
}

// Overwrites whatever the cell held, so the last measurement placed in a cell wins. The limits
// keep the widening made by the ones it replaced.
void PosaMisura(DataSet& ds, PuntoPseudo& cella, std::int32_t i, std::int16_t j, bool base10)
{
    const PuntoPseudo& punto = ds.PuntiPseudo.At(i);
    const DatiQuadripolo& q = ds.Quadripoli.At(i);
    const DatiMisura& m = ds.Misure.At(i);
    // The reset comes first so that Rho is back at its default when the measurement's own is not
    // above 0, and nothing of an earlier occupant survives.
    cella = PuntoPseudo{};
    cella.X = punto.X;
    cella.Z = punto.Z;
    cella.IndiceLivello = j;
    if (m.Rho > 0.0f)
    {
        cella.Rho = m.Rho;
        const auto log = static_cast<float>(LogScala(m.Rho, base10).value_or(0.0));
        UpperLower& limiti = ds.LimitiScala(kQuantityResistivity);
        limiti.Upper = std::max(limiti.Upper, log);
        limiti.Lower = std::min(limiti.Lower, log);
    }
    cella.V = m.V;
    cella.I = m.I;
    cella.Q = m.Q;
    cella.Caricabilita = m.M;
    cella.Livello = m.DipoloA;
    cella.a = m.Livello;
    cella.ElettrodoA = q.A;
    cella.ElettrodoB = q.B;
    cella.ElettrodoM = q.M;
    cella.ElettrodoN = q.N;
    cella.K = q.K;
    cella.TipoArray = q.TipoArray;
}

// The centre weighs 1, a direct neighbour 0.5, a diagonal one about 0.41, and an offset of 3 and 4
// gives 1/6. The squares are formed in double, so large offsets cannot overflow an int.
float PesoSmooth(int a, int b)
{
    return static_cast<float>(
        1.0 / (1.0 + std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b)));
}

bool SmoothGrid(DataSet& ds, std::int16_t nx, std::int16_t nz)
{
    if (nx < 0 || nz < 0)
    {
        return false;
    }
    const int p = PianoMostrato(ds.GrandezzaVisualizzata);
    Array3<float>& grid = ds.GrigliaSezione;
    // The counts are cut to the grid's real bounds, so the loops stay inside it even when
    // NumColonne or NumRighe is larger.
    const int colonne = std::min<int>(ds.NumColonne, static_cast<int>(grid.Upper(1)));
    const int righe = std::min<int>(ds.NumRighe, static_cast<int>(grid.Upper(2)));
    // A window wider than the grid reaches the same cells as one of the grid's size.
    const int hx = std::min<int>(nx, std::max(colonne, 0));
    const int hz = std::min<int>(nz, std::max(righe, 0));
    Array2<float> pesi(-hz, hz, -hx, hx);
    for (int a = -hz; a <= hz; ++a)
    {
        for (int b = -hx; b <= hx; ++b)
        {
            pesi(a, b) = PesoSmooth(a, b);
        }
    }
    const float mancante = ds.ValoreMancante;
    // The copy takes the same bounds as the grid, including the negative plane indices, so that p
    // is valid in both.
    ds.GrigliaSezioneCopia.Redim(grid.Lower(0), grid.Upper(0), grid.Lower(1), grid.Upper(1),
                                 grid.Lower(2), grid.Upper(2));
    for (int r = 1; r <= righe; ++r)
    {
        for (int c = 1; c <= colonne; ++c)
        {
            float somma = 0.0f;
            float pesoTotale = 0.0f;
            // The window is clipped at the edges: in row 1 the offset a starts at 0, in row 2 at
            // -1 if hz allows it.
            for (int a = std::max(-hz, 1 - r); a <= std::min(hz, righe - r); ++a)
            {
                for (int b = std::max(-hx, 1 - c); b <= std::min(hx, colonne - c); ++b)
                {
                    const float v = grid(p, c + b, r + a);
                    // Zeros are left out along with missing values, so cells without a value do
                    // not pull the mean down.
                    if (v != 0.0f && !NessunDato(v, mancante))
                    {
                        somma += pesi(a, b) * v;
                        pesoTotale += pesi(a, b);
                    }
                }
            }
            // Dividing by the weights actually used keeps the mean unbiased near edges and gaps.
            // With nx = 1 and nz = 0, a 10 beside a single 20 becomes (10 + 0.5 * 20) / 1.5 =
            // 13.3. An empty window gives 0 rather than 0/0.
            ds.GrigliaSezioneCopia(p, c, r) = pesoTotale != 0.0f ? somma / pesoTotale : 0.0f;
        }
    }
    for (int r = 1; r <= righe; ++r)
    {
        for (int c = 1; c <= colonne; ++c)
        {
            // Written back only after the whole plane is computed. A cell holding 0 does receive
            // its neighbours' mean, while a missing one keeps its marker.
            if (!NessunDato(grid(p, c, r), mancante))
            {
                grid(p, c, r) = ds.GrigliaSezioneCopia(p, c, r);
            }
        }
    }
    return true;
}

// The window reaches one level up and down and two columns to each side. A cell without a positive
// Rho still receives the mean of its neighbours in the copy; SmoothPS does not write that back,
// because no measurement is recorded for the cell.
void Smooth2PS(GriglieLavoro& lavoro, std::int16_t livelli, std::int16_t colonne)
{
    const Array2<PuntoPseudo>& grid = lavoro.GrigliaPseudo;
    Array2<PuntoPseudo>& copia = lavoro.GrigliaPseudoCopia;
    for (int i = 1; i <= livelli; ++i)
    {
        for (int j = 1; j <= colonne; ++j)
        {
            float somma = 0.0f;
            float pesoTotale = 0.0f;
            for (int u = std::max(-1, 1 - i); u <= std::min(1, livelli - i); ++u)
            {
                for (int v = std::max(-2, 1 - j); v <= std::min(2, colonne - j); ++v)
                {
                    const float rho = grid.At(i + u, j + v).Rho;
                    if (rho > 0.0f)
                    {
                        const float w = PesoSmooth(u, v);
                        somma += w * rho;
                        pesoTotale += w;
                    }
                }
            }
            copia.At(i, j).Rho = pesoTotale != 0.0f ? somma / pesoTotale : 0.0f;
        }
    }
}

void SmoothI(PseudoToolWindow& window)
{
    try
    {
        const TabellaMessaggi& testi = window.Messaggi();
        // Both answers are read before the grid is touched, so one that cannot be converted ends
        // the command with nothing changed or redrawn.
        const std::int16_t nx = Semiampiezza(window.Ask(), testi.At(29), testi.At(30));
        const std::int16_t nz = Semiampiezza(window.Ask(), testi.At(31), testi.At(32));
        // The result is not examined: a negative half-width leaves the grid alone and the section
        // is still redrawn below.
        SmoothGrid(window.Data(), nx, nz);
    }
    catch (const RuntimeError&)
    {
        return;
    }
    window.DisegnaSezione();
}

void SmoothPS(PseudoToolWindow& window)
{
    DataSet& ds = window.Data();
    if (!ds.DatiPseudoPronti || !ds.PseudoInterattivaVisibile)
    {
        return;
    }
    // The smoothing rewrites the measurements themselves: asked first, as the other edits of
    // the data are.
    if (window.Ask().MessageBox(kSmoothPSQuestion, kSmoothPSTitle, MessageButtons::YesNo) !=
        MessageResult::Yes)
    {
        return;
    }
    try
    {
        GriglieLavoro& lavoro = window.Lavoro();
        // Rows must cover every level; the work grids and fonte share these bounds, so one
        // Contains test serves for all three.
        const int righe = std::max<int>({ds.TipoAcquisizione, ds.NumLivelli, 0});
        const int ultimaColonna = std::max<int>(ds.NumElettrodi, 0);
        lavoro.GrigliaPseudo.Redim(0, righe, 0, ultimaColonna);
        lavoro.GrigliaPseudoCopia.Redim(0, righe, 0, ultimaColonna);
        // The measurement placed in each cell, 0 for none: the write-back goes there.
        Array2<std::int32_t> fonte(0, righe, 0, ultimaColonna);
        AzzeraLimiti(ds);
        const bool base10 = window.InterruttoreLog();
        int colonna = 0;
        for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
        {
            const int j = RigaLivello(ds, ds.PuntiPseudo.At(i).Z, ds.ProfonditaLivelli.Upper(0));
            colonna = ColonnaSmooth(ds.Quadripoli.At(i), colonna);
            // Measurements whose level or column lies outside the work grid are skipped. This also
            // drops depths that matched no level whenever the fallback row is beyond it.
            if (!fonte.Contains({j, colonna}))
            {
                continue;
            }
            PuntoPseudo& cella = lavoro.GrigliaPseudo(j, colonna);
            PosaMisura(ds, cella, i, static_cast<std::int16_t>(j), base10);
            // A later measurement replaces an earlier one here as it does in the cell. If its Rho
            // is not above 0, the entry becomes 0 and neither of the two is rewritten.
            fonte(j, colonna) = cella.Rho > 0.0f ? i : 0;
        }
        const auto livelli = static_cast<std::int16_t>(std::min<int>(ds.NumLivelli, righe));
        // The midpoint of two different electrodes, rounded down, lies below the last one, so the
        // last electrode's column is left out.
        const auto colonne = static_cast<std::int16_t>(std::max<int>(ds.NumElettrodi - 1, 0));
        Smooth2PS(lavoro, livelli, colonne);
        for (int r = 1; r <= livelli; ++r)
        {
            for (int c = 1; c <= colonne; ++c)
            {
                const std::int32_t k = fonte(r, c);
                if (k == 0)
                {
                    continue;
                }
                PuntoPseudo& cella = lavoro.GrigliaPseudo(r, c);
                const float rho = lavoro.GrigliaPseudoCopia(r, c).Rho;
                // V is recomputed so that it agrees with the new Rho: Rho = 50, I = 0.2 and K =
                // 100 give 0.1. This happens before the first assignment, so a fault here leaves
                // this measurement's Rho and V as they were.
                const float v = ToSingle(Divide(static_cast<double>(rho) * cella.I, cella.K));
                DatiMisura& m = ds.Misure.At(k);
                m.Rho = rho;
                m.V = v;
                m.Numero = k;
                // Point, measurement and quadrupole share index k, so all copies of Rho and V are
                // updated together and the drawing agrees with the data.
                PuntoPseudo& punto = ds.PuntiPseudo.At(k);
                punto.Rho = rho;
                punto.V = v;
                cella.Rho = rho;
                cella.V = v;
                ds.Quadripoli.At(k).Numero = k;
            }
        }
        ds.AStBarPanel(2) = "QP. " + TrimmedText(ds.NumMisure);
    }
    catch (const RuntimeError&)
    {
        return;
    }
    DisegnaPseudoIAZoom(window.Interactive());
}

} // namespace resivo
