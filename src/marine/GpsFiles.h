#pragma once

#include "import/LoadResult.h"
#include "marine/MarineScene.h"
#include "marine/MarineState.h"
#include "platform/Prompts.h"
#include "shell/SaveOpen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace resivo
{

/// A date and time as the GPS files write them, date then time separated by blanks. Dates:
/// d/M/yyyy (dd/MM/yyyy), d.M.yyyy (dd.MM.yyyy) or yyyy-MM-dd; times h:mm or h:mm:ss, a
/// fraction of a second dropped. Nothing for any other text or an impossible date or time.
std::optional<LocalDateTime> GpsDateTime(std::string_view text);

/// Whole seconds from 1 January 1 of the proleptic Gregorian calendar.
std::int64_t SecondsOf(const LocalDateTime& moment);

/// "Load External GPS file": asks for a file ("Select GPS file (Lat, Lon, Depth)", no filter)
/// and reads it by the ending of its path, compared without regard to case: ".sav"
/// (LeggiFileSav), ".nav" (LeggiFileNav), ".csv" (LeggiFileCSV), any other the six-column
/// reader. A cancelled dialog reads nothing.
LoadResult LeggiGPSEsterno(MarineState& state, SaveOpen& dialogoGPS, Prompts& prompts,
                           MarineScene& scene);

/// Every GPS reader below reads into a new track and replaces GPSEsterno only when the whole
/// file was read; otherwise it shows "Error Loading " & path & ": " & reason and keeps the
/// track held. Each fills DistanzaProgressiva along the track and sets MostraGPS2.

/// A ";" or blank separated file of UTM fixes after one header line: date 3, time 4, depth
/// 8, easting 10, northing 11; latitude and longitude through the converter. With ZonaUTM 0
/// it asks "Zone n." / "Set UTM zone" once (Cancel keeps the track held).
LoadResult LeggiFileCSV(MarineState& state, const std::string& path, Prompts& prompts,
                        MarineScene& scene);

/// A file of geographic fixes after one header line: date 1, time 2, a whole number 3,
/// longitude 4 and latitude 5 in the converter's format, depth 6; UTM through the converter.
/// With fewer lines than data held it asks "not enough GPS points": OK reads nothing.
LoadResult LeggiGPS6Col(MarineState& state, const std::string& path, Prompts& prompts,
                        MarineScene& scene);

/// A navigation file: 34 header lines, then fixes with latitude 4, longitude 5, northing 6,
/// easting 7 and depth 14; latitude and longitude are taken from the UTM fields through the
/// converter. No time is read.
LoadResult LeggiFileNav(MarineState& state, const std::string& path, Prompts& prompts,
                        MarineScene& scene);

/// A track of "X,Y,Z" lines in UTM metres: at least two positions. The track is shown, then
/// densified with "N Bezier Points" / "Set the interpolation" points per segment (below 2 or
/// unreadable: 10) and shown again, then resampled at the step of "Resampling @" / "Extract
/// data" (not positive or unreadable: 1) and written to path & "@" & step. A failure to
/// write is shown ("Error Saving " & file & ": " & reason) and the densified track stays.
/// Without data the track's extents and centre become the scene's. No time is read.
LoadResult LeggiFileSav(MarineState& state, const std::string& path, Prompts& prompts,
                        MarineScene& scene);

} // namespace resivo
