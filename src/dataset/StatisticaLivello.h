#pragma once

#include <cstdint>

namespace resivo
{

/// Statistics of one level group of the pseudosection: the readings whose four electrodes lie
/// on one cable ("inside") and those that span two cables ("across"). A mean is 0 and a
/// median -999 when its group is empty.
struct StatisticaLivello
{
    std::int16_t NumDentro = 0;
    /// Means of |I|, |V| and |V/I| over the readings inside one cable, and the median of |V/I|.
    double MediaIDentro = 0.0;
    double MediaVDentro = 0.0;
    double MediaRDentro = 0.0;
    double MedianaRDentro = 0.0;
    std::int16_t NumFuori = 0;
    /// The same over the readings across cables.
    double MediaIFuori = 0.0;
    double MediaVFuori = 0.0;
    double MediaRFuori = 0.0;
    double MedianaRFuori = 0.0;
};

} // namespace resivo
