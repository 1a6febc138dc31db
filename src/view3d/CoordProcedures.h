#pragma once

#include "shell/ProgramContext.h"

#include <optional>
#include <string>
#include <vector>

namespace resivo
{

/// The controls of the coordinate picker `Coord` as its procedures see them.
struct CoordState
{
    /// The caption of `Label1`.
    std::string Label1 = "File of Coordinate";
    /// The items of `List1`: the non-blank lines of the files loaded, untrimmed, in order.
    std::vector<std::string> List1;
    /// The selected item of `List1`, 0-based; -1 when none is.
    int ListIndex = -1;
    /// Text for panel 1 of the main window's status bar; none leaves the panel as it is. The
    /// window shows it and clears it.
    std::optional<std::string> InfoSBPanel1;
};

/// Where `List1` lies in the picker, in twips.
struct PostoLista
{
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};

/// The procedures of the coordinate picker: loading a file of survey lines into the list and
/// picking one, which fills the program's CoordProfilo.
class CoordProcedures
{
public:
    /// Both are owned by the caller and must outlive this object.
    CoordProcedures(CoordState& state, ProgramContext& context) : state_(state), context_(context)
    {
    }

    /// "Select": "Open Coordinate File" (text files); the chosen file's non-blank lines are
    /// appended to the list as they stand. A file that cannot be read, or is empty, leaves
    /// the lines read so far and says "Erroro Loading " & name in panel 1.
    void Command1_Click();
    /// A click on the list: the selected line's fields 2 to 6 become X1, Y1, X2, Y2 and Z of
    /// CoordProfilo (a missing field 0) and the line counts as picked. With no selected
    /// item nothing happens. A field beyond the number range raises the overflow error and
    /// leaves CoordProfilo as it was.
    void List1_Click();
    /// The place of the list in a picker of width x height twips; sizes below 0 become 0.
    static PostoLista Form_Resize(double width, double height);
    /// The picker closes: panel 1 is emptied; the pick stays.
    void Form_Unload();

private:
    CoordState& state_;
    ProgramContext& context_;
};

} // namespace resivo
