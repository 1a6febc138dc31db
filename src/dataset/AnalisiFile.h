#pragma once

#include "dataset/DataSet.h"
#include "shell/FattoriProfondita.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// Recomputes everything the data set derives from its records, in this order: the map
/// positions of the electrodes from the two reference electrodes and the surveyed positions;
/// the average spacing and the distance along the line; electrode numbers and extents; array
/// type, geometric factor, apparent resistivity, IP value and pseudosection place of every
/// measurement, with the ranges, the flags and the array types present; the control-file
/// range; the largest spread; and the window information (PicBlock's tag and tool tip,
/// Grid1's tool tip, TipoArrayCorrente and Rcmd's tag, the electrode markers EL and InfoSB
/// panel 2). Asks nothing.
/// Returns true when it ran to its end. A run-time fault (a zero divisor such as a single
/// electrode, a value that is not finite or overflows, an electrode outside the table) ends
/// the run at that point: what the earlier steps wrote stays, the later steps keep their
/// earlier results, InfoSBPanel1 becomes "Error in " & FileDati & " Data File: " and the
/// kind and text of the fault, and false is returned. The flags FondoPiatto, DatiIP,
/// CorrenteRemota, PotenzialeRemoto, CoordinateGeo and RilievoPresente are set, never cleared.
bool AnalisiFile(DataSet& ds, const FattoriProfondita& fattori);

/// The pseudosection place of surface measurement i (Livello, DipoloA, ZPseudo, and XPseudo
/// from the X of electrode PrimoElettrodo on), from its quadrupole's TipoArray and PassoMedio,
/// as the measurement pass of AnalisiFile computes it. Raises the run-time errors of the
/// geometry (a zero divisor of LivelloN).
void CalcolaPosizioniSuperficie(DataSet& ds, std::int32_t i, const FattoriProfondita& fattori);

/// The pseudosection place of cross-hole measurement i, as the measurement pass of
/// AnalisiFile computes it: both axes are depths (|Z|), borehole 2 shifted down by
/// (ElettrodiForo1 - 1) x PassoMedio; pole-pole data use the signed elevation. Types 2, 3 and
/// 5 with a missing electrode are placed; other types, and fields whose electrodes lie in
/// neither or in different boreholes, keep their values. 16-bit overflow raises.
void CalcolaPosizioniForo(DataSet& ds, std::int32_t i);

/// The information text of the measured ranges, shown as the tool tip of the section picture
/// and of the data table: " I:(least;greatest) V:(..) rho:(..) q:(..) m:(..) K:(..)", each
/// value with its digit pattern.
std::string TestoInfoDati(const MeasurementExtents& estremi);

} // namespace resivo
