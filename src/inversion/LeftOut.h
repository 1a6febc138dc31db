#pragma once

#include "dataset/Records.h"
#include "shell/SharedSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{

/// Why the control-file writer leaves a measurement out, in the order it tests.
enum class LeftOutReason
{
    /// Skipped in the data (OrdineEsclusione not 0).
    Excluded,
    /// Outside the configuration's filter limits.
    Filter,
    /// An electrode outside the file's electrode range.
    OutsideRange,
    /// An electrode whose Skip is set.
    SkippedElectrode,
    /// No current: V / I has no value.
    NoCurrent,
    /// A remote electrode the panel places on no node.
    OutsideGroup,
};

/// The filter limits a measurement is tested against, in the order tested.
enum class FilterLimit
{
    V,
    I,
    Q,
    M,
    Rho,
    K,
};

/// The first filter limit the measurement fails (lower <= |V| <= upper, lower < |I| <=
/// upper, lower <= Q <= upper, lower <= M <= upper, lower < Rho <= upper, lower <= K <=
/// upper); none when it passes them all. A measurement without a measured voltage and
/// current (ResistanceOnly) is not held to the limits of |V| and |I|.
std::optional<FilterLimit> FailedFilterLimit(const DatiMisura& m, const DatiQuadripolo& q,
                                             const LimitiFiltro& f);

/// Measurement numbers (ascending) as runs, "1-5, 9, 12-13"; after `most` runs the rest is
/// counted: " and 40 more".
std::string NumberRuns(const std::vector<std::int32_t>& numbers, std::size_t most);

/// The measurements a control file leaves out, by reason (and by filter limit), with their
/// numbers as the data table shows them (Num.).
class LeftOutData
{
public:
    void Add(LeftOutReason reason, std::int32_t measurement);
    void AddFilter(FilterLimit limit, std::int32_t measurement);
    /// Measurements left out, all reasons.
    std::int32_t Count() const;
    /// Numbers left out for one reason.
    const std::vector<std::int32_t>& Which(LeftOutReason reason) const;
    /// Numbers left out by one filter limit.
    const std::vector<std::int32_t>& Which(FilterLimit limit) const;

    /// What the user reads: "written of total measurements written to file; n left out", then
    /// one line per reason with its count, what to change to take the data in, and the
    /// numbers; the filter's count split by limit, with the limit's values.
    std::string Report(std::int32_t written, std::int32_t total, const std::string& file,
                       const LimitiFiltro& f, std::int32_t primo, std::int32_t ultimo) const;
    /// The reasons in the status bar's few words: each with its count ("6 skipped, 4 outside
    /// the data filters (q 3, m 1)"); empty when nothing was left out.
    std::string Reasons(std::int32_t primo, std::int32_t ultimo) const;

private:
    std::array<std::vector<std::int32_t>, 6> reasons_;
    std::array<std::vector<std::int32_t>, 6> limits_;
};

} // namespace resivo
