#pragma once

#include "shell/SaveOpen.h"
#include "view3d/MappaEvs.h"
#include "view3d/ScenaEvs.h"
#include "view3d/SliceStore.h"
#include "view3d/ViewerState.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace resivo
{

/// The file-type code of 3D project files in the main file-dialog list.
inline constexpr std::int16_t kTipoProgetto3D = 9;

/// Largest number of nodes (slices x rows x columns) a 3D project file may size the store for.
inline constexpr std::int64_t kNodiMassimiProgetto3D = std::int64_t{1} << 24;

/// What the project file holds besides the store: the scene origin that turns store
/// coordinates into world coordinates, the map points, the map check box and the quantity.
struct ScenaProgetto3D
{
    const AssiEvs& Assi;
    const MappaEvs& Mappa;
    /// The value of mapchk: 0, 1 or 2; the map points are written only at 1.
    std::int16_t mapchk = 0;
    std::int16_t Grandezza3D = 0;
};

/// Writes the shown slices (the rows of the section list that show "[o]"), renumbered from 1,
/// with their corners, outlines and values, and the map points when mapchk is 1. The header's
/// column and row counts are the largest of the written slices, never below the store's
/// NumColonneSlice and NumRigheSlice. The file is written beside `path` and renamed over it,
/// so a failure (the typed error) keeps the old file whole. `numColonne3D` and `numRighe3D`
/// end at the counts of the last slice written.
void ScriviProject3D(const std::string& path, const SliceStore& store, const CellaGriglia& cella,
                     const ScenaProgetto3D& scena, std::int16_t& numColonne3D,
                     std::int16_t& numRighe3D);

/// The name the 3D project dialog proposes after the file last chosen: its folder and name
/// with the extension "3DG"; empty when there was none.
std::string NomeProgetto3D(std::string_view last);

/// "Save Project 3D" (SalvaProject3D): the dialog "Select 3D File Out" on the 3D project
/// filter, proposing NomeProgetto3D of the last file chosen; a name without an extension gets the
/// extension of the filter chosen, or "3DG" when that filter has none. A cancelled dialog does
/// nothing; a failure shows "Error Saving " & path in status panel 1.
void SalvaProject3D(SaveOpen& dialog, const SliceStore& store, const CellaGriglia& cella,
                    const ScenaProgetto3D& scena, ViewerState& state);

/// Reads a 3D project file (CaricaProject3D) into a fresh store and map, which then replace
/// `store` and `mappa`. The header's counts give NumSlice (no more than the lines left can
/// hold), the store's extents (enlarged by any larger slice), MappaInProgetto and, from a
/// five-field header, Grandezza3D. Reading stops at a bad or missing item, at more than
/// 32767 columns or rows, or when the store would exceed kNodiMassimiProgetto3D nodes; the
/// slices and map points read whole before that are kept. The per-slice colour limits are
/// sized for the slices and cleared. An empty path, or a file that cannot be read, changes
/// nothing. Returns whether the whole file was read.
bool CaricaProject3D(const std::string& path, SliceStore& store, MappaEvs& mappa,
                     ViewerState& state);

} // namespace resivo
