#pragma once

#include "dataset/DataSet.h"
#include "pseudo/PseudoToolWindow.h"

#include <cstdint>

namespace resivo
{

/// Kernel weight of a neighbour `a` cells away along one axis and `b` along the other:
/// 1 / (1 + sqrt(a^2 + b^2)).
float PesoSmooth(int a, int b);

/// The first level 1..last - 1 of ProfonditaLivelli whose depth lies within 0.001 m of z;
/// `last` when none does.
int RigaLivello(const DataSet& ds, float z, int last);

/// Sets the resistivity, normalised-IP and chargeability pairs of LimitiScala to upper -10,
/// lower 10, ready to be widened by PosaMisura.
void AzzeraLimiti(DataSet& ds);

/// Fills a cell of a work grid afresh from measurement i (its point, quadrupole and values) on
/// level j: Rho only when above 0 (else 0), which then widens the resistivity pair of
/// LimitiScala by its logarithm; Escluso 0.
void PosaMisura(DataSet& ds, PuntoPseudo& cella, std::int32_t i, std::int16_t j, bool base10);

/// Smooths the shown plane of GrigliaSezione (rows 1..NumRighe, columns 1..NumColonne) with
/// the half-widths `nx` (columns) and `nz` (rows), larger ones taken as the grid's size: each
/// cell becomes the weighted mean of the non-zero cells of its window, GrigliaSezioneCopia
/// holding the result. A cell that holds ValoreMancante, or a value that is not finite,
/// keeps it and stays out of its neighbours' means. A negative half-width changes nothing
/// and returns false.
bool SmoothGrid(DataSet& ds, std::int16_t nx, std::int16_t nz);

/// Smooths the Rho of levels 1..`livelli` x columns 1..`colonne` of GrigliaPseudo into
/// GrigliaPseudoCopia with the 3 x 5 kernel; cells whose Rho is not above 0 neither take
/// part nor receive anything but 0.
void Smooth2PS(GriglieLavoro& lavoro, std::int16_t livelli, std::int16_t colonne);

/// "Smooth Image": asks the two half-widths ("" gives 2, a number is rounded half to even),
/// smooths the shown plane and redraws the section. An answer beyond 16 bits ends the
/// command with nothing changed; a negative one leaves the grid as it was and still redraws.
void SmoothI(PseudoToolWindow& window);

/// The question "Smooth PseudoSection" asks before it changes the data, and its title.
inline constexpr const char* kSmoothPSQuestion =
    "Smooth the apparent resistivities of the pseudosection? The measurements are rewritten.";
inline constexpr const char* kSmoothPSTitle = "Smooth PseudoSection";

/// "Smooth PseudoSection": asks first (kSmoothPSQuestion, Yes or No; No changes nothing), then
/// places the measurements of the shown interactive pseudosection on
/// the level-by-column grid, smooths their resistivities and writes each smoothed value (with
/// V = Rho I / K) back into the measurement placed in that cell; measurements without a cell,
/// overwritten by a later one or with Rho not above 0 keep theirs. Then shows the count in
/// AStBar panel 2 and redraws the interactive pseudosection. Nothing happens without a shown
/// interactive pseudosection; a fault ends it quietly, keeping what was written.
void SmoothPS(PseudoToolWindow& window);

} // namespace resivo
