/*
 * Reads whole numbers, limits and electrodes out of tags and arrays, answering unusable or missing
 * input with an empty result, 0 or null.
 */
#include "section/SectionInputs.h"

#include "common/Fields.h"
#include "common/Numeric.h"

#include <cmath>
#include <limits>

namespace resivo
{

std::optional<std::int16_t> WholeInt16(double value)
{
    // Rounding comes before the range test: 32767.4 becomes 32767 and passes, 32767.5 becomes
    // 32768 and is refused.
    const double whole = RoundHalfEven(value);
    if (!std::isfinite(whole) || whole < std::numeric_limits<std::int16_t>::min() ||
        whole > std::numeric_limits<std::int16_t>::max())
    {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(whole);
}

std::int16_t TagInteger(std::string_view tag, int field)
{
    return WholeInt16(CampoNumerico(tag, "", field)).value_or(0);
}

float ElementoLimiti(const Array1<float>& limitiDati, int element)
{
    const std::ptrdiff_t item = element + 6;
    return limitiDati.Contains({item}) ? limitiDati(item) : 0.0f;
}

const DatiElettrodo* ElettrodoIn(const Array1<DatiElettrodo>& elettrodi, int number)
{
    // Points into the caller's array, so it lasts no longer than that element.
    return elettrodi.Contains({number}) ? &elettrodi(number) : nullptr;
}

} // namespace resivo
