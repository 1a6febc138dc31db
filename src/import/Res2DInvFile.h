#pragma once

#include "import/ReaderClass.h"

#include <string>

namespace resivo
{

/// True when a file whose head matched no signature is laid out as a published Res2DInv data
/// file: its extension is "dat" (any case), its line 2, leading blanks and TABs skipped,
/// begins with a number above 0 (the unit spacing) and its line 3 holds a whole number 1..11
/// alone, blanks, TABs and commas allowed around it (the array type). Lines end at LF, a CR
/// before it counting as a blank. A file that cannot be read is not one.
bool IsRes2DInvLayout(const std::string& path);

/// Reads a published Res2DInv data file. Index arrays 1 (Wenner), 2 (pole-pole), 3
/// (dipole-dipole), 6 (pole-dipole, a negative n the reverse array with the dipole on the
/// left of C1) and 7 (Wenner-Schlumberger) give x, a [, n], the apparent resistivity [and
/// chargeability], x at the leftmost electrode (x-location 0) or at the middle of the array
/// (1), after an optional remote-electrode block; their elevations come from the topography
/// list after the data, and with topography flag 2 (x along the ground) the electrodes'
/// horizontal positions too (Ascisse). A block "Error estimate for data present" (error
/// type 0) after the flags adds an error column to every datum, read and left out.
/// The general array 11 gives the count, then x and z of C1 [C2] P1 [P2], the value (an
/// apparent resistivity, or a resistance by the measurement type) [and chargeability].
/// Electrode e = round((x - xmin) / spacing) + 1, xmin the smallest electrode x of the file;
/// A, B, M, N are C1, C2, P1, P2, 0 for a remote one. V = 1000 rho / K (K of the positions
/// read) or 1000 R, I = 1000, Q = 0, M (value column 4) as read. The elevation of each
/// electrode is interpolated linearly at its x between the points given (inline z of
/// code 11 or the list), held at the end values beyond them; a code-11 file whose z are all
/// 0 gives none.
/// Raises the typed error naming the file and the line for a type that is not read
/// ("array type n is not read"), a missing or short line, a text where a number belongs, a
/// count larger than the lines that follow, and a position more than 0.01 spacing off the
/// electrode grid.
ReaderTables ReadRes2DInvLayout(const std::string& path);

} // namespace resivo
