#pragma once

#include "common/Error.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// Number of an out-of-memory failure in the run-time report.
inline constexpr int kErrorOutOfMemory = 7;
/// Number of a failure that is neither a typed error nor out of memory.
inline constexpr int kErrorInternal = 51;

/// The fixed number that the run-time report gives each kind of error: 6 overflow,
/// 11 division by zero, 5 invalid argument, 9 subscript out of range, 62 input past end of
/// file, 53 cannot open.
int ErrorNumber(ErrorKind kind);

/// "Error " & number & " in Orvintalib " & description.
std::string RunTimeReport(int number, const std::string& description);

/// The report of a control file refused by error word `word` (1 to 5): "Error in control
/// file " & path & ": " & the reason; `dataLine` is the data line that word 4 refused.
std::string ControlFileReport(const std::string& path, std::int16_t word, std::int32_t dataLine);

/// The memory estimate of an inversion, 8 x (P x (N + P + 1) + E x nodes) bytes, with P
/// parameters, N data and E electrodes; in 64 bits.
std::int64_t BytesToAllocate(std::int64_t parameters, std::int64_t data, std::int64_t electrodes,
                             std::int64_t nodes);

/// Bytes of physical memory of the machine; 0 when the system does not say.
std::int64_t PhysicalMemoryBytes();

/// The out-of-memory report of an inversion whose sensitivity matrix (data x blocks) and
/// normal matrix (blocks x blocks) need more than `available` bytes, naming both counts;
/// empty when they fit or when `available` is 0 (not known).
std::string InversionMemoryReport(std::int64_t data, std::int64_t blocks, std::int64_t available);

} // namespace resivo
