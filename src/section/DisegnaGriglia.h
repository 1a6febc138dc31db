#pragma once

#include "common/BoundedArray.h"
#include "dataset/Records.h"
#include "platform/Picture.h"

#include <cstdint>
#include <string_view>

namespace resivo
{

/// Colour of the section's grid lines.
inline constexpr Colour kColoreGriglia = 200 + 256 * 200 + 65536 * 200;

/// Most lines one set of grid lines draws.
inline constexpr int kMaxLineeGriglia = 32767;

/// Horizontal grid lines over the section picture, when `datiSuperficie`: mode 1 or more
/// draws dashed lines from the highest elevation (`limitiDati` element 4) down by element -2
/// over the grid depth |element 3| - |element 4| (absolute) + model rows (element -3) x
/// `dimCellaZ`; mode 2 adds dotted lines at the step of element -6. Each line runs from
/// element 1 - S/60 to element 1 + S, S being the span from electrode P to U (fields 1 and 2
/// of `picBlockTag`) along X. The line style is solid after each set, and the picture is
/// refreshed in every case. A step that is not above 0 or not finite, or bounds that are not
/// finite, draw no line of that set; a set stops at kMaxLineeGriglia lines. `limitiDati`
/// holds elements -6..10 at items 0..16.
void DisegnaGrigliaX(Picture& picture, std::string_view picBlockTag,
                     const Array1<float>& limitiDati, const Array1<DatiElettrodo>& elettrodi,
                     std::int16_t mode, float dimCellaZ, bool datiSuperficie);

/// Vertical grid lines, the same way: from `limitiDati` element 1 to element 2 by element -1
/// (dashed) and by element -5 (dotted, mode 2), each from the highest elevation down over the
/// grid depth.
void DisegnaGrigliaZ(Picture& picture, std::string_view picBlockTag,
                     const Array1<float>& limitiDati, const Array1<DatiElettrodo>& elettrodi,
                     std::int16_t mode, float dimCellaZ, bool datiSuperficie);

} // namespace resivo
