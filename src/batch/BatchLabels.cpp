/*
 * Builds the display texts of a batch from plain values. The functions keep no state, and the
 * composite labels reuse TimeText and LabelPath, so times and long paths look the same wherever
 * they appear.
 */
#include "batch/BatchLabels.h"

#include "common/Clock.h"
#include "common/NumberText.h"

#include <algorithm>

namespace resivo
{

std::string TimeText(const TimeOfDay& tempo)
{
    LocalDateTime moment;
    moment.Hour = tempo.hour;
    moment.Minute = tempo.minute;
    moment.Second = tempo.second;
    return TimeOfDayText(moment);
}

std::string FileCounterText(std::int32_t i, std::int32_t count)
{
    return "File n." + SignedText(i) + " of " + SignedText(count);
}

std::string BatchEndText(std::int32_t completed, std::int32_t count, bool stopped)
{
    // Tested first: with a count of 0, completed >= count would hold and an empty list would read
    // as done.
    if (count <= 0)
    {
        return kNothingToRun;
    }
    // A stop outranks a full tally: 3 of 3 with stopped set gives "Stopped: 3 of 3 completed".
    if (!stopped && completed >= count)
    {
        return "Inversion Done";
    }
    const std::string tally =
        std::to_string(completed) + " of " + std::to_string(std::max(count, 0)) + " completed";
    return (stopped ? "Stopped: " : "Inversion Done: ") + tally;
}

std::string LabelPath(std::string_view path)
{
    // Start of each character: every byte that is not a UTF-8 continuation byte.
    std::size_t characters = 0;
    // Counts back from the end, so the cut falls on the first byte of a character. For the two
    // bytes C3 A8, A8 masks to 80 and is passed over, while C3 masks to C0 and counts.
    for (std::size_t k = path.size(); k-- > 0;)
    {
        if ((static_cast<unsigned char>(path[k]) & 0xC0) != 0x80 &&
            ++characters == kLabelPathCharacters)
        {
            return std::string(path.substr(k));
        }
    }
    return std::string(path);
}

std::string FileNameText(std::string_view nfile, const TimeOfDay& tempo)
{
    return "File Name: " + LabelPath(nfile) + " - " + TimeText(tempo);
}

std::string WithEndTime(std::string_view caption, const TimeOfDay& tempo)
{
    return std::string(caption) + " - " + TimeText(tempo);
}

std::string IterationText(std::int16_t niter)
{
    return "Iteration n. " + SignedText(niter);
}

std::string IPIterationText(std::int16_t ipiter)
{
    return "IP Iteration n. " + SignedText(ipiter);
}

std::string RegFactorText(double alpha)
{
    return "Reg. F. : " + FormatPattern(alpha, "#####0.####");
}

std::string SqErrorText(double chisqr)
{
    return "Sq. Er. :" + FormatPattern(chisqr, "#######0.##");
}

std::string FailedEntriesText(std::int32_t failed, std::string_view firstReport)
{
    return std::to_string(failed) + (failed == 1 ? " entry" : " entries") +
           " failed; the first: " + std::string(firstReport);
}

} // namespace resivo
