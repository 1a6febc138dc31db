#pragma once

#include "dataset/DataSet.h"
#include "platform/Prompts.h"

#include <cstdint>

namespace resivo
{

/// Builds the key columns, key rows and key nodes of the forward mesh for electrodes
/// first..last from the panel state, the topography points of the range (Topografia, 0..2 by
/// 0..last - first + 1) and each electrode's bottom elevation ZB (QuotaFondoImpostata is then
/// set, so the pseudosection leaves them alone). Raises on the first
/// failure (an electrode outside Elettrodi, an overflow), keeping what was written so far.
void CreaFMesh(DataSet& ds, std::int16_t first, std::int16_t last);

/// Builds the column and row blocks of the inversion grid (seven numbers each) and sets
/// IMeshCreata. Checks nothing; the engine clamps the blocks.
void CreaIMesh(DataSet& ds, std::int16_t first, std::int16_t last);

/// Asks for the node row that carries the topography and rebuilds Topografia and
/// NodiTopografia from the electrodes (the electrode row) or from a key row of the forward
/// mesh. A row that is no key row shows "Bad Node"; NodoTopografiaZ takes the answer in
/// every case. An empty answer changes nothing; a failure ends it quietly.
void ReadOnNode(DataSet& ds, Prompts& ask);

/// Kept for the menu; does nothing.
void CreaRhoMod(DataSet& ds);
/// Kept for the menu; does nothing.
void AnalisiFMesh(DataSet& ds);

} // namespace resivo
