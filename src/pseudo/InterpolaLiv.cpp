/*
 * Fits a cubic across a gap in one level of the interactive pseudosection, previews it and, once
 * the user agrees, writes the values into the data set. InterpolaLiv drives the sequence:
 * AdattaLivello computes the new points, temporary boxes and curve segments show them, and
 * ApplicaLivello commits them after a Yes. The preview shares framePS with the measured points and
 * Lna with other segments, so its entries sit behind theirs. SalvaMisure must run before the
 * commit, and the fingerprint is taken after the rebuild, because AnnullaInterpolaLiv restores the
 * copy only while that fingerprint still matches.
 */
#include "pseudo/InterpolaLiv.h"

#include "common/ColourTable.h"
#include "common/Error.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "dataset/ArrayTypes.h"
#include "dataset/DataChange.h"
#include "pseudo/PseudoInterattiva.h"
#include "pseudo/PuntiPseudo.h"

#include <algorithm>
#include <cmath>

namespace resivo
{

namespace
{

// The preview curve's colour, magenta.
constexpr Colour kMagenta = 0xFF00FF;

// PuntiPseudo and Misure are parallel arrays under one number, starting at 1. Checking both here
// lets the callers index either one without a further test.
bool Punto(const DataSet& ds, std::int32_t p)
{
    return p >= 1 && p <= ds.NumMisure && ds.PuntiPseudo.Contains({p}) && ds.Misure.Contains({p});
}

// Row 0 of a group holds the point that bounds the gap, rows 1 to NumPuntiSelezionati the picked
// points. A missing entry reads as 0, which is no valid point number.
std::int16_t Selezionato(const DataSet& ds, int gruppo, int riga)
{
    return ds.PuntiSelezionati.Contains({gruppo, riga}) ? ds.PuntiSelezionati(gruppo, riga) : 0;
}

// The fit works on the logarithm of Rho when resistivity is shown and on chargeability for any
// other quantity, so ApplicaLivello must invert with the same base10. A Rho without a logarithm
// counts as 0.
float ValorePunto(const DataSet& ds, const PuntoPseudo& p, bool base10)
{
    if (ds.GrandezzaVisualizzata != kQuantityResistivity)
    {
        return p.Caricabilita;
    }
    return static_cast<float>(LogScala(p.Rho, base10).value_or(0.0));
}

// Follows the same two-way choice as ValorePunto, so that the preview's values and the limits they
// are scaled by belong to the same quantity.
UpperLower Coppia(const DataSet& ds)
{
    return ds.LimitiScala.At(ds.GrandezzaVisualizzata == kQuantityResistivity
                                 ? kQuantityResistivity
                                 : kQuantityChargeability);
}

// Copies the measurement side only. PuntiPseudo is left out because Ricostruisci derives the
// pseudosection again after the copy is put back.
MisureSalvate SalvaMisure(const DataSet& ds)
{
    MisureSalvate salvate;
    salvate.Quadripoli = ds.Quadripoli;
    salvate.Misure = ds.Misure;
    salvate.RecordPro = ds.RecordPro;
    salvate.RecordStandard = ds.RecordStandard;
    salvate.NumMisure = ds.NumMisure;
    salvate.DatiOrdinati = ds.DatiOrdinati;
    return salvate;
}

// The data set analysed again and the interactive pseudosection rebuilt and drawn from the
// measurements as they stand.
void Ricostruisci(PseudoToolWindow& window)
{
    DataSet& ds = window.Data();
    // Both flags are cleared before the analysis so that it does not start from the state of the
    // previous data. The points must then be created before the drawing, which reads them.
    ds.DatiPseudoPronti = false;
    ds.DatiOrdinati = false;
    window.AnalisiFile();
    CreaDatiPseudoSezione(ds, window.InterruttoreLog());
    CreaPseudoSezioneInterattiva(window.Interactive());
    window.DisegnaTopografia(true);
}

} // namespace

// Collects the picked points of both groups, solves for the cubic in abscissas relative to the
// gap's centre, then evaluates it at the steps between P1 and P2. The data set is only read, so a
// failure here leaves nothing to undo.
std::optional<FitLivello> AdattaLivello(const DataSet& ds, bool base10, UniformRandom& random)
{
    if (!ds.PseudoInterattivaVisibile || ds.FaseSelezione != 2)
    {
        return std::nullopt;
    }
    FitLivello fit;
    fit.P1 = Selezionato(ds, 1, 0);
    fit.P2 = Selezionato(ds, 2, 0);
    // PassoMedio divides the gap below. The negated comparison also turns away a NaN, which a test
    // for <= 0 would let through.
    if (!Punto(ds, fit.P1) || !Punto(ds, fit.P2) || !(ds.PassoMedio > 0.0f))
    {
        return std::nullopt;
    }
    const double x1 = ds.PuntiPseudo(fit.P1).X;
    const double x2 = ds.PuntiPseudo(fit.P2).X;
    // The difference is signed, so a P2 to the left of P1 is refused too. With a PassoMedio of 5,
    // P2 must lie at least 2.5 to the right.
    if (x2 - x1 < ds.PassoMedio / 2.0)
    {
        return std::nullopt;
    }
    // Measuring from the centre keeps the powers up to x^3 small in the system to be solved. The
    // coefficients therefore hold only for x - centro, and the evaluation below must use the same
    // shift.
    const double centro = (x2 + x1) / 2.0;
    std::vector<float> x;
    std::vector<float> y;
    for (int gruppo = 1; gruppo <= 2; ++gruppo)
    {
        for (int i = 1; i <= ds.NumPuntiSelezionati; ++i)
        {
            const std::int16_t p = Selezionato(ds, gruppo, i);
            if (p > 0 && Punto(ds, p))
            {
                x.push_back(static_cast<float>(ds.PuntiPseudo(p).X - centro));
                y.push_back(ValorePunto(ds, ds.PuntiPseudo(p), base10));
            }
        }
    }
    fit.Coefficienti = CostruisciSistema(x, y, 3);
    // Counts the steps strictly between the two points. With P1 at 10, P2 at 30 and a PassoMedio
    // of 5, 20 / 5 - 1 gives 3 new points at 15, 20 and 25. Neighbouring points give 0 and the
    // loop does not run.
    const auto n = static_cast<int>(RoundHalfEven(std::fabs(x2 - x1) / ds.PassoMedio)) - 1;
    const std::vector<double>& c = fit.Coefficienti;
    for (int k = 1; k <= n; ++k)
    {
        const double xk = x1 + k * static_cast<double>(ds.PassoMedio) - centro;
        // The sum is brought back to single precision after each term, so regrouping the
        // polynomial could change the last digits of the result.
        float v = ToSingle(c[0]);
        v = ToSingle(v + c[1] * xk);
        v = ToSingle(v + c[2] * xk * xk);
        v = ToSingle(v + c[3] * xk * xk * xk);
        // One draw for each new point, taken in order from left to right. A draw of 0.1 gives 0.4
        // * 0.05, which raises the value by 2 %.
        v = ToSingle(v + (0.5 - random.NextFraction()) * 0.05 * v);
        fit.AscisseNuove.push_back(ToSingle(xk + centro));
        fit.ValoriNuovi.push_back(v);
    }
    return fit;
}

// Moves one electrode of P1 by the number of steps and derives the others from the dipole length
// and the order, so the new quadripole keeps P1's geometry. An electrode left at 0 is absent.
std::array<std::int16_t, 4> ElettrodiNuovoPunto(const DataSet& ds, std::int32_t p1, float x)
{
    const PuntoPseudo& e = ds.PuntiPseudo.At(p1);
    const DatiMisura& misura = ds.Misure.At(p1);
    // With a PassoMedio of 5 and P1 at 10, an abscissa of 20 gives a shift of 2 electrodes.
    const int s = static_cast<int>(RoundHalfEven((static_cast<double>(x) - e.X) / ds.PassoMedio));
    const int la = misura.DipoloA;
    // Dipole length times order, rounded to whole electrode steps: a dipole of 2 at order 1.5
    // gives 3.
    const int lan =
        static_cast<int>(RoundHalfEven(static_cast<double>(misura.DipoloA) * misura.Livello));
    int A = 0;
    int B = 0;
    int M = 0;
    int N = 0;
    switch (ds.TipoArrayRichiesto())
    {
    // The potential electrode that is present moves, and the current electrode is placed la to its
    // left. It goes into B when P1 has no A, else into A, so the same pair stays in use.
    case kArrayPolePole:
        if (e.ElettrodoN == 0)
        {
            M = e.ElettrodoM + s;
            (e.ElettrodoA == 0 ? B : A) = M - la;
        }
        else if (e.ElettrodoM == 0)
        {
            N = e.ElettrodoN + s;
            (e.ElettrodoA == 0 ? B : A) = N - la;
        }
        // Electrodes B or A stay 0 when neither current electrode is absent.
        if (e.ElettrodoA != 0 && e.ElettrodoB != 0)
        {
            A = 0;
            B = 0;
        }
        break;
    // Order A, B, M, N along the line. With B at 5, a shift of 1, la 1 and lan 2, the result is A
    // 5, B 6, M 8, N 9.
    case kArrayDipoleDipole:
        B = e.ElettrodoB + s;
        A = B - la;
        M = B + lan;
        N = M + la;
        break;
    case kArrayPoleDipole:
        // The current electrode that P1 really has is the one moved; the other stays 0. M follows
        // at lan and N one dipole further.
        if (e.ElettrodoA != 0)
        {
            A = e.ElettrodoA + s;
            M = A + lan;
        }
        else
        {
            B = e.ElettrodoB + s;
            M = B + lan;
        }
        N = M + la;
        break;
    // Equal spacing la throughout. With M at 4, a shift of 1 and la 2, the result is A 3, M 5, N
    // 7, B 9.
    case kArrayWenner:
        M = e.ElettrodoM + s;
        A = M - la;
        N = M + la;
        B = N + la;
        break;
    case kArrayWennerSchlumberger:
    // Both types share one layout: M and N are la apart, with A and B lying lan outside them.
    case kArrayNestedDipoles:
        M = e.ElettrodoM + s;
        A = M - lan;
        N = M + la;
        B = N + lan;
        break;
    default:
        break;
    }
    return {ToInt16(A), ToInt16(B), ToInt16(M), ToInt16(N)};
}

// Works in two phases. The first only reads the data set and fills the two local lists, and
// whatever can fail in the computation happens there; the second resizes the arrays and writes.
// Keep new calculations in the first phase, or a fault could leave the data half changed.
EsitoLivello ApplicaLivello(DataSet& ds, const FitLivello& fit, bool base10, UniformRandom& random)
{
    const bool resistivita = ds.GrandezzaVisualizzata == kQuantityResistivity;
    // These references point into PuntiPseudo, so they are used only before the resize below,
    // which may move its elements.
    const PuntoPseudo& p1 = ds.PuntiPseudo.At(fit.P1);
    const PuntoPseudo& p2 = ds.PuntiPseudo.At(fit.P2);
    const float z0 = p1.Z;
    // A measured point where the fit puts a new one takes its value: the command is there
    // to mend bad data in a gap, and the user has seen the curve before accepting it.
    struct Sostituzione
    {
        std::int32_t Punto = 0;
        float Valore = 0.0f;
        float V = 0.0f;
    };
    std::vector<Sostituzione> sostituzioni;
    std::vector<PuntoPseudo> nuovi;
    for (std::size_t k = 0; k < fit.AscisseNuove.size(); ++k)
    {
        const float x = fit.AscisseNuove[k];
        const float v = fit.ValoriNuovi[k];
        const auto rho = [&]() { return ToSingle(AntiLogScala(v, base10).value_or(HUGE_VAL)); };
        bool trovato = false;
        for (std::int32_t j = 1; j <= ds.NumMisure; ++j)
        {
            const PuntoPseudo& p = ds.PuntiPseudo.At(j);
            // Both coordinates must match exactly. The search goes on after a hit, because several
            // measurements can share one place and each of them takes the value.
            if (p.X != x || p.Z != z0)
            {
                continue;
            }
            trovato = true;
            Sostituzione s{j, v, 0.0f};
            if (resistivita)
            {
                s.Valore = rho();
                // V is derived again from the new Rho so that the two agree: Rho 100, I 50 and K
                // 25 give V 200.
                s.V = ToSingle(Divide(static_cast<double>(s.Valore) * p.I, p.K));
            }
            sostituzioni.push_back(s);
        }
        // A place already taken gets no new point, and no random number is drawn for it.
        if (trovato)
        {
            continue;
        }
        PuntoPseudo q;
        q.X = x;
        const std::array<std::int16_t, 4> e = ElettrodiNuovoPunto(ds, fit.P1, x);
        q.ElettrodoA = e[0];
        q.ElettrodoB = e[1];
        q.ElettrodoM = e[2];
        q.ElettrodoN = e[3];
        q.K = p1.K;
        // The mean current is multiplied by a factor between 0.995 and 1.005; a draw of 0.25 gives
        // 1.0025.
        q.I = ToSingle((static_cast<double>(p2.I) + p1.I) / 2.0 *
                       (1.005 - random.NextFraction() / 100.0));
        if (resistivita)
        {
            q.Rho = rho();
            q.V = ToSingle(Divide(static_cast<double>(q.Rho) * q.I, q.K));
            q.Caricabilita = 0.0f;
        }
        else
        {
            q.Caricabilita = v;
            q.V = ToSingle((static_cast<double>(p2.V) + p1.V) / 2.0 *
                           (1.005 - random.NextFraction() / 100.0));
        }
        q.Q = 0.0f;
        q.Escluso = 1;
        nuovi.push_back(q);
    }
    EsitoLivello esito;
    esito.Accettato = true;
    esito.Sostituiti = static_cast<std::int32_t>(sostituzioni.size());
    esito.Aggiunti = static_cast<std::int32_t>(nuovi.size());
    // With 120 measurements and 3 additions the new numbers run from 121 to 123. Without additions
    // ultimo stays at 120, below primo, and the filling loop is skipped.
    const std::int32_t primo = ds.NumMisure + 1;
    const std::int32_t ultimo = AddInt32(ds.NumMisure, esito.Aggiunti);
    if (esito.Aggiunti > 0)
    {
        ds.ResizeMeasurements(ultimo, Contents::Keep);
        ds.PuntiPseudo.RedimPreserve(0, ultimo);
    }
    // Point and measurement change together, since the rebuild that follows in InterpolaLiv starts
    // from the measurements.
    for (const Sostituzione& s : sostituzioni)
    {
        PuntoPseudo& p = ds.PuntiPseudo(s.Punto);
        DatiMisura& misura = ds.Misure(s.Punto);
        if (resistivita)
        {
            p.Rho = s.Valore;
            p.V = s.V;
            misura.Rho = p.Rho;
            misura.V = p.V;
        }
        else
        {
            p.Caricabilita = s.Valore;
            misura.M = s.Valore;
        }
    }
    for (std::int32_t q = primo; q <= ultimo; ++q)
    {
        const PuntoPseudo& p = nuovi[static_cast<std::size_t>(q - primo)];
        ds.PuntiPseudo(q) = p;
        DatiMisura& m = ds.Misure(q);
        // Starts from defaults, so fields not assigned below carry nothing over from the resized
        // storage.
        m = DatiMisura{};
        m.Numero = q;
        m.I = p.I;
        m.M = p.Caricabilita;
        m.Rho = p.Rho;
        m.V = p.V;
        // Escluso is 1 and Q is 0 for a new point, so the measurement gets Q 1.
        m.Q = static_cast<float>(p.Escluso) + p.Q;
        DatiQuadripolo& quad = ds.Quadripoli(q);
        quad = DatiQuadripolo{};
        quad.A = p.ElettrodoA;
        quad.B = p.ElettrodoB;
        quad.M = p.ElettrodoM;
        quad.N = p.ElettrodoN;
        quad.K = p.K;
        quad.TipoArray = p.TipoArray;
        quad.Numero = q;
    }
    // Raised last, when the entries up to ultimo are filled.
    ds.NumMisure = ultimo;
    return esito;
}

std::string TestoEsitoLivello(const EsitoLivello& esito)
{
    return "Level Interpolation: " + std::to_string(esito.Sostituiti) + " measured " +
           (esito.Sostituiti == 1 ? "point" : "points") + " replaced, " +
           std::to_string(esito.Aggiunti) + " added";
}

EsitoLivello InterpolaLiv(PseudoToolWindow& window)
{
    DataSet& ds = window.Data();
    InteractiveWindow& interactive = window.Interactive();
    // Read once and passed to both the fit and the commit, since the antilogarithm must undo
    // exactly the logarithm that was fitted.
    const bool base10 = window.InterruttoreLog();
    std::optional<FitLivello> fit;
    try
    {
        fit = AdattaLivello(ds, base10, window.Random());
    }
    catch (const RuntimeError&)
    {
        return {};
    }
    if (!fit)
    {
        return {};
    }
    const auto n = static_cast<std::int32_t>(fit->AscisseNuove.size());
    // The counts from before the preview give the place of the temporary boxes and the size to
    // return to afterwards.
    const std::int32_t misure = ds.NumMisure;
    const std::size_t riquadri = ds.framePS.size();
    const UpperLower coppia = Coppia(ds);
    const float top = static_cast<std::size_t>(fit->P1) < ds.framePS.size()
                          ? ds.framePS[static_cast<std::size_t>(fit->P1)].Top
                          : 0.0f;
    // Index 0 is not a point, hence the extra entry. With 120 measurements and 3 new points the
    // array needs 124 entries, and the preview uses 121 to 123.
    ds.framePS.resize(std::max(riquadri, static_cast<std::size_t>(misure + n) + 1));
    for (std::int32_t k = 1; k <= n; ++k)
    {
        RiquadroPS& box = ds.framePS[static_cast<std::size_t>(misure + k)];
        const float v = fit->ValoriNuovi[static_cast<std::size_t>(k - 1)];
        box = RiquadroPS{};
        // Five per cent wider than the step, so neighbouring preview boxes overlap slightly
        // instead of leaving gaps.
        box.Width = ds.PassoMedio * 1.05f;
        box.Height = ds.FattoreZPseudo * ds.PassoMedio * 1.05f;
        box.Top = top;
        box.Left = fit->AscisseNuove[static_cast<std::size_t>(k - 1)] - box.Width / 2;
        const bool basso = ds.GrandezzaVisualizzata == kQuantityResistivity && !(v > 0.0f);
        box.BackColor = ColoreDaValore(interactive.Section().Colori(), coppia.Upper, coppia.Lower,
                                       basso ? coppia.Lower : v, ds.ScalaAttiva);
        box.Visible = true;
        DisegnaRiquadro(interactive.Section().PicBlock(), ds, misure + k);
    }
    // Lna entries up to this index are not touched here; the curve starts at the next one.
    const auto base = static_cast<std::size_t>(std::max<std::int16_t>(ds.NumElettrodi, 0));
    const double span = static_cast<double>(coppia.Upper) - coppia.Lower;
    // Maps the colour limits to the heights 0 to 0.5 of the strip. With limits 1 and 3, a value of
    // 2 lands at 0.25. Equal limits give 0 instead of a division by zero.
    const auto quota = [&](float v)
    { return span != 0.0 ? static_cast<float>((v - coppia.Lower) / (2.0 * span)) : 0.0f; };
    // n points are joined by n - 1 segments, so a single new point shows a box but no curve.
    for (std::int32_t k = 1; k <= n - 1; ++k)
    {
        const std::size_t indice = base + static_cast<std::size_t>(k);
        if (indice >= ds.Lna.size())
        {
            ds.Lna.resize(indice + 1);
        }
        SegmentoLivello& s = ds.Lna[indice];
        const auto i = static_cast<std::size_t>(k - 1);
        s.X1 = ds.PassoMedio / 2 + fit->AscisseNuove[i];
        s.Y1 = quota(fit->ValoriNuovi[i]);
        s.X2 = ds.PassoMedio / 2 + fit->AscisseNuove[i + 1];
        s.Y2 = quota(fit->ValoriNuovi[i + 1]);
        s.BorderWidth = 2;
        s.Colore = kMagenta;
        s.Visible = true;
    }
    ds.LnaTag = PlainText(static_cast<std::int64_t>(base) + std::max(n, 1));
    DisegnaLineeLivello(interactive.Section().PicTom(), ds);
    interactive.ShowStrip();
    const bool si = window.Ask().MessageBox("Fit OK?", "Accept or Refuse", MessageButtons::YesNo) ==
                    MessageResult::Yes;
    EsitoLivello esito;
    std::optional<MisureSalvate> prima;
    if (si)
    {
        // Must come before ApplicaLivello, which overwrites measured values. It is kept locally
        // until the outcome is known, so an earlier stored copy survives a run that changes
        // nothing.
        prima = SalvaMisure(ds);
        try
        {
            esito = ApplicaLivello(ds, *fit, base10, window.Random());
        }
        catch (const RuntimeError&)
        {
            return {};
        }
    }
    // Drops the preview boxes and never enlarges the array. This has to be done here, because
    // ScaricaCaricaFrame does not shrink the array for a positive count.
    ds.framePS.resize(
        std::min(ds.framePS.size(), std::max(riquadri, static_cast<std::size_t>(misure) + 1)));
    if (!si)
    {
        // A refusal hides the curve; after a Yes it stays visible.
        for (std::size_t k = base + 1; k < ds.Lna.size(); ++k)
        {
            ds.Lna[k].Visible = false;
        }
        ds.LnaTag = PlainText(static_cast<std::int64_t>(base));
    }
    for (int gruppo = 1; gruppo <= 2; ++gruppo)
    {
        for (int i = 1; i <= ds.NumPuntiSelezionati; ++i)
        {
            const std::int16_t p = Selezionato(ds, gruppo, i);
            if (p > 0 && static_cast<std::size_t>(p) < ds.framePS.size())
            {
                ds.framePS[static_cast<std::size_t>(p)].BorderStyle = 0;
            }
        }
    }
    if (esito.Aggiunti > 0)
    {
        ds.AStBarPanel(2) = "QP. " + TrimmedText(ds.NumMisure);
    }
    Ricostruisci(window);
    if (prima && (esito.Sostituiti > 0 || esito.Aggiunti > 0))
    {
        // Taken after the rebuild, because the analysis may itself alter what the fingerprint
        // covers. It has to describe the state that AnnullaInterpolaLiv will find.
        prima->ImprontaDopo = ContaDati(ds).Impronta;
        ds.PrimaDelLivello = std::move(prima);
    }
    return esito;
}

// Restores by moving the stored arrays back, then rebuilds. Only one step can be taken back,
// because a single copy is held.
bool AnnullaInterpolaLiv(PseudoToolWindow& window)
{
    DataSet& ds = window.Data();
    if (!ds.PrimaDelLivello)
    {
        return false;
    }
    if (ContaDati(ds).Impronta != ds.PrimaDelLivello->ImprontaDopo)
    {
        // The data changed since (a skip, an edit, a new order): a skip is undone first, and
        // after any other change the interpolation can no longer be taken back alone.
        return false;
    }
    MisureSalvate& prima = *ds.PrimaDelLivello;
    ds.Quadripoli = std::move(prima.Quadripoli);
    ds.Misure = std::move(prima.Misure);
    ds.RecordPro = std::move(prima.RecordPro);
    ds.RecordStandard = std::move(prima.RecordStandard);
    ds.NumMisure = prima.NumMisure;
    // prima refers into this optional, so it is cleared only after its last use. Being empty, it
    // also makes a second call return false.
    ds.PrimaDelLivello.reset();
    Ricostruisci(window);
    ds.AStBarPanel(2) = "QP. " + TrimmedText(ds.NumMisure);
    return true;
}

} // namespace resivo
