/*
 * Turns bytes into numbers and numbers into bytes, least significant byte first whatever the
 * machine's own order. Reads go through Take, which checks the bounds and moves the offset;
 * LittleEndian then assembles the bits of a multi-byte number, and Put is its mirror for writing.
 * Nothing in the bytes marks a type, so values must be read in the order they were written.
 */
#include "common/BinaryStream.h"

#include "common/Error.h"

#include <bit>
#include <cstring>

namespace resivo
{

std::size_t FilePositionToOffset(std::int64_t position)
{
    if (position < 1)
    {
        Raise(ErrorKind::InvalidArgument, "file position " + std::to_string(position));
    }
    return static_cast<std::size_t>(position - 1);
}

const unsigned char* ByteReader::Take(std::size_t n)
{
    // Testing n against the size first keeps the subtraction from wrapping. With 10 bytes, offset
    // 8 and n = 4, 8 > 6 raises and the offset stays at 8; n = 0 at the very end passes.
    if (n > bytes_.size() || offset_ > bytes_.size() - n)
    {
        Raise(ErrorKind::InputPastEndOfFile,
              "reading " + std::to_string(n) + " bytes at offset " + std::to_string(offset_) +
                  " of " + std::to_string(bytes_.size()),
              fileName_);
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + offset_;
    offset_ += n;
    return p;
}

namespace
{

std::uint64_t LittleEndian(const unsigned char* p, int count)
{
    std::uint64_t bits = 0;
    // Starts at the last byte, the most significant: 34 12 gives 0x12, then 0x1234.
    for (int i = count - 1; i >= 0; --i)
    {
        bits = (bits << 8) | p[i];
    }
    return bits;
}

} // namespace

std::uint8_t ByteReader::ReadByte()
{
    return *Take(1);
}

std::uint16_t ByteReader::ReadUInt16()
{
    return static_cast<std::uint16_t>(LittleEndian(Take(2), 2));
}

std::int16_t ByteReader::ReadInt16()
{
    return static_cast<std::int16_t>(ReadUInt16());
}

std::int32_t ByteReader::ReadInt32()
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(Take(4), 4)));
}

float ByteReader::ReadFloat()
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(LittleEndian(Take(4), 4)));
}

double ByteReader::ReadDouble()
{
    return std::bit_cast<double>(LittleEndian(Take(8), 8));
}

std::string ByteReader::ReadBytes(std::size_t n)
{
    const auto* p = Take(n);
    return std::string(reinterpret_cast<const char*>(p), n);
}

void ByteReader::Seek(std::size_t offset)
{
    // An offset equal to the size is accepted and leaves nothing remaining.
    if (offset > bytes_.size())
    {
        Raise(ErrorKind::InputPastEndOfFile,
              "seeking offset " + std::to_string(offset) + " of " + std::to_string(bytes_.size()),
              fileName_);
    }
    offset_ = offset;
}

void ByteWriter::Put(std::uint64_t bits, int count)
{
    // Emits the low byte first and drops bits above count bytes: -2 as an Int16 is 0xFFFE, written
    // FE FF.
    for (int i = 0; i < count; ++i)
    {
        bytes_ += static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
}

void ByteWriter::WriteInt16(std::int16_t v)
{
    Put(static_cast<std::uint16_t>(v), 2);
}

void ByteWriter::WriteUInt16(std::uint16_t v)
{
    Put(v, 2);
}

void ByteWriter::WriteInt32(std::int32_t v)
{
    Put(static_cast<std::uint32_t>(v), 4);
}

void ByteWriter::WriteFloat(float v)
{
    Put(std::bit_cast<std::uint32_t>(v), 4);
}

void ByteWriter::WriteDouble(double v)
{
    Put(std::bit_cast<std::uint64_t>(v), 8);
}

void ByteWriter::WriteByte(std::uint8_t v)
{
    bytes_ += static_cast<char>(v);
}

void ByteWriter::WriteBytes(std::string_view bytes)
{
    bytes_ += bytes;
}

void ByteWriter::Fill(std::size_t n, std::uint8_t value)
{
    bytes_.append(n, static_cast<char>(value));
}

} // namespace resivo
