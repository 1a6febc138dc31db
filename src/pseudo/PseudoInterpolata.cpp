/*
 * Fills the gaps of a measured pseudosection and replaces the data set's measurements with the
 * completed grid. The user gives the levels and two check values; measurements are then placed in
 * a grid of levels by columns, the levels get statistics, empty cells get a quadrupole and
 * interpolated values, and the cells that pass the electrode checks become the new measurements.
 * The stages share the work grid GrigliaPseudo, where Escluso 1 marks a cell to interpolate, and
 * the level table TabellaLivelli. Their order matters: the statistics must see measured cells
 * alone, and the interpolation needs both the statistics and the quadrupoles.
 */
#include "pseudo/PseudoInterpolata.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/Statistics.h"
#include "dataset/ArrayGeometry.h"
#include "dataset/ArrayTypes.h"
#include "dataset/DataEdits.h"
#include "pseudo/PuntiPseudo.h"
#include "pseudo/Smoothing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace resivo
{

namespace
{

// The array types that have a column rule in ColonnaCella and a margin rule in Margine. The
// command ends for any other type, so the fallback to a previous value in those two functions is
// not reached from here.
bool HaRegole(std::int16_t t)
{
    return t == kArrayPolePole || t == kArrayDipoleDipole || t == kArrayPoleDipole ||
           t == kArrayWenner || t == kArrayWennerSchlumberger || t == kArrayNestedDipoles;
}

// |round(Val(answer))| as a 16-bit integer; a number beyond it raises the overflow error.
std::int16_t Assoluto(const std::string& answer)
{
    const std::int16_t v = ToInt16(LeadingNumber(answer));
    // -32768 is the one 16-bit value whose magnitude, 32768, does not fit in 16 bits, so it is
    // refused before abs is narrowed back.
    if (v == std::numeric_limits<std::int16_t>::min())
    {
        Raise(ErrorKind::Overflow, "number beyond 16 bits");
    }
    return static_cast<std::int16_t>(std::abs(v));
}

// The two answers that NuovoInsieme hands to VerificaRoll for each cell. Both come from Assoluto,
// so they are not negative.
struct Risposte
{
    std::int16_t Roll = 0;
    std::int16_t Base = 0;
};

// The levels of the grid: rows 1..L of ProfonditaLivelli, kept, or defined anew (modo 1).
// None when the user ended the command.
std::optional<int> ScegliLivelli(PseudoToolWindow& window, std::int16_t modo)
{
    DataSet& ds = window.Data();
    const TabellaMessaggi& testi = window.Messaggi();
    const std::int16_t t = ds.TipoArrayRichiesto();
    // An empty answer keeps the present NumLivelli and goes on; it does not end the command,
    // unlike an empty answer to the two list questions further down.
    const auto chiediNumero = [&]()
    {
        const std::string answer =
            window.Ask().InputBox(testi.At(27), testi.At(28), SignedText(ds.NumLivelli));
        if (!answer.empty())
        {
            ds.NumLivelli = Assoluto(answer);
        }
    };
    // The existing rows of ProfonditaLivelli are kept and just their count is asked. The count may
    // exceed the rows present; the caller then extends the table.
    if (modo != 1)
    {
        chiediNumero();
        return ds.NumLivelli;
    }
    // These two types have one level per aperture: level j has aperture j and order 1. The largest
    // aperture accepted is NumElettrodi - 1, the widest spacing between two electrodes. A count of
    // 0 passes here and is stopped by the caller.
    if (t == kArrayPolePole || t == kArrayWenner)
    {
        chiediNumero();
        if (ds.NumLivelli < 0 || ds.NumLivelli > ds.NumElettrodi - 1)
        {
            return std::nullopt;
        }
        // Column 1 of a row is the depth, column 2 the aperture and column 3 the order;
        // StatisticheLivelli reads them back by these positions.
        ds.ProfonditaLivelli.Redim(0, ds.NumLivelli, 0, 4);
        for (std::int16_t j = 1; j <= ds.NumLivelli; ++j)
        {
            ds.ProfonditaLivelli(j, 1) =
                ProfonditaPseudo(t, j, 1.0f, ds.PassoMedio, window.Fattori());
            ds.ProfonditaLivelli(j, 2) = j;
            ds.ProfonditaLivelli(j, 3) = 1;
        }
        return ds.NumLivelli;
    }
    if (!HaRegole(t))
    {
        return 0;
    }
    const std::string aperture =
        window.Ask().InputBox("Write list of a values", "Quadrupole aperture a", ds.ListaDipoliA);
    if (aperture.empty())
    {
        return std::nullopt;
    }
    // The list is stored with one space at each end, the same form that ValoriLista builds for
    // itself before it splits.
    ds.ListaDipoliA = " " + std::string(TrimSpaces(aperture)) + " ";
    const std::vector<double> a = ValoriLista(aperture);
    ds.AperturePseudo.Redim(0, static_cast<std::int32_t>(a.size()));
    // Element 0 holds the number of values and the values start at 1; OrdiniPseudo below follows
    // the same layout. Apertures become whole numbers, while orders stay single precision and may
    // have a fraction.
    ds.AperturePseudo(0) = ToInt16(static_cast<double>(a.size()));
    for (std::size_t k = 0; k < a.size(); ++k)
    {
        ds.AperturePseudo(static_cast<std::int32_t>(k + 1)) = ToInt16(a[k]);
    }
    const std::string ordini =
        window.Ask().InputBox("Write list of n values", "Quadrupole order n", ds.ListaLivelliN);
    if (ordini.empty())
    {
        return std::nullopt;
    }
    ds.ListaLivelliN = " " + std::string(TrimSpaces(ordini)) + " ";
    const std::vector<double> n = ValoriLista(ordini);
    ds.OrdiniPseudo.Redim(0, static_cast<std::int32_t>(n.size()));
    ds.OrdiniPseudo(0) = static_cast<float>(n.size());
    for (std::size_t k = 0; k < n.size(); ++k)
    {
        ds.OrdiniPseudo(static_cast<std::int32_t>(k + 1)) = ToSingle(n[k]);
    }
    // Each aperture is paired with each order, so 2 apertures and 3 orders give 6 levels.
    // NumLivelli is not set on this path: the caller does it from the returned count.
    const auto livelli = static_cast<std::int32_t>(a.size() * n.size());
    ds.ProfonditaLivelli.Redim(0, livelli, 0, 4);
    std::int32_t k = 0;
    for (std::size_t i = 1; i <= a.size(); ++i)
    {
        for (std::size_t m = 1; m <= n.size(); ++m)
        {
            ++k;
            const std::int16_t ap = ds.AperturePseudo(static_cast<std::int32_t>(i));
            const float ord = ds.OrdiniPseudo(static_cast<std::int32_t>(m));
            ds.ProfonditaLivelli(k, 1) =
                ProfonditaPseudo(t, ap, ord, ds.PassoMedio, window.Fattori());
            ds.ProfonditaLivelli(k, 2) = ap;
            ds.ProfonditaLivelli(k, 3) = ord;
        }
    }
    // Bubble sort by increasing depth, needed because the pairs are generated aperture by
    // aperture. The three columns move together so that a depth keeps its own aperture and order,
    // and the strict comparison leaves levels of equal depth in their original order. Depths 3, 1,
    // 2 become 1, 2, 3 in the first pass.
    for (std::int32_t i = 1; i <= livelli - 1; ++i)
    {
        for (std::int32_t m = 1; m <= livelli - i; ++m)
        {
            if (ds.ProfonditaLivelli(m + 1, 1) < ds.ProfonditaLivelli(m, 1))
            {
                for (int e = 1; e <= 3; ++e)
                {
                    std::swap(ds.ProfonditaLivelli(m, e), ds.ProfonditaLivelli(m + 1, e));
                }
            }
        }
    }
    return livelli;
}

// Currents of the measurements whose only current electrode is e: count, list, median, mean.
void CorrentiPerElettrodo(DataSet& ds, GriglieLavoro& lavoro)
{
    const int ultimo = std::max<int>(ds.NumElettrodi, 0);
    std::vector<std::vector<float>> liste(static_cast<std::size_t>(ultimo) + 1);
    const std::int16_t t = ds.TipoArrayRichiesto();
    if (t == kArrayPolePole || t == kArrayPoleDipole)
    {
        for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
        {
            const DatiQuadripolo& q = ds.Quadripoli.At(i);
            const float corrente = ds.Misure.At(i).I;
            // -1 means that the measurement has no single current electrode or a zero current, and
            // it is then left out. With B = 0 the electrode is A, and the other way round.
            int e = -1;
            if (q.B == 0 && corrente != 0.0f)
            {
                e = q.A;
            }
            else if (q.A == 0 && corrente != 0.0f)
            {
                e = q.B;
            }
            if (e >= 0 && e <= ultimo)
            {
                liste[static_cast<std::size_t>(e)].push_back(std::fabs(corrente));
            }
        }
    }
    std::size_t piu = 0;
    for (const auto& l : liste)
    {
        piu = std::max(piu, l.size());
    }
    // Column e belongs to electrode e. Row -2 holds the mean, row -1 the median, row 0 the count
    // and rows 1 onwards the currents themselves, with as many rows as the longest list needs.
    lavoro.CorrentiElettrodi.Redim(-2, static_cast<std::int32_t>(piu), 0, ultimo);
    for (int e = 0; e <= ultimo; ++e)
    {
        const auto& l = liste[static_cast<std::size_t>(e)];
        // The column of an electrode without currents is left as Redim made it; InterpolaCelle
        // tests both count and median before it uses a column.
        if (l.empty())
        {
            continue;
        }
        const auto count = static_cast<std::int32_t>(l.size());
        Array1<float> valori(0, count);
        float somma = 0.0f;
        for (std::int32_t m = 1; m <= count; ++m)
        {
            valori(m) = l[static_cast<std::size_t>(m - 1)];
            lavoro.CorrentiElettrodi(m, e) = valori(m);
            somma += valori(m);
        }
        lavoro.CorrentiElettrodi(0, e) = static_cast<float>(count);
        lavoro.CorrentiElettrodi(-1, e) = Mediana(valori, 1, count, 2);
        lavoro.CorrentiElettrodi(-2, e) = somma / static_cast<float>(count);
    }
}

// The cell's column is the whole part of the midpoint between the inner electrodes. An unused
// electrode is 0, so adding A and B works whichever of them carries the current: pole-pole with A
// = 3, B = 0, M = 7, N = 0 gives 10 / 2 = 5. Dipole-dipole with B = 5 and M = 8 gives 6.
// QuadripoloVuoto does the reverse, so the two must change together.
int ColonnaCella(std::int16_t t, const DatiQuadripolo& q, int previous)
{
    switch (t)
    {
    case kArrayPolePole:
        return (q.A + q.B + q.M + q.N) / 2;
    case kArrayDipoleDipole:
        return (q.B + q.M) / 2;
    case kArrayPoleDipole:
        return (q.A + q.B + q.N) / 2;
    case kArrayWenner:
    case kArrayWennerSchlumberger:
    case kArrayNestedDipoles:
        return (q.M + q.N) / 2;
    default:
        return previous;
    }
}

// Places every measurement of the pseudosection in its cell (the later of two wins) and
// notes which measurement holds each cell.
void PosizionaMisure(PseudoToolWindow& window, int livelli, Array2<std::int32_t>& fonte)
{
    DataSet& ds = window.Data();
    GriglieLavoro& lavoro = window.Lavoro();
    const std::int16_t t = ds.TipoArrayRichiesto();
    const bool base10 = window.InterruttoreLog();
    AzzeraLimiti(ds);
    int c = 0;
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        const DatiQuadripolo& q = ds.Quadripoli.At(i);
        // The row comes from the point's depth, the column from its electrodes. The grid and fonte
        // have the same bounds, so the one test below covers both.
        const int j = RigaLivello(ds, ds.PuntiPseudo.At(i).Z, livelli);
        c = ColonnaCella(t, q, c);
        // A measurement whose column lies outside the electrodes has no cell.
        if (!fonte.Contains({j, c}))
        {
            continue;
        }
        PosaMisura(ds, lavoro.GrigliaPseudo(j, c), i, static_cast<std::int16_t>(j), base10);
        // The measurement's index is kept so that NuovoInsieme can carry the user's exclusion over
        // to the new datum.
        fonte(j, c) = i;
    }
}

// The statistics' value of an empty slice.
constexpr float kVuoto = -999.0f;

// Mean of a list, summed in single precision. An empty list gives kVuoto, so that a level without
// data is told apart from one whose mean is 0.
float MediaSingola(const std::vector<float>& v)
{
    if (v.empty())
    {
        return kVuoto;
    }
    float somma = 0.0f;
    for (const float x : v)
    {
        somma += x;
    }
    return somma / static_cast<float>(v.size());
}

// The statistics of every level; false when no level holds a measured resistivity.
bool StatisticheLivelli(DataSet& ds, GriglieLavoro& lavoro, int livelli)
{
    const std::int16_t t = ds.TipoArrayRichiesto();
    Array1<DatiLivello>& tab = lavoro.TabellaLivelli;
    tab.Redim(0, livelli);
    bool qualcuno = false;
    for (int j = 1; j <= livelli; ++j)
    {
        DatiLivello& l = tab(j);
        l.Apertura = ToInt16(ds.ProfonditaLivelli(j, 2));
        l.Ordine = ds.ProfonditaLivelli(j, 3);
        l.K =
            KGeomLivello(ds.ProfonditaLivelli(j, 2), ds.ProfonditaLivelli(j, 3), t, ds.PassoMedio);
        l.Profondita = ds.ProfonditaLivelli(j, 1);
        std::vector<float> rho;
        std::vector<float> v;
        std::vector<float> correnti;
        // The loop runs over the electrodes, one column more than NumColonnePseudo. A measured
        // cell in that last column counts for the mean current but not for resistivity, voltage or
        // the number of points.
        for (int c = 1; c <= ds.NumElettrodi; ++c)
        {
            const PuntoPseudo& cella = lavoro.GrigliaPseudo(j, c);
            // Written as a negation so that a NaN is skipped together with zero and negative
            // resistivities. Cells that hold no measurement have 0 and drop out here too.
            if (!(cella.Rho > 0.0f))
            {
                continue;
            }
            correnti.push_back(cella.I);
            if (c <= ds.NumColonnePseudo)
            {
                rho.push_back(cella.Rho);
                v.push_back(cella.V);
            }
        }
        const auto n = static_cast<std::int32_t>(rho.size());
        // At least one element is allocated, so the array keeps a valid element 1 when the level
        // is empty; the statistics get n = 0 in that case.
        Array1<float> valori(0, std::max(n, 1));
        for (std::int32_t k = 1; k <= n; ++k)
        {
            valori(k) = rho[static_cast<std::size_t>(k - 1)];
        }
        const auto last = static_cast<std::int16_t>(n);
        l.NumPunti = last;
        l.RhoMedia = Media(valori, 1, last);
        l.RhoMediana = Mediana(valori, 1, n, 2);
        l.RhoDevStd = DeviazioneStandard(valori, 1, last);
        l.RhoMin = Minimo(valori, 1, last);
        l.RhoMax = Massimo(valori, 1, last);
        l.VMedia = MediaSingola(v);
        l.IMedia = MediaSingola(correnti);
        qualcuno = qualcuno || n > 0;
    }
    // An inner level without points takes its means, median and deviation from the nearest levels
    // with points on both sides, weighted by row number. With medians 100 at level 1 and 160 at
    // level 4, level 2 gets 100 + 60 * 1/3 = 120 and level 3 gets 140. NumPunti stays 0, so a
    // filled level does not serve as a support for the next one. The first and last levels have a
    // neighbour on one side only and stay empty.
    for (int j = 2; j <= livelli - 1; ++j)
    {
        if (tab(j).NumPunti != 0)
        {
            continue;
        }
        int jl = j - 1;
        while (jl > 1 && tab(jl).NumPunti == 0)
        {
            --jl;
        }
        int jh = j + 1;
        while (jh < livelli && tab(jh).NumPunti == 0)
        {
            ++jh;
        }
        // The searches stop at the first and last row even if these are empty, so both ends must
        // be tested before they are used.
        if (tab(jl).NumPunti > 0 && tab(jh).NumPunti > 0)
        {
            const float f = static_cast<float>(j - jl) / static_cast<float>(jh - jl);
            const auto mezzo = [&](float DatiLivello::*campo)
            { tab(j).*campo = tab(jl).*campo + (tab(jh).*campo - tab(jl).*campo) * f; };
            mezzo(&DatiLivello::RhoMedia);
            mezzo(&DatiLivello::RhoMediana);
            mezzo(&DatiLivello::VMedia);
            mezzo(&DatiLivello::IMedia);
            mezzo(&DatiLivello::RhoDevStd);
        }
    }
    return qualcuno;
}

// Columns left out at each end of a level because the quadrupole's spread would not fit there. For
// aperture 3, pole-pole gives 1, dipole-dipole 4, and Wenner 4, since 4.5 rounds to the even
// number. The order n plays no part; the test against the first and last electrode comes later, in
// NuovoInsieme.
int Margine(std::int16_t t, std::int16_t a, int previous)
{
    switch (t)
    {
    case kArrayPolePole:
        return static_cast<int>(Int(a * 0.5));
    case kArrayDipoleDipole:
        return a + 1;
    case kArrayPoleDipole:
    case kArrayWennerSchlumberger:
    case kArrayNestedDipoles:
        return a;
    case kArrayWenner:
        return static_cast<int>(RoundHalfEven(a * 1.5));
    default:
        return previous;
    }
}

// Gives the empty cell (j, c) the quadrupole of type t at its column and level, and its place.
void QuadripoloVuoto(const DataSet& ds, PuntoPseudo& cella, std::int16_t t, int c,
                     const DatiLivello& livello, bool primoSenzaA)
{
    // The quadrupole is built around column c so that ColonnaCella would return c again. Wenner
    // with a = 2 and c = 6: h = 1, M = 5, A = 3, N = 7, B = 9, and (5 + 7) / 2 = 6. For odd
    // apertures h is rounded down, which the whole division in ColonnaCella makes up for: a = 3
    // gives M = 5, N = 8 and again 6.
    const int a = livello.Apertura;
    const float an = static_cast<float>(a) * livello.Ordine;
    const int h = a / 2;
    int A = 0;
    int B = 0;
    int M = 0;
    int N = 0;
    int somma = 0;
    const auto arrotonda = [](double x) { return static_cast<int>(RoundHalfEven(x)); };
    switch (t)
    {
    case kArrayPolePole:
        if (primoSenzaA)
        {
            B = c - h;
            M = B + a;
            somma = M + B;
        }
        else
        {
            A = c - h;
            M = A + a;
            somma = M + A;
        }
        break;
    case kArrayDipoleDipole:
        // Half the gap a * n is taken off the column to find B, and the gap is then added to reach
        // M. With a = 1, n = 3 and c = 6: B = 5, A = 4, M = 8, N = 9.
        B = c - arrotonda(an) / 2;
        A = B - a;
        M = arrotonda(static_cast<double>(an) + B);
        N = M + a;
        somma = M + B;
        break;
    case kArrayPoleDipole:
    {
        // The distance from the current electrode to N is a * n + a, and half of it lies before
        // the column. The result is held at 0 or above, and it goes to B or A according to the
        // side the section's first point uses.
        const int corrente = std::max(c - arrotonda(static_cast<double>(an) + a) / 2, 0);
        (primoSenzaA ? B : A) = corrente;
        M = arrotonda(static_cast<double>(an) + corrente);
        N = M + a;
        somma = N + corrente;
        break;
    }
    case kArrayWenner:
        M = c - h;
        A = M - a;
        N = M + a;
        B = N + a;
        somma = N + M;
        break;
    case kArrayWennerSchlumberger:
        M = c - h;
        A = arrotonda(M - static_cast<double>(an));
        N = M + a;
        B = arrotonda(static_cast<double>(an) + N);
        somma = N + M;
        break;
    default:
        break;
    }
    cella.ElettrodoA = ToInt16(A);
    cella.ElettrodoB = ToInt16(B);
    cella.ElettrodoM = ToInt16(M);
    cella.ElettrodoN = ToInt16(N);
    if (t != kArrayNestedDipoles && HaRegole(t))
    {
        // Half of somma is the midpoint in electrode numbers, and electrode 1 lies at X = 0. A sum
        // of 12 gives (6 - 1) = 5 mean spacings; a sum of 13 gives 5.5, so the half step lost in
        // the column number is kept in X.
        cella.X = ToSingle((somma / 2.0 - 1.0) * ds.PassoMedio);
        cella.Z = livello.Profondita;
    }
    cella.TipoArray = t;
    cella.Livello = livello.Apertura;
    cella.a = livello.Ordine;
    cella.K = KGeom(cella.ElettrodoA, cella.ElettrodoB, cella.ElettrodoM, cella.ElettrodoN, t,
                    ds.PassoMedio, ds.Elettrodi);
}

// Gives a quadrupole to the empty cells between the margins of each level and marks them with
// Escluso = 1, which is what InterpolaCelle looks for. The section's first point decides for the
// whole grid whether the current electrode of the pole arrays goes into A or B.
void QuadripoliCelleVuote(DataSet& ds, GriglieLavoro& lavoro, int livelli)
{
    const std::int16_t t = ds.TipoArrayRichiesto();
    const bool primoSenzaA = ds.PuntiPseudo.At(ds.PrimoPuntoPseudo).ElettrodoA == 0;
    int s = 0;
    for (int j = 1; j <= livelli; ++j)
    {
        const DatiLivello& livello = lavoro.TabellaLivelli(j);
        s = Margine(t, livello.Apertura, s);
        // A level without statistics (first or last, with no data) gets no quadrupoles.
        if (livello.NumPunti == 0 && livello.RhoMediana == kVuoto)
        {
            continue;
        }
        // Column 0 is not part of the section, so a margin of 0 (pole-pole with aperture 1) still
        // starts at 1. Wenner with aperture 3 and 47 columns covers columns 4 to 43.
        for (int c = std::max(s, 1); c <= ds.NumColonnePseudo - s; ++c)
        {
            PuntoPseudo& cella = lavoro.GrigliaPseudo(j, c);
            // A nonzero X marks a cell as already occupied; its measured values and electrodes
            // must not be overwritten.
            if (cella.X != 0.0f)
            {
                continue;
            }
            QuadripoloVuoto(ds, cella, t, c, livello, primoSenzaA);
            cella.IndiceLivello = static_cast<std::int16_t>(j);
            cella.Escluso = 1;
        }
    }
}

// Works in two passes. The first reads GrigliaPseudo and writes to the copy, the second moves the
// results back. Writing straight into the grid would let cells interpolated earlier influence
// later ones and make the result depend on the scan direction.
void InterpolaCelle(PseudoToolWindow& window, int livelli)
{
    DataSet& ds = window.Data();
    GriglieLavoro& lavoro = window.Lavoro();
    const std::int16_t t = ds.TipoArrayRichiesto();
    const auto L = static_cast<std::int16_t>(livelli);
    const std::int16_t colonne = ds.NumColonnePseudo;
    UniformRandom& random = window.Random();
    const Array2<float>& correnti = lavoro.CorrentiElettrodi;
    // True when electrode e has a usable median current. Electrode 0 means unused and is refused,
    // and Contains guards against a number beyond the table's columns.
    const auto nota = [&correnti](int e) {
        return e > 0 && correnti.Contains({-1, e}) && correnti(-1, e) > 0.0f &&
               correnti(0, e) > 0.0f;
    };
    lavoro.GrigliaPseudoCopia = lavoro.GrigliaPseudo;
    for (std::int16_t j = 1; j <= L; ++j)
    {
        for (std::int16_t c = 1; c <= colonne; ++c)
        {
            if (lavoro.GrigliaPseudo(j, c).Escluso != 1)
            {
                continue;
            }
            const PuntoPseudo& cella = lavoro.GrigliaPseudo(j, c);
            PuntoPseudo& copia = lavoro.GrigliaPseudoCopia(j, c);
            const Array2<PuntoPseudo>& g = lavoro.GrigliaPseudo;
            copia.Rho = InterpolaCellaIDW(g, j, c, L, colonne, lavoro.TabellaLivelli, random);
            // With resistivity on display the chargeability is not interpolated; the copy then
            // still has the cell's own value, and the second pass writes that back unchanged.
            if (ds.GrandezzaVisualizzata != kQuantityResistivity)
            {
                copia.Caricabilita =
                    InterpolaCellaIDW3(g, j, c, L, colonne, lavoro.TabellaLivelli, random);
            }
            // CorrentiPerElettrodo collects currents for these two types alone. For the others, or
            // for an electrode without measured currents, the current is interpolated from the
            // grid.
            const bool polo = t == kArrayPolePole || t == kArrayPoleDipole;
            if (polo && (nota(cella.ElettrodoA) || nota(cella.ElettrodoB)))
            {
                const int e = cella.ElettrodoA > 0 ? cella.ElettrodoA : cella.ElettrodoB;
                // The electrode's median current, lowered by up to 1 %.
                const double u = random.NextFraction();
                // With a median of 200 and u = 0.5 the factor is 1 - 0.005, which gives 199.
                copia.I = ToSingle(correnti(-1, e) * (1.0 + (u - 1.0) * 0.01));
            }
            else
            {
                copia.I = InterpolaCellaIDW2(g, j, c, L, colonne, lavoro.TabellaLivelli, random);
            }
            copia.Escluso = 1;
        }
    }
    for (std::int16_t j = 1; j <= L; ++j)
    {
        for (std::int16_t c = 1; c <= colonne; ++c)
        {
            PuntoPseudo& cella = lavoro.GrigliaPseudo(j, c);
            if (cella.Escluso != 1)
            {
                continue;
            }
            const PuntoPseudo& copia = lavoro.GrigliaPseudoCopia(j, c);
            cella.Rho = copia.Rho;
            cella.I = copia.I;
            cella.Caricabilita = copia.Caricabilita;
            // The voltage is derived from the new resistivity and current rather than
            // interpolated, so the three values agree through K: Rho 50, I 200 and K 100 give V
            // 100.
            cella.V = ToSingle(Divide(static_cast<double>(cella.Rho) * cella.I, cella.K));
        }
    }
}

// A quadrupole with its measurement, held outside the data set until the complete new set is
// ready.
struct NuovoDato
{
    DatiQuadripolo Quadripolo;
    DatiMisura Misura;
};

// Collects the new data level by level and, within a level, by increasing column. It reads the
// exclusion flags from the old measurements through fonte, so it must run before the data set is
// resized.
std::vector<NuovoDato> NuovoInsieme(const DataSet& ds, const GriglieLavoro& lavoro, int livelli,
                                    const Array2<std::int32_t>& fonte, const Risposte& risposte)
{
    std::vector<NuovoDato> nuovi;
    const std::int16_t t = ds.TipoArrayRichiesto();
    for (int j = 1; j <= livelli; ++j)
    {
        const DatiLivello& livello = lavoro.TabellaLivelli(j);
        for (int c = 1; c <= ds.NumColonnePseudo; ++c)
        {
            const PuntoPseudo& cella = lavoro.GrigliaPseudo(j, c);
            const std::int16_t A = cella.ElettrodoA;
            const std::int16_t B = cella.ElettrodoB;
            const std::int16_t M = cella.ElettrodoM;
            const std::int16_t N = cella.ElettrodoN;
            // Cells without a usable quadrupole, such as those left blank in the margins, go
            // through this same test as the others; both checks must accept the electrodes.
            if (!VerificaABMN(A, B, M, N, t, ds.PrimoElettrodo, ds.UltimoElettrodo) ||
                VerificaRoll(ds, A, B, M, N, risposte.Roll, risposte.Base) != 1)
            {
                continue;
            }
            NuovoDato d;
            // The number is the datum's place in the new list, counted from 1, and matches the
            // index at which the caller stores it.
            d.Misura.Numero = static_cast<std::int32_t>(nuovi.size() + 1);
            d.Misura.I = cella.I;
            d.Misura.M = cella.Caricabilita;
            d.Misura.Rho = cella.Rho;
            d.Misura.V = cella.V;
            d.Misura.Q = cella.Q + static_cast<float>(cella.Escluso);
            d.Misura.DipoloA = livello.Apertura;
            d.Misura.Livello = livello.Ordine;
            // A datum the user skipped stays skipped.
            if (const std::int32_t i = fonte(j, c); i > 0 && cella.Escluso == 0)
            {
                d.Misura.Escluso = ds.Misure.At(i).Escluso;
                d.Misura.OrdineEsclusione = ds.Misure.At(i).OrdineEsclusione;
            }
            d.Quadripolo.A = A;
            d.Quadripolo.B = B;
            d.Quadripolo.M = M;
            d.Quadripolo.N = N;
            d.Quadripolo.K = cella.K;
            d.Quadripolo.Numero = j;
            d.Quadripolo.TipoArray = cella.TipoArray;
            nuovi.push_back(d);
        }
    }
    return nuovi;
}

// Copies the work grid into GrigliaSezione with the indices turned round: the column comes before
// the row. The first index selects the value: -1 chargeability, 0 logarithm of resistivity, 1 X
// and 2 Z.
void GrigliaDelleCelle(DataSet& ds, const GriglieLavoro& lavoro, bool base10)
{
    const std::int16_t colonne = ds.NumColonnePseudo;
    const std::int16_t righe = ds.NumLivelli;
    ds.GrigliaSezione.Redim(-3, 2, 0, colonne, 0, righe);
    for (int j = 1; j <= righe; ++j)
    {
        for (int c = 1; c <= colonne; ++c)
        {
            const PuntoPseudo& cella = lavoro.GrigliaPseudo(j, c);
            ds.GrigliaSezione(-1, c, j) = cella.Caricabilita;
            // Where LogScala gives no value, 0 is stored, the same number that a resistivity of 1
            // gives.
            ds.GrigliaSezione(0, c, j) =
                static_cast<float>(LogScala(cella.Rho, base10).value_or(0.0));
            ds.GrigliaSezione(1, c, j) = cella.X;
            ds.GrigliaSezione(2, c, j) = cella.Z;
        }
    }
    ds.NumColonne = colonne;
    ds.NumRighe = righe;
}

} // namespace

