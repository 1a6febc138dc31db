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
/// (1), after an optional remote-electrode block. A block "Error estimate for data present"
/// (error type 0) after the flags adds an error column to every datum, read and left out.
/// The general array 11 gives the count, then x and z of C1 [C2] P1 [P2], the value (an
/// apparent resistivity, or a resistance by the measurement type) [and chargeability].
/// After the data, the topography flag (0 none, 1 every x a horizontal distance, 2 every x
/// a distance along the ground) and its list of "x z" points; a general array reads them
/// only where they can be read, and takes them for its elevations only where its own z are
/// all 0.
/// Electrode e = round((x - xmin) / spacing) + 1, xmin the smallest electrode x of the data,
/// when every x lies within 0.01 spacing of that grid; otherwise (a general array only) each
/// distinct x of the data, and of a list of horizontal x, is one electrode, in order (x
/// within a centimetre's rounding being one). A, B, M, N are C1, C2, P1, P2, 0 for a remote
/// one. V = 1000 rho / K (K of the positions read) or 1000 R, I = 1000, Q = 0, M (value
/// column 4) as read. The elevation of each electrode is its own inline z (code 11), or the
/// list's interpolated linearly at its x, held at the end values beyond; a code-11 file
/// whose z are all 0 gives none. Ascisse are the electrodes' x from the first's
/// (FirstPosition); with flag 2 the horizontal positions, each step across being what the
/// step along the ground leaves beside the rise. Distanze: along the ground with flag 2, in
/// plan otherwise, so the analysis gives back the file's apparent resistivities.
/// Raises the typed error naming the file and the line for a type that is not read
/// ("array type n is not read"), a missing or short line, a text where a number belongs, a
/// count larger than the lines that follow, a position of an index array more than 0.01
/// spacing off the electrode grid, and a rise greater than the step along the ground.
ReaderTables ReadRes2DInvLayout(const std::string& path);

} // namespace resivo
