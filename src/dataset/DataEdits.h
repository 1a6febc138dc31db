#pragma once

#include "dataset/DataSet.h"
#include "dataset/EditWindow.h"

#include <cstdint>

namespace resivo
{

/// 1 when the quadrupole of array type `tipoArray` lies on one cable of `cavo` electrodes
/// (cables 1..c, c+1..2c, ..., the last ending at UltimoElettrodo), else 0. An electrode
/// number of 0 is absent: pole-pole needs one of A, B and one of M, N absent, pole-dipole one
/// of A, B; types 3, 6, 7, 8 need all four on the cable; other types never fit. A cable of 0
/// gives 1; a negative one, or no electrode (UltimoElettrodo below 1), gives 0.
std::int16_t VerificaCavo(const DataSet& ds, std::int16_t tipoArray, std::int16_t a, std::int16_t b,
                          std::int16_t m, std::int16_t n, std::int16_t cavo);

/// 1 when the quadrupole fits one roll-along position: windows of `base` electrodes starting at
/// 1, 1 + `passo`, ... (the last cut at UltimoElettrodo), by the data set's array type
/// (Quadripoli(0).TipoArray): 2, 3, 5, 6 and 7 by their rules, the others never. A step of 0
/// gives 1; a negative step, a base below 1 or no electrode gives 0.
std::int16_t VerificaRoll(const DataSet& ds, std::int16_t a, std::int16_t b, std::int16_t m,
                          std::int16_t n, std::int16_t passo, std::int16_t base);

/// The IP value in use from window M1, M2, M3, or from M as read (RipristinaM): IPUsato = V/I
/// x source / 100 for every measurement with current (DatiIP = 1 when the source is not 0);
/// Rho and IPUsato 0 without current. Raises the overflow error for a value beyond the
/// single range, keeping the measurements done.
void SelezionaM1(DataSet& ds);
void SelezionaM2(DataSet& ds);
void SelezionaM3(DataSet& ds);
void RipristinaM(DataSet& ds);

/// Switches surface data to cross-hole and back with the regular layout of the new kind
/// (other flag pairs change nothing), then the analysis and the window layout. A fault of the
/// regular layout reaches the caller.
void SupCrossHole(EditWindow& window);

/// Makes every user label transparent when they are opaque, else opaque.
void LabelTrOp(EditWindow& window);

/// Marks the quadrupoles equal to the one before them (A, B, M, N), the last one included:
/// Escluso -1 and Q + 9999 in Misure and PuntiPseudo, their boxes hidden, skip orders kept;
/// then tells the count (" 2 Duplicate Quadrupoles"). Without a pseudosection it says
/// "PseudoSection Before!" and stops. A fault ends it quietly, keeping what it did.
void CutDuplicates(EditWindow& window);

/// Asks for two electrodes and mirrors the X of the electrodes between them (clamped to the
/// line). Cancel, or a number beyond 16 bits, changes nothing.
void FlipElectrodes(EditWindow& window);

/// Undoes one skip step: every positive skip order of PuntiPseudo goes down by 1 and is
/// copied to Misure; a datum whose order reaches 0 is skipped no more (Escluso 0 in both) and
/// its box shows again. Only the measurements that have a point are looked at.
void UnDoSkipDato(EditWindow& window);

/// Asks for the map coordinates of the first and of the last electrode: field 1 of an answer
/// becomes Y1 (Y2), field 2 X1 (X2), and CoordinateImpostate is set. Cancel keeps that end.
void EditGeoCoord(EditWindow& window);

} // namespace resivo
