#pragma once

#include "common/BoundedArray.h"
#include "common/Clock.h"
#include "marine/MarineState.h"
#include "marine/MarineWriters.h"
#include "platform/Prompts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace resivo
{

/// The choices of the File Out frame. They keep their values between saves.
struct FileOutOptions
{
    /// Root of the output file names, without extension.
    std::string FileOutTxt = "FileOut";
    bool BinChk = false;
    bool TxtChk = false;
    bool EchoZChk = false;
    bool KMLchk = false;
    bool TruePosChk = false;
    bool ExtGPSChk = false;
};

/// What a save did.
struct SaveOutResult
{
    /// The files written, in the order written.
    std::vector<std::string> Written;
    /// The message shown, if any ("No points selected", a refused selection, "Error Saving
    /// " & file, no UTM zone for the KML file).
    std::string Message;
};

/// Step of the electrode grid on which the save lays the cable [m]: the C1-C2 distance when
/// every cable electrode lies a whole number of such steps from the first (an evenly spaced
/// cable), else the largest whole fraction of it that holds every electrode, else the
/// shortest distance between two electrodes; so no two electrodes of the cable share a grid
/// point. 0 when C1 and C2 coincide.
float ElectrodeGridStep(const CablePositions& cavo);

/// Straight-line distance between (x1, y1) and (x2, y2).
double dist(double x1, double y1, double x2, double y2);

/// Depth of profile rows i1..i2 at `tras` along the track: row i1's before the start, the last
/// row's beyond the end, and between two rows on the straight line between their depths.
/// 0 when i1 > i2. Rounded to a single.
float AssegnaZ(const TrackProfile& dpt, std::int32_t i1, std::int32_t i2, double tras);

/// The save of the File Out frame: takes the selection, asks the two offsets, converts every
/// datum to UTM, computes the true positions (UTMxEstratto, UTMyEstratto: moved back along the
/// stretch's straight line with "True Position", the fixes without) and the electrode grid of
/// the selected data (a datum d metres from the first selected one moves the cable by the
/// whole number of grid steps nearest to d), fills DatiEstratti and runs the ticked writers
/// (binary, text, the two track files, KML, which asks the zone and the vertical offset). The
/// fix is the instrument's and the cable trails it along the track: each electrode's depth is
/// the sounding under the point of the track it trails over, and each record carries the point
/// its datum's current dipole C1-C2 trails over as its map position, either way.
/// Before anything is written it refuses, with a message, an incomplete selection, an
/// extreme outside the data or picked on a GPS point, and C1 and C2 at one place. A failed
/// writer shows "Error Saving " & file and the later writers do not run.
SaveOutResult SalvaEstrattoFile(MarineState& state, const FileOutOptions& options, Prompts& prompts,
                                const Clock& clock);

} // namespace resivo
