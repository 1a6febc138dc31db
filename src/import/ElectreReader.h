#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"

#include <cstddef>
#include <cstdint>

namespace resivo
{

/// Byte offsets of the Electre binary file: the quadrupole count, the candidates of the table
/// search (kElectreFirstCandidate + kElectreCandidateStep x j, j = 0..10) and the table read
/// when no candidate qualifies and the data set has found none before (as a 1-based position).
inline constexpr std::size_t kElectreCountOffset = 159;
inline constexpr std::size_t kElectreFirstCandidate = 435;
inline constexpr std::size_t kElectreCandidateStep = 128;
inline constexpr std::int16_t kElectreDefaultTable = 1024;
/// Record lengths: quadrupole (A, B, M, N, 4 unused bytes, K) and measurement (V, I, Q, M as
/// 32-bit integers, 12 unused bytes). The measurement table follows the quadrupole table.
inline constexpr std::size_t kElectreQuadrupoleLength = 16;
inline constexpr std::size_t kElectreMeasurementLength = 28;

/// Reads the Electre binary file named by FileDati after the NumMisure measurements held:
/// finds the quadrupole table (kept in InizioTabellaElectre for a later file), adds the
/// roll-along count to every electrode number above 0 and places each electrode that has no
/// position yet at PassoOriginale x (e - count - 1) + roll distance. The values-only flag is
/// not read. All or nothing: a refused file leaves the data set as it was (only InfoSBPanel1
/// changes).
LoadResult LeggiElectre(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

/// Reads the Electre text file named by FileDati after the NumMisure measurements held: its
/// electrodes go after UltimoElettrodo with X shifted by the roll distance, its quadrupoles
/// and measurements after NumMisure, electrode numbers above 0 raised by the roll-along
/// count. Sets PassoMedio from the first and last electrode when the data set has none. The
/// values-only flag is not read. All or nothing, as LeggiElectre.
LoadResult LeggiElectreAscii(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

} // namespace resivo
