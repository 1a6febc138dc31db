#include "marine/MarineFields.h"

#include "common/Error.h"
#include "common/Fields.h"

namespace resivo
{

double NumericFieldOrZero(std::string_view line, std::string_view separator, int n)
{
    double value = 0.0;
    PassOver([&] { value = CampoNumerico(line, separator, n); });
    return value;
}

} // namespace resivo
