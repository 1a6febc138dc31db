#pragma once

#include "engine/RunState.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// The block of resistivity iteration `iteration` as SalvaIterazione adds it.
std::string ResistivityBlock(const RunState& s, std::int16_t iteration, double kind,
                             const Array1<double>& cells);

/// The block of chargeability iteration `iteration` as SalvaIterazioneIP adds it.
std::string ChargeabilityBlock(const RunState& s, std::int16_t iteration,
                               const Array1<double>& cells);

/// Adds the block of resistivity iteration `iteration` to the result file at `path`: a header
/// with `Alfa`, `StoriaMisfit`(5) and the iteration number, then one line of the cells row by
/// row, 1 / the cell value when `kind` is below 0, else the value. Iteration 1 starts the
/// file anew; any other is appended. The file is written whole beside the old one and renamed
/// over it within the call, so that the file on disk is always whole: the old one, or the one
/// with the new block. It never ends with a line end. A file that cannot be written, or one
/// marked read-only, raises the cannot-open error naming it and is left as it was.
void SalvaIterazione(const RunState& s, std::int16_t iteration, double kind,
                     const Array1<double>& cells, const std::string& path);

/// Appends the block of chargeability iteration `iteration` to the result file at `path`: a
/// header with `Alfa`, `LunghezzePasso`(1), `StoriaMisfit`(5), `Smorzamento` and
/// `StoriaMisfit`(1), then one line of 100 x the chargeability of every cell, row by row.
/// Failures as SalvaIterazione.
void SalvaIterazioneIP(const RunState& s, std::int16_t iteration, const Array1<double>& cells,
                       const std::string& path);

} // namespace resivo
