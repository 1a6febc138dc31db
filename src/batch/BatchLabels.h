#pragma once

#include "engine/Inversione2D.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace resivo
{

/// Longest control path that the file label shows whole, in characters; a longer one shows
/// its last this many characters.
inline constexpr std::size_t kLabelPathCharacters = 200;

/// A time of day as "hh:mm:ss".
std::string TimeText(const TimeOfDay& tempo);

/// The position in the batch: "File n." & i & " of " & count, both with a sign blank
/// ("File n. 1 of  3").
std::string FileCounterText(std::int32_t i, std::int32_t count);

/// What the end of a batch says when its list holds no entry.
inline constexpr const char* kNothingToRun = "Nothing to run";

/// The end-of-batch label: kNothingToRun when the list holds no entry (a count of 0 or less);
/// "Inversion Done" when every one of the `count` entries completed; after a stop "Stopped: " &
/// completed & " of " & count & " completed"; otherwise (entries failed or not run) "Inversion
/// Done: " & completed & " of " & count & " completed".
std::string BatchEndText(std::int32_t completed, std::int32_t count, bool stopped);

/// The path as the file label shows it: whole up to kLabelPathCharacters characters (UTF-8
/// characters, not bytes), else its last kLabelPathCharacters characters.
std::string LabelPath(std::string_view path);

/// The file label at the start of a run: "File Name: " & LabelPath(nfile) & " - " & time.
std::string FileNameText(std::string_view nfile, const TimeOfDay& tempo);

/// A label caption with the end time of its run added: caption & " - " & time.
std::string WithEndTime(std::string_view caption, const TimeOfDay& tempo);

/// "Iteration n. " & niter with a sign blank ("Iteration n.  2").
std::string IterationText(std::int16_t niter);

/// "IP Iteration n. " & ipiter with a sign blank.
std::string IPIterationText(std::int16_t ipiter);

/// "Reg. F. : " & alpha with the pattern "#####0.####" ("Reg. F. : 4.").
std::string RegFactorText(double alpha);

/// "Sq. Er. :" & chisqr with the pattern "#######0.##" ("Sq. Er. :123.46").
std::string SqErrorText(double chisqr);

/// What the latest-message box shows at the end of a batch with failed entries:
/// their number and the first one's report.
std::string FailedEntriesText(std::int32_t failed, std::string_view firstReport);

} // namespace resivo
