#pragma once

#include "common/BoundedArray.h"
#include "dataset/Records.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace resivo
{

/// The nearest whole number (halves to even) as 16 bits; none when the value is not finite
/// or lies beyond 16 bits.
std::optional<std::int16_t> WholeInt16(double value);

/// Field n (1-based) of a picture tag read as a 16-bit whole number; 0 when the field is
/// missing, empty or beyond 16 bits.
std::int16_t TagInteger(std::string_view tag, int field);

/// Element e (-6..10) of LimitiDati, kept at item e + 6; 0 when the array lacks it.
float ElementoLimiti(const Array1<float>& limitiDati, int element);

/// Electrode `number` of the array, or null when the array has no such entry.
const DatiElettrodo* ElettrodoIn(const Array1<DatiElettrodo>& elettrodi, int number);

} // namespace resivo
