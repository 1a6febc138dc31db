#pragma once

#include "dataset/DataSet.h"
#include "pseudo/PseudoWindow.h"

#include <cstdint>

namespace resivo
{

/// Fills the section grid with the pseudosection points PrimoPuntoPseudo..UltimoPuntoPseudo:
/// a fresh GrigliaSezione (and its copy) of columns 0..NumColonnePseudo + 1 and rows
/// 0..2 x (NumLivelli + 1), each point written into the 2 x 2 cells of its doubled column and
/// level (even levels one column to the left): plane 0 the logarithm of the resistivity of
/// iteration `k` (only when the measured Rho is above 0), -1 its chargeability, 1 and 2 the
/// point's X and Z. k = 0 takes the measured values, -1..11 word k of the point's blocks.
/// Then NumColonne, NumRighe and PseudoTrapezium by the requested type, the data extents,
/// PseudoDepth = the deepest level (the rows' bottoms, Z - PseudoDepth; the electrodes' ZB
/// are left to the model), and the flags of a shown pseudosection.
/// A point whose cells fall outside the grid is skipped. A run-time fault (k outside -1..11,
/// a zero spacing, a value beyond 16 bits) ends the fill there, keeping what was written,
/// and returns false.
bool RiempiGrigliaPseudo(DataSet& ds, std::int16_t k, bool base10);

/// Fills the grid for iteration `k` and, when the fill succeeded, draws the section. An
/// interactive pseudosection shown is put away first (its labels hidden, its flag cleared),
/// so the grid is what is drawn. Points of which none has an apparent resistivity above 0,
/// while the resistivity or the conductivity is shown, are neither filled nor drawn: the
/// status bar says why.
void DisegnaPseudoSezione(PseudoWindow& window, std::int16_t k);

/// The command that draws the modelled pseudosection of the iteration shown (IterazioneRho):
/// asks for the array type ("2 pp, 3 dd, ... (" TipiArrayPresenti ")", default TipoArrayDati;
/// "3/VI" also chooses the quantity code), builds the points when they are not ready, hides
/// the interactive labels and draws. An empty answer changes nothing. The busy pointer is
/// shown after the answer and put back on every path; an answer whose number is beyond 16
/// bits raises the overflow error after the quantity code changed.
void DisegnaPseudoMod(PseudoWindow& window);

/// The same command for the misfit pseudosection (iteration index 11).
void DisegnaPseudoError(PseudoWindow& window);

/// Abscissa of grid column j: (j - 1) x dX + X0, j - 1 taken as a single.
float XdiJ(std::int16_t j, float x0, float dx);

/// Ordinate of grid row i: (i - 1) x dY + Y0.
float YdiI(std::int16_t i, float y0, float dy);

} // namespace resivo
