#pragma once

#include "marine/MarineState.h"
#include "platform/Picture.h"
#include "platform/Prompts.h"

namespace resivo
{

/// Fills the colour scale with the fixed rainbow: violet at 1 through blue, cyan, green and
/// yellow to red at 256, in five ramps of about 4.4 levels an entry, about one entry in
/// fourteen repeating its predecessor (235 distinct colours).
void CreaScalaColore(ColoriScalaMarine& colori);

/// The colour of `value` on the scale stretched from `min` (colour 1) to `max` (colour 256):
/// linear, rounded half to even, clamped; 0 (black) when max = min or the value is not finite.
std::int32_t CreaColore(const ColoriScalaMarine& colori, float max, float min, float value);

/// Sets the range of the scale.
void ImpostaScalaColori(MarineState& state, float low, float high);

/// "Set Colour Scale Range": proposes "Min;Max" ("#####0.0#" each) and takes the answer's two
/// numbers either side of the first ";" (read leniently; a side without a number is 0).
/// Returns true when the range changed and the picture is to be redrawn: false for an empty
/// answer, Cancel, no ";" or a number beyond the single range (a minimum already taken stays).
bool SetRange_Click(MarineState& state, Prompts& prompts);

/// The horizontal legend at the foot of a drawing area `h` high and `w` wide [pixels]: the
/// colour bar over the middle 30 %, five dark-blue ticks, five labels ("######0.#"), the unit
/// "[Ohm * m]" left and "Resistivity" right. Leaves the fore colour dark blue.
void DisegnaScalaColori3D(Picture& picture, const MarineState& state, float h, float w);

} // namespace resivo
