#pragma once

#include "marine/MarineReaders.h"
#include "marine/MarineScene.h"
#include "marine/MarineState.h"
#include "platform/Prompts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace resivo
{

/// The coordinate formats of the File In list, by index: "DDMMSS", "DDMM:MMM", "DD.DDDDD",
/// "UTM".
inline constexpr const char* kLatLonItems[] = {"DDMMSS", "DDMM:MMM", "DD.DDDDD", "UTM"};

/// The bad-GPS option buttons.
enum class BadGpsOption
{
    NoFilter,    ///< "No Filter"
    Skip,        ///< "Skip bad GPS"
    Interpolate, ///< "Interpolate bad GPS"
};

/// The load defaults a Read File restores: the colour scale, the view (Theta pi/2, Phi and Gamma 0,
/// zoom 1), the show flags (only the electrodes shown), geographic input, zone 32 and its info
/// text.
void PassoCaricamento(MarineState& state);

/// What a Read File did.
struct ReadFileResult
{
    /// False when no datum was read: then nothing changed.
    bool Read = false;
    /// "Read " & the count & " meas." (and the bytes left by files cut short); empty when
    /// nothing was read.
    std::string Donelbl;
    /// The message shown: the files not read and why, the files cut short and the bytes they
    /// left, or "No data read"; empty when every file was read whole.
    std::string Message;
};

/// Read File over the chosen files: reads them (with the format of `latLonIndex`, 0..3, and
/// the bad-GPS option); when at least one datum was read, restores the load defaults (also in
/// the View frame's angle and zoom boxes), takes the data, the cable from datum 1, the UTM
/// zone of the data (into the converter and InfoLbl, before the analysis), analyses, sets the
/// colour range to the data's, builds the data section, redraws and starts a new selection. Files
/// not read, and files cut short, are listed in one message; with no datum read, "No data read" is
/// shown and the previous data and selection stay. So they do when the format is degrees and
/// minutes (0, 1) and no fix read holds a whole degree in it (decimal degrees): the message says
/// so and which format to choose.
ReadFileResult ConvertAsciiCmd_Click(MarineState& state, const std::vector<std::string>& paths,
                                     int latLonIndex, BadGpsOption option, Prompts& prompts,
                                     MarineScene& scene);

} // namespace resivo
