#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace resivo
{

/// Converts a 1-based file position (as the record formats count) to a 0-based byte offset.
/// A position below 1 raises the invalid-argument error.
std::size_t FilePositionToOffset(std::int64_t position);

/// Reads little-endian values from bytes, with bounds checked on every read. A read beyond
/// the end raises the input-past-end-of-file error naming the offset and the file.
/// The reader does not own the bytes.
class ByteReader
{
public:
    explicit ByteReader(std::string_view bytes, std::string fileName = {})
        : bytes_(bytes), fileName_(std::move(fileName))
    {
    }
    /// The bytes must outlive the reader: a temporary string is refused.
    ByteReader(std::string&&, std::string = {}) = delete;

    std::int16_t ReadInt16();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    float ReadFloat();
    double ReadDouble();
    std::uint8_t ReadByte();
    /// The next n bytes, as they stand.
    std::string ReadBytes(std::size_t n);

    /// Moves to a 0-based offset; an offset beyond the end raises the end-of-file error.
    void Seek(std::size_t offset);
    /// Moves to a 1-based file position.
    void SeekFilePosition(std::int64_t position) { Seek(FilePositionToOffset(position)); }

    std::size_t Offset() const { return offset_; }
    std::size_t Size() const { return bytes_.size(); }
    std::size_t Remaining() const { return bytes_.size() - offset_; }

private:
    const unsigned char* Take(std::size_t n);

    std::string_view bytes_;
    std::string fileName_;
    std::size_t offset_ = 0;
};

/// Writes little-endian values to a growing byte buffer.
class ByteWriter
{
public:
    void WriteInt16(std::int16_t v);
    void WriteUInt16(std::uint16_t v);
    void WriteInt32(std::int32_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteByte(std::uint8_t v);
    void WriteBytes(std::string_view bytes);
    /// Writes n copies of a byte.
    void Fill(std::size_t n, std::uint8_t value);

    const std::string& Bytes() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }

private:
    void Put(std::uint64_t bits, int count);

    std::string bytes_;
};

} // namespace resivo
