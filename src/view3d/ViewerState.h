#pragma once

#include "common/BoundedArray.h"
#include "view3d/Routine3D.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{

/// Number of columns of the section list.
inline constexpr int kColonneGridFile = 10;

/// How a column of the section list aligns its texts.
enum class AllineamentoColonna
{
    SinistraCentro,
    DestraCentro,
};

/// The section list `GridFile` as a table of texts: row 0 is the fixed header row, row s the
/// slice s. The window shows it; the procedures change it.
struct SectionListModel
{
    /// The rows, 10 texts each; row 0 the header.
    std::vector<std::array<std::string, kColonneGridFile>> Righe{1};
    /// Column widths in twips and alignments, set by the load step.
    std::array<int, kColonneGridFile> Larghezze{};
    std::array<AllineamentoColonna, kColonneGridFile> Allineamenti{};
    /// The current cell (row, column) and the other end of the selection.
    int Row = 0;
    int Col = 0;
    int RowSel = 0;
    int ColSel = 0;
    bool Visible = true;

    int Rows() const { return static_cast<int>(Righe.size()); }
    /// The text of a cell; raises the subscript error outside the table.
    std::string& Testo(int row, int col);
    const std::string& Testo(int row, int col) const;
};

/// The in-place editor `Gridtext` of one cell of the section list: hidden and disabled except
/// while a cell is edited. It sits over cell (Riga, Colonna) and holds the text typed.
struct CellEditor
{
    std::string Text;
    bool Visible = false;
    bool Enabled = false;
    /// The whole text is selected (as the editor opens) and the editor has the focus.
    bool TuttoSelezionato = false;
    bool Focus = false;
    int Riga = 0;
    int Colonna = 0;
};

/// The window fields of the 3D viewer held by its core: the shown quantity, the north arrow,
/// the extents in use, the current slice, the corner table of the scene box, the copies kept
/// while a section is added, the per-slice colour limits, the section list and its editor.
struct ViewerState
{
    /// Quantity of the shown slices: 0 resistivity (values stored as logarithms), other codes
    /// plain values.
    std::int16_t Grandezza3D = 0;
    /// The north arrow is drawn.
    bool NordVisibile = false;
    /// The time-lapse display is on: the slices show percent differences, the legend "[%]".
    bool ModoTimeLapse = false;
    /// Column and row counts in use (the extents of the last EVS re-dimensioning, or of the
    /// slice last processed).
    std::int16_t NumColonne3D = 0;
    std::int16_t NumRighe3D = 0;
    /// The row of the section list last clicked: the current slice; 1 after the load step.
    std::int16_t SliceCorrente = 0;
    /// Corner k (1..8) of the scene box: its neighbours along X (column 1), Y (2) and Z (3),
    /// and the opposite corner (4); row 0 and column 0 unused.
    Array2<std::int16_t> Connessioni{0, 8, 0, 4};
    /// Corners (slice, 0..4) and outlines (slice, 0..2 nx + 1) of the earlier slices, copied
    /// while a section is added; X, Y, Z and V are used.
    Array2<SlicePoint> CopiaVertici;
    Array2<SlicePoint> CopiaContorno;
    /// Per-slice colour limits (0..NumSlice, entry 0 unused), in stored units; all 0 until set.
    Array1<float> ColMinSlice{0, 0};
    Array1<float> ColMaxSlice{0, 0};
    /// The section list and its cell editor.
    SectionListModel GridFile;
    CellEditor Gridtext;
    /// The quick-drawing data of a rotation drag are ready; a press on the list clears it.
    bool SliceGenerate = false;
    /// Text for panel 1 of the main window's status bar; none leaves the panel as it is. The
    /// window shows it and clears it.
    std::optional<std::string> InfoSBPanel1;
};

} // namespace resivo