// Splits the answer at single spaces and reads one number between each space and the next. "1 2 3"
// is padded to " 1 2 3 " and gives 1, 2, 3. Two spaces in a row enclose a gap that counts as one
// more value.
std::vector<double> ValoriLista(const std::string& answer)
{
    const std::string s = " " + std::string(TrimSpaces(answer)) + " ";
    std::vector<double> valori;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t p = s.find(' ', start);
        if (p == std::string::npos)
        {
            break;
        }
        const std::size_t q = s.find(' ', p + 1);
        // The closing space has no successor, so it ends the last number without starting another.
        if (q != std::string::npos)
        {
            valori.push_back(LeadingNumber(std::string_view(s).substr(p, q - p)));
        }
        start = p + 1;
        // This is met when the answer is blank: the padded text is two spaces and one value has
        // been read from them. The result therefore has at least one element.
        if (start + 1 == s.size())
        {
            break;
        }
    }
    return valori;
}

// Runs the whole command. Until the resize near the end the measurements themselves are not
// replaced, so an empty answer to a question or a level choice without rows leaves them as they
// were, though answers already stored in the data set remain.
void CreaPseudoSezioneInterpolata(PseudoToolWindow& window, std::int16_t modo)
{
    DataSet& ds = window.Data();
    GriglieLavoro& lavoro = window.Lavoro();
    const TabellaMessaggi& testi = window.Messaggi();
    if (ds.NumMisure < 1)
    {
        return;
    }
    try
    {
        lavoro.CorrentiElettrodi.Redim(-2, 0, 0, std::max<int>(ds.NumElettrodi, 0));
        if (!ds.DatiPseudoPronti && !CreaDatiPseudoSezione(ds, window.InterruttoreLog()))
        {
            return;
        }
        Risposte risposte;
        const std::string roll = window.Ask().InputBox(
            testi.At(25), testi.At(26), SignedText(AddInt16(ds.TipoAcquisizione, 1)));
        if (roll.empty())
        {
            return;
        }
        risposte.Roll = Assoluto(roll);
        const std::string base =
            window.Ask().InputBox(testi.At(42), testi.At(43), SignedText(ds.NumElettrodi));
        if (base.empty())
        {
            return;
        }
        risposte.Base = Assoluto(base);
        // The grid has one column fewer than there are electrodes, the number of intervals between
        // neighbours.
        ds.NumColonnePseudo = SubInt16(ds.NumElettrodi, 1);
        const std::optional<int> scelta = ScegliLivelli(window, modo);
        const std::int16_t t = ds.TipoArrayRichiesto();
        if (!scelta || *scelta < 1 || !HaRegole(t) || ds.UltimoPuntoPseudo < ds.PrimoPuntoPseudo)
        {
            return;
        }
        const int livelli = *scelta;
        // A level count above the levels found adds levels of depth, aperture and order 0.
        if (livelli > ds.ProfonditaLivelli.Upper(0))
        {
            ds.ProfonditaLivelli.RedimPreserve(0, livelli, 0, 4);
        }
        const int ultimaColonna = std::max<int>(ds.NumElettrodi, 0);
        // The grid must start out blank, because the later steps recognise an empty cell by its
        // zero X and zero resistivity. It has one column more than NumColonnePseudo, up to the
        // last electrode.
        lavoro.GrigliaPseudo.Redim(0, livelli, 0, ultimaColonna);
        lavoro.GrigliaPseudoCopia.Redim(0, livelli, 0, ultimaColonna);
        CorrentiPerElettrodo(ds, lavoro);
        Array2<std::int32_t> fonte(0, livelli, 0, ultimaColonna);
        PosizionaMisure(window, livelli, fonte);
        if (!StatisticheLivelli(ds, lavoro, livelli))
        {
            return;
        }
        QuadripoliCelleVuote(ds, lavoro, livelli);
        // Set here for every way of choosing the levels; the section grid and the final shrinking
        // of the work grids take their row count from it.
        ds.NumLivelli = ToInt16(livelli);
        InterpolaCelle(window, livelli);
        const std::vector<NuovoDato> nuovi = NuovoInsieme(ds, lavoro, livelli, fonte, risposte);
        if (nuovi.empty())
        {
            return;
        }
        const auto n = static_cast<std::int32_t>(nuovi.size());
        // From here on the old measurements are gone. The new list was completed first, since
        // building it still needed their exclusion flags.
        ds.ResizeMeasurements(n, Contents::Clear);
        ds.Quadripoli(0).TipoArray = t;
        for (std::int32_t k = 1; k <= n; ++k)
        {
            ds.Quadripoli(k) = nuovi[static_cast<std::size_t>(k - 1)].Quadripolo;
            ds.Misure(k) = nuovi[static_cast<std::size_t>(k - 1)].Misura;
        }
        ds.NumMisure = n;
    }
    catch (const RuntimeError&)
    {
        // A failure ends the command without a message. Changes made before it stay in place, and
        // the screen updates below are skipped.
        return;
    }
    ds.AStBarPanel(2) = "QP. " + TrimmedText(ds.NumMisure);
    window.AnalisiFile();
    window.DisegnaTopografia(true);
    // Must come before the work grids are cut down to two columns, as it copies the cells out of
    // GrigliaPseudo.
    GrigliaDelleCelle(ds, lavoro, window.InterruttoreLog());
    lavoro.GrigliaPseudo.Redim(0, ds.NumLivelli, 0, 1);
    lavoro.GrigliaPseudoCopia.Redim(0, ds.NumLivelli, 0, 1);
    ds.PseudoInterattivaVisibile = false;
    ds.DatiOrdinati = false;
    ds.DatiInterpolati = true;
}

} // namespace resivo
