/*
 * Each function runs its parse through PassOver over a value preset to 0, so a parse that raises
 * leaves that 0 as the result.
 */
#include "marine/MarineFields.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"

namespace resivo
{

double NumericFieldOrZero(std::string_view line, std::string_view separator, int n)
{
    double value = 0.0;
    PassOver([&] { value = CampoNumerico(line, separator, n); });
    return value;
}

double TypedNumber(std::string_view text)
{
    double value = 0.0;
    PassOver([&] { value = LeadingNumber(text); });
    return value;
}

} // namespace resivo
