/*
 * Draws the colour legend on the 3D picture, feeds the separate colour-scale object with colours,
 * texts and limits, and lets the user type new limits for a run of slices. The per-slice limits in
 * ColMinSlice and ColMaxSlice are the shared state: the drawing reads them and the range command
 * writes them. They stay in stored units, logarithms for resistivity, and are converted only where
 * a number is shown or typed. Drawing and range command both run inside PassOver, so a failure
 * part way leaves the work done up to then.
 */
#include "view3d/LegendaEvs.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace resivo
{

namespace
{

const Colour kBluScuro = Rgb(0, 0, 128);
constexpr const char* kFormatoEtichetta = "######0.#";
// Entries 6 and 7 of the message table: the prompt and the title of the colour range.
constexpr int kMessaggioRange = 6;
constexpr int kTitoloRange = 7;
constexpr int kColori = 256;

bool SliceEsiste(const LegendaEvs& l)
{
    return l.SliceCorrente >= 1 && l.SliceCorrente <= l.NumSlice;
}

// The slice whose limits the legend shows: the current one, or with the time-lapse display
// on and the reference current, the first slice showing differences.
std::int16_t SliceLegenda(const LegendaEvs& l)
{
    // With the reference current, reference 1 gives slice 2 and reference 3 gives slice 1. Asking
    // for more than one slice keeps the result within 1..NumSlice; a lone reference shows its own
    // limits.
    if (l.ModoTimeLapse && l.SliceCorrente == l.SliceRiferimento && l.NumSlice > 1)
    {
        return l.SliceRiferimento == 1 ? 2 : 1;
    }
    return l.SliceCorrente;
}

// A stored limit in the user's units.
double InUtente(const LegendaEvs& l, double stored)
{
    if (!l.Logaritmica())
    {
        return stored;
    }
    // A stored 2 in base 10 comes back as 100. A result that cannot be represented raises, which
    // ends the drawing or the command that asked for it.
    const std::optional<double> value = AntiLogScala(stored, l.InterruttoreLog);
    if (!value)
    {
        Raise(ErrorKind::Overflow, "colour limit beyond the number range");
    }
    return *value;
}

// A typed limit in stored units: the logarithm (0 for a value not above 0) or the value.
float DaUtente(const LegendaEvs& l, double typed)
{
    if (!l.Logaritmica())
    {
        return ToSingle(typed);
    }
    // In base 10 a typed 100 is stored as 2. A typed 0 or -5 is stored as 0, which reads back as
    // 1.
    return ToSingle(LogScala(typed, l.InterruttoreLog).value_or(0.0));
}

} // namespace

TestiLegenda TestiScalaColori3D(std::int16_t grandezza3D, bool modoTimeLapse)
{
    // The time-lapse test comes first, so it overrides the quantity.
    if (modoTimeLapse)
    {
        return {"[%]", "Difference"};
    }
    if (grandezza3D == 0)
    {
        return {"[Ohm * m]", "Resistivity"};
    }
    return {"[% Chargeability]", "Induced Polarization"};
}

void DisegnaScalaColori3D(Picture& treDpic, const LegendaEvs& l, float h, float w)
{
    PassOver(
        [&]
        {
            const double top = treDpic.ScaleTop();
            const double yTop = top + 0.91 * h;
            const double yTick = top + 0.93 * h;
            const double yBottom = top + 0.95 * h;
            const double ingrandimento = l.IngrandimentoX;
            // Left edge of an unmagnified view centred in the picture. At magnification 2 and a
            // width of 1000 it lies 250 in from the picture's left, and the colours then end at
            // 0.65 * 500 + 250 = 575, with X(128) at the centre, 500.
            const double xLeft =
                treDpic.ScaleLeft() + (1 - Divide(1, ingrandimento)) * treDpic.ScaleWidth() / 2;
            const auto X = [&](int i)
            { return (0.35 + 0.3 * i / kColori) * Divide(w, ingrandimento) + xLeft; };

            // Box i fills the gap from X(i) to X(i + 1), so 256 positions bound 255 boxes and the
            // last colour drawn is number 255.
            for (int i = 1; i <= kColori - 1; ++i)
            {
                treDpic.Box(X(i), yTop, X(i + 1), yBottom, l.Tabella.At(l.ScalaColoriCorrente, i),
                            true);
            }
            for (const int i : {1, 65, 129, 193, 256})
            {
                treDpic.Line(X(i), yTick, X(i), yBottom, kBluScuro);
            }
            treDpic.SetForeColor(kBluScuro);

            const TestiLegenda testi = TestiScalaColori3D(l.Grandezza3D, l.ModoTimeLapse);
            const auto scrivi = [&](const std::string& text, double left)
            {
                treDpic.SetCurrentX(left);
                treDpic.SetCurrentY(yBottom);
                treDpic.Print(text);
            };
            // The half widths of the end labels: the unit and the title stand clear of them.
            double primaMeta = 0.0;
            double ultimaMeta = 0.0;
            if (SliceEsiste(l))
            {
                const double minimo = l.ColMinSlice.At(SliceLegenda(l));
                const double massimo = l.ColMaxSlice.At(SliceLegenda(l));
                constexpr std::array<std::pair<double, int>, 5> kEtichette = {
                    {{0, 1}, {0.25, 64}, {0.5, 128}, {0.75, 192}, {1, 256}}};
                for (const auto& [f, i] : kEtichette)
                {
                    // The labels are interpolated in stored units and converted afterwards. For
                    // logarithmic limits 1 and 3 the middle is 2, so the labels read 10, 100 and
                    // 1000 rather than the arithmetic mean. The ends take the limits themselves,
                    // without arithmetic.
                    const double stored = f == 0     ? minimo
                                          : f == 1   ? massimo
                                          : f == 0.5 ? (massimo + minimo) * 0.5
                                                     : minimo + f * (massimo - minimo);
                    const std::string text = FormatPattern(InUtente(l, stored), kFormatoEtichetta);
                    const double meta = treDpic.TextWidth(text) / 2;
                    primaMeta = i == 1 ? meta : primaMeta;
                    ultimaMeta = i == kColori ? meta : ultimaMeta;
                    scrivi(text, X(i) - meta);
                }
            }
            const double spazio = treDpic.TextWidth(" ");
            const double unita = treDpic.TextWidth(testi.Unita);
            // The unit normally starts one and a half of its own widths left of the bar, and moves
            // further out when the first label is wide. With a unit 60 wide and a space of 4, a
            // half label of 15 gives 90 (against 79), while one of 40 gives 104.
            scrivi(testi.Unita, std::min(X(1) - 1.5 * unita, X(1) - primaMeta - spazio - unita));
            const double titolo = treDpic.TextWidth(testi.Titolo);
            scrivi(testi.Titolo, std::max(X(kColori) + titolo, X(kColori) + ultimaMeta + spazio));
        });
}

void ImpostaColori(ScalaColori& lsc, const TabellaColori& tabella, std::int16_t scala)
{
    // The table is counted from 1; element 0 only fills the unused place and stays 0.
    std::vector<std::int32_t> colori(kColori + 1, 0);
    for (int i = 1; i <= kColori; ++i)
    {
        colori[static_cast<std::size_t>(i)] = tabella.At(scala, i);
    }
    lsc.SetColours(kColori, colori);
}

void CambiaScala(std::int16_t& scalaColoriCorrente, ScalaColori& lsc, const TabellaColori& tabella)
{
    // The tables cycle 1 to 5; table 0 is left at the first change.
    scalaColoriCorrente = static_cast<std::int16_t>(scalaColoriCorrente + 1);
    // Table 5 steps to 6 and wraps to 1; table 0 steps to 1 like any other.
    if (scalaColoriCorrente > TabellaColori::kScales - 1)
    {
        scalaColoriCorrente = 1;
    }
    ImpostaColori(lsc, tabella, scalaColoriCorrente);
}

void ImpostaScalaColori(ScalaColori& lsc, Picture& treDpic, std::int16_t grandezza3D,
                        const std::array<UnitaGrandezza, kGrandezzeConUnita>& unita)
{
    lsc.SetNFormat("####0.##");
    // The picture is reached through GraphContainer; there is no device-context handle.
    lsc.SetGHandle(0);
    lsc.SetGraphContainer(&treDpic);
    // The box is 256 units wide around the picture's middle: a width of 800 gives 272 to 528. Its
    // top lies two and a quarter text lines above the bottom, so it follows the picture's current
    // font and size.
    const float meta = ToSingle(treDpic.ScaleWidth() / 2);
    lsc.Setx1(ToSingle(meta - 128.0));
    lsc.Setx2(ToSingle(meta + 128.0));
    lsc.Sety1(treDpic.ScaleHeight() - 2.25 * treDpic.TextHeight("0"));
    lsc.SetY2(lsc.y1() + 20.0);

    struct Voce
    {
        const char* Sinistra;
        const char* SinistraLog;
        std::string Destra;
        bool LogScaleV;
    };
    const std::string& parametro = unita[3].Unita;
    // These values serve any quantity outside 0..4: the resistivity texts with the fourth unit and
    // no logarithmic values.
    Voce voce{"Rho", "Log(Rho)", parametro, false};
    switch (grandezza3D)
    {
    case 0:
        voce = {"Rho", "Log(Rho)", unita[0].Unita, true};
        break;
    case 1:
        voce = {"m", "Log(m)", unita[1].Unita, false};
        break;
    case 2:
        voce = {"NIP", "Log(NIP)", unita[2].Unita, false};
        break;
    case 3:
        voce = {"Par", "Log(Par)", parametro, false};
        break;
    case 4:
        voce = {"Conductivity", "Log(Conductivity)", "[Siem/m]", true};
        break;
    default:
        break;
    }
    // LogLegend has to be read before it is cleared at the end. A second call therefore writes the
    // plain text unless the flag has been set again in between.
    lsc.SetLegendL(lsc.LogLegend() ? voce.SinistraLog : voce.Sinistra);
    lsc.SetLegendR(voce.Destra);
    lsc.SetLogScaleR(false);
    lsc.SetLogScaleV(voce.LogScaleV);
    lsc.SetLogLegend(false);
}

void ImpostaLimitiScalaColori(LegendaEvs& l, const SectionListModel& gridFile, Prompts& ask,
                              const TabellaMessaggi& messaggi, ScalaColori& lsc,
                              const std::function<void()>& ridisegna)
{
    PassOver(
        [&]
        {
            const int r = gridFile.Row;
            const int s = gridFile.RowSel;
            // RowSel is used below as a slice number, so list row k stands for slice k. The run
            // starts at SliceCorrente, not at Row.
            if (s < r || !SliceEsiste(l))
            {
                return;
            }
            const std::int16_t corrente = l.SliceCorrente;
            // The default carries one decimal at most, and accepting it stores what it shows: a
            // limit of 12.34 is offered as 12.3 and becomes 12.3.
            const std::string predefinito =
                FormatPattern(InUtente(l, l.ColMinSlice.At(corrente)), kFormatoEtichetta) + " ; " +
                FormatPattern(InUtente(l, l.ColMaxSlice.At(corrente)), kFormatoEtichetta);
            std::string prompt = messaggi.At(kMessaggioRange);
            if (s == r)
            {
                prompt += " on Section " + SignedText(corrente);
            }
            else
            {
                prompt += " on Sections " + SignedText(corrente) + " - " + SignedText(s);
            }
            const std::string answer(
                TrimSpaces(ask.InputBox(prompt, messaggi.At(kTitoloRange), predefinito)));
            if (answer.empty())
            {
                return;
            }
            const std::size_t p = answer.find(';');
            if (p != std::string::npos)
            {
                // Both numbers are converted before the loop, so one that fails leaves every slice
                // as it was. For resistivity in base 10, "10 ; 1000" stores 1 and 3.
                const float minimo = DaUtente(l, LeadingNumber(answer.substr(0, p)));
                const float massimo = DaUtente(l, LeadingNumber(answer.substr(p + 1)));
                const int ultima = s == r ? corrente : s;
                for (int k = corrente; k <= ultima; ++k)
                {
                    l.ColMinSlice.At(k) = minimo;
                    l.ColMaxSlice.At(k) = massimo;
                }
            }
            // The object receives the limits in stored units, read back from the current slice, so
            // an answer without a semicolon hands over the old ones.
            lsc.Setcolmax(l.ColMaxSlice.At(corrente));
            lsc.Setcolmin(l.ColMinSlice.At(corrente));
            if (ridisegna)
            {
                ridisegna();
            }
        });
}

} // namespace resivo
