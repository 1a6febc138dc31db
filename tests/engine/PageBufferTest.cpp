/*
 * Tests two memory holders: a raw buffer that is mapped and released by explicit calls, and an
 * array of numbers that is sized, copied and moved. The sizes lie below, at and above one large
 * page, so small and large requests are both covered. Contents are checked after mapping,
 * resizing, copying and moving.
 */
#include "engine/PageBuffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace resivo
{
namespace
{

// 2 MiB, which is 262144 values of 8 bytes; the tests divide by 8 to reach an element just past
// the first large page.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

TEST(PageBufferTest, ALargePageMappingStartsOnALargePageAndIsZero)
{
    for (const std::size_t bytes :
         {std::size_t{4096}, kLargePage - 8, kLargePage, 3 * kLargePage + 8})
    {
        PageBuffer buffer;
        buffer.Map(bytes, true);
        ASSERT_NE(buffer.Data(), nullptr) << bytes;
        EXPECT_EQ(buffer.Size(), bytes);
        // Alignment is required from one full large page upwards; the 4096-byte and 2 MiB - 8
        // requests need no such start.
        if (bytes >= kLargePage)
        {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.Data()) % kLargePage, 0u) << bytes;
        }
        const auto* data = static_cast<const unsigned char*>(buffer.Data());
        EXPECT_EQ(data[0], 0);
        EXPECT_EQ(data[bytes - 1], 0);
        buffer.Release();
        EXPECT_EQ(buffer.Data(), nullptr);
        EXPECT_EQ(buffer.Size(), 0u);
    }
}

TEST(PageBufferTest, APageArrayIsZeroedOnEverySizing)
{
    for (const std::size_t count : {std::size_t{0}, std::size_t{5}, kLargePage / 8 + 3})
    {
        PageArray values;
        values.Assign(count);
        ASSERT_EQ(values.Size(), count);
        for (std::size_t i = 0; i < count; ++i)
        {
            values.Data()[i] = 1.5;
        }
        values.Assign(count); // same size: the values held are cleared
        values.Assign(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            ASSERT_EQ(values.Data()[i], 0.0) << count << " at " << i;
        }
    }
}

TEST(PageBufferTest, APageArrayCopiesAndMovesItsValues)
{
    PageArray values;
    values.Assign(kLargePage / 8 + 1);
    values.Data()[0] = 2;
    values.Data()[kLargePage / 8] = 3;

    PageArray copy = values;
    // Writing to the copy must leave the source at 2, which shared storage would not.
    copy.Data()[0] = 7;
    EXPECT_EQ(values.Data()[0], 2);
    EXPECT_EQ(copy.Data()[kLargePage / 8], 3);

    PageArray moved = std::move(copy);
    EXPECT_EQ(moved.Size(), kLargePage / 8 + 1);
    EXPECT_EQ(moved.Data()[0], 7);

    PageArray small;
    small.Assign(2);
    small = values;
    EXPECT_EQ(small.Size(), values.Size());
    EXPECT_EQ(small.Data()[kLargePage / 8], 3);
}

} // namespace
} // namespace resivo
