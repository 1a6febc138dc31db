#pragma once

#include "dataset/DataSet.h"
#include "export/GeoGeo.h"
#include "export/KmlGoogle.h"
#include "plot/ScalaColori.h"
#include "shell/ProgramContext.h"

#include <cstdint>
#include <optional>
#include <string>

namespace resivo
{

/// Cells per electrode interval of the model, NumColonne / (number of model electrodes)
/// rounded half to even; none when that gives no cell or the model's electrodes or rows are
/// missing.
std::optional<std::int16_t> CellePerIntervallo(const DataSet& ds);

/// Writes the model section of a data set (the quantity shown, one value per cell of
/// GrigliaSezione) as KML: every cell a vertical quadrilateral standing on the survey line
/// between two neighbouring electrodes, in geographic coordinates converted from the
/// electrodes' UTM coordinates (XGeo easting, YGeo northing), coloured with the window's
/// active scale and named by row and column. Each cell is written twice, forward and
/// reversed.
///
/// Asks for the file (a KML filter), the end coordinates unless the electrodes carry their
/// own, the UTM zone (a negative one means the southern hemisphere) and a vertical offset.
/// The converter and the writer are the program's, so their settings carry over.
///
/// Returns the text for panel 1 of the status bar: "File .KML saved: " and the file,
/// "Error saving File .KML: ", the file and the reason when the export fails once the file is
/// open (the old file is kept), the same with its reason and nothing asked when the grid has no
/// cell to write (CellePerIntervallo), or "" when it ends before (cancelled, unusable answers, an
/// invalid zone after its message).
std::string EsportaKML(DataSet& ds, ProgramContext& context, GeoGeo& converter, KmlGoogle& writer,
                       const ScalaColori& scale);

} // namespace resivo
