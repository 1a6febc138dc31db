#pragma once

#include "dataset/DataSet.h"
#include "view3d/SliceStore.h"

#include <cstdint>

namespace resivo
{

/// The first pass of the 3D viewer over a data-set window: when its section is shown and fits
/// (below), counts one slice and widens NumColonneSlice and NumRigheSlice to its grid.
///
/// A section fits when the control-file electrodes EI < EF lie in Elettrodi and NumColonne
/// is both n x (EF - EI), n being LimitiDati(2) / (EF - EI) rounded, and CelleXPasso x
/// (EF - EI). A section that does not fit is left out of both passes.
void AggiornaParametri3D(const DataSet& ds, SliceStore& store);

/// The second pass: when the section is shown and fits, writes slice NumSlice + 1 (name,
/// line ends, values, elevation rows, corners, outline), counts it and sets
/// `scalaColoriCorrente` to ScalaAttiva. A slice that would not lie inside the store's
/// extents is left out. Line ends are X1/Y1 = XGeo/YGeo (or the local X/Y) of EI and
/// X2/Y2 those of EF; corners and outline are always local.
void AggiornaDati3D(const DataSet& ds, SliceStore& store, std::int16_t& scalaColoriCorrente);

} // namespace resivo
