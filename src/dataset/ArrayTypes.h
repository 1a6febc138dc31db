#pragma once

#include <cstdint>

namespace resivo
{

/// Array-type codes of DatiQuadripolo::TipoArray. Files also carry 1, 4 and 9, which the
/// classification never produces and which operations that select by code treat as general.
inline constexpr std::int16_t kArrayGeneral = 0;
/// One current and one potential electrode.
inline constexpr std::int16_t kArrayPolePole = 2;
/// Current and potential dipoles that do not overlap.
inline constexpr std::int16_t kArrayDipoleDipole = 3;
/// One current electrode, both potential electrodes.
inline constexpr std::int16_t kArrayPoleDipole = 5;
/// A, M, N, B equally spaced.
inline constexpr std::int16_t kArrayWenner = 6;
/// Potential dipole centred between A and B.
inline constexpr std::int16_t kArrayWennerSchlumberger = 7;
/// Nested dipoles without the Wenner-Schlumberger symmetry.
inline constexpr std::int16_t kArrayNestedDipoles = 8;
/// Highest code a quadrupole may hold.
inline constexpr std::int16_t kHighestArrayCode = 9;

} // namespace resivo
