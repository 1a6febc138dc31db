#pragma once

#include <string_view>

namespace resivo
{

/// CampoNumerico, with a number that does not fit a double read as 0 instead of raising (the
/// marine program's field reading traps its own errors and gives an empty value).
double NumericFieldOrZero(std::string_view line, std::string_view separator, int n);

/// A number typed into a box: the leading numeric part, 0 when there is none or it is beyond
/// a double.
double TypedNumber(std::string_view text);

} // namespace resivo
