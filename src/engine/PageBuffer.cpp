/*
 * Large zeroed arrays come straight from the system through mmap, and PageArray keeps its doubles
 * there, or in a vector when AddressSanitizer is compiled in. Its data_ points into whichever
 * store is in use, so store, pointer and count have to change together. Sizing to a new length
 * frees the old store before the new one is obtained, so no contents survive it.
 */
#include "engine/PageBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace resivo
{
namespace
{

/// Size and alignment of a large page.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

/// True when AddressSanitizer watches this build's heap.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

} // namespace

void PageBuffer::Map(std::size_t bytes, bool largePages)
{
    Release();
    if (bytes == 0)
    {
        return;
    }
    const bool large = largePages && bytes >= kLargePage;
    // The extra 2 MiB leaves room to move the start up to a boundary and still have `bytes` after
    // it.
    const std::size_t mapped = large ? bytes + kLargePage : bytes;
    void* mapping =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
    {
        throw std::bad_alloc();
    }
    char* data = static_cast<char*>(mapping);
    if (large)
    {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(mapping);
        // A mapping 0.5 MiB past a boundary moves up by 1.5 MiB; the outer remainder turns a full
        // 2 MiB into 0 for one already aligned.
        data += (kLargePage - at % kLargePage) % kLargePage;
        // Only advice: where the system has no large pages the mapping works as it is.
        madvise(data, (bytes + kLargePage - 1) / kLargePage * kLargePage, MADV_HUGEPAGE);
    }
    mapping_ = mapping;
    mapped_ = mapped;
    data_ = data;
    size_ = bytes;
}

void PageBuffer::Release()
{
    if (data_ != nullptr)
    {
        // Unmapping needs the original start, since data_ may lie further in.
        munmap(mapping_, mapped_);
        mapping_ = nullptr;
        mapped_ = 0;
        data_ = nullptr;
        size_ = 0;
    }
}

void PageBuffer::Swap(PageBuffer& other) noexcept
{
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(mapping_, other.mapping_);
    std::swap(mapped_, other.mapped_);
}

PageArray& PageArray::operator=(const PageArray& other)
{
    if (this != &other)
    {
        Assign(other.count_);
        std::copy(other.data_, other.data_ + other.count_, data_);
    }
    return *this;
}

void PageArray::Assign(std::size_t count)
{
    if (count == count_)
    {
        std::fill(data_, data_ + count_, 0.0);
        return;
    }
    pages_.Release();
    // Swapping with an empty vector frees the capacity, which clear() would keep. The members are
    // then reset so that a throw below leaves a valid empty array.
    std::vector<double>().swap(heap_);
    data_ = nullptr;
    count_ = 0;
    if (count == 0)
    {
        return;
    }
    if (kSanitized)
    {
        heap_.assign(count, 0.0);
        data_ = heap_.data();
    }
    else
    {
        // A wrapped product would map far too little: with 64-bit sizes, 2^61 doubles come to 0
        // bytes.
        if (count > SIZE_MAX / sizeof(double))
        {
            throw std::bad_alloc();
        }
        pages_.Map(count * sizeof(double), true); // zeroed by the system
        data_ = static_cast<double*>(pages_.Data());
    }
    count_ = count;
}

void PageArray::Swap(PageArray& other) noexcept
{
    pages_.Swap(other.pages_);
    heap_.swap(other.heap_);
    std::swap(data_, other.data_);
    std::swap(count_, other.count_);
}

} // namespace resivo
