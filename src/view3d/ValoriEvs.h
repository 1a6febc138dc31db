#pragma once

#include "common/BoundedArray.h"
#include "platform/Prompts.h"
#include "shell/Messaggi.h"
#include "shell/Stat.h"
#include "view3d/SliceStore.h"

#include <cstdint>
#include <functional>

namespace resivo
{

/// The cell shape and the time-lapse display of the 3D viewer; none of it is saved.
struct StatoValoriEvs
{
    /// Columns each row of a section loses on each side per row of depth: 0, 0.5, 1, 1.5, 2.
    float RiduzioneTrapezio = 0;
    /// The time-lapse display is on.
    bool ModoTimeLapse = false;
    /// The reference slice of the time-lapse display; 0 until first chosen.
    std::int16_t SliceRiferimento = 0;
    /// The spread of a node's values over the slices.
    Stat StatTimeLapse;
};

/// "Smooth Image" (SmoothI): asks the half-width along the columns ("N. point X", "X
/// Amplitude") and along the rows ("N. point Z", "Z Amplitude"), default "2"; an empty
/// answer cancels, a negative one or one beyond 16 bits changes nothing. Each half-width is
/// limited to the store's extents (a larger one would use the whole slice anyway). Every
/// non-zero value of every slice becomes the mean of the non-zero values around it, weighted
/// 1 / (1 + distance), all from the values before the run; zeros and the rows -1 and 0 stay.
/// Then `ricostruisci` (rebuild and redraw). Returns whether the values changed.
bool SmoothI(SliceStore& store, Prompts& prompts, const TabellaMessaggi& messaggi,
             const std::function<void()>& ricostruisci);

/// "Rect. / Trap." (RettangoloTrapezio): the cell shape steps 0, 0.5, 1, 1.5, 2, 0; then
/// `ricostruisci`.
void RettangoloTrapezio(StatoValoriEvs& stato, const std::function<void()>& ricostruisci);

/// Why slice `s` cannot be compared node by node with slice `riferimento`, or "" when both
/// lie on one grid: the same column and row counts, the same distances between columns along
/// the line and the same column tops and bottoms relative to the first column's top (to a
/// centimetre), wherever the two are placed.
std::string GrigliaDiversa(const SliceStore& store, std::int16_t s, std::int16_t riferimento);

/// "Time-Lapse" (TmLps): switches the display. Off: `ricostruisci`. On: asks the reference
/// slice ("Slice n.", "Set Reference"; an empty answer leaves the display on and returns),
/// limits it to 1..NumSlice; a slice that does not share the reference's grid switches the
/// display off again with a message naming both and the difference, and nothing is rebuilt.
/// Otherwise it fills slice 0 with the spread of every node over the slices
/// in percent of the reference value (linear values by `interruttoreLog`); then
/// `ricostruisci`. A failure (an answer beyond 16 bits, a power beyond the double range)
/// raises the typed error with the display on and slice 0 filled up to that node.
void TmLps(StatoValoriEvs& stato, SliceStore& store, Prompts& prompts, bool interruttoreLog,
           const std::function<void()>& ricostruisci);

} // namespace resivo
