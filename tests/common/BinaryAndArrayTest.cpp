/*
 * Checks binary reading and writing in memory, and arrays that carry their own lower and upper
 * bounds. Bytes from the writer go straight into a reader, which must return the same values in
 * the same order. The error cases also check what state a refused call leaves behind.
 */
#include "common/BinaryStream.h"
#include "common/BoundedArray.h"
#include "common/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace resivo
{
namespace
{

TEST(ByteReaderTest, ReadsLittleEndianValues)
{
    ByteWriter w;
    w.WriteInt16(-2);
    w.WriteInt32(123456789);
    w.WriteFloat(1.0f);
    w.WriteDouble(-0.5);
    w.WriteBytes("ab");
    w.Fill(2, 0);
    // The float starts at offset 6, after 2 + 4 bytes of integers; 1.0f is 0x3F800000, low byte
    // first. The explicit length keeps the leading zero bytes.
    EXPECT_EQ(w.Bytes().substr(6, 4), std::string("\x00\x00\x80\x3F", 4));

    ByteReader r(w.Bytes());
    EXPECT_EQ(r.ReadInt16(), -2);
    EXPECT_EQ(r.ReadInt32(), 123456789);
    EXPECT_EQ(r.ReadFloat(), 1.0f);
    EXPECT_EQ(r.ReadDouble(), -0.5);
    EXPECT_EQ(r.ReadBytes(2), "ab");
    EXPECT_EQ(r.ReadUInt16(), 0);
    EXPECT_EQ(r.Remaining(), 0u);

    const std::string twoBytes("\x01\x02", 2);
    ByteReader two(twoBytes);
    EXPECT_EQ(two.ReadInt16(), 513);
}

TEST(ByteReaderTest, ReadingPastTheEndNamesTheOffset)
{
    const std::string bytes(10, '\0');
    ByteReader r(bytes, "cut.bin");
    r.Seek(bytes.size() - 2);
    try
    {
        r.ReadInt32();
        FAIL();
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::InputPastEndOfFile);
        EXPECT_EQ(e.FileName(), "cut.bin");
        EXPECT_NE(std::string(e.what()).find("offset 8"), std::string::npos) << e.what();
    }
    // The failed read needed 4 bytes with 2 left, and must not move the offset.
    EXPECT_EQ(r.Offset(), 8u);
    EXPECT_THROW(r.Seek(11), RuntimeError);
    // Added to offset 8, this count would wrap round to 7, so a plain sum check would let it
    // through.
    EXPECT_THROW(r.ReadBytes(static_cast<std::size_t>(-1)), RuntimeError);
    // File positions count from 1, so position 1 is offset 0.
    r.SeekFilePosition(1);
    EXPECT_EQ(r.Offset(), 0u);
    EXPECT_THROW(r.SeekFilePosition(0), RuntimeError);
}

TEST(BoundedArrayTest, BoundsAreCheckedAndKept)
{
    Array1<int> a(-6, 10);
    EXPECT_EQ(a.Lower(), -6);
    EXPECT_EQ(a.Upper(), 10);
    EXPECT_EQ(a.Size(), 17u);
    a(-6) = 1;
    a.At(10) = 2;
    EXPECT_EQ(a[-6], 1);
    try
    {
        a.At(11);
        FAIL();
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::SubscriptOutOfRange);
    }
    EXPECT_THROW(a.At(-7), RuntimeError);
    EXPECT_THROW(a.Redim(5, 3), RuntimeError);
    // An upper bound just one below the lower gives an empty array; 5 to 3 above is refused.
    a.Redim(1, 0); // empty range
    EXPECT_EQ(a.Size(), 0u);
}

TEST(BoundedArrayTest, RedimensionClearsOrKeeps)
{
    Array1<int> a(0, 2);
    a(0) = 7;
    a(2) = 9;
    a.RedimPreserve(0, 4);
    EXPECT_EQ(a(0), 7);
    EXPECT_EQ(a(2), 9);
    EXPECT_EQ(a(3), 0);
    EXPECT_EQ(a(4), 0);
    a.Redim(0, 4);
    EXPECT_EQ(a(0), 0);
    // A refused redimension leaves the array whole.
    a(4) = 5;
    EXPECT_THROW(a.RedimPreserve(0, -2), RuntimeError);
    EXPECT_EQ(a.Upper(), 4);
    EXPECT_EQ(a.At(4), 5);

    Array3<float> g(-3, 2, 0, 4, 0, 3);
    g(-3, 4, 3) = 1.5f;
    g(2, 0, 0) = 2.5f;
    // Values must follow their subscripts although the extents of two dimensions change.
    g.RedimPreserve(-3, 2, 0, 5, 0, 1);
    EXPECT_EQ(g(2, 0, 0), 2.5f);
    EXPECT_EQ(g(-3, 5, 1), 0.0f);
    EXPECT_THROW(g.At(3, 0, 0), RuntimeError);
    EXPECT_THROW(g.At(-3, 4, 3), RuntimeError);

    Array2<double> m(1, 2, 1, 3);
    m(2, 3) = 6;
    EXPECT_EQ(m.Data()[5], 6);
}

} // namespace
} // namespace resivo
