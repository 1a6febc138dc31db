#pragma once

#include "common/Clock.h"
#include "dataset/DataSet.h"
#include "export/ExportConventions.h"
#include "shell/ProgramContext.h"

namespace resivo
{

/// Writes the four-electrode data (array codes 3, 6, 7, 8; skipped ones included) as a
/// Res2DInv general-array file whose first line is its own path: per datum "4", the X and Z
/// of A, B, M, N and the apparent resistivity, in zones; then the electrodes PrimoElettrodo..
/// (NumElettrodi of them) as a separate topography list. The name is chosen in the Save
/// dialog "Export Measurements for Res2DInv (.dat)" (filter 12, preset CartellaDati &
/// RadiceFile & ".DAT"), so it replaces no other export's file unasked. Shows path & " Saved";
/// a failure shows "Error Saving " & path and keeps the old file.
EsitoEsportazione EsportaRS2DInv(const DataSet& ds, ProgramContext& context);

/// Asks for a text file ("Export Topography Coordinate File (El, Z)", filter 11, preset
/// CartellaDati & RadiceFile & ".txt") and writes one line per electrode PrimoElettrodo..
/// UltimoElettrodo: its number and Z in the general number form, in zones. Shows path &
/// " Saved"; a failure shows "Error Saving " & path and keeps the old file.
EsitoEsportazione EsportaTopografiaEZ(const DataSet& ds, ProgramContext& context);

/// As EsportaTopografiaEZ, titled "Export Topography Coordinate File (El, X, Y, Z)": number,
/// X, Y and Z of Elettrodi; with CoordinateGeo, XGeo and YGeo of ElettrodiRilievo, Z of
/// Elettrodi and the distance along the line, summed over the planar steps from the first
/// electrode.
EsitoEsportazione EsportaTopografiaEXYZ(const DataSet& ds, ProgramContext& context);

/// Writes CartellaDati & RadiceFile & ".URF": the comment header, ": Geometry" with the
/// electrodes PrimoElettrodo..UltimoElettrodo and ": measurements" with every measurement
/// (A, B, M, N as stored, V/I, I, Q, M; "0.0" for V/I and I where I is 0). Shows path &
/// " Saved"; the own data file is not replaced unasked; a failure shows "Error Saving " &
/// path and keeps the old file.
EsitoEsportazione EsportaURF(const DataSet& ds, ProgramContext& context);

/// Writes PercorsoCorrente & RadiceFile & ".STG" in the STING r1 layout: banner, record
/// count, "meter", one record per measurement and "END". A record holds the index, the array
/// label, a fixed date and time, V/I, Q, I and Rho ("0.000E+00"), an empty field 9, the x, y,
/// z of A, B, M and N in fields 10 to 21 ("0.00000E+00", as the STING reader takes them; a
/// remote electrode at its RemotePositions place, else 999999 m out along X) and then the
/// values of its array type ("0.000E+00"). V/I is 0 where I is 0; a distance to an electrode
/// numbered 0 or less, or without a record, is 0.
/// Shows path & " Saved"; the own data file is not replaced unasked; a failure shows
/// "Error Saving " & path and keeps the old file.
EsitoEsportazione EsportaSTG(const DataSet& ds, ProgramContext& context);

/// Asks for the cable number ("Cable Number", "Set Cable Number", preset "1": empty or Cancel
/// gives 1, otherwise the leading number rounded half to even, without its sign), sets
/// FileCTL to PercorsoCorrente & RadiceFile & "_m.data" and writes it for the Strativ solver:
/// the key lines, dated by `clock`, every electrode on that cable and every measurement with
/// its V/I (0.0 where I is 0). Shows path & " Saved"; a cable number beyond 16 bits or a
/// failure to write shows "Error Saving " & path (the old file kept); the own data file is
/// not replaced unasked.
EsitoEsportazione SalvaStrativData(DataSet& ds, ProgramContext& context, const Clock& clock);

} // namespace resivo
