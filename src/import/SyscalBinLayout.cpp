/*
 * Translates between the raw bytes of a binary measurement file and plain record fields, in both
 * directions. Reading starts by measuring the file, which gives the record length and count; with
 * that frame the file is cut into records, and each is decoded and can be checked for damaged
 * values. Records are held padded to at least the Pro length, so one decoder serves the shorter
 * variants too. Writing rebuilds a record from its fields in strict byte order, and two of the
 * encoders carry over a block of bytes from the record as it was read. The encoders rely on each
 * write having its exact width, since later offsets follow from the earlier ones.
 */
#include "import/SyscalBinLayout.h"

#include "common/BinaryStream.h"
#include "common/Numeric.h"
#include "dataset/ArrayTypes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace resivo
{

namespace
{

// Field offsets of a record.
constexpr std::size_t kCoordinatesOffset = 16;
constexpr std::size_t kValuesOffset = 64;
// The 160 bytes from here to kKeptEnd are carried over from the record read, not rebuilt from the
// fields.
constexpr std::size_t kKeptOffset = 88;
constexpr std::size_t kKeptEnd = 248;
// The three window values lie inside the kept block, so what StoreSyscalIPWindows writes here
// passes through the Pro and Standard encoders.
constexpr std::size_t kIPWindowsOffset = 168;
constexpr std::size_t kIPWindowsEnd = 180;
constexpr std::size_t kCounterOffset = 250;
constexpr std::size_t kGeoOffset = 264;
// Only a record of at least 304 bytes reaches past this 8-byte value.
constexpr std::size_t kTimeOffset = 296;
// Follows from the start of the Pro header: 5 bytes, "SYSCAL PRO", a zero and " at " make 5 + 10 +
// 1 + 4 = 20.
constexpr std::size_t kDateOffset = 20;
constexpr std::size_t kDateWidth = 10;

// A record's bytes, zero-filled up to the Pro length.
std::string ProLength(std::string_view bytes)
{
    std::string padded(bytes);
    // Only ever lengthens: records of 296 or 304 bytes keep their tail, which holds the time.
    if (padded.size() < kSyscalProRecordLength)
    {
        padded.resize(kSyscalProRecordLength, '\0');
    }
    return padded;
}

// Bytes 88..247 of a kept record: zeros in a new one.
std::string KeptBytes(std::string_view bytes)
{
    return ProLength(bytes).substr(kKeptOffset, kKeptEnd - kKeptOffset);
}

// Bytes 0..87, which both variants write alike apart from the kind word.
void WriteCommonFields(ByteWriter& w, const SyscalRecordFields& f, std::int16_t kindWord)
{
    // Sixteen bytes come before the coordinates, 48 hold them and 24 hold the values, which makes
    // 88. The order must match the offsets DecodeSyscalRecord seeks.
    w.WriteInt16(f.ArrayCode);
    w.WriteInt16(kindWord);
    w.WriteFloat(500.0f);
    w.WriteFloat(40.0f);
    w.WriteInt16(1);
    w.WriteInt16(0);
    for (const auto* coordinates : {&f.X, &f.Y, &f.Z})
    {
        for (const float c : *coordinates)
        {
            w.WriteFloat(c);
        }
    }
    for (const float value : {f.SP, f.V, f.I, f.Rho, f.M, f.Q})
    {
        w.WriteFloat(value);
    }
}

// Writes `text` into a field of `width` bytes; bytes that a shorter text does not reach keep
// what `previous` holds there.
void WriteOverlay(ByteWriter& w, std::string_view previous, std::size_t offset, std::size_t width,
                  std::string_view text)
{
    // A longer text is cut to the width. With a width of 10 and 8 characters, the last 2 bytes
    // come from previous, which must reach at least to offset + width.
    const std::size_t n = std::min(width, text.size());
    w.WriteBytes(text.substr(0, n));
    w.WriteBytes(previous.substr(offset + n, width - n));
}

// Bytes 264..279 of a Pro record: the position, northing first, then 3.0 and four zeros.
void WritePositionTail(ByteWriter& w, const SyscalRecordFields& f)
{
    // Northing goes first, and the decoder reads the pair back in the same order.
    w.WriteFloat(f.YGeo);
    w.WriteFloat(f.XGeo);
    w.WriteFloat(3.0f);
    w.Fill(4, 0);
}

// Zeros up to byte 1028 and the 1 of byte 1029.
void CloseHeader(ByteWriter& w)
{
    // The header so far must be shorter than its full length, or this unsigned subtraction wraps
    // round.
    w.Fill(kSyscalBinHeaderLength - 1 - w.Size(), 0);
    w.WriteByte(1);
}

} // namespace

// An unlisted kind word counts as a Pro record. The 304-byte kind is the 296-byte one with the
// 8-byte time added.
std::size_t SyscalRecordLength(std::int16_t kindWord)
{
    switch (kindWord)
    {
    case 0:
        return kSyscalStandardRecordLength;
    case 2:
        return 296;
    case 3:
        return 304;
    default:
        return kSyscalProRecordLength;
    }
}

// Array types without a case share code 9, so that code does not lead back to one type.
std::int16_t SyscalArrayCode(std::int16_t tipoArray)
{
    switch (tipoArray)
    {
    case kArrayPolePole:
        return 2;
    case kArrayDipoleDipole:
        return 0;
    case kArrayPoleDipole:
        return 1;
    case kArrayWenner:
        return 7;
    case kArrayWennerSchlumberger:
        return 11;
    default:
        return 9;
    }
}

// Problem is filled only when the file is refused, and the length and count are set only when it
// is not.
SyscalBinFrame MeasureSyscalFile(std::string_view file, std::int32_t mostRecords)
{
    SyscalBinFrame frame;
    const std::size_t size = file.size();
    // Checked first, because the steps below read the kind word and subtract the first record's
    // offset from the size.
    if (size <= kSyscalShortestFile)
    {
        frame.Problem =
            "the file is too short to hold a measurement (" + std::to_string(size) + " bytes)";
        return frame;
    }
    ByteReader reader(file);
    reader.Seek(kSyscalKindWordOffset);
    // The first record's kind word sets the length for the whole file.
    const std::size_t length = SyscalRecordLength(reader.ReadInt16());
    const std::size_t body = size - kSyscalFirstRecordOffset;
    // With records of 296 bytes, a body of 592 holds two, while 600 leaves 8 over and is refused.
    if (body % length != 0)
    {
        frame.Problem = "its length of " + std::to_string(size) +
                        " bytes is not a header and whole records of " + std::to_string(length) +
                        " bytes";
        return frame;
    }
    // A negative limit is raised to 0; cast directly it would become a huge unsigned number and
    // let the file through. Passing this test also means the count fits the 32-bit cast below.
    if (body / length > static_cast<std::size_t>(std::max(mostRecords, 0)))
    {
        frame.Problem = "it holds more than " + std::to_string(mostRecords) + " records";
        return frame;
    }
    frame.RecordLength = length;
    frame.RecordCount = static_cast<std::int32_t>(body / length);
    return frame;
}

std::string SyscalHeaderOf(std::string_view file)
{
    ByteReader reader(file);
    return reader.ReadBytes(kSyscalBinHeaderLength);
}

// The frame must come from MeasureSyscalFile on the same bytes, as the positions are computed from
// it without a further check.
std::vector<SyscalBinRecPro> SyscalRecordsOf(std::string_view file, const SyscalBinFrame& frame)
{
    ByteReader reader(file);
    std::vector<SyscalBinRecPro> records;
    records.reserve(static_cast<std::size_t>(frame.RecordCount));
    for (std::int32_t k = 1; k <= frame.RecordCount; ++k)
    {
        // With 296-byte records, the third starts 2 * 296 = 592 bytes after the first.
        reader.Seek(kSyscalFirstRecordOffset +
                    static_cast<std::size_t>(k - 1) * frame.RecordLength);
        records.push_back({ProLength(reader.ReadBytes(frame.RecordLength))});
    }
    return records;
}

SyscalRecordFields DecodeSyscalRecord(const SyscalBinRecPro& record)
{
    SyscalRecordFields f;
    // A record without bytes gives default fields instead of fields read from padding.
    if (record.Bytes.empty())
    {
        return f;
    }
    // The padding lets the seeks below reach the counter and position of a shorter record, which
    // then read as 0.
    const std::string bytes = ProLength(record.Bytes);
    ByteReader r(bytes);
    f.ArrayCode = r.ReadInt16();
    f.KindWord = r.ReadInt16();
    r.Seek(kCoordinatesOffset);
    for (auto* coordinates : {&f.X, &f.Y, &f.Z})
    {
        for (float& c : *coordinates)
        {
            c = r.ReadFloat();
        }
    }
    r.Seek(kValuesOffset);
    for (float* value : {&f.SP, &f.V, &f.I, &f.Rho, &f.M, &f.Q})
    {
        *value = r.ReadFloat();
    }
    r.Seek(kIPWindowsOffset);
    f.M1 = r.ReadFloat();
    f.M2 = r.ReadFloat();
    f.M3 = r.ReadFloat();
    r.Seek(kCounterOffset);
    f.Counter = r.ReadInt16();
    r.Seek(kGeoOffset);
    f.YGeo = r.ReadFloat();
    f.XGeo = r.ReadFloat();
    // Time stays unset in shorter records, so callers can tell a missing time from one of 0.
    if (bytes.size() >= kTimeOffset + 8)
    {
        r.Seek(kTimeOffset);
        f.Time = r.ReadDouble();
    }
    return f;
}

// Returns the first problem found, or an empty string. Infinite values are refused as well as NaN.
std::string SyscalRecordProblem(const SyscalRecordFields& r, std::size_t number)
{
    const std::string record = "record " + std::to_string(number);
    for (const auto* coordinates : {&r.X, &r.Y, &r.Z})
    {
        for (const float c : *coordinates)
        {
            if (!std::isfinite(c))
            {
                return record + " holds an electrode coordinate that is not a number";
            }
        }
    }
    if (!std::isfinite(r.XGeo) || !std::isfinite(r.YGeo))
    {
        return record + " holds a geographic coordinate that is not a number";
    }
    // A damaged record (bytes overwritten) would go on into every factor, statistic and
    // picture of the line.
    const std::pair<const char*, float> values[] = {{"SP", r.SP},   {"V", r.V},   {"I", r.I},
                                                    {"Rho", r.Rho}, {"M", r.M},   {"Q", r.Q},
                                                    {"M1", r.M1},   {"M2", r.M2}, {"M3", r.M3}};
    for (const auto& [name, value] : values)
    {
        if (!std::isfinite(value))
        {
            return record + " holds a value of " + name + " that is not a number";
        }
    }
    return {};
}

// The kind word is written as 1 whatever the fields hold, and the window values come from the kept
// bytes, not from M1 to M3 of the fields.
std::string EncodeSyscalProRecord(const SyscalBinRecPro& kept, const SyscalRecordFields& fields,
                                  std::int32_t k)
{
    ByteWriter w;
    WriteCommonFields(w, fields, 1);
    w.WriteBytes(KeptBytes(kept.Bytes));
    w.WriteInt16(600);
    // The stored counter starts at 0, so record 1 holds 0.
    w.WriteInt16(ToInt16(static_cast<double>(k) - 1.0));
    w.WriteByte(0);
    w.WriteBytes("myseq");
    // From byte 248, the two words, the zero, the name and these spaces take 2 + 2 + 1 + 5 + 6 =
    // 16 bytes, which puts the position at 264.
    w.Fill(6, ' ');
    WritePositionTail(w, fields);
    return w.Bytes();
}

// Takes no earlier record: the block the other encoders keep is zero here, and the counter comes
// from the fields.
std::string EncodeSyscalMarineRecord(const SyscalRecordFields& fields)
{
    ByteWriter w;
    WriteCommonFields(w, fields, fields.KindWord);
    w.Fill(kKeptEnd - kKeptOffset, 0);
    w.WriteInt16(600);
    w.WriteInt16(fields.Counter);
    w.WriteBytes("myseq");
    w.WriteByte(0);
    w.Fill(6, ' ');
    WritePositionTail(w, fields);
    const std::size_t length = SyscalRecordLength(fields.KindWord);
    // The record has 280 bytes by now. A 296-byte kind gets 16 zeros; a 304-byte kind gets the
    // time after them, or 0.0 when none is set.
    if (length > w.Size())
    {
        w.Fill(kTimeOffset - w.Size(), 0);
        if (length > kTimeOffset)
        {
            w.WriteDouble(fields.Time.value_or(0.0));
        }
    }
    // Cuts the record for kinds shorter than what was written.
    return w.Bytes().substr(0, length);
}

// Ends with the kept block, at 88 + 160 = 248 bytes, so counter and position are not stored.
std::string EncodeSyscalStandardRecord(const SyscalBinRec& kept, const SyscalRecordFields& fields)
{
    ByteWriter w;
    WriteCommonFields(w, fields, 0);
    w.WriteBytes(KeptBytes(kept.Bytes));
    return w.Bytes();
}

void StoreSyscalIPWindows(SyscalBinRecPro& record, float m1, float m2, float m3)
{
    // A padded copy, so the views cut from it stay valid when record.Bytes is replaced. A short
    // record comes out at the Pro length.
    const std::string bytes = ProLength(record.Bytes);
    ByteWriter w;
    w.WriteBytes(std::string_view(bytes).substr(0, kIPWindowsOffset));
    w.WriteFloat(m1);
    w.WriteFloat(m2);
    w.WriteFloat(m3);
    w.WriteBytes(std::string_view(bytes).substr(kIPWindowsEnd));
    record.Bytes = w.Bytes();
}

std::string SyscalProHeader(std::string_view previous, std::string_view date, std::string_view time)
{
    std::string before(previous);
    // Gives the overlays bytes to fall back on even when there is no earlier header.
    before.resize(kSyscalBinHeaderLength, '\0');
    ByteWriter w;
    for (const std::uint8_t b : {2, 0, 0, 128, 8})
    {
        w.WriteByte(b);
    }
    w.WriteBytes("SYSCAL PRO");
    w.WriteByte(0);
    w.WriteBytes(" at ");
    WriteOverlay(w, before, kDateOffset, kDateWidth, date);
    w.WriteByte(' ');
    // The date ends at byte 30 and a space follows, so the time starts at 31.
    WriteOverlay(w, before, w.Size(), 8, time);
    CloseHeader(w);
    return w.Bytes();
}

std::string SyscalStandardHeader()
{
    ByteWriter w;
    for (const std::uint8_t b : {2, 0, 0, 128, 5})
    {
        w.WriteByte(b);
    }
    w.WriteBytes("MY_SEQ00");
    // Each line is preceded by its line break, and one more break closes the last.
    for (const std::string_view line :
         {"Area : 0", "Line : 0", "Stack min/Max : 2 / 5", "Qmax : 5"})
    {
        w.WriteBytes("\r\n");
        w.WriteBytes(line);
    }
    w.WriteBytes("\r\n");
    CloseHeader(w);
    return w.Bytes();
}

} // namespace resivo
