#pragma once

#include "engine/RunState.h"

#include <cstdint>

namespace resivo
{

/// Divides the cells into the rectangular parameter blocks of `PartizioneColonne` and
/// `PartizioneRighe` (clamped in place), and sets each block's start parameter (the mean of
/// `Conducibilita` / `ModelloRiferimento` over its cells), its smoothness weights (1) and its
/// `PesiBase` (the mean of `ModelloPesi` with the smoothness-weight block, else 1). A block
/// without cells inside the mesh, or a partition without blocks, sets `ParolaErrore` to 5.
void CreaParametri(RunState& s);

/// Geometric factor of datum i (1-based) from the nodes of its four electrodes, with image
/// electrodes mirrored in z = 0: 12.56636 / G, or 1e25 when |G| is not above 1e-30 or G is
/// not a number. May be negative.
double FattoreGeometrico(const RunState& s, std::int32_t i);

/// Turns the standard deviations of an inversion file into weights 1 / sigma^2 and brings the
/// values to transfer resistances: apparent resistivities (`TipoDati` 1) are divided by the
/// geometric factor, thousandths (`TipoDati` 2) by 1000, and their weights scaled to match.
/// Chargeability values stay as they are; their deviations become weights when the file has
/// chargeability iterations.
void ConvertData(RunState& s);

} // namespace resivo
