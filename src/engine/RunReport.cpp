/*
 * Turns failures into one-line messages and estimates whether an inversion's matrices fit in
 * memory. Nothing here prints or changes the run state: the functions return numbers or strings,
 * and an empty string from the memory check means no objection. That check takes the memory size
 * as an argument, and its message goes through the same wording as the other numbered errors.
 */
#include "engine/RunReport.h"

#include "engine/RunState.h"

#include <unistd.h>

namespace resivo
{

int ErrorNumber(ErrorKind kind)
{
    switch (kind)
    {
    case ErrorKind::InvalidArgument:
        return 5;
    case ErrorKind::Overflow:
        return 6;
    case ErrorKind::SubscriptOutOfRange:
        return 9;
    case ErrorKind::DivisionByZero:
        return 11;
    case ErrorKind::CannotOpen:
        return 53;
    case ErrorKind::InputPastEndOfFile:
        return 62;
    }
    // Reached by a value outside the listed kinds. The switch has no default, so a compiler can
    // warn when a new kind is left without a number.
    return kErrorInternal;
}

std::string RunTimeReport(int number, const std::string& description)
{
    return "Error " + std::to_string(number) + " in Orvintalib " + description;
}

std::string ControlFileReport(const std::string& path, std::int16_t word, std::int32_t dataLine)
{
    std::string reason;
    switch (word)
    {
    case kWordKeyOrder:
        reason = "key nodes out of order";
        break;
    case kWordResistivityLetter:
        reason = "bad resistivity code letter";
        break;
    case kWordChargeabilityLetter:
        reason = "bad chargeability code letter";
        break;
    case kWordDataElectrode:
        reason = "bad electrode in data line " + std::to_string(dataLine);
        break;
    case kWordEmptyBlock:
        reason = "parameter block without cells";
        break;
    // Word 0, which stands for no error, would land here too.
    default:
        reason = "error word " + std::to_string(word);
        break;
    }
    return "Error in control file " + path + ": " + reason;
}

std::int64_t BytesToAllocate(std::int64_t parameters, std::int64_t data, std::int64_t electrodes,
                             std::int64_t nodes)
{
    // 100 parameters, 500 data, 50 electrodes and 2000 nodes give 8 x (100 x 601 + 50 x 2000) =
    // 1280800 bytes.
    return 8 * (parameters * (data + parameters + 1) + electrodes * nodes);
}

std::int64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 for a value it cannot give. Widening before the product keeps it in 64
    // bits where long has 32.
    return pages > 0 && size > 0 ? std::int64_t{pages} * size : 0;
}

std::string InversionMemoryReport(std::int64_t data, std::int64_t blocks, std::int64_t available)
{
    // Counts of 32 bits: the product and the sum stay far from the 64-bit limit.
    const std::int64_t needed = 8 * blocks * (data + blocks);
    if (available <= 0 || needed <= available)
    {
        return {};
    }
    // Rounds up to whole millions of bytes: 1000001 bytes read as 2 MB.
    const auto mb = [](std::int64_t bytes) { return std::to_string((bytes + 999999) / 1000000); };
    return RunTimeReport(kErrorOutOfMemory,
                         "out of memory: the sensitivity matrix of " + std::to_string(data) +
                             " data by " + std::to_string(blocks) +
                             " blocks and its normal matrix need " + mb(needed) +
                             " MB, more than the " + mb(available) + " MB of memory");
}

} // namespace resivo
