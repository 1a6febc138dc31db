#pragma once

#include "platform/KeyCodes.h"
#include "shell/ProgramContext.h"
#include "view3d/SliceStore.h"
#include "view3d/ViewerState.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// How the Z of an EVS file's nodes is read. The writers give elevations, upwards, at or below
/// the ground of the node's column (item 6), and those are kept as they stand. A file whose
/// nodes all lie at or above their ground, some of them above it, gives depths instead (positive
/// depths on a ground of 0): each node lies its |Z| below its ground. The choice is made for the
/// whole file, so that a top cell of a steep line that stands a little above its column's ground
/// stays in place. Nodes without item 6 are told apart by their rows, which run down from the
/// top: where Z grows down the rows of most columns it is a depth and the node lies |Z| below 0;
/// otherwise Z is an elevation and stays.
class EvsDepthRule
{
public:
    /// The Z (item 3) and the ground (item 6, nullopt when the line has no sixth item) of an
    /// EVS line.
    struct Node
    {
        float Z = 0.0f;
        std::optional<float> Ground;
    };
    static Node Read(std::string_view line);

    /// One node of the file, in the column and row of its tag, takes part in the choice.
    void Add(const Node& node, int column, int row);
    /// True when the file gives depths below the ground.
    bool Depths() const { return above_ && !below_; }
    /// True when the nodes without a ground give depths: Z grows down the rows.
    bool DepthsDownTheRows() const;
    /// The node's elevation under the file's reading.
    float Elevation(const Node& node) const;

private:
    // The top and bottom row of a column of nodes without a ground, and their Z.
    struct Column
    {
        int TopRow;
        float TopZ;
        int BottomRow;
        float BottomZ;
    };
    bool above_ = false;
    bool below_ = false;
    std::map<int, Column> columns_;
};

/// What the viewer's core asks of the rest of the window: each hook is optional and does
/// nothing when empty.
struct ViewerHooks
{
    /// Load step 1: create the colour-scale object LSC and set it up (ImpostaScalaColori).
    std::function<void()> ImpostaScalaColori;
    /// Load step 2: the start values of the window's picture, scene, cell, outline,
    /// time-lapse and deferred-redraw fields.
    std::function<void()> StatoIniziale;
    /// Load step 4: read a 3D project file into the store. Without it a chosen project file
    /// leaves the store empty and says so in the status bar.
    std::function<void(const std::string& path)> CaricaProject3D;
    /// Load step 6: the start values of the view (angles, zoom, scrolling, transparent colour).
    std::function<void()> VistaIniziale;
    /// Placement of the slices, rebuilding of the cell mesh and full redraw, called in this
    /// order when a slice is shown or hidden from the section list. Their errors pass through.
    std::function<void()> GeneraSlice;
    std::function<void()> CreaFourArrayRaw2;
    std::function<void()> DisegnaImmagineQ;
};

/// The procedures of the 3D viewer that need no window: its load and unload steps, the section
/// list with its handlers, and the adding of sections from EVS point files. They work on the
/// viewer's state, the program's slice store and the program's shared values; the window
/// turns its events into these calls and shows the state afterwards.
class EvsLayerProcedures
{
public:
    /// Everything is owned by the caller and must outlive this object.
    EvsLayerProcedures(ViewerState& state, SliceStore& store, ProgramContext& context,
                       ViewerHooks& hooks)
        : state_(state), store_(store), context_(context), hooks_(hooks)
    {
    }

    /// The load step: colour scale, start state, the slices that the windows offer (in the
    /// order given; each is asked twice) or, when none offers one, a 3D project file chosen
    /// in "Load 3D File [3DG]"; then the section list, one row per slice, and SliceCorrente 1.
    /// A window that fails while writing its slice offers none and the list has no row for
    /// it; any other failure ends the remaining steps and sets SliceCorrente to 1.
    void Form_Load(const std::vector<Aggiornamento3D*>& windows);
    /// The unload step: the store's counts go back to 0.
    void Form_Unload();
    /// Whether the last load step showed "Load 3D File [3DG]" (no window offered a slice).
    bool ProgettoChiesto() const { return progettoChiesto_; }
    /// Replaces the slices held by those of the 3D project file `path` and lists them as a
    /// project's load step does (view back to its start). Returns whether the file gave a
    /// slice; on a failure the counts read so far stay, as in the load step.
    bool CaricaProgetto3D(const std::string& path);
    /// Appends the slice of every window in `windows` whose section the store does not hold
    /// yet (by its name), each with its row in the list as the load step writes it. Returns
    /// how many were added.
    int AggiungiFinestre(const std::vector<Aggiornamento3D*>& windows);

    /// "Select Data File" (EVS files), then CaricaFileEVS on the file chosen.
    void AggiungiSezione();
    /// Reads one EVS point file into a new slice and appends its row to the section list.
    /// A node's Z is its elevation by EvsDepthRule, so that sections written with elevations or
    /// with positive depths hang below their ground. The slice's header gives its own columns
    /// and rows (X, Y) and outline points (V), however large the store.
    /// The file is read into a copy of the store, which replaces it together with the new row
    /// only when the read succeeded and placed at least one node; otherwise nothing changes
    /// but status panel 1, "Error Loading " & path. Returns whether the slice was added.
    bool CaricaFileEVS(const std::string& path);
    /// Shows or hides the section list.
    void Coordinate();
    /// Fills the corner table of the scene box.
    void DefinisciConnessioni();

    /// A click on the list: its current row becomes the current slice.
    void GridFile_Click();
    /// A double click on the list's current cell: "<>" copies the picked line, "[o]" shows or
    /// hides the slice and redraws, the other cells open the editor.
    void GridFile_DblClick();
    /// Enter acts as a double click.
    void GridFile_KeyPress(int keyAscii);
    /// Enter writes the editor's text into the list's current cell and closes the editor.
    /// Returns whether the key was taken (other keys edit the text in the window).
    bool Gridtext_KeyPress(int keyAscii);
    /// A mouse button pressed on the list: the quick-drawing data are prepared again.
    void GridFile_MouseDown();

private:
    /// The list's header row and column layout, with no slice row.
    void IntestaLista();
    /// Row k of the list from slice k: a window's slice with its line ends in plan, a
    /// project's with its first two corners in plan as its file gives them (EstremiSlice),
    /// their elevations and depth from the store.
    void RigaSlice(int k, bool finestra);

    ViewerState& state_;
    SliceStore& store_;
    ProgramContext& context_;
    ViewerHooks& hooks_;
    bool progettoChiesto_ = false;
};

} // namespace resivo
