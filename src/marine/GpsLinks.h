#pragma once

#include <cstdint>
#include <string>

#include "marine/MarineScene.h"
#include "marine/MarineState.h"
#include "platform/Prompts.h"

#include <cstdint>

namespace resivo
{

/// What a link by time did.
struct GpsTimeLink
{
    /// Data measured within the track's times, placed on it.
    std::int32_t Linked = 0;
    /// Data measured before the track's first fix or after its last, given that fix's values.
    std::int32_t Clamped = 0;
    /// The times of the track's first and last fix, as "hh:mm:ss" ("" without fixes).
    std::string FirstFix;
    std::string LastFix;
};

/// "Link Data to External GPS by Time": while the external track is shown, every datum
/// measured within the track's times takes the latitude, longitude and depth the track had at
/// its time (whole seconds; linear between the fixes around it); a datum before the first fix
/// takes that fix's values and one after the last fix the last fix's, counted as clamped in
/// `outcome`. Then the
/// track is hidden and the data are analysed again from latitude and longitude, and redrawn.
/// When a datum has no time, or a fix has none, it says so ("No time in the data: link by
/// position" / "No time in the GPS points: link by position") and moves nothing; when no
/// datum lies within the track's times it says that, with the times, and moves nothing.
/// Returns true when data were linked.
bool LinkDataGPST(MarineState& state, MarineScene& scene, Prompts& prompts,
                  GpsTimeLink* outcome = nullptr);

/// "Link Data to External GPS by Pos.": while the external track is shown and two connections
/// are defined, the data between the two connected data are spread along the external track
/// between the two connected points in proportion to their distances along their own track,
/// taking its UTM position and depth there; then analysed again and redrawn. Says "You must
/// define two connection before link data and gps" with fewer connections, and "Something
/// wrong" (changing nothing) when either length is 0 or a connection lies outside the data or
/// the track. Connections given in reverse order are swapped together. Returns true when the
/// data were linked.
bool LinkDataGPSP(MarineState& state, MarineScene& scene, Prompts& prompts);

/// The direction of the data track at one datum.
struct TrackSlope
{
    /// Northing difference over easting difference, later datum minus earlier.
    double Slope = 0.0;
    /// The two eastings are equal: the track runs north-south and Slope is 0.
    bool NorthSouth = false;
};

/// The direction of the data track at datum `index` (1..NumDati), from datum 1 and 2 at the
/// first datum, the last two at the last, else the data either side. With a single datum, or
/// an index outside the data, the track is taken as north-south.
TrackSlope PendenzaTraccia(const MarineState& state, std::int32_t index);

/// Buttons of a press on a datum's marker.
enum class MarkerButton
{
    Left = 1,
    Right = 2,
    Middle = 4,
};

/// Shift keys of a press, as a mask.
inline constexpr int kShiftKey = 1;
inline constexpr int kCtrlKey = 2;
inline constexpr int kAltKey = 4;

/// A press on the marker of datum `index`: only the right button with exactly Shift, while the
/// external track is shown, defines a connection. The count of connections moves on (the third
/// press sets it to 0 and asks nothing); connection k takes the datum and asks "Data n." &
/// index / "Connection " & k & " (Data <--> GPS" for its GPS point, proposing the one held.
/// The answer is taken as a whole number within 1..NumGPS; an empty answer, Cancel or a number
/// beyond 32 bits holds the count back. Returns true when a GPS point was taken.
bool DefinisciConnessione(MarineState& state, std::int32_t index, MarkerButton button, int shift,
                          Prompts& prompts);

} // namespace resivo
