/*
 * Keeps a two-ended selection of data or GPS markers in MarineState and replaces a single depth
 * reading by its neighbours' value. Marker picks and typed numbers meet in PassoSelezione, which
 * moves StatoSelezione from 0 to 1 to 2 and back to 0; text goes through DataIndexFromText first.
 * Nothing is painted during selection: the returned SelectionStep names the markers to turn red
 * and those to give back. The depth correction, by contrast, runs the analysis and the redraw
 * itself.
 */
#include "marine/Selection.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "marine/MarineAnalysis.h"

namespace resivo
{

namespace
{

std::int32_t MarkerCount(const MarineState& state, MarkerKind kind)
{
    return kind == MarkerKind::Data ? state.NumDati : state.NumGPS;
}

std::string ToolTip(const MarineState& state, MarkerKind kind, std::int32_t index)
{
    return kind == MarkerKind::Data ? DatumToolTip(state, index) : GpsToolTip(state, index);
}

} // namespace

std::string DatumToolTip(const MarineState& state, std::int32_t i)
{
    const DatoMisura& d = state.Dati[i];
    return "File." + PlainText(d.NumeroFile) + " Data. " + PlainText(i) + " Lg." +
           FormatPattern(d.Longitudine, "###00.######") + " Lt." +
           FormatPattern(d.Latitudine, "###00.######") + " D.Prog. " +
           FormatPattern(d.DistanzaProgressiva, "####0.0");
}

std::string GpsToolTip(const MarineState& state, std::int32_t i)
{
    const DatoGPS& g = state.GPSEsterno[i];
    return " GPS: " + PlainText(i) + " Depth: " + PlainText(g.Profondita) + " Lg." +
           FormatPattern(g.Longitudine, "#####00.##") + " Lt." +
           FormatPattern(g.Latitudine, "#####00.##") + " D.Prog. " +
           FormatPattern(g.DistanzaProgressiva, "####0.0");
}

SelectionStep PassoSelezione(MarineState& state, MarkerKind kind, std::int32_t index)
{
    SelectionStep step;
    if (index < 1 || index > MarkerCount(state, kind))
    {
        return step;
    }
    step.Accepted = true;
    // The counter is raised before it is read: a call that finds 0 fills the first label, one that
    // finds 1 fills the second, and one that finds 2 reaches 3 and clears both.
    state.StatoSelezione = static_cast<std::int16_t>(state.StatoSelezione + 1);
    if (state.StatoSelezione >= 3)
    {
        state.StatoSelezione = 0;
        // Each extreme is given back on the kind of marker it was picked on.
        for (ExtremeLabel* label : {&state.PrimoLbl, &state.SecondoLbl})
        {
            // Marker indexes start at 1, so a Tag of 0 can stand for a label that holds no marker.
            if (label->Tag != 0)
            {
                step.Cleared.push_back({label->Kind, label->Tag});
            }
            label->Caption.clear();
            label->Tag = 0;
        }
        state.E1Txt.clear();
        state.E2txt.clear();
        return step;
    }
    ExtremeLabel& label = state.StatoSelezione == 1 ? state.PrimoLbl : state.SecondoLbl;
    label.Caption = ToolTip(state, kind, index);
    label.Tag = index;
    label.Kind = kind;
    (state.StatoSelezione == 1 ? state.E1Txt : state.E2txt) = PlainText(index);
    step.Red.push_back({kind, index});
    return step;
}

std::optional<std::int32_t> DataIndexFromText(std::string_view text, std::int32_t numDati)
{
    double number = 0.0;
    try
    {
        // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
        number = RoundHalfEven(LeadingNumber(text));
    }
    catch (const RuntimeError&)
    {
        return std::nullopt;
    }
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well; it also keeps the cast below within 32 bits.
    if (!(number >= 1.0 && number <= static_cast<double>(numDati)))
    {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
}

SelectionStep EstremoDaTesto(MarineState& state, std::string_view text)
{
    const std::optional<std::int32_t> index = DataIndexFromText(text, state.NumDati);
    return index ? PassoSelezione(state, MarkerKind::Data, *index) : SelectionStep{};
}

SelectionStep SelezioneDaiRiquadri(MarineState& state, std::string_view first,
                                   std::string_view second)
{
    // Both texts are read before the state is touched, so a bad second text leaves the earlier
    // selection whole.
    const std::optional<std::int32_t> a = DataIndexFromText(first, state.NumDati);
    const std::optional<std::int32_t> b = DataIndexFromText(second, state.NumDati);
    if (!a || !b)
    {
        return {};
    }
    SelectionStep step;
    step.Accepted = true;
    const bool onData =
        state.PrimoLbl.Kind == MarkerKind::Data && state.SecondoLbl.Kind == MarkerKind::Data;
    if (state.StatoSelezione == 2 && onData && state.PrimoLbl.Tag == *a &&
        state.SecondoLbl.Tag == *b)
    {
        return step;
    }
    for (ExtremeLabel* label : {&state.PrimoLbl, &state.SecondoLbl})
    {
        if (state.StatoSelezione > 0 && label->Tag != 0)
        {
            step.Cleared.push_back({label->Kind, label->Tag});
        }
        label->Tag = 0;
    }
    // The two calls below must start from 0 to land on the first and second extreme; started from
    // 1, the second call would reach 3 and clear both.
    state.StatoSelezione = 0;
    for (const std::int32_t index : {*a, *b})
    {
        // Only Red is merged: these two steps stop at 1 and 2 and so never enter the clearing
        // branch that fills Cleared.
        const SelectionStep picked = PassoSelezione(state, MarkerKind::Data, index);
        step.Red.insert(step.Red.end(), picked.Red.begin(), picked.Red.end());
    }
    return step;
}

void AzzeraSelezione(MarineState& state)
{
    state.StatoSelezione = 0;
    state.PrimoLbl = {"Extreme 1", 0, MarkerKind::Data};
    state.SecondoLbl = {"Extreme 2", 0, MarkerKind::Data};
    state.E1Txt = "1";
    state.E2txt = SignedText(state.NumDati);
}

bool CorreggiProfondita(MarineState& state, std::int32_t index, Prompts& prompts,
                        MarineScene& scene)
{
    const std::int32_t n = state.NumDati;
    // Two data are the least that work, because an end datum copies from its one neighbour.
    if (n < 2 || index < 1 || index > n)
    {
        return false;
    }
    if (prompts.MessageBox("Correct Depth Value?", "", MessageButtons::OkCancel) !=
        MessageResult::Ok)
    {
        return false;
    }
    float& depth = state.Dati[index].Profondita;
    if (index == 1)
    {
        depth = state.Dati[2].Profondita;
    }
    else if (index == n)
    {
        depth = state.Dati[n - 1].Profondita;
    }
    else
    {
        // Neighbours of 10 and 14 give 12; the datum's own old depth takes no part.
        depth = (state.Dati[index - 1].Profondita + state.Dati[index + 1].Profondita) / 2.0f;
    }
    // The analysis runs before the drawing so that the picture is made after the results have
    // taken in the new depth.
    AnalisiFile(state, scene);
    scene.DisegnaImmagineQ();
    return true;
}

} // namespace resivo
