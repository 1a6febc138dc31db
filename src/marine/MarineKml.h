#pragma once

#include "marine/MarineState.h"
#include "platform/Prompts.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// What SalvaKML did.
enum class KmlOutcome
{
    Written, ///< root & ".kml" was written
    NoZone,  ///< the converter had no UTM zone and the answer gave none: nothing written
};

/// Writes data first..last (1-based, first <= last, both within the data) as root & ".kml":
/// per datum, channels 1 to 10 as vertical rectangles one metre high ("n. " & datum & " - " &
/// channel), channel 1 from OffZ down to OffZ - 1, coloured by RhoCanale on the colour scale,
/// between the datum's true position (UTMxEstratto, UTMyEstratto) and the midpoints with its
/// neighbours. An edge that faces a neighbour from another input file, an excluded neighbour,
/// one without a true position or no neighbour stands at the datum's own position; excluded
/// data get no rectangles. Asks the zone when the converter has none ("UTM Zone n."; an answer
/// outside 1..60 or Cancel writes nothing) and the vertical offset OffZ. The converter's
/// format is "D.DDDD" during the export and restored after it, also on failure. The file is
/// written beside its name and renamed; a failure raises the cannot-open error and leaves no
/// partial file.
KmlOutcome SalvaKML(MarineState& state, const std::string& root, std::int32_t first,
                    std::int32_t last, Prompts& prompts);

} // namespace resivo
