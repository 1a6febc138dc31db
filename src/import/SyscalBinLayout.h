#pragma once

#include "dataset/DataSet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

// The Syscal binary file: a header of 1030 bytes, then fixed-length records, one per
// measurement. The first record begins at byte 1029 and so overwrites the header's last byte;
// a file of N records is 1029 + N x L bytes long. The kind word (bytes 2-3 of record 1)
// selects L. Every field is read and written here, little-endian, through ByteReader and
// ByteWriter; nothing else in the program knows an offset.

/// Offset of record 1 in the file.
inline constexpr std::size_t kSyscalFirstRecordOffset = 1029;
/// Offset of the kind word in the file (bytes 2-3 of record 1).
inline constexpr std::size_t kSyscalKindWordOffset = 1031;
/// A file of this many bytes or fewer holds no usable record.
inline constexpr std::size_t kSyscalShortestFile = 1046;
/// Record length of the Pro variant, and of the records the program keeps.
inline constexpr std::size_t kSyscalProRecordLength = 280;
/// Record length of the standard variant.
inline constexpr std::size_t kSyscalStandardRecordLength = 248;
/// Most records a file may hold (record counters are 16-bit).
inline constexpr std::int32_t kSyscalMostRecords = 32767;
/// Length of the largest file that can be read: a header and the most records of the longest
/// kind (304 bytes) [bytes].
inline constexpr std::size_t kSyscalLargestFile =
    kSyscalFirstRecordOffset + kSyscalMostRecords * 304;
/// An electrode whose X is this or more is absent (remote).
inline constexpr float kSyscalAbsentX = 99999.0f;
/// X written for an absent electrode in a Pro record.
inline constexpr float kSyscalProAbsentX = 999999.0f;
/// X written for an absent electrode in a standard record (99999.99 as a single).
inline constexpr float kSyscalStandardAbsentX = 99999.99f;

/// Index of an electrode in the coordinate arrays of SyscalRecordFields.
enum SyscalElectrode : int
{
    kSyscalA = 0,
    kSyscalB = 1,
    kSyscalM = 2,
    kSyscalN = 3,
};

/// Record length selected by a kind word: 0 -> 248, 2 -> 296, 3 -> 304, any other -> 280.
std::size_t SyscalRecordLength(std::int16_t kindWord);

/// True when an electrode with this X is absent (X of 99999 or more).
inline bool IsSyscalAbsent(float x)
{
    return x >= kSyscalAbsentX;
}

/// Array code written for an array-type code: 2 -> 2, 3 -> 0, 5 -> 1, 6 -> 7, 7 -> 11, any
/// other -> 9.
std::int16_t SyscalArrayCode(std::int16_t tipoArray);

/// Record length and count of a file, or why it is not a Syscal binary file.
struct SyscalBinFrame
{
    std::size_t RecordLength = 0;
    std::int32_t RecordCount = 0;
    /// Empty when the file fits the frame; otherwise the reason, for the user.
    std::string Problem;

    bool Fits() const { return Problem.empty(); }
};

/// Checks the length of a whole file: more than 1046 bytes, exactly 1029 + N x L with L from
/// the kind word and N from 1 to `mostRecords`.
SyscalBinFrame MeasureSyscalFile(std::string_view file,
                                 std::int32_t mostRecords = kSyscalMostRecords);

/// The header (bytes 0..1029) of a file that fits its frame.
std::string SyscalHeaderOf(std::string_view file);

/// Records 1..N of a file that fits its frame, each as its L bytes and then zeros up to 280
/// bytes when L is shorter, so that a 248-byte record has no geographic coordinates.
std::vector<SyscalBinRecPro> SyscalRecordsOf(std::string_view file, const SyscalBinFrame& frame);

/// The fields of a record that the program interprets.
struct SyscalRecordFields
{
    std::int16_t ArrayCode = 0;
    std::int16_t KindWord = 0;
    /// Coordinates of A, B, M, N (index SyscalElectrode) [m]; X of 99999 or more is absent.
    std::array<float, 4> X{};
    std::array<float, 4> Y{};
    std::array<float, 4> Z{};
    float SP = 0.0f;
    float V = 0.0f;
    float I = 0.0f;
    float Rho = 0.0f;
    float M = 0.0f;
    float Q = 0.0f;
    /// Chargeability of IP windows 1 to 3 (read only: a write keeps the record's bytes).
    float M1 = 0.0f;
    float M2 = 0.0f;
    float M3 = 0.0f;
    /// Running number of the record (bytes 250-251): the channel of a marine record.
    std::int16_t Counter = 0;
    /// Map coordinates of the measurement: YGeo the latitude or northing (byte 264), XGeo the
    /// longitude or easting (byte 268).
    float XGeo = 0.0f;
    float YGeo = 0.0f;
    /// Time of the measurement in days from 30 December 1899, the fraction the time of day
    /// (bytes 296-303); only records of 304 bytes hold it.
    std::optional<double> Time;
};

/// Reads the interpreted fields of a Pro-layout record (an empty record reads as zeros).
SyscalRecordFields DecodeSyscalRecord(const SyscalBinRecPro& record);

/// Why record `number` (1-based) cannot be read: a coordinate or a value that is not a finite
/// number (a damaged record); "" when it can.
std::string SyscalRecordProblem(const SyscalRecordFields& record, std::size_t number);

/// The 280 bytes of a Pro record to write as record k (1-based): the given fields with kind
/// word 1 and the writer's constants, and bytes 88..247 as they stand in `kept`. M1..M3 and
/// KindWord of `fields` are not used.
std::string EncodeSyscalProRecord(const SyscalBinRecPro& kept, const SyscalRecordFields& fields,
                                  std::int32_t k);

/// The 248 bytes of a standard record: the given fields with kind word 0 and the writer's
/// constants, and bytes 88..247 as they stand in `kept`.
std::string EncodeSyscalStandardRecord(const SyscalBinRec& kept, const SyscalRecordFields& fields);

/// The bytes of a marine record, SyscalRecordLength(fields.KindWord) long: array code, kind
/// word, 500.0, 40.0, 1, 0, coordinates and values from the fields, zeros up to byte 247, 600,
/// the counter, "myseq", NUL and six blanks, YGeo, XGeo, 3.0 and zeros; a record of 304 bytes
/// ends with the time (0 when the fields have none). M1..M3 of `fields` are not used.
std::string EncodeSyscalMarineRecord(const SyscalRecordFields& fields);

/// Puts the chargeabilities of IP windows 1 to 3 into a record's bytes 168..179, keeping the
/// rest; an empty record becomes 280 zero bytes first.
void StoreSyscalIPWindows(SyscalBinRecPro& record, float m1, float m2, float m3);

/// The Pro header: "SYSCAL PRO", " at ", the date (at most 10 characters; bytes it does not
/// reach keep their content in `previous`) and the time "hh:mm:ss", zeros, 1 at byte 1029.
std::string SyscalProHeader(std::string_view previous, std::string_view date,
                            std::string_view time);

/// The standard header: "MY_SEQ00" and the lines "Area : 0", "Line : 0",
/// "Stack min/Max : 2 / 5" and "Qmax : 5", each after CR LF, zeros, 1 at byte 1029.
std::string SyscalStandardHeader();

} // namespace resivo
