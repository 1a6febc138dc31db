/*
 * Keeps the cable's positions, its configuration text and its centred positions in step. The
 * positions come from datum 1 or from a typed text, and both ways end in CentreCable, which has to
 * run after the positions are stored. One table sets the electrode order for writing and reading
 * the text.
 */
#include "marine/Cable.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "marine/MarineFields.h"

namespace resivo
{

namespace
{

// Electrodes in the order of the configuration text, with their labels.
struct CableField
{
    int electrode;
    const char* label;
};

// A row's place decides which typed field its electrode takes, so reordering rows changes how a
// text is read.
constexpr CableField kCableOrder[] = {
    {kCableC1, " C1 "}, {kCableC2, " C2 "}, {1, " E1 "},   {2, " E2 "}, {3, " E3 "},
    {4, " E4 "},        {5, " E5 "},        {6, " E6 "},   {7, " E7 "}, {8, " E8 "},
    {9, " E9 "},        {10, " E10 "},      {11, " E11 "},
};

} // namespace

void CreaCavoDaMisure(MarineState& state)
{
    if (state.NumDati < 1)
    {
        Raise(ErrorKind::SubscriptOutOfRange, "no data to take the cable from");
    }
    const DatoMisura& first = state.Dati.At(1);
    // Channel j lies between electrodes j and j + 1, hence one electrode more than channels.
    for (int k = 1; k <= kMarineChannels + 1; ++k)
    {
        state.PosizioniCavo[static_cast<std::size_t>(k)] =
            first.XPotenziale[static_cast<std::size_t>(k)];
    }
    state.PosizioniCavo[kCableC1] = first.XA;
    state.PosizioniCavo[kCableC2] = first.XB;
    state.StringaCavo = CableText(state.PosizioniCavo);
    CentreCable(state);
}

std::string CableText(const CablePositions& posizioniCavo)
{
    std::string text;
    for (const CableField& field : kCableOrder)
    {
        text += field.label;
        text += SignedText(posizioniCavo[static_cast<std::size_t>(field.electrode)]);
    }
    return std::string(TrimSpaces(text));
}

void CentreCable(MarineState& state)
{
    const CablePositions& p = state.PosizioniCavo;
    // The sum is a single; the half and the difference are taken in double and narrowed.
    const float sum = p[1] + p[2];
    // With E1 at 10 and E2 at 20 the half sum is 15: they become -5 and 5, and a C1 at 0 becomes
    // -15.
    for (int k = 1; k <= kCableElectrodes; ++k)
    {
        const auto i = static_cast<std::size_t>(k);
        state.PosizioniCavoCentrate[i] =
            static_cast<float>(static_cast<double>(p[i]) - static_cast<double>(sum) * 0.5);
    }
}

bool ModificaCavo(MarineState& state, Prompts& prompts)
{
    const std::string answer(
        TrimSpaces(prompts.InputBox("Set String", "Cable Configuration", state.StringaCavo)));
    if (answer.empty())
    {
        return false;
    }
    // Filled as a copy, so a number that fails halfway leaves the state's positions whole.
    CablePositions positions = state.PosizioniCavo;
    const bool fits = PassOver(
        [&]
        {
            for (std::size_t f = 0; f < std::size(kCableOrder); ++f)
            {
                // Row 0 (C1) reads field 2 and row 12 (E11) field 26; the odd fields hold the
                // labels.
                const int field = 2 * static_cast<int>(f) + 2;
                positions[static_cast<std::size_t>(kCableOrder[f].electrode)] =
                    ToSingle(NumericFieldOrZero(answer, "", field));
            }
        });
    if (!fits)
    {
        return false;
    }
    state.PosizioniCavo = positions;
    // Kept as typed, not rebuilt by CableText, so a position left out counts as 0 without showing
    // in the text.
    state.StringaCavo = answer;
    CentreCable(state);
    return true;
}

} // namespace resivo
