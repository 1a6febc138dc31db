/*
 * Keeps the program's prompts and titles as fixed texts and copies them into a table counted from
 * 1. Creating and filling are separate steps: a new table has the right bounds but none of these
 * texts until the fill runs, and a repeated fill overwrites every entry.
 */
#include "shell/Messaggi.h"

#include <array>

namespace resivo
{

namespace
{

// A text's position is its message number, so inserting or removing one renumbers those after it;
// the empty 41st keeps the last two at 42 and 43.
constexpr std::array<const char*, kUltimoMessaggio> kTesti = {
    "Set average step",
    "Set Error coefficient",
    "Inversion Model",
    "Set X step",
    "Set Z step",
    "Set Colour Range",
    "Colour Range",
    "Distance between electrodes",
    "Distance between adjacent electrodes",
    "Max. Depth =",
    " - Exploration Depth",
    "Base resistivity value",
    " - Rho (Ohm*m)",
    "More than 5% of measurements rejected!",
    "WARNING!",
    "Rho Value",
    "Draw line @",
    "Roll Along of n.",
    "Rolling electrodes",
    "Set the elevation of the top of the profile",
    "Insert first electrode coordinates",
    "Insert last electrode coordinates",
    "Multiply the selected column",
    "Operation *",
    "N. of roll electrodes",
    "Set n. of roll electrodes",
    "Max Depth Level",
    "Insert Level Number ",
    "N. point X",
    "X Amplitude",
    "N. point Z",
    "Z Amplitude",
    "Cell Width [m]",
    "Define Cell Width",
    "Cell Height [m]",
    "Define Cell Height",
    "X scale, 1 to",
    "Set Horizontal Scale",
    "Z scale, 1 to",
    "Set Vertical Scale",
    "",
    "N. of Base Array electrodes",
    "Set n. of BA electrodes",
};

} // namespace

TabellaMessaggi NuovaTabellaMessaggi()
{
    return TabellaMessaggi(kPrimoMessaggio, kUltimoMessaggio);
}

void ImpostaMessaggi(TabellaMessaggi& messaggi)
{
    if (messaggi.Lower() != kPrimoMessaggio || messaggi.Upper() != kUltimoMessaggio)
    {
        messaggi.Redim(kPrimoMessaggio, kUltimoMessaggio);
    }
    for (int i = kPrimoMessaggio; i <= kUltimoMessaggio; ++i)
    {
        // The array counts from 0: message 10 is kTesti[9], "Max. Depth =".
        messaggi.At(i) = kTesti[static_cast<std::size_t>(i - 1)];
    }
}

} // namespace resivo
