/*
 * Answers mouse presses, releases and double-clicks on the pseudosection boxes by changing the
 * points, measurements, boxes and strip labels held in the shared DataSet, then redrawing. A press
 * picks its action from the exact button and key mask. A right press and its release form a pair:
 * the press stores the marker colours in the data set and the release puts them back. Alt-clicks
 * alternate between two phases whose state also stays in the data set, the second adding to the
 * selection left by the first. The row skip and the double-click both go through PassoEsclusione.
 */
#include "pseudo/PseudoPick.h"

#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace resivo
{

namespace
{

constexpr Colour kGiallo = 0x00FFFF;
constexpr std::array<const char*, 4> kLettere = {"A", "B", "M", "N"};
// Fraction of PassoMedio by which a profile segment may miss the mean spacing and still be drawn.
constexpr double kTolleranzaPasso = 0.05;
constexpr double kVicinanzaInizio = 0.05;

// Box k sits at position k of framePS, so the index must be below its size, and 0 names no point.
// The handlers rely on this check before they use At and operator[] further down.
bool PuntoValido(const DataSet& ds, std::int32_t index)
{
    return index >= 1 && index <= ds.NumMisure && ds.PuntiPseudo.Contains({index}) &&
           ds.Misure.Contains({index}) && static_cast<std::size_t>(index) < ds.framePS.size();
}

// A value typed in a box that fits a single; none for one beyond it.
std::optional<float> Singolo(double value)
{
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
    {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

// The order A, B, M, N is shared with kLettere, lblABMN and ColoriMarcatoriABMN, so one slot
// number serves all four.
std::array<std::int16_t, 4> Elettrodi(const PuntoPseudo& p)
{
    return {p.ElettrodoA, p.ElettrodoB, p.ElettrodoM, p.ElettrodoN};
}

// Works in two passes: the first checks all four electrodes, the second changes markers and
// labels. A marker that is not loaded therefore ends the call before any colour has changed.
void MostraElettrodi(InteractiveWindow& window, std::int32_t index)
{
    DataSet& ds = window.Section().Data();
    Picture& strip = window.Section().PicTom();
    const PuntoPseudo& p = ds.PuntiPseudo.At(index);
    std::array<std::int16_t, 4> e = Elettrodi(p);
    for (std::int16_t& n : e)
    {
        if (n > ds.UltimoElettrodo || n < ds.PrimoElettrodo)
        {
            // An electrode outside the line is zeroed in the local copy only; the second pass then
            // gives it no letter and no colour.
            n = 0;
        }
        if (n > 0 && !window.HasMarker(n))
        {
            return;
        }
    }
    for (int k = 0; k < 4; ++k)
    {
        if (e[k] <= 0)
        {
            continue;
        }
        const std::size_t slot = static_cast<std::size_t>(k);
        // The colour must be saved before the marker turns yellow, because framePS_MouseUp
        // restores it from this slot.
        ds.ColoriMarcatoriABMN[slot] = window.MarkerColour(e[k]);
        window.SetMarkerColour(e[k], kGiallo);
        EtichettaStriscia& label = ds.lblABMN[slot];
        label.Caption = kLettere[slot] + PlainText(e[k]);
        const PosizioneLettera f =
            FattoriLettera(p.TipoArray, ds.DatiSuperficie, ds.DatiCrossHole, k);
        const UserPoint corner = window.MarkerCorner(e[k]);
        label.Left = static_cast<float>(corner.X + f.Dx * strip.TextWidth(label.Caption));
        label.Top = static_cast<float>(corner.Y + f.Dy * strip.TextHeight(label.Caption));
        label.Visible = true;
    }
    EtichettaStriscia& description = ds.LabelPS;
    description.Caption = ds.framePS[static_cast<std::size_t>(index)].ToolTipText;
    description.Left = static_cast<float>(strip.ScaleLeft() + strip.ScaleWidth() / 2.0 -
                                          strip.TextWidth(description.Caption) / 2.0);
    description.Top = static_cast<float>(strip.ScaleTop() + strip.ScaleHeight() -
                                         1.5 * strip.TextHeight(description.Caption));
    description.Visible = true;
    window.ShowStrip();
}

// Writes each accepted value to both the point and its measurement so that the two records stay
// equal. All checks come before the first assignment, so a refused answer changes nothing and
// skips the redraw.
void ModificaValore(InteractiveWindow& window, std::int32_t index)
{
    SectionWindow& section = window.Section();
    DataSet& ds = section.Data();
    PuntoPseudo& p = ds.PuntiPseudo.At(index);
    DatiMisura& m = ds.Misure.At(index);
    if (ds.GrandezzaVisualizzata == kQuantityResistivity)
    {
        const std::string answer =
            section.Ask().InputBox("Rho value", "Modify Rho [ohm*m] value", SignedText(p.Rho));
        if (answer.empty())
        {
            return;
        }
        const std::optional<float> rho = Singolo(LeadingNumber(answer));
        // A K of 0, or a potential beyond single precision, would store an infinite V.
        if (!rho || !(*rho > 0.0f) || p.K == 0.0f)
        {
            return;
        }
        // The potential is derived again from the new resistivity as V = Rho * I / K, which keeps
        // the record consistent: Rho 100, I 0.5 and K 50 give V 1.
        const std::optional<float> v = Singolo(static_cast<double>(*rho) * p.I / p.K);
        if (!v)
        {
            return;
        }
        p.Rho = *rho;
        p.V = *v;
        m.V = p.V;
        m.Rho = p.Rho;
    }
    else
    {
        const std::string answer = section.Ask().InputBox(
            "IP value", "Modify m [% chargeability] value", SignedText(p.Caricabilita));
        if (answer.empty())
        {
            return;
        }
        // Unlike the resistivity, a chargeability of 0 or below is accepted; only a value that
        // does not fit a single is refused.
        const std::optional<float> ip = Singolo(LeadingNumber(answer));
        if (!ip)
        {
            return;
        }
        p.Caricabilita = *ip;
        m.M = *ip;
    }
    DisegnaPseudoIAZoom(window);
}

// Grows the rows on demand, at least doubling them: with an upper row of 10, asking for row 11
// makes 20. Use the returned reference at once, since a later call may resize the array.
std::int16_t& Selezionato(DataSet& ds, int colonna, int riga)
{
    if (riga > ds.PuntiSelezionati.Upper(1))
    {
        ds.PuntiSelezionati.RedimPreserve(0, 2, 0,
                                          std::max<int>(riga, 2 * ds.PuntiSelezionati.Upper(1)));
    }
    return ds.PuntiSelezionati.At(colonna, riga);
}

// Extends the list up to segment j when it is short. The resize can move the vector's storage, so
// a reference from an earlier call must not be kept.
SegmentoLivello& Segmento(DataSet& ds, std::size_t j)
{
    if (j >= ds.Lna.size())
    {
        ds.Lna.resize(j + 1);
    }
    return ds.Lna[j];
}

// Segments 1..NumElettrodi that start within 0.05 m of a point of `colonna` become 3 wide.
void Allarga(DataSet& ds, int colonna)
{
    // ds.Lna must hold at least one element, as size() - 1 would wrap on an empty vector;
    // PrimaFase extends the list before it calls this.
    const std::size_t last = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::int16_t>(ds.NumElettrodi, 0)), ds.Lna.size() - 1);
    for (int r = 1; r <= ds.NumPuntiSelezionati; ++r)
    {
        // Both groups share one row counter. If the first takes rows 1..5 and the second rows
        // 6..9, column 2 has no pick in rows 1..5, and the test below passes over such cells when
        // they hold 0.
        const std::int16_t punto = ds.PuntiSelezionati.At(colonna, r);
        if (punto < 1 || !ds.PuntiPseudo.Contains({punto}))
        {
            continue;
        }
        const float x = ds.PuntiPseudo(punto).X;
        for (std::size_t j = 1; j <= last; ++j)
        {
            if (std::abs(static_cast<double>(ds.Lna[j].X1) - x) <= kVicinanzaInizio)
            {
                ds.Lna[j].BorderWidth = 3;
            }
        }
    }
}

void Bordi(InteractiveWindow& window, int colonna)
{
    DataSet& ds = window.Section().Data();
    for (int r = 1; r <= ds.NumPuntiSelezionati; ++r)
    {
        const std::int16_t punto = ds.PuntiSelezionati.At(colonna, r);
        if (punto >= 1 && static_cast<std::size_t>(punto) < ds.framePS.size())
        {
            ds.framePS[static_cast<std::size_t>(punto)].BorderStyle = 1;
            DisegnaRiquadro(window.Section().PicBlock(), ds, punto);
        }
    }
}

// Starts a new selection: clears the old borders and picks, collects the points near the clicked
// one on its row, and rebuilds the row's profile as line segments between neighbouring points.
void PrimaFase(InteractiveWindow& window, std::int32_t index)
{
    SectionWindow& section = window.Section();
    DataSet& ds = section.Data();
    ds.NumPuntiSelezionati = 0;
    const std::int32_t last =
        std::min<std::int32_t>(ds.NumMisure, static_cast<std::int32_t>(ds.framePS.size()) - 1);
    for (std::int32_t k = 1; k <= last; ++k)
    {
        RiquadroPS& box = ds.framePS[static_cast<std::size_t>(k)];
        if (box.BorderStyle != 0)
        {
            box.BorderStyle = 0;
            DisegnaRiquadro(section.PicBlock(), ds, k);
        }
    }
    // Columns 1 and 2 hold the two groups from row 1 on; row 0 is kept for the end points that
    // Estremi stores.
    ds.PuntiSelezionati.Redim(0, 2, 0, std::max<int>(ds.NumElettrodi, 1));
    const float x0 = ds.PuntiPseudo.At(index).X;
    const double vicino = 2.0 * ds.PassoMedio;
    for (const std::int32_t k : PuntiDellaRiga(ds, index))
    {
        // framePS_MouseDown has left a single 0 in PuntiRiga, so the row's points start at
        // position 1. The count below subtracts that first entry.
        ds.PuntiRiga.push_back(static_cast<std::int16_t>(k));
        // The window reaches two mean spacings to either side: with PassoMedio 2 and a click at X
        // 10, points from X 6 to 14 are taken.
        if (std::abs(static_cast<double>(ds.PuntiPseudo(k).X) - x0) <= vicino)
        {
            ++ds.NumPuntiSelezionati;
            Selezionato(ds, 1, ds.NumPuntiSelezionati) = static_cast<std::int16_t>(k);
        }
    }
    if (ds.Lna.size() < 2)
    {
        Segmento(ds, 2 * static_cast<std::size_t>(std::max<std::int16_t>(ds.NumElettrodi, 0)));
    }
    else if (LeadingNumber(ds.LnaTag) > 0)
    {
        // The tag holds the segment count of the previous profile. Its lines are hidden first
        // because the new row may be shorter and would not overwrite them all.
        for (SegmentoLivello& s : ds.Lna)
        {
            s.Visible = false;
        }
    }
    const std::size_t count = ds.PuntiRiga.size() - 1;
    // Segment j joins points j and j + 1, so a row of 3 points gives segments 1 and 2, and the tag
    // becomes 2.
    for (std::size_t j = 1; j + 1 <= count; ++j)
    {
        const PuntoPseudo& p = ds.PuntiPseudo(ds.PuntiRiga[j]);
        const PuntoPseudo& q = ds.PuntiPseudo(ds.PuntiRiga[j + 1]);
        SegmentoLivello& s = Segmento(ds, j);
        s.BorderWidth = 1;
        s.Colore = 1;
        s.Visible = false;
        const bool base10 = section.InterruttoreLog();
        const std::optional<double> yp = QuotaProfilo(ds, p.Rho, base10);
        const std::optional<double> yq = QuotaProfilo(ds, q.Rho, base10);
        // Equal colour limits give no profile at all.
        if (!yp || !yq)
        {
            continue;
        }
        s.X1 = p.X;
        s.Y1 = static_cast<float>(*yp);
        s.X2 = q.X;
        s.Y2 = static_cast<float>(*yq);
        // Only neighbours about one mean spacing apart are joined, so the profile does not bridge
        // a missing point: with PassoMedio 2, a length of 2.05 is shown and one of 4 is hidden.
        s.Visible = std::abs(std::abs(static_cast<double>(s.X2) - s.X1) - ds.PassoMedio) <
                    kTolleranzaPasso * ds.PassoMedio;
    }
    ds.LnaTag = PlainText(static_cast<std::int64_t>(count) - 1);
    Allarga(ds, 1);
}

// The clicked point supplies only the X of the second window; the points come from the row of the
// first pick, even when the click falls on another level. The row counter continues from the first
// phase, and without a first pick nothing is added.
void SecondaFase(InteractiveWindow& window, std::int32_t index)
{
    DataSet& ds = window.Section().Data();
    const std::int16_t primo = ds.PuntiSelezionati.At(1, 1);
    if (primo < 1 || !ds.PuntiPseudo.Contains({primo}))
    {
        return;
    }
    const float x0 = ds.PuntiPseudo.At(index).X;
    const double vicino = 2.0 * ds.PassoMedio;
    for (const std::int32_t k : PuntiDellaRiga(ds, primo))
    {
        if (std::abs(static_cast<double>(ds.PuntiPseudo(k).X) - x0) <= vicino)
        {
            ++ds.NumPuntiSelezionati;
            Selezionato(ds, 2, ds.NumPuntiSelezionati) = static_cast<std::int16_t>(k);
        }
    }
    Allarga(ds, 2);
}

// Stores in row 0 the facing ends of the two groups: column 1 the point of largest X in the first,
// column 2 that of smallest X in the second. Groups at X 6..14 and 20..28 give the points at 14
// and 20. Among equal X the earliest row wins.
void Estremi(DataSet& ds)
{
    float massimo = -10.0f;
    float minimo = ds.LimitiDati.At(8);
    for (int r = 1; r <= ds.NumPuntiSelezionati; ++r)
    {
        const std::int16_t a = ds.PuntiSelezionati.At(1, r);
        if (a >= 1 && ds.PuntiPseudo.Contains({a}) && ds.PuntiPseudo(a).X > massimo)
        {
            massimo = ds.PuntiPseudo(a).X;
            ds.PuntiSelezionati.At(1, 0) = a;
        }
        const std::int16_t b = ds.PuntiSelezionati.At(2, r);
        if (b >= 1 && ds.PuntiPseudo.Contains({b}) && ds.PuntiPseudo(b).X < minimo)
        {
            minimo = ds.PuntiPseudo(b).X;
            ds.PuntiSelezionati.At(2, 0) = b;
        }
    }
}

void SelezionaGruppo(InteractiveWindow& window, std::int32_t index)
{
    DataSet& ds = window.Section().Data();
    // The phase runs 1, 2, 1, 2: the step to 3 wraps back to 1, so a third Alt-click starts a new
    // selection.
    ds.FaseSelezione = static_cast<std::int16_t>(ds.FaseSelezione + 1);
    if (ds.FaseSelezione >= 3)
    {
        ds.FaseSelezione = 1;
    }
    if (ds.FaseSelezione == 1)
    {
        PrimaFase(window, index);
        // Borders are set after PrimaFase, which clears those of every box it reaches.
        Bordi(window, 1);
    }
    else
    {
        SecondaFase(window, index);
        Bordi(window, 2);
        Estremi(ds);
    }
    DisegnaLineeLivello(window.Section().PicTom(), ds);
    window.ShowStrip();
}

void Nascondi(InteractiveWindow& window, const std::vector<std::int32_t>& punti)
{
    DataSet& ds = window.Section().Data();
    // The boxes must be marked invisible before they are redrawn below.
    PassoEsclusione(ds, punti);
    for (const std::int32_t k : punti)
    {
        DisegnaRiquadro(window.Section().PicBlock(), ds, k);
    }
}

} // namespace

// MostraElettrodi multiplies these factors by the text size and adds them to the marker corner:
// with a text 4 wide, Dx -0.5 shifts the letter by -2. Array types without a table get zeros,
// which puts the letter on the corner itself.
PosizioneLettera FattoriLettera(std::int16_t tipoArray, bool superficie, bool crossHole,
                                int lettera)
{
    using Tabella = std::array<PosizioneLettera, 4>;
    static constexpr Tabella kPoloPolo = {{{-0.5, 0.5}, {-0.5, 0.5}, {-0.5, -1.3}, {-0.5, -1.3}}};
    static constexpr Tabella kDipolo = {{{-0.5, 0.5}, {-0.5, -1.3}, {-0.5, 0.5}, {-0.5, -1.3}}};
    static constexpr Tabella kForo = {{{-1, 0}, {-1, 0}, {1, 0}, {1, 0}}};
    static constexpr Tabella kWenner = {{{-0.5, 0.5}, {-0.5, -1.3}, {-0.5, -1.3}, {-0.5, 0.5}}};
    static constexpr Tabella kNessuna = {};
    const Tabella* t = &kNessuna;
    if (tipoArray == 2)
    {
        // For type 3 the surface layout is tested first, so it wins when both flags are set.
        t = &kPoloPolo;
    }
    else if ((tipoArray == 3 && superficie) || tipoArray == 5)
    {
        t = &kDipolo;
    }
    else if (tipoArray == 3 && crossHole)
    {
        t = &kForo;
    }
    else if (tipoArray >= 6 && tipoArray <= 8)
    {
        t = &kWenner;
    }
    return lettera >= 0 && lettera < 4 ? (*t)[static_cast<std::size_t>(lettera)]
                                       : PosizioneLettera{};
}

void CommutaDidascalia(DataSet& ds, std::int32_t index)
{
    RiquadroPS& box = ds.framePS.at(static_cast<std::size_t>(index));
    if (!box.Caption.empty())
    {
        box.Caption.clear();
        return;
    }
    const PuntoPseudo& p = ds.PuntiPseudo.At(index);
    const float value = ds.GrandezzaVisualizzata == kQuantityResistivity ? p.Rho : p.Caricabilita;
    // Halves go to the even neighbour: 12.5 shows 12 and 13.5 shows 14.
    box.Caption = SignedText(RoundHalfEven(value));
}

void PassoEsclusione(DataSet& ds, const std::vector<std::int32_t>& punti)
{
    // OrdineEsclusione counts skip steps back from the latest, which is 1: skipping point 5 and
    // then point 8 leaves 5 with order 2 and 8 with order 1. This loop must run before the new
    // points are marked, or they would move to 2 at once.
    for (std::int32_t k = 1; k <= ds.NumMisure; ++k)
    {
        if (!ds.PuntiPseudo.Contains({k}) || !ds.Misure.Contains({k}))
        {
            break;
        }
        PuntoPseudo& p = ds.PuntiPseudo(k);
        if (p.OrdineEsclusione > 0)
        {
            p.OrdineEsclusione = AddInt32(p.OrdineEsclusione, 1);
            ds.Misure(k).OrdineEsclusione = p.OrdineEsclusione;
        }
    }
    for (const std::int32_t k : punti)
    {
        PuntoPseudo& p = ds.PuntiPseudo.At(k);
        DatiMisura& m = ds.Misure.At(k);
        p.Escluso = -1;
        m.Escluso = -1;
        p.OrdineEsclusione = 1;
        m.OrdineEsclusione = 1;
        if (static_cast<std::size_t>(k) < ds.framePS.size())
        {
            ds.framePS[static_cast<std::size_t>(k)].Visible = false;
        }
    }
}

// Returns the points in ascending index order, and stops at the first index the array does not
// contain.
std::vector<std::int32_t> PuntiDellaRiga(const DataSet& ds, std::int32_t index)
{
    std::vector<std::int32_t> riga;
    const std::int16_t livello = ds.PuntiPseudo.At(index).IndiceLivello;
    for (std::int32_t k = std::max(ds.PrimoPuntoPseudo, 1);
         k <= ds.UltimoPuntoPseudo && ds.PuntiPseudo.Contains({k}); ++k)
    {
        if (ds.PuntiPseudo(k).IndiceLivello == livello)
        {
            riga.push_back(k);
        }
    }
    return riga;
}

std::optional<double> QuotaProfilo(const DataSet& ds, float rho, bool base10)
{
    const UpperLower limits = ds.LimitiScala.At(kQuantityResistivity);
    const double span = static_cast<double>(limits.Upper) - limits.Lower;
    if (span == 0.0 || !std::isfinite(span))
    {
        return std::nullopt;
    }
    // The limits are on the logarithmic scale, so Rho is converted first. With limits 1 and 3 in
    // base 10, Rho 100 gives (2 - 1) / (2 * 2) = 0.25; values within the limits land between 0 and
    // 0.5, and others are not clamped.
    const double log = LogScala(std::abs(rho), base10).value_or(0.0);
    return (log - limits.Lower) / (2.0 * span);
}

void framePS_MouseDown(InteractiveWindow& window, std::int32_t index, int button, int shift)
{
    DataSet& ds = window.Section().Data();
    // The single 0 keeps position 0 filled, which PrimaFase counts on when it appends the row.
    ds.PuntiRiga.assign(1, 0);
    if (!PuntoValido(ds, index))
    {
        return;
    }
    if (button == kTastoDestro && shift == kMaiuscolo)
    {
        CommutaDidascalia(ds, index);
        DisegnaRiquadro(window.Section().PicBlock(), ds, index);
    }
    // The tests are independent, so Shift with the right button toggles the caption and also shows
    // the electrodes. Ctrl+Alt is mask 6 and matches neither the Ctrl nor the Alt test.
    if (button == kTastoDestro)
    {
        MostraElettrodi(window, index);
    }
    if (button == kTastoSinistro && shift == kControllo)
    {
        ModificaValore(window, index);
    }
    if (button == kTastoSinistro && shift == kAlt)
    {
        SelezionaGruppo(window, index);
    }
    if (button == kTastoSinistro && shift == kControllo + kAlt)
    {
        Nascondi(window, PuntiDellaRiga(ds, index));
    }
}

void framePS_MouseUp(InteractiveWindow& window, std::int32_t index, int button, int /*shift*/)
{
    DataSet& ds = window.Section().Data();
    if (button != kTastoDestro || index < 1 || static_cast<std::size_t>(index) >= ds.framePS.size())
    {
        return;
    }
    const std::string& tag = ds.framePS[static_cast<std::size_t>(index)].Tag;
    std::array<double, 4> e{};
    std::size_t from = 0;
    for (std::size_t k = 0; k < 4; ++k)
    {
        // Cuts the tag at its semicolons: "3;4;7;8" gives 3, 4 and 7, and the fourth piece takes
        // the rest. Once a separator is missing, from moves to the end and the later pieces are
        // empty.
        const std::size_t semicolon = k < 3 ? tag.find(';', from) : std::string::npos;
        e[k] = LeadingNumber(std::string_view(tag).substr(
            std::min(from, tag.size()),
            semicolon == std::string::npos ? std::string::npos : semicolon - from));
        from = semicolon == std::string::npos ? tag.size() : semicolon + 1;
    }
    for (std::size_t k = 0; k < 4; ++k)
    {
        // The range is tested before the cast, since converting a double that does not fit an int
        // is undefined.
        if (e[k] > 0 && e[k] <= std::numeric_limits<std::int16_t>::max())
        {
            const int n = static_cast<int>(e[k]);
            // A marker that is not loaded ends the release where it stands.
            if (!window.HasMarker(n))
            {
                window.ShowStrip();
                return;
            }
            window.SetMarkerColour(n, ds.ColoriMarcatoriABMN[k]);
            ds.lblABMN[k].Visible = false;
        }
    }
    ds.LabelPS.Visible = false;
    window.ShowStrip();
}

void framePS_DblClick(InteractiveWindow& window, std::int32_t index)
{
    if (PuntoValido(window.Section().Data(), index))
    {
        Nascondi(window, {index});
    }
}

} // namespace resivo
