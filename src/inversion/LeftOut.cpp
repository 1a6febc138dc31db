/*
 * Collects the numbers of the measurements that a control file leaves out and turns them into text
 * for the user. A measurement is tested against the filter limits in a fixed order, and the first
 * failure names the limit under which it is filed. Filtered measurements are kept twice, under the
 * general filter reason and under their limit, so totals come from the reasons alone. One table of
 * names and bounds feeds both the long report and the short status text.
 */
#include "inversion/LeftOut.h"

#include "common/NumberText.h"

#include <cmath>

namespace resivo
{

namespace
{

// The enumerator's position is the array index, so a new reason also needs a larger reasons_
// array.
std::size_t Index(LeftOutReason reason)
{
    return static_cast<std::size_t>(reason);
}

// Same scheme for limits_: its size of 6 has to follow the number of enumerators.
std::size_t Index(FilterLimit limit)
{
    return static_cast<std::size_t>(limit);
}

struct LimitText
{
    FilterLimit Limit;
    const char* Name;
    // Pointers to members, so the constant table holds no limit values: Report reads them from the
    // LimitiFiltro it is given.
    float LimitiFiltro::*Lower;
    float LimitiFiltro::*Upper;
    /// The lower limit itself is outside.
    bool ExclusiveLower;
};

// The names are the data table's column headers.
constexpr std::array<LimitText, 6> kLimits = {{
    {FilterLimit::V, "|V| [mV]", &LimitiFiltro::VMin, &LimitiFiltro::VMax, false},
    {FilterLimit::I, "|I| [mA]", &LimitiFiltro::IMin, &LimitiFiltro::IMax, true},
    {FilterLimit::Q, "q", &LimitiFiltro::QMin, &LimitiFiltro::QMax, false},
    {FilterLimit::M, "m", &LimitiFiltro::MMin, &LimitiFiltro::MMax, false},
    {FilterLimit::Rho, "Rho [ohm*m]", &LimitiFiltro::RhoMin, &LimitiFiltro::RhoMax, true},
    {FilterLimit::K, "K", &LimitiFiltro::KMin, &LimitiFiltro::KMax, false},
}};

// Runs of numbers named in a report line.
constexpr std::size_t kRunsShown = 12;

} // namespace

// Each test is written as "not inside" rather than "outside", which makes a NaN fail: every
// comparison with it is false. A measurement failing several limits is reported for the first one
// alone. With IMin = 0 a current of exactly 0 already fails here as I, because that lower bound is
// strict.
std::optional<FilterLimit> FailedFilterLimit(const DatiMisura& m, const DatiQuadripolo& q,
                                             const LimitiFiltro& f)
{
    const float v = std::abs(m.V);
    const float i = std::abs(m.I);
    // A datum without a measured voltage and current has none to check.
    if (!m.ResistanceOnly && !(f.VMin <= v && v <= f.VMax))
    {
        return FilterLimit::V;
    }
    if (!m.ResistanceOnly && !(f.IMin < i && i <= f.IMax))
    {
        return FilterLimit::I;
    }
    if (!(f.QMin <= m.Q && m.Q <= f.QMax))
    {
        return FilterLimit::Q;
    }
    if (!(f.MMin <= m.M && m.M <= f.MMax))
    {
        return FilterLimit::M;
    }
    if (!(f.RhoMin < m.Rho && m.Rho <= f.RhoMax))
    {
        return FilterLimit::Rho;
    }
    if (!(f.KMin <= q.K && q.K <= f.KMax))
    {
        return FilterLimit::K;
    }
    return std::nullopt;
}

// For 1, 2, 3, 4, 5, 9, 12, 13 and most = 2, the first pass runs j up to the 5 and gives "1-5",
// the second gives ", 9", and the two numbers left become " and 2 more". The tail counts numbers,
// not runs. Equal neighbours do not join into a run, and an empty list gives an empty text.
std::string NumberRuns(const std::vector<std::int32_t>& numbers, std::size_t most)
{
    std::string text;
    std::size_t runs = 0;
    std::size_t i = 0;
    while (i < numbers.size() && runs < most)
    {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
        {
            ++j;
        }
        text += (runs == 0 ? "" : ", ") + std::to_string(numbers[i]);
        if (j > i)
        {
            text += "-" + std::to_string(numbers[j]);
        }
        ++runs;
        // The next run starts after the last number taken, so after the loop i is also the count
        // of numbers already covered.
        i = j + 1;
    }
    if (i < numbers.size())
    {
        text += " and " + std::to_string(numbers.size() - i) + " more";
    }
    return text;
}

void LeftOutData::Add(LeftOutReason reason, std::int32_t measurement)
{
    reasons_[Index(reason)].push_back(measurement);
}

void LeftOutData::AddFilter(FilterLimit limit, std::int32_t measurement)
{
    // Files the number under the general reason as well, which keeps Count and the Filter line
    // equal to the sum of the limits as long as filter failures come in through this method.
    Add(LeftOutReason::Filter, measurement);
    limits_[Index(limit)].push_back(measurement);
}

std::int32_t LeftOutData::Count() const
{
    std::size_t count = 0;
    // limits_ stays out of the sum, since its entries repeat numbers already held under Filter.
    for (const std::vector<std::int32_t>& which : reasons_)
    {
        count += which.size();
    }
    return static_cast<std::int32_t>(count);
}

const std::vector<std::int32_t>& LeftOutData::Which(LeftOutReason reason) const
{
    return reasons_[Index(reason)];
}

const std::vector<std::int32_t>& LeftOutData::Which(FilterLimit limit) const
{
    return limits_[Index(limit)];
}

std::string LeftOutData::Report(std::int32_t written, std::int32_t total, const std::string& file,
                                const LimitiFiltro& f, std::int32_t primo,
                                std::int32_t ultimo) const
{
    std::string text = std::to_string(written) + " of " + std::to_string(total) +
                       " measurements written to " + file + "; " + std::to_string(Count()) +
                       " left out (numbered as in Edit Measurements):";
    // Appends one line for a reason, or nothing when no measurement was left out for it.
    const auto reason = [&](LeftOutReason r, const std::string& why)
    {
        const std::vector<std::int32_t>& which = Which(r);
        if (!which.empty())
        {
            text += "\n" + std::to_string(which.size()) + " " + why + ": " +
                    NumberRuns(which, kRunsShown);
        }
    };
    reason(LeftOutReason::Excluded, "skipped in the data (the Skip column of Edit "
                                    "Measurements, or Undo Skip)");
    if (!Which(LeftOutReason::Filter).empty())
    {
        text += "\n" + std::to_string(Which(LeftOutReason::Filter).size()) +
                " outside the Data Filter Criteria of the Configuration:";
        // The lines under the filter heading split its count by limit, in table order; a limit
        // that caught nothing gets no line.
        for (const LimitText& limit : kLimits)
        {
            const std::vector<std::int32_t>& which = Which(limit.Limit);
            if (!which.empty())
            {
                text += "\n   " + std::to_string(which.size()) + " with " + limit.Name +
                        (limit.ExclusiveLower ? " at or below " : " below ") +
                        PlainText(f.*limit.Lower) + " or above " + PlainText(f.*limit.Upper) +
                        ": " + NumberRuns(which, kRunsShown);
            }
        }
    }
    reason(LeftOutReason::OutsideRange, "with an electrode outside the file's electrodes " +
                                            std::to_string(primo) + " .. " +
                                            std::to_string(ultimo) + " (set in the panel)");
    reason(LeftOutReason::SkippedElectrode, "on an electrode skipped in Edit Electrodes");
    reason(LeftOutReason::NoCurrent, "without current");
    reason(LeftOutReason::OutsideGroup,
           "with a remote electrode the panel places on no node (Remote Lft., Remote Rgt.)");
    return text;
}

std::string LeftOutData::Reasons(std::int32_t primo, std::int32_t ultimo) const
{
    std::string text;
    // Places the comma by whether text is still empty, so whichever reason comes first starts the
    // sentence without one.
    const auto add = [&text](std::size_t count, const std::string& why)
    {
        if (count > 0)
        {
            text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + why;
        }
    };
    add(Which(LeftOutReason::Excluded).size(), "skipped");
    // The split by limit is built before its count is known to matter; add drops the whole phrase,
    // brackets included, when the filter count is 0.
    std::string limits;
    for (const LimitText& limit : kLimits)
    {
        const std::size_t count = Which(limit.Limit).size();
        if (count > 0)
        {
            limits += (limits.empty() ? "" : ", ") + std::string(limit.Name) + " " +
                      std::to_string(count);
        }
    }
    add(Which(LeftOutReason::Filter).size(), "outside the data filters (" + limits + ")");
    add(Which(LeftOutReason::OutsideRange).size(),
        "on electrodes outside " + std::to_string(primo) + " .. " + std::to_string(ultimo));
    add(Which(LeftOutReason::SkippedElectrode).size(), "on skipped electrodes");
    add(Which(LeftOutReason::NoCurrent).size(), "without current");
    add(Which(LeftOutReason::OutsideGroup).size(), "with a remote electrode on no node");
    return text;
}

} // namespace resivo
