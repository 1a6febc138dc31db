#pragma once

#include <cstddef>
#include <vector>

namespace resivo
{

/// Zeroed memory mapped from the system in whole pages for the time it is needed, and given
/// back to it (not to the heap) when released, so that the process's resident memory falls
/// again at once.
class PageBuffer
{
public:
    PageBuffer() = default;
    ~PageBuffer() { Release(); }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    /// Maps `bytes` (at least) of zeroed memory, releasing what was held. Throws
    /// std::bad_alloc when the system refuses. With `largePages`, a mapping of 2 MiB or more
    /// starts on a 2 MiB boundary and asks the system for large pages: the first touch of the
    /// memory then costs one fault per 2 MiB instead of one per 4 KiB, which on some virtual
    /// machines is most of the cost of a large array; but the pages touched are held whole.
    void Map(std::size_t bytes, bool largePages = false);
    /// Maps `bytes` when less is held; what is held stays otherwise, contents included.
    void Reserve(std::size_t bytes)
    {
        if (bytes > size_)
        {
            Map(bytes);
        }
    }
    void Release();
    /// Exchanges what this buffer and `other` hold.
    void Swap(PageBuffer& other) noexcept;

    /// Start of the mapped memory; null when nothing is mapped.
    void* Data() const { return data_; }

    /// Bytes mapped; 0 when nothing is mapped.
    std::size_t Size() const { return size_; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr; ///< what was mapped, alignment included
    std::size_t mapped_ = 0;
};

/// `count` doubles, zeroed when sized, that the engine's large matrices keep, every one of
/// them used: mapped large pages (PageBuffer) where the sanitizers do not watch the memory,
/// else the heap, where they do.
class PageArray
{
public:
    PageArray() = default;
    PageArray(const PageArray& other) { *this = other; }
    PageArray(PageArray&& other) noexcept { Swap(other); }
    PageArray& operator=(const PageArray& other);
    PageArray& operator=(PageArray&& other) noexcept
    {
        Swap(other);
        return *this;
    }

    /// `count` zeros; what was held is given back first.
    void Assign(std::size_t count);

    double* Data() { return data_; }
    const double* Data() const { return data_; }
    std::size_t Size() const { return count_; }

private:
    void Swap(PageArray& other) noexcept;

    PageBuffer pages_;
    std::vector<double> heap_;
    double* data_ = nullptr;
    std::size_t count_ = 0;
};

/// Releases a PageBuffer at the end of a scope, however the scope ends.
struct Released
{
    PageBuffer& buffer;
    ~Released() { buffer.Release(); }
};

/// Hands out consecutive, 64-byte aligned pieces of a PageBuffer.
class Carver
{
public:
    /// Bytes that pieces of these sizes take together, alignment included.
    static std::size_t Align(std::size_t bytes) { return (bytes + 63) / 64 * 64; }

    explicit Carver(void* start) : next_(static_cast<char*>(start)) {}

    /// The next piece of `count` values of T.
    template <class T> T* Take(std::size_t count)
    {
        T* piece = reinterpret_cast<T*>(next_);
        next_ += Align(count * sizeof(T));
        return piece;
    }

private:
    char* next_;
};

} // namespace resivo
