/*
 * Loads survey lines from a chosen text file into the picker's list and turns the selected line
 * into the program's CoordProfilo. The list and its selected index in the shared state link the
 * two steps, and messages leave through InfoSBPanel1.
 */
#include "view3d/CoordProcedures.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/TextInput.h"

#include <algorithm>
#include <cstdint>

namespace resivo
{

namespace
{

// Filter number of the text files in the program's file-type list.
constexpr std::int16_t kFiltroTesto = 11;

// The list's margins in twips.
constexpr double kMargine = 100;
constexpr double kAltoLista = 500;

} // namespace

void CoordProcedures::Command1_Click()
{
    SaveOpen& dialog = context_.DialogoFile;
    dialog.SetDialogTitle("Open Coordinate File");
    dialog.SetFilterN(kFiltroTesto);
    dialog.FOpen();
    const std::string name = dialog.FileName();
    // An empty name ends the command with the label, list and panel untouched.
    if (name.empty())
    {
        return;
    }
    state_.Label1 = "Coordinate File Name: " + name;
    try
    {
        // The file is read whole and closed before its lines are taken.
        const std::string text = ReadTextFile(name);
        if (text.empty())
        {
            Raise(ErrorKind::InputPastEndOfFile, "the file is empty", name);
        }
        LineReader reader(text);
        std::string line;
        while (reader.Next(line))
        {
            if (!TrimSpaces(line).empty())
            {
                state_.List1.push_back(line);
            }
        }
    }
    catch (const RuntimeError&)
    {
        state_.InfoSBPanel1 = "Erroro Loading " + name;
        return;
    }
    state_.InfoSBPanel1 = name + " Coordinate File Loaded";
}

void CoordProcedures::List1_Click()
{
    if (state_.ListIndex < 0 || state_.ListIndex >= static_cast<int>(state_.List1.size()))
    {
        return;
    }
    const std::string& s = state_.List1[static_cast<std::size_t>(state_.ListIndex)];
    // The fields are read into a copy because CampoNumerico can raise part-way; the single
    // assignment at the end keeps a half-filled pick out of the context.
    ProfiloScelto picked = context_.CoordProfilo;
    picked.X1 = CampoNumerico(s, "", 2);
    picked.Y1 = CampoNumerico(s, "", 3);
    picked.X2 = CampoNumerico(s, "", 4);
    picked.Y2 = CampoNumerico(s, "", 5);
    picked.Z = CampoNumerico(s, "", 6);
    picked.Scelta = true;
    context_.CoordProfilo = picked;
}

PostoLista CoordProcedures::Form_Resize(double width, double height)
{
    // Width gives up three margins and height the top offset plus one margin: 5000 x 4000 twips
    // gives a list of 4700 x 3400 at (100, 500).
    return {kMargine, kAltoLista, std::max(width - 3 * kMargine, 0.0),
            std::max(height - kAltoLista - kMargine, 0.0)};
}

void CoordProcedures::Form_Unload()
{
    state_.InfoSBPanel1 = "";
}

} // namespace resivo
