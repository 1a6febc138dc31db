#pragma once

#include "common/BoundedArray.h"
#include "common/FileAccess.h"
#include "dataset/EditWindow.h"

#include <string_view>

namespace resivo
{

/// The points of a GPS file (electrode number, easting, northing, elevation): points 0..n,
/// line j being point j, by values 0..4. A line of 2, 3 or 4 fields (";", TAB, NUL or blanks,
/// detected) stores its numbers as values 1..k and sets entry (0, 0) to k; other lines leave
/// their point all 0. The text is cut into lines at CR LF, or at LF when it holds no CR LF. The
/// numbers are kept whole (doubles); one beyond the single range raises the overflow error.
Array2<double> ReadGpsPoints(std::string_view text);

/// Puts the surveyed positions of a GPS file on the electrodes: asks for the file through
/// DialogoFile ("Open GPS File (n., UTMx, UTMy, Z, ....)", filter 17), reads it whole into
/// Topografia, clears Mark of the electrodes strictly between PrimoElettrodo and
/// UltimoElettrodo, applies the points by electrode number and interpolates the rest
/// (AppendiTopografiaSuElettrodi, InterpolaTopografia): a file of four numbers a line (number,
/// easting, northing, elevation) whose points lie far from the line gives each electrode its
/// easting as XGeo and its northing as YGeo and lays the line along them, X the distance
/// along the surveyed points from PrimoElettrodo's X. Then it moves the bottoms with the
/// elevations (BottomsFollowElevations), analyses, draws the strip and the section and says
/// in InfoSB how the file was read (TopographyUseText). No file chosen: nothing. A file that
/// cannot be read, or holds a number beyond the single range, changes nothing but InfoSB
/// ("Error Loading " & file & ": " & reason).
void CaricaGPS(EditWindow& window, const FileAccess& files = DiskFiles());

} // namespace resivo
